#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "datafile/json_fields.h"
#include "content/track/track_data.h"
#include "content/track/track_layout.h"
#include "json_mutations.h"
#include "temp_dir.h"

namespace content {
namespace {

using datafile::Json;

const std::string kDataDir = MOTOSTREET_SOURCE_DATA_DIR;

// A small loop: two 300 m straights joined by half circles of 40 m radius.
Json loopTrack() {
    Json points = Json::array();
    auto add = [&](float x, float z) { points.push_back({{"x", x}, {"y", 0}, {"z", z}, {"width", 12}}); };
    for (float z = 0; z <= 300; z += 50) add(0, z);
    for (int k = 1; k < 8; ++k) add(40 - 40 * std::cos(k * 3.14159265f / 8), 300 + 40 * std::sin(k * 3.14159265f / 8));
    for (float z = 300; z >= 0; z -= 50) add(80, z);
    for (int k = 1; k < 8; ++k) add(40 + 40 * std::cos(k * 3.14159265f / 8), -40 * std::sin(k * 3.14159265f / 8));
    return Json{{"name", "Test Loop"},
                {"closed", true},
                {"points", points},
                {"ramps", Json::array({{{"at", 110}, {"height", 1.5}, {"down", 20}}})},
                {"obstacles", Json::array({{{"at", 100}, {"offset", 8.5}}})},
                {"checkpoints", {20, 60}}};
}

TrackData parsedLoop() {
    auto t = parseTrack(loopTrack(), "loop.json", "loop");
    EXPECT_TRUE(t.isValid()) << t.error;
    return *t;
}

TEST(ShippedTracks, LoadLayOutAndCarryTheirJumps) {
    auto tracks = loadTracks(kDataDir);
    ASSERT_TRUE(tracks.isValid()) << tracks.error;
    ASSERT_GE(tracks->size(), 3u);
    for (const TrackData& t : *tracks) {
        SCOPED_TRACE(t.id);
        auto layout = layoutTrack(t);
        ASSERT_TRUE(layout.isValid()) << layout.error;
        EXPECT_FALSE(t.name.empty());
        EXPECT_GE(t.ramps.size(), 2u);
        // Long enough for a level of 2.5 km or more on one stretch.
        EXPECT_GE(layout->length(), 3000.0f);
        EXPECT_NEAR(layout->nodes()[1].distance - layout->nodes()[0].distance, t.nodeSpacing, 0.5f);
    }
}

TEST(TrackLayout, LoopNodesAreEvenAndSurfaceIncludesRamps) {
    const TrackData data = parsedLoop();
    auto layout = layoutTrack(data);
    ASSERT_TRUE(layout.isValid()) << layout.error;
    const float expected = 2 * 300 + 2 * 3.14159265f * 40;
    EXPECT_NEAR(layout->length(), expected, expected * 0.02f);
    // A loop's nodes go once round without repeating the first one at the end.
    const auto& nodes = layout->nodes();
    EXPECT_GT(glm::distance(nodes.front().centre, nodes.back().centre), 3.0f);
    EXPECT_NEAR(glm::distance(nodes.front().centre, nodes.back().centre), layout->length() / nodes.size(), 0.5f);
    // The ramp top lifts the ridden surface and its nodes; off the ramp the road is flat.
    EXPECT_NEAR(layout->rampHeight(110 + 14 + 1), 1.5f, 1e-4f);
    EXPECT_NEAR(layout->surfacePoint(110 + 14 + 1, 3.0f).y, 1.5f, 0.05f);
    EXPECT_EQ(layout->rampHeight(109), 0.0f);
    int lifted = 0;
    for (const PathNodeLayout& n : nodes) {
        EXPECT_NEAR(n.centre.y, layout->rampHeight(n.distance), 1e-3f);
        lifted += n.centre.y > 0.5f;
    }
    EXPECT_GE(lifted, 2);
    // Racing lines lie across the road from the reference line, at the same index.
    const float half = nodes[10].halfWidth;
    EXPECT_NEAR(glm::distance(layout->pathPoint(0, 10), layout->pathPoint(-1, 10)), 0.55f * half, 0.01f);
    EXPECT_NEAR(glm::distance(layout->pathPoint(2, 10), layout->pathPoint(-1, 10)), 0.65f * half, 0.01f);
}

// What the bends of the loop order, as a rider of each direction meets them.
TEST(SpeedNodes, BrakeBeforeTheBendAndBoostOutOfItBothWays) {
    // The loop opened into a U: 300 m straight, the half circle, 300 m back.
    Json json = loopTrack();
    json["closed"] = false;
    json["points"].erase(json["points"].begin() + 21, json["points"].end());
    auto data = parseTrack(json, "u.json", "u");
    ASSERT_TRUE(data.isValid()) << data.error;
    auto layout = layoutTrack(*data);
    ASSERT_TRUE(layout.isValid()) << layout.error;
    const auto& nodes = layout->nodes();
    const int n = static_cast<int>(nodes.size());
    auto bendAt = [&](int i) {
        return nodes[static_cast<std::size_t>(i)].distance > 300 &&
               nodes[static_cast<std::size_t>(i)].distance < 300 + 3.14159f * 40;
    };
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "forward");
        int brakeNode = -1, boostNode = -1;
        for (int k = 0; k < n; ++k) {
            // A reverse rider applies node i's order on reaching node i - 1.
            const int i = reverse ? n - 1 - k : k;
            const int owner = reverse ? i + 1 : i;
            if (owner >= n) continue;
            const auto& op = nodes[static_cast<std::size_t>(owner)].operation;
            if (!op) continue;
            const SpeedOrder order = speedOrderFor(*op, reverse);
            if (order == SpeedOrder::Brake && brakeNode < 0 && !bendAt(i)) brakeNode = i;
            if (order == SpeedOrder::Boost && brakeNode >= 0 && boostNode < 0) boostNode = i;
        }
        ASSERT_GE(brakeNode, 0);
        ASSERT_GE(boostNode, 0);
        // The brake comes before the first bend met in this direction; the boost after it.
        const float brakeDistance = nodes[static_cast<std::size_t>(brakeNode)].distance;
        const float boostDistance = nodes[static_cast<std::size_t>(boostNode)].distance;
        if (!reverse) {
            EXPECT_LT(brakeDistance, 300.0f);
            EXPECT_GT(boostDistance, 300.0f + 3.14159f * 40 - 10);
        } else {
            EXPECT_GT(brakeDistance, 300.0f + 3.14159f * 40);
            EXPECT_LT(boostDistance, 300.0f + 10);
        }
        EXPECT_GT(nodes[static_cast<std::size_t>(reverse ? brakeNode + 1 : brakeNode)].breakTime, 0.5f);
    }
    // Inside the bend every node taps the brakes, whichever way it is ridden.
    for (int i = 1; i + 1 < n; ++i) {
        if (!bendAt(i) || !bendAt(i - 1) || !bendAt(i + 1)) continue;
        const auto& node = nodes[static_cast<std::size_t>(i)];
        ASSERT_EQ(node.operation, BothDec) << "node " << i;
        EXPECT_GE(node.breakTime, 0.1f);
        EXPECT_LE(node.breakTime, 0.6f);
    }
}

// A brake order is timed from the speed a rider really has where it begins: on a straight
// too short to reach top speed that is where speeding up out of the last bend meets braking
// into the next, not the speed at the end of the straight. A rider that speeds up and brakes
// as the rules say ends each order near the bend's safe speed, whatever the straight's length.
TEST(SpeedNodes, ABrakeOrderEndsNearTheBendSpeedOnStraightsOfAnyLength) {
    SpeedNodeRules rules;
    rules.grip = 16.0f;
    rules.topSpeed = 60.0f;
    rules.acceleration = 4.5f;
    rules.braking = 11.0f;
    const float radius = 25.0f, spacing = 6.0f;
    const float bendSpeed = std::sqrt(rules.grip / (1.0f / radius));
    for (const float straight : {60.0f, 150.0f, 300.0f, 600.0f}) {
        SCOPED_TRACE(straight);
        // A run-in, a right-angle bend, the straight, a second right-angle bend, a run-out.
        std::vector<PathNodeLayout> nodes;
        float heading = 0.0f;
        auto add = [&](float turn) {
            PathNodeLayout n;
            n.distance = spacing * static_cast<float>(nodes.size());
            heading += turn;
            n.forward = {std::sin(heading), 0.0f, std::cos(heading)};
            nodes.push_back(n);
        };
        auto run = [&](float metres) {
            for (float d = 0; d < metres; d += spacing) add(0.0f);
        };
        auto bend = [&] {
            for (float a = 0; a < 1.5708f; a += spacing / radius) add(spacing / radius);
        };
        run(200.0f);
        bend();
        const int exitNode = static_cast<int>(nodes.size());
        run(straight);
        const int entryNode = static_cast<int>(nodes.size());
        bend();
        run(200.0f);
        placeSpeedNodes(nodes, rules);

        // The order for the second bend: the last long order on the straight between them.
        auto at = [&](int i) -> const PathNodeLayout& { return nodes[static_cast<std::size_t>(i)]; };
        int order = -1;
        for (int i = exitNode; i < entryNode; ++i)
            if (at(i).operation && at(i).breakTime > 0.3f) order = i;
        ASSERT_GE(order, 0);
        const float run2 = at(order).distance - at(exitNode).distance;
        const float atOrder =
            std::min(rules.topSpeed, std::sqrt(bendSpeed * bendSpeed + 2.0f * rules.acceleration * run2));
        const float atEnd = atOrder - rules.braking * at(order).breakTime;
        EXPECT_NEAR(atEnd, bendSpeed, 2.0f);
    }
}

// Every brake order starts its own release and the first to run out clears the brake, so a
// tap longer than the ride to the next node is cut down to the overshoot. Inside a bend the taps
// must brake for about the share a/(a+d) of the time at the bend's safe speed, and for longer
// the faster the rider is: a rider that comes in too fast must not lose its brakes.
TEST(SpeedNodes, BrakeTapsInABendBrakeLongerTheFasterTheRider) {
    SpeedNodeRules rules;
    rules.grip = 13.0f;
    rules.topSpeed = 60.0f;
    rules.acceleration = 8.0f;
    rules.braking = 8.5f;
    const float radius = 20.0f, spacing = 6.0f;
    const float safe = std::sqrt(rules.grip * radius);
    std::vector<PathNodeLayout> nodes;
    float heading = 0.0f;
    auto add = [&](float turn) {
        PathNodeLayout n;
        n.distance = spacing * static_cast<float>(nodes.size());
        heading += turn;
        n.forward = {std::sin(heading), 0.0f, std::cos(heading)};
        nodes.push_back(n);
    };
    for (int i = 0; i < 40; ++i) add(0.0f);
    const int first = static_cast<int>(nodes.size());
    for (float a = 0; a < 3.1416f; a += spacing / radius) add(spacing / radius);
    const int last = static_cast<int>(nodes.size()) - 1;
    for (int i = 0; i < 40; ++i) add(0.0f);
    placeSpeedNodes(nodes, rules);

    // A forward rider at a steady speed through the middle of the bend, with the driver's rule
    // for overlapping releases; the share of the time its brake is on.
    auto brakeShare = [&](float speed) {
        const int from = first + 3, to = last - 3;
        std::vector<float> clears;
        bool on = false;
        double braking = 0.0;
        const float dt = 1.0f / 600.0f;
        const float start = nodes[static_cast<std::size_t>(from)].distance;
        const float end = nodes[static_cast<std::size_t>(to)].distance;
        int next = from;
        for (float t = 0.0f;; t += dt) {
            const float d = start + speed * t;
            if (d >= end) break;
            while (next <= to && nodes[static_cast<std::size_t>(next)].distance <= d) {
                const auto& n = nodes[static_cast<std::size_t>(next)];
                if (n.operation && speedOrderFor(*n.operation, false) == SpeedOrder::Brake) {
                    on = true;
                    clears.push_back(t + n.breakTime);
                }
                ++next;
            }
            for (auto it = clears.begin(); it != clears.end();) {
                if (*it <= t) {
                    on = false;
                    it = clears.erase(it);
                } else {
                    ++it;
                }
            }
            if (on) braking += dt;
        }
        return static_cast<float>(braking / ((end - start) / speed));
    };
    const float hold = rules.acceleration / (rules.acceleration + rules.braking);
    EXPECT_NEAR(brakeShare(safe), hold, 0.1f);
    float previous = brakeShare(safe);
    for (const float factor : {1.2f, 1.4f, 1.6f, 1.8f}) {
        SCOPED_TRACE(factor);
        const float share = brakeShare(safe * factor);
        EXPECT_GT(share, previous);
        previous = share;
    }
    EXPECT_GT(previous, 0.8f);
}

TEST(SpeedNodes, AuthoredNodesReplaceThePlacedOnes) {
    TrackData data = parsedLoop();
    data.speedNodes.automatic = false;
    data.speedNodes.nodes = {{12, BothDec, 1.25f}};
    auto layout = layoutTrack(data);
    ASSERT_TRUE(layout.isValid());
    int withOrders = 0;
    for (const auto& node : layout->nodes()) withOrders += node.operation.has_value();
    EXPECT_EQ(withOrders, 1);
    EXPECT_EQ(layout->nodes()[12].operation, BothDec);
    EXPECT_FLOAT_EQ(layout->nodes()[12].breakTime, 1.25f);
}

struct BrokenTrack {
    const char* what;
    std::function<void(Json&)> change;
    const char* message;
};

class BrokenTracks : public ::testing::TestWithParam<BrokenTrack> {};

TEST_P(BrokenTracks, GiveOneLineNamingFileTrackAndField) {
    Json json = loopTrack();
    GetParam().change(json);
    auto parsed = parseTrack(json, "data/tracks/loop.json", "loop");
    std::string error = parsed.error;
    if (parsed.isValid()) {
        auto layout = layoutTrack(*parsed);
        ASSERT_FALSE(layout.isValid()) << "accepted: " << GetParam().what;
        error = layout.error;
    }
    EXPECT_EQ(error.rfind("data/tracks/loop.json: track \"loop\": ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTracks,
    ::testing::Values(
        BrokenTrack{"no name", [](Json& j) { j.erase("name"); }, "field \"name\": is missing"},
        BrokenTrack{"width as text", [](Json& j) { j["points"][3]["width"] = "wide"; },
                    "field \"points[3].width\": \"wide\" is not a number"},
        BrokenTrack{"negative width", [](Json& j) { j["points"][2]["width"] = -2; },
                    "field \"points[2].width\": -2 is outside 4 .. 40"},
        BrokenTrack{"three points",
                    [](Json& j) {
                        j["points"] = Json::array({j["points"][0], j["points"][1], j["points"][2]});
                    },
                    "field \"points\": has 3 control points"},
        BrokenTrack{"doubled point", [](Json& j) { j["points"][5] = j["points"][4]; },
                    "field \"points[5]\": lies within 1 m"},
        BrokenTrack{"unknown road surface", [](Json& j) { j["roadSurface"] = "gravel"; },
                    "field \"roadSurface\": \"gravel\" is not \"asphalt\" or \"cobbles\""},
        // Counts derived from the data are bounded before anything is allocated for them.
        BrokenTrack{"a point a million kilometres out", [](Json& j) { j["points"][2]["x"] = 1e9; },
                    "field \"points[2].x\": 1000000000 is outside -20000 .. 20000"},
        BrokenTrack{"a point far up", [](Json& j) { j["points"][2]["y"] = -1e6; },
                    "field \"points[2].y\": -1000000 is outside -2000 .. 2000"},
        BrokenTrack{"a line too long",
                    [](Json& j) {
                        for (std::size_t i = 0; i < j["points"].size(); ++i)
                            j["points"][i]["x"] = (i % 2 ? 19000.0 : -19000.0) + static_cast<double>(i);
                    },
                    "field \"points\": make a line of "},
        BrokenTrack{"props every 2 m on a long line",
                    [](Json& j) {
                        for (std::size_t i = 0; i < j["points"].size(); ++i)
                            j["points"][i]["z"] = j["points"][i]["z"].get<double>() * 10.0;
                        j["props"] = Json::array({Json{{"kind", "lamp"}, {"spacing", 2}}});
                    },
                    "field \"props\": would place about "},
        BrokenTrack{"misspelt field", [](Json& j) { j["ramps"][0]["heigth"] = 2; },
                    "field \"ramps[0].heigth\": is not a known field"},
        BrokenTrack{"hairpin too tight",
                    [](Json& j) {
                        // Pull the far bend in to a radius of about 6 m.
                        for (auto& p : j["points"])
                            if (p["z"].get<float>() > 300)
                                p["z"] = 300 + (p["z"].get<float>() - 300) * 0.15f,
                                p["x"] = 37 + (p["x"].get<float>() - 40) * 0.15f;
                        for (auto& p : j["points"])
                            if (p["x"].get<float>() > 70 && p["z"].get<float>() <= 300) p["x"] = 74;
                    },
                    "bends with a radius of"},
        BrokenTrack{"roads cross",
                    [](Json& j) {
                        // North, three quarters of a circle to the right, then west across the start.
                        Json points = Json::array();
                        auto add = [&](float x, float z) {
                            points.push_back({{"x", x}, {"y", 0}, {"z", z}, {"width", 12}});
                        };
                        for (float z = 0; z < 300; z += 50) add(0, z);
                        for (int deg = 0; deg <= 270; deg += 15) {
                            const float a = deg * 3.14159265f / 180;
                            add(50 - 50 * std::cos(a), 300 + 50 * std::sin(a));
                        }
                        for (float x = 20; x >= -100; x -= 40) add(x, 250);
                        j["points"] = points;
                        j["closed"] = false;
                    },
                    "runs into the road at"},
        BrokenTrack{"ramp in a bend", [](Json& j) { j["ramps"][0]["at"] = 290; },
                    "field \"ramps[0].at\": 290 puts the ramp or its run-up on a bend of radius "},
        BrokenTrack{"no straight road to land a jump on", [](Json& j) { j["ramps"][0]["at"] = 200; },
                    "field \"ramps[0].at\": 200: the road bends 5 m away from the flight off the lip at 214 m, "
                    "106 m on (a jump's run-up and landing must run straight)"},
        // Out of a bend a rider still points across the road; off the lip it would fly on so.
        BrokenTrack{"ramp too soon after a bend",
                    [](Json& j) {
                        j["speedNodes"] = {{"topSpeed", 45}};
                        j["ramps"][0]["at"] = 46;
                    },
                    "field \"ramps[0].at\": 46 leaves 38 m of straight before the ramp's foot after a bend of radius "},
        BrokenTrack{"ramp lip too steep", [](Json& j) { j["ramps"][0]["height"] = 3; },
                    "field \"ramps[0].length\": gives a lip of 17.8 degrees with height 3; jumps need 6 to 10"},
        BrokenTrack{"ramp's far face too flat", [](Json& j) { j["ramps"][0]["down"] = 40; },
                    "field \"ramps[0].down\": gives a lip of 3.2 degrees with height 1.5; jumps need 6 to 10"},
        BrokenTrack{"ramp past the end", [](Json& j) { j["ramps"][0]["at"] = 5000; }, "past the end of the line"},
        BrokenTrack{"obstacle on a racing line", [](Json& j) { j["obstacles"][0]["offset"] = 3.6; },
                    "field \"obstacles[0].offset\": 3.6 puts the obstacle on racing line 2"},
        BrokenTrack{"tunnel too low", [](Json& j) { j["tunnels"] = Json::array({{{"from", 450}, {"to", 650}, {"height", 5}}}); },
                    "field \"tunnels[0].height\": 5 is outside 7 .. 15"},
        BrokenTrack{"tunnel shorter than 40 m",
                    [](Json& j) { j["tunnels"] = Json::array({{{"from", 450}, {"to", 470}}}); },
                    "field \"tunnels[0].to\": 470 must lie 40 m or more past \"from\""},
        BrokenTrack{"tunnel past the end",
                    [](Json& j) { j["tunnels"] = Json::array({{{"from", 450}, {"to", 5000}}}); },
                    "field \"tunnels[0].to\": 5000 lies past the end of the line"},
        BrokenTrack{"tunnels overlapping",
                    [](Json& j) {
                        j["tunnels"] = Json::array({{{"from", 360}, {"to", 450}}, {{"from", 440}, {"to", 600}}});
                    },
                    "field \"tunnels[1].from\": 440 lies within 20 m of the tunnel before it"},
        // A bike in the air off a ramp would meet the roof: the flight of a bike well above the
        // track's top speed stays open.
        BrokenTrack{"tunnel where a jump lands",
                    [](Json& j) { j["tunnels"] = Json::array({{{"from", 300}, {"to", 400}}}); },
                    "field \"tunnels[0].from\": 300 puts the tunnel in the flight of ramp 0 (at 110 m: "},
        BrokenTrack{"checkpoint off the path",
                    [](Json& j) {
                        j["checkpoints"] = {20, 9999};
                    },
                    "field \"checkpoints[1]\": 9999 is outside the path"},
        BrokenTrack{"unknown speed operation",
                    [](Json& j) {
                        j["speedNodes"] = {{"nodes", Json::array({{{"node", 4}, {"operation", "Faster"}}})}};
                    },
                    "field \"speedNodes.nodes[0].operation\": \"Faster\" is not a speed operation"},
        BrokenTrack{"colour out of range",
                    [](Json& j) {
                        j["look"] = {{"road", {0.2, 1.5, 0.2}}};
                    },
                    "field \"look.road\": [0.2,1.5,0.2] has a colour channel outside 0 .. 1"}),
    [](const ::testing::TestParamInfo<BrokenTrack>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(TrackFiles, AnyValueOfTheWrongKindGivesAMessageNotACrash) {
    int rejected = 0;
    forEachMutation(loopTrack(), [&](const Json& json, const std::string& change) {
        try {
            auto track = parseTrack(json, "loop.json", "loop");
            if (track.isValid()) {
                auto layout = layoutTrack(*track);
                if (!layout.isValid()) track.error = layout.error;
            }
            if (!track.error.empty()) {
                ++rejected;
                EXPECT_EQ(track.error.rfind("loop.json: track \"loop\": ", 0), 0u) << change << ": " << track.error;
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << change << " threw " << e.what();
        }
    });
    EXPECT_GT(rejected, 100);
}

TEST(TrackFiles, UnreadableAndMalformedFilesNameTheFile) {
    TempDir dir;
    const std::string root = dir.path().string();
    EXPECT_EQ(loadTracks(root).error, root + "/tracks: is not a folder of track files");
    std::filesystem::create_directory(dir.path() / "tracks");
    EXPECT_EQ(loadTracks(root).error, root + "/tracks: holds no track files (*.json)");
    writeBytes(dir.file("tracks/bad.json"), "{\"name\": \"x\", \"points\": [1, 2,]}");
    const std::string bad = loadTracks(root).error;
    EXPECT_EQ(bad.rfind(root + "/tracks/bad.json: is not valid JSON at line 1", 0), 0u) << bad;
    writeBytes(dir.file("tracks/bad.json"), "[1, 2]");
    EXPECT_EQ(loadTracks(root).error, root + "/tracks/bad.json: track \"bad\": the file does not hold a JSON object");
}

}  // namespace
}  // namespace content
