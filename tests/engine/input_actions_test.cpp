/*
 * Feeds key, pad and acceleration readings straight into engine::Input and checks the axes,
 * buttons and action presses that come out, along with the binding table and the stick curve
 * behind them. No window or device is involved, since the setters stand in for platform events.
 * Each test builds its own objects, so none depends on another's order. Binding edits are made on
 * a local ActionBindings, which steers an Input only once it is handed over with setBindings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/action_bindings.h"
#include "engine/input/analogue_response.h"
#include "engine/input/input.h"

namespace {

using engine::Action;
using engine::ActionBindings;
using engine::Input;
using engine::Key;
using engine::PadAxis;
using engine::PadButton;
using engine::PadInput;

TEST(InputActions, ANewKeySteersAndTheKeyItReplacedDoesNothing) {
    Input in;
    ActionBindings b = ActionBindings::defaults();
    b.setKey(Action::SteerLeft, 0, Key::J);
    in.setBindings(b);
    in.setKey(Key::LeftArrow, true);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
    in.setKey(Key::LeftArrow, false);
    in.setKey(Key::J, true);
    EXPECT_EQ(in.getAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(in.actionPressed(Action::SteerLeft));
    // J has to be up before A goes down, or the -1 below could still come from J.
    in.setKey(Key::J, false);
    in.setKey(Key::A, true);  // the second slot is kept
    EXPECT_EQ(in.getAxis("Horizontal"), -1.0f);
}

TEST(InputActions, AConflictIsFoundAndASwapGivesTheOtherActionTheOldKey) {
    ActionBindings b = ActionBindings::defaults();
    // The second argument is the action left out of the search, so the answer names only some
    // other action holding the key.
    EXPECT_EQ(b.ownerOf(Key::W, Action::SteerLeft), Action::Throttle);
    EXPECT_EQ(b.ownerOf(Key::W, Action::Throttle), std::nullopt);  // its own key is no conflict
    EXPECT_EQ(b.bindKeySwapping(Action::SteerLeft, 0, Key::W), Action::Throttle);
    EXPECT_EQ(b.of(Action::SteerLeft).keys[0], Key::W);
    EXPECT_EQ(b.of(Action::Throttle).keys[0], Key::UpArrow);
    // The displaced LeftArrow lands in Throttle's second slot, beside the UpArrow it keeps, so
    // neither action ends up a key short.
    EXPECT_EQ(b.of(Action::Throttle).keys[1], Key::LeftArrow);
    EXPECT_EQ(b.ownerOf(Key::W, Action::Throttle), Action::SteerLeft);

    // An action has a single pad input, so this swap names no slot: Camera gives its Y for
    // Handbrake's A.
    EXPECT_EQ(b.bindPadSwapping(Action::Camera, PadInput::button(PadButton::A)), Action::Handbrake);
    EXPECT_EQ(b.of(Action::Handbrake).pad, PadInput::button(PadButton::Y));

    b.resetToDefaults();
    EXPECT_EQ(b, ActionBindings::defaults());
}

// The cast from the loop index relies on Action values running from 0 without gaps. A new action
// whose default key or pad input is already taken fails here under its own name.
TEST(InputActions, EveryInputOfTheDefaultsBelongsToOneAction) {
    const ActionBindings b = ActionBindings::defaults();
    for (int i = 0; i < engine::kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        for (Key k : b.of(a).keys) EXPECT_EQ(b.ownerOf(k, a), std::nullopt) << engine::actionName(a);
        EXPECT_EQ(b.ownerOf(b.of(a).pad, a), std::nullopt) << engine::actionName(a);
    }
}

TEST(InputActions, BindingTextRoundTripsAndBadTextSaysWhy) {
    const ActionBindings b = ActionBindings::defaults();
    for (int i = 0; i < engine::kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        std::string error;
        const auto back = ActionBindings::parse(b.text(a), error);
        // ASSERT rather than EXPECT, because the next line dereferences the result.
        ASSERT_TRUE(back) << b.text(a) << ": " << error;
        EXPECT_EQ(*back, b.of(a)) << b.text(a);
    }
    EXPECT_EQ(b.text(Action::SteerLeft), "keys=left,a pad=left-x-");
    // Each row holds one fault and the whole message it must give, so rewording a parser error
    // means editing this table too.
    const std::pair<const char*, const char*> bad[] = {
        {"keys=left,blob pad=a", "\"blob\" is not a key name"},
        {"keys=a,b,c pad=a", "more than 2 keys"},
        {"keys=a pad=trigger-left-", "\"trigger-left-\" is not a pad input"},
        {"keys=a", "pad=... is missing"},
        {"pad=a", "keys=... is missing"},
        {"keys=a pad=a extra", "\"extra\" is neither keys=... nor pad=..."},
    };
    for (const auto& [text, why] : bad) {
        std::string error;
        EXPECT_FALSE(ActionBindings::parse(text, error)) << text;
        EXPECT_EQ(error, why) << text;
    }
}

TEST(InputActions, DeadZoneCurveAndSensitivityShapeTheStick) {
    struct Row {
        float deadZone, curve, sensitivity, raw, expected;
    };
    const Row rows[] = {
        {0.15f, 0.0f, 1.0f, 0.10f, 0.0f},      // inside the dead zone
        {0.15f, 0.0f, 1.0f, 0.575f, 0.5f},     // linear beyond it
        {0.15f, 0.0f, 1.0f, -1.0f, -1.0f},     // full travel, sign kept
        {0.0f, 0.0f, 1.0f, 0.5f, 0.5f},        // no dead zone: as read
        {0.0f, 0.5f, 1.0f, 0.5f, 0.25f},       // progressive: travel^2
        {0.0f, 1.0f, 1.0f, 0.5f, 0.125f},      // strongly progressive: travel^3
        {0.0f, 0.0f, 2.0f, 0.3f, 0.6f},        // sensitivity
        {0.0f, 0.0f, 2.0f, 0.8f, 1.0f},        // clamped at full
        {0.2f, 1.0f, 1.0f, 0.6f, 0.125f},      // dead zone then curve
        {0.15f, 0.0f, 1.0f, NAN, 0.0f},        // a broken reading is rest
        {5.0f, -1.0f, 100.0f, 0.5f, 0.0f},     // out-of-range settings are clamped (0.9, 0, 3)
    };
    for (const Row& r : rows) {
        const engine::AnalogueResponse response{r.deadZone, r.curve, r.sensitivity};
        // A NaN result would fail this comparison, so the NAN row does prove that a real zero
        // comes back.
        EXPECT_NEAR(response.apply(r.raw), r.expected, 1e-5f)
            << "dead " << r.deadZone << " curve " << r.curve << " sens " << r.sensitivity << " raw " << r.raw;
    }
}

TEST(InputActions, PadAxesAndButtonsDriveActionsAndAPulledPadLetsGo) {
    Input in;
    in.padConnected({7, "Pad", "guid-7"});
    in.setPadAxis(PadAxis::TriggerRight, 0.8f);
    in.setPadAxis(PadAxis::LeftX, -0.4f);
    in.setPadButton(PadButton::A, true);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.8f);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.4f);
    EXPECT_TRUE(in.getButton("Jump"));
    EXPECT_TRUE(in.actionPressed(Action::Throttle));
    EXPECT_TRUE(in.keysOrPadActive());
    in.beginFrame();
    EXPECT_FALSE(in.actionPressed(Action::Throttle));  // held, no new press
    EXPECT_EQ(in.padDisconnects(), 0);
    // Trigger, stick and button are all still held here; the disconnect alone must bring them to
    // rest, as no release follows.
    in.padDisconnected(7);
    EXPECT_EQ(in.padDisconnects(), 1);
    EXPECT_TRUE(in.pads().empty());
    EXPECT_EQ(in.getAxis("Vertical"), 0.0f);
    EXPECT_FALSE(in.getButton("Jump"));
    in.padDisconnected(7);  // unknown by now: nothing more
    EXPECT_EQ(in.padDisconnects(), 1);
}

// The expected values subtract angles, not components: held at 30 degrees after recentring at 20,
// x must be sin 10 = 0.174, whereas sin 30 - sin 20 would be 0.158.
TEST(InputActions, TiltRecentreMakesTheHeldAngleStraight) {
    Input in;
    const auto tilted = [](float rollDegrees) {
        const float r = rollDegrees * 3.14159265f / 180.0f;
        return glm::vec3(std::sin(r), 0.0f, -std::cos(r));
    };
    in.setAcceleration(tilted(20.0f));
    EXPECT_NEAR(in.acceleration().x, tilted(20.0f).x, 1e-5f);  // identity before calibration
    in.recentreTilt();
    EXPECT_NEAR(in.acceleration().x, 0.0f, 1e-5f);
    in.setAcceleration(tilted(30.0f));
    EXPECT_NEAR(in.acceleration().x, tilted(10.0f).x, 1e-5f);

    // Starting from the current calibration keeps the 20 degree centre while the other two
    // settings change.
    engine::TiltCalibration c = in.tiltCalibration();
    c.deadZoneDegrees = 5.0f;
    c.sensitivity = 2.0f;
    in.setTiltCalibration(c);
    EXPECT_NEAR(in.acceleration().x, tilted(10.0f).x, 1e-5f);  // (10 - 5) x 2
    in.setAcceleration(tilted(23.0f));
    EXPECT_NEAR(in.acceleration().x, 0.0f, 1e-5f);  // inside the dead zone
}

}  // namespace
