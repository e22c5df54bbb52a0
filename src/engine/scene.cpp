/*
 * Destroys the root nodes here, where Node is a complete type.
 */
#include "engine/scene.h"

#include "engine/node.h"

namespace engine {

Scene::~Scene() = default;

}  // namespace engine
