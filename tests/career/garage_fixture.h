/*
 * Builds a complete menu scene in memory and gives the garage tests short calls to step it and
 * read it. The constructor registers the store, texts, game service and input before it creates
 * the first component, then wires the garage's fields by hand. Since nothing has run by then, a
 * test can still write to the store or change fields before its first frame and have the set-up
 * see it. Log lines are collected in a list that tests count, and the destructor gives the log
 * back.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shipped_texts.h"
#include "career/garage_manager.h"
#include "career/info_prompter.h"
#include "career/player_db.h"
#include "engine/constant_rotation.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/fake_game_service.h"
#include "platform/memory_store.h"

// A menu scene with a small garage: three bikes (a free one and two at 1000 and 2500 coins,
// upgrades at 100 / 200 / 300), five skins (four at 300, 400, 500, 600), the garage camera,
// the panel's widgets and the dialogs. Nothing runs until the first frame().
struct GarageWorld {
    // Frame counts in the tests are times through this: 120 frames are two seconds, 15 a quarter
    // of one.
    static constexpr float kFrame = 1.0f / 60.0f;

    // The world keeps pointers to the store, service, input and texts, so they are declared before
    // it and destroyed after it.
    platform::MemoryStore store;
    platform::FakeGameService service;
    engine::Input input;
    engine::TextCatalog texts = shippedTexts();  // outlives the world that lists it
    engine::World world;
    std::vector<std::string> lines;

    Player_DB* db = nullptr;
    Info_Prompter* info = nullptr;
    Garage_Manager* garage = nullptr;
    engine::Node* garageOBJ = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<engine::Node*> bikes;

    GarageWorld() {
        engine::log::setForcedOn(true);
        // The sink holds this, so the fixture must stay where it was built, and it must be taken
        // out again before lines is destroyed.
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
        // Registered under the interface type, not the fake's own, because that is the type the
        // services are looked up by.
        world.services().set<platform::KeyValueStore>(&store);
        world.services().set<engine::TextCatalog>(&texts);
        world.services().set<platform::GameService>(&service);
        world.services().set<engine::Input>(&input);
        db = world.createNode("Player_DB")->addComponent<Player_DB>();
        info = world.createNode("Info_Prompter")->addComponent<Info_Prompter>();

        engine::Node* manager = world.createNode("MenuManager");
        garage = manager->addComponent<Garage_Manager>();
        garageOBJ = world.createNode("garageOBJ");
        garageOBJ->setActive(false);  // the main menu shows it
        garage->garageOBJ = garageOBJ;

        const int prices[] = {0, 1000, 2500};
        const char* locks[] = {"", "UL_B1", "UL_B2"};
        for (int i = 0; i < 3; ++i) {
            engine::Node* bike = world.createNode("Bike" + std::to_string(i), garageOBJ);
            bike->addComponent<engine::ConstantRotation>();
            auto* stats = bike->addComponent<Garage_Bike_Stats>();
            stats->bikeName = "Bike " + std::to_string(i);
            auto& p = stats->Prices_Upgrades;
            p.unlockPrice = prices[i];
            p.bikeLockPF = locks[i];
            // Bike 1, for example, keeps its levels under UG_1_EN, UG_1_BR and UG_1_TY; tests
            // preset levels by writing these keys.
            p.engineUGPF = "UG_" + std::to_string(i) + "_EN";
            p.brakesUGPF = "UG_" + std::to_string(i) + "_BR";
            p.tyresUGPF = "UG_" + std::to_string(i) + "_TY";
            // The price of the next step, the same for engine, brakes and tyres: 100 from level 0,
            // 200 from level 1, 300 from level 2. Level 3 is the top.
            p.baseUpgradePrice = 100;
            p.firstUpgradePrice = 200;
            p.secondUpgradePrice = 300;
            stats->engineView = view("EngineView", bike, {1.0f, 1.0f, 0.0f});
            stats->tyreView = view("TyreView", bike, {0.0f, 0.5f, 1.5f});
            stats->handlingView = view("HandlingView", bike, {-1.0f, 1.0f, 1.0f});
            bikes.push_back(bike);
            // The same order as bikes, so the garage's currentBikeIndex also indexes the fixture's
            // own list.
            garage->allBikes.emplace_back(bike);
        }
        for (int k = 0; k < 5; ++k) {
            engine::Material m;
            // A different red for each skin, from 0 to 0.4, so a test can tell by colour which one
            // the rider wears.
            m.baseColor = {0.1f * static_cast<float>(k), 0.0f, 0.0f, 1.0f};
            garage->allRiders.push_back(m);
        }
        // One entry fewer than there are skins, as skin 0 is free: skin k is priced and unlocked
        // by entry k - 1, so skin 4 costs 600.
        garage->riderCosts = {300, 400, 500, 600};
        garage->riderUnlockPPs = {"UL_R1", "UL_R2", "UL_R3", "UL_R4"};
        garage->riderRen = world.createNode("RiderSuit", garageOBJ)->addComponent<engine::MeshRenderer>();

        engine::Node* cam = world.createNode("GarageCamera", garageOBJ);
        cam->setPosition({0.0f, 2.0f, -5.0f});
        camera = cam->addComponent<engine::Camera>();
        garage->theCam = camera;
        // garageOBJ is never moved from the origin, so this local position is also the world
        // position the camera has to reach.
        garage->characterSelectionCamPos = view("RiderView", garageOBJ, {4.0f, 1.5f, 1.0f});

        engine::Node* ui = world.createNode("GarageUI", garageOBJ);
        garage->garageUI = ui;
        garage->bikeTexts.bikeNameHeading = text("Name", ui);
        garage->bikeTexts.bikeCostText = text("Cost", ui);
        garage->bikeTexts.bikeEngineBar = image("EngineBar", ui);
        garage->bikeTexts.bikeEngineText = text("EngineText", ui);
        garage->bikeTexts.bikeBrakesBar = image("BrakesBar", ui);
        garage->bikeTexts.bikeBrakesText = text("BrakesText", ui);
        garage->bikeTexts.bikeTyresBar = image("TyresBar", ui);
        garage->bikeTexts.bikeTyresText = text("TyresText", ui);
        garage->riderPriceUI = world.createNode("RiderPrice", ui);
        garage->riderPriceText = text("RiderPriceText", garage->riderPriceUI.get());
        // A child of the price node, so hiding the price hides the lock with it.
        garage->riderLockIMG = world.createNode("RiderLock", garage->riderPriceUI.get());
        garage->ownershipText = text("OwnershipNote", ui);
        garage->offerPriceText = text("OfferPrice", ui);
        garage->lockIMG = world.createNode("Lock", ui);
        garage->buyBTN = world.createNode("Buy", ui);
        garage->upgradeStatsHud = world.createNode("UpgradeStatsHud", ui);
        garage->updateUI = world.createNode("UpdateUI", garageOBJ);
        garage->upadteUIText = text("Question", garage->updateUI.get());
        garage->purchaseWindow = world.createNode("PurchaseWindow", garageOBJ);
        garage->purchaseText = text("Question", garage->purchaseWindow.get());
        garage->purchaseYesBTN = view("YesBTN", garage->purchaseWindow.get(), {-120.0f, 20.0f, 0.0f});
        // The garage's field is the label, but the node placed at x = 120 is its parent, the
        // button. Tests reach the button through the label's parent.
        garage->purchaseNoText = text("Label", view("NoBTN", garage->purchaseWindow.get(), {120.0f, 20.0f, 0.0f}));
        garage->upgradeYesBTN = view("YesBTN", garage->updateUI.get(), {-120.0f, 20.0f, 0.0f});
        garage->upgradeNoText = text("Label", view("NoBTN", garage->updateUI.get(), {120.0f, 20.0f, 0.0f}));
        garage->levelSelectionInterface = world.createNode("LevelSelection");
    }
    // The body runs before the members are destroyed, so nothing the world logs on its way down
    // can reach lines.
    ~GarageWorld() {
        engine::log::setSink({});
        engine::log::setForcedOn(false);
    }

    engine::Node* view(const char* name, engine::Node* parent, glm::vec3 at) {
        engine::Node* n = world.createNode(name, parent);
        n->setLocalPosition(at);
        return n;
    }
    engine::Text* text(const char* name, engine::Node* parent) {
        return world.createNode(name, parent)->addComponent<engine::Text>();
    }
    engine::Image* image(const char* name, engine::Node* parent) {
        return world.createNode(name, parent)->addComponent<engine::Image>();
    }

    // The tick comes first so that it sees the keys set since the last frame; after it the input
    // moves on to a new one.
    void frame() {
        world.tick(kFrame);
        input.beginFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Shows the garage the way the main menu does, and lets the camera settle.
    void open() {
        // The set-up runs in this frame, while the garage is still hidden, as it is behind the
        // main menu.
        frame();
        garageOBJ->setActive(true);
        frames(2);
    }
    // The key is down for exactly one tick; its release is seen by the next frame the test runs.
    void press(engine::Key key) {
        input.setKey(key, true);
        frame();
        input.setKey(key, false);
    }

    // Counts whole lines that match exactly, not lines that contain the text.
    int count(std::string_view line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    // The stored balance, not the garage's playerMoney; a store without the key counts as 0.
    int money() const { return store.getInt("PL_Money"); }
    // Looks at the node's own switch alone, so a widget can count as shown while a parent of it is
    // hidden.
    bool shown(const engine::Weak<engine::Node>& n) const { return n->activeSelf(); }
    const std::string& textOf(const engine::Weak<engine::Text>& t) const { return t->text(); }
    // Needs a current bike, so at least one frame must have run.
    bool turning() const { return garage->currentBike->getComponent<engine::ConstantRotation>()->enabled(); }
};
