/*
 * These tests fix the rotation conventions and the node transforms built on them, mostly by
 * turning known vectors and comparing the result within a tolerance. Angles are in degrees, yaw
 * turns +z towards +x, and parents pass scale, rotation and position on to their children. The
 * node tests use small hierarchies in a fresh world, and check that changing a parent or the
 * sibling order treats the pose as promised.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/mathf.h"
#include "engine/rotation.h"
#include "engine/world.h"

using glm::vec3;
namespace rot = engine::rotation;

namespace {

void expectNear(const vec3& a, const vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The difference is taken around the circle, so -10 and 350 count as equal. The round trip below
// needs this, because it reads angles back from 0 up to 360.
float angleDiff(float a, float b) { return std::fabs(engine::mathf::deltaAngle(a, b)); }

}  // namespace

TEST(Euler, AxesFollowTheGameConventions) {
    expectNear(rot::euler(0, 90, 0) * vec3(0, 0, 1), vec3(1, 0, 0));   // yaw turns +z to +x
    expectNear(rot::euler(90, 0, 0) * vec3(0, 0, 1), vec3(0, -1, 0));  // pitch turns +z down
    expectNear(rot::euler(0, 0, 90) * vec3(1, 0, 0), vec3(0, 1, 0));   // roll turns +x up
    // Roll first, then pitch, then yaw.
    const auto composed = rot::angleAxis(30, {0, 1, 0}) * rot::angleAxis(20, {1, 0, 0}) * rot::angleAxis(10, {0, 0, 1});
    EXPECT_NEAR(rot::angle(rot::euler(20, 30, 10), composed), 0.0f, 1e-3f);
}

// The pitches stay strictly between -90 and 90. Beyond that, another set of three angles describes
// the same rotation, and comparing them one by one would fail. A yaw of 540 must come back as 180.
TEST(Euler, RoundTripsReadBackInZeroTo360) {
    const vec3 cases[] = {{0, 0, 0},    {10, 20, 30},   {-10, -20, -30}, {80, 170, -170},
                          {45, 359, 1}, {-60, 200, 95}, {0, 540, 0},      {30, -90, 180}};
    for (const vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const vec3 back = rot::eulerAngles(rot::euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_LT(angleDiff(back.x, e.x), 1e-2f);
        EXPECT_LT(angleDiff(back.y, e.y), 1e-2f);
        EXPECT_LT(angleDiff(back.z, e.z), 1e-2f);
    }
    // Straight down: the same orientation comes back, though yaw and roll may trade.
    const auto q = rot::euler(90, 30, 20);
    // The two rotations are compared instead of their angles, because at a pitch of 90 yaw and
    // roll turn about the same line.
    EXPECT_LT(rot::angle(rot::euler(rot::eulerAngles(q)), q), 1e-2f);
}

TEST(Rotation, LookRotationAndInterpolation) {
    expectNear(rot::lookRotation({1, 0, 0}) * vec3(0, 0, 1), vec3(1, 0, 0));
    expectNear(rot::lookRotation({1, 0, 0}) * vec3(0, 1, 0), vec3(0, 1, 0));
    // Looking along -z is a half turn about the vertical, so the right side changes sign too.
    expectNear(rot::lookRotation({0, 0, -1}) * vec3(1, 0, 0), vec3(-1, 0, 0));
    expectNear(rot::lookRotation({0, -1, 0}) * vec3(0, 0, 1), vec3(0, -1, 0));  // up parallel: still a rotation
    EXPECT_NEAR(rot::eulerAngles(rot::slerp(rot::euler(0, 0, 0), rot::euler(0, 90, 0), 0.5f)).y, 45.0f, 1e-3f);
    // A factor of 2 is clamped to 1. Without the clamp the turn would run on past 90.
    EXPECT_NEAR(rot::eulerAngles(rot::slerp(rot::euler(0, 0, 0), rot::euler(0, 90, 0), 2.0f)).y, 90.0f, 1e-3f);
    // The limit of 30 degrees is less than the 90 to go, so the result stops 30 degrees from the
    // start.
    EXPECT_NEAR(rot::angle(rot::rotateTowards(rot::identity(), rot::euler(0, 90, 0), 30), rot::identity()), 30, 1e-2f);
    // Opposite vectors have a zero cross product, so it gives no axis to turn about and one has to
    // be chosen.
    expectNear(rot::fromToRotation({0, 0, 1}, {0, 0, -1}) * vec3(0, 0, 1), vec3(0, 0, -1));
}

TEST(NodeTransform, ParentsComposeAndPointsTransformBothWays) {
    engine::World world;
    engine::Node* parent = world.createNode("parent");
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    parent->setLocalScale({2, 2, 2});
    engine::Node* child = world.createNode("child", parent);
    child->setLocalPosition({0, 0, 1});

    expectNear(child->position(), vec3(12, 0, 0));  // local +z is world +x, scaled by 2
    expectNear(child->forward(), vec3(1, 0, 0));
    // The point is scaled to (0, 2, 2), turned to (2, 2, 0) and then moved by 10 along x.
    expectNear(parent->transformPoint({0, 1, 1}), vec3(12, 2, 0));
    expectNear(parent->inverseTransformPoint({12, 2, 0}), vec3(0, 1, 1));
    // A direction ignores the parent's scale and keeps its length, while transformVector applies
    // the scale and gives 2 for the same input.
    expectNear(parent->transformDirection({0, 0, 1}), vec3(1, 0, 0));
    expectNear(parent->inverseTransformDirection({1, 0, 0}), vec3(0, 0, 1));
    expectNear(parent->transformVector({0, 0, 1}), vec3(2, 0, 0));

    child->setPosition({0, 5, 0});  // a world position through a rotated, scaled parent
    expectNear(child->position(), vec3(0, 5, 0));
    // The parent adds no height of its own, so the world height of 5 is divided by its scale of 2.
    EXPECT_NEAR(child->localPosition().y, 2.5f, 1e-4f);
}

TEST(NodeTransform, ReparentingKeepsTheWorldPoseUnlessToldOtherwise) {
    engine::World world;
    engine::Node* a = world.createNode("a");
    a->setPosition({5, 0, 0});
    a->setEulerAngles({0, 45, 0});
    engine::Node* b = world.createNode("b");
    b->setPosition({1, 2, 3});
    b->setEulerAngles({10, 0, 0});

    // By default the local values are recomputed against the new parent, so b stays where it was
    // in the world.
    b->setParent(a);
    expectNear(b->position(), vec3(1, 2, 3));
    EXPECT_LT(rot::angle(b->rotation(), rot::euler(10, 0, 0)), 1e-2f);
    EXPECT_EQ(a->childCount(), 1u);

    b->setParent(nullptr, false);  // keeps the local values: the pose relative to a
    // A root has no parent to add anything, so its local and world positions must agree.
    expectNear(b->localPosition(), b->position());
    EXPECT_EQ(world.activeScene().rootCount(), 2u);

    a->setParent(b);
    // Since a is already below b, accepting this would close a loop with no root. The call leaves
    // b as a root.
    b->setParent(a);  // a cycle is refused
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(NodeTransform, LookAtPointsForwardAtTheTarget) {
    engine::World world;
    engine::Node* cam = world.createNode("cam");
    cam->setPosition({0, 10, 0});
    // The target is at the camera's own height, so the view is level and up stays exactly
    // vertical.
    cam->lookAt(vec3(10, 10, 10));
    expectNear(cam->forward(), glm::normalize(vec3(1, 0, 1)));
    expectNear(cam->up(), vec3(0, 1, 0));
    // Right is up x forward, here (0, 1, 0) x (1, 0, 1) = (1, 0, -1) before normalising.
    expectNear(cam->right(), glm::normalize(vec3(1, 0, -1)));
}

TEST(NodeTransform, LastSiblingMovesBehindTheOthersAndKeepsItsPose) {
    engine::World world;
    engine::Node* parent = world.createNode("parent");
    parent->setPosition({0, 1, 0});
    engine::Node* first = world.createNode("first", parent);
    first->setLocalPosition({2, 0, 0});
    world.createNode("second", parent);
    first->setAsLastSibling();
    EXPECT_EQ(parent->child(0)->name(), "second");
    EXPECT_EQ(first->siblingIndex(), 1);
    EXPECT_EQ(first->parent(), parent);
    // The parent's (0, 1, 0) plus the local (2, 0, 0) shows that reordering left the local
    // position alone.
    expectNear(first->position(), vec3(2, 1, 0));

    engine::Node* root = world.createNode("root");
    // The parent was created before root, so it starts at index 0 and must change places with it.
    parent->setAsLastSibling();  // roots too
    EXPECT_EQ(parent->siblingIndex(), 1);
    EXPECT_EQ(root->siblingIndex(), 0);
}
