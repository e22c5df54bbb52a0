#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/loaders/load_result.h"

class Player_Skill;

// The garage upgrades of every bike, data/upgrades.json (format: docs/upgrades.md): the store
// keys of its engine, brakes and tyres levels, and the factor tables that turn a level into
// tuning. The garage writes the keys; the race bike's Player_Skill reads them.
namespace content {

inline constexpr int kUpgradeLevels = 4;  // levels 0 .. 3

// One factor per level, level 0 first.
struct UpgradeFactors {
    std::vector<float> engine;  // bikePower
    std::vector<float> speed;   // LimitForwardSpeed, by the engine level too
    std::vector<float> brakes;  // brakePower
    std::vector<float> tyres;   // stiffness
};

struct BikeUpgrades {
    std::string bike;  // the bike's name in data/bikes.json
    std::string engineKey;
    std::string brakesKey;
    std::string tyresKey;
    UpgradeFactors factors;
};

struct UpgradeTables {
    std::vector<BikeUpgrades> bikes;  // in the order of the bike names given to the loader
};

// Reads and checks data/upgrades.json below dataDir against the bikes of data/bikes.json (in
// garage order): every bike has its entry, no entry names an unknown bike, every store key is
// used once, every table holds four factors between 0.5 and 2 that never fall from one level
// to the next. Errors are one line naming the file, the record and the field:
//   data/upgrades.json: bike "Duke": field "table": "sport" is not one of the tables
LoadResult<UpgradeTables> loadUpgradeTables(const std::string& dataDir, const std::vector<std::string>& bikeNames);
// The same from JSON already read; `file` only goes into the messages.
LoadResult<UpgradeTables> parseUpgradeTables(const nlohmann::ordered_json& json, const std::string& file,
                                             const std::vector<std::string>& bikeNames);

// Gives a race bike's Player_Skill its keys and factor tables (before the bike is switched on).
void configurePlayerSkill(Player_Skill& skill, const BikeUpgrades& upgrades);

}  // namespace content
