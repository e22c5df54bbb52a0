#pragma once

#include "engine/component.h"

namespace engine {

// Clips the node's own widgets and everything below it to the node's rectangle (its
// axis-aligned bounds on screen); clipped parts are neither drawn nor hit.
class RectMask : public Component {};

}  // namespace engine
