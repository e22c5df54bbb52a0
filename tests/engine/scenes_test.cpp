/*
 * These tests register scenes as build functions and load them at once or in the background, then
 * look up nodes and read a journal of component callbacks. A load requested between frames takes
 * effect immediately, while one requested during a tick waits for the end of that frame.
 * Background loads advance by ticking and keep the new scene out of searches until it is
 * activated. The last test covers the lookups themselves, by name, path, tag and type.
 */
#include <gtest/gtest.h>

#include "engine/world.h"
#include "recorder.h"

using engine::World;
using Journal = std::vector<std::string>;

namespace {

// It has no behaviour, so finding it depends on its type alone.
struct Marker : engine::Component {};

// Menu creates one node directly and queues two more as separate steps, which gives a background
// load something to spread over frames. Game has no queued steps. The queued closures refer to the
// builder, so it must live until they have run.
void registerTwoScenes(World& world, Journal& j) {
    world.scenes().registerScene("Menu", [&j](engine::SceneBuild& b) {
        b.world().createNode("menu root")->addComponent<Recorder>(j, "menu");
        b.then([&b] { b.world().createNode("menu extra"); });
        b.then([&b] { b.world().createNode("menu more"); });
    });
    world.scenes().registerScene("Game", [&j](engine::SceneBuild& b) {
        b.world().createNode("game root")->addComponent<Recorder>(j, "game");
    });
}

}  // namespace

TEST(Scenes, BuildIndexIsRegistrationOrder) {
    World world;
    Journal j;
    registerTwoScenes(world, j);
    EXPECT_EQ(world.scenes().buildIndexOf("Menu"), 0);
    EXPECT_EQ(world.scenes().buildIndexOf("Game"), 1);
    EXPECT_EQ(world.scenes().buildIndexOf("Nope"), -1);
    // An unknown name makes the load return false instead of failing later.
    EXPECT_FALSE(world.scenes().loadScene("Nope"));
    ASSERT_TRUE(world.scenes().loadScene(1));
    EXPECT_EQ(world.activeScene().name(), "Game");
    EXPECT_EQ(world.activeScene().buildIndex(), 1);
}

TEST(Scenes, ImmediateLoadInAFrameHappensAtItsEndAndReplacesAllButSurvivors) {
    World world;
    Journal j;
    registerTwoScenes(world, j);
    world.scenes().loadScene("Menu");
    // Menu is already active here, so the keeper starts as one of its nodes and would go with it
    // if it were not moved to the survivors.
    engine::Node* keeper = world.createNode("keeper");
    keeper->addComponent<Marker>();
    world.dontDestroyOnLoad(keeper);

    // The request comes from inside update, in the middle of the frame, so an immediate swap would
    // destroy the node whose component is still running.
    struct Loader : engine::Component {
        void update() override { world().scenes().loadScene("Game"); }
    };
    world.find("menu root")->addComponent<Loader>();
    // Clearing the journal removes the entries of the first load, leaving just the last Menu frame
    // and the swap.
    j.clear();
    world.tick(1.0f / 60.0f);
    // The swap comes at the end of the tick, so no time has passed in the new scene yet. The next
    // tick adds one frame.
    EXPECT_NEAR(world.time().timeSinceLevelLoad(), 0.0, 1e-9);
    EXPECT_EQ(world.activeScene().name(), "Game");
    EXPECT_EQ(world.find("menu root"), nullptr);
    EXPECT_NE(world.find("game root"), nullptr);
    EXPECT_NE(world.find("keeper"), nullptr);
    EXPECT_NE(world.findObjectOfType<Marker>(), nullptr);  // survivors are searched too
    world.tick(1.0f / 60.0f);
    EXPECT_NEAR(world.time().timeSinceLevelLoad(), 1.0 / 60.0, 1e-6);
    // The old scene's last frame ran in full before it went.
    const auto disable = std::find(j.begin(), j.end(), "menu.onDisable");
    ASSERT_NE(disable, j.end());
    EXPECT_EQ(*(disable - 1), "menu.lateUpdate");
    // One entry lies between the old root's onDisable and the new root's awake, so the old scene
    // is taken down before the new one wakes.
    EXPECT_EQ(*(disable + 2), "game.awake");
}

// A singleton that moves itself to the surviving scene while the scene wakes must not leave
// the components after it on its node asleep.
TEST(Scenes, ComponentsAfterASurvivorMovingInItsAwakeStillWake) {
    struct Survivor : engine::Component {
        void awake() override { world().dontDestroyOnLoad(&node()); }
    };
    struct Woken : engine::Component {
        bool awoke = false;
        void awake() override { awoke = true; }
    };
    World world;
    Woken* woken = nullptr;
    world.scenes().registerScene("Menu", [&woken](engine::SceneBuild& b) {
        engine::Node* n = b.world().createNode("keeper");
        // The survivor is added first so that it moves the node while the component after it is
        // still waiting to wake.
        n->addComponent<Survivor>();
        woken = n->addComponent<Woken>();
    });
    ASSERT_TRUE(world.scenes().loadScene("Menu"));
    ASSERT_NE(woken, nullptr);
    EXPECT_TRUE(woken->awoke);
}

TEST(Scenes, BackgroundLoadSpreadsOverFramesWithRisingProgress) {
    World world;
    Journal j;
    registerTwoScenes(world, j);
    // This gives the background load an old scene that must keep running until the switch.
    world.scenes().loadScene("Game");
    auto load = world.scenes().loadSceneAsync("Menu");
    ASSERT_TRUE(load);
    std::vector<float> progress;
    int frames = 0;
    // The limit of 100 frames makes a load that never finishes fail the checks instead of hanging
    // the test.
    while (!load->isDone() && frames < 100) {
        world.tick(1.0f / 60.0f);
        ++frames;
        progress.push_back(load->progress());
        if (!load->isDone()) {
            // The old scene runs on and nothing of the new one is awake yet.
            EXPECT_NE(world.find("game root"), nullptr);
            EXPECT_EQ(world.find("menu root"), nullptr);
        }
    }
    // The build function and its two queued steps need at least three frames if each frame runs no
    // more than one of them.
    EXPECT_GE(frames, 3);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0f);
    // The last value before completion must stay below 1, so that a progress of 1 means the scene
    // is ready.
    EXPECT_LT(progress[progress.size() - 2], 1.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_NE(world.find("menu more"), nullptr);
    EXPECT_EQ(world.find("game root"), nullptr);
}

TEST(Scenes, ActivationWaitsForPermission) {
    World world;
    Journal j;
    registerTwoScenes(world, j);
    auto load = world.scenes().loadSceneAsync("Game");
    // This is set before the first tick, since Game is small enough to be activated early
    // otherwise.
    load->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) world.tick(1.0f / 60.0f);
    // A load that is built but held back rests at 0.9. The remaining tenth comes with activation.
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    load->allowSceneActivation = true;
    world.tick(1.0f / 60.0f);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(world.activeScene().name(), "Game");
}

TEST(Scenes, SearchesByNamePathTagAndType) {
    World world;
    engine::Node* canvas = world.createNode("CustomCanvas");
    engine::Node* panel = world.createNode("Panel", canvas);
    engine::Node* dialog = world.createNode("LoopDialog", panel);
    dialog->setTag("Dialog");
    dialog->addComponent<Marker>();
    EXPECT_EQ(canvas->find("Panel/LoopDialog"), dialog);
    // A path given to the world starts at a root node, while one given to a node starts at its
    // children. A bare name, as in the next check, is found at any depth.
    EXPECT_EQ(world.find("CustomCanvas/Panel/LoopDialog"), dialog);
    EXPECT_EQ(world.find("LoopDialog"), dialog);
    EXPECT_EQ(world.findWithTag("Dialog"), dialog);
    EXPECT_EQ(canvas->find("Panel/Missing"), nullptr);
    EXPECT_EQ(canvas->getComponentInChildren<Marker>(), dialog->getComponent<Marker>());
    // The search through parents begins with the node itself.
    EXPECT_EQ(dialog->getComponentInParent<Marker>(), dialog->getComponent<Marker>());

    // The dialog's own flag is untouched. It becomes inactive through its parent, and that is
    // enough for these searches to skip it.
    panel->setActive(false);  // searches skip inactive objects unless asked
    EXPECT_EQ(world.find("LoopDialog"), nullptr);
    EXPECT_EQ(world.findObjectOfType<Marker>(), nullptr);
    EXPECT_NE(world.findObjectOfType<Marker>(true), nullptr);
    EXPECT_EQ(canvas->getComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(canvas->getComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(canvas->find("Panel/LoopDialog"), dialog);  // path lookup finds inactive children
}
