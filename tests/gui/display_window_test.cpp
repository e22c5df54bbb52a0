/*
 * Checks settings at three levels. The window tests apply settings to a live host and read them
 * back from its renderer, its effects and the size of the drawn picture. The text tests need no
 * window and check that settings survive being written and parsed. The last test runs the game
 * itself twice on one store file, so that what the first run saved decides what the second one
 * does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/camera.h"
#include "engine/render/graphics_settings.h"
#include "engine/window/display_settings.h"
#include "game_binary.h"
#include "window_fixture.h"

// The display and graphics settings on a real window, and the first start's self-benchmark.
namespace {

using DisplayWindow = WindowTest;

TEST_F(DisplayWindow, APresetsSettingsReachTheRenderer) {
    // A reference to the renderer's live settings, so each applyGraphics call below shows through
    // it without another fetch.
    const engine::RendererSettings& r = host->renderer().settings;
    host->applyGraphics(engine::GraphicsSettings::of(engine::GraphicsPreset::Low));
    EXPECT_FALSE(r.shadows);
    EXPECT_FALSE(r.postFilters);
    host->applyGraphics(engine::GraphicsSettings::of(engine::GraphicsPreset::Medium));
    EXPECT_TRUE(r.shadows);
    EXPECT_EQ(r.shadowMapSize, 1024);
    EXPECT_EQ(r.shadowDistance, 50.0f);
    EXPECT_EQ(r.drawDistance, 320.0f);
    EXPECT_EQ(r.anisotropy, 4);
    EXPECT_EQ(host->effects().particleScale, 0.75f);
    EXPECT_EQ(host->effects().markSections, 512);
    host->applyGraphics(engine::GraphicsSettings::of(engine::GraphicsPreset::High));
    EXPECT_EQ(r.shadowMapSize, 2048);
    EXPECT_TRUE(r.postFilters);
    EXPECT_EQ(host->effects().particleScale, 1.0f);
    EXPECT_EQ(host->effects().markSections, 1024);
    // The renderer gives surface textures what the driver allows of the asked filtering.
    world.createNode("Camera")->addComponent<engine::Camera>();
    frames(1);
    // The figure comes from the frame just drawn. A range is checked because the driver may allow
    // less than the preset asks for.
    EXPECT_GE(host->renderer().stats().anisotropy, 1.0f);
    EXPECT_LE(host->renderer().stats().anisotropy, 8.0f);
}

TEST_F(DisplayWindow, RenderScaleDrawsASmallerPictureAndTheScreenListsItsModes) {
    EXPECT_EQ(frames().width, kWidth);
    engine::DisplaySettings d = host->display();
    d.renderScalePercent = 50;
    d.frameCap = 30;
    host->applyDisplay(d);
    EXPECT_EQ(host->renderer().settings.renderScale, 0.5f);
    const Picture half = frames();
    EXPECT_EQ(half.width, kWidth / 2);
    EXPECT_EQ(half.height, kHeight / 2);
    d.renderScalePercent = 20;  // below the floor
    host->applyDisplay(d);
    // A value out of range is raised to the floor here and not refused, unlike in the text form,
    // where scale=30 fails to parse.
    EXPECT_EQ(host->display().renderScalePercent, 50);
    EXPECT_FALSE(host->resolutions().empty());
}

TEST(DisplaySettingsText, RoundTripsAndBadTextSaysWhy) {
    engine::DisplaySettings d;
    d.mode = engine::DisplaySettings::Mode::Exclusive;
    d.size = {1920, 1080};
    d.vsync = false;
    d.frameCap = 144;
    d.renderScalePercent = 70;
    std::string error;
    EXPECT_EQ(engine::DisplaySettings::parse(d.text(), error), d) << error;
    // Each text has a single fault, such as an unknown mode, a size without its height, a negative
    // cap or an unknown key, so a parser that lets one kind through is caught by name.
    for (const char* bad : {"mode=tiny", "size=12", "scale=30", "cap=-1", "vsync=2", "colour=1"})
        EXPECT_FALSE(engine::DisplaySettings::parse(bad, error)) << bad;
    const auto g = engine::GraphicsSettings::of(engine::GraphicsPreset::Medium);
    EXPECT_EQ(engine::GraphicsSettings::parse(g.text(), error), g) << error;
    for (const char* bad : {"preset=ultra", "drawdist=50", "particles=10", "skids=1.5", "aniso=32", "aniso=x"})
        EXPECT_FALSE(engine::GraphicsSettings::parse(bad, error)) << bad;
    // A record stored before the newer settings existed keeps its preset's values for them.
    const auto old = engine::GraphicsSettings::parse("preset=low shadows=0 shadowmap=512 shadowdist=40 post=0", error);
    ASSERT_TRUE(old) << error;
    // Comparing the whole record also covers the settings that the text leaves out, such as the
    // draw distance and the anisotropy.
    EXPECT_EQ(*old, engine::GraphicsSettings::of(engine::GraphicsPreset::Low));
}

TEST(SelfBenchmark, TheFirstPlainStartChoosesAPresetStoresItAndTheNextStartDoesNotRepeatIt) {
    std::string why;
    if (!engine::SdlWindowHost::displayAvailable(&why)) GTEST_SKIP() << why;
    const auto dir = std::filesystem::temp_directory_path() / ("motostreet-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string store = (dir / "store.db").string();
    // Both starts use the same arguments, so only the contents of the store can make them differ.
    const auto start = [&] { return runGame("--seed 5 --verbose --frames 10 --dump-store --store " + store); };

    const GameRun first = start();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("Graphics: self-benchmark chose "), std::string::npos) << first.err;
    const auto record = first.out.find("\"SET_GfxBench\":\"preset=");
    ASSERT_NE(record, std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\"SET_Graphics\":\"preset="), std::string::npos) << first.out;

    const GameRun second = start();
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err.find("self-benchmark"), std::string::npos) << second.err;
    // Cuts out the record from its key up to the closing quote of its value. The searched text is
    // 23 characters long, so the preset's name starts at offset 23. Searching from 25 skips the
    // quotes around the key and the value's opening one, and even a three-letter name such as low
    // has its closing quote after that, at 26 or later.
    const std::string kept = first.out.substr(record, first.out.find('"', record + 25) - record);
    // The same choice must still be stored, so the second start neither measured again nor dropped
    // the record.
    EXPECT_NE(second.out.find(kept), std::string::npos) << second.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
