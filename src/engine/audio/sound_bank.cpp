/*
 * Keeps recipes by name and turns each into a clip when get first wants it, or all together in
 * synthesiseAll. A null clip marks an entry as not made yet. Both paths add their elapsed time to
 * one running total.
 */
#include "engine/audio/sound_bank.h"

#include <chrono>
#include <future>
#include <utility>
#include <vector>

namespace engine {

void SoundBank::add(std::string name, Recipe recipe) {
    Entry& e = entries_[std::move(name)];
    e.recipe = std::move(recipe);
    // Frees the old clip, so pointers get returned for this name are no longer valid.
    e.clip.reset();
}

std::vector<std::string> SoundBank::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

const AudioClip* SoundBank::get(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.clip) {
        const auto begin = std::chrono::steady_clock::now();
        // An entry with an empty recipe gets an empty clip, so null only ever means an unknown
        // name.
        e.clip = std::make_unique<AudioClip>(e.recipe ? e.recipe() : AudioClip{});
        synthesisSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    return e.clip.get();
}

void SoundBank::synthesiseAll() {
    // Recipes share nothing, so they run side by side; start-up waits for the longest one
    // rather than for the sum of them.
    const auto begin = std::chrono::steady_clock::now();
    std::vector<std::pair<Entry*, std::future<AudioClip>>> running;
    for (auto& [name, entry] : entries_)
        if (!entry.clip && entry.recipe) running.emplace_back(&entry, std::async(std::launch::async, entry.recipe));
    // Waits for each in turn; a recipe's exception is rethrown here.
    for (auto& [entry, clip] : running) entry->clip = std::make_unique<AudioClip>(clip.get());
    for (auto& [name, entry] : entries_)
        if (!entry.clip) entry.clip = std::make_unique<AudioClip>();
    synthesisSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace engine
