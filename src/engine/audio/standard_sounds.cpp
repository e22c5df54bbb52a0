/*
 * Fills a bank with the standard clips by pairing each name constant with the function that makes
 * its clip. Nothing is synthesised here, as the bank only stores the callables. Calling it again
 * replaces the recipes and drops clips already made from them.
 */
#include "engine/audio/standard_sounds.h"

#include "engine/audio/sound_names.h"
#include "engine/audio/sound_recipes.h"

namespace engine {

void addStandardSounds(SoundBank& bank) {
    // engineLoop needs a voice, so a lambda supplies it to fit the argument-free Recipe.
    bank.add(sounds::kEngineIdle, [] { return recipes::engineLoop(recipes::engineIdleVoice()); });
    bank.add(sounds::kEngineLow, [] { return recipes::engineLoop(recipes::engineLowVoice()); });
    bank.add(sounds::kEngineHigh, [] { return recipes::engineLoop(recipes::engineHighVoice()); });
    bank.add(sounds::kBoost, recipes::boost);
    bank.add(sounds::kGearChange, recipes::gearChange);
    bank.add(sounds::kCrashLow, recipes::crashLow);
    bank.add(sounds::kCrashRider, recipes::crashRider);
    bank.add(sounds::kSkid, recipes::skid);
    bank.add(sounds::kRollStreet, recipes::rollStreet);
    bank.add(sounds::kRollDirt, recipes::rollDirt);
    bank.add(sounds::kCheckpoint, recipes::checkpoint);
    bank.add(sounds::kSirenA, recipes::sirenTwoTone);
    bank.add(sounds::kSirenB, recipes::sirenWail);
    bank.add(sounds::kMenuMusic, recipes::menuMusic);
    bank.add(sounds::kSplashBike, recipes::splashBike);
    bank.add(sounds::kAmbience, recipes::ambience);
}

}  // namespace engine
