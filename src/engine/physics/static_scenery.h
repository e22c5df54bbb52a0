#pragma once

#include "engine/component.h"

namespace engine {

// Marks scenery that never moves: the static colliders at and below this node (not triggers,
// not parts of a rigid body) are placed once and never checked for movement again, so a
// street of thousands of walls costs the physics step nothing. Moving such a node afterwards
// leaves its collision where it was.
// Its colliders are also merged, per layer and 100 m square of ground, into one compound
// object, unless `merge` is off: each still answers as itself (rays, contacts, friction).
class StaticScenery : public Component {
public:
    bool merge = true;
};

}  // namespace engine
