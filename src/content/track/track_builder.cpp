/*
 * Turns a laid-out track into a tree of world nodes with colliders, triggers, drawn meshes, paths
 * and start poses. The overload of buildTrack taking TrackData computes the layout and stops on an
 * error; the one taking a layout makes the root and then adds road, ramps, scenery, tunnels,
 * paths, obstacles and checkpoints below it. Collision shapes and triggers are made with or
 * without visuals: a null material pointer tells the helpers to leave out drawing alone. Nodes and
 * distances that callers need later are gathered in the returned TrackBuild.
 */
#include "content/track/track_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "ai/ai_path.h"
#include "ai/node_speed_info.h"
#include "content/track/mesh_data.h"
#include "content/track/road_mesh.h"
#include "content/track/scenery.h"
#include "content/track/track_info.h"
#include "content/track/track_visuals.h"
#include "content/track/tunnel.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/static_scenery.h"
#include "engine/rotation.h"
#include "engine/world.h"

namespace content {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kWallFriction = 0.2f;  // riders scrape along a wall instead of sticking to it

// The slope is dropped from the heading, so what is placed with this rotation stands upright on a
// hill: a forward of (0, 0.3, 0.95) faces plain +z. `forward` needs a horizontal part, or no
// heading is left.
glm::quat roadFrame(const glm::vec3& forward) {
    return engine::rotation::lookRotation(glm::vec3(forward.x, 0.0f, forward.z), kUp);
}

// `node` draws `mesh` (its renderers keep the only copy); a build without visuals (`look`
// null) leaves it out.
void drawMesh(engine::World& world, engine::Node& node, MeshData& mesh, const engine::Material* look,
              const CellPlan& cells = {}) {
    if (!look) return;
    // Normals are computed here, after the caller has added its last box or triangle, so callers
    // that draw through this function need not do it themselves.
    mesh.computeNormals();
    addTrackRenderers(world, node, mesh, *look, cells);
}

// The material to draw with, or null in a build without visuals.
const engine::Material* drawnWith(const engine::Material& material, bool visuals) {
    // The result points at the caller's material, so that object has to outlive the drawing calls;
    // a temporary must not be passed.
    return visuals ? &material : nullptr;
}

// A node drawing `mesh`, optionally colliding with it as a static triangle mesh.
engine::Node* meshNode(engine::World& world, engine::Node* parent, const char* name, MeshData mesh,
                       const std::string& tag, bool solid, const engine::Material* look, const CellPlan& cells = {}) {
    engine::Node* node = world.createNode(name, parent);
    node->setTag(tag);
    if (solid) {
        node->addComponent<engine::StaticScenery>();
        auto* collider = node->addComponent<engine::MeshCollider>();
        // Positions and indices are copied rather than moved, because drawMesh below still needs
        // the whole mesh.
        collider->vertices = mesh.positions;
        collider->indices = mesh.indices;
    }
    drawMesh(world, *node, mesh, look, cells);
    return node;
}

// One node per box with its collider; the boxes are drawn together by the group node.
void boxGroup(engine::World& world, engine::Node* group, const std::vector<OrientedBox>& boxes,
              const std::string& prefix, const std::string& tag, float friction, const engine::Material* look,
              const CellPlan& cells = {}) {
    group->addComponent<engine::StaticScenery>();
    MeshData mesh;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const OrientedBox& b = boxes[i];
        engine::Node* node = world.createNode(prefix + std::to_string(i), group);
        node->setTag(tag);
        // The collider's node takes the box's centre and rotation, so the collider needs only a
        // size. The drawn copy goes into the shared mesh with the same centre and rotation, which
        // keeps what is seen and what is hit together.
        node->setPositionAndRotation(b.centre, b.rotation);
        auto* box = node->addComponent<engine::BoxCollider>();
        box->size = b.size;
        box->friction = friction;
        // Without a material the mesh stays empty and drawMesh returns at once; the colliders
        // above are made either way.
        if (look) mesh.addBox(b);
    }
    drawMesh(world, *group, mesh, look, cells);
}

// The tunnels: solid walls, roof and portals, the earth over them drawn only, and lamps that
// burn at every time of day.
void buildTunnels(engine::World& world, engine::Node* root, const TunnelScenery& tunnels, const TrackMaterials& look,
                  bool visuals) {
    // Roofs decide whether there is a tunnel at all: with none, no group node is made and the
    // other lists are not looked at.
    if (tunnels.roofs.empty()) return;
    engine::Node* group = world.createNode("Tunnels", root);
    group->addComponent<engine::StaticScenery>();
    CellPlan fine = look.cells;
    fine.fineAreas = tunnels.areas;
    const engine::Material* walls = drawnWith(look.tunnels, visuals);
    boxGroup(world, world.createNode("Walls", group), tunnels.walls, "Wall_", "wall", kWallFriction, walls, fine);
    boxGroup(world, world.createNode("Roof", group), tunnels.roofs, "Roof_", "wall", kWallFriction, walls, fine);
    // Portals and the earth are drawn with the default cell plan, while walls, roof and lamps get
    // the one with the tunnels' fine areas.
    boxGroup(world, world.createNode("Portals", group), tunnels.portals, "Portal_", "wall", kWallFriction, walls);
    if (!visuals) return;  // the earth and the lamps are only seen
    MeshData earth, glass;
    for (const OrientedBox& b : tunnels.cover) earth.addBox(b);
    drawMesh(world, *world.createNode("Earth", group), earth, &look.earth);
    engine::Node* lamps = world.createNode("Lamps", group);
    for (std::size_t i = 0; i < tunnels.lamps.size(); ++i) {
        // The glass of all lamps goes into one mesh drawn by the "Lamps" node; each lamp still
        // gets a node of its own to carry its light.
        glass.addBox(tunnels.lamps[i].glass);
        addTunnelLight(world, *world.createNode("Lamp_" + std::to_string(i), lamps), tunnels.lamps[i].lightAt);
    }
    drawMesh(world, *lamps, glass, &look.lamps, fine);
}

// The path's nodes under its root, named "Node_" + index (the race reads the index from it).
AI_Path* buildPath(engine::World& world, engine::Node* parent, const char* name, const TrackLayout& layout, int line,
                   bool speedNodes) {
    engine::Node* root = world.createNode(name, parent);
    auto* path = root->addComponent<AI_Path>();
    const glm::vec4 colours[] = {{1, 1, 1, 1}, {1, 0.3f, 0.2f, 1}, {0.2f, 0.8f, 1, 1}, {1, 0.8f, 0.1f, 1}};
    path->lineColor = colours[line + 1];
    const auto& nodes = layout.nodes();
    path->nodes.reserve(nodes.size());
    for (int i = 0; i < layout.nodeCount(); ++i) {
        const PathNodeLayout& n = nodes[static_cast<std::size_t>(i)];
        engine::Node* node = world.createNode("Node_" + std::to_string(i), root);
        node->setPositionAndRotation(layout.pathPoint(line, i), roadFrame(n.forward));
        // Only nodes for which the layout holds an operation get speed info; the others carry no
        // such component.
        if (speedNodes && n.operation) {
            auto* info = node->addComponent<Node_Speed_Info>();
            info->operation = *n.operation;
            info->breakTime = n.breakTime;
        }
        // Appended in layout order, so entry i of the path is layout node i. buildTrack relies on
        // this when it pairs nodeAt(i) with the half width of node i.
        path->nodes.emplace_back(node);
    }
    return path;
}

// A trigger box across the full reach at a reference node, standing on the road from half a
// metre below it to `height` above.
engine::BoxCollider* gateTrigger(engine::Node& node, const TrackData& track, float halfWidth, float depth,
                                 float height = 5.5f) {
    auto* trigger = node.addComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    // The box is centred so that it spans from -0.5 to `height`. With 5.5 the centre is 2.5 and
    // the size 6; with the checkpoints' 20 they are 9.75 and 20.5.
    trigger->center = {0.0f, 0.5f * (height - 0.5f), 0.0f};
    // The reach is measured from the centre line to one side, hence the doubling.
    trigger->size = {2.0f * reachAt(track, halfWidth), height + 0.5f, depth};
    return trigger;
}

// Metres above the road a checkpoint counts: a bike flying a jump over a checkpoint passes it
// (off a kicker at speed it flies 6 to 9 m high).
constexpr float kCheckpointReach = 20.0f;

// Built in the checkpoint node's own space, with y = 0 on the road, and only drawn: passing is
// detected by the trigger from gateTrigger, which rises well above this gate.
MeshData checkpointGate(const TrackData& track, float halfWidth) {
    MeshData gate;
    // With posts 0.4 m wide, the 0.3 m inset leaves their outer faces 0.1 m inside the reach. For
    // a reach of 8 m the posts stand at 7.7 m and end at 7.9 m.
    const float post = reachAt(track, halfWidth) - 0.3f;
    const glm::vec3 colour(0.95f, 0.75f, 0.10f);
    gate.addBox({{-post, 3.0f, 0.0f}, {1, 0, 0, 0}, {0.4f, 6.0f, 0.4f}, colour});
    gate.addBox({{post, 3.0f, 0.0f}, {1, 0, 0, 0}, {0.4f, 6.0f, 0.4f}, colour});
    // The beam spans 5.8 to 6.6 m, overlapping the tops of the 6 m posts, and its extra 0.4 m of
    // length brings it flush with their outer faces.
    gate.addBox({{0.0f, 6.2f, 0.0f}, {1, 0, 0, 0}, {2.0f * post + 0.4f, 0.8f, 0.2f}, {0.1f, 0.1f, 0.1f}});
    return gate;
}

void buildObstacles(engine::World& world, engine::Node* set, const TrackLayout& layout, const engine::Material* look,
                    TrackBuild& out) {
    const TrackData& t = layout.data();
    if (t.obstacles.empty()) return;
    engine::Node* group = world.createNode("Obstacles", set);
    // Indexed by the obstacle kind's integer value, so a new kind needs a colour here too.
    const glm::vec3 colours[] = {
        {0.62f, 0.45f, 0.25f}, {0.75f, 0.18f, 0.12f}, {1.0f, 0.45f, 0.05f}, {0.20f, 0.35f, 0.22f}};
    for (std::size_t i = 0; i < t.obstacles.size(); ++i) {
        const ObstacleDef& o = t.obstacles[i];
        const LineSample s = layout.at(o.at);
        // `base` is on the road surface line: the sampled centre moved sideways by the offset,
        // positive toward the sample's right.
        const glm::vec3 base = s.centre + s.right * o.offset;
        engine::Node* holder = world.createNode("Obstacle_" + std::to_string(i), group);
        holder->setPositionAndRotation(base, roadFrame(s.forward));

        engine::Node* body = world.createNode(std::string("Body_") + obstacleKindName(o.kind), holder);
        // The body's origin is the middle of the box, so it is raised by half its height: a 1.2 m
        // tall object sits at 0.6 m and its underside touches the holder's base.
        body->setLocalPosition({0.0f, 0.5f * o.size.y, 0.0f});
        auto* rb = body->addComponent<engine::RigidBody>();
        rb->setMass(o.mass);
        rb->setIsKinematic(true);  // stands still until the player knocks it over
        auto* box = body->addComponent<engine::BoxCollider>();
        box->size = o.size;
        // The mesh is built around the body's own origin, not in world metres, so the drawing
        // follows the body when it is knocked over.
        MeshData mesh;
        if (look) mesh.addBox({glm::vec3(0.0f), {1, 0, 0, 0}, o.size, colours[static_cast<int>(o.kind)]});
        drawMesh(world, *body, mesh, look);

        // The trigger stays where the object stood; a little larger so it fires before the hit.
        engine::Node* trigger = world.createNode("Trigger", holder);
        auto* volume = trigger->addComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->center = {0.0f, 0.5f * o.size.y, 0.0f};
        // The growth is split between opposite sides: 0.6 m further out on each side along x and
        // z, 0.3 m above and below.
        volume->size = o.size + glm::vec3(1.2f, 0.6f, 1.2f);
        // The trigger is a sibling of the body under the holder, so moving the body does not carry
        // it along. Pairs are stored in the order of the track's obstacle list.
        out.obstacles.push_back({trigger, body});
    }
}

}  // namespace

// Places a rider on a path node, looking along that path in the riding direction. `line` is -1 for
// the reference path or a racing line's index; a node outside the track is clamped to its nearest
// end.
StartPose startPose(const TrackLayout& layout, int line, int node, bool reverse) {
    const int last = layout.nodeCount() - 1;
    const int at = std::clamp(node, 0, last);
    // Aims at the node two further on: from node 10 that is 12, or 8 in reverse. The index is
    // clamped, not wrapped, on closed tracks as well.
    const int facing = std::clamp(at + (reverse ? -2 : 2), 0, last);
    StartPose pose;
    pose.position = layout.pathPoint(line, at);
    glm::vec3 dir = layout.pathPoint(line, facing) - pose.position;
    dir.y = 0.0f;
    // At the last node riding forward, or at node 0 in reverse, the clamp makes both points the
    // same and the difference zero. The node's own forward then supplies the heading, negated for
    // reverse.
    if (glm::length(dir) < 1e-3f) dir = layout.nodes()[static_cast<std::size_t>(at)].forward * (reverse ? -1.0f : 1.0f);
    pose.rotation = engine::rotation::lookRotation(dir, kUp);
    return pose;
}

// Layout errors are caught before any node is created, so a failed build leaves the world as it
// was and hands back only the error text.
TrackBuild buildTrack(engine::World& world, const TrackData& track, const TrackBuildOptions& options) {
    auto layout = layoutTrack(track);
    if (!layout.isValid()) {
        TrackBuild failed;
        failed.error = layout.error;
        engine::log::error("Track not built: ", layout.error);
        return failed;
    }
    return buildTrack(world, *layout, options);
}

// Takes a layout that is already valid; no error is reported from here on.
TrackBuild buildTrack(engine::World& world, const TrackLayout& layout, const TrackBuildOptions& options) {
    const TrackData& t = layout.data();
    TrackBuild out;
    out.length = layout.length();
    out.nodeCount = layout.nodeCount();
    out.root = world.createNode("Track_" + t.id, options.parent);
    auto* info = out.root->addComponent<TrackInfo>();
    info->id = t.id;
    info->name = t.name;
    info->look = lookAt(t.look, options.timeOfDay);
    info->length = layout.length();
    info->closed = t.closed;
    const TunnelScenery tunnels = placeTunnels(layout);
    TrackMaterials look = trackMaterials(t, options.timeOfDay);
    // Set before the first mesh is drawn, since road, markings, kerbs and shoulders all take this
    // cell plan.
    look.cells.fineAreas = tunnels.areas;
    const bool visuals = options.visuals;
    // The pointers it returns lead into the local `look`, which lives until the end of this
    // function.
    const auto drawn = [visuals](const engine::Material& m) { return drawnWith(m, visuals); };
    buildTrackEnvironment(world, out.root, t, options.timeOfDay);

    // The parts of `road` are moved out one after another below, so each may be used only once and
    // its emptiness has to be tested before its move.
    RoadMeshes road = buildRoadMeshes(layout, visuals);
    // Cobbles are a ground of their own: the bikes' surface table gives them their grip and rumble.
    const char* roadTag = t.roadSurface == RoadSurface::Cobbles ? "cobbles" : "street";
    out.road = meshNode(world, out.root, "Road", std::move(road.road), roadTag, true, drawn(look.road), look.cells);
    if (visuals) {
        meshNode(world, out.root, "Markings", std::move(road.markings), "Untagged", false, drawn(look.markings),
                 look.cells);
    }
    if (!road.kerbs.indices.empty())
        meshNode(world, out.root, "Kerbs", std::move(road.kerbs), "street", true, drawn(look.kerbs), look.cells);
    if (!road.shoulders.indices.empty()) {
        meshNode(world, out.root, "Shoulders", std::move(road.shoulders), t.shoulderSurface, true,
                 drawn(look.shoulders), look.cells);
    }
    if (visuals)
        meshNode(world, out.root, "Embankments", std::move(road.skirts), "Untagged", false, drawn(look.embankments));
    meshNode(world, out.root, "Ground", std::move(road.ground), "ground", true, drawn(look.ground));
    engine::Node* ramps = world.createNode("Ramps", out.root);
    // Ridden over at speed: a ramp keeps objects of its own, so a bike lands on it as it always did.
    ramps->addComponent<engine::StaticScenery>()->merge = false;
    for (std::size_t i = 0; i < road.ramps.size(); ++i) {
        const std::string name = "Ramp_" + std::to_string(i);
        // Drawn but not solid as a mesh: the convex pieces below are what wheels touch. Entry i of
        // `rampPieces` belongs to ramp i.
        engine::Node* ramp =
            meshNode(world, ramps, name.c_str(), std::move(road.ramps[i]), "street", false, drawn(look.ramps));
        const auto& pieces = road.rampPieces[i];
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            engine::Node* piece = world.createNode("Piece_" + std::to_string(k), ramp);
            piece->setTag("street");
            piece->addComponent<engine::ConvexHullCollider>()->points = pieces[k];
        }
        out.ramps.push_back(ramp);
    }

    if (options.scenery) {
        Scenery scenery = placeScenery(layout);
        boxGroup(world, world.createNode("Barriers", out.root), scenery.barriers, "Wall_", "wall", kWallFriction,
                 drawn(look.barriers));
        boxGroup(world, world.createNode("Buildings", out.root), scenery.buildings, "Building_", "building",
                 kWallFriction, drawn(look.buildings));
        engine::Node* props = world.createNode("Props", out.root);
        props->addComponent<engine::StaticScenery>();
        MeshData propMesh, lampMesh;
        // Derived from the look stored in the TrackInfo above, so that has to be filled in first.
        // Zero means the street lights are off.
        const float lampIntensity = streetLightIntensity(info->look);
        for (std::size_t i = 0; i < scenery.props.size(); ++i) {
            const PropPlacement& p = scenery.props[i];
            engine::Node* node = world.createNode(std::string(propKindName(p.kind)) + "_" + std::to_string(i), props);
            node->setTag("prop");
            // The node stands at the collider's centre, not at the prop's foot, so the box needs
            // no offset.
            node->setPositionAndRotation(p.collider.centre, p.collider.rotation);
            node->addComponent<engine::BoxCollider>()->size = p.collider.size;
            // Without visuals the prop keeps its node, tag and collider, and only drawing and
            // light are skipped.
            if (!visuals) continue;
            for (const OrientedBox& part : p.parts) propMesh.addBox(part);
            for (const OrientedBox& part : p.glow) lampMesh.addBox(part);
            if (p.lit) addStreetLight(world, *node, p.lightAt, lampIntensity);
        }
        if (visuals) {
            propMesh.computeNormals();
            addTrackRenderers(world, *props, propMesh, look.props);
            if (!lampMesh.empty()) {
                engine::Node* lamps = world.createNode("Lamps", props);
                // The lamps glow only while they are lit; by day they are plain glass.
                addTrackRenderers(world, *lamps, lampMesh, lampIntensity > 0.0f ? look.lamps : look.props);
            }
        }
    } else {
        // Without scenery the barriers are still built, under the same names and tag, so the road
        // stays walled in; buildings and props are what is left out.
        boxGroup(world, world.createNode("Barriers", out.root), placeBarriers(layout), "Wall_", "wall", kWallFriction,
                 drawn(look.barriers));
    }

    buildTunnels(world, out.root, tunnels, look, visuals);

    // The reference path carries the progress triggers; the racing paths the speed nodes.
    out.referencePath = buildPath(world, out.root, "Player_Path", layout, -1, false);
    // Each reference node gets a trigger as wide as the road's reach at that node and 3 m deep
    // along it.
    for (int i = 0; i < layout.nodeCount(); ++i) {
        engine::Node* node = out.referencePath->nodeAt(i);
        node->setTag("Player_Path");
        gateTrigger(*node, t, layout.nodes()[static_cast<std::size_t>(i)].halfWidth, 3.0f);
    }
    for (int line = 0; line < 3; ++line) {
        const std::string name = "AI_Path_" + std::to_string(line);
        out.racingPaths[static_cast<std::size_t>(line)] = buildPath(world, out.root, name.c_str(), layout, line, true);
    }

    // Created even when there are no obstacles or checkpoints, so `levelSet` can be used without
    // checking for either.
    out.levelSet = world.createNode("Level_Set", out.root);
    buildObstacles(world, out.levelSet, layout, drawn(look.obstacles), out);
    if (!options.checkpoints.empty()) {
        out.checkpointSet = world.createNode("Checkpoints", out.levelSet);
        for (std::size_t i = 0; i < options.checkpoints.size(); ++i) {
            // An index beyond the track lands on its nearest end: 500 on a track of 200 nodes
            // becomes 199. Repeated indices are kept and give a gate each.
            const int index = std::clamp(options.checkpoints[i], 0, layout.nodeCount() - 1);
            const PathNodeLayout& n = layout.nodes()[static_cast<std::size_t>(index)];
            engine::Node* cp = world.createNode("CP_" + std::to_string(i), out.checkpointSet);
            cp->setTag("Player_CP");
            cp->setPositionAndRotation(n.centre, roadFrame(n.forward));
            gateTrigger(*cp, t, n.halfWidth, 4.0f, kCheckpointReach);
            if (visuals) {
                MeshData gate = checkpointGate(t, n.halfWidth);
                drawMesh(world, *cp, gate, &look.gates);
            }
            out.checkpoints.push_back(cp);
        }
    }

    // A negative start or end means no ride is set, and the start poses and ridden length keep
    // their defaults.
    if (options.startPoint >= 0 && options.endPoint >= 0) {
        const int last = layout.nodeCount() - 1;
        const int start = std::min(options.startPoint, last);
        // The direction comes from the indices as given, before clamping; equal ones count as
        // forward.
        const bool reverse = options.endPoint < options.startPoint;
        out.starts[0] = startPose(layout, -1, start, reverse);
        for (int line = 0; line < 3; ++line)
            out.starts[static_cast<std::size_t>(line + 1)] = startPose(layout, line, start, reverse);
        out.riddenLength = layout.distanceBetween(start, std::min(options.endPoint, last));
    }
    return out;
}

}  // namespace content
