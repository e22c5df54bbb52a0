/*
 * Checks that the shipped garage.json agrees with the bike and upgrade data it refers to, and that
 * damaged copies of it are refused with a message. Shipped loads the game data and also the raw
 * JSON of the garage; a test changes a copy of that JSON and hands it to parse(), which reads it
 * against the unchanged bikes and upgrades. A refusal therefore comes from the change to the
 * garage alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/game_scenes.h"
#include "content/loaders/garage_data.h"
#include "json_mutations.h"

using datafile::Json;

namespace {

const std::string kDataDir = MOTOSTREET_SOURCE_DATA_DIR;

struct Shipped {
    content::GameData data;
    Json garage;
    // Uses EXPECT because GoogleTest's ASSERT macros return from the function and cannot be used
    // in a constructor. After a failed load the members keep their default values and the test
    // body still runs.
    Shipped() {
        auto loaded = content::loadGameData(kDataDir);
        EXPECT_TRUE(loaded.isValid()) << loaded.error;
        if (loaded.isValid()) data = std::move(*loaded);
        const datafile::JsonFile file = datafile::readJsonFile(kDataDir + "/garage.json");
        EXPECT_TRUE(file.json) << file.error;
        if (file.json) garage = *file.json;
    }
    content::LoadResult<content::GarageData> parse(const Json& j) const {
        return content::parseGarageData(j, "data/garage.json", data.bikes, data.upgrades);
    }
};

TEST(GarageData, TheShippedGarageWritesTheKeysTheRaceAndTheOfferRead) {
    const Shipped s;
    const content::GarageData& g = s.data.garage;
    ASSERT_EQ(g.bikes.size(), s.data.bikes.bikes.size());
    // Entry i of the garage, of the bike list and of the upgrades must describe the same bike, so
    // the order in the files matters as well as the keys.
    for (std::size_t i = 0; i < g.bikes.size(); ++i) {
        EXPECT_EQ(g.bikes[i].bike, s.data.bikes.bikes[i].name);
        EXPECT_EQ(g.bikes[i].bikeLockPF, s.data.bikes.bikes[i].lockKey);
        EXPECT_EQ(g.bikes[i].engineUGPF, s.data.upgrades.bikes[i].engineKey);
        EXPECT_EQ(g.bikes[i].tyresUGPF, s.data.upgrades.bikes[i].tyresKey);
    }
    EXPECT_EQ(g.bikes.front().bikeLockPF, "");
    for (const char* key : {"UL_Harley", "UL_Duke", "UL_R1"}) {
        bool found = false;
        for (const auto& b : g.bikes) found = found || b.bikeLockPF == key;
        EXPECT_TRUE(found) << key;
    }
    EXPECT_EQ(g.riderCosts.size(), 4u);
    EXPECT_EQ(g.riderUnlockPPs.size(), 4u);
    EXPECT_GE(g.loadingTips.size(), 3u);
}

TEST(GarageData, EachFaultIsNamedInOneLine) {
    const Shipped s;
    struct Case {
        const char* pointer;
        Json value;
        const char* message;
    };
    const Case cases[] = {
        {"/bikes/1/engineUGPF", "UG_Harley",
         "data/garage.json: bike \"Harley\": field \"engineUGPF\": \"UG_Harley\" is not the engine key of "
         "data/upgrades.json (\"UG_Harley_EN\")"},
        {"/bikes/2/bikeLockPF", "UL_Duke2", "bike \"Duke\": field \"bikeLockPF\": \"UL_Duke2\" is not the lock key"},
        {"/bikes/0/bike", "Harley", "field \"bike\": \"Harley\" is not \"Scout\""},
        {"/bikes/3/unlockPrice", 0, "bike \"R1\": field \"unlockPrice\": 0 must be a price of 1 to"},
        {"/bikes/1/baseUpgradePrice", 2.5, "field \"baseUpgradePrice\": 2.5 is not a whole number"},
        {"/bikes/1/tyreView/position", Json::array({40, 1, 1}), "field \"tyreView.position\""},
        {"/riderCosts", Json::array({100, 200, 300}), "field \"riderCosts\": [100,200,300] must hold 4 prices"},
        {"/riderUnlockPPs/3", "UL_R1", "field \"riderUnlockPPs[3]\": \"UL_R1\" is already used as a key"},
        {"/riderUnlockPPs/0", "has space", "field \"riderUnlockPPs[0]\""},
        {"/loadingTips", Json::array(), "field \"loadingTips\": must be a list of at least one tip"},
        {"/bikes/1/colour", "red", "field \"colour\""},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps faults from adding up. Assigning through a JSON pointer
        // replaces an existing value or adds a missing key, which is how "/bikes/1/colour" becomes
        // an unknown field.
        Json j = s.garage;
        j[Json::json_pointer(c.pointer)] = c.value;
        const auto r = s.parse(j);
        ASSERT_FALSE(r.isValid()) << c.pointer;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.pointer << ": " << r.error;
    }
    Json shorter = s.garage;
    shorter["bikes"].erase(shorter["bikes"].size() - 1);
    EXPECT_NE(s.parse(shorter).error.find("field \"bikes\": must hold one entry per bike"), std::string::npos);
}

TEST(GarageData, NoMalformedValueThrows) {
    const Shipped s;
    // A throw would leave the test body, which GoogleTest reports as a failure, and the remaining
    // mutations would go untried.
    forEachMutation(s.garage, [&](const Json& j, const std::string& what) {
        const auto r = s.parse(j);
        EXPECT_TRUE(r.isValid() || !r.error.empty()) << what;
    });
}

}  // namespace
