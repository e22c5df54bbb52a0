/*
 * Runs the main menu from button operations that arrive by name through callOperation or as direct
 * calls. start() brings the stored balance and settings into the scene; after that the toggles
 * flip a flag and store it at once, while update() carries the music and sound flags over to their
 * nodes. Scene objects are held as weak references and services are looked up at each use, so a
 * missing one skips its step, in some cases with a log line, instead of stopping the menu.
 */
#include "shell/main_menu_manger.h"

#include <array>

#include "adverts/ad_empty.h"
#include "career/achievements.h"
#include "career/info_prompter.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/browser.h"
#include "platform/key_value_store.h"
#include "shell/named_operations.h"
#include "shell/sprite_saver.h"

namespace {

using Op = shell::NamedOperation<Main_Menu_Manger>;
using shell::ArgumentKind;

// The operations the menu's buttons call.
constexpr std::array kOperations{
    Op{"Play", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.Play(); }},
    Op{"PlaySimple", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.PlaySimple(); }},
    Op{"MoreGames", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.MoreGames(); }},
    Op{"ShowSettings", ArgumentKind::Bool, [](Main_Menu_Manger& m, int v) { m.ShowSettings(v != 0); }},
    Op{"ToggleMusic", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.ToggleMusic(); }},
    Op{"ToggleSound", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.ToggleSound(); }},
    Op{"ToggleControls", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.ToggleControls(); }},
    Op{"ShowExitPromptScreen", ArgumentKind::Bool, [](Main_Menu_Manger& m, int v) { m.ShowExitPromptScreen(v != 0); }},
    Op{"ExitAdURL", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.ExitAdURL(); }},
    Op{"ConfirmExit", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.ConfirmExit(); }},
    Op{"GiveMoney", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.GiveMoney(); }},
    Op{"ShowVideoAdWarning", ArgumentKind::Bool, [](Main_Menu_Manger& m, int v) { m.ShowVideoAdWarning(v != 0); }},
    Op{"ShowPPScreen", ArgumentKind::Bool, [](Main_Menu_Manger& m, int v) { m.ShowPPScreen(v != 0); }},
    Op{"OpenPPCompany", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.OpenPPCompany(); }},
    Op{"ShowGDPRConcent", ArgumentKind::None, [](Main_Menu_Manger& m, int) { m.ShowGDPRConcent(); }},
};

void setActive(const engine::Weak<engine::Node>& node, bool active) {
    if (engine::Node* n = node.get()) n->setActive(active);
}

void setColour(engine::Node& parent, std::string_view child, const glm::vec4& colour) {
    if (engine::Node* n = parent.find(child))
        if (auto* g = n->getComponent<engine::Graphic>()) g->colour = colour;
}

// Adds to the stored balance when it runs, wherever the player is by then.
void addCoins(engine::World& world, int coins) {
    // Takes the world and not the menu, because the reward can arrive after the menu has gone. The
    // balance is read at the moment of payment, so coins earned or spent since the advert was
    // requested are kept.
    auto* store = world.services().get<platform::KeyValueStore>();
    if (!store) {
        engine::log::warning("Main_Menu_Manger: no store; ", coins, " coins not paid");
        return;
    }
    store->setInt(Main_Menu_Manger::kMoneyKey, store->getInt(Main_Menu_Manger::kMoneyKey) + coins);
}

}  // namespace

platform::KeyValueStore* Main_Menu_Manger::store() const { return world().services().get<platform::KeyValueStore>(); }

int Main_Menu_Manger::readInt(const std::string& key) const {
    // Without a store each key reads as 0, which for the three settings means on, on and touch
    // steering.
    const platform::KeyValueStore* s = store();
    return s ? s->getInt(key) : 0;
}

void Main_Menu_Manger::writeInt(const std::string& key, int value) {
    if (platform::KeyValueStore* s = store())
        s->setInt(key, value);
    else
        engine::log::warning("Main_Menu_Manger: no store; ", key, " = ", value, " is not kept");
}

void Main_Menu_Manger::start() {
    // Must come before the balance check below, so that the gift counts towards it: 29,800 coins
    // plus 200 reaches the 30,000 needed.
    payFirstStartGift();
    // Time and volume go back to normal whatever values they held before the menu started.
    time().timeScale = 1.0f;
    if (engine::AudioSystem* audio = engine::AudioSystem::of(world())) audio->setListenerGain(1.0f);
    setActive(videoAdUnavailUI, false);
    restoreSettings();
    setActive(settingsDialogue, false);
    if (engine::Text* t = versionText.get()) t->setText("v " + applicationVersion);
    setActive(exitPromptScreen, false);

    // This class tests the balance only here, so a reward that lifts it from 10,000 to 30,000
    // while the menu is open is noticed at the next start.
    if (readInt(kMoneyKey) >= kKaChingCoins) earnAchievement(world(), achievements::kaChing);

    theIP = world().findObjectOfType<Info_Prompter>();
    // Runs last, so the settings are restored and the dialogs hidden before the garage opens.
    if (Info_Prompter* ip = theIP.get(); ip && ip->goDirectlyToGarage) {
        engine::log::info("Going directly to garage !");
        PlaySimple();
    }
}

// The gift is added to the balance, not set as the balance: 50 coins become 250. Any non-zero
// marker means it was already paid. Without a store the marker reads as 0, and both writes only
// log a warning.
void Main_Menu_Manger::payFirstStartGift() {
    if (readInt(kFirstTimeKey) != 0) return;
    writeInt(kMoneyKey, readInt(kMoneyKey) + kFirstStartGift);
    writeInt(kFirstTimeKey, 1);
}

// The stored values are inverted against the flags: 1 clears a flag, 0 sets it. Only the cleared
// cases redraw their control, so the scene has to supply the look of the set ones.
void Main_Menu_Manger::restoreSettings() {
    // Any value but 0 or 1 did not come from us and leaves the setting as it is.
    const int music = readInt(PP_Music);
    if (music == 1) {
        musicOn = false;
        if (engine::Node* n = musicBTN.get()) drawSwitchOff(*n);
    } else if (music == 0) {
        musicOn = true;
    }
    const int sound = readInt(PP_Sound);
    if (sound == 1) {
        soundOn = false;
        if (engine::Node* n = soundBTN.get()) drawSwitchOff(*n);
    } else if (sound == 0) {
        soundOn = true;
    }
    const int controls = readInt(PP_Controls);
    if (controls == 1) {
        tchControls = false;
        setControlsPicture(tiltSprite);
    } else if (controls == 0) {
        tchControls = true;
    }
}

// Sets the final look directly, without playing an animation. The switch is changed child by
// child, so a missing one does not hold up the others.
void Main_Menu_Manger::drawSwitchOff(engine::Node& switchNode) {
    if (engine::Node* knob = switchNode.find("Image")) {
        if (auto* g = knob->getComponent<engine::Graphic>()) g->colour = glm::vec4(1.0f);
        knob->setLocalPosition({52.0f, 0.3f, 0.0f});
    }
    setColour(switchNode, "Text", glm::vec4(1.0f));
    setColour(switchNode, "Text (1)", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void Main_Menu_Manger::setControlsPicture(const std::shared_ptr<engine::Bitmap>& picture) {
    engine::Button* b = controlsButton.get();
    if (!b) return;
    engine::Graphic* g = b->graphic();
    // The button's own graphic comes first, and an Image on the button is the fallback when it has
    // none. A graphic of another type makes the cast null, and the picture stays as it was.
    if (auto* image = dynamic_cast<engine::Image*>(g ? g : b->getComponent<engine::Image>())) image->picture = picture;
}

// The toggles change only the flags; this makes the nodes follow within a frame. Comparing first
// avoids a setActive call on each frame when nothing changed.
void Main_Menu_Manger::update() {
    if (engine::Node* n = musicObjs.get(); n && n->activeSelf() != musicOn) n->setActive(musicOn);
    if (engine::Node* n = soundObjs.get(); n && n->activeSelf() != soundOn) n->setActive(soundOn);
}

void Main_Menu_Manger::Play() {
    // The garage is made active before its opening animation is asked to play.
    setActive(garageOBJ, true);
    if (engine::Animator* a = garageAnime.get()) a->play(kGarageOpeningState);
}

void Main_Menu_Manger::PlaySimple() { Play(); }

void Main_Menu_Manger::openPage(const std::string& url, std::string_view what) {
    auto* browser = world().services().get<platform::Browser>();
    if (!browser) {
        engine::log::warning("Main_Menu_Manger: no browser to open the ", what, " page ", url);
        return;
    }
    browser->openURL(url);
}

void Main_Menu_Manger::MoreGames() { openPage(moreGamesURL, "more games"); }

void Main_Menu_Manger::ShowSettings(bool flag) { setActive(settingsDialogue, flag); }

// With music on, old is true: the flag becomes false, the OFF state plays and 1 is stored, which
// restoreSettings reads back as off. The flag, animation and stored value all derive from old, so
// they cannot disagree.
void Main_Menu_Manger::ToggleMusic() {
    const bool old = musicOn;
    musicOn = !old;
    if (engine::Animator* a = musicAnime.get()) a->play(old ? kToggleOffState : kToggleOnState);
    writeInt(PP_Music, old ? 1 : 0);
}

void Main_Menu_Manger::ToggleSound() {
    const bool old = soundOn;
    soundOn = !old;
    if (engine::Animator* a = soundAnime.get()) a->play(old ? kToggleOffState : kToggleOnState);
    writeInt(PP_Sound, old ? 1 : 0);
}

void Main_Menu_Manger::ToggleControls() {
    const bool old = tchControls;
    tchControls = !old;
    // Shows the mode just switched to: leaving touch steering brings up the tilt picture and
    // stores 1.
    setControlsPicture(old ? tiltSprite : tchSprite);
    writeInt(PP_Controls, old ? 1 : 0);
}

void Main_Menu_Manger::ShowExitPromptScreen(bool flag) {
    if (engine::AudioSource* s = mmSound.get()) s->setEnabled(!flag);
    // A fresh pick on opening and on closing alike, so the next opening shows another one.
    if (Sprite_Saver* saver = Sprite_Saver::_Instance()) {
        // The pick must come before both reads. Picture and link are then taken from the same
        // pick, so ExitAdURL opens the page that belongs to the picture shown.
        saver->getExitSprite();
        if (engine::Image* img = exitAdImg.get()) img->picture = saver->currentSprite;
        adGameURL = saver->currentLink;
    } else {
        engine::log::warning("Main_Menu_Manger: no Sprite_Saver; the exit prompt keeps its picture");
    }
    setActive(exitPromptScreen, flag);
}

void Main_Menu_Manger::ExitAdURL() { openPage(adGameURL, "promotion"); }

// The menu does not end the program itself; it passes the request to the bridge.
void Main_Menu_Manger::ConfirmExit() {
    engine::log::info("退出");
    if (AdEmpty* bridge = AdEmpty::Instance()) bridge->ADShowQuit();
}

void Main_Menu_Manger::GiveMoney() {
    engine::log::info("加金钱");
    AdEmpty* bridge = AdEmpty::Instance();
    if (!bridge) return;
    // The two callbacks hold different things on purpose. Payment needs only the world, which must
    // outlive the request, and goes through even if the menu has been unloaded. The warning needs
    // the menu's panel, so it goes through a weak reference and is dropped once the menu is gone.
    engine::World* w = &world();
    engine::Weak<Main_Menu_Manger> self(this);
    bridge->ShowRewardPanel(
        kRewardDialogText, [w] { addCoins(*w, kRewardCoins); },
        [self] {
            if (Main_Menu_Manger* menu = self.get()) menu->ShowVideoAdWarning(true);
        });
}

void Main_Menu_Manger::ShowVideoAdWarning(bool flag) { setActive(videoAdUnavailUI, flag); }

void Main_Menu_Manger::ShowPPScreen(bool flag) { setActive(privacyPolicyObj, flag); }

void Main_Menu_Manger::OpenPPCompany() { openPage(privacyPolicyURL, "privacy policy"); }

void Main_Menu_Manger::ShowGDPRConcent() { setActive(GDPRConcent, true); }

bool Main_Menu_Manger::callOperation(std::string_view name, const std::optional<std::string>& argument,
                                     std::string& error) {
    // The same table serves calls and operationNames, so a row added there becomes callable and
    // listed together.
    return shell::callNamedOperation<Main_Menu_Manger>(kOperations, "Main_Menu_Manger", *this, name, argument, error);
}

std::vector<std::string_view> Main_Menu_Manger::operationNames() {
    return shell::namedOperationNames<Main_Menu_Manger>(kOperations);
}
