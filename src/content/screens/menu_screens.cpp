/*
 * Builds the menu's panels under one canvas and returns pointers to them in a MenuScreens. No
 * click handlers are attached here; the buttons are handed out for the caller to wire. Each build
 * step fills its own fields and starts with the panel its other widgets hang on. The canvas is
 * created inactive and returned that way, with the dialogs made here closed inside it, so nothing
 * appears until the caller activates it.
 */
#include "content/screens/menu_screens.h"

#include "career/special_offer_manager.h"

#include <string>

#include "content/visuals/menu_pictures.h"
#include "content/screens/layout_widgets.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_names.h"
#include "engine/bitmap.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace content {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

using K = WidgetKind;

// Every widget the menu's screens place from data/layouts/menu.json.
constexpr WidgetSpec kWidgets[] = {
    {"MainMenu", K::Box},
    {"MainMenu/PlayBTN", K::Button},
    {"MainMenu/SettingsBTN", K::Button},
    {"MainMenu/MoreGamesBTN", K::Button},
    {"MainMenu/PrivacyBTN", K::Button},
    {"MainMenu/ExitBTN", K::Button},
    {"MainMenu/FreeCoinsBTN", K::Button},
    {"MainMenu/OfferBTN", K::Button},
    {"MainMenu/OfferBTN/Label", K::Box},
    {"MainMenu/OfferBTN/TimeLeft", K::Text},
    {"MainMenu/Coins", K::Fill},
    {"MainMenu/Coins/Icon", K::Text},
    {"MainMenu/Coins/Value", K::Text},
    {"MainMenu/Profile", K::Text},
    {"MainMenu/Version", K::Text},
    {"Settings", K::Fill},
    {"Settings/Panel", K::Fill},
    {"Settings/Panel/Title", K::Text},
    {"Settings/Panel/LanguageLabel", K::Text},
    {"Settings/LanguageBTN", K::Button},
    {"Settings/Panel/MusicBTNLabel", K::Text},
    {"Settings/MusicBTN", K::Button, false},
    {"Settings/Panel/SoundBTNLabel", K::Text},
    {"Settings/SoundBTN", K::Button, false},
    {"Settings/*/Image", K::Fill},
    {"Settings/*/Text", K::Text},
    {"Settings/*/Text (1)", K::Text},
    {"Settings/Panel/ControlsLabel", K::Text},
    {"Settings/ControlsBTN", K::Button, false},
    {"Settings/KeysBTN", K::Button},
    {"Settings/OptionsBTN", K::Button},
    {"Settings/DisplayBTN", K::Button},
    {"Settings/ConsentBTN", K::Button},
    {"Settings/CloseBTN", K::Button},
    {"ExitPrompt", K::Fill},
    {"ExitPrompt/Panel", K::Fill},
    {"ExitPrompt/Panel/Title", K::Text},
    {"ExitPrompt/ExitAdImg", K::Button, false},
    {"ExitPrompt/YesBTN", K::Button},
    {"ExitPrompt/NoBTN", K::Button},
    {"SpecialOffer", K::Fill},
    {"SpecialOffer/Panel", K::Fill},
    {"SpecialOffer/Panel/Title", K::Text},
    {"SpecialOffer/BikeAndCoins", K::Box},
    {"SpecialOffer/BikeAndCoins/Card", K::Fill},
    {"SpecialOffer/BikeAndCoins/BikeImage", K::Image},
    {"SpecialOffer/BikeAndCoins/Coins", K::Text},
    {"SpecialOffer/AdsObj", K::Button},
    {"SpecialOffer/GarageBTN", K::Button},
    {"SpecialOffer/CloseBTN", K::Button},
    {"PrivacyPolicy", K::Fill},
    {"PrivacyPolicy/Panel", K::Fill},
    {"PrivacyPolicy/Panel/Title", K::Text},
    {"PrivacyPolicy/Body", K::Text},
    {"PrivacyPolicy/OpenBTN", K::Button},
    {"PrivacyPolicy/CloseBTN", K::Button},
    {"Consent", K::Fill},
    {"Consent/Panel", K::Fill},
    {"Consent/Panel/Title", K::Text},
    {"Consent/Body", K::Text},
    {"Consent/OkBTN", K::Button},
    {"NoVideo", K::Fill},
    {"NoVideo/Panel", K::Fill},
    {"NoVideo/Panel/Title", K::Text},
    {"NoVideo/Body", K::Text},
    {"NoVideo/OkBTN", K::Button},
    {"Permissions", K::Fill},
    {"Permissions/Panel", K::Fill},
    {"Permissions/Panel/Title", K::Text},
    {"Permissions/Body", K::Text},
    {"Permissions/Status", K::Text},
    {"Permissions/OkBTN", K::Button},
};

const vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const vec4 kWhite{1.0f};
constexpr float kToggleSeconds = 0.2f;

// The two looks of a switch as clips: the knob slides from one label to the other and the
// three colours swap. The knob's colour when on is its layout's.
std::shared_ptr<engine::AnimationClip> toggleClip(const char* name, bool toOn, vec3 onAt, vec3 offAt, vec4 onColour) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    const vec3 from = toOn ? offAt : onAt, to = toOn ? onAt : offAt;
    clip->addTrack("Image", engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, from)
        .key(kToggleSeconds, to);
    clip->addTrack("Image", engine::AnimatedProperty::Colour)
        .key(0.0f, toOn ? kWhite : onColour)
        .key(kToggleSeconds, toOn ? onColour : kWhite);
    // Each label has a single key, so the clip states only its final colour. The label under the
    // knob ends black and the other one white.
    clip->addTrack("Text", engine::AnimatedProperty::Colour).key(kToggleSeconds, toOn ? kBlack : kWhite);
    clip->addTrack("Text (1)", engine::AnimatedProperty::Colour).key(kToggleSeconds, toOn ? kWhite : kBlack);
    return clip;
}

std::shared_ptr<engine::AnimatorController> toggleController(const LayoutBuilder& b) {
    const float y = b.at("Settings/*/Image").position.y;
    const vec3 onAt(b.at("Settings/*/Text").position.x, y, 0.0f), offAt(b.at("Settings/*/Text (1)").position.x, y, 0.0f);
    const vec4 onColour = b.at("Settings/*/Image").colourOf(0);
    auto c = std::make_shared<engine::AnimatorController>();
    c->addState("Idle");  // the look the scene or the stored setting gave it
    c->addState("Menu_Toggles_Music_OFF", toggleClip("Menu_Toggles_Music_OFF", false, onAt, offAt, onColour));
    c->addState("Menu_Toggles_Music_ON", toggleClip("Menu_Toggles_Music_ON", true, onAt, offAt, onColour));
    c->defaultState = "Idle";
    return c;
}

// A switch in its "on" look, with its caption on the panel. The knob sits on the label of the
// current state: "Text" (ON) on the left, "Text (1)" (OFF) on the right.
engine::Button* toggleSwitch(LayoutBuilder& b, const std::string& name, const std::string& captionId,
                             const std::shared_ptr<engine::AnimatorController>& controller,
                             engine::Animator*& animator) {
    // The caption hangs on the panel while the switch itself hangs on the shade: "MusicBTN" yields
    // "Settings/Panel/MusicBTNLabel" and "Settings/MusicBTN". The panel therefore has to exist
    // before this call.
    b.text("Settings/Panel/" + name + "Label", captionId);
    // Without a caption id the button gets no "Label" child; its two state labels are added below.
    engine::Button* button = b.button("Settings/" + name);
    engine::Node* n = &button->node();
    // The knob is made before the labels so that they lie over it. Its parent is passed explicitly
    // because the "*" in the path names no node.
    b.fill("Settings/*/Image", n, "Image");
    // text() has already applied the layout's colour; this replaces it with the colour the "on"
    // clip ends with.
    b.text("Settings/*/Text", n, "Text", "settings.on")->colour = kBlack;
    b.text("Settings/*/Text (1)", n, "Text (1)", "settings.off")->colour = kWhite;
    // The animator is also handed back through the reference parameter, so the caller can play the
    // switch's states.
    animator = n->addComponent<engine::Animator>();
    // Unscaled time keeps the slide at its normal speed when the game's time is slowed or stopped.
    animator->updateMode = engine::AnimatorUpdateMode::Unscaled;
    animator->setController(controller);
    return button;
}

// A shade over the menu with a panel and its title; the dialog's widgets hang on the shade.
engine::Node* dialog(LayoutBuilder& b, const std::string& name, const std::string& titleId) {
    // The shade catches pointers, so the menu underneath cannot be tapped while the dialog is
    // open. Shade, panel and title have to be made in this order, each being the parent of the
    // next.
    engine::Node* shade = &b.fill(name, true)->node();
    b.fill(name + "/Panel", true);
    b.text(name + "/Panel/Title", titleId);
    return shade;
}

void buildMainMenu(LayoutBuilder& b, MenuScreens& s) {
    s.mainMenu = b.node("MainMenu");
    s.playButton = b.button("MainMenu/PlayBTN", "menu.play");
    s.settingsButton = b.button("MainMenu/SettingsBTN", "menu.settings");
    s.moreGamesButton = b.button("MainMenu/MoreGamesBTN", "menu.more_games");
    s.privacyButton = b.button("MainMenu/PrivacyBTN", "menu.privacy");
    s.exitButton = b.button("MainMenu/ExitBTN", "menu.exit");
    s.freeCoinsButton = b.button("MainMenu/FreeCoinsBTN", "menu.free_coins");
    s.offerButton = b.button("MainMenu/OfferBTN", "menu.offer");
    // A caption normally stretches over the whole face; here it gets a rectangle of its own,
    // beside the separate text for the time left. The lookup relies on the button having been
    // given a caption id, since a button without one has no "Label".
    LayoutBuilder::place(*s.offerButton->node().find("Label"), b.at("MainMenu/OfferBTN/Label"));
    s.offerTimeLeft = b.text("MainMenu/OfferBTN/TimeLeft");

    // Only the counter's node is kept, not its text, so code that changes the amount has to reach
    // the child "Value" through it.
    s.coins = &b.fill("MainMenu/Coins")->node();
    b.text("MainMenu/Coins/Icon", "menu.coins");
    b.text("MainMenu/Coins/Value")->setText("0");
    // This text and the version below have no id, so they stay without content until the holder of
    // MenuScreens sets them.
    s.profileName = b.text("MainMenu/Profile");
    s.versionText = b.text("MainMenu/Version");
}

void buildSettings(LayoutBuilder& b, MenuScreens& s) {
    s.settingsDialogue = dialog(b, "Settings", "settings.title");
    b.text("Settings/Panel/LanguageLabel", "settings.language");
    s.languageButton = b.button("Settings/LanguageBTN", "language.name");
    // Both switches share the controller and its clips, but each has its own Animator, so they
    // change state independently.
    const auto toggles = toggleController(b);
    s.musicButton = toggleSwitch(b, "MusicBTN", "settings.music", toggles, s.musicAnime);
    s.soundButton = toggleSwitch(b, "SoundBTN", "settings.sound", toggles, s.soundAnime);
    // These are the nodes of the same two switches, kept next to their Button components.
    s.musicBTN = &s.musicButton->node();
    s.soundBTN = &s.soundButton->node();

    // Both control pictures are kept in the result, so the button's face can be exchanged later
    // without drawing them again. It starts with the touch picture.
    s.tiltSprite = menu_pictures::tiltPicture(128);
    s.tchSprite = menu_pictures::touchPicture(128);
    b.text("Settings/Panel/ControlsLabel", "settings.controls");
    s.controlsButton = b.button("Settings/ControlsBTN");
    // The image is sure to be there, because button() builds its face as an Image on the same
    // node.
    s.controlsButton->node().getComponent<engine::Image>()->picture = s.tchSprite;
    s.keysButton = b.button("Settings/KeysBTN", "settings.keys");
    s.optionsButton = b.button("Settings/OptionsBTN", "settings.options");
    s.displayButton = b.button("Settings/DisplayBTN", "settings.display");
    s.consentButton = b.button("Settings/ConsentBTN", "settings.consent");
    s.settingsClose = b.button("Settings/CloseBTN", "common.close");
}

void buildExitPrompt(LayoutBuilder& b, MenuScreens& s) {
    s.exitPromptScreen = dialog(b, "ExitPrompt", "exit.title");
    s.exitAdButton = b.button("ExitPrompt/ExitAdImg");
    // The button's face doubles as the picture area, so a tap on the picture is a tap on the
    // button. Keeping the aspect stops a picture of another shape from being stretched to the
    // rectangle.
    s.exitAdImg = s.exitAdButton->node().getComponent<engine::Image>();
    s.exitAdImg->preserveAspect = true;
    s.exitYes = b.button("ExitPrompt/YesBTN", "common.yes");
    s.exitNo = b.button("ExitPrompt/NoBTN", "common.no");
}

void buildSpecialOffer(LayoutBuilder& b, MenuScreens& s) {
    s.specialOfferWindow = dialog(b, "SpecialOffer", "offer.title");
    // This box comes first because the card, the bike and the coin text all look it up as their
    // parent.
    s.bikeAndCoins = b.node("SpecialOffer/BikeAndCoins");
    // A light card, so dark paintwork stands out from the dark window.
    b.fill("SpecialOffer/BikeAndCoins/Card");
    s.bikeImage = b.image("SpecialOffer/BikeAndCoins/BikeImage");
    s.bikeImage->preserveAspect = true;
    engine::Text* card = b.text("SpecialOffer/BikeAndCoins/Coins");
    // The id is set here and not through text(), which has no way to pass parameters. The
    // percentage is read from the offer manager's constant, so the card follows any change to it;
    // a constant of 30 would pass "30".
    card->setTextId("offer.card", {{"percent", std::to_string(Special_Offer_Manager::kDiscountPercent)}});
    s.adsObj = b.button("SpecialOffer/AdsObj", "offer.watch_ad");
    s.offerGarage = b.button("SpecialOffer/GarageBTN", "offer.garage");
    s.offerClose = b.button("SpecialOffer/CloseBTN", "common.close_mark");
}

// Four dialogs of one pattern: a shade with title, a body text and the buttons that answer it. The
// permission dialog also has a status line, created without an id because its content is set
// later.
void buildInfoPanels(LayoutBuilder& b, MenuScreens& s) {
    s.privacyPolicyObj = dialog(b, "PrivacyPolicy", "privacy.title");
    b.text("PrivacyPolicy/Body", "privacy.body");
    s.privacyOpen = b.button("PrivacyPolicy/OpenBTN", "privacy.open");
    s.privacyClose = b.button("PrivacyPolicy/CloseBTN", "common.close");

    s.GDPRConcent = dialog(b, "Consent", "consent.title");
    b.text("Consent/Body", "consent.body");
    s.consentOk = b.button("Consent/OkBTN", "common.ok");

    s.videoAdUnavailUI = dialog(b, "NoVideo", "no_video.title");
    b.text("NoVideo/Body", "no_video.body");
    s.videoOk = b.button("NoVideo/OkBTN", "common.ok");

    s.permissionInterface = dialog(b, "Permissions", "permissions.title");
    b.text("Permissions/Body", "permissions.body");
    s.permissionStatus = b.text("Permissions/Status");
    s.permissionOk = b.button("Permissions/OkBTN", "common.ok");
}

}  // namespace

// The span views a constant array with static storage, so it stays valid for as long as the
// program runs.
std::span<const WidgetSpec> menuScreenWidgets() { return kWidgets; }

// The builder lives only during this call and keeps references to the world and the layout; the
// result holds plain pointers to the nodes and components created. The main menu is built first
// and the dialogs after it, so they lie over it.
MenuScreens buildMenuScreens(engine::World& world, const ScreenLayout& layout) {
    MenuScreens s;
    s.canvas = world.createNode("Canvas");
    // Switched off before anything is added, so the screens are assembled out of sight.
    s.canvas->setActive(false);
    s.canvas->addComponent<engine::Canvas>();
    LayoutBuilder b(world, layout, s.canvas);
    buildMainMenu(b, s);
    buildSettings(b, s);
    buildExitPrompt(b, s);
    buildSpecialOffer(b, s);
    buildInfoPanels(b, s);
    // These three screens are built by functions of their own, without this builder or its layout.
    // They come after the settings dialog and hang on the same canvas, so they lie over it.
    s.controls = buildControlsScreen(world, s.canvas);
    s.options = buildOptionsScreen(world, s.canvas);
    s.display = buildDisplayScreen(world, s.canvas);
    // Back goes out of the conflict first, then the screen.
    s.settingsScreens = {{s.controls.conflict, "CancelBTN"}, {s.controls.panel, "BackBTN"}, {s.options.panel, "BackBTN"},
                         {s.display.panel, "BackBTN"}};
    // Every dialog() result is listed here, and a new one has to be added or it will start open.
    // The controls, options and display panels are not in the list, so their starting state is up
    // to the functions that build them.
    for (engine::Node* panel : {s.settingsDialogue, s.exitPromptScreen, s.specialOfferWindow, s.privacyPolicyObj,
                                s.GDPRConcent, s.videoAdUnavailUI, s.permissionInterface})
        panel->setActive(false);

    // The music hangs under the canvas, so it shares the canvas's active state.
    s.musicObjs = world.createNode("MusicObjs", s.canvas);
    s.music = world.createNode("Music", s.musicObjs)->addComponent<engine::AudioSource>();
    s.music->clip = engine::sounds::kMenuMusic;
    s.music->loop = true;
    s.music->bus = engine::AudioBus::Music;
    // Nothing here starts playback; that is left to this flag, and the canvas above the source is
    // still inactive at this point.
    s.music->playOnAwake = true;
    return s;
}

}  // namespace content
