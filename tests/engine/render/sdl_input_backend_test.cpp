/*
 * Synthetic SDL events go through the backend's event handler, and the tests read the outcome from
 * the two objects it drives: the key, axis and acceleration state, and the pointer state. A small
 * harness owns all three and builds the events. The tests call the backend's beginFrame where
 * one-frame facts such as "pressed now" must expire before the next event.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <glm/geometric.hpp>

#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/input/sdl_input_backend.h"

// The backend's translation, fed with made-up SDL events (no window or device needed).
namespace {

using engine::Input;
using engine::Key;
using engine::PointerInput;
using engine::PointerPhase;
using engine::SdlInputBackend;

// The backend is given references to the other two members, so it is declared last: members are
// built in declaration order and destroyed in reverse.
struct Backend {
    Input input;
    PointerInput pointers;
    SdlInputBackend sdl{input, pointers};

    void key(SDL_Scancode s, bool down, bool repeat = false) {
        // Zeroing the event first gives the fields not set here a defined value. The other helpers
        // do the same.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = s;
        e.key.repeat = repeat ? 1 : 0;
        sdl.handleEvent(e);
    }
    void mouse(Uint32 type, int x, int y, int dx = 0, int dy = 0, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the event type may be filled.
        // Motion also carries relative movement, which the tilt test uses.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = dx;
            e.motion.yrel = dy;
            e.motion.which = which;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
        }
        sdl.handleEvent(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse, which
    // comes in window points.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        sdl.handleEvent(e);
    }
    void axis(Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = value;
        sdl.handleEvent(e);
    }
};

TEST(SdlInputBackend, KeysArriveByPosition) {
    const std::pair<SDL_Scancode, Key> cases[] = {
        {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_0, Key::Alpha0},
        {SDL_SCANCODE_9, Key::Alpha9},
        {SDL_SCANCODE_F10, Key::F10},
        {SDL_SCANCODE_PAGEUP, Key::PageUp},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_KP_ENTER, Key::Return},
        {SDL_SCANCODE_CAPSLOCK, Key::Unknown},
    };
    // The keypad's Enter shares a key with the main one, and a key without a counterpart maps to
    // Unknown.
    for (const auto& [scancode, key] : cases) EXPECT_EQ(SdlInputBackend::keyFromScancode(scancode), key) << scancode;

    Backend b;
    b.sdl.beginFrame();
    b.key(SDL_SCANCODE_LEFT, true);
    EXPECT_TRUE(b.input.getKeyDown(Key::LeftArrow));
    EXPECT_EQ(b.input.getAxis("Horizontal"), -1.0f);
    // A new frame ends the "went down" state of the first press, so the check after the
    // auto-repeat sees only what the repeat itself did.
    b.sdl.beginFrame();
    b.key(SDL_SCANCODE_LEFT, true, true);  // auto-repeat is no new press
    EXPECT_FALSE(b.input.getKeyDown(Key::LeftArrow));
    b.key(SDL_SCANCODE_LEFT, false);
    EXPECT_TRUE(b.input.getKeyUp(Key::LeftArrow));
}

TEST(SdlInputBackend, MouseIsTouchZeroInDrawablePixelsAndFingersCountFromOne) {
    Backend b;
    b.sdl.setSurface({640, 360}, {1280, 720});  // a high-DPI screen: two pixels per point
    b.mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    b.mouse(SDL_MOUSEMOTION, 15, 20);
    b.mouse(SDL_MOUSEBUTTONDOWN, 50, 50, 0, 0, SDL_TOUCH_MOUSEID);  // a touch SDL also sent as a mouse
    // The third mouse event carries SDL's touch-mouse id and is dropped. Otherwise one finger
    // would count as both a mouse and a touch.
    ASSERT_EQ(b.pointers.events().size(), 2u);
    EXPECT_EQ(b.pointers.events()[0].id, PointerInput::kMouse);
    // The point (15, 20) is doubled on both axes by the ratio of 1280 x 720 to 640 x 360.
    EXPECT_EQ(b.pointers.events()[1].position, glm::vec2(30, 40));

    b.finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f);
    b.finger(SDL_FINGERDOWN, 555, 0.0f, 1.0f);
    ASSERT_NE(b.pointers.find(1), nullptr);
    // Finger fractions scale by the drawable size: 0.5 x 1280 = 640 and 0.25 x 720 = 180.
    EXPECT_EQ(b.pointers.find(1)->position, glm::vec2(640, 180));
    ASSERT_NE(b.pointers.find(2), nullptr);
    b.finger(SDL_FINGERUP, 777, 0.5f, 0.25f);
    // Finger 777 gave up id 1 while 555 still holds id 2, so the new finger takes the lowest free
    // id.
    b.finger(SDL_FINGERDOWN, 999, 0.1f, 0.1f);  // a free id is used again
    EXPECT_NE(b.pointers.find(1), nullptr);
    b.finger(SDL_FINGERMOTION, 12345, 0.3f, 0.3f);  // unknown finger: ignored
    // The three are the mouse, which was never released, and fingers 555 and 999.
    EXPECT_EQ(b.pointers.pointers().size(), 3u);
}

TEST(SdlInputBackend, ControllerStickAndTriggersDriveTheAxes) {
    Backend b;
    b.axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
    EXPECT_EQ(b.input.getAxis("Horizontal"), 0.0f);
    b.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_FLOAT_EQ(b.input.getAxis("Horizontal"), 1.0f);
    b.axis(SDL_CONTROLLER_AXIS_LEFTX, -16384);
    // Half deflection reads about -0.41 rather than -0.5, because the range beyond the dead zone
    // is stretched to begin at 0 and still reach 1. A dead zone near 0.15 fits: (0.5 - 0.15) / (1
    // - 0.15) is about 0.41.
    EXPECT_NEAR(b.input.getAxis("Horizontal"), -0.41f, 0.01f);
    b.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_FLOAT_EQ(b.input.getAxis("Vertical"), 1.0f);  // throttle
    b.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    // The right trigger keeps its last value until another event changes it, so the sum here is 1
    // - 1 = 0.
    EXPECT_FLOAT_EQ(b.input.getAxis("Vertical"), 0.0f);  // both pulled: they cancel
    b.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_FLOAT_EQ(b.input.getAxis("Vertical"), -1.0f);  // brake

    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    b.sdl.handleEvent(e);
    EXPECT_TRUE(b.input.getButtonDown("Jump"));
}

TEST(SdlInputBackend, HoldingTAndMovingTheMouseTiltsTheEmulatedPhone) {
    Backend b;
    // The tilt below is emulated with the mouse, so the test first makes sure that no real sensor
    // is reported.
    ASSERT_FALSE(b.sdl.hasAccelerometer());
    b.mouse(SDL_MOUSEMOTION, 0, 0, 200, 0);  // without T the mouse does not tilt
    EXPECT_EQ(b.input.acceleration(), glm::vec3(0, 0, -1));
    b.key(SDL_SCANCODE_T, true);
    // 120 units of movement give 30 degrees, a quarter degree per unit. Then x is sin 30 = 0.5 and
    // z is -cos 30 = -0.866.
    b.mouse(SDL_MOUSEMOTION, 0, 0, 120, 0);  // 30 degrees to the right
    EXPECT_NEAR(b.input.acceleration().x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.input.acceleration().z, -0.866f, 1e-3f);
    b.mouse(SDL_MOUSEMOTION, 0, 0, 0, -120);  // and away from the player
    EXPECT_GT(b.input.acceleration().y, 0.4f);
    // Tilting on both axes must turn the gravity vector and not lengthen it.
    EXPECT_NEAR(glm::length(b.input.acceleration()), 1.0f, 1e-4f);
    b.key(SDL_SCANCODE_T, false);
    // Letting go of T returns the phone to lying flat, so no tilt is left over for the next hold.
    EXPECT_EQ(b.input.acceleration(), glm::vec3(0, 0, -1));
}

TEST(SdlInputBackend, LosingFocusLetsGoOfEverything) {
    Backend b;
    b.key(SDL_SCANCODE_UP, true);
    b.mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    b.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // Ending the frame of the presses makes the key-up seen below belong to the focus loss.
    b.sdl.beginFrame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    b.sdl.handleEvent(e);
    EXPECT_FALSE(b.input.getKey(Key::UpArrow));
    EXPECT_TRUE(b.input.getKeyUp(Key::UpArrow));
    // The trigger sent no release event, so its axis must be reset by the focus loss too, or the
    // throttle would stay on.
    EXPECT_EQ(b.input.getAxis("Vertical"), 0.0f);
    EXPECT_FALSE(b.pointers.touching());
}

}  // namespace
