#pragma once

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh.h"

// Flat-shaded primitives for the game's low-poly look, and a builder that merges them into
// one mesh (one draw call) with a colour per part: bikes, riders, buildings and props are
// made this way in code. Sizes in metres; every shape's faces point outwards (clockwise from
// outside, as Mesh expects); uvs are in metres along the faces, for procedural patterns.
namespace engine::mesh_factory {

enum class Axis { X, Y, Z };

// Centred on the origin.
Mesh box(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
// A ramp: x across, resting on y = 0, rising along +z from nothing at z = -size.z/2 to
// size.y at z = +size.z/2, with a vertical back face.
Mesh wedge(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
// Centred on the origin, along axis (Axis::X for a wheel of a bike facing +z). segments >= 3.
Mesh cylinder(float radius, float length, int segments = 12, Axis axis = Axis::Y,
              const glm::vec4& color = glm::vec4(1.0f));
// A faceted ball: rings >= 2 bands from pole to pole, segments >= 3 around.
Mesh sphere(float radius, int rings = 6, int segments = 10, const glm::vec4& color = glm::vec4(1.0f));
// Flat ground in x and z at y = 0, facing up, centred on the origin; uv in metres.
Mesh plane(float width, float depth, const glm::vec4& color = glm::vec4(1.0f));

// Position, rotation (Euler degrees, the game's order) and scale as one matrix.
glm::mat4 trs(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0.0f),
              const glm::vec3& scale = glm::vec3(1.0f));

// Merges parts into one mesh.
//   MeshBuilder b;
//   b.add(box({0.3f, 0.2f, 1.2f}), trs({0, 0.6f, 0}), red);      // tank and seat
//   b.add(cylinder(0.33f, 0.12f, 14, Axis::X), trs({0, 0.33f, 0.7f}), black);
//   MeshPtr bike = b.build();
class MeshBuilder {
public:
    // color, when given, replaces the part's vertex colours.
    MeshBuilder& add(const Mesh& part, const glm::mat4& transform = glm::mat4(1.0f),
                     std::optional<glm::vec4> color = std::nullopt);
    Mesh mesh() const { return mesh_; }
    MeshPtr build() const { return std::make_shared<Mesh>(mesh_); }

private:
    Mesh mesh_;
};

}  // namespace engine::mesh_factory
