/*
 * Lets a bike changer on the camera's node start, step through three bikes and refuse a bad index.
 * The node's active flag tells which bike is shown, and captured log lines tell which switches
 * were made or refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bike/bike_camera.h"
#include "bike/change_bikes.h"
#include "bike_fixture.h"
#include "engine/log.h"

namespace {

TEST(ChangeBikes, StartsOnBikeZeroAndCyclesTheCameraThroughTheBikes) {
    BikeWorld w;
    std::vector<std::string> lines;
    engine::log::setForcedOn(true);
    engine::log::setSink([&lines](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    std::vector<BikeControl*> bikes;
    for (int i = 0; i < 3; ++i) bikes.push_back(&w.addBike(defaultBikeEntry(), {4.0f * i, 0.0f, 0.0f}));
    for (int i = 0; i < 3; ++i) bikes[static_cast<std::size_t>(i)]->node().setName("Bike" + std::to_string(i));
    bikes[2]->node().setActive(true);
    engine::Node* camNode = w.world.createNode("Camera");
    camNode->addComponent<BikeCamera>();
    auto* changer = camNode->addComponent<Change_Bikes>();
    // The list is filled before the first step, because the changer picks bike 0 during that step.
    for (BikeControl* b : bikes) changer->allBikes.emplace_back(&b->node());
    w.step();

    // Whatever was shown before, it starts on bike 0.
    EXPECT_TRUE(bikes[0]->node().activeSelf());
    EXPECT_FALSE(bikes[2]->node().activeSelf());
    auto* cam = camNode->getComponent<BikeCamera>();
    EXPECT_EQ(cam->target.get(), &bikes[0]->node());
    EXPECT_EQ(cam->BikerMan.get(), bikes[0]->bikeSetting.bikerMan.get());
    const auto logged = [&lines](const char* line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(logged("Switched bike to Bike0"), 1);

    changer->NextBike();
    changer->NextBike();
    changer->NextBike();  // past the last: back to 0
    EXPECT_EQ(changer->index, 0);
    EXPECT_TRUE(bikes[0]->node().activeSelf());

    // With three bikes the valid indices are 0 to 2, so 3 is the first one refused.
    changer->ChangeBike(3);
    EXPECT_EQ(logged("Invalid value passed in bike switching."), 1);
    EXPECT_TRUE(bikes[0]->node().activeSelf());  // nothing changed
    // The sink refers to the local lines and outlives the test unless it is removed here. The
    // checks above are EXPECTs, which do not return early, so this line is reached.
    engine::log::setSink({});
    engine::log::setForcedOn(false);
}

}  // namespace
