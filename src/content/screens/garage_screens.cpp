/*
 * Builds the garage's widgets from a layout and connects them to Garage_Manager in both
 * directions: button clicks call its member functions, and its fields receive the texts, images
 * and nodes it works on. Small helpers make the repeated pieces, namely bound buttons, upgrade
 * rows and dialogs. The lock picture is painted in code, and the widget table lists the paths that
 * the layout has to place. A separate function makes the opening and closing clips, which move the
 * same nodes by path, so renaming a node means changing the table, the builder and the clips
 * together.
 */
#include <cmath>
#include <memory>
#include <string>

#include "career/garage_manager.h"
#include "content/scenes/garage_parts.h"
#include "content/screens/layout_widgets.h"
#include "content/screens/ui_widgets.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/bitmap.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace content {
namespace {

using namespace ui_widgets;
using glm::vec2;
using glm::vec4;

using Operation = void (Garage_Manager::*)();

// Connects a click to a Garage_Manager member function that takes no arguments and returns
// nothing. The handler keeps a weak reference, so a click after the manager is gone does nothing.
void bind(engine::Button* button, Garage_Manager& garage, Operation op) {
    engine::Weak<Garage_Manager> weak(&garage);
    button->onClick.add([weak, op] {
        if (Garage_Manager* g = weak.get()) (g->*op)();
    });
}

using K = WidgetKind;

// Every widget the garage screens place from data/layouts/garage.json, below garageOBJ.
constexpr WidgetSpec kWidgets[] = {
    {"GarageUI", K::Box},
    {"GarageUI/BikePanel", K::Fill},
    {"GarageUI/BikePanel/BikeName", K::Text},
    {"GarageUI/BikePanel/PriceCaption", K::Text},
    {"GarageUI/BikePanel/BikeCost", K::Text},
    {"GarageUI/OfferPrice", K::Text},
    {"GarageUI/OwnershipNote", K::Fill},
    {"GarageUI/OwnershipNote/Text", K::Text},
    {"GarageUI/PrevBTN", K::Button},
    {"GarageUI/NextBikeBTN", K::Button},
    {"GarageUI/LockIMG", K::Image},
    {"GarageUI/BuyBTN", K::Button},
    {"GarageUI/RiderPrice", K::Fill},
    {"GarageUI/RiderPrice/Caption", K::Text},
    {"GarageUI/RiderPrice/RiderPriceText", K::Text},
    {"GarageUI/RiderPrice/LockIMG", K::Image},
    {"GarageUI/GoNextBTN", K::Button},
    {"GarageUI/BackBTN", K::Button},
    {"GarageUI/UpgradeStatsHud", K::Fill},
    {"GarageUI/UpgradeStatsHud/Title", K::Text},
    {"GarageUI/UpgradeStatsHud/Engine", K::Box},
    {"GarageUI/UpgradeStatsHud/Brakes", K::Box},
    {"GarageUI/UpgradeStatsHud/Tyres", K::Box},
    {"GarageUI/UpgradeStatsHud/*/Caption", K::Text},
    {"GarageUI/UpgradeStatsHud/*/BarBack", K::Fill},
    {"GarageUI/UpgradeStatsHud/*/BarBack/Bar", K::Fill},
    {"GarageUI/UpgradeStatsHud/*/Price", K::Text},
    {"GarageUI/UpgradeStatsHud/*/UpgradeBTN", K::Button},
    {"Coins", K::Fill},
    {"Coins/CoinIcon", K::Text},
    {"Coins/CoinsText", K::Text},
    {"UpdateUI", K::Fill},
    {"UpdateUI/Question", K::Text},
    {"UpdateUI/YesBTN", K::Button},
    {"UpdateUI/NoBTN", K::Button},
    {"PurchaseWindow", K::Fill},
    {"PurchaseWindow/Box", K::Fill},
    {"PurchaseWindow/Box/Question", K::Text},
    {"PurchaseWindow/Box/YesBTN", K::Button},
    {"PurchaseWindow/Box/NoBTN", K::Button},
};

// Makes the button at a layout path and binds it in one go. The button is returned for callers
// that also need its node, to show or hide it later.
engine::Button* actionButton(LayoutBuilder& b, const std::string& path, const std::string& caption,
                             Garage_Manager& garage, Operation op) {
    engine::Button* button = b.button(path, caption);
    bind(button, garage, op);
    return button;
}

// One upgrade row: caption, bar (its scale shows the level), price and upgrade button.
struct UpgradeRow {
    engine::Image* bar = nullptr;
    engine::Text* price = nullptr;
    engine::Button* button = nullptr;
};

UpgradeRow upgradeRow(LayoutBuilder& b, const std::string& name, const std::string& caption, Garage_Manager& garage,
                      Operation upgrade) {
    const std::string each = "GarageUI/UpgradeStatsHud/*/";
    engine::Node* row = b.node("GarageUI/UpgradeStatsHud/" + name);
    b.text(each + "Caption", row, "Caption", caption);
    // The shared path doesn't say which row is meant, so the parent node is passed explicitly; the
    // bar goes inside this background.
    engine::Node* back = &b.fill(each + "BarBack", row, "BarBack")->node();
    UpgradeRow out;
    out.bar = b.fill(each + "BarBack/Bar", back, "Bar");
    out.price = b.text(each + "Price", row, "Price", "");
    // Literal text, unlike the captions, which are given as keys such as "garage.upgrade".
    out.price->setText("$0");
    out.button = b.button(each + "UpgradeBTN", row, "UpgradeBTN", "garage.upgrade");
    bind(out.button, garage, upgrade);
    return out;
}

// A dialog box with a question and two answers.
struct Dialog {
    // The yes button is kept as a node so it can be shown or hidden, and the no button as its text
    // so it can be reworded.
    engine::Text* question = nullptr;
    engine::Node* yes = nullptr;
    engine::Text* noCaption = nullptr;
};

// Builds the box, its question and both bound answers. It leaves the box active, and the callers
// hide it once everything inside has been made.
Dialog dialog(LayoutBuilder& b, const std::string& box, const std::string& yes, Operation yesOp,
              const std::string& no, Operation noOp, Garage_Manager& garage) {
    b.fill(box, true);
    Dialog d;
    d.question = b.text(box + "/Question");
    d.yes = &actionButton(b, box + "/YesBTN", yes, garage, yesOp)->node();
    // The caption is looked up as the button's child named "Label". Without such a child noCaption
    // stays null, and that null is passed on to the manager's field.
    engine::Node* noLabel = actionButton(b, box + "/NoBTN", no, garage, noOp)->node().find("Label");
    d.noCaption = noLabel ? noLabel->getComponent<engine::Text>() : nullptr;
    return d;
}

}  // namespace

// Paints a padlock by testing each pixel against shapes given in fractions of the picture, so the
// same lock comes out at any size. Pixels outside the shapes are not written and keep what a new
// bitmap holds.
std::shared_ptr<engine::Bitmap> lockPicture(int size) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size);
    const float s = static_cast<float>(size);
    const glm::u8vec4 body{235, 190, 60, 255}, shackle{210, 210, 220, 255}, hole{40, 30, 20, 255};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Adding 0.5 samples the middle of the pixel: at size 128, x 0 gives u 0.004 and x 64
            // gives 0.504.
            const float u = (static_cast<float>(x) + 0.5f) / s, v = (static_cast<float>(y) + 0.5f) / s;  // v down
            const bool inBody = u > 0.18f && u < 0.82f && v > 0.45f && v < 0.92f;
            // The shackle is the upper half of a ring centred on the middle of the body's top
            // edge. Its radii of 0.17 and 0.26 make it about 11 pixels thick at size 128. The body
            // needs v above 0.45 and the shackle v up to 0.45, so the two never overlap.
            const float r = std::hypot(u - 0.5f, v - 0.45f);
            const bool inShackle = v <= 0.45f && r > 0.17f && r < 0.26f;
            // The keyhole is a disc with a narrow slot below it. At size 128, pixel (64, 79) has u
            // 0.504 and v 0.621, well within 0.06 of the disc's centre, so it gets the hole
            // colour.
            const bool inHole =
                std::hypot(u - 0.5f, v - 0.62f) < 0.06f || (std::fabs(u - 0.5f) < 0.025f && v > 0.62f && v < 0.78f);
            if (inBody)
                bmp->setPixel(x, y, inHole ? hole : body);
            else if (inShackle)
                bmp->setPixel(x, y, shackle);
        }
    return bmp;
}

// The span points into a constant table that lives as long as the program, so callers may keep it.
std::span<const WidgetSpec> garageScreenWidgets() { return kWidgets; }

// Makes the widgets with each parent ahead of its children and fills the manager's fields on the
// way. Panels that depend on the garage's state start inactive. Each path used here should also be
// in kWidgets.
void buildGarageScreens(engine::World& world, engine::Node* garageOBJ, Garage_Manager& g, const ScreenLayout& layout) {
    LayoutBuilder b(world, layout, garageOBJ);
    // The bike view's buttons and panels; hidden while the camera is at a close-up.
    g.garageUI = b.node("GarageUI");

    b.fill("GarageUI/BikePanel");
    g.bikeTexts.bikeNameHeading = b.text("GarageUI/BikePanel/BikeName");
    b.text("GarageUI/BikePanel/PriceCaption", "garage.price");
    g.bikeTexts.bikeCostText = b.text("GarageUI/BikePanel/BikeCost");
    // Under the panel the special offer's discount; above the buy button what the bike or skin
    // needs before a race (a trial ride, or buying it first). Shown when they apply.
    engine::Text* offerPrice = b.text("GarageUI/OfferPrice");
    offerPrice->node().setActive(false);
    g.offerPriceText = offerPrice;
    // The manager gets the text to word the note and the panel behind it to show or hide the two
    // together.
    engine::Node* noteBack = &b.fill("GarageUI/OwnershipNote")->node();
    g.ownershipText = b.text("GarageUI/OwnershipNote/Text");
    g.ownershipNote = noteBack;
    noteBack->setActive(false);

    actionButton(b, "GarageUI/PrevBTN", "garage.previous_bike", g, &Garage_Manager::DisplayPrevBike);
    actionButton(b, "GarageUI/NextBikeBTN", "garage.next_bike", g, &Garage_Manager::DisplayNextBike);

    // Both locks share this one bitmap, so drawing into it would change the bike's lock and the
    // rider's.
    const auto lock = lockPicture(128);
    engine::Image* lockImage = b.image("GarageUI/LockIMG");  // the bike stays browsable under it
    lockImage->picture = lock;
    g.lockIMG = &lockImage->node();
    g.buyBTN = &actionButton(b, "GarageUI/BuyBTN", "garage.buy", g, &Garage_Manager::BuyBike)->node();

    // Under the balance: the price of the skin shown in the rider view, with its own lock (the
    // bike's would sit on the rider's head).
    engine::Node* riderPrice = &b.fill("GarageUI/RiderPrice")->node();
    b.text("GarageUI/RiderPrice/Caption", "garage.rider_price");
    g.riderPriceText = b.text("GarageUI/RiderPrice/RiderPriceText");
    engine::Image* riderLock = b.image("GarageUI/RiderPrice/LockIMG");
    riderLock->picture = lock;
    g.riderLockIMG = &riderLock->node();
    riderLock->node().setActive(false);
    g.riderPriceUI = riderPrice;
    riderPrice->setActive(false);  // the rider view shows it

    actionButton(b, "GarageUI/GoNextBTN", "garage.next", g, &Garage_Manager::GoNextToCharacterSelection);
    actionButton(b, "GarageUI/BackBTN", "common.back", g, &Garage_Manager::GoBack);

    engine::Node* hud = &b.fill("GarageUI/UpgradeStatsHud")->node();
    b.text("GarageUI/UpgradeStatsHud/Title", "garage.upgrade");
    const UpgradeRow engineRow = upgradeRow(b, "Engine", "garage.engine", g, &Garage_Manager::UpgradeEngine);
    const UpgradeRow brakesRow = upgradeRow(b, "Brakes", "garage.brakes", g, &Garage_Manager::UpgradeBrakes);
    const UpgradeRow tyresRow = upgradeRow(b, "Tyres", "garage.tyres", g, &Garage_Manager::UpgradeTyres);
    // Each row's bar, price and button must go to the fields of the same part, or an upgrade would
    // show up on another part's row.
    g.bikeTexts.bikeEngineBar = engineRow.bar;
    g.bikeTexts.bikeEngineText = engineRow.price;
    g.bikeTexts.bikeBrakesBar = brakesRow.bar;
    g.bikeTexts.bikeBrakesText = brakesRow.price;
    g.bikeTexts.bikeTyresBar = tyresRow.bar;
    g.bikeTexts.bikeTyresText = tyresRow.price;
    g.bikeTexts.bikeEngineButton = engineRow.button;
    g.bikeTexts.bikeBrakesButton = brakesRow.button;
    g.bikeTexts.bikeTyresButton = tyresRow.button;
    g.upgradeStatsHud = hud;

    // The balance stays in view in every state of the garage.
    b.fill("Coins");
    // Worded like the main menu's balance: a star would read as the level stars.
    b.text("Coins/CoinIcon", "menu.coins");
    engine::Text* balance = b.text("Coins/CoinsText");
    balance->setText("0");
    g.coinsText = balance;

    // The upgrade dialog, over the close-up; its way out puts the camera back.
    const Dialog upgradeDialog = dialog(b, "UpdateUI", "common.ok", &Garage_Manager::ConfirmUpgradation,
                                        "common.cancel", &Garage_Manager::ResetCamera, g);
    g.upadteUIText = upgradeDialog.question;
    g.upgradeYesBTN = upgradeDialog.yes;
    g.upgradeNoText = upgradeDialog.noCaption;
    // dialog() returns the parts inside the box but not the box itself, so it is found by name
    // here. The name must match the path given to dialog() above.
    engine::Node* upgrade = garageOBJ->find("UpdateUI");
    upgrade->setActive(false);
    g.updateUI = upgrade;

    // The purchase dialog keeps taps from the garage behind it.
    engine::Node* purchase = &b.fill("PurchaseWindow", true)->node();
    const Dialog purchaseDialog = dialog(b, "PurchaseWindow/Box", "common.yes", &Garage_Manager::ConfirmBuying,
                                         "common.no", &Garage_Manager::CancelBuying, g);
    g.purchaseText = purchaseDialog.question;
    g.purchaseYesBTN = purchaseDialog.yes;
    g.purchaseNoText = purchaseDialog.noCaption;
    purchase->setActive(false);
    // The manager gets the outer window, not the box, so switching it takes the tap-blocking
    // background and the dialog together.
    g.purchaseWindow = purchase;
}

// Builds both clips and gives the animator a controller with them. garageOBJ, and mainMenu if
// given, must be below the animator's node, because the tracks find their targets by path from
// there. With no mainMenu the clips move the garage's own screens only.
void addGarageAnimations(engine::Animator& animator, engine::Node& garageOBJ, engine::Node* mainMenu,
                         const ScreenLayout& layout) {
    // Track paths are below the animator's node.
    const auto below = [&animator](const engine::Node& n) {
        std::string path;
        // Walks up from the node and puts each parent's name in front, stopping before the
        // animator's node: C inside B gives "C", then "B/C". The animator's own name is left out.
        for (const engine::Node* at = &n; at && at != &animator.node(); at = at->parent())
            path = path.empty() ? at->name() : at->name() + "/" + path;
        return path;
    };
    const std::string obj = below(garageOBJ);
    const std::string ui = obj + "/GarageUI";
    const std::string coins = obj + "/Coins";
    // The balance slides in from off the left edge to where its layout puts it.
    const glm::vec2 coinsHome = layout.at("Coins").position, coinsAway = coinsHome - glm::vec2(320.0f, 0.0f);
    auto opening = std::make_shared<engine::AnimationClip>();
    opening->name = "Menu_Garage_Opening";
    // The screens rise from 720 units below and settle at local position zero in 0.45 seconds.
    opening->addTrack(ui, engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(0.0f, -720.0f, 0.0f))
        .key(0.45f, glm::vec3(0.0f));
    // The balance has a place of its own in the layout, so its keys are worked out from that: a
    // home x of 40 would start at -280.
    opening->addTrack(coins, engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
        .key(0.0f, coinsAway)
        .key(0.45f, coinsHome);

    // Slides the screens off, then takes the whole garage (set and camera) away.
    auto closing = std::make_shared<engine::AnimationClip>();
    closing->name = "Menu_Garage_Closing";
    closing->addTrack(ui, engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(0.0f))
        .key(0.35f, glm::vec3(0.0f, -720.0f, 0.0f));
    closing->addTrack(coins, engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
        .key(0.0f, coinsHome)
        .key(0.35f, coinsAway);
    // Fires after the slides above have ended at 0.35 seconds and together with the main menu's
    // last key at 0.4, so hiding the garage doesn't cut a movement short. The event carries the
    // garage's path.
    closing->addEvent(0.4f, kHideGarageEvent, obj);

    // The garage enters over the main menu: its panel slides out to the left and back.
    if (mainMenu) {
        // The resting place is read once, now, so the menu must be at its normal position when
        // this is called; a menu caught mid-slide would come back to the wrong spot.
        const glm::vec2 home(mainMenu->localPosition());
        const glm::vec2 away = home - glm::vec2(1280.0f, 0.0f);
        opening->addTrack(below(*mainMenu), engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
            .key(0.0f, home)
            .key(0.35f, away);
        // The menu returns slightly later than the garage leaves, from 0.05 to 0.4 seconds, and
        // ends exactly where the opening clip found it.
        closing->addTrack(below(*mainMenu), engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
            .key(0.05f, away)
            .key(0.4f, home);
    }

    auto controller = std::make_shared<engine::AnimatorController>();
    // Idle has no clip, so as the default state it moves nothing until one of the other two is
    // played. Those are chosen by state name, which here equals the clip's name.
    controller->addState("Idle");
    controller->addState("Menu_Garage_Opening", opening);
    controller->addState("Menu_Garage_Closing", closing);
    controller->defaultState = "Idle";
    animator.setController(controller);
}

}  // namespace content
