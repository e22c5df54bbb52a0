#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

namespace engine {
class Image;
class RigidBody;
class Text;
}  // namespace engine
class BikeControl;
class PlayerBikeInput;

// The race camera: on the camera node, beside its engine::Camera. Every frame (after the
// bikes' own frame step, so it sees where they ended up) it follows `target` from behind and
// above with a field of view that widens with speed, or sits on one of the bike's fixed
// viewpoints, or turns to watch the rider after a crash; and it keeps the dashboard up to
// date. It also carries the entry points the on-screen controls call in touch mode (they
// reach the target's PlayerBikeInput), the police-light switch (key E) and the view switch
// (key C).
class BikeCamera : public engine::Component {
public:
    // The dashboard's widgets.
    struct BikeUIClass {
        engine::Weak<engine::Image> tachometerNeedle;  // turned: 175 degrees at 0 rpm, -90 at the stop
        engine::Weak<engine::Image> barShiftGUI;       // boost reserve: scaled across from its pivot
        engine::Weak<engine::Text> speedText;          // whole speed units, no unit
        engine::Weak<engine::Text> GearText;           // gear number, "N" or "R", coloured
    };

    engine::Weak<engine::Node> target;    // the bike followed; nothing happens while unset
    engine::Weak<engine::Node> BikerMan;  // the rider, watched after a crash
    float smooth = 0.3f;                  // seconds: smoothing time of the camera's yaw and pitch
    float distance = 5.0f;                // metres behind the look point
    float height = 1.0f;                  // metres: the look point above the target's origin
    float Angle = 20.0f;                  // degrees added to the target's pitch: looks down on the bike
    std::vector<engine::Weak<engine::Node>> cameraSwitchView;  // fixed viewpoints
    BikeUIClass BikeUI;
    // The dashboard's figure per speed unit (1: the units themselves; the race shows km/h or
    // mph), and the colours of a forward and a reverse gear (the player's palette).
    float shownSpeedPerUnit = 1.0f;
    glm::vec4 forwardGearColour{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 reverseGearColour{1.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t lineOfSightMask = 0;  // layers that may pull the camera closer; 0: none
    std::int32_t Switch = 0;            // 0 chase view; k >= 1 viewpoint k - 1
    bool ChangedControls = false;       // the camera also copies the bike's roll
    float zMultiplier = 1.0f;           // share of the roll copied
    bool doSmoothFollow = false;        // the position eases towards the chase point

    // The rider of the target bike becomes BikerMan.
    void FindBiker();
    // Chase, viewpoint 1, ..., viewpoint n, chase again.
    void CameraSwitch();
    // Touch-mode pedals and buttons: write into the target's PlayerBikeInput.
    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(bool HBrakeing);
    void BikeShift(bool Shifting);
    // Asks for the righting reset with the bike's next step (BikeControl::RestBike).
    void RestBike();
    // Toggles the target's PoliceLights, when it has any.
    void PoliceLightSwitch();
    void ShowBikeUI();
    // Chase distance after the line-of-sight check from `from` along `direction`: the distance
    // to the first hit on the masked layers, or `distance`.
    float AdjustLineOfSight(const glm::vec3& from, const glm::vec3& direction) const;

    // Read-only views of the private state, for tests and tools.
    float needleAngle() const { return thisAngle; }
    int policeLightState() const { return PLValue; }
    int gearShown() const { return gearst; }

    void start() override;
    void lateUpdate() override;

private:
    // Re-reads the target's bike and body; false (logged once) when the target has no bike.
    bool findBike();
    void placeCamera(float dt);
    PlayerBikeInput* playerInput() const;

    float yVelocity = 0.0f;  // degrees per second: yaw smoothing state
    float xVelocity = 0.0f;  // pitch smoothing state
    std::int32_t gearst = 0;
    float thisAngle = -150.0f;
    engine::Weak<engine::RigidBody> myRigidbody;
    engine::Weak<BikeControl> bikeScript;
    std::int32_t PLValue = 0;
    unsigned reported_ = 0;  // faults already logged
};
