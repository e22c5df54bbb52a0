/*
 * Attaches a virtual pad to SDL, pumps SDL's events into the input backend one frame at a time,
 * and reads the result back from the input object. A change made on the pad shows in the
 * assertions only after the next frame() call, so each group of pad calls is followed by one.
 * Rumble travels the other way, from the input object to the pad's callback. The second test needs
 * no pad and feeds mapping files to the backend.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/input/sdl_input_backend.h"
#include "virtual_pad.h"

// A pad through SDL's game controller layer, simulated with SDL's virtual joystick API.
namespace {

class SdlPad : public testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
            GTEST_SKIP() << "no SDL game controller layer: " << SDL_GetError();
        backend_ = std::make_unique<engine::SdlInputBackend>(input_, pointers_);
    }
    void TearDown() override {
        // The backend goes first, while the SDL subsystems it works with are still running.
        backend_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
    void frame() {
        backend_->beginFrame();
        pumpPadEvents(*backend_);
    }

    engine::Input input_;
    engine::PointerInput pointers_;
    std::unique_ptr<engine::SdlInputBackend> backend_;
};

TEST_F(SdlPad, APlugInWorksAtOnceItsResponseShapesTheStickAndAPullOutLetsGo) {
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    frame();
    ASSERT_EQ(input_.pads().size(), 1u);
    EXPECT_EQ(input_.pads()[0].name, "Virtual Test Pad");
    input_.setPadResponse(input_.pads()[0].guid, {0.2f, 0.0f, 1.0f});

    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -19660);  // 60 % left
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_NEAR(input_.getAxis("Vertical"), 1.0f, 1e-3f);
    EXPECT_NEAR(input_.getAxis("Horizontal"), -0.5f, 1e-3f);  // (0.6 - 0.2) / 0.8
    EXPECT_TRUE(input_.getButton("Jump"));

    // Full strength gives 65535; half gives 32767.5, which is expected cut down to 0x7FFF, not
    // rounded up.
    input_.rumble({1.0f, 0.5f, 100});
    frame();
    EXPECT_EQ(pad.rumbleLow, 0xFFFF);
    EXPECT_EQ(pad.rumbleHigh, 0x7FFF);

    // The trigger and button A are still held here, so the released values below can only come
    // from the disconnect.
    pad.unplug();
    frame();
    EXPECT_TRUE(input_.pads().empty());
    EXPECT_EQ(input_.padDisconnects(), 1);
    EXPECT_EQ(input_.getAxis("Vertical"), 0.0f);  // the throttle does not stay open
    EXPECT_FALSE(input_.getButton("Jump"));
}

TEST_F(SdlPad, AMappingFileOfOnesOwnIsReadAndAMissingOneIsNoError) {
    const std::string dir = testing::TempDir();
    std::string error;
    EXPECT_EQ(backend_->addMappingFile(dir + "/no-such-file.txt", error), 0);
    EXPECT_TRUE(error.empty());
    {
        FILE* f = std::fopen((dir + "/pads.txt").c_str(), "w");
        std::fputs("# a pad SDL does not know\n"
                   "03000000aaaa0000bbbb000000000000,Test Arcade Stick,a:b0,b:b1,start:b7,leftx:a0,lefty:a1,"
                   "platform:Linux,\n",
                   f);
        // Closing flushes the buffered text, so the backend reads a complete file.
        std::fclose(f);
    }
    EXPECT_EQ(backend_->addMappingFile(dir + "/pads.txt", error), 1) << error;
    EXPECT_TRUE(error.empty());
}

}  // namespace
