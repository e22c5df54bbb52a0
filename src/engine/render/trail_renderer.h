#pragma once

#include <deque>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

// A ribbon behind a moving node (tail-light streaks, boost trails). It records the node's
// world position in lateUpdate (scaled time) whenever the node has moved minVertexDistance
// since the last point, and forgets points older than `time` seconds. The renderer draws a
// camera-facing strip through the points and the node's current position.
class TrailRenderer : public Component {
public:
    struct Point {
        glm::vec3 position{0.0f};  // world metres
        double time = 0.0;         // scaled seconds when recorded
    };

    float time = 0.5f;           // seconds a point lasts
    float startWidth = 0.2f;     // metres at the node
    float endWidth = 0.0f;       // metres at the oldest point
    glm::vec4 startColor{1.0f};  // RGBA 0..1 at the node
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;  // metres between recorded points
    bool emitting = true;            // false: no new points; the old ones still age out
    bool additive = false;

    const std::deque<Point>& points() const { return points_; }
    // Forget every point, e.g. after teleporting the node.
    void clear() { points_.clear(); }

    void lateUpdate() override;
    // Listed with the renderer while enabled (World::registry).
    void onEnable() override { world().registry<TrailRenderer>().add(*this); }
    void onDisable() override {
        world().registry<TrailRenderer>().remove(*this);
        clear();
    }

private:
    std::deque<Point> points_;
};

}  // namespace engine
