#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"

// The recipes behind the standard sound bank, one function per clip. Each is
// deterministic: fixed seeds, no outside state.
namespace engine::recipes {

// An engine loop: a harmonic series of the firing frequency shaped by an exhaust
// resonance, a half-order component for uneven firing, a slow wobble and a little exhaust
// noise gated by the firing pulses. The loop holds a whole (even) number of firing cycles.
struct EngineVoice {
    double firingHz = 56.0;  // fundamental at pitch 1
    double seconds = 1.0;    // loop length
    int harmonicCount = 16;
    double rolloff = 1.0;  // harmonic k has amplitude k^-rolloff before the resonance
    double resonanceHz = 300.0;
    double resonanceGain = 1.0;  // added at the resonance; the fundamental stays the strongest
    double resonanceWidthHz = 150.0;
    float halfOrder = 0.25f;  // relative to the fundamental
    float wobble = 0.1f;      // depth of the slow amplitude wobble, 0 .. 1
    float noise = 0.15f;      // exhaust noise, relative
    double noiseHz = 600.0;   // centre of the exhaust noise band
    std::uint32_t seed = 1;
};
AudioClip engineLoop(const EngineVoice& voice);
EngineVoice engineIdleVoice();
EngineVoice engineLowVoice();
EngineVoice engineHighVoice();

AudioClip boost();
AudioClip gearChange();
AudioClip crashLow();
AudioClip crashRider();
AudioClip skid();
AudioClip rollStreet();
AudioClip rollDirt();

AudioClip checkpoint();
AudioClip sirenTwoTone();
AudioClip sirenWail();
AudioClip menuMusic();
AudioClip splashBike();
AudioClip ambience();

}  // namespace engine::recipes
