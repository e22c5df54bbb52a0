/*
 * Builds the menu scene and then the race scene once per language, without drawing, and gathers
 * what their text nodes show into a map keyed by step name and node path. One function drives the
 * game through a fixed order of steps, and the test judges the finished maps only after both
 * languages have run. Since the two walks share step names and paths, a text in one language can
 * be looked up directly in the other. The order of steps matters, because a later step starts from
 * the screen the earlier ones left open.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "career/garage_manager.h"
#include "career/special_offer_manager.h"
#include "content/scenes/game_scenes.h"
#include "engine/animation/animator_system.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "platform/memory_store.h"
#include "race/menu_manager.h"
#include "shell/controls_screen.h"
#include "shell/main_menu_manger.h"

// Every screen of both scenes in every language, as the game builds them from the shipped data:
// no text runs out of its box, none is empty where another language has one, and the fonts
// have every character. Screens are opened through the game's own operations; each step
// checks every text of the scene, shown or not, so static texts are seen on every step and
// the ones filled in when a screen opens are seen on its step.
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What one text node showed at one step. The defaults stand for a text with no layout: no missing
// characters and a font size of 0.
struct Seen {
    std::string text;
    bool fits = true;
    std::size_t missing = 0;
    float fontSize = 0.0f;
};
// step -> node path -> what the text showed
using Walk = std::map<std::string, std::map<std::string, Seen>>;

// One running game in one language. Each walk builds its own with a fresh in-memory store, so
// purchases or settings of one language cannot change what the next one shows.
class Screens {
public:
    explicit Screens(const std::string& language) {
        auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
        EXPECT_TRUE(loaded.isValid()) << loaded.error;
        // The data moves to the heap before the world gets a raw pointer to it and to its text
        // catalogue, so both addresses hold for the life of the world.
        data_ = std::make_unique<content::GameData>(std::move(*loaded));
        EXPECT_TRUE(data_->texts.setLanguage(language));
        data_->headlessRun = true;
        data_->appVersion = "1.2.3";
        store_.setInt("PL_Money", 1000000);  // every purchase and upgrade dialog can open
        world_ = std::make_unique<engine::World>();
        world_->services().set<platform::KeyValueStore>(&store_);
        world_->services().set<content::GameData>(data_.get());
        world_->services().set<engine::TextCatalog>(&data_->texts);
        ui_ = std::make_unique<engine::UiSystem>(*world_);
        ui_->setDrawingEnabled(false);
        animators_ = std::make_unique<engine::AnimatorSystem>(*world_);
        registerGameScenes(*world_);
    }
    ~Screens() {
        // The animators and the UI system were built on a reference to the world, so they go
        // before it. The store and the data, which the world's services point to, outlive all
        // three as members.
        animators_.reset();
        ui_.reset();
        world_.reset();
    }

    void load(const char* scene) {
        world_->scenes().loadScene(scene);
        run(0.1f);
    }
    void run(float seconds) {
        // Whole frames only: 0.6 s is about 36 ticks, and any positive time gives at least one.
        for (float t = 0.0f; t < seconds; t += kFrame) world_->tick(kFrame);
    }
    template <class T>
    T* find() const {
        T* c = world_->findObjectOfType<T>(true);
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Runs `open`, lets the screen settle, records every text.
    void step(const std::string& name, const std::function<void()>& open) {
        // An empty function opens nothing, and the step records the scene as it stands.
        if (open) open();
        run(0.6f);
        // The entry is made even if no text is found. Reusing a step name would overwrite the
        // texts recorded under it at the same paths.
        auto& seen = walk_[name];
        const auto visit = [&](const engine::Scene& scene) {
            for (std::size_t i = 0; i < scene.rootCount(); ++i) record(*scene.root(i), seen);
        };
        visit(world_->activeScene());
        visit(world_->persistentScene());
    }
    const Walk& walk() const { return walk_; }
    const engine::TextCatalog& texts() const { return data_->texts; }

private:
    void record(engine::Node& node, std::map<std::string, Seen>& seen) {
        // A node on its way out is skipped together with its children, so a replaced row is not
        // taken for part of the screen.
        if (node.destroying()) return;
        if (auto* text = node.getComponent<engine::Text>()) {
            Seen s;
            s.text = text->text();
            s.fits = ui_->textFitsItsBox(*text);
            if (const engine::TextLayout* layout = ui_->textLayoutOf(*text)) {
                s.missing = layout->missingGlyphs;
                s.fontSize = layout->fontSize;
            }
            // The path is the key, so of two texts with the same path in one step the later one
            // visited is kept.
            seen[node.path()] = s;
        }
        for (std::size_t i = 0; i < node.childCount(); ++i) record(*node.child(i), seen);
    }

    platform::MemoryStore store_;
    std::unique_ptr<content::GameData> data_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::UiSystem> ui_;
    std::unique_ptr<engine::AnimatorSystem> animators_;
    Walk walk_;
};

// Pointers found in the menu scene are used only until the race scene loads; the race's manager is
// looked up after that. Ids the catalogue lacked are added to `unknownIds`, which gathers them
// over all languages.
Walk walkEveryScreen(const std::string& language, std::set<std::string>& unknownIds) {
    engine::log::setEnabled(false);
    Screens s(language);
    s.load("Main_Menu");
    s.run(6.0f);  // past the splash's logo
    s.step("menu", {});
    auto* menu = s.find<Main_Menu_Manger>();
    s.step("settings", [&] { menu->ShowSettings(true); });
    s.step("controls", [&] { s.find<Controls_Screen>()->Open(); });  // the key names by language
    s.step("controls closed", [&] { s.find<Controls_Screen>()->Back(); });
    s.step("settings closed", [&] { menu->ShowSettings(false); });
    s.step("exit prompt", [&] { menu->ShowExitPromptScreen(true); });
    s.step("exit prompt closed", [&] { menu->ShowExitPromptScreen(false); });
    s.step("offer", [&] { s.find<Special_Offer_Manager>()->SetOfferWindowOn(true); });
    s.step("offer closed", [&] { s.find<Special_Offer_Manager>()->SetOfferWindowOn(false); });
    s.step("no video", [&] { menu->ShowVideoAdWarning(true); });
    s.step("no video closed", [&] { menu->ShowVideoAdWarning(false); });
    s.step("garage", [&] { menu->Play(); });
    auto* garage = s.find<Garage_Manager>();
    s.step("garage next bike", [&] { garage->DisplayNextBike(); });
    s.step("garage purchase", [&] { garage->BuyBike(); });
    s.step("garage purchase closed", [&] { garage->CancelBuying(); });
    s.step("garage upgrade", [&] {
        // Undoes the earlier "garage next bike" step, so the upgrade is asked for on the bike the
        // garage opened with.
        garage->DisplayPrevBike();
        garage->UpgradeEngine();
    });
    s.step("garage upgrade closed", [&] { garage->ResetCamera(); });
    s.step("rider view", [&] { garage->GoNextToCharacterSelection(); });
    s.step("rider purchase", [&] {
        // The same garage calls now act on the rider view opened one step before.
        garage->DisplayNextBike();
        garage->BuyBike();
    });
    s.step("rider purchase closed", [&] { garage->CancelBuying(); });
    s.step("level list", [&] { garage->GoNextToLevelSelection(); });

    s.load("Main_Game");
    s.step("countdown", {});
    // The texts are read about 5.3 s after the load: 0.1 for loading, 0.6 for "countdown", 4.0
    // here and 0.6 to settle.
    s.step("race HUD", [&] { s.run(4.0f); });
    auto* race = s.find<Menu_Manager>();
    s.step("pause", [&] { race->PauseGame(true); });
    s.step("pause closed", [&] { race->PauseGame(false); });
    s.step("rescue", [&] { race->EnableRewardedScreen(true); });
    s.step("rescue closed", [&] { race->EnableRewardedScreen(false); });
    s.step("race no video", [&] { race->ShowVideoAdWarning(true); });
    s.step("race no video closed", [&] { race->ShowVideoAdWarning(false); });
    s.step("trial prompt", [&] { race->ShowTrialBikePromptWindow(true); });
    s.step("trial prompt closed", [&] { race->ShowTrialBikePromptWindow(false); });
    // The results are opened directly, without a finished race; page 2 is reached from page 1, so
    // these two steps keep their order.
    s.step("results page 1", [&] { race->ShowGameOverScreen(); });
    s.step("results page 2", [&] { race->NextGameResults(); });
    // Copied out here because the catalogue is destroyed with `s` on return.
    for (const std::string& id : s.texts().unknownIds()) unknownIds.insert(id);
    engine::log::setEnabled(true);
    return s.walk();
}

TEST(ScreenTexts, EveryScreenInEveryLanguageFitsIsCompleteAndHasItsGlyphs) {
    std::map<std::string, Walk> walks;
    std::set<std::string> unknownIds;
    for (const char* language : {"zh", "en"}) walks[language] = walkEveryScreen(language, unknownIds);
    // The streamed message is evaluated only when the expectation fails, so `begin()` is not
    // dereferenced on an empty set.
    EXPECT_TRUE(unknownIds.empty()) << "texts shown by an id the catalogue lacks, e.g. " << *unknownIds.begin();

    std::size_t checked = 0;
    for (const auto& [language, walk] : walks) {
        for (const auto& [step, texts] : walk) {
            for (const auto& [path, seen] : texts) {
                const std::string where = language + ", " + step + ": " + path + " \"" + seen.text + "\"";
                EXPECT_TRUE(seen.fits) << where << " runs out of its box (drawn at " << seen.fontSize << ")";
                EXPECT_EQ(seen.missing, 0u) << where << " has characters the fonts lack";
                // Each pair of languages is compared both ways round, so a text empty in either is
                // caught: "" in zh against "SPACE" in en fails on the zh pass. Empty in both
                // passes, and a step or path the other language lacks is skipped.
                for (const auto& [other, otherWalk] : walks) {
                    if (other == language) continue;
                    const auto step2 = otherWalk.find(step);
                    if (step2 == otherWalk.end()) continue;
                    const auto seen2 = step2->second.find(path);
                    if (seen2 == step2->second.end()) continue;
                    EXPECT_FALSE(seen.text.empty() && !seen2->second.text.empty())
                        << where << " is empty where " << other << " shows \"" << seen2->second.text << "\"";
                }
                // Counts a text once per language and step, so one static text seen on ten steps
                // in both languages adds 20.
                ++checked;
            }
        }
    }
    // The walk really went through the screens: each language saw the screens' own texts.
    for (const auto& [language, walk] : walks) {
        // These stop the test if a step or the key's text is absent; the `[]` lookups at the end
        // would otherwise insert an empty entry and compare that.
        ASSERT_TRUE(walk.count("results page 2")) << language;
        ASSERT_TRUE(walk.count("garage purchase")) << language;
        ASSERT_TRUE(walk.at("controls").count("Canvas/ControlsScreen/Rows/handbrake/Key0BTN/Value")) << language;
    }
    EXPECT_GT(checked, 1000u);
    // Named keys are words of the language.
    const std::string space = "Canvas/ControlsScreen/Rows/handbrake/Key0BTN/Value";
    EXPECT_EQ(walks["zh"]["controls"][space].text, "空格");
    EXPECT_EQ(walks["en"]["controls"][space].text, "SPACE");
}

}  // namespace
