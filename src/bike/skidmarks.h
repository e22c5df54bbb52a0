#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"

namespace engine {
class Mesh;
}

// The scene's tyre marks: one dynamic mesh of strips laid in world coordinates by the
// wheels' WheelSkidmarks, fading by vertex alpha with how hard the tyre slid. Sections live
// in a ring buffer, so the oldest marks vanish once maxMarks sections have been laid. Put it
// on a node with a MeshRenderer whose material is transparent (it blends by vertex alpha).
class Skidmarks : public engine::Component {
public:
    // One cross-section of a strip.
    struct markSection {
        glm::vec3 pos{0.0f};         // centre of the strip, world metres
        glm::vec3 normal{0.0f};      // ground normal
        glm::vec4 tangent{0.0f};     // the strip's sideways direction, and 1
        glm::vec3 posl{0.0f};        // left edge
        glm::vec3 posr{0.0f};        // right edge
        float intensity = 0.0f;      // 0 .. 1, the vertex alpha
        std::int32_t lastIndex = 0;  // running number of the previous section of this mark; -1 starts one
    };

    std::int32_t maxMarks = 1024;  // sections held; the world's engine::EffectsSettings::markSections when it has one
    float markWidth = 0.275f;      // metres
    float groundOffset = 0.02f;    // metres above the ground along its normal
    float minDistance = 0.1f;      // metres between sections (kept for the scene; not used)
    bool skidmake = false;         // the wheels' WheelSkidmarks have been handed out

    // Adds one section and returns its running number, or -1 when nothing was added
    // (negative intensity). lastIndex is the number of the section before it in the same
    // mark, or -1 to start a new mark.
    std::int32_t AddSkidMark(const glm::vec3& pos, const glm::vec3& normal, float intensity, std::int32_t lastIndex);

    // Read-only views for tests and tools.
    std::int32_t markCount() const { return numMarks; }
    const markSection& section(std::int32_t runningNumber) const;
    engine::Mesh* mesh() const { return mesh_; }
    // The mesh is rebuilt after each frame's updates; tests call this to rebuild it now.
    void rebuildMesh();

    void awake() override;
    void start() override;
    void lateUpdate() override;

private:
    void handOutWheelComponents();
    void fitBudget();

    std::int32_t indexShift = 0;  // kept for the scene; not used
    std::int32_t numMarks = 0;    // sections added so far, never wrapped
    std::vector<markSection> skidmarks;
    bool updated = false;
    engine::Mesh* mesh_ = nullptr;  // owned by the node's MeshRenderer
};
