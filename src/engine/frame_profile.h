#pragma once

#include <chrono>
#include <string_view>
#include <string>
#include <vector>

namespace engine {

// Where one frame's time went: named phases in the order they first ran, with the
// microseconds spent in each (a phase that runs several times, such as a physics step,
// adds up). Off by default; when off, timing a phase costs one test of a flag.
class FrameProfile {
public:
    struct Phase {
        std::string name;
        double microseconds = 0.0;
    };
    using Clock = std::chrono::steady_clock;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    // Forgets the last frame's phases (their names are kept for the next frame's order).
    void beginFrame();
    void add(std::string_view name, double microseconds);
    // The phases of the frame so far, in the order they first ran; phases that did not run
    // this frame read 0.
    const std::vector<Phase>& phases() const { return phases_; }
    double totalMicroseconds() const;

    // Runs f as the named phase.
    template <class F>
    void time(std::string_view name, F&& f) {
        if (!enabled_) {
            f();
            return;
        }
        const auto start = Clock::now();
        f();
        add(name, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }

private:
    bool enabled_ = false;
    std::vector<Phase> phases_;
};

}  // namespace engine
