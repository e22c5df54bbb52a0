#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/rotation.h"
#include "rider_fixture.h"

// The frame step reads the bike as the last physics step left it; these tests set the bike's
// fields and run the rider's frame step directly, so that speeds are exact.
namespace {

const glm::vec3 kOpen = content::testGroundLayout().openArea;

// A bike on the open flat, facing +z, settled for a few frames.
struct Scene {
    RiderWorld w;
    BikeControl& bike;
    Rider rider;
    explicit Scene(engine::Node* parent = nullptr)
        : bike(*content::buildBike(w.world, defaultBikeEntry(), kOpen, 0.0f, parent).control), rider(bike) {
        w.step(3);
    }
    // Where a thing ahead of the probe is centred: `gap` metres past its origin, half `depth` on.
    glm::vec3 ahead(float gap, float depth) const {
        return rider.eventPoint().position() + glm::vec3(0.0f, 0.0f, gap + 0.5f * depth);
    }
    void frameAt(float speed) {
        bike.speed = speed;
        rider.animation.update();
    }
};

TEST(BikeAnimation, TheProbeThrowsTheRiderOffOnlyAboveSpeedFifty) {
    for (const float speed : {50.0f, 50.1f}) {
        SCOPED_TRACE(speed);
        Scene s;
        s.w.box("Wall", s.ahead(0.5f, 0.4f), {6.0f, 3.0f, 0.4f});
        s.w.step();  // the wall joins the world
        s.frameAt(speed);
        const bool falls = speed > 50.0f;
        EXPECT_EQ(s.bike.crash, falls);
        EXPECT_EQ(s.bike.crashedOnce, falls);
        EXPECT_EQ(s.rider.onBike(), !falls);
        EXPECT_EQ(s.rider.node.parent(), falls ? nullptr : s.bike.bikeSetting.MainBody.get());
        EXPECT_EQ(s.rider.animator.enabled(), !falls);
        EXPECT_EQ(s.rider.ragdoll.isLimp(), falls);
        EXPECT_EQ(s.rider.crashSound().playCount(), falls ? 1 : 0);
        EXPECT_FLOAT_EQ(s.rider.animation.restTimeLeft(), falls ? 5.0f : 0.0f);
        if (!falls) continue;
        // Still against the wall a frame later: the rest time starts again, the sound does not.
        s.frameAt(speed);
        EXPECT_FLOAT_EQ(s.rider.animation.restTimeLeft(), 5.0f);
        EXPECT_EQ(s.rider.crashSound().playCount(), 1);
    }
}

TEST(BikeAnimation, OnlySolidThingsOutsideTheBikeAndItsRiderCount) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> place;
        bool crash;
    };
    const Case cases[] = {
        {"a wall",
         [](Scene& s) {
             s.w.box("Wall", s.ahead(0.5f, 0.4f), {6, 3, 0.4f});
         },
         true},
        {"a trigger volume",
         [](Scene& s) {
             s.w.box("Gate", s.ahead(0.3f, 1.0f), {6, 3, 1.0f}, true);
         },
         false},
        {"a part of the bike itself",
         [](Scene& s) {
             s.w.box("Fairing", s.ahead(0.3f, 0.2f), {0.3f, 0.3f, 0.2f}, false, &s.bike.node());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.place(s);
        s.w.step();
        s.frameAt(80.0f);
        EXPECT_EQ(s.bike.crash, c.crash);
    }

    // Bikes grouped under one scene node still crash into each other.
    {
        RiderWorld w;
        engine::Node* group = w.world.createNode("Opponents");
        BikeControl& a = *content::buildBike(w.world, defaultBikeEntry(), kOpen, 0.0f, group).control;
        Rider rider(a);
        const glm::vec3 probe = rider.eventPoint().position();
        content::buildBike(w.world, defaultBikeEntry(), {probe.x, 0.0f, probe.z + 0.6f}, 90.0f, group);
        w.step(3);
        a.speed = 80.0f;
        rider.animation.update();
        EXPECT_TRUE(a.crash) << "a bike across the road ahead";
    }

    // Its own rider, thrown off and lying just ahead, does not keep it down.
    Scene s;
    engine::BoxCollider* wall = s.w.box("Wall", s.ahead(0.5f, 0.4f), {6, 3, 0.4f});
    s.w.step();
    s.frameAt(80.0f);
    ASSERT_TRUE(s.bike.crash);
    s.w.world.destroy(&wall->node());
    const glm::vec3 hips = s.bike.bikeSetting.bikerMan->localPosition();
    s.rider.node.setPosition(s.ahead(0.4f, 0.0f) - s.rider.node.rotation() * hips);
    s.w.step();
    const float left = s.rider.animation.restTimeLeft();
    s.frameAt(80.0f);
    EXPECT_LT(s.rider.animation.restTimeLeft(), left);
}

TEST(BikeAnimation, TheRiderIsBackRestTimeAfterTheLastHitWithTheBikeUpright) {
    Scene s;
    engine::BoxCollider* wall = s.w.box("Wall", s.ahead(0.5f, 0.4f), {6, 3, 0.4f});
    s.w.step();
    s.frameAt(50.1f);
    ASSERT_TRUE(s.bike.crash);
    s.w.world.destroy(&wall->node());
    // Knocked on its side, heading 30 degrees off.
    s.bike.node().setRotation(engine::rotation::euler(0.0f, 30.0f, 80.0f));

    const auto framesUntilBack = [&](int limit) {
        for (int i = 1; i <= limit; ++i) {
            s.w.step();
            if (!s.bike.crash) return i;
        }
        return -1;
    };
    // A second hit 3 s later restarts the rest time.
    ASSERT_EQ(framesUntilBack(150), -1);
    s.bike.speed = 60.0f;
    engine::BoxCollider* again = s.w.box("Wall", s.ahead(0.3f, 0.4f), {6, 3, 0.4f});
    s.w.step();
    s.frameAt(60.0f);
    s.w.world.destroy(&again->node());
    EXPECT_FLOAT_EQ(s.rider.animation.restTimeLeft(), 5.0f);

    float yawBefore = 0.0f;
    int frames = 0;
    for (frames = 1; frames <= 300; ++frames) {
        yawBefore = engine::rotation::eulerAngles(s.bike.node().rotation()).y;
        s.w.step();
        if (!s.bike.crash) break;
    }
    // 5 s of 0.02 s frames is 250 frames; the frame of the hit counts none.
    EXPECT_GE(frames, 249);
    EXPECT_LE(frames, 251);
    EXPECT_TRUE(s.rider.onBike());
    EXPECT_TRUE(s.rider.animator.enabled());
    EXPECT_FALSE(s.rider.ragdoll.isLimp());
    EXPECT_EQ(s.rider.node.localPosition(), glm::vec3(0.0f));
    EXPECT_GT(s.bike.node().up().y, 0.999f);
    EXPECT_NEAR(engine::rotation::eulerAngles(s.bike.node().rotation()).y, yawBefore, 0.5f);
}

TEST(BikeAnimation, TheAnimatorParametersFollowTheBike) {
    Scene s;
    engine::Animator& a = s.rider.animator;
    s.bike.currentGear = 0;
    s.bike.Backward = true;
    s.frameAt(10.0f);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), -10.0f);
    s.bike.currentGear = 2;
    s.frameAt(10.0f);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 10.0f);

    // Steering shows above speed 50 on the ground, and eases back at 10 per second below it.
    s.bike.intent.steer = 0.8f;
    s.frameAt(60.0f);
    EXPECT_FLOAT_EQ(a.getFloat("right"), 0.8f);
    s.frameAt(40.0f);
    EXPECT_NEAR(a.getFloat("right"), 0.6f, 1e-5f);
    for (int i = 0; i < 3; ++i) s.frameAt(40.0f);
    EXPECT_NEAR(a.getFloat("right"), 0.0f, 1e-5f);

    // Off the ground the pose stays grounded for 0.2 s (ten frames), then the air state plays.
    s.bike.grounded = false;
    for (int i = 1; i <= 9; ++i) s.frameAt(60.0f);
    EXPECT_TRUE(a.getBool("grounded"));
    s.frameAt(60.0f);
    EXPECT_FALSE(a.getBool("grounded"));
    a.step(0.5f);
    EXPECT_TRUE(a.isInState("Air"));
    s.bike.grounded = true;
    s.frameAt(0.0f);
    for (int i = 0; i < 8; ++i) a.step(0.25f);  // back on the ground, then slowing to a stop
    EXPECT_TRUE(a.isInState("Idle"));
}

TEST(BikeAnimation, TheIKPassPinsHandsAndFeetAsSpeedAndGearAllow) {
    using G = AvatarIKGoal;
    struct Case {
        const char* what;
        float speed;
        bool reversing;
        bool ikActive;
        bool pinned[4];  // left foot, right foot, left hand, right hand
    };
    const Case cases[] = {
        {"riding at 20: the left foot is free", 20.0f, false, true, {false, true, true, true}},
        {"riding at 31", 31.0f, false, true, {true, true, true, true}},
        {"reversing at 10: the left hand only", 10.0f, true, true, {false, false, true, false}},
        {"IK off", 31.0f, false, false, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        BikeAnimation& anim = s.rider.animation;
        anim.ikActive = c.ikActive;
        s.bike.currentGear = c.reversing ? 0 : 2;
        s.bike.Backward = c.reversing;
        // Goals moved off the riding pose, so a pinned limb shows.
        engine::Node* points[4] = {anim.IKPoints.leftFoot.get(), anim.IKPoints.rightFoot.get(),
                                   anim.IKPoints.leftHand.get(), anim.IKPoints.rightHand.get()};
        for (int i = 0; i < 4; ++i)
            points[i]->setPosition(points[i]->position() +
                                   (i < 2 ? glm::vec3(0, 0.02f, 0.06f) : glm::vec3(0, -0.08f, 0)));
        s.frameAt(c.speed);
        s.rider.node.dispatch(&engine::Component::onAnimatorIK, 0);
        s.rider.pose.lateUpdate();
        const G goals[4] = {G::LeftFoot, G::RightFoot, G::LeftHand, G::RightHand};
        for (int i = 0; i < 4; ++i) {
            const float miss = glm::distance(s.rider.pose.limbEnd(goals[i]), points[i]->position());
            if (c.pinned[i]) {
                EXPECT_LT(miss, 0.005f) << "limb " << i;
            } else {
                EXPECT_GT(miss, 0.03f) << "limb " << i;
            }
        }
    }
}

}  // namespace

namespace {

TEST(BikeAnimation, MissingReferencesAreNamedOnceAndLeaveTheRiderAlone) {
    RiderWorld w;
    std::vector<std::string> lines;
    engine::log::setSink([&](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
    engine::Node* rider = w.world.createNode("LoneRider");
    auto* anim = rider->addComponent<BikeAnimation>();
    w.step(3);
    engine::log::setSink({});
    EXPECT_TRUE(anim->broken());
    ASSERT_EQ(lines.size(), 1u);
    for (const char* what : {"myBike", "player", "eventPoint", "crashSound"})
        EXPECT_NE(lines[0].find(what), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("LoneRider"), std::string::npos);
}

}  // namespace
