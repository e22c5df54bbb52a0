/*
 * Drives the menu scene by node path: a test clicks buttons or presses keys, lets frames run, then
 * reads the outcome from the visible nodes, the input bindings, the audio gains or the key-value
 * store. The fixture builds the world, its services and the scene before each test, and can be
 * torn down and built again over the same store, which is how a restart is played out. Clicks, key
 * changes and the language switch are each followed by a frame before anything is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/scenes/game_scenes.h"
#include "engine/animation/animator_system.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/render/graphics_settings.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"
#include "engine/world.h"
#include "platform/fake_browser.h"
#include "platform/memory_store.h"
#include "shell/splash_script.h"

// The settings' controls and options screens and "back" in the menu scene built from the
// shipped data, headless, pressed through their buttons and keys as a player would.
namespace {

using engine::Action;
using engine::Key;

class SettingsMenu : public testing::Test {
protected:
    void SetUp() override { build(); }
    // Makes everything anew except store_ and browser_, so it serves both as the set-up and as the
    // second half of a restart.
    void build() {
        auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
        ASSERT_TRUE(loaded.isValid()) << loaded.error;
        data_ = std::make_unique<content::GameData>(std::move(*loaded));
        data_->headlessRun = true;
        // Switches logging off for the whole process, so TearDown has to switch it on again.
        engine::log::setEnabled(false);
        input_ = std::make_unique<engine::Input>();
        world_ = std::make_unique<engine::World>();
        animators_ = std::make_unique<engine::AnimatorSystem>(*world_);
        audio_ = std::make_unique<engine::AudioSystem>(*world_, engine::silentAudioSystemDef());
        // The services are plain pointers to objects the fixture holds. They go in before the
        // scenes are registered and loaded, so they are in place when the menu's scripts first
        // run.
        world_->services().set<platform::KeyValueStore>(&store_);
        world_->services().set<platform::Browser>(&browser_);
        world_->services().set<content::GameData>(data_.get());
        world_->services().set<engine::TextCatalog>(&data_->texts);
        world_->services().set<engine::Input>(input_.get());
        registerGameScenes(*world_);
        world_->scenes().loadScene("Main_Menu");
        frames(1);
        world_->findObjectOfType<Splash_Script>()->TapToStart();
        // At 60 ticks a second this is two seconds of game time, for the splash to give way to the
        // menu.
        frames(120);
        // The permissions panel may or may not be up at this point. When it is, it has to be
        // accepted before the tests go on to the menu's buttons.
        if (engine::Node* permissions = at("Permissions"); permissions && permissions->activeSelf())
            click("Permissions/OkBTN");
        frames(2);
    }
    // The animators and the audio were built on the world, so they go before it. data_ and input_
    // stay until the next build replaces them, when the world that pointed at them is already
    // gone.
    void TearDown() override {
        audio_.reset();
        animators_.reset();
        world_.reset();
        engine::log::setEnabled(true);
    }
    // beginFrame comes after the tick, so a key set before the call is still as the test left it
    // when the first tick runs.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world_->tick(1.0f / 60.0f);
            input_->beginFrame();
        }
    }
    // Paths in the tests are relative to the Canvas node. A null result means there is no such
    // node, and shown and click both check for it.
    engine::Node* at(const std::string& path) const { return world_->find("Canvas/" + path); }
    // False for a missing node as well as for one hidden by itself or by a parent.
    bool shown(const std::string& path) const {
        const engine::Node* n = at(path);
        return n && n->activeInHierarchy();
    }
    // Fails when the node is missing or does not take the click, then runs one frame so the effect
    // can be read straight away.
    void click(const std::string& path) {
        engine::Node* n = at(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(engine::UiEvents::click(*n)) << path;
        frames(1);
    }
    // Takes two frames, one with the key down and one with it up, so that pressing the same key
    // twice counts as two presses.
    void press(Key key) {
        input_->setKey(key, true);
        frames(1);
        input_->setKey(key, false);
        frames(1);
    }
    // The path must name a node with a Text component. Neither is checked here.
    std::string text(const std::string& path) const { return at(path)->getComponent<engine::Text>()->text(); }

    // These two live outside build, so what a test stored is still there after TearDown and a
    // second build.
    platform::MemoryStore store_;
    platform::FakeBrowser browser_;
    // Members are destroyed in reverse order, so the audio and animators would go before the
    // world, and the world before the input and data it points to.
    std::unique_ptr<content::GameData> data_;
    std::unique_ptr<engine::Input> input_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::AnimatorSystem> animators_;
    std::unique_ptr<engine::AudioSystem> audio_;
};

TEST_F(SettingsMenu, BindingAKeyAConflictResolvedBySwappingAResetAndARestart) {
    click("MainMenu/SettingsBTN");
    click("Settings/KeysBTN");
    ASSERT_TRUE(shown("ControlsScreen"));
    EXPECT_EQ(text("ControlsScreen/Rows/steer_left/Key0BTN/Value"), "左");

    // The click makes this slot wait for a key, and the next key pressed becomes its binding.
    click("ControlsScreen/Rows/steer_left/Key0BTN");
    press(Key::J);
    EXPECT_EQ(input_->bindings().of(Action::SteerLeft).keys[0], Key::J);
    // The stored text holds the whole action, so the second key and the pad binding appear in it
    // unchanged.
    EXPECT_EQ(store_.getString("CTRL_Bind_steer_left"), "keys=j,a pad=left-x-");
    EXPECT_EQ(text("ControlsScreen/Rows/steer_left/Key0BTN/Value"), "J");

    click("ControlsScreen/Rows/steer_left/Key0BTN");
    press(Key::W);  // the throttle's
    ASSERT_TRUE(shown("ControlsScreen/Conflict"));
    // The conflict text names the action that already holds the key.
    EXPECT_NE(text("ControlsScreen/Conflict/Text").find("油门"), std::string::npos);
    EXPECT_EQ(input_->bindings().of(Action::SteerLeft).keys[0], Key::J);  // nothing changed yet
    // The two slots trade keys. Steer left held J in slot 0 and the throttle held W in slot 1, so
    // J lands in the throttle's slot 1 while its first key, up, stays.
    click("ControlsScreen/Conflict/SwapBTN");
    EXPECT_FALSE(shown("ControlsScreen/Conflict"));
    EXPECT_EQ(input_->bindings().of(Action::SteerLeft).keys[0], Key::W);
    EXPECT_EQ(input_->bindings().of(Action::Throttle).keys[1], Key::J);
    EXPECT_EQ(store_.getString("CTRL_Bind_throttle"), "keys=up,j pad=trigger-right+");

    // A restart reads the bindings back from the store.
    const engine::ActionBindings saved = input_->bindings();
    // build makes a new Input, so the comparison needs the copy taken above; store_ carries the
    // bindings across.
    TearDown();
    build();
    EXPECT_EQ(input_->bindings(), saved);

    click("MainMenu/SettingsBTN");
    click("Settings/KeysBTN");
    // Reset has to reach both the live bindings and the store. Steer left held W before it, and
    // its stored text is the default one again afterwards.
    click("ControlsScreen/ResetBTN");
    EXPECT_EQ(input_->bindings(), engine::ActionBindings::defaults());
    EXPECT_EQ(store_.getString("CTRL_Bind_steer_left"), "keys=left,a pad=left-x-");
}

// Key and pad names are words of the language (a letter stays a letter), and a switch of
// language rewords the screen at once.
TEST_F(SettingsMenu, KeyAndPadNamesFollowTheLanguage) {
    click("MainMenu/SettingsBTN");
    click("Settings/KeysBTN");
    // The same four labels are read in both languages, so a row that kept its old words after the
    // switch would fail the second loop.
    struct Case {
        const char* binding;
        const char* zh;
        const char* en;
    } cases[] = {
        {"ControlsScreen/Rows/steer_left/Key0BTN/Value", "左", "LEFT"},
        {"ControlsScreen/Rows/steer_left/Key1BTN/Value", "A", "A"},
        {"ControlsScreen/Rows/steer_left/PadBTN/Value", "左摇杆左", "LS LEFT"},
        {"ControlsScreen/Rows/boost/Key0BTN/Value", "左Shift", "L-SHIFT"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.binding), c.zh) << c.binding;
    ASSERT_TRUE(data_->texts.setLanguage("en"));
    frames(1);
    for (const Case& c : cases) EXPECT_EQ(text(c.binding), c.en) << c.binding;

    // The conflict names the key in the language too.
    click("ControlsScreen/Rows/steer_left/Key0BTN");
    // Space already belongs to another action, so binding it here raises the conflict.
    press(Key::Space);
    ASSERT_TRUE(shown("ControlsScreen/Conflict"));
    EXPECT_NE(text("ControlsScreen/Conflict/Text").find("\"SPACE\""), std::string::npos)
        << text("ControlsScreen/Conflict/Text");
}

TEST_F(SettingsMenu, EscapeGoesBackOneStepAtATime) {
    click("MainMenu/SettingsBTN");
    click("Settings/KeysBTN");
    // Leaves the second boost slot waiting for a key, so the first Escape has a pending binding to
    // cancel.
    click("ControlsScreen/Rows/boost/Key1BTN");
    press(Key::Escape);  // cancels the key being bound, and only that
    EXPECT_TRUE(shown("ControlsScreen"));
    // The slot still has its default, so Escape was not taken as the new key.
    EXPECT_EQ(input_->bindings().of(Action::Boost).keys[1], Key::RightShift);
    press(Key::Escape);
    EXPECT_FALSE(shown("ControlsScreen"));
    EXPECT_TRUE(shown("Settings"));
    press(Key::Escape);
    EXPECT_FALSE(shown("Settings"));
    press(Key::Escape);  // the main menu asks whether to quit
    EXPECT_TRUE(shown("ExitPrompt"));
    // Held for one frame and released for one, as press does with a key.
    input_->setPadButton(engine::PadButton::Start, true);  // the pad's Start is back too
    frames(1);
    input_->setPadButton(engine::PadButton::Start, false);
    frames(1);
    EXPECT_FALSE(shown("ExitPrompt"));

    click("MainMenu/PlayBTN");
    // A second and a half for the garage to come up; the shorter waits below are half a second
    // each.
    frames(90);
    ASSERT_TRUE(shown("garageOBJ/GarageUI"));
    click("garageOBJ/GarageUI/GoNextBTN");  // the rider view
    frames(30);
    click("garageOBJ/GarageUI/GoNextBTN");  // the level list
    frames(30);
    ASSERT_TRUE(shown("LevelSelection/List"));
    press(Key::Escape);
    frames(30);
    // Back from the level list leads to the garage, past the rider view that lay between them on
    // the way in.
    EXPECT_FALSE(shown("LevelSelection/List"));
    EXPECT_TRUE(shown("garageOBJ/GarageUI"));
}

TEST_F(SettingsMenu, VolumeSlidersReachTheAudioGainsAndTheSwitchesStillMute) {
    click("MainMenu/SettingsBTN");
    click("Settings/OptionsBTN");
    ASSERT_TRUE(shown("OptionsScreen"));
    // Each press takes off 10 points from 100: three leave 70, one leaves 90, and twelve would
    // give -20 but are held at 0.
    for (int i = 0; i < 3; ++i) click("OptionsScreen/Master/MinusBTN");
    click("OptionsScreen/Music/MinusBTN");
    for (int i = 0; i < 12; ++i) click("OptionsScreen/Effects/MinusBTN");  // stops at 0
    EXPECT_FLOAT_EQ(audio_->gains().master, 0.7f);
    EXPECT_FLOAT_EQ(audio_->gains().music, 0.9f);
    EXPECT_FLOAT_EQ(audio_->gains().effects, 0.0f);
    EXPECT_EQ(text("OptionsScreen/Master/Value"), "70%");
    EXPECT_EQ(store_.getString("SET_Volume"), "master=70 music=90 effects=0");
    const auto* music = at("MusicObjs/Music")->getComponent<engine::AudioSource>();
    // The music's output is the product of the master and music gains, 0.7 * 0.9 = 0.63.
    EXPECT_NEAR(audio_->outputGain(*music), 0.63f, 1e-5f);

    click("OptionsScreen/ManualGearBTN");
    EXPECT_EQ(store_.getInt("SET_ManualGear"), 1);
    click("OptionsScreen/BackBTN");
    // The switch hides the music's node and does not work through the volume, so the check is on
    // the node and not on a gain.
    click("Settings/MusicBTN");  // the on/off switch still silences the music
    frames(2);
    EXPECT_FALSE(shown("MusicObjs"));
}

}  // namespace

namespace {

TEST_F(SettingsMenu, TheDisplayScreenShowsTheBenchmarksChoiceAndChangesThePreset) {
    // Both values are written after the scene has loaded, so the screen has to read them when it
    // opens.
    store_.setString("SET_GfxBench", "preset=medium ms=14.2 seconds=3.1");
    store_.setString("SET_Graphics", engine::GraphicsSettings::of(engine::GraphicsPreset::Medium).text());
    click("MainMenu/SettingsBTN");
    click("Settings/DisplayBTN");
    ASSERT_TRUE(shown("DisplayScreen"));
    EXPECT_NE(text("DisplayScreen/Benchmark").find("中"), std::string::npos) << text("DisplayScreen/Benchmark");
    EXPECT_NE(text("DisplayScreen/Benchmark").find("14.2"), std::string::npos);
    EXPECT_EQ(text("DisplayScreen/PresetBTN/Value"), "中");
    // One press moves from medium to the next preset, high, and the full settings text of that
    // preset is stored.
    click("DisplayScreen/PresetBTN");
    EXPECT_EQ(store_.getString("SET_Graphics"), engine::GraphicsSettings::of(engine::GraphicsPreset::High).text());
    click("DisplayScreen/ShadowsBTN");  // a value of its own makes it custom
    EXPECT_EQ(text("DisplayScreen/PresetBTN/Value"), "自定义");
    EXPECT_NE(store_.getString("SET_Graphics").find("preset=custom shadows=0"), std::string::npos);
    // The newer knobs: each press moves to its next choice, shown and stored.
    click("DisplayScreen/DrawDistanceBTN");  // custom's full reach wraps round to the shortest
    EXPECT_EQ(text("DisplayScreen/DrawDistanceBTN/Value"), "220 m");
    click("DisplayScreen/ParticlesBTN");
    EXPECT_EQ(text("DisplayScreen/ParticlesBTN/Value"), "25%");
    click("DisplayScreen/SkidMarksBTN");
    EXPECT_EQ(text("DisplayScreen/SkidMarksBTN/Value"), "2048");
    click("DisplayScreen/AnisotropyBTN");
    EXPECT_EQ(text("DisplayScreen/AnisotropyBTN/Value"), "16x");
    // The four values are looked for as one run of text, so their order in the stored string is
    // checked too.
    EXPECT_NE(store_.getString("SET_Graphics").find("drawdist=220 particles=25 skids=2048 aniso=16"), std::string::npos)
        << store_.getString("SET_Graphics");
    // The render scale is stored under SET_Display, apart from the graphics preset's own entry.
    click("DisplayScreen/RenderScale/MinusBTN");
    EXPECT_NE(store_.getString("SET_Display").find("scale=90"), std::string::npos) << store_.getString("SET_Display");
    press(Key::Escape);
    EXPECT_FALSE(shown("DisplayScreen"));
}

}  // namespace
