#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bike_fixture.h"
#include "engine/physics/collider.h"

// One physics step at a time on a bike standing on the flat, looking at what the step
// made of its inputs and what it handed to the wheels.
namespace {

// A player's bike with a manual gearbox in first gear: at rest in gear 0 the step turns a
// backward throttle into reverse drive, which would hide what the input itself was.
BikeControl& riderInFirstGear(BikeWorld& w) {
    BikeEntry e = defaultBikeEntry();
    e.tuning.automaticGear = false;
    BikeControl& b = w.addRider(e);
    // A new manual bike is in gear 0 with NeutralGear set, so both fields have to change. Writing
    // them directly also avoids the shift delay that ShiftUp would set.
    b.currentGear = 1;
    b.NeutralGear = false;
    return b;
}

PlayerBikeInput& hands(BikeControl& b) { return *b.getComponent<PlayerBikeInput>(); }

TEST(BikeInput, APlayersBikeWithoutControlAsksNothingAndADriversBikeRidesWhatItWrote) {
    BikeWorld w;
    BikeControl& parked = w.addRider();
    parked.activeControl = false;
    BikeControl& ai = w.addBike(defaultBikeEntry(), {10.0f, 0.0f, 0.0f});
    w.step();
    w.input.setKey(engine::Key::W, true);
    w.input.setKey(engine::Key::Space, true);
    for (BikeControl* b : {&parked, &ai}) {
        b->setThrottle(0.6f);
        b->intent.steer = -0.4f;
        b->intent.handbrake = true;
        b->intent.boost = true;
    }
    w.world.tick(BikeWorld::kStep);
    EXPECT_EQ(parked.accel, 0.0f);
    EXPECT_EQ(parked.steer, 0.0f);
    EXPECT_FALSE(parked.brake);
    EXPECT_FALSE(parked.shift);
    EXPECT_FLOAT_EQ(ai.accel, 0.6f);
    EXPECT_FLOAT_EQ(ai.steer, -0.4f);
    EXPECT_TRUE(ai.brake);
    EXPECT_TRUE(ai.shift);
    EXPECT_FLOAT_EQ(frontWheel(ai).steerAngle, -0.4f * 30.0f);
}

// A driver's throttle order holds until the next one; in reverse gear the bike turns it
// round at each step, as it always has. The tap sees what each step starts from.
TEST(BikeInput, AThrottleOrderHoldsUntilTheNextAndTheTapSeesWhatTheStepTook) {
    BikeWorld w;
    BikeControl& b = w.addBike();
    std::vector<BikeIntent> taken;
    b.intentTap = [&](const BikeIntent& i) { taken.push_back(i); };
    b.setThrottle(1.0f);
    b.intent.steer = 0.25f;
    w.step(3);
    ASSERT_EQ(taken.size(), 3u);
    for (const BikeIntent& i : taken) {
        EXPECT_FLOAT_EQ(i.throttle, 1.0f);
        EXPECT_FLOAT_EQ(i.steer, 0.25f);
    }
    b.intent.throttle = -1.0f;  // written without an order: the bike keeps its throttle
    w.step();
    EXPECT_FLOAT_EQ(taken.back().throttle, 1.0f);
    b.setThrottle(-1.0f);
    w.step();
    EXPECT_FLOAT_EQ(taken.back().throttle, -1.0f);
}

TEST(BikeInput, GearRequestsShiftAManualGearboxOnceAndAResetRightsTheBike) {
    BikeWorld w;
    BikeControl& b = riderInFirstGear(w);
    w.step();
    w.seconds(1.1f);  // past the hold-off of the first shift
    w.input.beginFrame();
    w.input.setKey(engine::Key::PageUp, true);
    w.world.tick(BikeWorld::kStep);  // caught in the frame
    EXPECT_EQ(b.currentGear, 1);
    w.step();  // sent with the next step
    EXPECT_EQ(b.currentGear, 2);
    w.step(60);  // held down: no further shift
    EXPECT_EQ(b.currentGear, 2);
    BikeControl& driven = w.addBike(defaultBikeEntry(), {10.0f, 0.0f, 0.0f});
    driven.intent.reset = true;  // a driver's one-shot request, spent by the step
    w.step();
    EXPECT_NEAR(driven.restCooldown(), 2.0f, 0.05f);
    EXPECT_FALSE(driven.intent.reset);
}

TEST(BikeInput, TouchModeTakesTheWrittenThrottleAndEasesTheSteering) {
    BikeWorld w;
    BikeControl& b = riderInFirstGear(w);
    PlayerBikeInput& h = hands(b);
    h.controlMode = ControlMode::touch;
    h.touch.accelBack = -0.5f;
    h.touch.steerAmount = 1.0f;
    h.touch.handbrake = true;
    w.step();
    EXPECT_FLOAT_EQ(b.accel, -0.5f);
    EXPECT_FLOAT_EQ(b.steer, 0.07f);
    EXPECT_TRUE(b.brake);
    h.touch.accelFwd = 0.8f;  // forward wins over backward
    w.step(2);
    EXPECT_FLOAT_EQ(b.accel, 0.8f);
    EXPECT_FLOAT_EQ(b.steer, 0.21f);
}

// One row of the simple mode table. The set member is a plain function pointer, so the lambdas in
// the table can capture nothing and get the world and the bike as arguments. The four values are
// what the bike's inputs must read after a single step.
struct SimpleCase {
    const char* what;
    void (*set)(BikeWorld&, BikeControl&);
    float accel;
    float steer;  // after one step from 0
    bool brake;
    bool shift;
};

// Makes a touch button with a fixed reading. The caller passes the signed value itself: direction
// does not flip the sign of input, so a button with direction -1 is given a negative input.
KestUIController* button(BikeWorld& w, float input, int direction) {
    auto* b = w.world.createNode("Button")->addComponent<KestUIController>();
    b->direction = direction;
    b->input = input;
    b->sensitivity = 0.0f;  // holds the value the test gives it
    return b;
}

const SimpleCase kSimple[] = {
    {"keys: throttle and steering",
     [](BikeWorld& w, BikeControl&) {
         // The throttle jumps to 1 at once, while the steering gets only 0.1 of the way in one
         // step.
         w.input.setKey(engine::Key::W, true);
         w.input.setKey(engine::Key::RightArrow, true);
     },
     1.0f, 0.1f, false, false},
    {"keys: brake, handbrake and boost",
     [](BikeWorld& w, BikeControl&) {
         w.input.setKey(engine::Key::S, true);
         w.input.setKey(engine::Key::Space, true);
         w.input.setKey(engine::Key::RightShift, true);
     },
     -1.0f, 0.0f, true, true},
    {"touch buttons: signed sums of each pair",
     [](BikeWorld& w, BikeControl& b) {
         hands(b).fakeVerticalDown = button(w, -0.25f, -1);
         hands(b).fakeVerticalUp = button(w, 0.75f, 1);
         hands(b).fakeHorizontalUp = button(w, 0.0f, 1);
         hands(b).fakeHorizontalDown = button(w, -0.05f, -1);
         hands(b).fakeJump = button(w, 1.0f, 1);
     },
     0.5f, -0.05f, true, false},
    {"touch handbrake counts only at exactly 1",
     [](BikeWorld& w, BikeControl& b) { hands(b).fakeJump = button(w, 0.99f, 1); }, 0.0f, 0.0f, false, false},
    {"keys win over touch buttons",
     [](BikeWorld& w, BikeControl& b) {
         hands(b).fakeVerticalDown = button(w, -1.0f, -1);
         hands(b).fakeVerticalUp = button(w, 0.0f, 1);
         w.input.setKey(engine::Key::UpArrow, true);
     },
     1.0f, 0.0f, false, false},
    {"tilt replaces the steering, unclamped",
     [](BikeWorld& w, BikeControl& b) {
         hands(b).tiltControls = true;
         hands(b).tiltSen = 2.0f;
         w.input.setAcceleration({0.8f, 0.0f, -0.6f});
         w.input.setKey(engine::Key::LeftArrow, true);
     },
     0.0f, 1.6f, false, false},
    {"crashed: steering and throttle off",
     [](BikeWorld& w, BikeControl& b) {
         b.crash = true;
         w.input.setKey(engine::Key::W, true);
         w.input.setKey(engine::Key::D, true);
     },
     0.0f, 0.0f, false, false},
};

TEST(BikeInput, SimpleModeReadsKeysTouchButtonsAndTilt) {
    for (const SimpleCase& c : kSimple) {
        SCOPED_TRACE(c.what);
        BikeWorld w;
        BikeControl& b = riderInFirstGear(w);
        c.set(w, b);
        w.world.tick(BikeWorld::kStep);  // no beginFrame: the keys stay as set
        EXPECT_FLOAT_EQ(b.accel, c.accel);
        EXPECT_FLOAT_EQ(b.steer, c.steer);
        EXPECT_EQ(b.brake, c.brake);
        EXPECT_EQ(b.shift, c.shift);
    }
}

TEST(BikeInput, TiltSteersTheFrontWheelBeyondItsLockAtLowSpeed) {
    BikeWorld w;
    BikeControl& b = w.addRider();
    hands(b).tiltControls = true;
    hands(b).tiltSen = 2.0f;
    w.input.setAcceleration({0.8f, 0.0f, -0.6f});
    w.step();
    EXPECT_FLOAT_EQ(frontWheel(b).steerAngle, 1.6f * 30.0f);
    EXPECT_FLOAT_EQ(rearWheel(b).steerAngle, 0.0f);
}

TEST(BikeInput, AnUnknownControlModeLeavesThePlayersInputsAlone) {
    BikeWorld w;
    BikeControl& b = w.addRider();
    hands(b).controlMode = static_cast<ControlMode>(0);
    b.intent.throttle = 0.3f;
    b.intent.steer = 0.2f;
    w.input.setKey(engine::Key::S, true);
    w.step();
    EXPECT_FLOAT_EQ(b.accel, 0.3f);
    EXPECT_FLOAT_EQ(b.steer, 0.2f);
}

TEST(BikeStep, FullThrottleFromRestShiftsIntoFirstAndAsksFor550Rpm) {
    BikeWorld w;
    BikeControl& b = w.addRider();
    w.input.setKey(engine::Key::W, true);
    w.step();
    EXPECT_EQ(b.currentGear, 1);
    EXPECT_FALSE(b.NeutralGear);
    EXPECT_FLOAT_EQ(b.wantedEngineRPM(), 550.0f);
}

TEST(BikeStep, ANeutralEngineRevsTowards14000TimesTheThrottleAndBouncesOffTheLimiter) {
    // Full throttle climbs past the redline from the limiter's floor at once, so it sits
    // there; half throttle climbs back up to it and drops again.
    const struct {
        float throttle;
        bool bounces;
    } cases[] = {{1.0f, false}, {0.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.throttle);
        BikeWorld w;
        BikeEntry e = defaultBikeEntry();
        // A manual bike starts in neutral, and the test calls no shift, so the engine runs without
        // load.
        e.tuning.automaticGear = false;
        BikeControl& b = w.addRider(e);
        // Half throttle aims at 0.5 x 14000 = 7000 rpm, still above 5500, so both cases run into
        // the limiter. The axis is set because a key gives only full throttle.
        w.input.setAxis("Vertical", c.throttle);
        float highest = 0.0f, previous = 0.0f;
        int drops = 0;
        for (int i = 0; i < 150; ++i) {
            w.step();
            highest = std::max(highest, b.motorRPM);
            // A fall in rpm has to end exactly on the limiter's floor of 5200. Ten falls in 150
            // steps allow about 15 steps for each bounce.
            if (b.motorRPM < previous) {
                EXPECT_FLOAT_EQ(b.motorRPM, 5200.0f);
                ++drops;
            }
            previous = b.motorRPM;
        }
        EXPECT_LE(highest, 5500.0f);
        if (c.bounces) {
            EXPECT_GT(highest, 5400.0f);
            EXPECT_GE(drops, 10);
        } else {
            EXPECT_FLOAT_EQ(b.motorRPM, 5200.0f);
        }
        EXPECT_TRUE(b.NeutralGear);
        EXPECT_LT(b.speed, 1.0f);  // no drive in neutral
    }
}

TEST(BikeStep, TheSteeringLockNarrowsAboveSpeed30) {
    const struct {
        float speed;
        float lock;
    } cases[] = {{0.0f, 30.0f}, {30.0f, 30.0f}, {60.0f, 15.0f}, {90.0f, 10.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        BikeWorld w;
        BikeControl& b = w.addBike();
        b.intent.steer = 1.0f;
        w.step();
        b.rigidbody()->setVelocity({0.0f, 0.0f, c.speed / 2.7f});
        w.step();
        EXPECT_NEAR(frontWheel(b).steerAngle, c.lock, 1e-3f);
    }
}

TEST(BikeStep, AtTheSpeedLimitTheDriveWheelIsBrakedInsteadOfDriven) {
    for (const float over : {-1.0f, 0.0f}) {
        SCOPED_TRACE(over);
        BikeWorld w;
        BikeEntry e = defaultBikeEntry();
        e.tuning.automaticGear = false;
        BikeControl& b = w.addBike(e);
        b.currentGear = 5;
        b.NeutralGear = false;
        b.setThrottle(1.0f);
        w.step();
        b.rigidbody()->setVelocity({0.0f, 0.0f, (e.tuning.LimitForwardSpeed + over) / 2.7f});
        w.step();
        ASSERT_LE(std::fabs(rearWheel(b).rpm()), std::fabs(b.wantedEngineRPM()));
        if (over < 0.0f) {
            EXPECT_GT(rearWheel(b).motorTorque, 0.0f);
            EXPECT_EQ(rearWheel(b).brakeTorque, 0.0f);
        } else {
            EXPECT_EQ(rearWheel(b).motorTorque, 0.0f);
            EXPECT_EQ(rearWheel(b).brakeTorque, 2000.0f);
        }
    }
}

// In the air a bike falls at gravity and its tuning's light press (in g, whatever its mass),
// and the flight's time runs.
TEST(BikeStep, WithBothWheelsInTheAirTheBikeFliesUnderItsAirPress) {
    for (const float press : {0.25f, 1.0f}) {
        BikeWorld w(false);
        BikeEntry e = defaultBikeEntry();
        e.tuning.airDownForce = press;
        BikeControl& b = w.addBike(e, {0.0f, 100.0f, 0.0f});
        w.step();
        const float v1 = b.rigidbody()->velocity().y;
        w.step();
        const float v2 = b.rigidbody()->velocity().y;
        EXPECT_NEAR(v2 - v1, -9.81f * (1.0f + press) * BikeWorld::kStep, 0.01f);
        EXPECT_EQ(b.rigidbody()->centerOfMass(), glm::vec3(0.0f, 0.2f, 0.0f));
        EXPECT_FALSE(b.grounded);
        EXPECT_TRUE(b.airborne);
        w.step(10);
        EXPECT_NEAR(b.flightTime(), 11 * BikeWorld::kStep, 1e-4f);  // from the second step: the first knows no ground
    }
}

TEST(BikeStep, GroundedFollowsTheRearWheel) {
    for (const bool rearDown : {true, false}) {
        SCOPED_TRACE(rearDown ? "rear wheel down" : "front wheel down");
        BikeWorld w(false);
        const BikeEntry e = defaultBikeEntry();
        // A block under one wheel only.
        auto* block = w.world.createNode("Block")->addComponent<engine::BoxCollider>();
        // The block's top is at -0.5 + 0.5 = 0, the height the bike is placed at. It is 0.6 long
        // and centred half a wheelbase behind or ahead of the origin, so the other wheel hangs
        // over nothing.
        block->size = {1.0f, 1.0f, 0.6f};
        block->center = {0.0f, -0.5f, (rearDown ? -0.5f : 0.5f) * e.wheelbase};
        BikeControl& b = w.addBike(e);
        w.step(2);
        EXPECT_EQ(rearWheel(b).isGrounded(), rearDown);
        EXPECT_EQ(frontWheel(b).isGrounded(), !rearDown);
        // Contact of the front wheel alone leaves grounded false.
        EXPECT_EQ(b.grounded, rearDown);
        // One wheel down: no pressing down, the riding centre of mass stays.
        EXPECT_EQ(b.rigidbody()->centerOfMass(), e.tuning.shiftCentre);
    }
}

}  // namespace

namespace {

TEST(BikeStep, TwoBikesThatTouchBothPlayTheirCollisionSound) {
    BikeWorld w;
    const BikeEntry e = defaultBikeEntry();
    // One behind the other, 10 cm between their bodies; the rear one rolls into the front one.
    BikeControl& front = w.addBike(e, {0.0f, 0.0f, 0.0f});
    BikeControl& rear = w.addBike(e, {0.0f, 0.0f, -(e.bodySize.z + 0.1f)});
    BikeControl& apart = w.addBike(e, {5.0f, 0.0f, 0.0f});
    w.step(5);
    // Placing the bikes must not itself count as a crash, so the count is checked before the push.
    EXPECT_EQ(rear.bikeSounds.lowCrash->playCount(), 0);
    rear.rigidbody()->setVelocity({0.0f, 0.0f, 3.0f});
    // At 3 m/s the 0.1 m gap closes in about 0.03 s, so half a second is ample. The contact may
    // sound more than once, hence the checks for at least 1.
    w.seconds(0.5f);
    EXPECT_GE(rear.bikeSounds.lowCrash->playCount(), 1);
    EXPECT_GE(front.bikeSounds.lowCrash->playCount(), 1);
    EXPECT_EQ(apart.bikeSounds.lowCrash->playCount(), 0);
}

}  // namespace
