#pragma once

// Names of the clips in the standard sound bank (standard_sounds.h). Scenes put these in
// AudioSource::clip.
namespace engine::sounds {

inline constexpr const char* kEngineIdle = "engine_idle";  // loop, played at pitch 1
inline constexpr const char* kEngineLow = "engine_low";    // loop, off the throttle; pitch follows rpm
inline constexpr const char* kEngineHigh = "engine_high";  // loop, on the throttle; pitch follows rpm
inline constexpr const char* kBoost = "boost";             // loop, the whoosh of a boost
inline constexpr const char* kGearChange = "gear_change";  // one-shot clunk
inline constexpr const char* kCrashLow = "crash_low";      // one-shot thud of the bike hitting something
inline constexpr const char* kCrashRider = "crash_rider";  // one-shot: the rider hits the road and slides
inline constexpr const char* kSkid = "skid";               // loop, tyre squeal
inline constexpr const char* kRollStreet = "roll_street";  // loop, tyres on tarmac
inline constexpr const char* kRollDirt = "roll_dirt";      // loop, tyres on dirt and gravel
inline constexpr const char* kCheckpoint = "checkpoint";   // one-shot chime
inline constexpr const char* kSirenA = "siren_a";          // loop, two-tone
inline constexpr const char* kSirenB = "siren_b";          // loop, wail
inline constexpr const char* kMenuMusic = "menu_music";    // loop, four bars
inline constexpr const char* kSplashBike = "splash_bike";  // one-shot rev-up of the splash
inline constexpr const char* kAmbience = "ambience";       // loop, distant city

inline constexpr const char* kAll[] = {kEngineIdle, kEngineLow, kEngineHigh, kBoost,    kGearChange, kCrashLow,
                                       kCrashRider, kSkid,      kRollStreet, kRollDirt, kCheckpoint, kSirenA,
                                       kSirenB,     kMenuMusic, kSplashBike, kAmbience};

}  // namespace engine::sounds
