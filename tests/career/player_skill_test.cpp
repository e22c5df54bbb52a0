/*
 * Checks how Player_Skill turns upgrade levels into bike tuning: scene value times the factor
 * found at that level. The fixture builds a bike that is switched off, with known tuning and
 * factor tables, and switching it on lets the component apply its levels. Store keys, overwrite
 * levels and replaced tables therefore have to be set before switchOn(); later changes need
 * UpdateStats(). Log lines about the multiplied values are collected for comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bike/bike_catalog.h"
#include "career/player_skill.h"
#include "content/visuals/bike_builder.h"
#include "content/loaders/upgrade_tables.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "platform/memory_store.h"

namespace {

// Scene values of the bike and factor tables whose first entries are not 1, so a level read
// as 0 by mistake shows.
constexpr float kPower = 100.0f, kTopSpeed = 200.0f, kBrakes = 300.0f, kGrip = 2.0f;
// The index is the level. The engine level reads both this table and kSpeed: level 2 gives power
// 100 * 1.2 = 120 and top speed 200 * 1.1 = 220.
const std::vector<float> kEngine{0.9f, 1.1f, 1.2f, 1.3f};
const std::vector<float> kSpeed{0.95f, 1.05f, 1.1f, 1.15f};
const std::vector<float> kBrakeTable{0.8f, 1.0f, 1.25f, 1.5f};
const std::vector<float> kTyres{0.85f, 1.0f, 1.1f, 1.2f};

struct SkillWorld : ::testing::Test {
    engine::World world;
    // Declared after the world it is built on, so it is also destroyed before it.
    std::unique_ptr<engine::PhysicsWorld> physics = std::make_unique<engine::PhysicsWorld>(world);
    platform::MemoryStore store;
    std::vector<std::string> lines;

    SkillWorld() {
        world.services().set<platform::KeyValueStore>(&store);
        // Keeps the lines that start with "Multiplied", so other log output cannot upset the exact
        // comparison of lines.
        engine::log::setSink([this](engine::log::Level, std::string_view line) {
            if (line.rfind("Multiplied", 0) == 0) lines.emplace_back(line);
        });
    }
    ~SkillWorld() override {
        // The sink captures this and writes to lines, so it has to be replaced before the fixture
        // goes away.
        engine::log::setSink({});
        physics.reset();
    }

    // A race bike, switched off while the scene configures it, as the race scene does.
    Player_Skill& addBike() {
        BikeEntry entry = defaultBikeEntry();
        entry.tuning.bikePower = kPower;
        entry.tuning.LimitForwardSpeed = kTopSpeed;
        entry.tuning.brakePower = kBrakes;
        entry.tuning.stiffness = kGrip;
        const content::BikeBuild bike = content::buildBike(world, entry, {0.0f, 0.0f, 0.0f}, 0.0f);
        // Comes before addComponent, so the component is not started yet and a test can still
        // change its fields.
        bike.root->setActive(false);
        auto* skill = bike.root->addComponent<Player_Skill>();
        // Three keys serve four tables: top speed has no key of its own and follows the engine
        // level.
        content::BikeUpgrades upgrades{"Test", "UG_T_EN", "UG_T_BR", "UG_T_TY", {kEngine, kSpeed, kBrakeTable, kTyres}};
        content::configurePlayerSkill(*skill, upgrades);
        return *skill;
    }
    // The tick after activation gives the component the frame in which it sets itself up; tuning
    // read before that is not yet scaled.
    static void switchOn(Player_Skill& skill, engine::World& world) {
        skill.node().setActive(true);
        world.tick(1.0f / 60.0f);
    }
};

TEST_F(SkillWorld, StoredLevelsPickTheirTableEntryAndOutOfRangeLevelsLeaveOnlyTheirOwnValues) {
    struct Case {
        const char* what;
        // An optional keeps an absent key apart from a stored 0; both are expected to give level
        // 0.
        std::optional<int> engine, brakes, tyres;  // stored levels; none: key absent
        float power, topSpeed, brakes_, grip;      // expected tuning
    };
    // For levels 2, 0, 3 the results are power 120, top speed 220, brakes 240 and grip 2.4. With
    // brakes -1 and tyres 7 those two stay at 300 and 2, while engine level 3 still gives 130 and
    // 230.
    const std::vector<Case> cases = {
        {"keys absent: level 0", {}, {}, {}, kPower * 0.9f, kTopSpeed * 0.95f, kBrakes * 0.8f, kGrip * 0.85f},
        {"2, 0, 3", 2, 0, 3, kPower * 1.2f, kTopSpeed * 1.1f, kBrakes * 0.8f, kGrip * 1.2f},
        {"1, 3, 2", 1, 3, 2, kPower * 1.1f, kTopSpeed * 1.05f, kBrakes * 1.5f, kGrip * 1.1f},
        {"engine 4", 4, 1, 1, kPower, kTopSpeed, kBrakes * 1.0f, kGrip * 1.0f},
        {"brakes -1, tyres 7", 3, -1, 7, kPower * 1.3f, kTopSpeed * 1.15f, kBrakes, kGrip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a key stored by one case would still be there for a later case that
        // expects it absent.
        store.clearAll();
        if (c.engine) store.setInt("UG_T_EN", *c.engine);
        if (c.brakes) store.setInt("UG_T_BR", *c.brakes);
        if (c.tyres) store.setInt("UG_T_TY", *c.tyres);
        Player_Skill& skill = addBike();
        switchOn(skill, world);

        ASSERT_TRUE(skill.thisBC);
        const BikeControl::BikeSetting& tuned = skill.thisBC->bikeSetting;
        EXPECT_FLOAT_EQ(tuned.bikePower, c.power);
        EXPECT_FLOAT_EQ(tuned.LimitForwardSpeed, c.topSpeed);
        EXPECT_FLOAT_EQ(tuned.brakePower, c.brakes_);
        EXPECT_FLOAT_EQ(tuned.stiffness, c.grip);
        // The orig fields hold the unscaled scene values even after the tuning has been changed.
        EXPECT_FLOAT_EQ(skill.origBikePower, kPower);
        EXPECT_FLOAT_EQ(skill.origBikeTyres, kGrip);
        // Removes this bike, with a frame for the removal to take effect, before the next case
        // builds its own.
        world.destroy(&skill.node());
        world.tick(1.0f / 60.0f);
    }
}

// Top speed also stays at 200 because it shares engine level 4. Brakes give 300 * 1.25 = 375 and
// tyres 2 * 1.2 = 2.4. Order and padding of the lines are part of the comparison.
TEST_F(SkillWorld, SetUpLogsTheTunedValuesEvenForALevelWithNoFactor) {
    store.setInt("UG_T_EN", 4);
    store.setInt("UG_T_BR", 2);
    store.setInt("UG_T_TY", 3);
    switchOn(addBike(), world);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Multiplied engine power : 100",  // no factor for level 4: the scene value stays
                         "Multiplied Top speed    : 200",
                         "Multiplied brakes power : 375",
                         "Multiplied tyre stiffnes: 2.4",
                     }));
}

TEST_F(SkillWorld, OverwriteUsesTheSceneLevelsAndLaterUpdatesScaleFromTheSceneValues) {
    // The stored levels differ from the fields set below, so reading the wrong source shows: power
    // would be 130 instead of 110.
    store.setInt("UG_T_EN", 3);
    store.setInt("UG_T_BR", 3);
    store.setInt("UG_T_TY", 3);
    Player_Skill& skill = addBike();
    skill.overwrite = true;
    skill.engineLevel = 1;
    skill.brakesLevel = 0;
    skill.tyresLevel = 2;
    switchOn(skill, world);
    // A reference, not a copy, so the checks after UpdateStats see the new values.
    const BikeControl::BikeSetting& tuned = skill.thisBC->bikeSetting;
    EXPECT_FLOAT_EQ(tuned.bikePower, kPower * 1.1f);
    EXPECT_FLOAT_EQ(tuned.brakePower, kBrakes * 0.8f);
    EXPECT_FLOAT_EQ(tuned.stiffness, kGrip * 1.1f);

    // Applied twice: still the scene value times one factor, never compounded.
    skill.engineLevel = 3;
    // Level 3 must give 100 * 1.3 = 130. Scaling the current 110 instead would give 143, and 185.9
    // on the second call.
    skill.UpdateStats();
    skill.UpdateStats();
    EXPECT_FLOAT_EQ(tuned.bikePower, kPower * 1.3f);
    EXPECT_FLOAT_EQ(tuned.LimitForwardSpeed, kTopSpeed * 1.15f);
    EXPECT_FLOAT_EQ(tuned.stiffness, kGrip * 1.1f);
}

TEST_F(SkillWorld, ATableShorterThanTheLevelIsNeverReadPast) {
    Player_Skill& skill = addBike();
    // One entry covers level 0 alone, so the stored level 3 finds no factor and grip stays at 2.
    // The brakes keep their full table and reach 300 * 1.5 = 450, which shows that a short table
    // affects its own value and no other.
    skill.tyresCurve = {1.5f};
    store.setInt("UG_T_TY", 3);
    store.setInt("UG_T_BR", 3);
    switchOn(skill, world);
    EXPECT_FLOAT_EQ(skill.thisBC->bikeSetting.stiffness, kGrip);
    EXPECT_FLOAT_EQ(skill.thisBC->bikeSetting.brakePower, kBrakes * 1.5f);
}

}  // namespace
