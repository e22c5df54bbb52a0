#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "bike/bike_catalog.h"
#include "content/loaders/load_result.h"
#include "content/loaders/upgrade_tables.h"

// The garage's prices and keys, data/garage.json (format: docs/garage.md).
namespace content {

// A camera viewpoint in a display bike's frame (origin on the ground under the bike, z
// forward), metres.
struct GarageViewDef {
    glm::vec3 position{0.0f};
    glm::vec3 lookAt{0.0f};
};

// One garage bike, in the order of data/bikes.json.
struct GarageBikeDef {
    std::string bike;        // its name in data/bikes.json
    std::string bikeName;    // shown as the panel heading
    int unlockPrice = 0;     // coins
    std::string bikeLockPF;  // the bike's lock key of data/bikes.json; empty for a free bike
    std::string engineUGPF;  // the upgrade keys of data/upgrades.json
    std::string brakesUGPF;
    std::string tyresUGPF;
    int baseUpgradePrice = 0;  // first upgrade of an area, coins
    int firstUpgradePrice = 0;
    int secondUpgradePrice = 0;
    GarageViewDef engineView;
    GarageViewDef tyreView;
    GarageViewDef handlingView;  // the brakes
};

struct GarageData {
    float turntableSpeed = 20.0f;  // degrees per second
    std::vector<GarageBikeDef> bikes;
    std::vector<int> riderCosts;              // skins 1 .. 4
    std::vector<std::string> riderUnlockPPs;  // skins 1 .. 4
    std::vector<std::string> loadingTips;
};

inline constexpr int kSkinsForSale = 4;

// Reads and checks data/garage.json below dataDir against the bikes and their upgrade keys:
// one entry per bike in the same order, the lock and upgrade keys those files use (so the
// race reads what the garage writes), prices that are whole coins, four skins for sale with
// keys of their own, and at least one loading tip. Errors name the file, record and field:
//   data/garage.json: bike "Duke": field "engineUGPF": "UG_Duke" is not the engine key of data/upgrades.json
//   ("UG_Duke_EN")
LoadResult<GarageData> loadGarageData(const std::string& dataDir, const BikeCatalog& bikes,
                                      const UpgradeTables& upgrades);
// The same from JSON already read; `file` only goes into the messages.
LoadResult<GarageData> parseGarageData(const nlohmann::ordered_json& json, const std::string& file,
                                       const BikeCatalog& bikes, const UpgradeTables& upgrades);

}  // namespace content
