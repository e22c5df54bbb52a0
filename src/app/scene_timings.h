#pragma once

#include <chrono>
#include <string>

namespace engine {
class World;
}

namespace app {

// How long the player waits for scenes, measured on the wall clock and written to the debug
// log (shown with --verbose) for the benchmarks to read; a background load is timed from the
// end of the frame that asked for it, and its frames are those that ran after that one:
//   Timing: first frame of Main_Menu 0.412 s after start
//   Timing: Main_Game loaded in the background in 1.234 s, frames: 37
class SceneTimings {
public:
    using Clock = std::chrono::steady_clock;
    explicit SceneTimings(Clock::time_point started) : started_(started) {}

    // After every frame.
    void afterFrame(engine::World& world);

private:
    Clock::time_point started_;
    std::string scene_;  // active scene of the last frame
    bool loading_ = false;
    Clock::time_point loadStarted_{};
    int loadFrames_ = 0;
};

}  // namespace app
