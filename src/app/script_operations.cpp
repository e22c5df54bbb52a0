/*
 * Routes an operation named in text to a live component. A caller picks a table entry by class
 * name, or takes the race controller for a call without a prefix. The entry's operations function
 * lists the accepted names with no world needed, while its call function searches the world afresh
 * and hands over the operation, the argument and the error string. No component pointer is kept
 * between calls, so scenes may change in between. Most entries share one template; the special
 * offer has its own pair of functions over a local table.
 */
#include "app/script_operations.h"

#include <array>

#include "career/garage_manager.h"
#include "career/level_manager.h"
#include "career/special_offer_manager.h"
#include "engine/world.h"
#include "race/menu_manager.h"
#include "replay/replay_viewer.h"
#include "shell/exit_ads.h"
#include "shell/main_menu_manger.h"
#include "shell/named_operations.h"
#include "shell/splash_script.h"

namespace app {
namespace {

// The live component of type T (inactive ones too: a screen may be hidden while its manager
// is still asked to open it), or the reason there is none, naming it as Label.
template <class T, const std::string_view& Label>
bool callOn(engine::World& world, std::string_view operation, const std::optional<std::string>& argument,
            std::string& error) {
    T* component = world.findObjectOfType<T>(true);
    if (!component) {
        error = "no " + std::string(Label) + " in the scene";
        return false;
    }
    return component->callOperation(operation, argument, error);
}

// Named objects rather than literals, because callOn takes its label as a reference template
// argument, which cannot refer to a string literal. The first one differs from its entry's name: a
// missing Menu_Manager is reported as "no race controller in the scene".
constexpr std::string_view kRaceController = "race controller";
constexpr std::string_view kMainMenu = "Main_Menu_Manger";
constexpr std::string_view kSplash = "Splash_Script";
constexpr std::string_view kGarage = "Garage_Manager";
constexpr std::string_view kLevels = "Level_Manager";
constexpr std::string_view kExitAds = "Exit_Ads";
constexpr std::string_view kOffer = "Special_Offer_Manager";
constexpr std::string_view kReplayViewer = "ReplayViewer";

// The special offer's operations (the window's buttons and the offer's own steps), named
// here since the career component has no table of its own.
using OfferOperation = shell::NamedOperation<Special_Offer_Manager>;
// Every handler takes an int so that all rows share one signature. SetOfferWindowOn turns it into
// a flag, any nonzero value meaning true; the rows of kind None ignore it.
constexpr std::array kOfferOperations{
    OfferOperation{"SetOfferWindowOn", shell::ArgumentKind::Bool,
                   [](Special_Offer_Manager& m, int v) { m.SetOfferWindowOn(v != 0); }},
    OfferOperation{"CreateOffer", shell::ArgumentKind::None, [](Special_Offer_Manager& m, int) { m.CreateOffer(); }},
    OfferOperation{"CheckForLastOffer", shell::ArgumentKind::None,
                   [](Special_Offer_Manager& m, int) { m.CheckForLastOffer(); }},
    OfferOperation{"DestroyLastOffer", shell::ArgumentKind::None,
                   [](Special_Offer_Manager& m, int) { m.DestroyLastOffer(); }},
    OfferOperation{"SelectAppropriateBike", shell::ArgumentKind::None,
                   [](Special_Offer_Manager& m, int) { m.SelectAppropriateBike(); }},
};

std::vector<std::string_view> offerOperationNames() {
    return shell::namedOperationNames<Special_Offer_Manager>(kOfferOperations);
}

// Does the work of callOn for the offer, but looks the operation up in kOfferOperations instead of
// asking the component.
bool callOffer(engine::World& world, std::string_view operation, const std::optional<std::string>& argument,
               std::string& error) {
    auto* offer = world.findObjectOfType<Special_Offer_Manager>(true);
    if (!offer) {
        error = "no Special_Offer_Manager in the scene";
        return false;
    }
    return shell::callNamedOperation<Special_Offer_Manager>(kOfferOperations, kOffer, *offer, operation, argument,
                                                            error);
}

// The race controller first: calls without a component prefix go to it.
const std::array kComponents = {
    ScriptComponent{"Menu_Manager", &Menu_Manager::operationNames, &callOn<Menu_Manager, kRaceController>},
    ScriptComponent{kMainMenu, &Main_Menu_Manger::operationNames, &callOn<Main_Menu_Manger, kMainMenu>},
    ScriptComponent{kSplash, &Splash_Script::operationNames, &callOn<Splash_Script, kSplash>},
    ScriptComponent{kGarage, &Garage_Manager::operationNames, &callOn<Garage_Manager, kGarage>},
    ScriptComponent{kLevels, &Level_Manager::operationNames, &callOn<Level_Manager, kLevels>},
    ScriptComponent{kExitAds, &Exit_Ads::operationNames, &callOn<Exit_Ads, kExitAds>},
    ScriptComponent{kOffer, &offerOperationNames, &callOffer},
    ScriptComponent{kReplayViewer, &replay::ReplayViewer::operationNames, &callOn<replay::ReplayViewer, kReplayViewer>},
};

}  // namespace

std::span<const ScriptComponent> scriptComponents() { return kComponents; }

// The match is exact, case included. The pointer refers to the static table, so it stays usable
// for the whole run.
const ScriptComponent* findScriptComponent(std::string_view name) {
    for (const ScriptComponent& c : kComponents)
        if (c.name == name) return &c;
    return nullptr;
}

// Depends on the race controller being the first row; reordering the table would send calls
// without a prefix elsewhere.
const ScriptComponent& raceController() { return kComponents[0]; }

}  // namespace app
