#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ai/node_speed_info.h"
#include "content/loaders/load_result.h"
#include "content/track/track_data.h"

// The geometry of a track worked out from its data, without any nodes: the centre line
// sampled every few metres, the path nodes and their speed nodes. The builder makes the
// scene from this; the level table checks its indices against nodeCount() without building.
namespace content {

// One point of the sampled centre line.
struct LineSample {
    float distance = 0.0f;                // metres from the first control point
    glm::vec3 centre{0.0f};               // on the road surface (ramps not included)
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // unit tangent, horizontal part normalised
    glm::vec3 right{1.0f, 0.0f, 0.0f};    // unit, horizontal, to the right of forward
    float halfWidth = 6.0f;               // metres
    float curvature = 0.0f;               // 1/metres of heading change, signed: positive bends right
};

// A path node before it becomes a scene node.
struct PathNodeLayout {
    float distance = 0.0f;   // metres along the centre line
    glm::vec3 centre{0.0f};  // on the ridden surface, ramps included
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    float halfWidth = 6.0f;
    std::optional<typeOfSpeed> operation;  // speed node on this node, if any
    float breakTime = 0.0f;
};

class TrackLayout {
public:
    const TrackData& data() const { return data_; }
    const std::vector<LineSample>& samples() const { return samples_; }
    const std::vector<PathNodeLayout>& nodes() const { return nodes_; }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    float length() const { return length_; }  // metres of centre line (a loop: once round)

    // The line at a distance (wrapped on a loop, clamped on an open line), interpolated
    // between samples.
    LineSample at(float distance) const;
    // Height of the ramps above the road at a distance; 0 off the ramps.
    float rampHeight(float distance) const;
    // The tunnel over a distance, or null in the open (`margin` metres widen each tunnel at
    // both ends).
    const TunnelDef* tunnelAt(float distance, float margin = 0.0f) const;
    // How far in from a portal a distance lies, 0 in the open to 1 a few metres inside: the
    // daylight fades over the first metres of a tunnel.
    float tunnelDepth(float distance) const;
    // A point on the ridden surface: `lateral` metres right of the centre, ramps included.
    glm::vec3 surfacePoint(float distance, float lateral) const;
    // Position of node i of racing line `line` (0..2), or of the reference path for -1.
    glm::vec3 pathPoint(int line, int node) const;
    // Metres of centre line between two path indices.
    float distanceBetween(int fromNode, int toNode) const;

private:
    friend LoadResult<TrackLayout> layoutTrack(const TrackData& data);
    TrackData data_;
    std::vector<LineSample> samples_;
    std::vector<PathNodeLayout> nodes_;
    float length_ = 0.0f;
};

// Samples the line, checks that it can be ridden (no bend tighter than the road and shoulders
// need, no stretch of road running into another, ramps on straights, obstacles clear of the
// racing lines, indices inside the path) and places the path nodes and speed nodes. loadTrack
// runs it too, so loaded data always lays out. Errors name the track file.
LoadResult<TrackLayout> layoutTrack(const TrackData& data);

// Speed nodes from the bends, for both race directions, given the nodes' positions; authored
// nodes are applied on top by layoutTrack. Exposed for tests.
void placeSpeedNodes(std::vector<PathNodeLayout>& nodes, const SpeedNodeRules& rules);

}  // namespace content
