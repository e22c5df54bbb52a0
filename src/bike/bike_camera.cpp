/*
 * Keeps a camera on a bike, fills in the dashboard and passes touch controls on to the bike.
 * lateUpdate drives each frame: it looks the bike up again from target, handles the keys, updates
 * the dashboard and field of view, and lets placeCamera choose between watching a fallen rider, a
 * fixed viewpoint and the chase view. Switch holds that choice, 0 for the chase and n for
 * viewpoint n - 1. The touch methods bypass this and write straight to the target's
 * PlayerBikeInput.
 */
#include "bike/bike_camera.h"

#include <cmath>
#include <string>

#include "bike/bike_control.h"
#include "bike/player_bike_input.h"
#include "bike/police_lights.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/mathf.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/rotation.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace mathf = engine::mathf;
namespace rotation = engine::rotation;

namespace {

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Bits of reported_, one per kind of fault, so that each is logged once per camera and not every
// frame.
enum Fault : unsigned { kNoBike = 1u, kNoWidget = 2u, kFewViews = 4u };

constexpr float kRumbleShake = 0.035f;                      // metres of view shake at full rumble
constexpr float kRumbleFullSpeed = 120.0f;                  // speed units from which the rumble shakes in full
// 17 and 29 beats per second share no common factor, so the combined pattern repeats only once a
// second.
constexpr float kRumbleBeatA = 2.0f * 3.14159265f * 17.0f;  // rad/s
constexpr float kRumbleBeatB = 2.0f * 3.14159265f * 29.0f;

}  // namespace

// The viewpoints and the rider are read here; lateUpdate refreshes only the bike and its body, so
// a later change of target does not renew them.
void BikeCamera::start() {
    findBike();
    if (BikeControl* bike = bikeScript.get()) cameraSwitchView = bike->bikeSetting.cameraSwitchView;
    FindBiker();
}

// Runs every frame, so a target that was swapped or destroyed is noticed. No target at all gives
// false without a log line.
bool BikeCamera::findBike() {
    engine::Node* t = target.get();
    bikeScript = t ? t->getComponent<BikeControl>() : nullptr;
    myRigidbody = t ? t->getComponent<engine::RigidBody>() : nullptr;
    if (t && !bikeScript && !(reported_ & kNoBike)) {
        reported_ |= kNoBike;
        engine::log::error("BikeCamera on '", node().name(), "': target '", t->name(),
                           "' has no BikeControl; the camera waits for a bike");
    }
    return bikeScript.get() != nullptr;
}

void BikeCamera::FindBiker() {
    if (BikeControl* bike = target ? target->getComponent<BikeControl>() : nullptr)
        BikerMan = bike->bikeSetting.bikerMan;
}

// With two viewpoints Switch goes 0, 1, 2, 0. With none, 1 already exceeds the size and it stays
// at 0.
void BikeCamera::CameraSwitch() {
    ++Switch;
    if (Switch > static_cast<std::int32_t>(cameraSwitchView.size())) Switch = 0;
}

// Every touch method below goes through here; with no target or no PlayerBikeInput the touch is
// dropped, not kept for later.
PlayerBikeInput* BikeCamera::playerInput() const {
    engine::Node* t = target.get();
    return t ? t->getComponent<PlayerBikeInput>() : nullptr;
}

void BikeCamera::BikeAccelForward(float amount) {
    if (PlayerBikeInput* p = playerInput()) p->touch.accelFwd = amount;
}
void BikeCamera::BikeAccelBack(float amount) {
    if (PlayerBikeInput* p = playerInput()) p->touch.accelBack = amount;
}
void BikeCamera::BikeSteer(float amount) {
    if (PlayerBikeInput* p = playerInput()) p->touch.steerAmount = amount;
}
void BikeCamera::BikeHandBrake(bool HBrakeing) {
    if (PlayerBikeInput* p = playerInput()) p->touch.handbrake = HBrakeing;
}
void BikeCamera::BikeShift(bool Shifting) {
    if (PlayerBikeInput* p = playerInput()) p->touch.boost = Shifting;
}
void BikeCamera::RestBike() {
    if (PlayerBikeInput* p = playerInput()) p->requestReset();
}

void BikeCamera::PoliceLightSwitch() {
    engine::Node* t = target.get();
    PoliceLights* lights = t ? t->getComponent<PoliceLights>() : nullptr;
    if (!lights) return;
    // Flips between 0 and 1. The return above leaves PLValue alone when the bike has no lights, so
    // it changes only along with them.
    PLValue = PLValue + 1 > 1 ? 0 : PLValue + 1;
    lights->activeLight = PLValue == 1;
}

// Returns how far the camera may sit from `from`: with distance 5 and an obstacle at 3 it gives 3.
// A zero mask turns the test off. `direction` should have length 1, since the caller multiplies it
// by the result.
float BikeCamera::AdjustLineOfSight(const glm::vec3& from, const glm::vec3& direction) const {
    if (lineOfSightMask == 0) return distance;
    const engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world());
    engine::RaycastHit hit;
    if (physics && physics->raycast(from, direction, distance, hit, lineOfSightMask)) return hit.distance;
    return distance;
}

void BikeCamera::ShowBikeUI() {
    const BikeControl* bike = bikeScript.get();
    if (!bike) return;
    engine::Image* needle = BikeUI.tachometerNeedle.get();
    engine::Image* bar = BikeUI.barShiftGUI.get();
    engine::Text* speedText = BikeUI.speedText.get();
    engine::Text* gearText = BikeUI.GearText.get();
    if ((!needle || !bar || !speedText || !gearText) && !(reported_ & kNoWidget)) {
        // A dashboard short of a widget still shows the others.
        reported_ |= kNoWidget;
        engine::log::error("BikeCamera on '", node().name(), "': the dashboard lacks",
                           !needle ? " tachometerNeedle" : "", !bar ? " barShiftGUI" : "",
                           !speedText ? " speedText" : "", !gearText ? " GearText" : "");
    }

    gearst = bike->currentGear;
    // Cut toward zero, not rounded: 59.9 shows as 59.
    if (speedText) speedText->setText(std::to_string(static_cast<long>(std::trunc(bike->speed * shownSpeedPerUnit))));
    if (gearText) {
        // White "N" is what remains when no case below applies: an automatic bike at speed 1 or
        // less, or a manual one in neutral.
        glm::vec4 colour = kWhite;
        std::string text = "N";
        if (bike->bikeSetting.automaticGear) {
            if (gearst >= 1 && bike->speed > 1.0f) {
                colour = forwardGearColour;
                text = std::to_string(gearst);
            } else if (bike->speed > 1.0f) {
                colour = reverseGearColour;
                text = "R";
            }
        } else if (!bike->NeutralGear) {
            // In manual mode gear 0 is reverse, because neutral has a flag of its own.
            colour = gearst != 0 ? forwardGearColour : reverseGearColour;
            text = gearst != 0 ? std::to_string(gearst) : "R";
        }
        gearText->colour = colour;
        gearText->setText(text);
    }
    // 0 rpm gives -175, 3500 gives 0, and from 5300 up the needle rests at 90.
    thisAngle = mathf::clamp(bike->motorRPM / 20.0f - 175.0f, -180.0f, 90.0f);
    if (needle) needle->node().setRotation(rotation::euler(0.0f, 0.0f, -thisAngle));
    // A powerShift of 100 is the full width, 50 half of it.
    if (bar) bar->node().setLocalScale({bike->powerShift / 100.0f, 1.0f, 1.0f});
}

void BikeCamera::lateUpdate() {
    if (!target) return;
    // Everything below, placeCamera included, uses bikeScript without testing it again.
    if (!findBike()) return;
    const float dt = time().deltaTime();

    if (const engine::Input* input = world().services().get<engine::Input>()) {
        if (input->actionPressed(engine::Action::PoliceLights)) PoliceLightSwitch();
    }
    ShowBikeUI();
    // 60 degrees at rest, 75 at speed 150, and 90 from speed 300 on.
    if (engine::Camera* cam = getComponent<engine::Camera>())
        cam->fieldOfView = mathf::clamp(bikeScript->speed / 10.0f + 60.0f, 60.0f, 90.0f);
    if (const engine::Input* input = world().services().get<engine::Input>()) {
        // Handled before placeCamera, so the new view shows in this same frame.
        if (input->actionPressed(engine::Action::Camera)) CameraSwitch();
    }
    placeCamera(dt);
}

void BikeCamera::placeCamera(float dt) {
    engine::Node& cam = node();
    // The camera stays where it is and only turns after the rider; without a rider it does not
    // move at all.
    if (bikeScript->crash) {
        if (engine::Node* rider = BikerMan.get()) cam.lookAt(rider->position(), glm::vec3(0.0f, 1.0f, 0.0f));
        return;
    }
    if (Switch >= 1) {
        const std::size_t k = static_cast<std::size_t>(Switch - 1);
        engine::Node* view = k < cameraSwitchView.size() ? cameraSwitchView[k].get() : nullptr;
        if (view) {
            cam.setPosition(view->position());
            // The position snaps while the rotation eases: at dt 0.02 it covers a tenth of the
            // remaining turn.
            cam.setRotation(rotation::lerp(cam.rotation(), view->rotation(), dt * 5.0f));
            return;
        }
        // Fewer viewpoints than the switch asks for: chase this frame rather than stand still.
        if (!(reported_ & kFewViews)) {
            reported_ |= kFewViews;
            engine::log::error("BikeCamera on '", node().name(), "': view ", Switch, " of ", cameraSwitchView.size(),
                               " viewpoints is missing; showing the chase view");
        }
    }

    const engine::Node& t = *target;
    const glm::vec3 c = cam.eulerAngles();
    const glm::vec3 b = t.eulerAngles();
    // xVelocity and yVelocity carry the damping from frame to frame, so they must be members and
    // not locals.
    const float pitch = mathf::smoothDampAngle(c.x, b.x + Angle, xVelocity, smooth, dt);
    const float yaw = mathf::smoothDampAngle(c.y, b.y, yVelocity, smooth, dt);
    // The roll as a signed angle: Euler angles read back in 0 .. 360, and a share of 350
    // (10 degrees to the left) must not become a half turn.
    const float roll = mathf::lerpAngle(c.z, mathf::deltaAngle(0.0f, b.z) * zMultiplier, dt * 10.0f);
    cam.setEulerAngles({pitch, yaw, ChangedControls ? roll : 0.0f});

    // Read after setEulerAngles, so the camera is placed behind its new heading; a rotated unit
    // vector keeps the length AdjustLineOfSight counts on.
    const glm::vec3 back = cam.rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 look = t.position() + glm::vec3(0.0f, height, 0.0f);
    const glm::vec3 wanted = look + back * AdjustLineOfSight(look, back);
    cam.setPosition(doSmoothFollow ? mathf::lerp(cam.position(), wanted, dt * 4.0f) : wanted);

    // A rough road (the surface's rumble) shakes the rider's view, more the faster the bike goes:
    // two uneven beats, so it reads as stones, not a hum.
    const float rumble = bikeScript->groundRumble * mathf::clamp(bikeScript->speed / kRumbleFullSpeed, 0.0f, 1.0f);
    if (rumble > 0.0f) {
        const float now = static_cast<float>(time().timeSinceLevelLoad());
        // The weights add up to 1, so beat stays within -1 and 1. With groundRumble 1 at speed 60,
        // rumble is 0.5 and the view moves at most 0.0175 m.
        const float beat = 0.6f * std::sin(now * kRumbleBeatA) + 0.4f * std::sin(now * kRumbleBeatB);
        cam.setPosition(cam.position() + cam.up() * (kRumbleShake * rumble * beat));
    }
}
