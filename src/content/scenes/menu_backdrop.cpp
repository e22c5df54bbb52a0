/*
 * Builds the static scenery behind the main menu from coloured boxes, planes and cylinders.
 * buildMenuBackdrop makes one root and passes it to a helper for each part of the scene, and the
 * helpers do not depend on each other's order. Parts that share a material are merged in a
 * MeshBuilder and become one node, with vertex colours telling them apart. The root stays at the
 * world origin, so the world positions given to the lights and the local positions inside the
 * meshes agree.
 */
#include "content/scenes/menu_backdrop.h"

#include <array>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/node.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"

namespace content {
namespace {

namespace mf = engine::mesh_factory;
using glm::vec3;
using glm::vec4;

// The garage front and the houses beside it are placed from this value, but the pavement and
// street lamps use fixed z values and would not follow a change.
constexpr float kFrontZ = 10.0f;  // the garage's front wall

engine::Node* meshNode(engine::World& world, const char* name, engine::Node* parent, const mf::MeshBuilder& b,
                       const engine::Material& material) {
    engine::Node* n = world.createNode(name, parent);
    n->addComponent<engine::MeshRenderer>(b.build(), material);
    return n;
}

// The ground lies 2 cm below the road so that the two planes do not flicker through each other
// where they overlap.
void buildStreet(engine::World& world, engine::Node* root) {
    mf::MeshBuilder ground;
    ground.add(mf::plane(160.0f, 120.0f), mf::trs({0.0f, -0.02f, 20.0f}), vec4(0.22f, 0.24f, 0.2f, 1.0f));
    meshNode(world, "Ground", root, ground, {});

    mf::MeshBuilder road;
    road.add(mf::plane(160.0f, 9.0f), mf::trs({0.0f, 0.0f, 0.0f}), vec4(0.2f, 0.2f, 0.22f, 1.0f));
    engine::Material asphalt;
    asphalt.pattern = engine::ProceduralTexture::Asphalt;
    meshNode(world, "Road", root, road, asphalt);

    mf::MeshBuilder marks;
    // Gives 21 dashes, 2 m long and 5 m apart from centre to centre, running from x = -50 to 50.
    // Each is centred at half its height and so rests on the road.
    for (int k = -10; k <= 10; ++k)
        marks.add(mf::box({2.0f, 0.02f, 0.15f}), mf::trs({static_cast<float>(k) * 5.0f, 0.01f, 0.0f}),
                  vec4(0.92f, 0.9f, 0.8f, 1.0f));
    meshNode(world, "Markings", root, marks, {});

    // The strip at 7.25 is 5.5 m deep and covers z = 4.5 to 10, from the road's edge to the
    // garage's front wall.
    mf::MeshBuilder pavement;
    for (float z : {-6.0f, 7.25f})
        pavement.add(mf::box({160.0f, 0.16f, 5.5f}), mf::trs({0.0f, 0.08f, z}), vec4(0.55f, 0.54f, 0.52f, 1.0f));
    meshNode(world, "Pavements", root, pavement, {});
}

// The piers' inner edges are at x = -3 and 3 and the lintel's underside is at 5 - 1 = 4 m, which
// leaves a door 6 m wide and 4 m high.
void buildGarageFront(engine::World& world, engine::Node* root) {
    engine::Node* garage = world.createNode("GarageFront", root);
    mf::MeshBuilder walls;
    const vec4 brick{0.55f, 0.24f, 0.18f, 1.0f}, trim{0.12f, 0.12f, 0.14f, 1.0f};
    // Two piers and a lintel round a 6 m wide door, the body of the workshop behind.
    walls.add(mf::box({3.0f, 6.0f, 0.6f}), mf::trs({-4.5f, 3.0f, kFrontZ}), brick);
    walls.add(mf::box({3.0f, 6.0f, 0.6f}), mf::trs({4.5f, 3.0f, kFrontZ}), brick);
    walls.add(mf::box({6.0f, 2.0f, 0.6f}), mf::trs({0.0f, 5.0f, kFrontZ}), brick);
    walls.add(mf::box({12.0f, 6.0f, 12.0f}), mf::trs({0.0f, 3.0f, kFrontZ + 6.3f}), brick);
    // The roof slab runs from 6.0 to 6.4 m, on top of the 6 m walls, and juts out 0.2 m at each
    // side and 0.1 m at front and back.
    walls.add(mf::box({12.4f, 0.4f, 12.8f}), mf::trs({0.0f, 6.2f, kFrontZ + 6.0f}), trim);
    // The sign board over the door.
    walls.add(mf::box({7.0f, 1.1f, 0.2f}), mf::trs({0.0f, 6.9f, kFrontZ - 0.2f}), vec4(0.95f, 0.7f, 0.1f, 1.0f));
    meshNode(world, "Walls", garage, walls, {});

    // The roll-up shutter, half open, and the lit workshop floor behind it.
    mf::MeshBuilder shutter;
    // Hangs from the lintel's underside at 4 m down to 2.2 m, within the thickness of the front
    // wall, and leaves the lower part of the door open.
    shutter.add(mf::box({6.0f, 1.8f, 0.1f}), mf::trs({0.0f, 3.1f, kFrontZ - 0.1f}), vec4(0.6f, 0.62f, 0.66f, 1.0f));
    engine::Material metal;
    metal.specular = 0.5f;
    meshNode(world, "Shutter", garage, shutter, metal);
    mf::MeshBuilder inside;
    inside.add(mf::box({5.8f, 2.2f, 0.1f}), mf::trs({0.0f, 1.1f, kFrontZ + 5.0f}), vec4(1.0f, 0.85f, 0.55f, 1.0f));
    engine::Material glow;
    glow.emissive = {0.9f, 0.7f, 0.4f};
    meshNode(world, "WorkshopGlow", garage, inside, glow);

    engine::Node* lamp = world.createNode("WorkshopLight", garage);
    lamp->setPosition({0.0f, 3.0f, kFrontZ + 1.5f});
    auto* light = lamp->addComponent<engine::Light>(engine::LightType::Point);
    light->color = {1.0f, 0.8f, 0.5f};
    light->intensity = 2.0f;
    light->range = 12.0f;
}

void buildNeighbours(engine::World& world, engine::Node* root) {
    mf::MeshBuilder houses;
    const std::array<vec4, 4> colours{vec4(0.62f, 0.6f, 0.55f, 1.0f), vec4(0.42f, 0.46f, 0.52f, 1.0f),
                                      vec4(0.7f, 0.62f, 0.48f, 1.0f), vec4(0.5f, 0.4f, 0.42f, 1.0f)};
    // Picks the colour and varies the height: k = 0, 1, 2, 3 gives 9, 14, 12 and 10 m. The first
    // loop indexes the four colours directly, so it must not grow beyond four houses. The count
    // runs on into the second loop, where the modulus starts the colours again.
    int k = 0;
    for (float x : {-26.0f, -16.0f, 16.0f, 26.0f}) {
        const float h = 9.0f + static_cast<float>((k * 5) % 7);
        // Centred at half its height, so a house of any height stands on the ground.
        houses.add(mf::box({9.5f, h, 10.0f}), mf::trs({x, h * 0.5f, kFrontZ + 5.0f}),
                   colours[static_cast<std::size_t>(k)]);
        ++k;
    }
    // The far side of the street, behind the camera's usual view.
    for (float x : {-20.0f, -8.0f, 4.0f, 16.0f})
        houses.add(mf::box({11.0f, 12.0f, 8.0f}), mf::trs({x, 6.0f, -14.0f}),
                   colours[static_cast<std::size_t>(k++ % 4)]);
    engine::Material windows;
    windows.pattern = engine::ProceduralTexture::BuildingWindows;
    windows.patternColor = {1.0f, 0.86f, 0.55f, 1.0f};
    meshNode(world, "Buildings", root, houses, windows);
}

// Both poles and their arms share one mesh, while each lamp has a node of its own for its light.
void buildLamps(engine::World& world, engine::Node* root) {
    engine::Node* lamps = world.createNode("StreetLamps", root);
    mf::MeshBuilder poles;
    for (float x : {-10.0f, 10.0f}) {
        poles.add(mf::cylinder(0.08f, 5.0f, 8), mf::trs({x, 2.5f, 5.2f}), vec4(0.15f, 0.15f, 0.17f, 1.0f));
        poles.add(mf::box({0.5f, 0.15f, 0.9f}), mf::trs({x, 5.0f, 4.8f}), vec4(0.15f, 0.15f, 0.17f, 1.0f));
        engine::Node* bulb = world.createNode("Lamp", lamps);
        // Just below the arm, whose underside is at about 4.93 m, and on the road side of the
        // pole.
        bulb->setPosition({x, 4.8f, 4.7f});
        auto* light = bulb->addComponent<engine::Light>(engine::LightType::Point);
        light->color = {1.0f, 0.86f, 0.62f};
        light->intensity = 1.6f;
        light->range = 14.0f;
    }
    meshNode(world, "Poles", lamps, poles, {});
}

void buildSky(engine::World& world, engine::Node* root) {
    engine::Node* node = world.createNode("Environment", root);
    auto* env = node->addComponent<engine::Environment>();
    // Dusk: warm horizon, deep blue above, soft fog so the street ends in haze.
    env->skyTop = {0.12f, 0.18f, 0.38f};
    env->skyHorizon = {0.95f, 0.62f, 0.38f};
    env->ambientSky = {0.45f, 0.45f, 0.55f};
    env->ambientGround = {0.25f, 0.2f, 0.18f};
    env->fogColor = {0.8f, 0.58f, 0.42f};
    // The fog ends well short of the menu camera's far plane at 300 m, so distant ground fades out
    // before it is cut off.
    env->fogStart = 40.0f;
    env->fogEnd = 160.0f;

    // A directional light shines by its rotation alone, so the node needs no position. It is the
    // only light in the backdrop that is set to cast shadows.
    engine::Node* sun = world.createNode("Sun", node);
    sun->setEulerAngles({18.0f, 20.0f, 0.0f});  // low, from behind the camera's left shoulder
    auto* light = sun->addComponent<engine::Light>(engine::LightType::Directional);
    light->color = {1.0f, 0.82f, 0.62f};
    light->intensity = 0.9f;
    light->castShadows = true;
}

}  // namespace

engine::Node* buildMenuBackdrop(engine::World& world) {
    engine::Node* root = world.createNode("Backdrop");
    buildStreet(world, root);
    buildGarageFront(world, root);
    buildNeighbours(world, root);
    buildLamps(world, root);
    buildSky(world, root);
    return root;
}

}  // namespace content
