/*
 * Builds the main menu from the shipped data in a headless world and drives it the way a player
 * would. The fixture loads the data, publishes it to the world together with an in-memory store
 * and a fake browser, then loads the scene and runs one frame. The tests find nodes by path,
 * invoke button events directly, and read the outcome back from active flags, component fields,
 * stored values and opened addresses. The services have to be in place before the scene loads, and
 * they have to outlive the world that points at them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/scenes/game_scenes.h"
#include "engine/animation/animator_system.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/fake_browser.h"
#include "platform/memory_store.h"
#include "shell/main_menu_manger.h"
#include "shell/splash_script.h"
#include "shell/transition_manager.h"

// The menu scene as the game builds it from the shipped data, headless: the nodes scripts
// address exist, the buttons reach their operations and the controller is fully wired.
namespace {

class MenuScene : public testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion here leaves SetUp early and gtest skips the test body, but TearDown
        // still runs. It then resets two null pointers, which is harmless.
        auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
        ASSERT_TRUE(loaded.isValid()) << loaded.error;
        data_ = std::make_unique<content::GameData>(std::move(*loaded));
        // A made-up version, so that the label check below can only pass if the text comes from
        // this field.
        data_->appVersion = "9.9.9";
        data_->headlessRun = true;
        engine::log::setEnabled(false);
        world_ = std::make_unique<engine::World>();
        animators_ = std::make_unique<engine::AnimatorSystem>(*world_);
        // The services are raw pointers into the fixture. Nothing is handed over, so store,
        // browser and data must stay alive until the world is gone.
        world_->services().set<platform::KeyValueStore>(&store_);
        world_->services().set<platform::Browser>(&browser_);
        world_->services().set<content::GameData>(data_.get());
        world_->services().set<engine::TextCatalog>(&data_->texts);
        registerGameScenes(*world_);
        world_->scenes().loadScene("Main_Menu");
        frames(1);
    }
    void TearDown() override {
        // The animator system was built on a reference to the world, so it has to go first.
        animators_.reset();
        world_.reset();
        engine::log::setEnabled(true);
    }
    // Advances the game by a fixed step instead of real time: 60 frames are one second, however
    // fast the test machine is.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->tick(1.0f / 60.0f);
    }
    // Looks through the top-level nodes only and returns the first with that name, or null.
    // Inactive roots are found too, which the splash tests need while the menu canvas is still
    // hidden.
    engine::Node* root(const std::string& name) const {
        engine::Scene& scene = world_->activeScene();
        for (std::size_t i = 0; i < scene.rootCount(); ++i)
            if (scene.root(i)->name() == name) return scene.root(i);
        return nullptr;
    }
    // A node below the menu canvas, shown or hidden.
    engine::Node* at(const std::string& path) const {
        engine::Node* canvas = root("Canvas");
        return canvas ? canvas->find(path) : nullptr;
    }
    // Fires the button's event without pointer input or hit testing, so a button on a closed panel
    // can be clicked as well. A missing node ends only this helper; the calling test carries on.
    void click(const std::string& path) {
        engine::Node* n = at(path);
        ASSERT_NE(n, nullptr) << path;
        n->getComponent<engine::Button>()->onClick.invoke();
    }

    // Members are destroyed in reverse order, so the world and the animators would go before the
    // services they use even without TearDown.
    platform::MemoryStore store_;
    platform::FakeBrowser browser_;
    std::unique_ptr<content::GameData> data_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::AnimatorSystem> animators_;
};

TEST_F(MenuScene, EveryButtonScriptsAddressIsBound) {
    for (const char* path :
         {"MainMenu/PlayBTN",       "MainMenu/SettingsBTN",  "MainMenu/MoreGamesBTN", "MainMenu/PrivacyBTN",
          "MainMenu/ExitBTN",       "MainMenu/FreeCoinsBTN", "MainMenu/OfferBTN",     "Settings/MusicBTN",
          "Settings/SoundBTN",      "Settings/ControlsBTN",  "Settings/ConsentBTN",   "Settings/CloseBTN",
          "ExitPrompt/ExitAdImg",   "ExitPrompt/YesBTN",     "ExitPrompt/NoBTN",      "SpecialOffer/AdsObj",
          "SpecialOffer/GarageBTN", "SpecialOffer/CloseBTN", "PrivacyPolicy/OpenBTN", "PrivacyPolicy/CloseBTN",
          "Consent/OkBTN",          "NoVideo/OkBTN",         "Permissions/OkBTN"}) {
        engine::Node* n = at(path);
        ASSERT_NE(n, nullptr) << path;
        auto* b = n->getComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        // Counts the listeners without calling them; what a click does is checked for some of
        // these buttons in the splash test.
        EXPECT_GT(b->onClick.size(), 0u) << path << " is not bound";
    }
    for (const char* child : {"Image", "Text", "Text (1)"})
        EXPECT_NE(at(std::string("Settings/MusicBTN/") + child), nullptr);
}

TEST_F(MenuScene, ControllerAndCameraAreWired) {
    auto* menu = world_->findObjectOfType<Main_Menu_Manger>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->garageOBJ && menu->settingsDialogue && menu->exitPromptScreen && menu->musicAnime &&
                menu->soundAnime && menu->musicBTN && menu->soundBTN && menu->controlsButton && menu->musicObjs &&
                menu->soundObjs && menu->mmSound && menu->videoAdUnavailUI && menu->privacyPolicyObj &&
                menu->versionText && menu->exitAdImg && menu->GDPRConcent);
    EXPECT_TRUE(menu->tiltSprite && menu->tchSprite);
    EXPECT_EQ(menu->versionText->text(), "v 9.9.9");
    // The fixture stores no money itself, so the 200 comes from building the scene or from its
    // first frame.
    EXPECT_EQ(store_.getInt("PL_Money"), 200);

    engine::Camera* camera = engine::Camera::main(*world_);
    ASSERT_NE(camera, nullptr);
    auto* mover = camera->getComponent<Transition_Manager>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->allPoints.size(), data_->menu.viewpoints.size());
    // The camera must already stand on the first viewpoint after one frame. The small tolerance is
    // for float rounding.
    EXPECT_NEAR(glm::distance(camera->node().position(), data_->menu.viewpoints[0].position), 0.0f, 1e-3f);
}

// One long session in which each step relies on the state left by the one before: the splash must
// hand over first, then each dialogue is opened and closed in turn.
TEST_F(MenuScene, SplashHandsOverAndTheButtonsDriveTheMenu) {
    engine::Node* splashCanvas = root("SplashCanvas");
    ASSERT_NE(splashCanvas, nullptr);
    EXPECT_TRUE(splashCanvas->activeSelf());
    EXPECT_FALSE(root("Canvas")->activeSelf());
    auto* splash = splashCanvas->getComponent<Splash_Script>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->theO && splash->theDust && splash->theSplashAnime && splash->bgSound && splash->bikeRaceSound &&
                splash->tapToStart && splash->thePDB);
    // 480 frames, or 8 seconds of game time, are enough for the intro to finish and the prompt to
    // appear. A longer intro would need more frames here.
    frames(60 * 8);
    ASSERT_TRUE(splash->tapToStart->activeSelf()) << "the prompt follows the logo and the spin";
    splash->tapToStart->getComponent<engine::Button>()->onClick.invoke();
    EXPECT_TRUE(root("Canvas")->activeSelf());
    EXPECT_FALSE(splashCanvas->activeSelf());

    click("Settings/MusicBTN");
    EXPECT_EQ(store_.getInt("Last_MUS"), 1);
    click("MainMenu/MoreGamesBTN");
    // Only the most recently opened address is compared.
    EXPECT_EQ(browser_.opened().back(), data_->menu.moreGamesURL);

    click("MainMenu/ExitBTN");
    EXPECT_TRUE(at("ExitPrompt")->activeSelf());
    EXPECT_NE(at("ExitPrompt/ExitAdImg")->getComponent<engine::Image>()->picture, nullptr)
        << "the default promotion picture";
    click("ExitPrompt/NoBTN");
    EXPECT_FALSE(at("ExitPrompt")->activeSelf());

    click("MainMenu/OfferBTN");
    EXPECT_TRUE(at("SpecialOffer")->activeSelf());
    EXPECT_NE(at("SpecialOffer/BikeAndCoins/BikeImage")->getComponent<engine::Image>()->picture, nullptr);
    click("SpecialOffer/CloseBTN");
    EXPECT_FALSE(at("SpecialOffer")->activeSelf());

    click("MainMenu/PlayBTN");
    EXPECT_TRUE(world_->findObjectOfType<Main_Menu_Manger>()->garageOBJ->activeSelf());
}

// Back from a race in the same run, the splash is skipped and the singletons stay single.
TEST_F(MenuScene, ReloadSkipsTheSplash) {
    // Calls the handler directly instead of waiting for the prompt. World, store and data all
    // survive the reload that follows, so it counts as the same run.
    root("SplashCanvas")->getComponent<Splash_Script>()->TapToStart();
    world_->scenes().loadScene("Main_Menu");
    frames(1);
    EXPECT_FALSE(root("SplashCanvas")->activeSelf());
    EXPECT_TRUE(root("Canvas")->activeSelf());
    EXPECT_EQ(world_->findObjectsOfType<Main_Menu_Manger>().size(), 1u);
    // Starting money must be granted once. A second grant on top of the first would read 400.
    EXPECT_EQ(store_.getInt("PL_Money"), 200);
}

}  // namespace
