#pragma once

#include "engine/component.h"

namespace engine {

// Marks scenery that never moves: the static colliders at and below this node (not triggers,
// not parts of a rigid body) are placed once and never checked for movement again, so a
// street of thousands of walls costs the physics step nothing. Moving such a node afterwards
// leaves its collision where it was.
class StaticScenery : public Component {};

}  // namespace engine
