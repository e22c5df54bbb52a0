/*
 * Checks how bike entries are read from JSON, once from the shipped data file through
 * loadBikeCatalog and otherwise from inline text through parseBikeCatalog. Both return a result
 * that carries either a catalog or an error text, so the tests assert isValid before they look
 * into the catalog. The accepting tests compare parsed values with the defaults of BikeEntry and
 * BikeSetting. The rejecting tests compare whole error messages, so a change of wording there has
 * to be made here too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bike/bike_catalog.h"

namespace {

TEST(BikeCatalog, TheShippedBikesLoadWithTheirLockKeysAndOneFreeBike) {
    const BikeCatalogResult r = loadBikeCatalog(std::string(MOTOSTREET_SOURCE_DATA_DIR) + "/bikes.json");
    // The assertion ends the test on a failed load, because the next line dereferences the
    // catalog.
    ASSERT_TRUE(r.isValid()) << r.error;
    const auto& bikes = r.catalog->bikes;
    ASSERT_GE(bikes.size(), 4u);
    std::set<std::string> keys;
    int free = 0;
    for (const BikeEntry& b : bikes) {
        // An empty lock key marks a free bike. It also goes into the set below, as one entry
        // however many free bikes there are.
        if (b.lockKey.empty()) ++free;
        keys.insert(b.lockKey);
    }
    EXPECT_GE(free, 1);
    // Counting in a set gives 0 or 1, so this proves that a key is present, not that a single bike
    // uses it.
    for (const char* key : {"UL_Harley", "UL_Duke", "UL_R1"}) EXPECT_EQ(keys.count(key), 1u) << key;
    // Each bike is its own: no two share their power and top speed.
    std::set<std::pair<float, float>> character;
    // Equal pairs collapse in the set: four bikes of which two had the same pair would leave three
    // entries and fail the size check. Two bikes may still share one of the two values.
    for (const BikeEntry& b : bikes) character.insert({b.tuning.bikePower, b.tuning.LimitForwardSpeed});
    EXPECT_EQ(character.size(), bikes.size());
}

TEST(BikeCatalog, OmittedTuningKeepsTheBikeDefaults) {
    const BikeCatalogResult r = parseBikeCatalog(
        R"({"bikes": [{"name": "Plain", "mass": 210, "wheelbase": 1.5, "wheelRadius": 0.32,
                       "body": {"center": [0, 0.1, 0], "size": [0.4, 0.6, 1.6]},
                       "tuning": {"bikePower": 130, "gears": [-8, 8, 5, 3]}}]})",
        "bikes.json");
    ASSERT_TRUE(r.isValid()) << r.error;
    const BikeEntry& b = r.catalog->bikes[0];
    // The expected values come from a default-constructed setting instead of literals, so the test
    // still holds when a default is retuned.
    const BikeControl::BikeSetting defaults;
    EXPECT_EQ(b.lockKey, "");
    EXPECT_FLOAT_EQ(b.mass, 210.0f);
    EXPECT_FLOAT_EQ(b.wheels.Radius, 0.32f);
    EXPECT_FLOAT_EQ(b.wheels.Weight, BikeEntry{}.wheels.Weight);
    EXPECT_FLOAT_EQ(b.tuning.bikePower, 130.0f);
    // The list replaces the default gears as a whole. Its first entry is the reverse ratio and has
    // to be negative.
    EXPECT_EQ(b.tuning.gears, (std::vector<float>{-8, 8, 5, 3}));
    EXPECT_FLOAT_EQ(b.tuning.LimitForwardSpeed, defaults.LimitForwardSpeed);
    EXPECT_EQ(b.tuning.shiftCentre, defaults.shiftCentre);
    EXPECT_TRUE(b.tuning.automaticGear);
}

// A drive slip given as [speed, slip] points is followed linearly between them and held flat
// beyond the ends; one number is the same slip at every speed.
TEST(BikeCatalog, ASlipCurveIsFollowedBetweenItsPointsAndHeldBeyondThem) {
    const BikeCatalogResult r = parseBikeCatalog(
        R"({"bikes": [{"name": "Plain", "mass": 210, "wheelbase": 1.5, "wheelRadius": 0.32,
                       "body": {"center": [0, 0.1, 0], "size": [0.4, 0.6, 1.6]},
                       "tuning": {"driveSlip": [[20, 0.2], [100, 0.1], [140, 0.3]], "boostSlip": 0.25}}]})",
        "bikes.json");
    ASSERT_TRUE(r.isValid()) << r.error;
    const BikeControl::BikeSetting& t = r.catalog->bikes[0].tuning;
    // Expected values between the points are worked out by proportion: speed 60 is halfway from 20
    // to 100, so the slip is halfway from 0.2 to 0.1, which is 0.15. Speed 120 is halfway from 100
    // to 140 and gives 0.2.
    const struct {
        float speed, drive;
    } cases[] = {{0.0f, 0.2f}, {20.0f, 0.2f}, {60.0f, 0.15f}, {100.0f, 0.1f}, {120.0f, 0.2f}, {300.0f, 0.3f}};
    for (const auto& c : cases) EXPECT_NEAR(BikeControl::slipAt(t.driveSlip, c.speed), c.drive, 1e-5f) << c.speed;
    EXPECT_NEAR(BikeControl::slipAt(t.boostSlip, 77.0f), 0.25f, 1e-6f);
}

// A valid bike with one field replaced; `field` is a JSON member text put in place.
std::string withField(const std::string& name, const std::string& field) {
    // The member text lands after the comma that follows "body", so an empty `field` would leave a
    // trailing comma and break the JSON. Neither argument is escaped.
    return R"({"bikes": [{"name": ")" + name + R"(", "mass": 200, "wheelbase": 1.4, "wheelRadius": 0.3,
                         "body": {"center": [0, 0, 0], "size": [0.4, 0.6, 1.5]}, )" +
           field + "}]}";
}

TEST(BikeCatalog, ABadFileIsOneLineNamingTheFileTheBikeAndTheField) {
    // A message names the bike by its name, or by its index when the name itself is missing. List
    // positions count from 0, so the last ratio of [-10, 9, 0] is gears[2]. The shiftUpRPM case
    // sets no shiftDownRPM, so its 1000 is held against the default of 1500.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {withField("Duke", R"("lockKey": "", "tuning": {"bikePower": 0})"),
         R"(data/bikes.json: bike "Duke": field "tuning.bikePower": 0 must be a number > 0)"},
        {withField("Duke", R"("lockKey": "", "tuning": {"bikePower": "fast"})"),
         R"(data/bikes.json: bike "Duke": field "tuning.bikePower": "fast" is not a number)"},
        {withField("Duke", R"("lockKey": "", "tuning": {"bikepower": 120})"),
         R"(data/bikes.json: bike "Duke": field "tuning.bikepower": is not a known field)"},
        {withField("R1", R"("tuning": {"gears": [-10, 9, 0]})"),
         R"(data/bikes.json: bike "R1": field "tuning.gears[2]": 0 must be a number > 0)"},
        {withField("R1", R"("tuning": {"gears": [10, 9]})"),
         R"(data/bikes.json: bike "R1": field "tuning.gears[0]": 10 must be a number < 0 (the reverse ratio))"},
        {withField("R1", R"("tuning": {"shiftUpRPM": 1000})"),
         R"(data/bikes.json: bike "R1": field "tuning.shiftUpRPM": 1000 must be above shiftDownRPM (1500))"},
        {withField("R1", R"("tuning": {"shiftCentre": [0, -0.6]})"),
         R"(data/bikes.json: bike "R1": field "tuning.shiftCentre": [0,-0.6] is not a list of three numbers)"},
        {withField("R1", R"("tuning": {"hitGround": [{"tag": "grass", "brakeColor": [1, 1, 1]}]})"),
         R"(data/bikes.json: bike "R1": field "tuning.hitGround[0].brakeColor": [1,1,1] must be a list of 4 numbers from 0 to 1 (r g b a))"},
        {withField("R1", R"("tuning": {"driveSlip": [[0, 0.2], [0, 0.3]]})"),
         R"(data/bikes.json: bike "R1": field "tuning.driveSlip[1]": [0,0.3] must be [speed, slip]: a speed >= 0 above the point before it, a slip from 0.01 to 0.4)"},
        {withField("R1", R"("tuning": {"boostSlip": 0.5})"),
         R"(data/bikes.json: bike "R1": field "tuning.boostSlip": 0.5 must be a number from 0.01 to 0.4)"},
        {withField("R1", R"("tuning": {"driveSlip": []})"),
         R"(data/bikes.json: bike "R1": field "tuning.driveSlip": [] must be a slip from 0.01 to 0.4, or a list of [speed, slip] pairs in rising speed order)"},
        {withField("R1", R"("tuning": {"airDownForce": -1})"),
         R"(data/bikes.json: bike "R1": field "tuning.airDownForce": -1 must be a number from 0 to 2)"},
        {withField("Harley", R"("look": {"style": "chopper"})"),
         R"(data/bikes.json: bike "Harley": field "look.style": "chopper" must be one of sport, naked, cruiser, touring)"},
        {R"({"bikes": [{"name": "Scout", "wheelbase": 1.4, "wheelRadius": 0.3, "body": {"center": [0,0,0], "size": [1,1,1]}}]})",
         R"(data/bikes.json: bike "Scout": field "mass": is missing)"},
        {R"({"bikes": [{"mass": 200}]})", R"(data/bikes.json: bike 0: field "name": is missing)"},
        {withField("Duke", R"("lockKey": "UL_Duke")"),
         R"(data/bikes.json: no free bike: at least one bike needs an empty or missing "lockKey")"},
        {R"({"bikes": []})", R"(data/bikes.json: field "bikes": must be a non-empty list of bikes)"},
        {R"({"bikes": [)", ""},  // checked below: a parse error names the place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const BikeCatalogResult r = parseBikeCatalog(c.text, "data/bikes.json");
        ASSERT_FALSE(r.isValid());
        // An empty message marks the broken JSON case. Only the start of its error is compared,
        // since rfind with position 0 finds a match at the very beginning or not at all.
        if (!c.message.empty()) {
            EXPECT_EQ(r.error, c.message);
        } else {
            EXPECT_EQ(r.error.rfind("data/bikes.json: is not valid JSON at line 1", 0), 0u) << r.error;
        }
        // This matters most for the JSON parse error, whose tail is not compared above.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(BikeCatalog, TwoBikesMayNotShareANameOrALockKey) {
    const std::string bike = R"({"name": "A", "mass": 200, "wheelbase": 1.4, "wheelRadius": 0.3,
                                 "body": {"center": [0, 0, 0], "size": [0.4, 0.6, 1.5]}})";
    // The same text twice gives two entries called "A". Neither has a lock key, and the name clash
    // is what gets reported.
    const BikeCatalogResult r = parseBikeCatalog("{\"bikes\": [" + bike + "," + bike + "]}", "b.json");
    EXPECT_EQ(r.error, R"(b.json: bike "A": field "name": "A" is the name of another bike too)");
}

TEST(BikeCatalog, AMissingFileSaysSo) {
    const BikeCatalogResult r = loadBikeCatalog("/nonexistent/bikes.json");
    // The part in brackets is the system's own wording for a file that does not exist, so the
    // expected text depends on the platform.
    EXPECT_EQ(r.error, "/nonexistent/bikes.json: cannot be read (No such file or directory)");
}

}  // namespace
