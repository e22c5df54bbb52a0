/*
 * Builds the shipped tracks into worlds with physics and checks them the way a race meets them:
 * paths are walked node by node, ground, walls and roofs are found with raycasts, and triggers,
 * starts and obstacles are compared with the level's data. The content is loaded once and shared,
 * while each build gets a world of its own, since building fills the world and one test renames
 * nodes in it. Tests that cast rays use BuiltTrack, which ticks after building.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include <glm/geometric.hpp>

#include "ai/ai_path.h"
#include "ai/node_speed_info.h"
#include "content/track/race_content.h"
#include "content/track/track_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"

namespace content {
namespace {

const std::string kDataDir = MOTOSTREET_SOURCE_DATA_DIR;

// Loaded on first use and shared by the tests after that, so it is handed out as const. A failed
// load is reported in the test that came first, and the others then get an empty content.
const RaceContent& shipped() {
    static const RaceContent content = [] {
        auto loaded = loadRaceContent(kDataDir, -1);
        if (!loaded.isValid()) ADD_FAILURE() << loaded.error;
        return loaded.isValid() ? std::move(*loaded) : RaceContent{};
    }();
    return content;
}

// The meshes a node draws: its own and its cells' (children named Part_<k>).
std::vector<const engine::Mesh*> drawnMeshes(const engine::Node* node) {
    // A null node gives an empty list. The pointers belong to the renderers, so they are good only
    // while the node's world lives.
    std::vector<const engine::Mesh*> meshes;
    if (!node) return meshes;
    if (const auto* r = node->getComponent<engine::MeshRenderer>()) meshes.push_back(r->mesh.get());
    for (std::size_t k = 0; k < node->childCount(); ++k)
        if (node->child(k)->name().starts_with("Part_"))
            if (const auto* r = node->child(k)->getComponent<engine::MeshRenderer>()) meshes.push_back(r->mesh.get());
    return meshes;
}

// Counts over the node and its cells together, so the sum does not depend on how the mesh was
// split.
std::size_t drawnTriangles(const engine::Node* node) {
    std::size_t n = 0;
    for (const engine::Mesh* m : drawnMeshes(node)) n += m->triangleCount();
    return n;
}

// A built track in a world with physics; one physics step puts the colliders in.
struct BuiltTrack {
    // The order matters: physics is constructed on the world and is destroyed before it, and build
    // holds pointers to nodes in that world.
    engine::World world;
    engine::PhysicsWorld physics{world};
    TrackBuild build;

    BuiltTrack(const TrackLayout& layout, const TrackBuildOptions& options) {
        // Runs in the constructor's body, when the physics is already attached to the world.
        build = buildTrack(world, layout, options);
        world.tick(0.02f);
    }
    // Casts from 6 m above the point down to 24 m below it: for a point at y 2, from 8 to -22.
    // Anything solid within those 6 m overhead would answer in place of the road. On a miss the
    // result is "nothing" and height is left as it was.
    std::string groundTagBelow(const glm::vec3& p, float* height = nullptr) const {
        engine::RaycastHit hit;
        if (!physics.raycast(p + glm::vec3(0, 6, 0), {0, -1, 0}, 30.0f, hit)) return "nothing";
        if (height) *height = hit.point.y;
        return hit.node()->tag();
    }
};

// The parameter is the name of a shipped track.
class EveryTrack : public ::testing::TestWithParam<std::string> {
protected:
    const TrackLayout& layout() const {
        const TrackLayout* t = shipped().track(GetParam());
        EXPECT_NE(t, nullptr);
        return *t;
    }
};

// Every path has one node per index, named by it; node i of each lies beside the others'.
TEST_P(EveryTrack, FourPathsMatchNodeForNode) {
    BuiltTrack track(layout(), {});
    const TrackBuild& b = track.build;
    ASSERT_TRUE(b.isValid());
    ASSERT_NE(b.referencePath, nullptr);
    EXPECT_EQ(b.nodeCount, layout().nodeCount());
    EXPECT_EQ(b.referencePath->node().name(), "Player_Path");
    // The reference path goes first, then the three racing paths; the speed node count below runs
    // over all four.
    const AI_Path* paths[] = {b.referencePath, b.racingPaths[0], b.racingPaths[1], b.racingPaths[2]};
    int speedNodes = 0;
    for (const AI_Path* path : paths) {
        ASSERT_NE(path, nullptr);
        ASSERT_EQ(path->nodeCount(), b.nodeCount);
        for (int i = 0; i < b.nodeCount; ++i) {
            const engine::Node* node = path->nodeAt(i);
            ASSERT_EQ(node->name(), "Node_" + std::to_string(i));
            const float apart = glm::distance(node->position(), b.referencePath->nodeAt(i)->position());
            // Keeps node i of each path near the reference's node i. With a half width of 5 m they
            // may lie up to 3.5 m apart.
            ASSERT_LT(apart, 0.7f * layout().nodes()[static_cast<std::size_t>(i)].halfWidth) << node->path();
            speedNodes += node->getComponent<Node_Speed_Info>() != nullptr;
        }
    }
    // Speed nodes ride on the racing paths only, the same on each.
    EXPECT_GT(speedNodes, 0);
    // The count is over all four paths. Five speed nodes on each racing path and none on the
    // reference give 15, which divides by three.
    EXPECT_EQ(speedNodes % 3, 0);
    // Progress triggers: one per reference node, tagged and named for the race.
    for (int i = 0; i < b.nodeCount; ++i) {
        const engine::Node* node = b.referencePath->nodeAt(i);
        // The nodes carry the same tag as the path's name.
        ASSERT_EQ(node->tag(), "Player_Path");
        const auto* trigger = node->getComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        ASSERT_TRUE(trigger->isTrigger);
    }
    EXPECT_EQ(b.root->name(), "Track_" + GetParam());
    // A cobbled road is a ground of its own (the bikes' surface table gives it its grip).
    const bool cobbled = layout().data().roadSurface == RoadSurface::Cobbles;
    EXPECT_EQ(b.road->tag(), cobbled ? "cobbles" : "street");
    EXPECT_NE(b.road->getComponent<engine::MeshCollider>(), nullptr);
    EXPECT_GT(drawnTriangles(b.road), 1000u);
    EXPECT_GE(b.ramps.size(), 2u);
    // A ramp is a row of pieces, each with a convex hull of its own, and they are tagged street
    // even where the road itself is cobbles.
    for (const engine::Node* ramp : b.ramps) {
        ASSERT_GT(ramp->childCount(), 10u);
        for (std::size_t k = 0; k < ramp->childCount(); ++k) {
            EXPECT_EQ(ramp->child(k)->tag(), "street");
            EXPECT_NE(ramp->child(k)->getComponent<engine::ConvexHullCollider>(), nullptr);
        }
    }
    // A sprint build has no checkpoints.
    EXPECT_EQ(b.checkpointSet, nullptr);
    // The options gave no checkpoints, so neither the set nor any node with the checkpoint tag may
    // exist.
    EXPECT_TRUE(track.world.findAllWithTag("Player_CP").empty());
}

// Ground under every wheel of every rider: straight down from each path node (and halfway
// to the next, where sample joins and ramp feet lie) is street (or cobbles); beside it, a wall.
TEST_P(EveryTrack, StreetUnderEveryPathAndWallsBesideIt) {
    BuiltTrack track(layout(), {});
    const TrackBuild& b = track.build;
    const AI_Path* paths[] = {b.referencePath, b.racingPaths[0], b.racingPaths[1], b.racingPaths[2]};
    int misses = 0;
    for (const AI_Path* path : paths) {
        // Stops one short of the end, because each step also needs the next node.
        for (int i = 0; i + 1 < b.nodeCount; ++i) {
            const glm::vec3 a = path->nodeAt(i)->position();
            const glm::vec3 next = path->nodeAt(i + 1)->position();
            // Halfway the chord may pass under a ramp's lip, so it only needs to be near.
            for (const auto& [p, near] : {std::pair{a, 0.1f}, std::pair{0.5f * (a + next), 0.6f}}) {
                // Stays 0 when the ray finds nothing, so a message with the tag "nothing" also
                // shows y 0.
                float height = 0.0f;
                const std::string tag = track.groundTagBelow(p, &height);
                const bool ridden = tag == "street" || tag == "cobbles";
                // The count goes up only for a bad probe, and only the first four are described;
                // the check after the loops still sees the total. The height may be off by 0.1 at
                // a node and by 0.6 halfway.
                if ((!ridden || std::abs(height - p.y) > near) && ++misses < 5) {
                    // A + after the node number marks the probe halfway to the next node.
                    ADD_FAILURE() << path->node().name() << " at node " << i << (near > 0.5f ? "+" : "") << ": " << tag
                                  << " at y " << height << ", node at " << p.y;
                }
            }
        }
    }
    EXPECT_EQ(misses, 0);
    // Sideways from the reference line a rider meets a wall on both sides within the reach
    // (props on the shoulder may stand in front of it).
    int open = 0;
    // Every seventh node is tried, on both sides.
    for (int i = 0; i < b.nodeCount; i += 7) {
        const engine::Node* node = b.referencePath->nodeAt(i);
        // From the centre line over the half road, the kerb and the shoulder, plus a metre to get
        // into the wall. A half width of 5, a kerb of 0.5 and a shoulder of 2 would give 8.5 m.
        const float reach = layout().nodes()[static_cast<std::size_t>(i)].halfWidth + layout().data().kerbWidth +
                            layout().data().shoulderWidth + 1.0f;
        for (float side : {-1.0f, 1.0f}) {
            const auto hits =
                track.physics.raycastAll(node->position() + glm::vec3(0, 0.6f, 0), node->right() * side, reach);
            // Looks through all the hits, not just the nearest, so a wall behind a prop still
            // counts.
            const bool walled = std::any_of(hits.begin(), hits.end(),
                                            [](const engine::RaycastHit& h) { return h.node()->tag() == "wall"; });
            if (!walled && ++open < 5) ADD_FAILURE() << "no wall beside node " << i << " on side " << side;
        }
    }
    EXPECT_EQ(open, 0);
}

// Each name runs both tests of the suite, twelve runs in all, and must be the name of a track in
// the shipped content.
INSTANTIATE_TEST_SUITE_P(Shipped, EveryTrack, ::testing::Values("downtown", "harbour", "hillside", "works", "seaside", "oldtown"));

// The seaside tunnel: a roof over the road all through it and open sky outside, walls up to
// the roof on both sides, the street darker inside, and lamps burning by day as by night.
TEST(TrackBuild, SeasideTunnelIsRoofedWalledDarkerAndLitAtEveryTimeOfDay) {
    const TrackLayout* layout = shipped().track("seaside");
    ASSERT_NE(layout, nullptr);
    ASSERT_FALSE(layout->data().tunnels.empty());
    // Only the first tunnel is checked, and the distances below are measured along the track.
    const TunnelDef tunnel = layout->data().tunnels.front();
    for (TimeOfDay time : {TimeOfDay::Day, TimeOfDay::Night}) {
        TrackBuildOptions options;
        options.timeOfDay = time;
        BuiltTrack track(*layout, options);
        const engine::Node* lamps = track.world.find("Track_seaside/Tunnels/Lamps");
        ASSERT_NE(lamps, nullptr);
        int lit = 0;
        // Adds one for a light that is switched on and has some intensity; a disabled or dark one
        // adds nothing.
        for (const engine::Light* light : lamps->getComponentsInChildren<engine::Light>())
            lit += light->enabled() && light->intensity > 0.0f;
        // Lamps stand two to each spacing, with two allowed to be missing at the ends. A 200 m
        // tunnel with a spacing of 20 needs 2 * 200 / 20 - 2 = 18.
        EXPECT_GE(lit, static_cast<int>(2.0f * (tunnel.to - tunnel.from) / tunnel.lampSpacing) - 2);
        // The lamps are checked at both times, the shape and the colours by day alone.
        if (time != TimeOfDay::Day) continue;

        const TrackBuild& b = track.build;
        int inside = 0;
        for (int i = 0; i < b.nodeCount; ++i) {
            const float d = layout->nodes()[static_cast<std::size_t>(i)].distance;
            const engine::Node* node = b.referencePath->nodeAt(i);
            // Starts a metre above the node, so the upward ray begins clear of the road.
            const glm::vec3 p = node->position() + glm::vec3(0, 1, 0);
            engine::RaycastHit hit;
            const bool roofed = track.physics.raycast(p, {0, 1, 0}, 30.0f, hit);
            // Sorts the nodes by distance. For a tunnel from 400 to 600, open sky is required
            // between 340 and 370 and between 630 and 660, and a roof between 401 and 599. Nodes
            // near the portals or farther away are passed over.
            if (d < tunnel.from - 30.0f || d > tunnel.to + 30.0f) {
                if (d > tunnel.from - 60.0f && d < tunnel.to + 60.0f) {
                    EXPECT_FALSE(roofed) << "something over node " << i << " outside the tunnel";
                }
                continue;
            }
            if (d < tunnel.from + 1.0f || d > tunnel.to - 1.0f) continue;
            ++inside;
            // Stops the test at once, because hit has meaning only when the ray struck something.
            ASSERT_TRUE(roofed) << "no roof over node " << i;
            EXPECT_EQ(hit.node()->tag(), "wall");
            // The tunnel's height is measured from the path node, not from the ray's start a metre
            // above it.
            EXPECT_NEAR(hit.point.y, node->position().y + tunnel.height, 0.15f) << "node " << i;
            // Walls up to the roof: no way out sideways at any height a bike reaches.
            const float reach = layout->nodes()[static_cast<std::size_t>(i)].halfWidth + layout->data().kerbWidth +
                                layout->data().shoulderWidth + 1.0f;
            // Three heights: low down, 3 m up and half a metre under the roof. Unlike the open
            // road's test, this one takes the nearest hit, so nothing may stand in front of the
            // wall.
            for (float up : {0.6f, 3.0f, tunnel.height - 0.5f})
                for (float side : {-1.0f, 1.0f}) {
                    engine::RaycastHit wall;
                    ASSERT_TRUE(track.physics.raycast(node->position() + glm::vec3(0, up, 0), node->right() * side,
                                                      reach, wall))
                        << "open at node " << i << ", " << up << " m up, side " << side;
                    EXPECT_EQ(wall.node()->tag(), "wall");
                }
        }
        // Makes sure enough nodes were really inside. 200 m at a node spacing of 5 gives 40, and
        // up to two of them may be lost to the trimmed ends.
        EXPECT_GT(inside, static_cast<int>((tunnel.to - tunnel.from) / layout->data().nodeSpacing) - 3);

        // The tarmac's colour halfway through, against 100 m before the portal.
        const std::vector<const engine::Mesh*> road = drawnMeshes(b.road);
        // The shade is in the mesh's vertex colours, so the road vertex nearest to the centre line
        // at that distance stands for the place. It searches all the road's meshes, since the
        // nearest may be in any cell.
        auto colourNear = [&](float distance) {
            const glm::vec3 at = layout->at(distance).centre;
            glm::vec4 colour{0.0f};
            float nearest = 1e9f;
            for (const engine::Mesh* m : road)
                for (std::size_t v = 0; v < m->positions().size(); ++v)
                    if (const float d = glm::distance(m->positions()[v], at); d < nearest) {
                        nearest = d;
                        colour = m->colors()[v];
                    }
            return colour;
        };
        const glm::vec4 in = colourNear(0.5f * (tunnel.from + tunnel.to)), out = colourNear(tunnel.from - 100.0f);
        // Compares the sums of the three channels. If the road outside sums to 0.9, the road
        // inside must stay under 0.54.
        EXPECT_LT(in.r + in.g + in.b, 0.6f * (out.r + out.g + out.b));
    }
}

TEST(TrackBuild, CheckpointLevelGetsItsTriggersAndReverseStartsFaceBack) {
    const auto& levels = shipped().levels.levels;
    // Picks the first level that is both reverse and a checkpoint one, so the test is not tied to
    // a level number. The level's index is worked out from its address in the vector, because
    // isCheckpointLevel asks for an index.
    const auto reverseCp = std::find_if(levels.begin(), levels.end(), [&](const LevelDef& l) {
        return l.reverse() && LevelTable::isCheckpointLevel(static_cast<int>(&l - levels.data()));
    });
    ASSERT_NE(reverseCp, levels.end());
    const TrackLayout* layout = shipped().track(reverseCp->track);
    ASSERT_NE(layout, nullptr);
    TrackBuildOptions options;
    options.checkpoints = reverseCp->checkpoints;
    options.startPoint = reverseCp->startPoint;
    options.endPoint = reverseCp->endPoint;
    // Nothing below looks at the scenery, so it is left out of the build.
    options.scenery = false;
    BuiltTrack track(*layout, options);
    const TrackBuild& b = track.build;

    ASSERT_EQ(b.checkpoints.size(), reverseCp->checkpoints.size());
    // The same number by tag as in the build's list, so no stray checkpoint is left in the world.
    EXPECT_EQ(track.world.findAllWithTag("Player_CP").size(), b.checkpoints.size());
    for (std::size_t i = 0; i < b.checkpoints.size(); ++i) {
        const engine::Node* cp = b.checkpoints[i];
        EXPECT_TRUE(cp->isChildOf(b.levelSet));
        const auto* trigger = cp->getComponent<engine::BoxCollider>();
        ASSERT_TRUE(trigger && trigger->isTrigger);
        // The level gives each checkpoint as a node index, and checkpoint i must stand on that
        // node of the reference path.
        const glm::vec3 node = b.referencePath->nodeAt(reverseCp->checkpoints[i])->position();
        EXPECT_LT(glm::distance(cp->position(), node), 0.01f);
    }
    // Everyone starts on the start index, facing lower indices.
    const glm::vec3 towardsEnd = b.referencePath->nodeAt(reverseCp->startPoint - 2)->position() -
                                 b.referencePath->nodeAt(reverseCp->startPoint)->position();
    for (const StartPose& start : b.starts) {
        // A start pose faces along its own +z axis.
        const glm::vec3 facing = start.rotation * glm::vec3(0, 0, 1);
        // A dot product over 0.9 allows about 25 degrees between the facing and the straight line
        // to that node.
        EXPECT_GT(glm::dot(glm::normalize(towardsEnd), facing), 0.9f);
    }
    // The first start lies on the start node itself; for the others only the facing is checked.
    EXPECT_LT(glm::distance(b.starts[0].position, b.referencePath->nodeAt(reverseCp->startPoint)->position()), 0.01f);
    // The length ridden is counted between the start and end nodes, not over the whole track.
    EXPECT_NEAR(b.riddenLength, layout->distanceBetween(reverseCp->startPoint, reverseCp->endPoint), 0.01f);

    // Obstacles wait kinematic in the level set, each beside its own trigger.
    ASSERT_FALSE(b.obstacles.empty());
    for (const ObstacleBuild& o : b.obstacles) {
        auto* body = o.target->getComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        EXPECT_TRUE(o.trigger->isChildOf(b.levelSet));
        EXPECT_FALSE(o.trigger->isChildOf(o.target));  // it stays put when the target flies
        EXPECT_TRUE(o.trigger->getComponent<engine::BoxCollider>()->isTrigger);
        // Trigger and target are separate nodes, so their closeness has to be checked by position.
        EXPECT_LT(glm::distance(o.trigger->position(), o.target->position()), 2.0f);
    }
}

TEST(TrackBuild, BuiltPathsAreCheckedAgainstTheLevel) {
    const LevelDef& level = shipped().levels.levels.at(0);
    TrackBuildOptions options;
    options.scenery = false;
    BuiltTrack track(*shipped().track(level.track), options);
    // An empty string means that no fault was found.
    EXPECT_EQ(checkLevelPaths(level, 0, track.build, "levels.json"), "");

    LevelDef tooFar = level;
    // The check wants one node beyond the end point. With 100 nodes, numbered 0 to 99, an end
    // point of 99 asks for node 100, and that is the number the message gives.
    tooFar.endPoint = track.build.nodeCount - 1;
    EXPECT_EQ(checkLevelPaths(tooFar, 0, track.build, "levels.json"),
              "levels.json: level 0: path \"Player_Path\": lacks node " + std::to_string(track.build.nodeCount) +
                  " (it has " + std::to_string(track.build.nodeCount) + ")");
    // Comes last because it changes the built path for good. The renamed node is two past the
    // start, within the stretch the level uses, and the message names both the path and the node.
    track.build.racingPaths[1]->nodeAt(level.startPoint + 2)->setName("Node_x");
    EXPECT_EQ(checkLevelPaths(level, 0, track.build, "levels.json"), "levels.json: level 0: path \"AI_Path_1\": node " +
                                                                         std::to_string(level.startPoint + 2) +
                                                                         " is named \"Node_x\"");
}

// Scenery comes from the track's seed alone: two builds are the same, whatever the game's
// generator holds.
TEST(TrackBuild, SceneryIsTheSameEveryTime) {
    const TrackLayout* layout = shipped().track("downtown");
    ASSERT_NE(layout, nullptr);
    // Each call builds in a world of its own and returns copies of the vertex positions, since the
    // meshes' nodes go with that world when it returns.
    auto buildings = [&](std::uint64_t gameSeed) {
        engine::World world;
        engine::PhysicsWorld physics(world);
        // Set before the build, so a placement that drew on the game's generator would differ
        // between the two calls.
        world.random().setSeed(gameSeed);
        // No tick is needed here, because only the drawn meshes are read and no ray is cast.
        buildTrack(world, *layout, {});
        const engine::Node* group = world.find("Track_downtown/Buildings");
        EXPECT_NE(group, nullptr);
        std::vector<glm::vec3> positions;
        for (const engine::Mesh* m : drawnMeshes(group))
            positions.insert(positions.end(), m->positions().begin(), m->positions().end());
        return positions;
    };
    const auto first = buildings(1);
    // At 24 vertices a building this is 960. It also keeps the comparison below from passing on
    // two empty lists.
    EXPECT_GT(first.size(), 24u * 40);  // forty buildings at least
    // Compares the positions exactly and in order, with no tolerance, so even a change in the
    // order of the buildings would show.
    EXPECT_EQ(first, buildings(987654321));
}

}  // namespace
}  // namespace content
