/*
 * Switches all listed bikes off, then one on, and points the camera at it, with `index`
 * remembering where NextBike has got to.
 */
#include "bike/change_bikes.h"

#include "bike/bike_control.h"
#include "engine/log.h"

void Change_Bikes::start() {
    // Has to come before ChangeBike, which uses this reference to aim the camera at the first
    // bike.
    thisBC = getComponent<BikeCamera>();
    ChangeBike(0);
}

void Change_Bikes::ChangeBike(int i) {
    if (i < 0 || i >= static_cast<int>(allBikes.size())) {
        engine::log::error("Invalid value passed in bike switching.");
        return;
    }
    // A number out of range has already returned, so it leaves the shown bike alone.
    for (const auto& bike : allBikes)
        if (bike) bike->setActive(false);
    engine::Node* bike = allBikes[static_cast<std::size_t>(i)].get();
    if (!bike) {
        engine::log::error("Invalid value passed in bike switching.");
        return;
    }
    bike->setActive(true);
    if (BikeCamera* camera = thisBC.get()) {
        camera->target = bike;
        if (const BikeControl* control = bike->getComponent<BikeControl>())
            camera->BikerMan = control->bikeSetting.bikerMan;
    }
    engine::log::info("Switched bike to ", bike->name());
}

void Change_Bikes::NextBike() {
    if (allBikes.empty()) return;
    index += 1;
    // With three bikes, repeated presses give 1, 2, 0, 1.
    if (index >= static_cast<int>(allBikes.size())) index = 0;
    ChangeBike(index);
}
