#pragma once

#include <vector>

#include "content/track/mesh_data.h"
#include "content/track/track_layout.h"

namespace content {

// The ridden surfaces of a track, in world metres, made from its sampled centre line.
// Across the road from the centre: tarmac to the half width, the kerb, then the shoulder; the
// barriers stand beyond the shoulder's outer edge ("reach").
struct RoadMeshes {
    MeshData road;                // tarmac, kerb to kerb: drawn and the "street" collider
    MeshData markings;            // centre dashes and edge lines, a hair above the tarmac: drawn only
    MeshData kerbs;               // both kerbs: drawn and collided as street
    MeshData shoulders;           // both shoulders: drawn and collided with the shoulder's surface tag
    MeshData skirts;              // embankment faces from the shoulders down to the ground: drawn only
    std::vector<MeshData> ramps;  // one per ramp, over the full reach so no side face meets a rider
    // The solid of each ramp as convex slabs about a metre long, from under the road up to
    // the ramp's surface: a bike that lands hard is pushed out of a solid, where a thin
    // triangle surface could let it sink in and stick.
    std::vector<std::vector<std::vector<glm::vec3>>> rampPieces;
    MeshData ground;            // a plane under the whole track
    float groundHeight = 0.0f;  // metres, world y of the ground plane
};

// `visuals` false (a headless race) leaves out the meshes that are only drawn: the markings
// and the embankment skirts stay empty.
RoadMeshes buildRoadMeshes(const TrackLayout& layout, bool visuals = true);

// How much of the daylight reaches a distance along the line: 1 in the open, less inside a
// tunnel (fading in over the first metres past a portal). Surfaces there are drawn darker by
// this factor, as the sky does not light them.
float tunnelShade(const TrackLayout& layout, float distance);

// Metres from the centre line to the shoulder's outer edge at a sample.
float reachAt(const TrackData& track, float halfWidth);

}  // namespace content
