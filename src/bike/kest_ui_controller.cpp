/*
 * Turns a held or released button into a gradual, limited value.
 */
#include "bike/kest_ui_controller.h"

#include "engine/mathf.h"
#include "engine/time.h"

void KestUIController::update() {
    const float dt = time().deltaTime();
    // For a direction other than 1 both signs flip: pressing lowers `input` and release raises it.
    input += (pressing ? 1.0f : -1.0f) * dt * sensitivity * static_cast<float>(direction == 1 ? 1 : -1);
    input = direction == 1 ? engine::mathf::clamp(input, 0.0f, 1.0f) : engine::mathf::clamp(input, -1.0f, 0.0f);
}
