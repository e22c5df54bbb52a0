#pragma once

#include "engine/audio/sound_bank.h"

namespace engine {

// The firing frequency (Hz, at pitch 1) of each engine loop. Low and high share theirs so
// the mix can cross-fade them at one pitch; idle sits where they are at idle rpm
// (pitch 1.2), so the three meet when the engine idles.
inline constexpr double kEngineIdleHz = 66.0;
inline constexpr double kEngineLowHz = 56.0;
inline constexpr double kEngineHighHz = 56.0;

// Adds the recipes of every clip named in sound_names.h to bank. Each clip is mono, 16 bit
// at 22050 Hz; see docs/audio.md for what each sounds like and how long it is.
void addStandardSounds(SoundBank& bank);

}  // namespace engine
