/*
 * Holds a source's play state and advances its clock only while no audio device drives it.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/time.h"

namespace engine {

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onEnable() {
    if (AudioSystem* system = AudioSystem::of(world())) system->add(this);
}

void AudioSource::onDisable() {
    if (AudioSystem* system = AudioSystem::of(world())) system->remove(this);
}

void AudioSource::play() {
    if (clip.empty()) return;
    playing_ = true;
    time_ = 0.0f;
    // The audio system compares this with the count it last saw, so replaying a sound that is
    // already playing still restarts its voice.
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
    time_ = 0.0f;
}

void AudioSource::update() {
    if (driven_ || !playing_) return;
    time_ += time().deltaTime() * pitch;
    if (time_ < clipLength) return;
    // Drops whole passes: with a 2 s clip, 5 s becomes 1 s.
    if (loop && clipLength > 0.0f)
        time_ -= clipLength * static_cast<float>(static_cast<int>(time_ / clipLength));
    else if (!loop)
        stop();
}

}  // namespace engine
