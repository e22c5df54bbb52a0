/*
 * Builds flat-shaded shapes out of separate faces and merges shapes into larger meshes. Each shape
 * function feeds corners to a FaceList together with a point inside the shape; FaceList works out
 * the normal, turns the face outwards and appends its vertices and indices, and take() moves the
 * result into a Mesh. The corners can therefore be given in either direction round a face.
 * MeshBuilder::add() then bakes a part's transform into its vertices and shifts its indices behind
 * those already present.
 */
#include "engine/render/mesh_factory.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/rotation.h"

namespace engine::mesh_factory {
namespace {

// Collects flat faces; each face gets its own corners so its normal is its own.
class FaceList {
public:
    explicit FaceList(const glm::vec4& color) : color_(color) {}

    // A triangle whose front faces away from `inside` (any point inside the convex shape).
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
                  const glm::vec3& inside) {
        // Not yet a unit vector: its length is twice the triangle's area, which the sliver test
        // below relies on.
        glm::vec3 n = glm::cross(b - a, c - a);
        // The vector from inside to the middle of the face points outwards; a normal against it
        // means the corners turn the wrong way. Swapping two corners, with their uvs, reverses the
        // turn.
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
            std::swap(b, c);
            std::swap(ub, uc);
            n = -n;
        }
        const float len = glm::length(n);
        if (len < 1e-12f) return;  // a pole's degenerate sliver
        n /= len;
        // Taken before the corners are added, so it is the index of the first one.
        const auto base = static_cast<std::uint32_t>(p_.size());
        for (const auto& [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
            p_.push_back(p);
            n_.push_back(n);
            uv_.push_back(uv);
            c_.push_back(color_);
        }
        for (std::uint32_t k = 0; k < 3; ++k) i_.push_back(base + k);
    }
    // Corners in order round the quad (either direction); four shared corners, two triangles.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec3& inside) {
        // Uvs in metres along the first two edges.
        const float w = glm::distance(a, b), h = glm::distance(b, c);
        // A face 2 wide and 3 high gets (0,0), (2,0), (2,3) and (0,3), so a pattern keeps its
        // scale on faces of different size.
        glm::vec2 ua{0, 0}, ub{w, 0}, uc{w, h}, ud{0, h};
        glm::vec3 n = glm::cross(b - a, c - a);
        // Swapping b and d turns the order round while a and c stay opposite, so the diagonal used
        // for the two triangles remains valid.
        if (glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0.0f) {
            std::swap(b, d);
            std::swap(ub, ud);
            n = -n;
        }
        const float len = glm::length(n);
        if (len < 1e-12f) return;
        n /= len;
        const auto base = static_cast<std::uint32_t>(p_.size());
        for (const auto& [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}, std::pair{d, ud}}) {
            p_.push_back(p);
            n_.push_back(n);
            uv_.push_back(uv);
            c_.push_back(color_);
        }
        // Both triangles share the diagonal from a to c. The one normal fits only if the four
        // corners lie in a plane.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) i_.push_back(base + k);
    }
    // Moves the arrays out, so a FaceList serves for one mesh.
    Mesh take() {
        Mesh m;
        m.setPositions(std::move(p_));
        m.setNormals(std::move(n_));
        m.setColors(std::move(c_));
        m.setUvs(std::move(uv_));
        m.setIndices(std::move(i_));
        return m;
    }

private:
    glm::vec4 color_;
    // p_, n_, c_ and uv_ run in parallel, one entry per vertex; i_ points into them.
    std::vector<glm::vec3> p_, n_;
    std::vector<glm::vec4> c_;
    std::vector<glm::vec2> uv_;
    std::vector<std::uint32_t> i_;
};

// Puts `along` on the chosen axis and u, v on the other two in x, y, z order. For Y this turns the
// circle the other way than for X and Z, which FaceList evens out by checking each face.
glm::vec3 alongAxis(Axis axis, float along, float u, float v) {
    switch (axis) {
        case Axis::X:
            return {along, u, v};
        case Axis::Y:
            return {u, along, v};
        case Axis::Z:
            return {u, v, along};
    }
    return {};
}

}  // namespace

// The origin lies inside, so it can judge all six faces. Four corners each give 24 vertices and 12
// triangles.
Mesh box(const glm::vec3& size, const glm::vec4& color) {
    const glm::vec3 h = size * 0.5f;
    FaceList f(color);
    const glm::vec3 o(0.0f);
    f.quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, o);  // back (-z)
    f.quad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, o);      // front (+z)
    f.quad({-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, o);  // left
    f.quad({h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, o);      // right
    f.quad({-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, o);      // top
    f.quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, o);  // bottom
    return f.take();
}

Mesh wedge(const glm::vec3& size, const glm::vec4& color) {
    const float x = size.x * 0.5f, y = size.y, z = size.z * 0.5f;
    // The centroid of the triangular side profile. With size.y = 3 and size.z = 6 it is y = 1, z =
    // 1, under the slope that passes y = 2 there; the origin would lie on the bottom face itself.
    const glm::vec3 inside(0.0f, y / 3.0f, z / 3.0f);
    FaceList f(color);
    f.quad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, inside);  // bottom
    f.quad({-x, 0, z}, {x, 0, z}, {x, y, z}, {-x, y, z}, inside);    // back
    f.quad({-x, 0, -z}, {x, 0, -z}, {x, y, z}, {-x, y, z}, inside);  // slope; uv v runs up it
    f.triangle({-x, 0, -z}, {-x, 0, z}, {-x, y, z}, {0, 0}, {size.z, 0}, {size.z, y}, inside);
    f.triangle({x, 0, -z}, {x, 0, z}, {x, y, z}, {0, 0}, {size.z, 0}, {size.z, y}, inside);
    return f.take();
}

Mesh cylinder(float radius, float length, int segments, Axis axis, const glm::vec4& color) {
    // Fewer than three sides would enclose no volume.
    segments = std::max(segments, 3);
    const float h = length * 0.5f;
    FaceList f(color);
    const glm::vec3 o(0.0f);
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    // Each step adds one side quad and a triangle on either cap, four triangles in all, so 12
    // segments make 48.
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = a0 + step;
        const float u0 = radius * std::cos(a0), v0 = radius * std::sin(a0);
        const float u1 = radius * std::cos(a1), v1 = radius * std::sin(a1);
        const glm::vec3 b0 = alongAxis(axis, -h, u0, v0), b1 = alongAxis(axis, -h, u1, v1);
        const glm::vec3 t0 = alongAxis(axis, h, u0, v0), t1 = alongAxis(axis, h, u1, v1);
        f.quad(b0, b1, t1, t0, o);
        const glm::vec3 capBottom = alongAxis(axis, -h, 0, 0), capTop = alongAxis(axis, h, 0, 0);
        // Cap uvs are the corner's offset from the axis, in metres like those of the sides.
        const glm::vec2 uc{0, 0}, uv0{u0, v0}, uv1{u1, v1};
        f.triangle(capBottom, b0, b1, uc, uv0, uv1, o);
        f.triangle(capTop, t0, t1, uc, uv0, uv1, o);
    }
    return f.take();
}

Mesh sphere(float radius, int rings, int segments, const glm::vec4& color) {
    // With at least two rings the first and the last band differ, so no band has to touch both
    // poles.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    FaceList f(color);
    const glm::vec3 o(0.0f);
    // Ring 0 is the pole at +y and ring `rings` the one at -y; seg runs round the y axis.
    const auto point = [&](int ring, int seg) {
        const float theta = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = glm::two_pi<float>() * static_cast<float>(seg) / static_cast<float>(segments);
        return glm::vec3(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                         radius * std::sin(theta) * std::sin(phi));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b lie on the upper ring, c and d on the lower. In the first band a and b are
            // both the pole, in the last c and d are, so those bands take one triangle per
            // segment. 6 rings of 10 segments give 20 + 80 = 100 triangles.
            const glm::vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            if (r == 0)
                f.triangle(a, c, d, {0, 0}, {1, 1}, {0, 1}, o);
            else if (r == rings - 1)
                f.triangle(a, b, c, {0, 0}, {1, 0}, {1, 1}, o);
            else
                f.quad(a, b, c, d, o);
        }
    return f.take();
}

Mesh plane(float width, float depth, const glm::vec4& color) {
    const float x = width * 0.5f, z = depth * 0.5f;
    FaceList f(color);
    // A flat sheet has no inside, so a point below it stands in. For width 2 and depth 4 the cross
    // product is (0, -8, 0), which points towards that point and is flipped to face up.
    f.quad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, glm::vec3(0, -1, 0));
    return f.take();
}

// Read from right to left: a point is scaled, then rotated, then moved, so the position is not
// affected by the scale.
glm::mat4 trs(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation::euler(eulerDegrees)) *
           glm::scale(glm::mat4(1.0f), scale);
}

MeshBuilder& MeshBuilder::add(const Mesh& part, const glm::mat4& transform, std::optional<glm::vec4> color) {
    // The part's index 0 becomes this number, so it must be read before the vertices are appended.
    const auto base = static_cast<std::uint32_t>(mesh_.vertexCount());
    // The inverse transpose keeps normals at right angles to a face that is stretched unevenly.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    // A mirroring transform turns clockwise corners anticlockwise; swap them back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    const std::size_t n = part.vertexCount();
    auto& p = mesh_.editPositions();
    auto& nn = mesh_.editNormals();
    auto& cc = mesh_.editColors();
    auto& uv = mesh_.editUvs();
    // Missing normals, colours and uvs are filled in, so that the arrays stay equally long when
    // parts with and without them are mixed.
    for (std::size_t i = 0; i < n; ++i) {
        p.push_back(glm::vec3(transform * glm::vec4(part.positions()[i], 1.0f)));
        nn.push_back(part.normals().empty() ? glm::vec3(0, 1, 0) : glm::normalize(normalMatrix * part.normals()[i]));
        cc.push_back(color ? *color : part.colors().empty() ? glm::vec4(1.0f) : part.colors()[i]);
        uv.push_back(part.uvs().empty() ? glm::vec2(0.0f) : part.uvs()[i]);
    }
    auto& idx = mesh_.editIndices();
    const auto& src = part.indices();
    // Whole triangles only: of 7 indices the last is dropped, and an empty list ends the loop at
    // once.
    for (std::size_t t = 0; t + 2 < src.size(); t += 3) {
        idx.push_back(base + src[t]);
        idx.push_back(base + src[t + (mirrored ? 2 : 1)]);
        idx.push_back(base + src[t + (mirrored ? 1 : 2)]);
    }
    return *this;
}

}  // namespace engine::mesh_factory
