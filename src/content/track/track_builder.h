#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "content/loaders/time_of_day.h"
#include "content/track/track_data.h"
#include "content/track/track_layout.h"

namespace engine {
class Node;
class World;
}  // namespace engine
class AI_Path;

namespace content {

struct TrackBuildOptions {
    // Path indices that get a "Player_CP" checkpoint trigger; empty for a sprint level.
    std::vector<int> checkpoints;
    // The level's stretch; when both are >= 0 the build fills TrackBuild::starts.
    int startPoint = -1;
    int endPoint = -1;
    // Sky, sun, street lights and lit windows.
    TimeOfDay timeOfDay = TimeOfDay::Day;
    // Buildings, props and street furniture; tests of the ridden surface may leave them out.
    bool scenery = true;
    // What is only seen: the meshes drawn, the street and tunnel lamps' lights. A headless
    // race leaves them out; the colliders, triggers and paths are the same.
    bool visuals = true;
    // Parent of the track's root node; null: a root of the scene being built.
    engine::Node* parent = nullptr;
};

// Where a rider is put at the start: the path node of the level's start index, facing along
// the race direction (the race code places riders itself; this is for cameras and checks).
struct StartPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A loose obstacle: the trigger volume (for Obstacle_Triggers) and the object it knocks over
// (a kinematic rigid body until hit).
struct ObstacleBuild {
    engine::Node* trigger = nullptr;
    engine::Node* target = nullptr;
};

// What later code needs from a built track. Pointers belong to the scene.
struct TrackBuild {
    engine::Node* root = nullptr;            // "Track_<id>"
    AI_Path* referencePath = nullptr;        // on "Player_Path"; triggers tagged "Player_Path"
    std::array<AI_Path*, 3> racingPaths{};   // on "AI_Path_0" .. "AI_Path_2", offset across the road
    engine::Node* levelSet = nullptr;        // the level's own scenery: obstacles and checkpoints
    engine::Node* checkpointSet = nullptr;   // "Checkpoints" under levelSet; null without checkpoints
    std::vector<engine::Node*> checkpoints;  // trigger nodes tagged "Player_CP", in the order asked
    std::vector<ObstacleBuild> obstacles;
    engine::Node* road = nullptr;      // the "street" mesh collider
    std::vector<engine::Node*> ramps;  // "Ramp_<k>", drawn; its "Piece_<j>" children are the street colliders
    // Filled when the options name a stretch: [0] the player on the reference path, then
    // racing paths 0..2.
    std::array<StartPose, 4> starts{};
    float length = 0.0f;        // metres of centre line
    float riddenLength = 0.0f;  // metres between the options' start and end points, else 0
    int nodeCount = 0;          // nodes on each of the four paths
    std::string error;          // set (and nothing built) when the track data does not lay out

    bool isValid() const { return root != nullptr; }
};

// Makes the track's nodes in `world` from its layout (see layoutTrack). Node names and
// tags: the road "Road" tagged "street", shoulders tagged with the track's shoulder surface,
// kerbs "street", barriers "wall", ramps "street", path node i "Node_" + i on every path.
TrackBuild buildTrack(engine::World& world, const TrackLayout& layout, const TrackBuildOptions& options = {});
// The same from loaded data (loadTrack has already checked that it lays out).
TrackBuild buildTrack(engine::World& world, const TrackData& track, const TrackBuildOptions& options = {});

// Pose at path index `node` of racing line `line` (-1: the reference path), facing the node
// two on in the race direction, as the race code turns a rider.
StartPose startPose(const TrackLayout& layout, int line, int node, bool reverse);

}  // namespace content
