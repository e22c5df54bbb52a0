/*
 * Finds the two recorded samples around a step by binary search, so poses must be sorted by step.
 */
#include "replay/replay_file.h"

#include <algorithm>

namespace replay {

ReplayFile::Between ReplayFile::at(double step) const {
    Between out;
    if (poses.empty()) return out;
    auto it = std::upper_bound(poses.begin(), poses.end(), step,
                               [](double s, const PoseSample& p) { return s < static_cast<double>(p.step); });
    if (it == poses.begin()) {
        out.before = out.after = &poses.front();
        return out;
    }
    out.before = &*(it - 1);
    out.after = it == poses.end() ? out.before : &*it;
    // Samples at 10 and 15 give 0.4 for step 12; outside the recorded range the share stays 0.
    if (out.after != out.before)
        out.share = static_cast<float>((step - out.before->step) / static_cast<double>(out.after->step - out.before->step));
    return out;
}

}  // namespace replay
