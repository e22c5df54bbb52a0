/*
 * Walks the list once, giving control and the camera to the bike at the chosen position and taking
 * control from the others.
 */
#include "bike/bike_switch.h"

#include "bike/bike_camera.h"
#include "bike/bike_control.h"

void BikeSwitch::CurrentBikeActive(std::int32_t current) {
    BikeCamera* camera = MyCamera ? MyCamera->getComponent<BikeCamera>() : nullptr;
    for (std::size_t i = 0; i < Bikes.size(); ++i) {
        engine::Node* bikeNode = Bikes[i].get();
        BikeControl* bike = bikeNode ? bikeNode->getComponent<BikeControl>() : nullptr;
        // If the chosen entry is empty or has no BikeControl, the others still lose control and
        // the camera keeps its target.
        if (!bike) continue;
        if (static_cast<std::int32_t>(i) == current) {
            if (camera) {
                camera->target = bikeNode;
                camera->Switch = 0;
                camera->cameraSwitchView = bike->bikeSetting.cameraSwitchView;
                camera->BikerMan = bike->bikeSetting.bikerMan;
            }
            bike->activeControl = true;
        } else {
            bike->activeControl = false;
        }
    }
}
