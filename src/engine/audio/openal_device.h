#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

// The OpenAL side of AudioSystem: one output device and context, a fixed pool of voices
// (OpenAL sources) and one buffer per clip. Positions come in the game's left-handed
// coordinates and are mirrored in z here, as OpenAL is right-handed. Kept apart so that no
// other file sees OpenAL's headers. Main thread only.
class OpenAlDevice {
public:
    struct OpenResult {
        std::unique_ptr<OpenAlDevice> device;  // null when no device could be opened
        std::string error;                     // then: why, in a few words
    };
    // deviceName empty: the default output. maxVoices is capped by what the device offers.
    // quietLibrary hides the lines OpenAL and the sound system print while probing outputs.
    static OpenResult open(const std::string& deviceName, int maxVoices, float dopplerFactor, bool quietLibrary);

    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    const std::string& name() const { return name_; }
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    struct VoiceParams {
        float gain = 1.0f;   // 0 .. 1
        float pitch = 1.0f;  // > 0
        bool loop = false;
        bool spatial = false;        // false: centred on the listener, no distance fading
        glm::vec3 position{0.0f};    // world metres (spatial only)
        glm::vec3 velocity{0.0f};    // metres per second (spatial only; Doppler)
        float minDistance = 5.0f;    // metres: full gain inside
        float maxDistance = 150.0f;  // metres: no further fading beyond
    };

    // Plays clip on voice from offsetSeconds, replacing whatever the voice played.
    void start(int voice, const AudioClip& clip, float offsetSeconds, const VoiceParams& params);
    void update(int voice, const VoiceParams& params);
    void stop(int voice);
    bool playing(int voice) const;
    float offsetSeconds(int voice) const;

    void setListener(const glm::vec3& position, const glm::vec3& velocity, const glm::vec3& forward,
                     const glm::vec3& up, float gain);

    // Changes between these two reach the mixer together (when the device can defer).
    void beginUpdates();
    void endUpdates();

private:
    OpenAlDevice() = default;
    unsigned bufferFor(const AudioClip& clip);

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::string name_;
    std::vector<unsigned> voices_;                  // ALuint sources
    std::map<const AudioClip*, unsigned> buffers_;  // ALuint buffers, one per clip
    void (*deferUpdates_)() = nullptr;
    void (*processUpdates_)() = nullptr;
};

}  // namespace engine
