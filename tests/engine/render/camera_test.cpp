#include <gtest/gtest.h>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/world.h"

namespace {

using engine::Camera;
using engine::World;

struct Shot {
    World world;
    Camera* cam = world.createNode("Camera")->addComponent<Camera>();
};

// The game's frame is left-handed (x right, y up, z forward): what lies to the camera's +x
// must show on the right of the picture, +y at the top, +z in front.
TEST(Camera, ProjectsTheLeftHandedFrameTheWayThePlayerSeesIt) {
    struct Case {
        const char* name;
        glm::vec3 euler;  // camera rotation
        glm::vec3 local;  // point in the camera's own frame
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 10}, {0.5f, 0.5f, 10}},
        {"ahead when turned", {0, 90, 0}, {0, 0, 4}, {0.5f, 0.5f, 4}},
        {"ahead when pitched", {30, 200, 0}, {0, 0, 7}, {0.5f, 0.5f, 7}},
    };
    for (const Case& c : cases) {
        Shot s;
        s.cam->node().setPosition({3, 2, -5});
        s.cam->node().setEulerAngles(c.euler);
        const glm::vec3 vp = s.cam->worldToViewportPoint(s.cam->node().transformPoint(c.local));
        EXPECT_NEAR(vp.x, c.expected.x, 1e-4f) << c.name;
        EXPECT_NEAR(vp.y, c.expected.y, 1e-4f) << c.name;
        EXPECT_NEAR(vp.z, c.expected.z, 1e-3f) << c.name;
    }

    Shot s;
    EXPECT_GT(s.cam->worldToViewportPoint({1, 0, 10}).x, 0.5f);  // right
    EXPECT_LT(s.cam->worldToViewportPoint({-1, 0, 10}).x, 0.5f);
    EXPECT_GT(s.cam->worldToViewportPoint({0, 1, 10}).y, 0.5f);   // up
    EXPECT_LT(s.cam->worldToViewportPoint({0, 0, -10}).z, 0.0f);  // behind
    // Yawed +90 the camera looks along world +x; world -z is then on its right.
    s.cam->node().setEulerAngles({0, 90, 0});
    EXPECT_GT(s.cam->worldToViewportPoint({10, 0, -1}).x, 0.5f);
}

TEST(Camera, FieldOfViewAndAspectSetTheEdgesOfThePicture) {
    Shot s;
    s.cam->fieldOfView = 90.0f;  // vertical: the top edge at 45 degrees up
    s.cam->aspect = 2.0f;
    EXPECT_NEAR(s.cam->worldToViewportPoint({0, 5, 5}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(s.cam->worldToViewportPoint({10, 0, 5}).x, 1.0f, 1e-4f);
    EXPECT_NEAR(s.cam->worldToViewportPoint({-10, -5, 5}).x, 0.0f, 1e-4f);
}

TEST(Camera, MainIsTheEnabledCameraWithTheHighestDepth) {
    World w;
    EXPECT_EQ(Camera::main(w), nullptr);
    Camera* a = w.createNode("A")->addComponent<Camera>();
    Camera* b = w.createNode("B")->addComponent<Camera>();
    b->depth = 1.0f;
    EXPECT_EQ(Camera::main(w), b);
    b->setEnabled(false);
    EXPECT_EQ(Camera::main(w), a);
    b->setEnabled(true);
    b->node().setActive(false);
    EXPECT_EQ(Camera::main(w), a);
}

TEST(Frustum, KeepsSpheresThatTouchTheViewAndDropsTheRest) {
    Shot s;
    s.cam->fieldOfView = 60.0f;
    s.cam->farClip = 100.0f;
    const engine::Frustum f(s.cam->viewProjectionMatrix());
    EXPECT_TRUE(f.intersectsSphere({0, 0, 50}, 1));
    EXPECT_FALSE(f.intersectsSphere({0, 0, -5}, 1));    // behind
    EXPECT_FALSE(f.intersectsSphere({0, 0, 150}, 10));  // beyond the far plane
    EXPECT_FALSE(f.intersectsSphere({60, 0, 10}, 5));   // far to the right
    EXPECT_TRUE(f.intersectsSphere({60, 0, 10}, 60));   // big enough to reach in
    EXPECT_TRUE(f.intersectsSphere({0, 0, -0.5f}, 1));  // round the camera itself
}

}  // namespace
