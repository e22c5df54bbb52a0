#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "bike/bike_effects.h"
#include "bike/bike_intent.h"
#include "bike/road_return.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

namespace engine {
class Collider;
class RigidBody;
class WheelCollider;
}  // namespace engine

// A rideable motorbike: the component on the bike's root node, shared by the player and the
// computer riders. At creation it builds and tunes its two wheel colliders; every physics
// step it takes its intent (bike_intent.h: from its intent source when it has one, else as a
// computer rider last wrote it) and runs the gearbox, brakes, grip, boost, engine and steering;
// every frame it turns the handlebar, leans and pitches the visual body and keeps the rigid
// body upright. Speeds are in the bike's speed unit, 2.7 x metres per second.
class BikeControl : public engine::Component {
public:
    // What became of the last "back to the road" request.
    enum class BackToRoadAnswer {
        None,         // none asked yet
        Done,         // the bike stands on the last path node passed, facing along the path
        CoolingDown,  // refused: asked again within kBackToRoadCooldown seconds of the last one
        RiderDown,    // refused: the rider is down; the crash's recovery puts the bike back itself
        NoRoad,       // refused: the bike has no road to go back to (no race path)
    };
    static constexpr float kBackToRoadCooldown = 5.0f;  // seconds between two that are done

    using NodeRef = engine::Weak<engine::Node>;
    using SoundRef = engine::Weak<engine::AudioSource>;

    struct ConnectWheel {
        NodeRef wheelFront, wheelBack;  // visual wheels; they spin
        NodeRef AxleFront, AxleBack;    // visual axles; they follow the suspension
    };
    struct WheelSetting {
        float Radius = 0.3f;     // wheel collider radius, metres
        float Weight = 1000.0f;  // wheel collider mass, kg (only its spin inertia)
        float Distance = 0.2f;   // suspension travel, metres; also the axles' travel each way
    };
    struct BikeWheels {
        ConnectWheel wheels;
        WheelSetting setting;
    };
    struct BikeLights {
        std::vector<NodeRef> brakeLights;  // light nodes; the effects give them intensity
    };
    struct BikeSounds {
        SoundRef IdleEngine, LowEngine, HighEngine;  // engine loops mixed by pitch
        SoundRef lowCrash;                           // collision
        SoundRef nitro;                              // boost loop
        SoundRef switchGear;                         // gear change
    };
    struct BikeParticles {
        NodeRef brakeParticlePrefab;             // template of the per-wheel surface effect; optional
        NodeRef shiftParticle1, shiftParticle2;  // fed while boosting
    };
    // One ground surface, matched by the touched collider's tag.
    struct HitGround {
        std::string tag = "street";
        bool grounded = false;       // throws particles whenever rolled over above speed 5
        std::string brakeSound;      // clip played while skidding
        std::string groundSound;     // rolling clip
        glm::vec4 brakeColor{1.0f};  // start colour of the wheel particles, r g b a
        float grip = 1.0f;           // the tyres' grip on it, a share of their stiffness
        float rumble = 0.0f;         // 0 .. 1: how hard it shakes the rider's view at speed
    };
    // A point of a slip curve: the tyre's slip at a road speed (units).
    struct SlipPoint {
        float speed = 0.0f;
        float slip = 0.0f;
    };
    // The slip of a curve at `speed`: linear between its points, flat beyond its ends.
    static float slipAt(const std::vector<SlipPoint>& curve, float speed);
    // The tuning record; the garage upgrades and the AI difficulty scale some of it.
    struct BikeSetting {
        bool showNormalGizmos = false;  // editor aid only
        std::vector<HitGround> hitGround;
        NodeRef bikerMan;                          // the rider's root node
        std::vector<NodeRef> cameraSwitchView;     // fixed camera viewpoints
        NodeRef MainBody;                          // visual body, pitched and leaned
        NodeRef bikeSteer;                         // handlebar / fork
        float maxWheelie = 40.0f;                  // degrees
        float speedWheelie = 30.0f;                // degrees per second scale
        float slipBrake = 3.0f;                    // rear grip divisor under handbrake with throttle
        float springs = 35000.0f;                  // N/m, both wheels
        float dampers = 4000.0f;                   // N s/m, both wheels
        float bikePower = 120.0f;                  // torque factor without boost
        float shiftPower = 150.0f;                 // torque factor while boosting
        float brakePower = 8000.0f;                // brake torque, N m
        glm::vec3 shiftCentre{0.0f, -0.6f, 0.0f};  // centre of mass while riding, bike frame
        float maxSteerAngle = 30.0f;               // front steering lock, degrees
        float maxTurn = 1.5f;                      // body lean per degree of handlebar angle
        float shiftDownRPM = 1500.0f;
        float shiftUpRPM = 4000.0f;
        float idleRPM = 700.0f;
        float stiffness = 1.0f;  // tyre friction stiffness
        // Longitudinal slip the drive lets the rear tyre run at, on the throttle and under
        // boost, by road speed (points in speed order, linear between them, flat beyond the
        // ends): the drive wheel is held at most this far ahead of the road (a rider's throttle
        // hand), so it pulls with the grip of that slip instead of spinning up to the limiter.
        std::vector<SlipPoint> driveSlip{{0.0f, 0.14f}};
        std::vector<SlipPoint> boostSlip{{0.0f, 0.22f}};
        // What an airborne bike is pressed down with while both wheels are off the ground, in g
        // on top of gravity: a little keeps crests and jumps from floating.
        float airDownForce = 0.25f;
        // In the air the rider turns the nose toward the flight path at this rate per radian of
        // difference (1/s); 0 leaves the pitch to the lip.
        float airPitchHold = 3.0f;
        bool automaticGear = true;
        std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};  // 0 reverse, then forward
        float LimitBackwardSpeed = 60.0f;                                // speed units
        float LimitForwardSpeed = 220.0f;                                // speed units
    };
    struct WheelComponent {
        NodeRef wheel;  // visual wheel
        NodeRef axle;   // visual axle
        engine::Weak<engine::WheelCollider> collider;
        glm::vec3 startPos{0.0f};  // the axle's local position at creation
        float rotation = 0.0f;     // visual spin angle, degrees 0 .. 360
        float maxSteer = 0.0f;     // steering lock of this wheel, degrees
        bool drive = false;
        float pos_y = 0.0f;  // local height of the wheel collider node at creation
    };

    BikeControl();
    ~BikeControl() override;

    // What the rider asks of the bike. With an intent source the bike asks the source for it
    // at the start of each step. A driver without one (a computer rider) writes it between
    // steps and gives its throttle through setThrottle: until the next order the bike keeps
    // its throttle as its last step left it (reverse gear turns it round). One-shot requests
    // (gears, reset) are spent by the step that takes them.
    BikeIntent intent;
    engine::Weak<BikeIntentSource> intentSource;
    void setThrottle(float throttle) {
        intent.throttle = throttle;
        throttleOrdered_ = true;
    }
    // Called in each step with the intent as the step takes it, its throttle the one the step
    // starts from; fed back through a source, it rides the same step (a replay records it).
    std::function<void(const BikeIntent&)> intentTap;
    bool activeControl = false;  // the race lets the player ride; the player's input reads it
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;
    BikeSetting bikeSetting;
    bool grounded = true;       // the rear wheel touched the ground in the last step
    bool airborne = false;      // both wheels were off the ground in the last step, not crashed
    float groundRumble = 0.0f;  // HitGround::rumble of the ground under the rear wheel in the last step
    bool crashedOnce = false;
    bool crash = false;
    // The intent as this step rides it (accel may turn round in reverse gear).
    float steer = 0.0f;     // -1 left .. +1 right
    bool brake = false;     // handbrake
    bool Backward = false;  // rolling backwards in reverse gear
    float steer2 = 0.0f;    // smoothed handlebar angle, degrees
    float accel = 0.0f;     // + forward, - brake / reverse
    float curTorque = 100.0f;
    float powerShift = 100.0f;  // boost reserve 0 .. 100
    bool shift = false;         // boost requested
    float speed = 0.0f;
    int currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0.0f;

    WheelComponent SetWheelComponent(engine::Node* wheel, engine::Node* axle, bool drive, float maxSteer, float pos_y);
    void ShiftUp();
    void ShiftDown();
    // Rights the bike: lifted a little, upright along its heading; at most once every 2 s.
    void RestBike();
    // The "back to the road" action: the bike's road return puts it at rest on the last path
    // node passed, facing along the path; refused while the rider is down and within
    // kBackToRoadCooldown seconds of the last one done. Runs in the step that takes the intent.
    BackToRoadAnswer BackToRoad();
    // The crash's recovery: the same placing, without the cooldown. False (the bike left where
    // it is) when the bike has no road return or its return has no path.
    bool returnToRoad();
    // Where the bike goes back onto the road; the race sets it (the player's progress, or a
    // computer rider's driver).
    engine::Weak<RoadReturn> roadReturn;

    // The sensory side of the step; a do-nothing default until one is given.
    void setEffects(std::unique_ptr<BikeEffects> effects);
    BikeEffects& effects() { return *effects_; }

    // Read-only views of private state, for the dashboard, tests and tools.
    float shiftDelayTime() const { return shiftDelay; }
    float wantedEngineRPM() const { return wantedRPM; }
    float gripDivisor() const { return slip; }
    bool boosting() const { return shifting; }
    bool boostAllowed() const { return shifmotor; }
    float wheelieAngle() const { return Wheelie; }
    float leanAngle() const { return MotorRotation; }
    // Seconds of the current flight while airborne, of the last one after it.
    float flightTime() const { return flightTime_; }
    const std::array<WheelComponent, 2>& wheelRecords() const { return wheels; }
    engine::RigidBody* rigidbody() const { return myRigidbody.get(); }
    // Speed (units) at which the engine reaches its redline in `gear`, rolling without slip:
    // above it the engine cannot drive the wheel. The bike's top speed is the lower of this in
    // its top gear (reverse: gear 0) and its speed limit.
    float redlineSpeed(int gear) const;
    // The bike lacked a reference it needs at creation and does nothing.
    bool broken() const { return broken_; }
    // Seconds until the righting reset may act again.
    float restCooldown() const;
    // Seconds until "back to the road" may act again, the last request's answer, and how many
    // requests have been answered so far (the HUD tells the player of a refusal by them).
    float backToRoadCooldown() const;
    BackToRoadAnswer lastBackToRoad() const { return lastBackToRoad_; }
    int backToRoadAnswers() const { return backToRoadAnswers_; }

    void awake() override;
    void fixedUpdate() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    friend class BikeEffects;

    void holdBody();
    void takeIntent();
    void automaticGearbox();
    void reverse();
    float wheelPass(float dt);
    void boost(float dt);
    void engineSpeed(float driveRPM);
    void drive();
    float driveTorqueLimit(const WheelComponent& w, float dt) const;
    void wheelContact(int index, WheelComponent& w);
    void flight(float dt);
    const HitGround* surfaceUnder(const engine::WheelCollider& col) const;

    std::array<NodeRef, 4> Particle;  // per-wheel surface effect nodes, by wheel index
    glm::quat SteerRotation{1, 0, 0, 0};
    float MotorRotation = 0.0f;
    float slip = 0.0f;
    bool shifmotor = false;
    float flipRotate = 0.0f;
    std::array<float, 22> efficiencyTable;
    float efficiencyTableStep = 250.0f;
    float shiftDelay = 0.0f;
    float Pitch = 0.0f;
    float PitchDelay = 0.0f;
    float shiftTime = 0.0f;
    float wantedRPM = 0.0f;
    float w_rotate = 0.0f;
    float dt_ = 0.02f;  // the running physics step
    engine::Weak<engine::RigidBody> myRigidbody;
    bool shifting = false;
    float Wheelie = 0.0f;
    glm::quat deltaRotation1{0, 0, 0, 0};
    glm::quat deltaRotation2{0, 0, 0, 0};
    std::array<WheelComponent, 2> wheels;

    std::unique_ptr<BikeEffects> effects_;
    std::array<engine::Weak<engine::Collider>, 2> wheelMeshColliders_;  // on the visual wheels
    bool broken_ = false;
    bool stepped_ = false;    // a physics step has run, so the wheels' ground hits are real
    float restAgain_ = 0.0f;  // level time from which the righting reset may act again
    float roadAgain_ = 0.0f;  // level time from which "back to the road" may act again
    BackToRoadAnswer lastBackToRoad_ = BackToRoadAnswer::None;
    int backToRoadAnswers_ = 0;
    bool throttleOrdered_ = false;  // setThrottle since the last step
    float flightTime_ = 0.0f;
    float frontStiffness_ = 1.0f;  // the front tyre's stiffness as built, before any surface's grip
};

// The private state the effects drive (engine pitch, shift hold-off, per-wheel nodes).
inline float& BikeEffects::pitch(BikeControl& b) { return b.Pitch; }
inline float& BikeEffects::pitchDelay(BikeControl& b) { return b.PitchDelay; }
inline float& BikeEffects::shiftTime(BikeControl& b) { return b.shiftTime; }
inline bool BikeEffects::shifting(const BikeControl& b) { return b.shifting; }
inline std::array<engine::Weak<engine::Node>, 4>& BikeEffects::particleSlots(BikeControl& b) { return b.Particle; }
