#include <gtest/gtest.h>

#include <array>

#include "ai/ai_movement.h"
#include "bike/bike_camera.h"
#include "content/scenes/race_camera.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"
#include "race/opponent_race.h"

// Whom the race camera follows while the race has only computer riders: the middle of the
// grid until the start, then whoever has led for long enough.
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Three riders that never ride (they have no path); the test moves their progress by hand.
struct DirectorRig {
    engine::World world;
    OpponentRace* race = nullptr;
    std::array<AI_Movement*, 3> riders{};
    BikeCamera* cam = nullptr;
    content::OpponentCameraDirector* director = nullptr;

    DirectorRig() {
        engine::log::setSink([](engine::log::Level, std::string_view) {});
        race = world.createNode("Race")->addComponent<OpponentRace>();
        race->startPoint = 100;
        race->endPoint = 10;  // a reverse race: progress is counted downwards
        race->countdownSeconds = 0.5f;
        const float gridX[3] = {-4.0f, 1.0f, 3.0f};  // rider 1 stands nearest the grid's middle
        for (int i = 0; i < 3; ++i) {
            engine::Node* n = world.createNode("Rider" + std::to_string(i));
            n->setPosition({gridX[i], 0.0f, 0.0f});
            n->setActive(false);
            riders[static_cast<std::size_t>(i)] = n->addComponent<AI_Movement>();
            race->opponents.emplace_back(riders[static_cast<std::size_t>(i)]);
        }
        engine::Node* c = world.createNode("Camera");
        cam = c->addComponent<BikeCamera>();
        director = c->addComponent<content::OpponentCameraDirector>();
        director->camera = cam;
        director->race = race;
    }
    ~DirectorRig() { engine::log::setSink({}); }

    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) world.tick(kFrame);
    }
    void progress(int rider, int nodes) { riders[static_cast<std::size_t>(rider)]->currentIndex = 100 - nodes; }
};

TEST(RaceCamera, FollowsTheMiddleOfTheGridThenALeaderThatHoldsTheLead) {
    DirectorRig rig;
    rig.seconds(0.1f);
    EXPECT_EQ(rig.director->followed(), 1);
    EXPECT_EQ(rig.cam->target.get(), &rig.riders[1]->node());
    rig.progress(2, 5);  // before the start nobody takes the camera by leading
    rig.seconds(0.3f);
    EXPECT_EQ(rig.director->followed(), 1);
    rig.seconds(0.3f);
    ASSERT_TRUE(rig.race->started());

    // Rider 2 leads for less than the hold time, then drops back: no cut.
    rig.progress(1, 4);
    rig.seconds(3.0f);
    EXPECT_EQ(rig.director->followed(), 1);
    rig.progress(1, 6);
    rig.seconds(1.5f);
    EXPECT_EQ(rig.director->followed(), 1);

    // Rider 0 goes ahead and stays there.
    rig.progress(0, 9);
    rig.seconds(3.9f);
    EXPECT_EQ(rig.director->followed(), 1);
    rig.seconds(0.2f);
    EXPECT_EQ(rig.director->followed(), 0);
    EXPECT_EQ(rig.cam->target.get(), &rig.riders[0]->node());
}

}  // namespace
