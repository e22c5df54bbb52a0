#pragma once

#include <array>

#include "engine/node.h"
#include "engine/object.h"

// The bones of a rider figure, filled in by whoever builds the figure. Each bone node's +y
// runs along the bone from its joint; +x is the bone's bend axis for elbows and knees.
// Index 0 of the pairs is the left side.
struct RiderBones {
    using NodeRef = engine::Weak<engine::Node>;
    NodeRef hips;  // on the seat; the parent of the spine and the thighs
    NodeRef spine;
    NodeRef head;
    std::array<NodeRef, 2> upperArms, forearms, thighs, shins;
    float forearmLength = 0.3f;  // elbow to wrist, metres
    float shinLength = 0.45f;    // knee to ankle, metres

    bool complete() const {
        const auto both = [](const std::array<NodeRef, 2>& p) { return p[0] && p[1]; };
        return hips && spine && head && both(upperArms) && both(forearms) && both(thighs) && both(shins);
    }
};
