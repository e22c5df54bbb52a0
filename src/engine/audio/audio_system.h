#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object.h"
#include "engine/system.h"

namespace engine {

class AudioListener;
class AudioSource;
class OpenAlDevice;
class SoundBank;
struct AudioClip;
class World;

struct AudioSystemDef {
    // false: the null back end (--headless). Sources keep their playing state as they do
    // without any system, and nothing is synthesised.
    bool openDevice = true;
    std::string deviceName;      // empty: the default output
    int maxVoices = 32;          // sounds mixed at once; the quietest others wait silently
    float dopplerFactor = 0.3f;  // 0 off, 1 physical; mild, so a passing bike bends but never warbles
    // Hide what OpenAL and the sound system print while they probe for an output (the
    // system says what happened in one line of its own). --verbose wants them shown.
    bool quietLibrary = true;
    // The clips to play; null: the system makes and owns the standard bank. Add recipes
    // before sources play them: a clip already sent to the device keeps its sound.
    SoundBank* bank = nullptr;
};
inline AudioSystemDef defaultAudioSystemDef() { return {}; }
// The null back end: what --headless and game tests use.
inline AudioSystemDef silentAudioSystemDef() {
    AudioSystemDef def;
    def.openDevice = false;
    return def;
}

// Plays the world's AudioSources through OpenAL Soft. Registers as a world system and as
// the service AudioSystem::of(world). Once per frame, after lateUpdate, it moves the
// listener to the enabled AudioListener (the camera), places 3-D sources at their nodes,
// applies volume, mute, pitch, loop and clip changes, starts and stops voices, and reads
// back where each sound is and whether a one-shot has ended.
//
// Voices are a fixed pool. A playing source that is silent (muted, volume 0) or that
// loses the competition for a voice to louder ones keeps playing "virtually" on its own
// clock, and resumes at the right place when it gets a voice back; it is never stopped
// by the pool. Disabling a source pauses it; enabling it again resumes it.
//
// Without a device (none opened, or openDevice false) the game runs silent, says so in
// one line, and every source keeps today's play state on its own.
class AudioSystem : public System {
public:
    explicit AudioSystem(World& world, const AudioSystemDef& def = defaultAudioSystemDef());
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* of(World& world);

    bool hasDevice() const { return device_ != nullptr; }
    // The output's name; empty without a device.
    const std::string& deviceName() const { return deviceName_; }
    SoundBank& bank() { return *bank_; }
    // Wall-clock seconds the clips took to synthesise at start-up (0 without a device).
    double startupSynthesisSeconds() const { return synthesisSeconds_; }

    // Volume over every sound: 0 silent .. 1 as mixed. The game's sound switch sets it.
    void setListenerGain(float gain) { listenerGain_ = gain < 0.0f ? 0.0f : gain; }
    float listenerGain() const { return listenerGain_; }

    // The player's volume sliders, each 0 .. 1 (out-of-range values are clamped): master
    // over everything, music and effects over the sources of their bus. The listener gain
    // (the sound switch, the pause) comes on top.
    struct Gains {
        float master = 1.0f, music = 1.0f, effects = 1.0f;
    };
    void setGains(const Gains& gains);
    const Gains& gains() const { return gains_; }
    // What a source sounds at before distance and the listener: 0 when muted, else its
    // volume times its bus's and the master gain.
    float outputGain(const AudioSource& source) const;

    int voiceCount() const;   // the pool's size; 0 without a device
    int voicesInUse() const;  // voices sounding right now
    bool hasVoice(const AudioSource& source) const;

    // Sources and listeners register themselves while enabled.
    void add(AudioSource* source);
    void remove(AudioSource* source);
    void add(AudioListener* listener);
    void remove(AudioListener* listener);

    void afterLateUpdate() override;
    const char* profileName() const override { return "audio"; }

private:
    struct Track;
    Track* find(const AudioSource* source);
    const Track* find(const AudioSource* source) const;
    void bindClip(Track& t);
    void release(Track& t);
    void advance(Track& t, float dt);
    void assignVoices();
    void placeListener(float dt);

    World& world_;
    AudioSystemDef def_;
    std::unique_ptr<SoundBank> ownBank_;
    SoundBank* bank_ = nullptr;
    std::unique_ptr<OpenAlDevice> device_;
    std::string deviceName_;
    double synthesisSeconds_ = 0.0;
    float listenerGain_ = 1.0f;
    Gains gains_;
    std::vector<Track> tracks_;
    std::vector<int> voiceOwner_;  // track index per voice, -1 free
    std::vector<Weak<AudioListener>> listeners_;
    glm::vec3 listenerPosition_{0.0f};
    bool listenerPlaced_ = false;
    std::uint64_t nextStartOrder_ = 1;
    std::set<std::string> unknownClipsReported_;
};

}  // namespace engine
