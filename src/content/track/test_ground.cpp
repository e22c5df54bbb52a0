#include "content/track/test_ground.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/world.h"

namespace content {
namespace {

constexpr float kTileSize = 100.0f;  // metres

engine::Node* part(engine::World& world, engine::Node* root, const char* name) {
    engine::Node* n = world.createNode(name, root);
    n->setTag("street");
    return n;
}

// The bend as one triangle strip: straight run-in along +z, a half circle turning right
// (toward +x), straight run-out along -z. Across the road the surface rises toward the
// outside of the turn by the bank angle; the straights blend the bank in and out.
void addBend(engine::MeshCollider& mesh, const TestGroundLayout& g) {
    const float halfWidth = g.bendWidth * 0.5f;
    const float bank = std::tan(g.bendBankDegrees * engine::mathf::kDeg2Rad);
    const glm::vec3 centre = g.bendEntry + glm::vec3(g.bendRadius, 0.0f, g.bendRunIn);
    struct Section {
        glm::vec3 middle;
        glm::vec3 outward;  // horizontal unit vector toward the outside of the turn
        float bankShare;    // 0 flat .. 1 full bank
    };
    std::vector<Section> sections;
    const int straightSteps = 8;
    for (int i = 0; i <= straightSteps; ++i) {
        const float t = static_cast<float>(i) / straightSteps;
        sections.push_back({g.bendEntry + glm::vec3(0.0f, 0.0f, g.bendRunIn * t), {-1.0f, 0.0f, 0.0f}, t});
    }
    const int arcSteps = 48;
    for (int i = 1; i <= arcSteps; ++i) {
        const float a = engine::mathf::kPi * static_cast<float>(i) / arcSteps;  // 0 at the entry side
        const glm::vec3 outward{-std::cos(a), 0.0f, std::sin(a)};
        sections.push_back({centre + outward * g.bendRadius, outward, 1.0f});
    }
    const glm::vec3 exitStart = centre + glm::vec3(g.bendRadius, 0.0f, 0.0f);
    for (int i = 1; i <= straightSteps; ++i) {
        const float t = static_cast<float>(i) / straightSteps;
        sections.push_back({exitStart - glm::vec3(0.0f, 0.0f, g.bendRunIn * t), {1.0f, 0.0f, 0.0f}, 1.0f - t});
    }
    // A little above the flat so the bend is what the wheels meet, not the ground below it.
    const float lift = 0.02f;
    for (const Section& s : sections) {
        const float rise = halfWidth * bank * s.bankShare;
        mesh.vertices.push_back(s.middle - s.outward * halfWidth + glm::vec3(0.0f, lift, 0.0f));  // inside
        mesh.vertices.push_back(s.middle + s.outward * halfWidth +
                                glm::vec3(0.0f, lift + 2.0f * rise, 0.0f));  // outside
    }
    for (std::uint32_t i = 0; i + 1 < sections.size(); ++i) {
        const std::uint32_t a = 2 * i, b = 2 * i + 1, c = 2 * i + 2, d = 2 * i + 3;
        mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
    // The embankment's outer wall, from the outside edge down to the flat.
    const auto n = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Section& s : sections) mesh.vertices.push_back(s.middle + s.outward * halfWidth);
    for (std::uint32_t i = 0; i + 1 < sections.size(); ++i) {
        const std::uint32_t top = 2 * i + 1, nextTop = 2 * i + 3, foot = n + i, nextFoot = n + i + 1;
        mesh.indices.insert(mesh.indices.end(), {top, nextTop, foot, foot, nextTop, nextFoot});
    }
}

}  // namespace

const TestGroundLayout& testGroundLayout() {
    static const TestGroundLayout layout;
    return layout;
}

engine::Node* buildTestGround(engine::World& world, engine::Node* parent) {
    const TestGroundLayout& g = testGroundLayout();
    engine::Node* root = world.createNode("TestGround", parent);

    // The flat is a triangle mesh in 100 m tiles, as the tracks' roads are meshes, so rides
    // here meet the ground the way they meet a road.
    engine::Node* flat = part(world, root, "Flat");
    auto* ground = flat->addComponent<engine::MeshCollider>();
    const int tiles = static_cast<int>(2.0f * g.flatHalfSize / kTileSize);
    for (int i = 0; i <= tiles; ++i)
        for (int j = 0; j <= tiles; ++j)
            ground->vertices.push_back({-g.flatHalfSize + kTileSize * static_cast<float>(i), 0.0f,
                                        -g.flatHalfSize + kTileSize * static_cast<float>(j)});
    const auto at = [tiles](int i, int j) { return static_cast<std::uint32_t>(i * (tiles + 1) + j); };
    for (int i = 0; i < tiles; ++i)
        for (int j = 0; j < tiles; ++j)
            ground->indices.insert(ground->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j),
                                                           at(i, j + 1), at(i + 1, j + 1)});

    // The ramp: a wedge whose top rises from the ground to rampHeight, with a vertical back.
    engine::Node* ramp = part(world, root, "Ramp");
    ramp->setPosition({g.rampLaneX, 0.0f, g.rampStartZ});
    auto* wedge = ramp->addComponent<engine::ConvexHullCollider>();
    const float w = g.rampWidth * 0.5f;
    wedge->points = {{-w, 0.0f, 0.0f},
                     {w, 0.0f, 0.0f},
                     {-w, 0.0f, g.rampLength},
                     {w, 0.0f, g.rampLength},
                     {-w, g.rampHeight, g.rampLength},
                     {w, g.rampHeight, g.rampLength}};

    engine::Node* wall = part(world, root, "Wall");
    wall->setPosition({g.wallLaneX, 0.0f, g.wallZ + g.wallThickness * 0.5f});
    auto* block = wall->addComponent<engine::BoxCollider>();
    block->size = {g.wallWidth, g.wallHeight, g.wallThickness};
    block->center = {0.0f, g.wallHeight * 0.5f, 0.0f};

    engine::Node* bend = part(world, root, "BankedBend");
    addBend(*bend->addComponent<engine::MeshCollider>(), g);
    return root;
}

}  // namespace content
