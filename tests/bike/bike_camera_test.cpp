#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "bike/bike_animation.h"
#include "bike/bike_camera.h"
#include "bike/bike_control.h"
#include "bike/police_lights.h"
#include "bike_fixture.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/rotation.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"

// The chase camera's rules: dashboard read-outs, field of view, view switching, the chase
// placement, the crash view, the righting reset and the police-light switch.
namespace {

constexpr float kFrame = 1.0f / 60.0f;

float signedAngle(float degrees) { return engine::mathf::deltaAngle(0.0f, degrees); }

// A camera following a stand-in bike: a node with a BikeControl but no body or wheels, so the
// bike stays idle and every field keeps what the test writes (its one set-up error is muted).
struct CameraRig {
    engine::World world;
    engine::Input input;
    engine::Node* bikeNode = nullptr;
    BikeControl* bike = nullptr;
    BikeCamera* cam = nullptr;
    engine::Camera* lens = nullptr;
    engine::Text* speedText = nullptr;
    engine::Text* gearText = nullptr;
    engine::Image* needle = nullptr;
    engine::Image* bar = nullptr;

    CameraRig() {
        world.services().set<engine::Input>(&input);
        engine::log::setSink([](engine::log::Level, std::string_view) {});
        bikeNode = world.createNode("Bike");
        bikeNode->setPosition({10.0f, 2.0f, 30.0f});
        bike = bikeNode->addComponent<BikeControl>();
        engine::log::setSink({});
        engine::Node* c = world.createNode("Camera");
        lens = c->addComponent<engine::Camera>();
        cam = c->addComponent<BikeCamera>();
        cam->target = bikeNode;
        engine::Node* ui = world.createNode("UI");
        speedText = world.createNode("Speed", ui)->addComponent<engine::Text>();
        gearText = world.createNode("Gear", ui)->addComponent<engine::Text>();
        needle = world.createNode("Needle", ui)->addComponent<engine::Image>();
        bar = world.createNode("Bar", ui)->addComponent<engine::Image>();
        cam->BikeUI = {needle, bar, speedText, gearText};
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.tick(kFrame);
            input.beginFrame();
        }
    }
    void press(engine::Key key) {
        input.setKey(key, true);
        frame();
        input.setKey(key, false);
    }
};

TEST(BikeCamera, DashboardShowsSpeedGearRpmAndBoost) {
    const glm::vec4 green{0, 1, 0, 1}, red{1, 0, 0, 1}, white{1, 1, 1, 1};
    struct Case {
        bool automatic;
        int gear;
        bool neutral;
        float speed;
        const char* speedText;
        const char* gearText;
        glm::vec4 colour;
    };
    const Case cases[] = {
        {true, 0, false, 0.0f, "0", "N", white},      // at rest
        {true, 3, false, 150.7f, "150", "3", green},  // truncated, not rounded
        {true, 3, false, 0.9f, "0", "N", white},      // slowing below 1: any gear reads N
        {true, 0, false, 12.0f, "12", "R", red},      // reversing
        {false, 0, true, 80.0f, "80", "N", white},    // manual in neutral, at any speed
        {false, 2, false, 40.0f, "40", "2", green},  {false, 0, false, 5.0f, "5", "R", red},
    };
    CameraRig rig;
    rig.frame();
    for (const Case& c : cases) {
        rig.bike->bikeSetting.automaticGear = c.automatic;
        rig.bike->currentGear = c.gear;
        rig.bike->NeutralGear = c.neutral;
        rig.bike->speed = c.speed;
        rig.cam->ShowBikeUI();
        EXPECT_EQ(rig.speedText->text(), c.speedText) << c.speed;
        EXPECT_EQ(rig.gearText->text(), c.gearText) << c.gear << " at " << c.speed;
        EXPECT_EQ(rig.gearText->colour, c.colour) << c.gear << " at " << c.speed;
    }

    // The needle turns from 175 degrees at 0 rpm towards its stop at -90; the bar scales.
    struct Rpm {
        float rpm;
        float needle;  // degrees counter-clockwise on screen
    };
    for (const Rpm& r : {Rpm{0.0f, 175.0f}, Rpm{3500.0f, 0.0f}, Rpm{5200.0f, -85.0f}, Rpm{9000.0f, -90.0f}}) {
        rig.bike->motorRPM = r.rpm;
        rig.cam->ShowBikeUI();
        EXPECT_NEAR(signedAngle(rig.needle->node().eulerAngles().z), r.needle, 1e-3f) << r.rpm;
    }
    rig.bike->powerShift = 40.0f;
    rig.cam->ShowBikeUI();
    EXPECT_EQ(rig.bar->node().localScale(), glm::vec3(0.4f, 1.0f, 1.0f));
}

TEST(BikeCamera, FieldOfViewWidensWithSpeed) {
    CameraRig rig;
    for (const auto& [speed, fov] : {std::pair{0.0f, 60.0f}, {150.5f, 75.05f}, {300.0f, 90.0f}, {420.0f, 90.0f}}) {
        rig.bike->speed = speed;
        rig.frame();
        EXPECT_NEAR(rig.lens->fieldOfView, fov, 1e-3f) << speed;
    }
}

TEST(BikeCamera, ChaseViewSitsBehindTheLookPointOrEasesTowardsIt) {
    CameraRig rig;
    rig.bikeNode->setEulerAngles({0.0f, 90.0f, 0.0f});
    rig.frame(120);  // the smoothing has settled
    const glm::vec3 look = rig.bikeNode->position() + glm::vec3(0.0f, rig.cam->height, 0.0f);
    const glm::vec3 at = rig.cam->node().position();
    EXPECT_NEAR(glm::distance(at, look), rig.cam->distance, 1e-4f);
    // Behind (the bike faces +x) and above, looking down by Angle.
    EXPECT_LT(at.x, look.x - 4.0f);
    EXPECT_NEAR(rig.cam->node().eulerAngles().x, rig.cam->Angle, 0.01f);
    EXPECT_NEAR(rig.cam->node().eulerAngles().y, 90.0f, 0.01f);

    // Smooth follow closes 4 x frame time of the gap per frame.
    rig.cam->doSmoothFollow = true;
    rig.bikeNode->translate({0.0f, 0.0f, 10.0f}, true);
    const glm::vec3 before = rig.cam->node().position();
    rig.frame();
    const glm::vec3 wanted = before + glm::vec3(0.0f, 0.0f, 10.0f);
    EXPECT_LT(glm::distance(rig.cam->node().position(), before + (wanted - before) * (4.0f * kFrame)), 1e-3f);
}

// On a rough road the chase view shakes along its up axis, by a few centimetres at speed, and
// not at all standing still or on a smooth road.
TEST(BikeCamera, ARumblingRoadShakesTheChaseViewAtSpeed) {
    const auto shake = [](float rumble, float speed) {
        CameraRig r;
        r.bike->groundRumble = rumble;
        r.bike->speed = speed;
        r.frame(600);  // settled behind the bike
        const glm::vec3 rest = r.cam->node().position();
        float most = 0.0f;
        for (int i = 0; i < 60; ++i) {
            r.frame();
            most = std::max(most, glm::length(r.cam->node().position() - rest));
        }
        return most;
    };
    EXPECT_LT(shake(0.0f, 150.0f), 1e-4f);
    EXPECT_LT(shake(0.6f, 0.0f), 1e-4f);
    const float rough = shake(0.6f, 150.0f);
    EXPECT_GT(rough, 0.01f);
    EXPECT_LT(rough, 0.05f);
}

TEST(BikeCamera, RollIsCopiedAsASignedShare) {
    CameraRig rig;
    rig.cam->ChangedControls = true;
    rig.cam->zMultiplier = 0.5f;
    rig.bikeNode->setEulerAngles({0.0f, 0.0f, -10.0f});  // reads back as 350
    rig.frame(120);
    EXPECT_NEAR(signedAngle(rig.cam->node().eulerAngles().z), -5.0f, 0.05f);
    rig.cam->ChangedControls = false;
    rig.frame();
    EXPECT_NEAR(signedAngle(rig.cam->node().eulerAngles().z), 0.0f, 1e-3f);
}

TEST(BikeCamera, KeyCCyclesThroughTheViewpointsAndViewsArePlacedThere) {
    CameraRig rig;
    engine::Node* views[2];
    for (int i = 0; i < 2; ++i) {
        views[i] = rig.world.createNode("View", rig.bikeNode);
        views[i]->setLocalPosition({static_cast<float>(i) * 2.0f - 1.0f, 1.5f, 3.0f});
        views[i]->setLocalEulerAngles({10.0f, 180.0f, 0.0f});
        rig.bike->bikeSetting.cameraSwitchView.emplace_back(views[i]);
    }
    rig.frame();  // the start-up step takes the bike's viewpoints
    ASSERT_EQ(rig.cam->cameraSwitchView.size(), 2u);
    std::string seen;
    for (int i = 0; i < 4; ++i) {
        rig.press(engine::Key::C);
        seen += std::to_string(rig.cam->Switch);
    }
    EXPECT_EQ(seen, "1201");
    EXPECT_EQ(rig.cam->node().position(), views[0]->position());
    rig.frame(200);  // the rotation turns over towards the viewpoint's
    EXPECT_LT(engine::rotation::angle(rig.cam->node().rotation(), views[0]->rotation()), 0.5f);
    // A switch past the viewpoints there are shows the chase view instead of freezing.
    rig.cam->cameraSwitchView.pop_back();
    rig.cam->Switch = 2;
    engine::log::setSink([](engine::log::Level, std::string_view) {});
    rig.frame();
    engine::log::setSink({});
    EXPECT_NEAR(glm::distance(rig.cam->node().position(), rig.bikeNode->position() + glm::vec3(0, 1, 0)), 5.0f, 1e-3f);
}

TEST(BikeCamera, AfterACrashTheCameraStaysAndWatchesTheRider) {
    CameraRig rig;
    engine::Node* rider = rig.world.createNode("Rider");
    rig.bike->bikeSetting.bikerMan = rider;
    rig.frame(30);
    EXPECT_EQ(rig.cam->BikerMan.get(), rider);
    rig.bike->crash = true;
    rider->setPosition(rig.bikeNode->position() + glm::vec3(6.0f, 0.0f, 4.0f));
    const glm::vec3 at = rig.cam->node().position();
    rig.cam->Switch = 1;  // the crash view overrides a fixed view and leaves the switch alone
    rig.bikeNode->translate({0.0f, 0.0f, 20.0f}, true);
    rig.frame();
    EXPECT_EQ(rig.cam->node().position(), at);
    EXPECT_EQ(rig.cam->Switch, 1);
    const glm::vec3 toRider = glm::normalize(rider->position() - at);
    EXPECT_GT(glm::dot(rig.cam->node().forward(), toRider), 0.9999f);
}

TEST(BikeCamera, ButtonsDriveTheBikeTheCameraFollowsNow) {
    CameraRig rig;
    rig.frame();
    engine::log::setSink([](engine::log::Level, std::string_view) {});
    engine::Node* other = rig.world.createNode("Other");
    BikeControl* second = other->addComponent<BikeControl>();
    PlayerBikeInput& hands = attachPlayerInput(*second);
    PlayerBikeInput& firstHands = attachPlayerInput(*rig.bike);
    engine::log::setSink({});
    rig.cam->target = other;
    rig.frame();
    rig.cam->BikeSteer(-0.5f);
    rig.cam->BikeAccelForward(1.0f);
    rig.cam->BikeHandBrake(true);
    EXPECT_EQ(hands.touch.steerAmount, -0.5f);
    EXPECT_EQ(hands.touch.accelFwd, 1.0f);
    EXPECT_TRUE(hands.touch.handbrake);
    EXPECT_EQ(firstHands.touch.steerAmount, 0.0f);
}

TEST(BikeCamera, PoliceLightSwitchTogglesOnlyABikeThatHasThem) {
    CameraRig rig;
    rig.frame();
    rig.press(engine::Key::E);
    EXPECT_EQ(rig.cam->policeLightState(), 0);  // no lights: nothing changes

    auto* lights = rig.bikeNode->addComponent<PoliceLights>();
    rig.press(engine::Key::E);
    EXPECT_EQ(rig.cam->policeLightState(), 1);
    EXPECT_TRUE(lights->activeLight);
    rig.press(engine::Key::E);
    EXPECT_EQ(rig.cam->policeLightState(), 0);
    EXPECT_FALSE(lights->activeLight);
}

// The reset with real physics: key G (caught by the player's input, done by the bike's next
// step) lifts a bike lying on its side and stands it up along its heading, at most once
// every two seconds.
TEST(BikeCamera, KeyGRightsTheBikeOnceEveryTwoSeconds) {
    BikeWorld w;
    BikeControl& bike = w.addRider(defaultBikeEntry(), content::testGroundLayout().openArea);
    // The crash is set by hand below; the rider's own recovery would clear it at once.
    bike.bikeSetting.MainBody->find("Rider")->getComponent<BikeAnimation>()->setEnabled(false);
    engine::Node* c = w.world.createNode("Camera");
    auto* cam = c->addComponent<BikeCamera>();
    cam->target = &bike.node();
    engine::log::setSink([](engine::log::Level, std::string_view) {});  // it has no dashboard
    w.seconds(1.0f);
    bike.crash = true;
    bike.node().setRotation(engine::rotation::euler(0.0f, 30.0f, 85.0f));  // on its side
    w.seconds(1.0f);
    c->setEulerAngles({20.0f, 135.0f, 0.0f});

    const auto press = [&] {
        w.input.beginFrame();
        w.input.setKey(engine::Key::G, true);
        w.world.tick(BikeWorld::kStep);
        w.input.setKey(engine::Key::G, false);
        w.step();
    };
    press();
    EXPECT_GT(bike.rigidbody()->velocity().y, 0.5f);  // 3 m/s less what the step's contacts took
    EXPECT_GT(bike.node().up().y, 0.99f);
    EXPECT_NEAR(bike.node().eulerAngles().y, 30.0f, 1.0f);
    EXPECT_NEAR(bike.restCooldown(), 2.0f, 0.05f);

    w.seconds(1.0f);
    bike.node().setRotation(engine::rotation::euler(0.0f, 30.0f, 85.0f));
    const float fallingBefore = bike.rigidbody()->velocity().y;
    press();  // within the two seconds: no lift, no turn
    EXPECT_LT(bike.rigidbody()->velocity().y, fallingBefore + 0.5f);
    EXPECT_LT(bike.node().up().y, 0.5f);
    w.seconds(1.1f);
    EXPECT_EQ(bike.restCooldown(), 0.0f);
    press();
    EXPECT_GT(bike.node().up().y, 0.99f);
    engine::log::setSink({});
}

}  // namespace
