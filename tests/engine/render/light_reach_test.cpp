#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/light_reach.h"

namespace {

using engine::render_detail::LightBlock;
using engine::render_detail::PixelRect;
using engine::render_detail::WorldBox;
namespace rd = engine::render_detail;

const glm::ivec2 kSize{1280, 720};
constexpr float kNear = 0.1f;

// A camera 1.2 m over the road at the origin looking along +z, a little down (GL's right-handed
// eye space looks down -z, so the view mirrors z as the game's camera does).
glm::mat4 viewProj() {
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, kNear, 500.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 1.2f, 0), glm::vec3(0, 0, 10), glm::vec3(0, 1, 0));
    return proj * view;
}

WorldBox box(const glm::vec3& center, const glm::vec3& half, const glm::vec3& eulerDegrees = glm::vec3(0.0f)) {
    const glm::mat3 r = glm::mat3_cast(glm::quat(glm::radians(eulerDegrees)));
    return {center, glm::mat3(r[0] * half.x, r[1] * half.y, r[2] * half.z)};
}

// Where a world point lands, in pixels; false when it is not in front of the near plane.
bool pixelOf(const glm::vec3& p, glm::vec2& out) {
    const glm::vec4 clip = viewProj() * glm::vec4(p, 1.0f);
    if (clip.w < kNear) return false;
    out = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(kSize);
    return true;
}

// Every point of the box in front of the eye that shows on the picture lands in its rectangle;
// a rectangle that left one out would leave that pixel undrawn in a scissored block.
TEST(LightReach, ABoxRectangleHoldsEveryPixelOfTheBoxAndLittleMore) {
    struct Case {
        const char* name;
        WorldBox b;
        long maxArea;  // the rectangle stays this tight
    };
    const Case cases[] = {
        {"a lamp post ahead", box({2, 3, 20}, {0.2f, 3, 0.2f}), 40 * 330},
        {"a turned building", box({-12, 10, 60}, {8, 10, 5}, {0, 35, 0}), 420 * 330},
        {"the road under the camera", box({0, -0.05f, 60}, {6, 0.05f, 75}), 1280 * 440},
        {"a tilted crate beside the eye", box({0.4f, 0.8f, 0.4f}, {0.5f, 0.5f, 0.5f}, {20, 40, 10}), 1280 * 720},
    };
    for (const Case& c : cases) {
        const PixelRect r = rd::screenRect(c.b, viewProj(), kSize, kNear * 0.99f);
        ASSERT_FALSE(r.empty()) << c.name;
        EXPECT_LE(r.area(), c.maxArea) << c.name;
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j)
                for (int k = 0; k <= 8; ++k) {
                    const glm::vec3 t = glm::vec3(i, j, k) / 4.0f - 1.0f;
                    const glm::vec3 p = c.b.center + c.b.halfAxes * t;
                    glm::vec2 px;
                    if (!pixelOf(p, px) || px.x < 0 || px.y < 0 || px.x > kSize.x || px.y > kSize.y) continue;
                    EXPECT_TRUE(px.x >= r.x0 && px.x <= r.x1 && px.y >= r.y0 && px.y <= r.y1)
                        << c.name << ": point " << p.x << "," << p.y << "," << p.z << " at " << px.x << "," << px.y;
                }
    }
    // Wholly behind the eye: nothing to draw.
    EXPECT_TRUE(rd::screenRect(box({0, 1, -10}, {3, 3, 3}), viewProj(), kSize, kNear).empty());
}

// A brake light a few metres ahead: its sphere's rectangle holds every point of it and is much
// smaller than its bounding cube's, whose near corners come towards the eye.
TEST(LightReach, ASphereRectangleHoldsTheSphereAndBeatsItsCube) {
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, kNear, 500.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 1.2f, 0), glm::vec3(0, 0, 10), glm::vec3(0, 1, 0));
    for (const glm::vec3& c : {glm::vec3(0.3f, 0.8f, 4.5f), glm::vec3(-2.0f, 0.7f, 6.0f), glm::vec3(3.5f, 1.0f, 9.0f)}) {
        const float r = 2.5f;
        const PixelRect sphere = rd::sphereScreenRect(c, r, view, proj, kSize, kNear);
        const PixelRect cube = rd::screenRect(box(c, glm::vec3(r)), viewProj(), kSize, kNear);
        ASSERT_FALSE(sphere.empty());
        EXPECT_LT(sphere.area() * 3, cube.area() * 2) << c.z;
        for (int i = 0; i < 2000; ++i) {
            // Points on the sphere's surface, spread by a golden-angle spiral.
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 2000.0f;
            const float ring = std::sqrt(1.0f - y * y), a = 2.39996f * static_cast<float>(i);
            const glm::vec3 p = c + r * glm::vec3(ring * std::cos(a), y, ring * std::sin(a));
            glm::vec2 px;
            if (!pixelOf(p, px) || px.x < 0 || px.y < 0 || px.x > kSize.x || px.y > kSize.y) continue;
            EXPECT_TRUE(px.x >= sphere.x0 && px.x <= sphere.x1 && px.y >= sphere.y0 && px.y <= sphere.y1)
                << "sphere at z " << c.z << ": " << px.x << "," << px.y;
        }
    }
    // Reaching the near plane: the whole picture (the box's rectangle cuts it down).
    EXPECT_EQ(rd::sphereScreenRect({0, 1, 1}, 2.0f, view, proj, kSize, kNear), (PixelRect{0, 0, 1280, 720}));
}

TEST(LightReach, ASphereTouchesABoxOnlyWithinItsRadiusOfTheBoxSurface) {
    const WorldBox turned = box({0, 0, 0}, {2, 1, 4}, {0, 45, 0});
    struct Case {
        const char* name;
        glm::vec3 center;
        float radius;
        bool touches;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"inside", {0, 0, 0}, 0.1f, true},
        {"just off a face", glm::vec3(s, 0, -s) * 2.4f, 0.5f, true},
        {"just short of a face", glm::vec3(s, 0, -s) * 2.6f, 0.5f, false},
        {"above the top", {0, 1.9f, 0}, 1.0f, true},
        {"off a corner, inside the bounding sphere", glm::vec3(s, 0, -s) * 2.0f + glm::vec3(s, 0, s) * 4.0f +
                                                         glm::vec3(0.7f, 1.7f, 0.7f),
         1.15f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(rd::sphereTouchesBox(c.center, c.radius, turned), c.touches) << c.name;
    // A sheared box is not tested exactly: it is taken as touched.
    const WorldBox sheared{glm::vec3(0.0f), glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0.5f, 1, 0), glm::vec3(0, 0, 1))};
    EXPECT_TRUE(rd::sphereTouchesBox({50, 0, 0}, 1.0f, sheared));
}

// A brake light over a long road part: its reach within the road is a thin slab around it, so
// its rectangle is a small part of the road's.
TEST(LightReach, ALightsReachWithinAFlatMeshIsTheSlabUnderIt) {
    const WorldBox road = box({0, -0.05f, 60}, {6, 0.05f, 75});
    const glm::vec3 light{0.5f, 0.8f, 12};
    const WorldBox reach = rd::reachWithin(light, 2.5f, road);
    EXPECT_NEAR(reach.center.y, -0.05f, 1e-5f);
    EXPECT_NEAR(reach.halfAxes[1].y, 0.05f, 1e-5f);
    EXPECT_NEAR(reach.halfAxes[0].x, 2.5f, 1e-5f);
    EXPECT_NEAR(reach.center.z, 12.0f, 1e-5f);
    const PixelRect roadRect = rd::screenRect(road, viewProj(), kSize, kNear);
    const PixelRect lit = rd::intersect(rd::screenRect(reach, viewProj(), kSize, kNear), roadRect);
    EXPECT_GT(lit.area(), 0);
    EXPECT_LT(lit.area() * 8, roadRect.area());
}

TEST(LightReach, BlocksCutAMeshOnlyWhereItPaysAndCoverItOnce) {
    const PixelRect mesh{0, 0, 1280, 400};
    const std::vector<PixelRect> two = {{100, 50, 300, 200}, {250, 100, 400, 300}};
    const std::vector<LightBlock> blocks = rd::lightBlocks(mesh, two, 4);
    ASSERT_FALSE(blocks.empty());
    EXPECT_LE(blocks.size(), 16u);
    long area = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        area += blocks[i].rect.area();
        for (std::size_t j = i + 1; j < blocks.size(); ++j)
            EXPECT_TRUE(rd::intersect(blocks[i].rect, blocks[j].rect).empty()) << i << " overlaps " << j;
        // A block runs a light exactly when it lies in that light's rectangle.
        for (std::size_t k = 0; k < two.size(); ++k) {
            const bool inside = two[k].contains(blocks[i].rect);
            EXPECT_EQ((blocks[i].lights >> k) & 1u, inside ? 1u : 0u) << "block " << i << " light " << k;
            if (!inside) {
                EXPECT_TRUE(rd::intersect(blocks[i].rect, two[k]).empty()) << "block " << i;
            }
        }
    }
    EXPECT_EQ(area, mesh.area());

    // Lights over nearly all of the mesh, a mesh too small to cut, or one light in too many
    // pieces: drawn whole.
    EXPECT_TRUE(rd::lightBlocks(mesh, {{0, 0, 1280, 380}, {0, 20, 1280, 400}}, 4).empty());
    EXPECT_TRUE(rd::lightBlocks({0, 0, 100, 100}, {{10, 10, 20, 20}}, 4).empty());
    std::vector<PixelRect> scattered;
    for (int i = 0; i < 6; ++i) scattered.push_back({i * 200 + 10, i * 60, i * 200 + 40, i * 60 + 30});
    EXPECT_TRUE(rd::lightBlocks(mesh, scattered, 4).empty());
}

}  // namespace
