/*
 * Builds a small menu scene around Main_Menu_Manger and checks what its operations do to nodes,
 * stored settings, the log and the outside services. Menu puts fake services into the world, loads
 * the scene and runs one frame, so a test begins with a menu that has started; whatever it wants
 * found at start it writes into the store first. The store lies outside Menu, so a second Menu
 * over it plays the part of a later run. Some tests add an advert bridge, with or without a host,
 * and follow a reward from the question to the coins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shipped_texts.h"
#include "adverts/ad_empty.h"
#include "adverts/advert_bridge_builder.h"
#include "adverts/desktop_host_install.h"
#include "career/achievements.h"
#include "career/info_prompter.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/animator_system.h"
#include "engine/audio/audio_source.h"
#include "engine/bitmap.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/fake_browser.h"
#include "platform/fake_game_service.h"
#include "platform/memory_store.h"
#include "shell/main_menu_manger.h"
#include "shell/sprite_saver.h"

namespace {

// White and black make the off look; green is the colour build() gives the images, so seeing it
// means nothing was repainted.
const glm::vec4 kWhite{1.0f}, kBlack{0.0f, 0.0f, 0.0f, 1.0f}, kGreen{0.2f, 0.8f, 0.3f, 1.0f};

// Idle is the default, so an animator reports another state only after something asked it to play
// one.
std::shared_ptr<engine::AnimatorController> states(std::initializer_list<const char*> names) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->addState("Idle");
    for (const char* n : names) c->addState(n);
    c->defaultState = "Idle";
    return c;
}

struct Options {
    bool goDirectlyToGarage = false;
    std::optional<platform::RewardPolicy> advertHost;  // none: no advert bridge at all
};

// One load of the menu scene over a store that outlives it: the menu controller with every
// field it is given in the scene, built in a scene so the advert bridge can join it.
struct Menu {
    platform::KeyValueStore& store;
    // Declared before the world, like the browser and the texts, and so destroyed after it; the
    // world is given plain pointers to them.
    platform::FakeGameService service;
    platform::FakeBrowser browser;
    engine::TextCatalog texts = shippedTexts();  // outlives the world that lists it
    engine::World world;
    engine::AnimatorSystem animators{world};
    std::vector<std::string> lines;
    std::unique_ptr<adverts::DesktopHostSession> host;
    Main_Menu_Manger* menu = nullptr;
    Sprite_Saver* saver = nullptr;
    Info_Prompter* prompter = nullptr;
    engine::Node *musicObjs = nullptr, *soundObjs = nullptr, *garage = nullptr, *settings = nullptr,
                 *exitPrompt = nullptr, *musicBTN = nullptr, *noVideo = nullptr;
    engine::Animator *musicAnime = nullptr, *garageAnime = nullptr;
    engine::Button* controls = nullptr;
    engine::Image* exitImage = nullptr;
    engine::AudioSource* music = nullptr;
    engine::Text* version = nullptr;
    std::shared_ptr<engine::Bitmap> tilt = std::make_shared<engine::Bitmap>(2, 2);
    std::shared_ptr<engine::Bitmap> touch = std::make_shared<engine::Bitmap>(2, 2);
    std::shared_ptr<engine::Bitmap> defaultPicture = std::make_shared<engine::Bitmap>(4, 2);

    explicit Menu(platform::KeyValueStore& s, Options options = {}) : store(s) {
        engine::log::setForcedOn(true);
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
        // The services, and the host where one is asked for, are in place before the scene is
        // loaded, since the menu's start already uses them: it pays the gift into the store and
        // may report an achievement.
        world.services().set<platform::KeyValueStore>(&store);
        world.services().set<engine::TextCatalog>(&texts);
        world.services().set<platform::GameService>(&service);
        world.services().set<platform::Browser>(&browser);
        if (options.advertHost) {
            platform::DesktopHostDef def;
            def.policy = *options.advertHost;
            host = adverts::installDesktopHost(world, def);
        }
        // The world keeps the builder, so options is copied into it; this is captured as a
        // pointer, so a Menu must not be moved.
        world.scenes().registerScene("Main_Menu", [this, options](engine::SceneBuild& b) { build(b, options); });
        world.scenes().loadScene("Main_Menu");
        // One frame lets the components start, so a test finds the gift paid, the panels hidden
        // and the stored settings drawn.
        frames(1);
        // Forced on a second time, so that lines logged from here on reach the sink whatever the
        // first frame did to the switch.
        engine::log::setForcedOn(true);
    }
    ~Menu() {
        engine::log::setSink({});
        engine::log::setForcedOn(false);
    }

    void build(engine::SceneBuild& b, const Options& options) {
        if (options.advertHost) adverts::buildAdvertBridge(world);
        if (options.goDirectlyToGarage) {
            // Carries the wish for the garage into the menu, so it has to be there before the menu
            // starts.
            prompter = world.createNode("Info_Prompter")->addComponent<Info_Prompter>();
            prompter->goDirectlyToGarage = true;
        }
        saver = world.createNode("Sprite_Saver")->addComponent<Sprite_Saver>();
        saver->defaultSprite = defaultPicture;
        saver->defaultURL = "https://promo.example.com/default";

        garage = world.createNode("garageOBJ");
        // Switched off by hand, so if it is active after the first frame the menu itself has
        // opened it.
        garage->setActive(false);
        garageAnime = garage->addComponent<engine::Animator>();
        garageAnime->setController(states({Main_Menu_Manger::kGarageOpeningState}));
        // Not switched off here, unlike the garage: the first-start test expects this panel and
        // the exit prompt to be hidden once the menu has started.
        settings = world.createNode("Settings");
        exitPrompt = world.createNode("ExitPrompt");
        noVideo = world.createNode("NoVideo");
        musicBTN = world.createNode("MusicBTN", settings);
        for (const char* child : {"Image", "Text", "Text (1)"})
            world.createNode(child, musicBTN)->addComponent<engine::Image>()->colour = kGreen;
        musicAnime = musicBTN->addComponent<engine::Animator>();
        musicAnime->setController(states({Main_Menu_Manger::kToggleOffState, Main_Menu_Manger::kToggleOnState}));
        controls = world.createNode("ControlsBTN")->addComponent<engine::Button>();
        controls->node().addComponent<engine::Image>()->picture = touch;
        exitImage = world.createNode("ExitAdImg", exitPrompt)->addComponent<engine::Image>();
        musicObjs = world.createNode("MusicObjs");
        // The group node and the audio source are separate switches: ToggleMusic deactivates the
        // node, while the exit prompt disables the source.
        music = world.createNode("Music", musicObjs)->addComponent<engine::AudioSource>();
        soundObjs = world.createNode("SoundObjs");
        version = world.createNode("Version")->addComponent<engine::Text>();

        engine::Node* n = world.createNode("MenuManager");
        menu = n->addComponent<Main_Menu_Manger>();
        menu->applicationVersion = "1.4.2";
        menu->moreGamesURL = "https://games.example.com";
        menu->settingsDialogue = settings;
        menu->exitPromptScreen = exitPrompt;
        menu->garageOBJ = garage;
        menu->garageAnime = garageAnime;
        menu->musicAnime = musicAnime;
        menu->musicBTN = musicBTN;
        menu->controlsButton = controls;
        menu->tiltSprite = tilt;
        menu->tchSprite = touch;
        menu->musicObjs = musicObjs;
        menu->soundObjs = soundObjs;
        menu->mmSound = music;
        menu->versionText = version;
        menu->exitAdImg = exitImage;
        menu->videoAdUnavailUI = noVideo;
        (void)b;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.tick(1.0f / 60.0f);
            // The fake game service is pumped after each tick, so what one frame asks of it is
            // handled before the next frame.
            service.pump();
        }
    }
    bool logged(std::string_view line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // child has to be one of the names built under MusicBTN, as the results of both lookups are
    // used unchecked.
    glm::vec4 colourOf(const char* child) const { return musicBTN->find(child)->getComponent<engine::Image>()->colour; }
};

TEST(MainMenuManger, FirstStartPaysTheGiftOnceAndShowsTheVersion) {
    platform::MemoryStore store;
    {
        Menu m(store);
        EXPECT_EQ(store.getInt("PL_Money"), 200);
        EXPECT_EQ(store.getInt("FIR_TIME"), 1);
        EXPECT_EQ(m.version->text(), "v 1.4.2");
        EXPECT_FALSE(m.settings->activeSelf());
        EXPECT_FALSE(m.exitPrompt->activeSelf());
        EXPECT_FALSE(m.garage->activeSelf());
    }
    // A second run on the same store: FIR_TIME is 1 by now, so the gift is not paid again and the
    // balance stays 200 and does not become 400.
    Menu again(store);
    EXPECT_EQ(store.getInt("PL_Money"), 200);
}

struct KaChingCase {
    int money;
    int firstTime;
    bool reported;
};

class MainMenuKaChing : public ::testing::TestWithParam<KaChingCase> {};

TEST_P(MainMenuKaChing, ReportsOnceTheBalanceReaches30000) {
    const KaChingCase c = GetParam();
    platform::MemoryStore store;
    store.setInt("PL_Money", c.money);
    store.setInt("FIR_TIME", c.firstTime);
    // The gift is paid before the balance is judged: with FIR_TIME at 0, 29800 + 200 = 30000 is
    // reported, while 29999 with the gift already paid is not.
    Menu m(store);
    EXPECT_EQ(store.getInt("PL_KC"), c.reported ? 1 : 0);
    const std::vector<platform::FakeGameService::Report> expected =
        c.reported ? std::vector<platform::FakeGameService::Report>{{std::string(achievements::kaChing.id), 100.0}}
                   : std::vector<platform::FakeGameService::Report>{};
    EXPECT_EQ(m.service.reports(), expected);
    if (c.reported) {
        // This Menu has its own game service, so an empty list shows that the stored PL_KC stopped
        // a second report.
        Menu later(store);
        EXPECT_TRUE(later.service.reports().empty()) << "earned once over all runs";
    }
}

INSTANTIATE_TEST_SUITE_P(Balances, MainMenuKaChing,
                         ::testing::Values(KaChingCase{29999, 1, false}, KaChingCase{30000, 1, true},
                                           KaChingCase{29800, 0, true}));  // the gift tips it over

TEST(MainMenuManger, StoredSettingsDrawTheOffLookWithoutAnimating) {
    platform::MemoryStore store;
    // For these three keys 1 means off, or tilt for the controls, and 0 means on, or touch.
    store.setInt("Last_MUS", 1);
    store.setInt("Last_SND", 1);
    store.setInt("Last_CTRL", 1);
    Menu m(store);
    EXPECT_FALSE(m.menu->musicOn);
    EXPECT_FALSE(m.menu->soundOn);
    EXPECT_FALSE(m.menu->tchControls);
    EXPECT_EQ(m.colourOf("Image"), kWhite);
    EXPECT_EQ(m.musicBTN->find("Image")->localPosition(), glm::vec3(52.0f, 0.3f, 0.0f));
    EXPECT_EQ(m.colourOf("Text"), kWhite);
    EXPECT_EQ(m.colourOf("Text (1)"), kBlack);
    // The off look was written straight onto the images; the off animation was not played.
    EXPECT_NE(m.musicAnime->currentStateName(), Main_Menu_Manger::kToggleOffState);
    EXPECT_FALSE(m.musicObjs->activeSelf());
    EXPECT_FALSE(m.soundObjs->activeSelf());
    EXPECT_EQ(m.controls->node().getComponent<engine::Image>()->picture, m.tilt);
}

TEST(MainMenuManger, AStoredValueOtherThanZeroOrOneLeavesTheSettingOn) {
    platform::MemoryStore store;
    store.setInt("Last_MUS", 7);
    Menu m(store);
    EXPECT_TRUE(m.menu->musicOn);
    // 7 is read as on, and the green left by build() shows that no off look was drawn.
    EXPECT_EQ(m.colourOf("Image"), kGreen);
    EXPECT_TRUE(m.musicObjs->activeSelf());
}

TEST(MainMenuManger, TogglingTwiceReturnsToTheStartingSettings) {
    platform::MemoryStore store;
    Menu m(store);
    m.menu->ToggleMusic();
    // A frame is run first, as the animator takes up a new state when the world is stepped.
    m.frames(1);
    EXPECT_EQ(store.getInt("Last_MUS"), 1);
    EXPECT_EQ(m.musicAnime->currentStateName(), Main_Menu_Manger::kToggleOffState);
    EXPECT_FALSE(m.musicObjs->activeSelf());
    m.menu->ToggleMusic();
    m.frames(1);
    EXPECT_EQ(store.getInt("Last_MUS"), 0);
    EXPECT_EQ(m.musicAnime->currentStateName(), Main_Menu_Manger::kToggleOnState);
    EXPECT_TRUE(m.musicObjs->activeSelf());

    // The picture is swapped within the call, so no frame is needed here.
    m.menu->ToggleControls();
    EXPECT_EQ(store.getInt("Last_CTRL"), 1);
    EXPECT_EQ(m.controls->node().getComponent<engine::Image>()->picture, m.tilt);
    m.menu->ToggleControls();
    EXPECT_EQ(store.getInt("Last_CTRL"), 0);
    EXPECT_EQ(m.controls->node().getComponent<engine::Image>()->picture, m.touch);

    m.menu->ToggleSound();
    m.frames(1);
    EXPECT_EQ(store.getInt("Last_SND"), 1);
    EXPECT_FALSE(m.soundObjs->activeSelf());
}

TEST(MainMenuManger, ExitPromptShowsTheDefaultPictureWhenNothingWasDownloaded) {
    platform::MemoryStore store;
    Menu m(store);
    m.menu->ShowExitPromptScreen(true);
    EXPECT_TRUE(m.exitPrompt->activeSelf());
    EXPECT_FALSE(m.music->enabled());
    EXPECT_EQ(m.exitImage->picture, m.defaultPicture);
    // Showing the prompt also takes over the saver's current link, and ExitAdURL opens that one.
    EXPECT_EQ(m.menu->adGameURL, "https://promo.example.com/default");
    m.menu->ExitAdURL();
    EXPECT_EQ(m.browser.opened(), std::vector<std::string>{"https://promo.example.com/default"});

    m.menu->ShowExitPromptScreen(false);
    EXPECT_FALSE(m.exitPrompt->activeSelf());
    EXPECT_TRUE(m.music->enabled());
}

TEST(MainMenuManger, ARaceThatAskedForTheGarageOpensItAtStart) {
    platform::MemoryStore store;
    Menu m(store, Options{.goDirectlyToGarage = true, .advertHost = std::nullopt});
    EXPECT_TRUE(m.garage->activeSelf());
    m.frames(1);
    EXPECT_EQ(m.garageAnime->currentStateName(), Main_Menu_Manger::kGarageOpeningState);
    EXPECT_TRUE(m.logged("Going directly to garage !"));
}

struct RewardCase {
    platform::RewardPolicy policy;
    int coinsAfter;
    bool noVideoShown;  // the player is told that no advert could be watched
};

class MainMenuReward : public ::testing::TestWithParam<RewardCase> {};

// Free coins go through the bridge's reward dialog and the desktop host's advert.
TEST_P(MainMenuReward, GiveMoneyPaysOnlyForACompletedView) {
    const RewardCase c = GetParam();
    platform::MemoryStore store;
    // With FIR_TIME set no gift is paid, so the balance starts at 0 and 20000 afterwards is the
    // reward alone.
    store.setInt("FIR_TIME", 1);
    Menu m(store, Options{.goDirectlyToGarage = false, .advertHost = c.policy});
    m.menu->GiveMoney();
    EXPECT_TRUE(m.logged("加金钱"));
    // At first the bridge only asks: the coins depend on the press of Button_Yes and on how the
    // host's advert ends.
    AdEmpty* bridge = AdEmpty::Instance();
    ASSERT_NE(bridge, nullptr);
    engine::Node* dialog = bridge->rewardDialog.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(dialog->find("Text_Dialog")->getComponent<engine::Text>()->text(), "是否观看广告获得20000金钱");
    dialog->find("Button_Yes")->getComponent<engine::Button>()->onClick.invoke();
    // 600 frames are ten seconds of game time, which leaves the advert time to run its course.
    m.frames(600);
    EXPECT_EQ(store.getInt("PL_Money"), c.coinsAfter);
    EXPECT_EQ(m.noVideo->activeSelf(), c.noVideoShown);
}

// None is neither a win nor a failure: no coins, and no panel either. The policy's name becomes
// part of the test name, so it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Policies, MainMenuReward,
                         ::testing::Values(RewardCase{platform::RewardPolicy::Reward, 20000, false},
                                           RewardCase{platform::RewardPolicy::Fail, 0, true},
                                           RewardCase{platform::RewardPolicy::None, 0, false}),
                         [](const auto& info) { return std::string(platform::rewardPolicyName(info.param.policy)); });

// A bridge with no host to show the advert: the request fails at once, tells the player and
// leaves the game running.
TEST(MainMenuManger, NoHostForTheRewardedAdvertShowsTheNoVideoPanel) {
    platform::MemoryStore store;
    store.setInt("FIR_TIME", 1);
    Menu m(store);
    // Added by hand, because Menu builds the bridge only together with a host.
    adverts::buildAdvertBridge(m.world);
    m.frames(1);
    m.menu->GiveMoney();
    // No frame follows: the failure has to arrive within the press. A time scale of 1 and no
    // pending reward show that nothing stays paused or waiting.
    AdEmpty::Instance()->rewardDialog->find("Button_Yes")->getComponent<engine::Button>()->onClick.invoke();
    EXPECT_TRUE(m.noVideo->activeSelf());
    EXPECT_FLOAT_EQ(m.world.time().timeScale, 1.0f);
    EXPECT_FALSE(AdEmpty::Instance()->rewardPending());
    EXPECT_EQ(store.getInt("PL_Money"), 0);
}

TEST(MainMenuManger, ConfirmExitAsksTheHostForTheQuitAdvert) {
    platform::MemoryStore store;
    Menu m(store, Options{.goDirectlyToGarage = false, .advertHost = platform::RewardPolicy::Reward});
    m.menu->ConfirmExit();
    EXPECT_TRUE(m.logged("退出"));
    // The host lists the calls it received; the quit advert only has to be among them, wherever it
    // stands.
    const auto& calls = m.host->host().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ADShowQuit"), calls.end());
}

TEST(MainMenuManger, WithoutABridgeFreeCoinsAndExitOnlyLog) {
    platform::MemoryStore store;
    store.setInt("FIR_TIME", 1);
    Menu m(store);
    m.menu->GiveMoney();
    m.menu->ConfirmExit();
    EXPECT_TRUE(m.logged("加金钱"));
    EXPECT_TRUE(m.logged("退出"));
    EXPECT_EQ(store.getInt("PL_Money"), 0);
}

TEST(MainMenuManger, OperationsByNameParseTheirArgumentsStrictly) {
    platform::MemoryStore store;
    Menu m(store);
    std::string error;
    EXPECT_TRUE(m.menu->callOperation("ShowSettings", std::string("true"), error)) << error;
    EXPECT_TRUE(m.settings->activeSelf());
    EXPECT_TRUE(m.menu->callOperation("MoreGames", std::nullopt, error)) << error;
    EXPECT_EQ(m.browser.opened().back(), "https://games.example.com");

    struct Bad {
        const char* name;
        std::optional<std::string> argument;
        const char* message;
    };
    // An unknown name, a missing argument, a word other than true or false, and an argument where
    // none belongs. In each case callOperation returns false and puts the reason into error.
    for (const Bad& b : {Bad{"Quit", std::nullopt, "Main_Menu_Manger has no operation \"Quit\""},
                         Bad{"ShowSettings", std::nullopt, "ShowSettings needs a true/false argument"},
                         Bad{"ShowSettings", std::string("yes"), "ShowSettings: \"yes\" is not true or false"},
                         Bad{"Play", std::string("1"), "Play takes no argument, got \"1\""}}) {
        EXPECT_FALSE(m.menu->callOperation(b.name, b.argument, error)) << b.name;
        EXPECT_EQ(error, b.message);
    }
    EXPECT_FALSE(m.garage->activeSelf()) << "a refused call runs nothing";
    const auto names = Main_Menu_Manger::operationNames();
    // Counts the whole list, so adding or removing an operation has to be matched here.
    EXPECT_EQ(names.size(), 15u);
    EXPECT_NE(std::find(names.begin(), names.end(), "ShowGDPRConcent"), names.end());
}

}  // namespace
