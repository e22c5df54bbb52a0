#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// Named clips made by code. A recipe runs the first time its clip is asked for and the
// clip is kept, so a run pays only for the sounds it uses, once. Recipes must be
// deterministic: the same recipe gives the same samples on every run.
class SoundBank {
public:
    using Recipe = std::function<AudioClip()>;

    // Adds or replaces a recipe; a replaced recipe's clip is made again when next asked for.
    void add(std::string name, Recipe recipe);
    bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    std::vector<std::string> names() const;  // sorted

    // The clip, synthesised on first use; null for a name the bank does not know.
    const AudioClip* get(std::string_view name);
    // Makes every clip not made yet, the recipes in parallel (a start-up that wants no
    // synthesis later). Recipes must not share state.
    void synthesiseAll();
    // Wall-clock seconds spent making clips so far.
    double synthesisSeconds() const { return synthesisSeconds_; }

private:
    struct Entry {
        Recipe recipe;
        std::unique_ptr<AudioClip> clip;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    double synthesisSeconds_ = 0.0;
};

}  // namespace engine
