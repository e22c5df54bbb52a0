/*
 * Checks that audio sources keep correct play state when nothing can be heard. The same scripted
 * run is recorded in a world without an AudioSystem and in worlds whose system has no device, and
 * the recordings must match value for value. The last test takes a playing source through the end
 * of its system's life.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_names.h"
#include "engine/log.h"
#include "engine/world.h"

using engine::AudioSource;
using engine::AudioSystem;
using engine::AudioSystemDef;
using engine::World;

namespace {

// Collects log lines while it lives. Declare it before the AudioSystem, so that it catches what
// the constructor logs and outlives the system.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { engine::log::setSink({}); }
    // Counts matching lines, not occurrences: a line holding the word twice adds one.
    int count(const std::string& word) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(word) != std::string::npos;
        return n;
    }
};

// What a one-shot and a loop look like frame by frame: playing flags and times.
std::vector<float> timeline(World& world) {
    auto* shot = world.createNode("shot")->addComponent<AudioSource>();
    shot->clip = engine::sounds::kGearChange;
    shot->clipLength = 0.25f;  // what a scene or test sets; no device tells it otherwise
    shot->pitch = 1.5f;
    auto* loop = world.createNode("loop")->addComponent<AudioSource>();
    loop->clip = engine::sounds::kEngineIdle;
    loop->loop = true;
    loop->clipLength = 0.1f;
    shot->play();
    loop->play();
    std::vector<float> out;
    for (int frame = 0; frame < 30; ++frame) {
        // By then the loop has wrapped several times, since 0.1 s is 6 frames; the last 10 frames
        // record it stopped.
        if (frame == 20) loop->stop();
        world.tick(1.0f / 60.0f);
        out.insert(out.end(), {shot->isPlaying() ? 1.0f : 0.0f, shot->playbackTime(), loop->isPlaying() ? 1.0f : 0.0f,
                               loop->playbackTime(), shot->clipLength});
    }
    EXPECT_EQ(shot->playCount(), 1);
    EXPECT_FALSE(shot->isPlaying());  // 0.25 s at pitch 1.5 lasts 10 frames
    return out;
}

}  // namespace

TEST(AudioWithoutDevice, SourcesKeepExactlyThePlayStateTheyHaveWithNoAudioSystem) {
    World bare;
    // Exact float comparison works because both runs take the same steps from fresh sources.
    const std::vector<float> expected = timeline(bare);

    // Told to open none (--headless), or unable to open the one asked for.
    const AudioSystemDef headless = engine::silentAudioSystemDef();
    AudioSystemDef missing;
    missing.deviceName = "no such output";
    for (const AudioSystemDef& def : {headless, missing}) {
        SCOPED_TRACE(def.openDevice ? "missing device" : "no device asked for");
        World world;
        LogCapture log;
        AudioSystem audio(world, def);
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_EQ(audio.voiceCount(), 0);
        EXPECT_EQ(timeline(world), expected);
        EXPECT_EQ(log.count("silent"), 1);
        EXPECT_EQ(log.lines.size(), 1u);

        audio.setListenerGain(0.0f);  // the sound switch still reads back
        EXPECT_EQ(audio.listenerGain(), 0.0f);
    }
}

TEST(AudioWithoutDevice, SourcesMadeBeforeTheSystemAndAfterItIsGoneKeepWorking) {
    World world;
    LogCapture log;
    auto* s = world.createNode("s")->addComponent<AudioSource>();
    s->clip = engine::sounds::kCheckpoint;
    s->clipLength = 0.05f;
    {
        // The inner scope destroys the system while the source is still playing and the world
        // lives on.
        AudioSystem audio(world, engine::silentAudioSystemDef());
        EXPECT_EQ(AudioSystem::of(world), &audio);
        s->play();
        world.tick(1.0f / 60.0f);
        EXPECT_TRUE(s->isPlaying());
    }
    EXPECT_EQ(AudioSystem::of(world), nullptr);
    // One tick has passed already; four make about 0.067 s, beyond the 0.05 s clip, so it ends
    // without a system.
    for (int i = 0; i < 3; ++i) world.tick(1.0f / 60.0f);
    EXPECT_FALSE(s->isPlaying());
}
