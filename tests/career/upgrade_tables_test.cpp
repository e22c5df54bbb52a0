/*
 * Checks the upgrade tables: named sets of four factors, and for each bike the store keys and the
 * set it uses. One test loads the shipped data against the bike catalog. The other makes one edit
 * at a time to a valid document and compares the start of the resulting error, so the wording of
 * the messages is fixed by these cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bike/bike_catalog.h"
#include "content/loaders/upgrade_tables.h"

namespace {

using Json = nlohmann::ordered_json;

// The parser expects exactly these bikes: one without an entry and an entry for any other name are
// both faults.
const std::vector<std::string> kBikes{"Scout", "R1"};

// Returns a new document on each call. Its speed row begins 1, 1, so equal neighbouring levels are
// accepted, and its tyres row begins with 0.9, so a first factor of 1 is a demand on the shipped
// data and not on the format.
Json validTables() {
    return Json::parse(R"({
      "tables": {"standard": {"engine": [1, 1.1, 1.2, 1.3], "speed": [1, 1, 1.05, 1.1],
                              "brakes": [1, 1.1, 1.2, 1.3], "tyres": [0.9, 1, 1.05, 1.1]}},
      "bikes": {
        "Scout": {"engineKey": "UG_Scout_EN", "brakesKey": "UG_Scout_BR", "tyresKey": "UG_Scout_TY", "table": "standard"},
        "R1": {"engineKey": "UG_R1_EN", "brakesKey": "UG_R1_BR", "tyresKey": "UG_R1_TY", "table": "standard"}
      }})");
}

TEST(UpgradeTables, TheShippedTablesCoverEveryBikeWithLevelZeroAsTheSceneTuning) {
    const BikeCatalogResult catalog = loadBikeCatalog(std::string(MOTOSTREET_SOURCE_DATA_DIR) + "/bikes.json");
    ASSERT_TRUE(catalog.isValid()) << catalog.error;
    std::vector<std::string> names;
    // The names are taken in catalog order, and the tables must come back in that same order,
    // because the loop below pairs them by index.
    for (const BikeEntry& bike : catalog.catalog->bikes) names.push_back(bike.name);

    const auto tables = content::loadUpgradeTables(MOTOSTREET_SOURCE_DATA_DIR, names);
    ASSERT_TRUE(tables.isValid()) << tables.error;
    ASSERT_EQ(tables->bikes.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const content::BikeUpgrades& bike = tables->bikes[i];
        EXPECT_EQ(bike.bike, names[i]);
        // The bikes are tuned for races as they stand: an unupgraded bike rides exactly so.
        for (const auto* table : {&bike.factors.engine, &bike.factors.speed, &bike.factors.brakes, &bike.factors.tyres})
            EXPECT_EQ(table->front(), 1.0f) << bike.bike;
    }
}

TEST(UpgradeTables, EveryFaultNamesTheFileRecordAndField) {
    struct Bad {
        const char* what;
        // Changes the valid document in place to bring in one fault.
        std::function<void(Json&)> edit;
        const char* message;
    };
    // The range case puts 2.5 above the limit of 2, and the order case puts 1.05 after 1.1. The
    // Duke entry repeats the keys of R1, yet the message must be about the unknown bike, so that
    // fault has to be reported ahead of the repeated keys.
    const std::vector<Bad> cases = {
        {"three factors",
         [](Json& j) {
             // A brace list of plain numbers becomes a JSON array, here one factor short of the
             // four levels.
             j["tables"]["standard"]["engine"] = {1, 1.1, 1.2};
         },
         R"(f: table "standard": field "engine": [1,1.1,1.2] must hold 4 numbers, one factor per level 0 .. 3)"},
        {"a factor out of range", [](Json& j) { j["tables"]["standard"]["tyres"][3] = 2.5; },
         R"(f: table "standard": field "tyres[3]": 2.5 must be between 0.5 and 2)"},
        {"a level worse than the one before", [](Json& j) { j["tables"]["standard"]["brakes"][2] = 1.05; },
         R"(f: table "standard": field "brakes[2]": 1.05 is below the level before it)"},
        {"a missing table", [](Json& j) { j["tables"]["standard"].erase("speed"); },
         R"(f: table "standard": field "speed": is missing)"},
        {"an unknown table", [](Json& j) { j["bikes"]["R1"]["table"] = "sport"; },
         R"(f: bike "R1": field "table": "sport" is not one of the tables)"},
        {"a bike without its entry", [](Json& j) { j["bikes"].erase("R1"); },
         R"(f: bike "R1": is missing; every bike of bikes.json needs its upgrade keys)"},
        {"an entry for no bike", [](Json& j) { j["bikes"]["Duke"] = j["bikes"]["R1"]; },
         R"(f: bike "Duke": is not a bike of bikes.json)"},
        {"a key used twice", [](Json& j) { j["bikes"]["R1"]["tyresKey"] = "UG_Scout_TY"; },
         R"(f: bike "R1": field "tyresKey": "UG_Scout_TY" is already the key of another upgrade)"},
        {"a key with a space", [](Json& j) { j["bikes"]["Scout"]["engineKey"] = "UG Scout"; },
         R"(f: bike "Scout": field "engineKey": "UG Scout" must be a store key)"},
        {"a misspelt field", [](Json& j) { j["bikes"]["Scout"]["brakeKey"] = "x"; },
         R"(f: bike "Scout": field "brakeKey")"},
    };
    // The unedited document has to pass first, or the cases below could fail for a reason other
    // than their edit.
    ASSERT_TRUE(content::parseUpgradeTables(validTables(), "f", kBikes).isValid());
    for (const Bad& bad : cases) {
        // A fresh document per case keeps the edits from piling up.
        Json json = validTables();
        bad.edit(json);
        const auto result = content::parseUpgradeTables(json, "f", kBikes);
        ASSERT_FALSE(result.isValid()) << bad.what;
        // Compares the beginning only, so the misspelt field case fixes the record and field name
        // and leaves the rest open.
        EXPECT_EQ(result.error.rfind(bad.message, 0), 0u) << bad.what << ": " << result.error;
    }
}

}  // namespace
