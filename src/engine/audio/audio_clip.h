#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A mono 16-bit sound held in memory, as the sound bank makes it and the device plays it.
struct AudioClip {
    int sampleRate = 22050;             // Hz; 22050 or 44100
    std::vector<std::int16_t> samples;  // mono, full scale ±32767
    // Made to loop: the last sample runs into the first without a click. A hint for tests
    // and tools; whether a sound loops is the source's choice.
    bool seamlessLoop = false;

    bool isValid() const { return sampleRate > 0 && !samples.empty(); }
    float seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

// Writes the clip as a 16-bit mono WAV file, for listening to a clip outside the game.
// Returns an empty string, or what went wrong (with the path).
std::string saveWav(const AudioClip& clip, const std::string& path);

}  // namespace engine
