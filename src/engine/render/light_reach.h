#pragma once

// Where on the screen a local light can change a mesh's pixels: the renderer draws a large mesh
// in scissored blocks, each with only the lights that reach it. Not a public header.

#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::render_detail {

// A block of the frame's pixels, [x0, x1) x [y0, y1), rows counted from the bottom as GL does.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool contains(const PixelRect& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

PixelRect intersect(const PixelRect& a, const PixelRect& b);

// A box placed in the world: its centre and its three half-edge vectors.
struct WorldBox {
    glm::vec3 center{0.0f};
    glm::mat3 halfAxes{0.0f};
};

// The pixels of a `size` picture that the box can cover, with a pixel to spare: its corners
// and the points where its edges cross the plane `nearW` in front of the eye (clip w), projected.
// Empty when the box lies wholly behind that plane; a box reaching behind the eye is cut there,
// so a road under the camera covers the bottom of the picture, not all of it.
PixelRect screenRect(const WorldBox& box, const glm::mat4& viewProj, glm::ivec2 size, float nearW);

// The pixels a sphere can cover, exactly (its tangent planes through the eye, with a pixel to
// spare), for a symmetric perspective `proj` and the eye space of `view`; the whole picture when
// the sphere reaches the plane `nearW` in front of the eye. Far tighter than its bounding cube's
// for a light a few metres ahead, whose cube corners come towards the eye.
PixelRect sphereScreenRect(const glm::vec3& center, float radius, const glm::mat4& view, const glm::mat4& proj,
                           glm::ivec2 size, float nearW);

// Whether any point of the box lies within `radius` of `center`. A box whose axes are not at
// right angles (a sheared node) is answered true: the test would not be exact for it.
bool sphereTouchesBox(const glm::vec3& center, float radius, const WorldBox& box);

// The part of the world box that a sphere can reach, as an axis-aligned box: the sphere's
// bounding cube cut by the box's own axis-aligned bounds. Only meaningful when they touch.
WorldBox reachWithin(const glm::vec3& center, float radius, const WorldBox& box);

// A scissored part of a mesh's pixels and the lights (bits of the mesh's reaching list) drawn there.
struct LightBlock {
    PixelRect rect;
    std::uint32_t lights = 0;
};

// The mesh's rectangle cut along every light rectangle's edges, neighbours with the same lights
// merged: first along each band, then bands whose blocks match. Empty when cutting does not pay:
// a mesh under 128 x 128 pixels, more than 16 blocks, or blocks that would run the light loop
// over nearly as many pixels (counting each light, at most `maxLights` a block) as the whole
// mesh with every light, with a few thousand pixels' worth for each extra draw.
std::vector<LightBlock> lightBlocks(const PixelRect& mesh, const std::vector<PixelRect>& reach, int maxLights);

}  // namespace engine::render_detail
