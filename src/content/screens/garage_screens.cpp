#include <cmath>
#include <memory>
#include <string>

#include "career/garage_manager.h"
#include "content/scenes/garage_parts.h"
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

void bind(engine::Button* button, Garage_Manager& garage, Operation op) {
    engine::Weak<Garage_Manager> weak(&garage);
    button->onClick.add([weak, op] {
        if (Garage_Manager* g = weak.get()) (g->*op)();
    });
}

engine::Button* actionButton(engine::World& world, const std::string& name, engine::Node* parent, vec2 anchor,
                             vec2 pivot, vec2 position, vec2 size, const std::string& caption, Garage_Manager& garage,
                             Operation op, vec4 colour = kButton, int fontSize = 30) {
    engine::Button* b = button(world, name, parent, anchor, position, size, caption, colour, fontSize);
    // button() centres on the anchor; move the pivot where the layout wants it.
    if (auto* rt = b->node().getComponent<engine::RectTransform>()) rt->setAnchor(anchor, pivot, position, size);
    bind(b, garage, op);
    return b;
}

// One upgrade row: caption, bar (its scale shows the level), price and upgrade button.
struct UpgradeRow {
    engine::Image* bar = nullptr;
    engine::Text* price = nullptr;
};

UpgradeRow upgradeRow(engine::World& world, engine::Node* panel, const std::string& name, const std::string& caption,
                      float y, Garage_Manager& garage, Operation upgrade) {
    engine::Node* row = widget(world, name, panel, kTop, {0.5f, 0.5f}, {0.0f, y}, {400.0f, 50.0f});
    textWidget(world, "Caption", row, kLeft, {50.0f, 0.0f}, {90.0f, 40.0f}, caption, 24);
    engine::Node* back = widget(world, "BarBack", row, kLeft, {0.0f, 0.5f}, {100.0f, 0.0f}, {140.0f, 16.0f});
    fill(back, {0.15f, 0.15f, 0.18f, 1.0f});
    engine::Node* barNode = widget(world, "Bar", back, kLeft, {0.0f, 0.5f}, {0.0f, 0.0f}, {140.0f, 16.0f});
    UpgradeRow out;
    out.bar = fill(barNode, kGold);
    out.price = textWidget(world, "Price", row, kLeft, {285.0f, 0.0f}, {90.0f, 40.0f}, "", 22);
    out.price->setText("$0");
    actionButton(world, "UpgradeBTN", row, kRight, {1.0f, 0.5f}, {-6.0f, 0.0f}, {70.0f, 40.0f}, "garage.upgrade", garage, upgrade,
                 kButtonWarm, 22);
    return out;
}

// A dialog box centred on its parent with a question and two answers.
engine::Text* dialog(engine::World& world, engine::Node* box, const std::string& yes, Operation yesOp,
                     const std::string& no, Operation noOp, Garage_Manager& garage, const char* yesName,
                     const char* noName) {
    fill(box, kPanel, true);
    engine::Text* question = textWidget(world, "Question", box, kTop, {0.0f, -50.0f}, {700.0f, 60.0f}, "", 30);
    actionButton(world, yesName, box, kBottom, {0.5f, 0.0f}, {-120.0f, 20.0f}, {200.0f, 60.0f}, yes, garage, yesOp,
                 kButtonWarm);
    actionButton(world, noName, box, kBottom, {0.5f, 0.0f}, {120.0f, 20.0f}, {200.0f, 60.0f}, no, garage, noOp);
    return question;
}

}  // namespace

std::shared_ptr<engine::Bitmap> lockPicture(int size) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size);
    const float s = static_cast<float>(size);
    const glm::u8vec4 body{235, 190, 60, 255}, shackle{210, 210, 220, 255}, hole{40, 30, 20, 255};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / s, v = (static_cast<float>(y) + 0.5f) / s;  // v down
            const bool inBody = u > 0.18f && u < 0.82f && v > 0.45f && v < 0.92f;
            const float r = std::hypot(u - 0.5f, v - 0.45f);
            const bool inShackle = v <= 0.45f && r > 0.17f && r < 0.26f;
            const bool inHole =
                std::hypot(u - 0.5f, v - 0.62f) < 0.06f || (std::fabs(u - 0.5f) < 0.025f && v > 0.62f && v < 0.78f);
            if (inBody)
                bmp->setPixel(x, y, inHole ? hole : body);
            else if (inShackle)
                bmp->setPixel(x, y, shackle);
        }
    return bmp;
}

void buildGarageScreens(engine::World& world, engine::Node* garageOBJ, Garage_Manager& g) {
    // The bike view's buttons and panels; hidden while the camera is at a close-up.
    engine::Node* ui = widget(world, "GarageUI", garageOBJ, kCentre, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    ui->getComponent<engine::RectTransform>()->setStretch();
    g.garageUI = ui;

    engine::Node* panel = widget(world, "BikePanel", ui, kTop, {0.5f, 1.0f}, {0.0f, -16.0f}, {460.0f, 120.0f});
    fill(panel, kPanel);
    g.bikeTexts.bikeNameHeading = textWidget(world, "BikeName", panel, kTop, {0.0f, -36.0f}, {440.0f, 56.0f}, "", 44);
    textWidget(world, "PriceCaption", panel, kBottom, {-80.0f, 26.0f}, {140.0f, 36.0f}, "garage.price", 26);
    engine::Text* cost = textWidget(world, "BikeCost", panel, kBottom, {40.0f, 26.0f}, {160.0f, 36.0f}, "", 28);
    cost->colour = kGold;
    g.bikeTexts.bikeCostText = cost;
    // Under the panel the special offer's discount; above the buy button what the bike or skin
    // needs before a race (a trial ride, or buying it first). Shown when they apply.
    engine::Text* offerPrice =
        textWidget(world, "OfferPrice", ui, kTop, {0.0f, -156.0f}, {600.0f, 36.0f}, "", 26);
    offerPrice->colour = kGold;
    offerPrice->node().setActive(false);
    g.offerPriceText = offerPrice;
    engine::Node* noteBack = widget(world, "OwnershipNote", ui, kBottom, {0.5f, 0.0f}, {0.0f, 192.0f}, {520.0f, 48.0f});
    fill(noteBack, kPanel);
    engine::Text* note = textWidget(world, "Text", noteBack, kCentre, {0.0f, 0.0f}, {500.0f, 40.0f}, "", 26);
    g.ownershipText = note;
    g.ownershipNote = noteBack;
    noteBack->setActive(false);

    actionButton(world, "PrevBTN", ui, kLeft, {0.0f, 0.5f}, {24.0f, 110.0f}, {90.0f, 90.0f}, "garage.previous_bike", g,
                 &Garage_Manager::DisplayPrevBike, kButton, 56);
    actionButton(world, "NextBikeBTN", ui, kRight, {1.0f, 0.5f}, {-24.0f, 110.0f}, {90.0f, 90.0f}, "garage.next_bike", g,
                 &Garage_Manager::DisplayNextBike, kButton, 56);

    engine::Node* lock = centred(world, "LockIMG", ui, kCentre, {0.0f, 150.0f}, {100.0f, 100.0f});
    auto* lockImage = lock->addComponent<engine::Image>();
    lockImage->picture = lockPicture(128);
    lockImage->raycastTarget = false;  // the bike stays browsable under it
    g.lockIMG = lock;
    g.buyBTN = &actionButton(world, "BuyBTN", ui, kBottom, {0.5f, 0.0f}, {0.0f, 110.0f}, {220.0f, 70.0f}, "garage.buy", g,
                             &Garage_Manager::BuyBike, kButtonWarm)
                    ->node();

    // Under the balance: the price of the skin shown in the rider view.
    engine::Node* riderPrice =
        widget(world, "RiderPrice", ui, kTopLeft, {0.0f, 1.0f}, {20.0f, -86.0f}, {260.0f, 50.0f});
    fill(riderPrice, kPanel);
    textWidget(world, "Caption", riderPrice, kLeft, {70.0f, 0.0f}, {140.0f, 40.0f}, "garage.rider_price", 24);
    engine::Text* riderCost =
        textWidget(world, "RiderPriceText", riderPrice, kRight, {-60.0f, 0.0f}, {110.0f, 40.0f}, "", 26);
    riderCost->colour = kGold;
    g.riderPriceText = riderCost;
    g.riderPriceUI = riderPrice;
    riderPrice->setActive(false);  // the rider view shows it

    actionButton(world, "GoNextBTN", ui, kBottomRight, {1.0f, 0.0f}, {-20.0f, 20.0f}, {200.0f, 70.0f}, "garage.next", g,
                 &Garage_Manager::GoNextToCharacterSelection);
    actionButton(world, "BackBTN", ui, kBottomLeft, {0.0f, 0.0f}, {20.0f, 20.0f}, {200.0f, 70.0f}, "common.back", g,
                 &Garage_Manager::GoBack);

    engine::Node* hud =
        widget(world, "UpgradeStatsHud", ui, kBottomRight, {1.0f, 0.0f}, {-20.0f, 110.0f}, {420.0f, 230.0f});
    fill(hud, kPanel);
    textWidget(world, "Title", hud, kTop, {0.0f, -24.0f}, {400.0f, 40.0f}, "garage.upgrade", 28);
    const UpgradeRow engineRow = upgradeRow(world, hud, "Engine", "garage.engine", -75.0f, g, &Garage_Manager::UpgradeEngine);
    const UpgradeRow brakesRow = upgradeRow(world, hud, "Brakes", "garage.brakes", -130.0f, g, &Garage_Manager::UpgradeBrakes);
    const UpgradeRow tyresRow = upgradeRow(world, hud, "Tyres", "garage.tyres", -185.0f, g, &Garage_Manager::UpgradeTyres);
    g.bikeTexts.bikeEngineBar = engineRow.bar;
    g.bikeTexts.bikeEngineText = engineRow.price;
    g.bikeTexts.bikeBrakesBar = brakesRow.bar;
    g.bikeTexts.bikeBrakesText = brakesRow.price;
    g.bikeTexts.bikeTyresBar = tyresRow.bar;
    g.bikeTexts.bikeTyresText = tyresRow.price;
    g.upgradeStatsHud = hud;

    // The balance stays in view in every state of the garage.
    engine::Node* coins = widget(world, "Coins", garageOBJ, kTopLeft, {0.0f, 1.0f}, {20.0f, -20.0f}, {260.0f, 56.0f});
    fill(coins, kPanel);
    // Worded like the main menu's balance: a star would read as the level stars.
    textWidget(world, "CoinIcon", coins, kLeft, {36.0f, 0.0f}, {50.0f, 50.0f}, "menu.coins", 22)->colour = kGold;
    engine::Text* balance = textWidget(world, "CoinsText", coins, kLeft, {150.0f, 0.0f}, {180.0f, 44.0f}, "", 30);
    balance->setText("0");
    balance->colour = kGold;
    g.coinsText = balance;

    // The upgrade dialog, over the close-up; its way out puts the camera back.
    engine::Node* upgrade =
        widget(world, "UpdateUI", garageOBJ, kBottom, {0.5f, 0.0f}, {0.0f, 20.0f}, {760.0f, 170.0f});
    g.upadteUIText = dialog(world, upgrade, "common.ok", &Garage_Manager::ConfirmUpgradation, "common.cancel",
                            &Garage_Manager::ResetCamera, g, "YesBTN", "NoBTN");
    upgrade->setActive(false);
    g.updateUI = upgrade;

    // The purchase dialog keeps taps from the garage behind it.
    engine::Node* purchase = screen(world, "PurchaseWindow", garageOBJ, {0.0f, 0.0f, 0.0f, 0.55f});
    engine::Node* box = centred(world, "Box", purchase, kCentre, {0.0f, 0.0f}, {760.0f, 220.0f});
    g.purchaseText = dialog(world, box, "common.yes", &Garage_Manager::ConfirmBuying, "common.no", &Garage_Manager::CancelBuying, g,
                            "YesBTN", "NoBTN");
    purchase->setActive(false);
    g.purchaseWindow = purchase;
}

void addGarageAnimations(engine::Animator& animator, engine::Node& garageOBJ, engine::Node* mainMenu) {
    // Track paths are below the animator's node.
    const auto below = [&animator](const engine::Node& n) {
        std::string path;
        for (const engine::Node* at = &n; at && at != &animator.node(); at = at->parent())
            path = path.empty() ? at->name() : at->name() + "/" + path;
        return path;
    };
    const std::string obj = below(garageOBJ);
    const std::string ui = obj + "/GarageUI";
    const std::string coins = obj + "/Coins";
    auto opening = std::make_shared<engine::AnimationClip>();
    opening->name = "Menu_Garage_Opening";
    opening->addTrack(ui, engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(0.0f, -720.0f, 0.0f))
        .key(0.45f, glm::vec3(0.0f));
    opening->addTrack(coins, engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec2(-300.0f, -20.0f))
        .key(0.45f, glm::vec2(20.0f, -20.0f));

    // Slides the screens off, then takes the whole garage (set and camera) away.
    auto closing = std::make_shared<engine::AnimationClip>();
    closing->name = "Menu_Garage_Closing";
    closing->addTrack(ui, engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(0.0f))
        .key(0.35f, glm::vec3(0.0f, -720.0f, 0.0f));
    closing->addTrack(coins, engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec2(20.0f, -20.0f))
        .key(0.35f, glm::vec2(-300.0f, -20.0f));
    closing->addEvent(0.4f, kHideGarageEvent, obj);

    // The garage enters over the main menu: its panel slides out to the left and back.
    if (mainMenu) {
        const glm::vec2 home(mainMenu->localPosition());
        const glm::vec2 away = home - glm::vec2(1280.0f, 0.0f);
        opening->addTrack(below(*mainMenu), engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
            .key(0.0f, home)
            .key(0.35f, away);
        closing->addTrack(below(*mainMenu), engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
            .key(0.05f, away)
            .key(0.4f, home);
    }

    auto controller = std::make_shared<engine::AnimatorController>();
    controller->addState("Idle");
    controller->addState("Menu_Garage_Opening", opening);
    controller->addState("Menu_Garage_Closing", closing);
    controller->defaultState = "Idle";
    animator.setController(controller);
}

}  // namespace content
