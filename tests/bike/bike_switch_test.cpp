/*
 * Puts three bikes, a camera and a selector in one world and picks bikes by index. A valid index
 * moves activeControl to that bike and hands the camera its node, rider and list of views; an
 * index out of range clears activeControl on the bikes and leaves the camera's target as it was.
 */
#include <gtest/gtest.h>

#include "bike/bike_camera.h"
#include "bike/bike_switch.h"
#include "bike_fixture.h"

namespace {

TEST(BikeSwitch, OnlyTheChosenBikeIsControlledAndTheCameraTakesItInItsChaseView) {
    BikeWorld w;
    std::vector<BikeControl*> bikes;
    for (int i = 0; i < 3; ++i) bikes.push_back(&w.addBike(defaultBikeEntry(), {4.0f * i, 0.0f, 0.0f}));
    engine::Node* camNode = w.world.createNode("Camera");
    auto* cam = camNode->addComponent<BikeCamera>();
    cam->Switch = 2;  // a fixed viewpoint of whatever it watched before
    auto* sw = w.world.createNode("Selector")->addComponent<BikeSwitch>();
    for (BikeControl* b : bikes) sw->Bikes.emplace_back(&b->node());
    sw->MyCamera = camNode;
    // Bike 0 starts as the controlled one, so the call has a flag to clear as well as one to set.
    bikes[0]->activeControl = true;

    sw->CurrentBikeActive(2);
    EXPECT_FALSE(bikes[0]->activeControl);
    EXPECT_FALSE(bikes[1]->activeControl);
    EXPECT_TRUE(bikes[2]->activeControl);
    EXPECT_EQ(cam->target.get(), &bikes[2]->node());
    EXPECT_EQ(cam->Switch, 0);
    EXPECT_EQ(cam->BikerMan.get(), bikes[2]->bikeSetting.bikerMan.get());
    ASSERT_EQ(cam->cameraSwitchView.size(), bikes[2]->bikeSetting.cameraSwitchView.size());
    EXPECT_EQ(cam->cameraSwitchView[0].get(), bikes[2]->bikeSetting.cameraSwitchView[0].get());

    sw->CurrentBikeActive(7);  // no such bike: nobody rides, the camera stays
    for (BikeControl* b : bikes) EXPECT_FALSE(b->activeControl);
    EXPECT_EQ(cam->target.get(), &bikes[2]->node());
}

}  // namespace
