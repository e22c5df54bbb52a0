#pragma once

namespace engine {

// How much of the scene's effects a machine can afford, set from the graphics preset by the
// window host and read by the effect components through the world's services. Without one
// (headless runs) every effect runs in full.
struct EffectsSettings {
    float particleScale = 1.0f;  // share of every particle system's emission, 0.1 .. 1
    int markSections = 1024;     // sections of ground marks (tyre marks) a scene keeps before the oldest fade
};

}  // namespace engine
