#pragma once

#include "engine/component.h"
#include "engine/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// Draws a mesh at its node's pose with one material. Many renderers may share one mesh.
// Disable the component (or deactivate the node) to hide it.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshPtr m, const Material& mat = {}) : mesh(std::move(m)), material(mat) {}

    MeshPtr mesh;
    Material material;

    // Listed with the renderer while enabled (World::registry).
    void onEnable() override { world().registry<MeshRenderer>().add(*this); }
    void onDisable() override { world().registry<MeshRenderer>().remove(*this); }
};

}  // namespace engine
