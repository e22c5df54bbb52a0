/*
 * Calls ShiftUp and ShiftDown directly and checks gear, neutral flag, gear sound and shift delay.
 * Gear 0 serves as both reverse and neutral, told apart by NeutralGear, and an automatic bike
 * skips neutral. An accepted shift blocks further ones until its delay has passed, so the tests
 * that shift repeatedly move the world's clock between calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bike_fixture.h"

// The gearbox on its own: the bike component is switched off so that no physics step or
// automatic rule changes gear behind the test's back; the shifts are called directly.
namespace {

// A bike in a world of its own. The world is declared before the reference because members are
// initialised in that order and makeBike needs a finished world.
struct Gearbox {
    BikeWorld w{false};
    BikeControl& bike;

    explicit Gearbox(bool automatic) : bike(makeBike(w, automatic)) {
        bike.setEnabled(false);
        w.step(5);  // the clock away from 0
    }
    static BikeControl& makeBike(BikeWorld& w, bool automatic) {
        BikeEntry e = defaultBikeEntry();
        e.tuning.automaticGear = automatic;
        return w.addBike(e, {0.0f, 50.0f, 0.0f});
    }
    int sounds() const { return bike.bikeSounds.switchGear->playCount(); }
    float now() const { return static_cast<float>(w.world.time().timeSinceLevelLoad()); }
    void wait(float s) { w.seconds(s); }
};

TEST(Gearbox, ANewAutomaticBikeIsInReverseAndAManualOneInNeutral) {
    Gearbox automatic(true), manual(false);
    EXPECT_EQ(automatic.bike.currentGear, 0);
    EXPECT_FALSE(automatic.bike.NeutralGear);
    EXPECT_EQ(manual.bike.currentGear, 0);
    EXPECT_TRUE(manual.bike.NeutralGear);
}

// One shift from a given state. For a manual gearbox, gear 0 with neutral false is reverse and
// gear 0 with neutral true is neutral.
struct Transition {
    const char* what;
    bool automatic;
    int gear;
    bool neutral;
    bool up;
    int wantGear;
    bool wantNeutral;  // accepted shifts play the gear sound and set the delay; ignored ones neither
    bool accepted;
};

const Transition kTransitions[] = {
    {"manual reverse up -> neutral", false, 0, false, true, 0, true, true},
    {"manual reverse down ignored", false, 0, false, false, 0, false, false},
    {"manual neutral up -> 1", false, 0, true, true, 1, false, true},
    {"manual neutral down -> reverse", false, 0, true, false, 0, false, true},
    {"manual 1 up -> 2", false, 1, false, true, 2, false, true},
    {"manual 1 down -> neutral", false, 1, false, false, 0, true, true},
    {"manual 3 up -> 4", false, 3, false, true, 4, false, true},
    {"manual 3 down -> 2", false, 3, false, false, 2, false, true},
    {"manual top up ignored", false, 5, false, true, 5, false, false},
    {"manual top down -> 4", false, 5, false, false, 4, false, true},
    {"automatic reverse up -> 1", true, 0, false, true, 1, false, true},
    {"automatic reverse down ignored", true, 0, false, false, 0, false, false},
    {"automatic 1 up -> 2", true, 1, false, true, 2, false, true},
    {"automatic 1 down -> reverse", true, 1, false, false, 0, false, true},
    {"automatic 4 down -> 3", true, 4, false, false, 3, false, true},
    {"automatic top up ignored", true, 5, false, true, 5, false, false},
    {"automatic top down -> 4", true, 5, false, false, 4, false, true},
};

TEST(Gearbox, EveryTransitionOfTheGearTable) {
    for (const Transition& t : kTransitions) {
        SCOPED_TRACE(t.what);
        Gearbox g(t.automatic);
        // The start state is written straight into the fields, which plays no sound and sets no
        // delay, so the sound count and delay below belong to this one shift.
        g.bike.currentGear = t.gear;
        g.bike.NeutralGear = t.neutral;
        const float now = g.now();
        if (t.up)
            g.bike.ShiftUp();
        else
            g.bike.ShiftDown();
        EXPECT_EQ(g.bike.currentGear, t.wantGear);
        EXPECT_EQ(g.bike.NeutralGear, t.wantNeutral);
        EXPECT_EQ(g.sounds(), t.accepted ? 1 : 0);
        // The delay is stored as a point in time: now + 1.0 after a shift up, now + 0.1 after a
        // shift down. An ignored shift leaves the initial 0.
        EXPECT_FLOAT_EQ(g.bike.shiftDelayTime(), !t.accepted ? 0.0f : now + (t.up ? 1.0f : 0.1f));
    }
}

TEST(Gearbox, AShiftUpHoldsEveryShiftForASecondAShiftDownForATenth) {
    Gearbox g(true);
    g.bike.currentGear = 2;
    g.bike.ShiftUp();
    g.wait(0.5f);
    g.bike.ShiftUp();    // too soon
    g.bike.ShiftDown();  // too soon as well
    EXPECT_EQ(g.bike.currentGear, 3);
    // 0.5 + 0.52 = 1.02 s after the shift up, just past its one second. The two refused calls did
    // not extend the delay.
    g.wait(0.52f);
    g.bike.ShiftDown();
    EXPECT_EQ(g.bike.currentGear, 2);
    g.wait(0.2f);
    g.bike.ShiftDown();
    EXPECT_EQ(g.bike.currentGear, 1);
    g.bike.ShiftDown();  // within 0.1 s of the last one
    EXPECT_EQ(g.bike.currentGear, 1);
    // Of the six calls three were accepted: 2 to 3, 3 to 2 and 2 to 1.
    EXPECT_EQ(g.sounds(), 3);
}

TEST(Gearbox, ManualShiftsDownFromSecondThroughNeutralIntoReverseAndNoFurther) {
    Gearbox g(false);
    g.bike.currentGear = 2;
    g.bike.NeutralGear = false;
    struct State {
        int gear;
        bool neutral;
    };
    std::vector<State> seen;
    for (int i = 0; i < 4; ++i) {
        g.bike.ShiftDown();
        seen.push_back({g.bike.currentGear, g.bike.NeutralGear});
        // Longer than the 0.1 s delay of a shift down, so the fourth call is refused because
        // reverse is the end and not because it comes too soon.
        g.wait(0.2f);
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].gear, 1);
    EXPECT_FALSE(seen[0].neutral);
    EXPECT_EQ(seen[1].gear, 0);
    EXPECT_TRUE(seen[1].neutral);
    EXPECT_EQ(seen[2].gear, 0);
    EXPECT_FALSE(seen[2].neutral);
    EXPECT_EQ(seen[3].gear, 0);
    EXPECT_FALSE(seen[3].neutral);
    // The path is 1, neutral, reverse, reverse; the last call changes nothing and stays silent.
    EXPECT_EQ(g.sounds(), 3);
}

}  // namespace
