/*
 * Turns one wheel's sideways slip into sections of the scene's Skidmarks, carrying each returned
 * running number into the next physics step so that consecutive sections join into one strip.
 */
#include "bike/wheel_skidmarks.h"

#include <cmath>

#include "bike/skidmarks.h"
#include "engine/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/time.h"
#include "engine/world.h"

void WheelSkidmarks::start() {
    wheel_col = getComponent<engine::WheelCollider>();
    skidmarks = world().findObjectOfType<Skidmarks>();
    if (!skidmarks) engine::log::info("No skidmarks object found. Skidmarks will not be drawn");
}

void WheelSkidmarks::fixedUpdate() {
    Skidmarks* marks = skidmarks.get();
    const engine::WheelCollider* wheel = wheel_col.get();
    if (!marks || !wheel) return;
    engine::WheelHit hit;
    if (!wheel->getGroundHit(hit)) hit = engine::WheelHit{};  // no contact reads as all zero
    const float s = std::fabs(hit.sidewaysSlip);
    // A wheel without contact has zero slip, so it ends its mark here too.
    if (s <= startSlipValue) {
        lastSkidmark = -1;
        return;
    }
    const engine::RigidBody* body = wheel->attachedRigidbody();
    const glm::vec3 velocity = body ? body->velocity() : glm::vec3(0.0f);
    // Two physics steps ahead along the bike's motion, where the tyre will be when drawn.
    const glm::vec3 point = hit.point + velocity * 2.0f * time().fixedDeltaTime;
    // Slip 0.4 gives intensity 0.2; from slip 2 on, AddSkidMark caps it at 1. After a -1 the first
    // section only shows once a second follows.
    lastSkidmark = marks->AddSkidMark(point, hit.normal, s * 0.5f, lastSkidmark);
}
