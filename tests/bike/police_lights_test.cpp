#include <gtest/gtest.h>

#include <string>

#include "bike/police_lights.h"
#include "engine/audio/audio_source.h"
#include "engine/node.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"

// The flash cycle and the siren of a police bike, frame by frame.
namespace {

struct PoliceRig {
    engine::World world;
    engine::Node* bike = nullptr;
    PoliceLights* police = nullptr;
    engine::Light* red = nullptr;
    engine::Light* blue = nullptr;
    engine::AudioSource* siren = nullptr;

    PoliceRig() {
        bike = world.createNode("Bike");
        bike->setActive(false);  // wired up before it wakes, as the scene does
        red = world.createNode("Red", bike)->addComponent<engine::Light>();
        red->node().addComponent<engine::MeshRenderer>();
        blue = world.createNode("Blue", bike)->addComponent<engine::Light>();
        siren = world.createNode("Siren", bike)->addComponent<engine::AudioSource>();
        siren->loop = true;
        police = bike->addComponent<PoliceLights>();
        police->RedLights.emplace_back(red);
        police->BlueLights.emplace_back(blue);
        police->policeAudioSource = siren;
        police->policeAudioClips = {"siren_a", "siren_b"};
        bike->setActive(true);
    }
    // What the lamps show: 'R', 'B', '.' (dark) or '?' (both on, never expected).
    char shown() const {
        const bool r = red->enabled(), b = blue->enabled();
        return r && b ? '?' : r ? 'R' : b ? 'B' : '.';
    }
};

TEST(PoliceLights, AtCreationTheSirenPlaysOneOfItsClips) {
    PoliceRig rig;
    EXPECT_TRUE(rig.siren->isPlaying());
    EXPECT_TRUE(rig.siren->clip == "siren_a" || rig.siren->clip == "siren_b") << rig.siren->clip;
}

TEST(PoliceLights, TheCycleIsRedDarkRedDarkBlueDarkBlueThenFourDarkSteps) {
    PoliceRig rig;
    // Frames of 0.025 s: every flash step (0.05 s at 20 steps a second) lasts two frames.
    std::string seen;
    for (int frame = 0; frame < 2 * 13; ++frame) {
        rig.world.tick(0.025f);
        if (frame % 2 == 0) seen += rig.shown();
    }
    EXPECT_EQ(seen, "R.R.B.B.....R");
    // A lamp's glass goes with its light.
    EXPECT_EQ(rig.red->node().getComponent<engine::MeshRenderer>()->enabled(), rig.red->enabled());
}

TEST(PoliceLights, SwitchedOffTheyGoDarkAndMuteTheSirenUntilSwitchedOnAgain) {
    PoliceRig rig;
    rig.world.tick(0.025f);
    ASSERT_EQ(rig.shown(), 'R');
    rig.police->activeLight = false;
    rig.world.tick(0.025f);
    EXPECT_EQ(rig.shown(), '.');
    EXPECT_TRUE(rig.siren->mute);
    EXPECT_TRUE(rig.siren->clip == "siren_a" || rig.siren->clip == "siren_b");  // the next one is picked
    const int step = rig.police->flashStep();
    rig.world.tick(0.5f);
    EXPECT_EQ(rig.police->flashStep(), step);  // the cycle waits

    rig.siren->stop();
    rig.police->activeLight = true;
    rig.world.tick(0.025f);
    EXPECT_FALSE(rig.siren->mute);
    EXPECT_TRUE(rig.siren->isPlaying());
}

}  // namespace
