#include "bike/skidmarks.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "bike/wheel_skidmarks.h"
#include "engine/node.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/effects_settings.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"

namespace {

std::size_t slot(std::int32_t runningNumber, std::int32_t size) {
    // Running numbers are never negative where this is used; the modulo keeps it safe anyway.
    const std::int32_t m = runningNumber % size;
    return static_cast<std::size_t>(m < 0 ? m + size : m);
}

}  // namespace

void Skidmarks::awake() {
    fitBudget();
    // A ring of at least one section, so a scene's zero never divides by zero.
    maxMarks = std::max(maxMarks, 1);
    skidmarks.assign(static_cast<std::size_t>(maxMarks), markSection{});
    engine::MeshRenderer* renderer = getComponent<engine::MeshRenderer>();
    if (!renderer) renderer = node().addComponent<engine::MeshRenderer>();
    if (!renderer->mesh) renderer->mesh = std::make_shared<engine::Mesh>();
    mesh_ = renderer->mesh.get();
}

void Skidmarks::start() {
    // Sections are in world coordinates, so the mesh must be drawn untransformed.
    if (node().position() != glm::vec3(0.0f)) node().setPosition(glm::vec3(0.0f));
}

const Skidmarks::markSection& Skidmarks::section(std::int32_t runningNumber) const {
    return skidmarks[slot(runningNumber, maxMarks)];
}

std::int32_t Skidmarks::AddSkidMark(const glm::vec3& pos, const glm::vec3& normal, float intensity,
                                    std::int32_t lastIndex) {
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0.0f) return -1;
    markSection& curr = skidmarks[slot(numMarks, maxMarks)];
    curr.pos = pos + normal * groundOffset;
    curr.normal = normal;
    curr.intensity = intensity;
    curr.lastIndex = lastIndex;
    if (lastIndex != -1) {
        markSection& last = skidmarks[slot(lastIndex, maxMarks)];
        const glm::vec3 across = glm::cross(curr.pos - last.pos, normal);
        // Two sections on the same spot have no direction; keep the strip's edges together
        // rather than spread NaNs through the mesh.
        const float len = glm::length(across);
        const glm::vec3 side = len > 1e-6f ? across / len : glm::vec3(0.0f);
        curr.posl = curr.pos + side * markWidth * 0.5f;
        curr.posr = curr.pos - side * markWidth * 0.5f;
        curr.tangent = glm::vec4(side, 1.0f);
        if (last.lastIndex == -1) {
            last.tangent = curr.tangent;
            last.posl = curr.posl;
            last.posr = curr.posr;
        }
    }
    const std::int32_t added = numMarks;
    ++numMarks;
    updated = true;
    return added;
}

// The graphics setting's budget of sections, when the world has one (a window run).
void Skidmarks::fitBudget() {
    const engine::EffectsSettings* e = world().services().get<engine::EffectsSettings>();
    if (e) maxMarks = std::clamp(e->markSections, 1, 1 << 16);
}

void Skidmarks::lateUpdate() {
    // A changed budget starts a fresh ring: the marks laid so far fade at once, new ones
    // continue from their wheels' last sections as usual.
    if (const std::int32_t before = maxMarks; (fitBudget(), maxMarks != before)) {
        markSection cleared;
        cleared.lastIndex = -1;
        skidmarks.assign(static_cast<std::size_t>(maxMarks), cleared);
        updated = true;
    }
    if (!skidmake) handOutWheelComponents();
    skidmake = true;
    if (!updated) return;
    updated = false;
    rebuildMesh();
}

// Every wheel present now lays marks; bikes that appear later bring their own.
void Skidmarks::handOutWheelComponents() {
    for (engine::WheelCollider* wheel : world().findObjectsOfType<engine::WheelCollider>()) {
        if (!wheel->node().getComponent<WheelSkidmarks>()) wheel->node().addComponent<WheelSkidmarks>();
    }
}

void Skidmarks::rebuildMesh() {
    if (!mesh_) return;
    const std::int32_t count = std::min(numMarks, maxMarks);
    // A section is drawn when its predecessor still holds the same mark.
    const auto drawn = [&](const markSection& s) { return s.lastIndex != -1 && s.lastIndex > numMarks - maxMarks; };
    std::size_t n = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (drawn(skidmarks[static_cast<std::size_t>(i)])) ++n;

    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec4> colours;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> triangles;
    vertices.reserve(4 * n);
    normals.reserve(4 * n);
    colours.reserve(4 * n);
    uvs.reserve(4 * n);
    triangles.reserve(6 * n);
    for (std::int32_t i = 0; i < count; ++i) {
        const markSection& curr = skidmarks[static_cast<std::size_t>(i)];
        if (!drawn(curr)) continue;
        const markSection& last = skidmarks[slot(curr.lastIndex, maxMarks)];
        const auto s = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {last.posl, last.posr, curr.posl, curr.posr});
        normals.insert(normals.end(), {last.normal, last.normal, curr.normal, curr.normal});
        colours.insert(colours.end(), {glm::vec4(0, 0, 0, last.intensity), glm::vec4(0, 0, 0, last.intensity),
                                       glm::vec4(0, 0, 0, curr.intensity), glm::vec4(0, 0, 0, curr.intensity)});
        uvs.insert(uvs.end(), {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)});
        triangles.insert(triangles.end(), {s, s + 2, s + 1, s + 2, s + 3, s + 1});
    }
    // The mesh has no tangent channel; the sections keep theirs for the record.
    mesh_->clear();
    mesh_->setPositions(std::move(vertices));
    mesh_->setNormals(std::move(normals));
    mesh_->setIndices(std::move(triangles));
    mesh_->setColors(std::move(colours));
    mesh_->setUvs(std::move(uvs));
}
