/*
 * Compares the active scene's name after each frame with the remembered one and logs the first
 * scene and each change that ends a background load; other changes are only remembered.
 */
#include "app/scene_timings.h"

#include "engine/log.h"
#include "engine/world.h"

namespace app {
namespace {

double secondsBetween(SceneTimings::Clock::time_point from, SceneTimings::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void SceneTimings::afterFrame(engine::World& world) {
    const Clock::time_point now = Clock::now();
    // Counted before the scene test, so the frame that brings the new scene counts too: a load
    // noticed after frame 10 and active in frame 12 logs 2.
    if (loading_) ++loadFrames_;
    const std::string& scene = world.activeScene().name();
    if (scene != scene_) {
        if (loading_)
            engine::log::info("Timing: ", scene, " loaded in the background in ", secondsBetween(loadStarted_, now),
                              " s, frames: ", loadFrames_);
        else if (scene_.empty())
            engine::log::info("Timing: first frame of ", scene, " ", secondsBetween(started_, now), " s after start");
        scene_ = scene;
        loading_ = false;
    }
    // A background load runs over the frames after the one that asked for it.
    if (!loading_ && world.scenes().loading()) {
        loading_ = true;
        loadStarted_ = now;
        loadFrames_ = 0;
    }
}

}  // namespace app
