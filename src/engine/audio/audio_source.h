#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"

namespace engine {

// The two volumes a player sets apart (AudioSystem::setGains).
enum class AudioBus : std::uint8_t { Effects, Music };

// A sound emitter on a node: which clip, how loud, how fast, whether it loops, and whether
// it sits in the world (3-D, a bike) or in the listener's head (2-D, menus and music).
//
// With an audio device (AudioSystem) the device plays it: clipLength is the clip's real
// length, a one-shot ends when its clip ends, and playbackTime follows the sound. A
// disabled source is paused and resumes when enabled again.
//
// Without a device a clip has no length of its own: a one-shot sound plays until
// clipLength seconds (scaled, times pitch) have passed, or to the next frame when that is
// 0, so game code and tests can see what would be heard.
class AudioSource : public Component {
public:
    std::string clip;     // clip name, as the sound bank knows it; empty plays nothing
    float volume = 1.0f;  // 0 .. 1
    float pitch = 1.0f;   // playback rate; 1 as recorded
    bool loop = false;
    bool mute = false;  // keeps playing silently
    bool playOnAwake = false;
    float clipLength = 0.0f;  // seconds; 0 while no device knows the clip

    AudioBus bus = AudioBus::Effects;  // which volume slider it follows
    bool spatial = false;        // true: heard from the node, fading with distance (bikes)
    float minDistance = 5.0f;    // metres; full volume inside this distance (spatial only)
    float maxDistance = 150.0f;  // metres; no further fading beyond this (spatial only)

    void play();  // from the start; restarts a sound that is playing
    void stop();
    bool isPlaying() const { return playing_; }
    // Times play() started a sound since creation; tests read it to hear what played.
    int playCount() const { return playCount_; }
    // Seconds into the clip.
    float playbackTime() const { return time_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    friend class AudioSystem;

    bool playing_ = false;
    int playCount_ = 0;
    float time_ = 0.0f;
    bool driven_ = false;  // an audio device keeps time_ and playing_ (AudioSystem)
};

}  // namespace engine
