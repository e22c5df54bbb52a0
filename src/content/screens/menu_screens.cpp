#include "content/screens/menu_screens.h"

#include "career/special_offer_manager.h"

#include <string>

#include "content/visuals/menu_pictures.h"
#include "content/screens/ui_widgets.h"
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

using namespace ui_widgets;
using glm::vec2;
using glm::vec3;
using glm::vec4;

const vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const vec4 kWhite{1.0f};
const vec4 kSwitchOn{0.25f, 0.8f, 0.35f, 1.0f};
const vec4 kTrack{0.2f, 0.22f, 0.26f, 1.0f};
const vec4 kDialog{0.08f, 0.1f, 0.16f, 0.96f};
// Knob positions of a switch: off to the right, on to the left.
const vec3 kKnobOff{52.0f, 0.3f, 0.0f};
const vec3 kKnobOn{-52.0f, 0.3f, 0.0f};
constexpr float kToggleSeconds = 0.2f;

// The two looks of a switch as clips: the knob slides and the three colours swap.
std::shared_ptr<engine::AnimationClip> toggleClip(const char* name, bool toOn) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    const vec3 from = toOn ? kKnobOff : kKnobOn, to = toOn ? kKnobOn : kKnobOff;
    clip->addTrack("Image", engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, from)
        .key(kToggleSeconds, to);
    clip->addTrack("Image", engine::AnimatedProperty::Colour)
        .key(0.0f, toOn ? kWhite : kSwitchOn)
        .key(kToggleSeconds, toOn ? kSwitchOn : kWhite);
    clip->addTrack("Text", engine::AnimatedProperty::Colour).key(kToggleSeconds, toOn ? kBlack : kWhite);
    clip->addTrack("Text (1)", engine::AnimatedProperty::Colour).key(kToggleSeconds, toOn ? kWhite : kBlack);
    return clip;
}

std::shared_ptr<engine::AnimatorController> toggleController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->addState("Idle");  // the look the scene or the stored setting gave it
        c->addState("Menu_Toggles_Music_OFF", toggleClip("Menu_Toggles_Music_OFF", false));
        c->addState("Menu_Toggles_Music_ON", toggleClip("Menu_Toggles_Music_ON", true));
        c->defaultState = "Idle";
        return c;
    }();
    return controller;
}

// A switch in its "on" look. The knob sits on the label of the current state: "Text" (ON)
// on the left, "Text (1)" (OFF) on the right.
engine::Button* toggleSwitch(engine::World& world, const std::string& name, engine::Node* parent, vec2 position,
                             const std::string& captionId, engine::Animator*& animator) {
    textWidget(world, name + "Label", parent, kCentre, position + vec2(-200, 0), {200, 64}, captionId, 34);
    engine::Button* b = button(world, name, parent, kCentre, position + vec2(60, 0), {200, 64}, "", kTrack);
    engine::Node* knob = centred(world, "Image", &b->node(), kCentre, {0, 0}, {96, 56});
    fill(knob, kSwitchOn);
    knob->setLocalPosition(kKnobOn);
    textWidget(world, "Text", &b->node(), kCentre, {-52, 0}, {96, 56}, "settings.on", 24)->colour = kBlack;
    textWidget(world, "Text (1)", &b->node(), kCentre, {52, 0}, {96, 56}, "settings.off", 24)->colour = kWhite;
    animator = b->node().addComponent<engine::Animator>();
    animator->updateMode = engine::AnimatorUpdateMode::Unscaled;
    animator->setController(toggleController());
    return b;
}

engine::Node* dialog(engine::World& world, const std::string& name, engine::Node* canvas, vec2 size,
                     const std::string& titleId) {
    engine::Node* shade = screen(world, name, canvas, vec4(0.0f, 0.0f, 0.0f, 0.55f));
    engine::Node* panel = centred(world, "Panel", shade, kCentre, {0, 0}, size);
    fill(panel, kDialog, true);
    textWidget(world, "Title", panel, kTop, {0, -50}, {size.x - 40, 60}, titleId, 40)->colour = kGold;
    return shade;
}

engine::Button* menuButton(engine::World& world, const std::string& name, engine::Node* parent, vec2 anchor,
                           vec2 position, vec2 size, const std::string& captionId, vec4 colour = kButton) {
    return button(world, name, parent, anchor, position, size, captionId, colour, 34);
}

void buildMainMenu(engine::World& world, MenuScreens& s) {
    engine::Node* menu = world.createNode("MainMenu", s.canvas);
    menu->addComponent<engine::RectTransform>()->setStretch();
    s.mainMenu = menu;
    s.playButton = button(world, "PlayBTN", menu, kCentre, {0, -40}, {340, 110}, "menu.play", kButtonWarm, 52);
    s.settingsButton = menuButton(world, "SettingsBTN", menu, kBottomLeft, {120, 70}, {200, 72}, "menu.settings");
    s.moreGamesButton = menuButton(world, "MoreGamesBTN", menu, kBottomLeft, {340, 70}, {200, 72}, "menu.more_games");
    s.privacyButton = menuButton(world, "PrivacyBTN", menu, kBottomLeft, {560, 70}, {200, 72}, "menu.privacy");
    s.exitButton = menuButton(world, "ExitBTN", menu, kBottomRight, {-120, 70}, {200, 72}, "menu.exit");
    s.freeCoinsButton = menuButton(world, "FreeCoinsBTN", menu, kTopRight, {-170, -140}, {280, 72}, "menu.free_coins",
                                   {0.2f, 0.65f, 0.3f, 0.95f});
    s.offerButton =
        menuButton(world, "OfferBTN", menu, kTopRight, {-170, -240}, {280, 96}, "menu.offer", {0.8f, 0.2f, 0.35f, 0.95f});
    s.offerButton->node().find("Label")->getComponent<engine::RectTransform>()->setStretch({0, 30}, {0, 0});
    s.offerTimeLeft = textWidget(world, "TimeLeft", &s.offerButton->node(), kBottom, {0, 20}, {260, 36}, "", 26);

    s.coins = centred(world, "Coins", menu, kTopRight, {-170, -50}, {280, 64});
    fill(s.coins, kPanel);
    textWidget(world, "Icon", s.coins, kLeft, {36, 0}, {50, 50}, "menu.coins", 22)->colour = kGold;
    textWidget(world, "Value", s.coins, kCentre, {30, 0}, {200, 56}, "", 34)->setText("0");
    s.profileName =
        textWidget(world, "Profile", menu, kTopLeft, {170, -50}, {300, 56}, "", 30, engine::TextAlignment::MiddleLeft);
    s.versionText = textWidget(world, "Version", menu, kBottomRight, {-120, 16}, {220, 30}, "", 20);
}

void buildSettings(engine::World& world, MenuScreens& s) {
    s.settingsDialogue = dialog(world, "Settings", s.canvas, {720, 700}, "settings.title");
    engine::Node* panel = s.settingsDialogue->find("Panel");
    textWidget(world, "LanguageLabel", panel, kCentre, {-200, 190}, {200, 64}, "settings.language", 34);
    s.languageButton = menuButton(world, "LanguageBTN", s.settingsDialogue, kCentre, {60, 190}, {200, 64}, "language.name");
    s.musicButton = toggleSwitch(world, "MusicBTN", panel, {0, 110}, "settings.music", s.musicAnime);
    s.soundButton = toggleSwitch(world, "SoundBTN", panel, {0, 20}, "settings.sound", s.soundAnime);
    s.musicBTN = &s.musicButton->node();
    s.soundBTN = &s.soundButton->node();
    // Moved next to its siblings so scripts find the switches as Settings/MusicBTN.
    s.musicBTN->setParent(s.settingsDialogue, false);
    s.soundBTN->setParent(s.settingsDialogue, false);

    s.tiltSprite = menu_pictures::tiltPicture(128);
    s.tchSprite = menu_pictures::touchPicture(128);
    textWidget(world, "ControlsLabel", panel, kCentre, {-140, -80}, {200, 64}, "settings.controls", 34);
    s.controlsButton = button(world, "ControlsBTN", s.settingsDialogue, kCentre, {60, -80}, {110, 110}, "", vec4(1.0f));
    s.controlsButton->node().getComponent<engine::Image>()->picture = s.tchSprite;
    s.keysButton = menuButton(world, "KeysBTN", s.settingsDialogue, kCentre, {-220, -190}, {210, 64}, "settings.keys");
    s.optionsButton =
        menuButton(world, "OptionsBTN", s.settingsDialogue, kCentre, {0, -190}, {210, 64}, "settings.options");
    s.displayButton =
        menuButton(world, "DisplayBTN", s.settingsDialogue, kCentre, {220, -190}, {210, 64}, "settings.display");
    s.consentButton = menuButton(world, "ConsentBTN", s.settingsDialogue, kCentre, {-150, -275}, {240, 64}, "settings.consent");
    s.settingsClose = menuButton(world, "CloseBTN", s.settingsDialogue, kCentre, {150, -275}, {240, 64}, "common.close");
}

void buildExitPrompt(engine::World& world, MenuScreens& s) {
    s.exitPromptScreen = dialog(world, "ExitPrompt", s.canvas, {760, 600}, "exit.title");
    s.exitAdButton = button(world, "ExitAdImg", s.exitPromptScreen, kCentre, {0, 20}, {560, 315}, "", vec4(1.0f));
    s.exitAdImg = s.exitAdButton->node().getComponent<engine::Image>();
    s.exitAdImg->preserveAspect = true;
    s.exitYes = menuButton(world, "YesBTN", s.exitPromptScreen, kCentre, {-150, -225}, {240, 72}, "common.yes", kButtonWarm);
    s.exitNo = menuButton(world, "NoBTN", s.exitPromptScreen, kCentre, {150, -225}, {240, 72}, "common.no");
}

void buildSpecialOffer(engine::World& world, MenuScreens& s) {
    s.specialOfferWindow = dialog(world, "SpecialOffer", s.canvas, {820, 580}, "offer.title");
    s.bikeAndCoins = centred(world, "BikeAndCoins", s.specialOfferWindow, kCentre, {0, 40}, {760, 320});
    // A light card, so dark paintwork stands out from the dark window.
    fill(centred(world, "Card", s.bikeAndCoins, kCentre, {-110, 0}, {500, 270}), {0.82f, 0.85f, 0.9f, 1.0f});
    engine::Node* bike = centred(world, "BikeImage", s.bikeAndCoins, kCentre, {-110, 0}, {480, 240});
    s.bikeImage = fill(bike, vec4(1.0f));
    s.bikeImage->preserveAspect = true;
    engine::Text* card = textWidget(world, "Coins", s.bikeAndCoins, kCentre, {250, 0}, {240, 120}, "", 34);
    card->setTextId("offer.card", {{"percent", std::to_string(Special_Offer_Manager::kDiscountPercent)}});
    card->colour = kGold;
    s.adsObj = menuButton(world, "AdsObj", s.specialOfferWindow, kCentre, {-190, -210}, {320, 72}, "offer.watch_ad",
                          {0.2f, 0.65f, 0.3f, 0.95f});
    s.offerGarage =
        menuButton(world, "GarageBTN", s.specialOfferWindow, kCentre, {190, -210}, {320, 72}, "offer.garage", kButtonWarm);
    s.offerClose = menuButton(world, "CloseBTN", s.specialOfferWindow, kCentre, {360, 240}, {64, 64}, "common.close_mark");
}

void buildInfoPanels(engine::World& world, MenuScreens& s) {
    s.privacyPolicyObj = dialog(world, "PrivacyPolicy", s.canvas, {760, 480}, "privacy.title");
    textWidget(world, "Body", s.privacyPolicyObj, kCentre, {0, 30}, {660, 200},
               "privacy.body", 28);
    s.privacyOpen = menuButton(world, "OpenBTN", s.privacyPolicyObj, kCentre, {-150, -160}, {240, 64}, "privacy.open");
    s.privacyClose = menuButton(world, "CloseBTN", s.privacyPolicyObj, kCentre, {150, -160}, {240, 64}, "common.close");

    s.GDPRConcent = dialog(world, "Consent", s.canvas, {760, 480}, "consent.title");
    textWidget(world, "Body", s.GDPRConcent, kCentre, {0, 30}, {660, 200},
               "consent.body", 28);
    s.consentOk = menuButton(world, "OkBTN", s.GDPRConcent, kCentre, {0, -160}, {240, 64}, "common.ok");

    s.videoAdUnavailUI = dialog(world, "NoVideo", s.canvas, {700, 380}, "no_video.title");
    textWidget(world, "Body", s.videoAdUnavailUI, kCentre, {0, 10}, {620, 120}, "no_video.body",
               30);
    s.videoOk = menuButton(world, "OkBTN", s.videoAdUnavailUI, kCentre, {0, -110}, {240, 64}, "common.ok");

    s.permissionInterface = dialog(world, "Permissions", s.canvas, {760, 460}, "permissions.title");
    textWidget(world, "Body", s.permissionInterface, kCentre, {0, 50}, {660, 120},
               "permissions.body", 30);
    s.permissionStatus = textWidget(world, "Status", s.permissionInterface, kCentre, {0, -40}, {660, 50}, "", 22);
    s.permissionOk = menuButton(world, "OkBTN", s.permissionInterface, kCentre, {0, -150}, {240, 64}, "common.ok");
}

}  // namespace

MenuScreens buildMenuScreens(engine::World& world) {
    MenuScreens s;
    s.canvas = world.createNode("Canvas");
    s.canvas->setActive(false);
    s.canvas->addComponent<engine::Canvas>();
    buildMainMenu(world, s);
    buildSettings(world, s);
    buildExitPrompt(world, s);
    buildSpecialOffer(world, s);
    buildInfoPanels(world, s);
    s.controls = buildControlsScreen(world, s.canvas);
    s.options = buildOptionsScreen(world, s.canvas);
    s.display = buildDisplayScreen(world, s.canvas);
    // Back goes out of the conflict first, then the screen.
    s.settingsScreens = {{s.controls.conflict, "CancelBTN"}, {s.controls.panel, "BackBTN"}, {s.options.panel, "BackBTN"},
                         {s.display.panel, "BackBTN"}};
    for (engine::Node* panel : {s.settingsDialogue, s.exitPromptScreen, s.specialOfferWindow, s.privacyPolicyObj,
                                s.GDPRConcent, s.videoAdUnavailUI, s.permissionInterface})
        panel->setActive(false);

    s.musicObjs = world.createNode("MusicObjs", s.canvas);
    s.music = world.createNode("Music", s.musicObjs)->addComponent<engine::AudioSource>();
    s.music->clip = engine::sounds::kMenuMusic;
    s.music->loop = true;
    s.music->bus = engine::AudioBus::Music;
    s.music->playOnAwake = true;
    return s;
}

}  // namespace content
