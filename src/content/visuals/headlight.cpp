#include "content/visuals/headlight.h"

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/node.h"
#include "engine/render/light.h"
#include "engine/world.h"

namespace content {
namespace {

void collectHeadlamps(engine::Node& node, std::vector<engine::Node*>& out) {
    if (node.name() == "Headlamp") out.push_back(&node);
    for (std::size_t i = 0; i < node.childCount(); ++i) collectHeadlamps(*node.child(i), out);
}

}  // namespace

int switchOnHeadlight(engine::World& world, engine::Node& bikeRoot) {
    std::vector<engine::Node*> lamps;
    collectHeadlamps(bikeRoot, lamps);
    // One beam per bike is enough light; a second on a twin-lamp bike would take another of
    // the renderer's few local lights for the same patch of road.
    if (lamps.empty()) return 0;
    // On the bike's body rather than the lamp: the bars' frame leans with the rake, and a beam
    // that followed it would light the sky.
    engine::Node* beam = world.createNode("Beam", &bikeRoot);
    // The lamp's glass, not its node: a lamp mesh on the body sits at the body's origin.
    engine::Node& lamp = *lamps.front();
    glm::vec3 glass = lamp.position();
    if (const auto* r = lamp.getComponent<engine::MeshRenderer>(); r && r->mesh)
        glass = glm::vec3(lamp.localToWorldMatrix() * glm::vec4(r->mesh->bounds().center(), 1.0f));
    const glm::vec3 lampAt = glm::inverse(bikeRoot.rotation()) * (glass - bikeRoot.position());
    beam->setLocalPosition(lampAt + glm::vec3(0.0f, 0.0f, 0.15f));
    beam->setLocalEulerAngles({8.0f, 0.0f, 0.0f});  // +z ahead, dipped to meet the road 7 m out
    auto* light = beam->addComponent<engine::Light>(engine::LightType::Spot);
    light->color = {1.0f, 0.95f, 0.82f};
    // Bright: the beam meets the road at a grazing angle, where little of it lights the tarmac.
    light->intensity = 12.0f;
    light->range = 40.0f;
    light->spotAngle = 50.0f;
    return 1;
}

}  // namespace content
