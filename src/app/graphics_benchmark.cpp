/*
 * Runs its own blocking frame loop on the real window and world, times frames on a steady clock
 * and picks a graphics preset from the medians. One lambda begins, ticks and draws a frame for
 * loading, warm-up and measuring alike, and once it returns false the remaining loops stop. The
 * display, audio gain and race data are borrowed from the caller and changed for the run, so the
 * loops break rather than return, and control reaches the restore steps at the end.
 */
#include "app/graphics_benchmark.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "content/scenes/game_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/scene_manager.h"
#include "engine/window/sdl_window_host.h"
#include "engine/world.h"
#include "race/menu_manager.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPresetWallBudget = std::chrono::milliseconds(800);

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    // Only the middle value is put in its place, which is cheaper than a full sort. For an even
    // count it is the upper of the two middle values: 10, 12, 14, 30 gives 14.
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

std::string GraphicsBenchmarkResult::record() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "preset=%s ms=%.1f seconds=%.1f", std::string(engine::presetName(chosen)).c_str(),
                  chosenMilliseconds, seconds);
    return buf;
}

GraphicsBenchmarkResult runGraphicsBenchmark(engine::World& world, engine::SdlWindowHost& window,
                                             content::GameData& data, int framesPerPreset) {
    constexpr float kStep = 1.0f / 60.0f;
    const Clock::time_point start = Clock::now();
    GraphicsBenchmarkResult result;

    const engine::DisplaySettings display = window.display();
    engine::DisplaySettings unsynced = display;
    // Waiting for the display or for a frame cap would count as frame time and hide what a preset
    // costs.
    unsynced.vsync = false;
    unsynced.frameCap = 0;
    window.applyDisplay(unsynced);
    engine::AudioSystem* audio = engine::AudioSystem::of(world);
    const float gain = audio ? audio->listenerGain() : 1.0f;
    if (audio) audio->setListenerGain(0.0f);
    const bool autopilot = data.autopilot;
    const std::optional<int> level = data.level;
    data.autopilot = true;
    data.level = 0;

    const auto frame = [&](double* milliseconds) {
        const Clock::time_point t0 = Clock::now();
        float ignored = 0.0f;
        // A refused frame returns before the tick and leaves *milliseconds untouched. The value
        // beginFrame writes is dropped because the world advances by kStep.
        if (!window.beginFrame(ignored)) return false;
        world.tick(kStep);
        window.endFrame(world);
        if (milliseconds) *milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        return true;
    };

    world.scenes().loadScene("Main_Game");
    const Clock::time_point loadStart = Clock::now();
    bool open = true;
    // The scene builds over a few frames; the race controller marks it ready.
    for (int i = 0; i < 240 && open && !world.findObjectOfType<Menu_Manager>(); ++i) open = frame(nullptr);
    result.loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    for (const engine::GraphicsPreset preset :
         {engine::GraphicsPreset::High, engine::GraphicsPreset::Medium, engine::GraphicsPreset::Low}) {
        if (!open) break;
        window.applyGraphics(engine::GraphicsSettings::of(preset));
        // New shader variants and shadow maps are built in the first frames.
        for (int i = 0; i < 3 && open; ++i) open = frame(nullptr);
        // A slow machine gets fewer frames per preset, so the whole stays within a few seconds.
        std::vector<double> times;
        const Clock::time_point begun = Clock::now();
        for (int i = 0; i < framesPerPreset && open; ++i) {
            double ms = 0.0;
            open = frame(&ms);
            times.push_back(ms);
            // At least nine frames are timed, however slow: at 200 ms each the loop ends after
            // nine, about 1.8 s, while at 10 ms all 45 default frames run.
            if (i >= 8 && Clock::now() - begun > kPresetWallBudget) break;
        }
        const double median = medianOf(times);
        result.tried.emplace_back(preset, median);
        // Stored before the budget test, so the last preset tried stands when none passes. With 22
        // ms at high and 15 ms at medium, medium is chosen and low is not drawn.
        result.chosen = preset;
        result.chosenMilliseconds = median;
        if (median <= kBenchmarkFrameBudgetMs) break;
    }
    result.completed = open;

    data.autopilot = autopilot;
    data.level = level;
    if (audio) audio->setListenerGain(gain);
    window.applyDisplay(display);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

}  // namespace app
