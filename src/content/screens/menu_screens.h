#pragma once

#include <memory>
#include <span>
#include <vector>

#include "content/loaders/screen_layout_file.h"
#include "content/screens/settings_screens.h"

namespace engine {
class Animator;
class AudioSource;
class Bitmap;
class Button;
class Image;
class Node;
class Text;
class World;
}  // namespace engine

namespace content {

// The menu canvas "Canvas" (1280 x 720 reference) with every menu panel, laid out and
// labelled but not yet wired: menu_scene.cpp hands them to the menu's components and binds
// the buttons. Pointers belong to the scene. Node paths (for scripts):
//   Canvas/MainMenu          PlayBTN, SettingsBTN, MoreGamesBTN, PrivacyBTN, ExitBTN,
//                            FreeCoinsBTN, OfferBTN (TimeLeft), Coins (Value), Profile, Version
//   Canvas/Settings          MusicBTN, SoundBTN (each: Image, Text, Text (1)), ControlsBTN,
//                            KeysBTN, OptionsBTN, DisplayBTN, ConsentBTN, CloseBTN
//   Canvas/ControlsScreen, Canvas/OptionsScreen, Canvas/DisplayScreen   see settings_screens.h
//   Canvas/ExitPrompt        ExitAdImg (a button: the promotion picture), YesBTN, NoBTN
//   Canvas/SpecialOffer      BikeAndCoins (BikeImage, Coins), AdsObj, GarageBTN, CloseBTN
//   Canvas/PrivacyPolicy     OpenBTN, CloseBTN
//   Canvas/Consent           OkBTN
//   Canvas/NoVideo           OkBTN
//   Canvas/Permissions       Status, OkBTN
//   Canvas/MusicObjs         Music (the menu's music loop)
struct MenuScreens {
    engine::Node* canvas = nullptr;

    engine::Node* mainMenu = nullptr;
    engine::Button* playButton = nullptr;
    engine::Button* settingsButton = nullptr;
    engine::Button* moreGamesButton = nullptr;
    engine::Button* privacyButton = nullptr;
    engine::Button* exitButton = nullptr;
    engine::Button* freeCoinsButton = nullptr;
    engine::Button* offerButton = nullptr;  // its node is the offer's entry point
    engine::Text* offerTimeLeft = nullptr;
    engine::Node* coins = nullptr;  // carries the coin balance label
    engine::Text* profileName = nullptr;
    engine::Text* versionText = nullptr;

    engine::Node* settingsDialogue = nullptr;
    engine::Node* musicBTN = nullptr;
    engine::Node* soundBTN = nullptr;
    engine::Animator* musicAnime = nullptr;
    engine::Animator* soundAnime = nullptr;
    engine::Button* musicButton = nullptr;
    engine::Button* soundButton = nullptr;
    engine::Button* controlsButton = nullptr;
    engine::Button* consentButton = nullptr;
    engine::Button* languageButton = nullptr;  // shows the current language; a press switches to the next
    engine::Button* settingsClose = nullptr;
    engine::Button* keysButton = nullptr;     // opens the controls screen
    engine::Button* optionsButton = nullptr;  // opens the options screen
    engine::Button* displayButton = nullptr;  // opens the display and graphics screen
    DisplayScreenWidgets display;
    ControlsScreenWidgets controls;
    OptionsScreenWidgets options;
    // The settings' screens with the button that leaves each, top-most first.
    struct SubScreen {
        engine::Node* panel = nullptr;
        const char* backButton = "";
    };
    std::vector<SubScreen> settingsScreens;
    std::shared_ptr<engine::Bitmap> tiltSprite, tchSprite;

    engine::Node* exitPromptScreen = nullptr;
    engine::Image* exitAdImg = nullptr;
    engine::Button* exitAdButton = nullptr;
    engine::Button* exitYes = nullptr;
    engine::Button* exitNo = nullptr;

    engine::Node* specialOfferWindow = nullptr;
    engine::Node* bikeAndCoins = nullptr;
    engine::Image* bikeImage = nullptr;
    engine::Button* adsObj = nullptr;
    engine::Button* offerGarage = nullptr;
    engine::Button* offerClose = nullptr;

    engine::Node* privacyPolicyObj = nullptr;
    engine::Button* privacyOpen = nullptr;
    engine::Button* privacyClose = nullptr;
    engine::Node* GDPRConcent = nullptr;
    engine::Button* consentOk = nullptr;
    engine::Node* videoAdUnavailUI = nullptr;
    engine::Button* videoOk = nullptr;

    engine::Node* permissionInterface = nullptr;
    engine::Text* permissionStatus = nullptr;
    engine::Button* permissionOk = nullptr;

    engine::Node* musicObjs = nullptr;
    engine::AudioSource* music = nullptr;
};

// Builds the canvas as a root of the scene being built, inactive (the splash shows it). Every
// panel but the main menu starts hidden except the permission panel, which its component
// decides on. Where each widget sits and how it looks comes from `layout`
// (data/layouts/menu.json), which lists exactly menuScreenWidgets().
MenuScreens buildMenuScreens(engine::World& world, const ScreenLayout& layout);
std::span<const WidgetSpec> menuScreenWidgets();

}  // namespace content
