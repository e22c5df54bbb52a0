#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace engine {
class FrameProfile;
class World;
}  // namespace engine

namespace app {

// --profile: one JSON line per frame with the time of each of its phases, in microseconds:
//   {"frame":12,"t":0.2000,"wall":0.9512,"cpu":2.7100,"tick":{"starts":0.4,"fixed_update":3.1,"physics_step.physics":40.2,...},
//    "render":{"lights":2.0,"gather":30.5,...}}
// "t" is game time, "wall" the real seconds since the file was opened (after the frame was
// handed to the window, so successive lines differ by the real frame length), "cpu" the
// processor seconds all the process's threads spent since then (a software rasteriser's
// threads included: on a shared machine it wanders far less than "wall"); "tick" holds World::tick's phases (the systems' parts as "moment.system"), "render" the
// renderer's passes (a window run only; they time the issuing of the work, not the GPU).
class FrameProfileLog {
public:
    // The world's profile (and the renderer's, when given) are switched on here.
    FrameProfileLog(engine::World& world, engine::FrameProfile* render);
    ~FrameProfileLog();
    FrameProfileLog(const FrameProfileLog&) = delete;
    FrameProfileLog& operator=(const FrameProfileLog&) = delete;

    // Empty, or why the file cannot be written.
    std::string open(const std::string& path);
    // After each frame, drawing included.
    void afterFrame();
    // Closes the file; the error of any failed write, else empty.
    std::string close();

private:
    engine::World& world_;
    engine::FrameProfile* render_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    std::chrono::steady_clock::time_point opened_;
    double cpuAtOpen_ = 0.0;
};

}  // namespace app
