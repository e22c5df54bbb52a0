#include <glm/geometric.hpp>

#include "engine/physics/joint.h"
#include "engine/rotation.h"
#include "physics_fixture.h"

using engine::ConeTwistJoint;
using engine::HingeJoint;
using engine::Node;
using engine::RigidBody;

namespace {

// A fixed point (a kinematic body) with a 1 m bar hanging off it on a joint at the top of the bar.
struct Pendulum {
    RigidBody* pivot;
    RigidBody* bar;
};

}  // namespace

class JointTest : public PhysicsTest {
protected:
    template <class J>
    std::pair<Pendulum, J*> pendulum(glm::vec3 at = {0, 5, 0}) {
        RigidBody* pivot = box("Pivot", at, glm::vec3(0.2f));
        pivot->setIsKinematic(true);
        RigidBody* bar = box("Bar", at + glm::vec3(0, -0.5f, 0), {0.1f, 1.0f, 0.1f}, 2.0f);
        auto* joint = bar->node().addComponent<J>();
        joint->anchor = {0, 0.5f, 0};
        joint->axis = {0, 0, 1};  // a hinge about z; a cone's twist axis
        joint->connect(pivot);
        return {{pivot, bar}, joint};
    }
    static glm::vec3 top(const RigidBody& bar) { return bar.node().transformPoint({0, 0.5f, 0}); }
};

TEST_F(JointTest, HoldsTheTwoBodiesAtTheSharedPointWhileSwinging) {
    auto [p, joint] = pendulum<ConeTwistJoint>();
    joint->swingLimit = 170.0f;
    p.bar->setVelocity({3, 0, 2});  // a push sideways: it swings, it does not fall
    run(2.0f);
    ASSERT_TRUE(joint->isConnected());
    EXPECT_LT(glm::distance(top(*p.bar), p.pivot->node().position()), 0.03f);
    EXPECT_GT(glm::length(p.bar->node().position() - glm::vec3(0, 4.5f, 0)), 0.05f);  // it did move
}

TEST_F(JointTest, LimitsKeepTheAngleInRange) {
    // A hinge connected with its bar level and limits of +-30 degrees: gravity swings the bar
    // down onto a stop and holds it there, 60 degrees short of hanging straight.
    {
        RigidBody* pivot = box("Pivot", {0, 5, 0}, glm::vec3(0.2f));
        pivot->setIsKinematic(true);
        RigidBody* bar = box("Bar", {0.5f, 5, 0}, {0.1f, 1.0f, 0.1f}, 2.0f);
        bar->node().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));  // +y toward the pivot
        auto* hinge = bar->node().addComponent<HingeJoint>();
        hinge->anchor = {0, 0.5f, 0};
        hinge->axis = {0, 0, 1};
        hinge->useLimits = true;
        hinge->minAngle = -30.0f;
        hinge->maxAngle = 30.0f;
        hinge->connect(pivot);
        run(3.0f);
        EXPECT_NEAR(std::abs(hinge->angle()), 30.0f, 3.0f);
        const glm::vec3 along = bar->node().transformDirection({0, 1, 0});
        EXPECT_NEAR(glm::degrees(std::asin(glm::clamp(along.y, -1.0f, 1.0f))), 30.0f, 3.0f);  // free end below level
        EXPECT_LT(glm::distance(top(*bar), pivot->node().position()), 0.03f);
    }
    // A cone stops its axis swinging wider than its limit.
    {
        auto [p, cone] = pendulum<ConeTwistJoint>({10, 5, 0});
        cone->axis = {0, -1, 0};  // the bar's own direction swings in the cone
        cone->swingLimit = 30.0f;
        cone->connect(p.pivot);
        p.bar->setAngularVelocity({5, 0, 5});
        float widest = 0.0f;
        for (int i = 0; i < 100; ++i) {
            step();
            const glm::vec3 down = p.bar->node().transformDirection({0, -1, 0});
            widest = std::max(widest, glm::degrees(std::acos(glm::clamp(-down.y, -1.0f, 1.0f))));
        }
        EXPECT_LT(widest, 36.0f);
        EXPECT_GT(widest, 20.0f);
    }
}

TEST_F(JointTest, DestroyingEitherBodyOrTheJointLetsGo) {
    // The pivot destroyed: the bar falls freely. The joint destroyed: likewise.
    auto [a, jointA] = pendulum<ConeTwistJoint>({0, 5, 0});
    auto [b, jointB] = pendulum<ConeTwistJoint>({5, 5, 0});
    auto [c, jointC] = pendulum<ConeTwistJoint>({-5, 5, 0});
    step();
    ASSERT_TRUE(jointA->isConnected());
    world.destroy(&a.pivot->node());
    world.destroy(jointB);
    jointC->setEnabled(false);
    run(0.5f);
    EXPECT_FALSE(jointA->isConnected());
    EXPECT_EQ(jointA->connectedBody(), nullptr);
    for (RigidBody* bar : {a.bar, b.bar, c.bar}) EXPECT_LT(bar->node().position().y, 3.5f) << bar->node().name();

    // Enabled again, the joint holds at the frame it was connected with, wherever the bodies are.
    c.bar->node().setPosition(c.pivot->node().position() + glm::vec3(0, -0.5f, 0));
    c.bar->node().setRotation(glm::quat(1, 0, 0, 0));
    c.bar->setVelocity({0, 0, 0});
    jointC->setEnabled(true);
    run(1.0f);
    EXPECT_TRUE(jointC->isConnected());
    EXPECT_LT(glm::distance(top(*c.bar), c.pivot->node().position()), 0.03f);
}

TEST_F(JointTest, JoinedBodiesDoNotCollideUnlessAskedAndIgnoredPairsPassThrough) {
    // Two overlapping boxes: joined without collision they stay overlapped; told to ignore each
    // other, a falling box passes through a body below it.
    physics.setGravity({0, 0, 0});
    RigidBody* a = box("A", {0, 0, 0});
    RigidBody* b = box("B", {0, 0, 0.5f});
    b->node().addComponent<ConeTwistJoint>()->connect(a);
    run(0.5f);
    EXPECT_NEAR(glm::distance(a->node().position(), b->node().position()), 0.5f, 0.02f);

    physics.setGravity({0, -9.81f, 0});
    ground(0.0f);
    RigidBody* low = box("Low", {10, 0.5f, 0}, glm::vec3(1), 100.0f);
    RigidBody* falling = box("Falling", {10, 3, 0});
    falling->ignoreCollisions(*low);
    run(1.0f);
    EXPECT_LT(falling->node().position().y, 0.6f);  // through the low box, onto the ground
    EXPECT_GT(falling->node().position().y, 0.4f);
}
