#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_names.h"
#include "engine/audio/standard_sounds.h"
#include "engine/log.h"
#include "engine/rotation.h"
#include "engine/world.h"

using audio_test::runFor;
using engine::AudioSource;
using engine::AudioSystem;
using engine::World;
namespace sounds = engine::sounds;

namespace {

// A real OpenAL Soft device writing to a file (audio_test_support.h); skipped where even
// that cannot be opened.
class AudioDevice : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setSink([](engine::log::Level, std::string_view) {});
        def.maxVoices = 4;
        reopen();
        if (!audio->hasDevice()) GTEST_SKIP() << "OpenAL Soft's wave writer cannot be opened here";
        // A short loop, so that tests can watch it wrap without waiting long.
        audio->bank().add("blip", [] {
            engine::AudioClip c;
            c.samples.assign(3307, 0);  // 0.15 s
            for (std::size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = static_cast<std::int16_t>(i % 50 * 400);
            return c;
        });
    }
    void TearDown() override { engine::log::setSink({}); }

    AudioSource* source(const char* clip, bool loop, float volume = 1.0f) {
        auto* s = world.createNode(clip)->addComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->volume = volume;
        return s;
    }

    // Closes the device (the wave writer finishes its file) and reads what was mixed.
    audio_test::Mixed closeAndRead() {
        audio.reset();
        return audio_test::readWav(audio_test::waveOutput.wav);
    }
    void reopen() {
        std::filesystem::remove(audio_test::waveOutput.wav);
        audio = std::make_unique<AudioSystem>(world, def);
    }

    World world;
    engine::AudioSystemDef def;
    std::unique_ptr<AudioSystem> audio;
};

}  // namespace

TEST_F(AudioDevice, OneShotsEndWithTheirClipAndLoopsPlayOn) {
    AudioSource* shot = source(sounds::kGearChange, false);
    AudioSource* loop = source("blip", true);
    world.tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(shot->clipLength, audio->bank().get(sounds::kGearChange)->seconds());
    EXPECT_NEAR(loop->clipLength, 0.15f, 1e-3f);

    shot->play();
    loop->play();
    world.tick(1.0f / 60.0f);
    EXPECT_TRUE(audio->hasVoice(*shot));
    EXPECT_EQ(audio->voicesInUse(), 2);
    runFor(world, 0.08);
    EXPECT_TRUE(shot->isPlaying());
    EXPECT_GT(shot->playbackTime(), 0.0f);

    runFor(world, 0.4);  // the clunk is 0.2 s long; the loop has wrapped a few times
    EXPECT_FALSE(shot->isPlaying());
    EXPECT_FALSE(audio->hasVoice(*shot));
    EXPECT_EQ(shot->playCount(), 1);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_LT(loop->playbackTime(), loop->clipLength);

    loop->stop();
    world.tick(1.0f / 60.0f);
    EXPECT_EQ(audio->voicesInUse(), 0);
}

TEST_F(AudioDevice, TheLoudestSoundsHaveTheVoicesAndTheRestPlayOnSilently) {
    ASSERT_EQ(audio->voiceCount(), 4);
    std::vector<AudioSource*> s;
    for (int i = 0; i < 6; ++i) {
        s.push_back(source("blip", true, 0.1f * static_cast<float>(i + 1)));
        s.back()->play();
    }
    world.tick(1.0f / 60.0f);
    auto voiced = [&] {
        std::vector<bool> v;
        for (auto* x : s) v.push_back(audio->hasVoice(*x));
        return v;
    };
    EXPECT_EQ(voiced(), (std::vector<bool>{false, false, true, true, true, true}));

    s[0]->volume = 1.0f;  // the quietest becomes the loudest
    s[5]->mute = true;    // muted, it keeps playing but needs no voice
    world.tick(1.0f / 60.0f);
    EXPECT_EQ(voiced(), (std::vector<bool>{true, false, true, true, true, false}));

    s[3]->setEnabled(false);  // paused where it is; its voice goes to the one left waiting
    const float pausedAt = s[3]->playbackTime();
    runFor(world, 0.05);
    EXPECT_EQ(voiced(), (std::vector<bool>{true, true, true, false, true, false}));
    EXPECT_EQ(s[3]->playbackTime(), pausedAt);

    for (auto* x : s) EXPECT_TRUE(x->isPlaying());
    s[3]->setEnabled(true);
    world.tick(1.0f / 60.0f);
    EXPECT_TRUE(audio->hasVoice(*s[3]));

    // A 3-D sound far away is quieter than one near, whatever its volume says.
    world.createNode("ears")->addComponent<engine::AudioListener>();
    AudioSource* far = source("blip", true);
    far->spatial = true;
    far->node().setPosition({0.0f, 0.0f, 120.0f});
    far->play();
    world.tick(1.0f / 60.0f);
    EXPECT_FALSE(audio->hasVoice(*far));
    far->node().setPosition({0.0f, 0.0f, 2.0f});
    world.tick(1.0f / 60.0f);
    EXPECT_TRUE(audio->hasVoice(*far));
}

TEST_F(AudioDevice, AClipSwitchedOnAPlayingSourcePlaysTheNewClipFromItsStart) {
    AudioSource* s = source(sounds::kRollStreet, true);
    s->play();
    runFor(world, 0.2);
    ASSERT_GT(s->playbackTime(), 0.1f);
    s->clip = sounds::kSkid;
    world.tick(1.0f / 60.0f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(audio->hasVoice(*s));
    EXPECT_FLOAT_EQ(s->clipLength, audio->bank().get(sounds::kSkid)->seconds());
    EXPECT_LT(s->playbackTime(), 0.05f);
    EXPECT_EQ(s->playCount(), 1);
}

TEST_F(AudioDevice, TheMixFollowsPitch) {
    AudioSource* s = source(sounds::kEngineLow, true);
    s->pitch = 1.5f;
    s->play();
    runFor(world, 0.6);
    const audio_test::Mixed mixed = closeAndRead();
    ASSERT_GT(mixed.rate, 0);
    const auto left = mixed.channel(0, 0.15);
    ASSERT_GT(left.size(), static_cast<std::size_t>(mixed.rate / 4));
    EXPECT_NEAR(audio_test::spectralPeak(left, mixed.rate, 30.0, 300.0), 1.5 * engine::kEngineLowHz, 3.0);
}

TEST_F(AudioDevice, AThreeDSoundIsHeardFromItsSideAndTheListenerGainSilencesAll) {
    engine::Node* ears = world.createNode("camera");
    ears->addComponent<engine::AudioListener>();
    AudioSource* s = source(sounds::kRollStreet, true);
    s->spatial = true;
    s->node().setPosition({3.0f, 0.0f, 0.0f});  // to the right of a listener facing +z
    s->play();

    // One device session per set-up, so each file holds one steady mix; the sound and the
    // listener carry over into each new system.
    struct Level {
        double left, right;
    };
    auto session = [&](float listenerYaw, float gain) {
        if (!audio) reopen();
        ears->setRotation(engine::rotation::euler(0.0f, listenerYaw, 0.0f));
        audio->setListenerGain(gain);
        runFor(world, 0.35);
        const audio_test::Mixed m = closeAndRead();
        EXPECT_EQ(m.channels, 2);
        return Level{audio_test::rms(m.channel(0, 0.1)), audio_test::rms(m.channel(1, 0.1))};
    };
    const Level facing = session(0.0f, 1.0f);
    EXPECT_GT(facing.right, 2.0 * facing.left);
    EXPECT_GT(facing.right, 0.01);
    const Level turned = session(180.0f, 1.0f);  // now it is on the left
    EXPECT_GT(turned.left, 2.0 * turned.right);
    const Level silenced = session(0.0f, 0.0f);
    EXPECT_LT(silenced.left + silenced.right, 1e-4);
}
