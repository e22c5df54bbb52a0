#include "engine/audio/sound_bank.h"

#include <chrono>

namespace engine {

void SoundBank::add(std::string name, Recipe recipe) {
    Entry& e = entries_[std::move(name)];
    e.recipe = std::move(recipe);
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
        e.clip = std::make_unique<AudioClip>(e.recipe ? e.recipe() : AudioClip{});
        synthesisSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    return e.clip.get();
}

void SoundBank::synthesiseAll() {
    for (const auto& [name, entry] : entries_) get(name);
}

}  // namespace engine
