#pragma once

#include <string>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

// A garage display bike's record: its name, price, ownership and upgrade keys, and the
// camera viewpoints of its upgrade close-ups. Its lock and levels reload from the store
// every time its node is activated, so browsing always shows what was bought.
class Garage_Bike_Stats : public engine::Component {
public:
    struct StatsAndPrices {
        int unlockPrice = 0;      // coins
        int bikeEngineLevel = 0;  // 0 .. 3, from engineUGPF
        int bikeBrakesLevel = 0;  // from brakesUGPF
        int bikeTyresLevel = 0;   // from tyresUGPF
        std::string bikeLockPF;   // ownership flag; empty for a bike free from the start
        std::string engineUGPF;
        std::string brakesUGPF;
        std::string tyresUGPF;
        int baseUpgradePrice = 0;    // the first upgrade of any area
        int firstUpgradePrice = 0;   // the second
        int secondUpgradePrice = 0;  // the third
    };

    std::string bikeName;
    StatsAndPrices Prices_Upgrades;
    engine::Weak<engine::Node> engineView;
    engine::Weak<engine::Node> tyreView;
    engine::Weak<engine::Node> handlingView;  // the brakes close-up
    bool lockedInitially = false;

    void onEnable() override;
    // Reads the three levels and the lock from the store (what activation does).
    void LoadLockAndLevels();
};
