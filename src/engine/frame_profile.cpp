/*
 * Sums time per phase name with a linear search, keeping entries between frames so that their
 * order holds.
 */
#include "engine/frame_profile.h"

namespace engine {

void FrameProfile::beginFrame() {
    for (Phase& p : phases_) p.microseconds = 0.0;
}

void FrameProfile::add(std::string_view name, double microseconds) {
    // Two runs of 200 and 300 under one name read 500.
    for (Phase& p : phases_)
        if (p.name == name) {
            p.microseconds += microseconds;
            return;
        }
    phases_.push_back({std::string(name), microseconds});
}

double FrameProfile::totalMicroseconds() const {
    double total = 0.0;
    for (const Phase& p : phases_) total += p.microseconds;
    return total;
}

}  // namespace engine
