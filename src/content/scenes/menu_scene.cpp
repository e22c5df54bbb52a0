/*
 * Assembles the main menu scene: first the cross-scene singletons, then two queued steps, one for
 * the backdrop and camera and one for the screens with their components. The screens come as a
 * MenuScreens of widget pointers; the helpers copy these into the components and bind each button
 * to a component's method. buildMenu keeps the manager node inactive until the menu and the garage
 * have filled in their fields. Stacking order and the list of back steps come near the end,
 * because both need the finished canvas.
 */
#include "content/scenes/menu_scene.h"

#include <string>
#include <string_view>

#include "adverts/advert_bridge_builder.h"
#include "career/check_achievements.h"
#include "career/info_prompter.h"
#include "career/player_db.h"
#include "career/special_offer_manager.h"
#include "content/scenes/exit_promotion_builder.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/garage_scene.h"
#include "content/scenes/menu_backdrop.h"
#include "content/visuals/menu_pictures.h"
#include "content/screens/menu_screens.h"
#include "content/screens/splash_screen.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_names.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/rotation.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/text_catalog.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "race/pf_value.h"
#include "shell/exit_ads.h"
#include "shell/language_setting.h"
#include "shell/main_menu_manger.h"
#include "shell/controls_screen.h"
#include "shell/display_screen.h"
#include "shell/menu_back.h"
#include "shell/options_screen.h"
#include "shell/player_settings.h"
#include "shell/permission_adder.h"
#include "shell/transition_manager.h"

namespace content {
namespace {

// Binds a click to an operation of a component that may be gone by the time of the click.
template <class T, class F>
void bind(engine::Button* button, T* target, F op) {
    // A missing button or target is skipped without a message, so a screen that lacks a widget
    // still builds. The target is held weakly and looked up at each click; once it is gone, the
    // click does nothing.
    if (!button || !target) return;
    const engine::Weak<T> weak(target);
    button->onClick.add([weak, op] {
        if (T* t = weak.get()) op(*t);
    });
}

// For panels that only need hiding and have no component to do it; the panel's node itself is the
// target.
void bindHide(engine::Button* button, engine::Node* panel) {
    bind(button, panel, [](engine::Node& n) { n.setActive(false); });
}

// Builds the camera and its list of viewpoints. The points are plain nodes kept in the order of
// the settings, so an index into allPoints matches the index in the menu data.
Transition_Manager* buildMenuCamera(engine::World& world, const MenuSettings& settings) {
    engine::Node* points = world.createNode("Viewpoints");
    engine::Node* cameraNode = world.createNode("Menu Camera");
    cameraNode->setTag("MainCamera");
    auto* camera = cameraNode->addComponent<engine::Camera>();
    camera->depth = 0.0f;  // the garage's camera draws over it while the garage is open
    camera->farClip = 300.0f;
    cameraNode->addComponent<engine::AudioListener>();
    auto* mover = cameraNode->addComponent<Transition_Manager>();
    mover->theCam = camera;
    mover->lerpSpeed = settings.lerpSpeed;
    for (std::size_t k = 0; k < settings.viewpoints.size(); ++k) {
        const MenuViewpoint& v = settings.viewpoints[k];
        engine::Node* p = world.createNode("Viewpoint_" + std::to_string(k), points);
        // The position must be set before lookAt, because the direction is worked out from where
        // the node stands.
        p->setPosition(v.position);
        p->lookAt(v.lookAt);
        mover->allPoints.emplace_back(p);
    }
    return mover;
}

// Copies data and widget pointers into the manager. Its soundObjs, garageOBJ and garageAnime are
// filled in by buildMenu, the last two only after the garage is built, so the manager must not
// wake straight after this call.
void wireMenuManager(Main_Menu_Manger& m, const MenuScreens& s, const GameData& data) {
    m.moreGamesURL = data.menu.moreGamesURL;
    m.privacyPolicyURL = data.menu.privacyPolicyURL;
    m.applicationVersion = data.appVersion;
    m.settingsDialogue = s.settingsDialogue;
    m.exitPromptScreen = s.exitPromptScreen;
    m.musicAnime = s.musicAnime;
    m.soundAnime = s.soundAnime;
    m.musicBTN = s.musicBTN;
    m.soundBTN = s.soundBTN;
    m.controlsButton = s.controlsButton;
    m.tiltSprite = s.tiltSprite;
    m.tchSprite = s.tchSprite;
    m.musicObjs = s.musicObjs;
    m.mmSound = s.music;
    m.videoAdUnavailUI = s.videoAdUnavailUI;
    m.privacyPolicyObj = s.privacyPolicyObj;
    m.versionText = s.versionText;
    m.exitAdImg = s.exitAdImg;
    m.GDPRConcent = s.GDPRConcent;
}

// Opening and closing a panel go through the same method with true or false, so the manager sees
// both. The consent window is the exception: its OK button just hides the panel.
void bindMenuButtons(const MenuScreens& s, Main_Menu_Manger* m, Exit_Ads* exitAds) {
    bind(s.playButton, m, [](Main_Menu_Manger& x) { x.Play(); });
    bind(s.settingsButton, m, [](Main_Menu_Manger& x) { x.ShowSettings(true); });
    bind(s.settingsClose, m, [](Main_Menu_Manger& x) { x.ShowSettings(false); });
    bind(s.moreGamesButton, m, [](Main_Menu_Manger& x) { x.MoreGames(); });
    bind(s.privacyButton, m, [](Main_Menu_Manger& x) { x.ShowPPScreen(true); });
    bind(s.privacyOpen, m, [](Main_Menu_Manger& x) { x.OpenPPCompany(); });
    bind(s.privacyClose, m, [](Main_Menu_Manger& x) { x.ShowPPScreen(false); });
    bind(s.exitButton, m, [](Main_Menu_Manger& x) { x.ShowExitPromptScreen(true); });
    bind(s.exitYes, m, [](Main_Menu_Manger& x) { x.ConfirmExit(); });
    bind(s.exitNo, m, [](Main_Menu_Manger& x) { x.ShowExitPromptScreen(false); });
    // The promotion picture reports the click first, then opens the page it shows.
    bind(s.exitAdButton, exitAds, [](Exit_Ads& x) { x.ClickExitAd(); });
    bind(s.exitAdButton, m, [](Main_Menu_Manger& x) { x.ExitAdURL(); });
    // The free coins button and the adsObj button both lead to the same reward call.
    bind(s.freeCoinsButton, m, [](Main_Menu_Manger& x) { x.GiveMoney(); });
    bind(s.adsObj, m, [](Main_Menu_Manger& x) { x.GiveMoney(); });
    bind(s.musicButton, m, [](Main_Menu_Manger& x) { x.ToggleMusic(); });
    bind(s.soundButton, m, [](Main_Menu_Manger& x) { x.ToggleSound(); });
    bind(s.controlsButton, m, [](Main_Menu_Manger& x) { x.ToggleControls(); });
    bind(s.consentButton, m, [](Main_Menu_Manger& x) { x.ShowGDPRConcent(); });
    bindHide(s.consentOk, s.GDPRConcent);
    bind(s.videoOk, m, [](Main_Menu_Manger& x) { x.ShowVideoAdWarning(false); });
}

// The bike pictures come from the catalog looks of the three bikes the offer is about.
void addSpecialOffer(engine::World& world, const MenuScreens& s, const GameData& data, Main_Menu_Manger* menu) {
    // The offer's fields are filled before its buttons are bound. The offer and ads buttons are
    // dereferenced here, so buildMenuScreens has to supply both.
    auto* offer = world.createNode("SpecialOfferManager")->addComponent<Special_Offer_Manager>();
    offer->offerUI = &s.offerButton->node();
    offer->specialOfferWindow = s.specialOfferWindow;
    offer->offerTimeLeftText = s.offerTimeLeft;
    offer->bikeImage = s.bikeImage;
    offer->adsObj = &s.adsObj->node();
    offer->bikeAndCoins = s.bikeAndCoins;
    // Pairs each catalog name with the address of the offer's sprite field, so the loop below can
    // fill the three fields in the same way. The names must match the catalog exactly, including
    // case.
    const std::pair<std::string_view, std::shared_ptr<engine::Bitmap>*> pictures[] = {
        {"Harley", &offer->harleySprite}, {"Duke", &offer->dukeSprite}, {"R1", &offer->r1Sprite}};
    for (const auto& [name, slot] : pictures) {
        const BikeEntry* entry = nullptr;
        for (const BikeEntry& b : data.bikes.bikes)
            if (b.name == name) entry = &b;
        // A bike missing from the catalog costs only its own picture: a default BikeLook is drawn
        // in its place and the menu goes on building.
        if (!entry) {
            engine::log::warning("Main_Menu: data/bikes.json has no bike \"", name,
                                 "\"; the offer pictures it plainly");
            *slot = menu_pictures::bikePicture(BikeLook{}, 384);
        } else {
            *slot = menu_pictures::bikePicture(entry->look, 384);
        }
    }
    bind(s.offerButton, offer, [](Special_Offer_Manager& o) { o.SetOfferWindowOn(true); });
    bind(s.offerClose, offer, [](Special_Offer_Manager& o) { o.SetOfferWindowOn(false); });
    // This button gets two handlers, added in the order they should run: the window closes first,
    // then the menu goes on as if Play had been pressed.
    bind(s.offerGarage, offer, [](Special_Offer_Manager& o) { o.SetOfferWindowOn(false); });
    bind(s.offerGarage, menu, [](Main_Menu_Manger& x) { x.Play(); });
}

// The component gets the panel, a status text and the OK button, and the same button starts the
// permission request.
void addPermissionPrompt(engine::World& world, const MenuScreens& s) {
    auto* adder = world.createNode("PermissionAdder")->addComponent<Permission_Adder>();
    adder->permissionInterface = s.permissionInterface;
    adder->debugText = s.permissionStatus;
    adder->okBTN = s.permissionOk;
    bind(s.permissionOk, adder, [](Permission_Adder& a) { a.ShowPermissions(); });
}

void addCoinLabel(const MenuScreens& s) {
    // Relies on the coin widget having a child called "Value" that carries the text. The label
    // uses the manager's own money key, so both refer to the same stored balance.
    engine::Node* value = s.coins->find("Value");
    auto* label = value->addComponent<PF_Value>();
    label->playerPrefName = Main_Menu_Manger::kMoneyKey;
    label->thisTxt = value->getComponent<engine::Text>();
}

// The controls and options screens of the settings, wired to their components.
Controls_Screen* addSettingsScreens(engine::World& world, const MenuScreens& s) {
    // Stored settings are applied before the three screen components are created. The components
    // share one node that is separate from their panels, so hiding a panel does not switch off its
    // component.
    shell::settings::applyStoredSettings(world);
    engine::Node* node = world.createNode("SettingsScreens");
    auto* controls = node->addComponent<Controls_Screen>();
    const ControlsScreenWidgets& c = s.controls;
    controls->panel = c.panel;
    controls->status = c.status;
    controls->conflict = c.conflict;
    controls->conflictText = c.conflictText;
    for (const ControlsScreenWidgets::Row& r : c.rows) {
        Controls_Screen::Row row;
        row.action = r.action;
        // The order matches the slot numbers used below: the key texts first, then the pad's text.
        row.texts = {r.keyTexts[0], r.keyTexts[1], r.padText};
        controls->rows.push_back(row);
        // The loop includes kPadSlot itself: slots below it are the row's keys, and kPadSlot is
        // the pad button.
        for (int slot = 0; slot <= Controls_Screen::kPadSlot; ++slot) {
            engine::Button* b = slot < Controls_Screen::kPadSlot ? r.keys[static_cast<std::size_t>(slot)] : r.pad;
            // Copied so that the handler holds its own value; r is only a reference into the list
            // being walked, and the click comes long after the loop has ended.
            const engine::Action action = r.action;
            bind(b, controls, [action, slot](Controls_Screen& x) { x.BeginCapture(action, slot); });
        }
    }
    bind(c.swap, controls, [](Controls_Screen& x) { x.Swap(); });
    bind(c.cancel, controls, [](Controls_Screen& x) { x.CancelConflict(); });
    bind(c.reset, controls, [](Controls_Screen& x) { x.ResetToDefaults(); });
    bind(c.back, controls, [](Controls_Screen& x) { x.Back(); });
    bind(s.keysButton, controls, [](Controls_Screen& x) { x.Open(); });

    auto* options = node->addComponent<Options_Screen>();
    const OptionsScreenWidgets& o = s.options;
    using Setting = Options_Screen::Setting;
    options->panel = o.panel;
    // One table drives all nine steppers: each setting serves both as the index of its value text
    // and as the argument of Step. A new stepper needs a line here as well as its Setting.
    const std::pair<Setting, const Stepper*> steppers[] = {
        {Setting::Master, &o.master},     {Setting::Music, &o.music},          {Setting::Effects, &o.effects},
        {Setting::DeadZone, &o.deadZone}, {Setting::Curve, &o.curve},          {Setting::Sensitivity, &o.sensitivity},
        {Setting::TiltDead, &o.tiltDead}, {Setting::TiltSens, &o.tiltSens},    {Setting::HudScale, &o.hudScale}};
    for (const auto& [setting, st] : steppers) {
        options->values[static_cast<std::size_t>(setting)] = st->value;
        // A plain copy, because before C++20 a lambda cannot capture a structured binding such as
        // setting.
        const Setting which = setting;
        bind(st->minus, options, [which](Options_Screen& x) { x.Step(which, -1); });
        bind(st->plus, options, [which](Options_Screen& x) { x.Step(which, +1); });
    }
    options->padName = o.padName;
    options->rumbleValue = o.rumbleValue;
    options->ghostValue = o.ghostValue;
    options->pedalsValue = o.pedalsValue;
    options->manualGearValue = o.manualGearValue;
    options->unitsValue = o.unitsValue;
    options->paletteValue = o.paletteValue;
    bind(o.rumble, options, [](Options_Screen& x) { x.ToggleRumble(); });
    bind(o.ghost, options, [](Options_Screen& x) { x.ToggleGhost(); });
    bind(o.pedals, options, [](Options_Screen& x) { x.TogglePedals(); });
    bind(o.manualGear, options, [](Options_Screen& x) { x.ToggleManualGear(); });
    bind(o.units, options, [](Options_Screen& x) { x.ToggleUnits(); });
    bind(o.palette, options, [](Options_Screen& x) { x.TogglePalette(); });
    bind(o.recentre, options, [](Options_Screen& x) { x.Recentre(); });
    bind(o.back, options, [](Options_Screen& x) { x.Back(); });
    bind(s.optionsButton, options, [](Options_Screen& x) { x.Open(); });

    // The display screen follows the same pattern: texts first, then the buttons. Most settings
    // move on with a single button, while the render scale has a minus and a plus.
    auto* display = node->addComponent<Display_Screen>();
    const DisplayScreenWidgets& d = s.display;
    display->panel = d.panel;
    display->modeValue = d.modeValue;
    display->resolutionValue = d.resolutionValue;
    display->vsyncValue = d.vsyncValue;
    display->frameCapValue = d.frameCapValue;
    display->renderScaleValue = d.renderScale.value;
    display->presetValue = d.presetValue;
    display->shadowsValue = d.shadowsValue;
    display->shadowMapValue = d.shadowMapValue;
    display->postFiltersValue = d.postFiltersValue;
    display->drawDistanceValue = d.drawDistanceValue;
    display->anisotropyValue = d.anisotropyValue;
    display->particlesValue = d.particlesValue;
    display->skidMarksValue = d.skidMarksValue;
    display->benchmark = d.benchmark;
    bind(d.mode, display, [](Display_Screen& x) { x.NextMode(); });
    bind(d.resolution, display, [](Display_Screen& x) { x.NextResolution(); });
    bind(d.vsync, display, [](Display_Screen& x) { x.ToggleVsync(); });
    bind(d.frameCap, display, [](Display_Screen& x) { x.NextFrameCap(); });
    bind(d.renderScale.minus, display, [](Display_Screen& x) { x.StepRenderScale(-1); });
    bind(d.renderScale.plus, display, [](Display_Screen& x) { x.StepRenderScale(+1); });
    bind(d.preset, display, [](Display_Screen& x) { x.NextPreset(); });
    bind(d.shadows, display, [](Display_Screen& x) { x.ToggleShadows(); });
    bind(d.shadowMap, display, [](Display_Screen& x) { x.NextShadowMap(); });
    bind(d.postFilters, display, [](Display_Screen& x) { x.TogglePostFilters(); });
    bind(d.drawDistance, display, [](Display_Screen& x) { x.NextDrawDistance(); });
    bind(d.anisotropy, display, [](Display_Screen& x) { x.NextAnisotropy(); });
    bind(d.particles, display, [](Display_Screen& x) { x.NextParticles(); });
    bind(d.skidMarks, display, [](Display_Screen& x) { x.NextSkidMarks(); });
    bind(d.back, display, [](Display_Screen& x) { x.Back(); });
    bind(s.displayButton, display, [](Display_Screen& x) { x.Open(); });
    // Returned so that addMenuBack can ask whether a key is being bound.
    return controls;
}

// Escape and the pad's Start step back through what shows, top-most first.
void addMenuBack(engine::World& world, const MenuScreens& s, Controls_Screen* controls) {
    // The order of the step calls below is the order of priority, so a panel that can lie over
    // another must be listed before it.
    auto* back = world.createNode("MenuBack")->addComponent<Menu_Back>();
    // A key being bound, or its conflict, takes Escape for itself.
    if (controls) {
        const engine::Weak<Controls_Screen> weak(controls);
        // If the controls screen has been destroyed, this answers false and back steps work as
        // usual.
        back->busy = [weak] { return weak && weak->busy(); };
    }
    // Finds the button by its path below the panel. A missing panel or button is logged and left
    // out, and the remaining steps are still added.
    const auto step = [&](engine::Node* panel, const char* button) {
        engine::Node* b = panel ? panel->find(button) : nullptr;
        engine::Button* pressed = b ? b->getComponent<engine::Button>() : nullptr;
        if (!pressed) {
            engine::log::error("Main_Menu: no back button ", button, " for ", panel ? panel->path() : "a missing panel");
            return;
        }
        back->steps.push_back({panel, pressed});
    };
    engine::Node* c = s.canvas;
    step(s.exitPromptScreen, "NoBTN");
    step(s.GDPRConcent, "OkBTN");
    step(s.videoAdUnavailUI, "OkBTN");
    step(s.privacyPolicyObj, "CloseBTN");
    step(s.specialOfferWindow, "CloseBTN");
    // The sub-screens open over the settings dialogue, so they come before it; otherwise a back
    // step would close the dialogue beneath them.
    for (const MenuScreens::SubScreen& sub : s.settingsScreens) step(sub.panel, sub.backButton);
    step(s.settingsDialogue, "CloseBTN");
    // The garage and level panels are looked up by path below the canvas, so buildGarage must have
    // run before this. The purchase and upgrade dialogs come before GarageUI because they open on
    // top of it.
    step(c->find("garageOBJ/PurchaseWindow"), "Box/NoBTN");
    step(c->find("garageOBJ/UpdateUI"), "NoBTN");
    step(c->find("LevelSelection/List"), "BackBTN");
    step(c->find("garageOBJ/GarageUI"), "BackBTN");
    // Comes last, so the main menu's exit button is reached only when no panel listed above it is
    // showing.
    step(s.mainMenu, "ExitBTN");
}

// The canvases, the menu controller and every component the panels talk to.
void buildMenu(engine::World& world, const GameData& data) {
    // Groups the scene's ambience under one node, which the menu manager receives as soundObjs.
    // The ambience source also goes to the splash screen.
    engine::Node* soundObjs = world.createNode("SoundObjs");
    auto* ambience = world.createNode("Ambience", soundObjs)->addComponent<engine::AudioSource>();
    ambience->clip = engine::sounds::kAmbience;
    ambience->loop = true;

    const MenuScreens screens = buildMenuScreens(world, data.layouts.menu);
    buildSplashScreen(world, screens.canvas, ambience);

    Exit_Ads* exitAds = addExitPromotion(world, data);

    engine::Node* managerNode = world.createNode("MenuManager");
    managerNode->setActive(false);  // woken once the garage has wired itself in too
    auto* menu = managerNode->addComponent<Main_Menu_Manger>();
    wireMenuManager(*menu, screens, data);
    menu->soundObjs = soundObjs;
    bindMenuButtons(screens, menu, exitAds);
    // Every text shown by id follows the new language at once; nothing is rebuilt.
    screens.languageButton->onClick.add([&world] {
        // The services are looked up at the click, not when the menu is built; if either is
        // missing, the language stays as it is.
        auto* texts = world.services().get<engine::TextCatalog>();
        auto* store = world.services().get<platform::KeyValueStore>();
        if (texts && store) shell::switchToNextLanguage(*texts, *store);
    });
    addCoinLabel(screens);
    addSpecialOffer(world, screens, data, menu);
    addPermissionPrompt(world, screens);
    auto* achievements = world.createNode("CheckAchievements")->addComponent<Check_Achievements>();
    achievements->profileName.emplace_back(screens.profileName);

    // Adds Garage_Manager to the manager node while that is still inactive. If the garage cannot
    // be built, the result holds null pointers and the menu's two garage fields are null as well.
    const GarageSet garage = buildGarage(world, data, screens.canvas, managerNode);
    menu->garageOBJ = garage.garageOBJ;
    menu->garageAnime = garage.garageAnime;
    // The dialogs open over whatever shows, the garage included.
    for (engine::Node* panel : {screens.settingsDialogue, screens.exitPromptScreen, screens.specialOfferWindow,
                                screens.privacyPolicyObj, screens.GDPRConcent, screens.videoAdUnavailUI,
                                screens.permissionInterface})
        panel->setAsLastSibling();
    // Raised after the dialogs above, which puts these panels over the settings dialogue they are
    // opened from.
    for (engine::Node* panel : {screens.controls.panel, screens.options.panel, screens.display.panel})
        panel->setAsLastSibling();
    // addSettingsScreens is the argument, so it runs first and its controls screen is ready for
    // addMenuBack. Both come after buildGarage, whose panels the back steps look up.
    addMenuBack(world, screens, addSettingsScreens(world, screens));
    // From here on the menu and garage managers are awake; anything they need at the start has to
    // be set above this line.
    managerNode->setActive(true);
}

}  // namespace

// Entry point of the menu scene. The singletons are created even when there is no game data; in
// that case the scene gets a bare camera and no further steps.
void buildMenuScene(engine::SceneBuild& build) {
    engine::World& world = build.world();
    // The cross-scene singletons come first; copies made by later loads of the menu destroy
    // themselves at creation.
    world.createNode("Player_DB")->addComponent<Player_DB>();
    world.createNode("Info_Prompter")->addComponent<Info_Prompter>();
    adverts::buildAdvertBridge(world);

    const GameData* data = world.services().get<GameData>();
    if (!data) {
        engine::log::error("Main_Menu: no game data was loaded; the menu scene stays empty");
        world.createNode("Menu Camera")->addComponent<engine::Camera>();
        return;
    }
    // The work is queued as two steps, so the backdrop and camera exist before the screens are
    // built. Both steps keep a reference to the world and a pointer to the data, which must
    // therefore stay alive until the steps have run.
    build.then([&world, data] {
        buildMenuBackdrop(world);
        buildMenuCamera(world, data->menu);
    });
    build.then([&world, data] { buildMenu(world, *data); });
}

}  // namespace content
