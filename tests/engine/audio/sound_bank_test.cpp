/*
 * Checks the synthesized standard sounds and the bank that makes them on demand. A table gives the
 * length range and loop flag expected of each clip, and the tests measure the samples themselves:
 * loudness, the step across the loop point, silent ends and the strongest frequency. They read
 * from one shared bank, while the determinism and caching tests build their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "audio_test_support.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_names.h"
#include "engine/audio/standard_sounds.h"

using engine::AudioClip;
using engine::SoundBank;
namespace sounds = engine::sounds;

namespace {

// Built on the first call and shared by later ones, so a clip is synthesized once per process
// rather than once per test. Tests must not replace recipes in it.
SoundBank& standardBank() {
    static SoundBank bank = [] {
        SoundBank b;
        engine::addStandardSounds(b);
        return b;
    }();
    return bank;
}

struct ClipCase {
    const char* name;
    float minSeconds, maxSeconds;
    bool loops;
};
// A new standard sound needs a row here as well as its name in kAll, or the size check below
// fails.
const ClipCase kClips[] = {
    {sounds::kEngineIdle, 0.5f, 2.0f, true},   {sounds::kEngineLow, 0.5f, 2.0f, true},
    {sounds::kEngineHigh, 0.5f, 2.0f, true},   {sounds::kBoost, 1.0f, 4.0f, true},
    {sounds::kGearChange, 0.05f, 0.4f, false}, {sounds::kCrashLow, 0.4f, 2.0f, false},
    {sounds::kCrashRider, 0.5f, 2.5f, false},  {sounds::kSkid, 0.5f, 3.0f, true},
    {sounds::kRollStreet, 1.0f, 4.0f, true},   {sounds::kRollDirt, 1.0f, 4.0f, true},
    {sounds::kCheckpoint, 0.3f, 2.0f, false},  {sounds::kSirenA, 0.5f, 4.0f, true},
    {sounds::kSirenB, 2.0f, 8.0f, true},       {sounds::kMenuMusic, 4.0f, 20.0f, true},
    {sounds::kSplashBike, 1.5f, 5.0f, false},  {sounds::kAmbience, 4.0f, 20.0f, true},
};

}  // namespace

TEST(StandardSounds, EveryNamedClipIsMonoAtItsLengthAndLoopsWhenItShould) {
    SoundBank& bank = standardBank();
    std::set<std::string> named(std::begin(sounds::kAll), std::end(sounds::kAll));
    const auto names = bank.names();
    // Comparing sets catches both a name without a recipe and a recipe without a name.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), named);
    ASSERT_EQ(std::size(kClips), named.size());
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        const AudioClip* clip = bank.get(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_GE(clip->seconds(), c.minSeconds);
        EXPECT_LE(clip->seconds(), c.maxSeconds);
        EXPECT_EQ(clip->seamlessLoop, c.loops);
        // The samples are raw 16-bit values, so 1000 is about 3 % of full scale; a clip of near
        // silence fails.
        EXPECT_GT(audio_test::rms(std::vector<float>(clip->samples.begin(), clip->samples.end())), 1000.0);
    }
}

TEST(StandardSounds, LoopsRunIntoTheirStartWithoutAClickAndOneShotsStartAndEndSilent) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        const auto& s = standardBank().get(c.name)->samples;
        if (c.loops) {
            // The step from the last sample back to the first must look like any other step
            // of the clip; a cut at the loop point is a jump far above the typical step.
            double sum = 0.0;
            for (std::size_t i = 1; i < s.size(); ++i) sum += std::pow(double(s[i]) - s[i - 1], 2.0);
            // Root mean square of the differences between neighbours. With a typical step of 100,
            // the jump from last sample to first may be up to 400.
            const double typicalStep = std::sqrt(sum / static_cast<double>(s.size() - 1));
            EXPECT_LE(std::abs(double(s.front()) - s.back()), 4.0 * typicalStep);
        } else {
            EXPECT_LE(std::abs(s.front()), 330);  // 1 % of full scale
            EXPECT_LE(std::abs(s.back()), 330);
        }
    }
}

TEST(StandardSounds, EngineLoopsPeakAtTheirFiringFrequency) {
    const struct {
        const char* name;
        double hz;
    } cases[] = {{sounds::kEngineIdle, engine::kEngineIdleHz},
                 {sounds::kEngineLow, engine::kEngineLowHz},
                 {sounds::kEngineHigh, engine::kEngineHighHz}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClip* clip = standardBank().get(c.name);
        // The search moves in 1 Hz steps from 20 Hz, so its answer is a whole number; the
        // tolerance of 1 Hz leaves room for a frequency between two steps.
        EXPECT_NEAR(audio_test::spectralPeak(clip->samples, clip->sampleRate, 20.0, 1000.0, 1.0), c.hz, 1.0);
    }
}

TEST(StandardSounds, SynthesisIsDeterministic) {
    // A second bank forces a fresh synthesis; asking the shared one twice would only compare a
    // clip with itself.
    SoundBank other;
    engine::addStandardSounds(other);
    for (const char* name : sounds::kAll) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(other.get(name)->samples == standardBank().get(name)->samples);
    }
}

TEST(SoundBank, MakesEachClipOnceOnFirstUseAndAgainWhenItsRecipeIsReplaced) {
    SoundBank bank;
    int made = 0;
    bank.add("beep", [&] {
        ++made;
        AudioClip c;
        c.samples.assign(100, 1);
        return c;
    });
    // Adding stores the recipe without running it; the first get does that, and the second returns
    // the same pointer with the count still at 1.
    EXPECT_EQ(made, 0);
    const AudioClip* first = bank.get("beep");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bank.get("beep"), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(bank.get("boop"), nullptr);

    // Adding under a used name drops the clip already made, so the next get runs the new recipe
    // and returns 50 samples instead of 100.
    bank.add("beep", [&] {
        ++made;
        AudioClip c;
        c.samples.assign(50, 2);
        return c;
    });
    EXPECT_EQ(bank.get("beep")->samples.size(), 50u);
    EXPECT_EQ(made, 2);
}
