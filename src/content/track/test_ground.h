#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Node;
class World;
}  // namespace engine

namespace content {

// A proving ground for bikes: static colliders tagged "street" on flat ground at y = 0.
//   - the flat: 6 km x 6 km centred on the origin; the long run goes from runStart along +z
//     (and, ridden backwards, from its mirror image at +z along -z)
//   - the ramp lane at x = rampLaneX: a wedge rising toward +z, then a drop back to the flat
//   - the wall lane at x = wallLaneX: a wall across the lane
//   - the banked bend: a half circle to the right, entered heading +z at bendEntry; its raised
//     outside edge is closed down to the flat, so it is an embankment, not an overhang
// Lanes are far enough apart that a bike in one never meets the features of another.
struct TestGroundLayout {
    float flatHalfSize = 3000.0f;                // metres
    glm::vec3 runStart{0.0f, 0.0f, -2900.0f};    // room for well over a minute at top speed
    glm::vec3 openArea{1500.0f, 0.0f, 1500.0f};  // a clear square kilometre for steered rides

    float rampLaneX = -60.0f;
    float rampStartZ = 80.0f;  // foot of the ramp
    float rampLength = 12.0f;  // metres along z
    float rampHeight = 1.6f;   // metres at the lip
    float rampWidth = 8.0f;

    float wallLaneX = 60.0f;
    float wallZ = 300.0f;  // the wall's near face
    float wallWidth = 30.0f;
    float wallHeight = 3.0f;
    float wallThickness = 2.0f;

    glm::vec3 bendEntry{-250.0f, 0.0f, 0.0f};  // on the centre line where the bend begins
    float bendRadius = 60.0f;                  // metres, centre line
    float bendWidth = 14.0f;
    float bendBankDegrees = 12.0f;  // the outside edge is higher
    float bendRunIn = 40.0f;        // metres of straight before and after the half circle
};

// Where the features are; the same values buildTestGround uses.
const TestGroundLayout& testGroundLayout();

// Builds the ground under `parent` (or as a scene root); returns its root "TestGround".
engine::Node* buildTestGround(engine::World& world, engine::Node* parent = nullptr);

}  // namespace content
