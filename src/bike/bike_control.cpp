#include "bike/bike_control.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/rotation.h"
#include "engine/time.h"
#include "engine/world.h"

namespace mathf = engine::mathf;
namespace rotation = engine::rotation;

namespace {

// Engine torque multiplier per 250 rpm band; the last band also covers everything above.
constexpr std::array<float, 22> kEfficiency = {0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f, 1.0f, 0.95f, 0.8f,
                                               0.7f, 0.6f,  0.5f, 0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f, 0.1f,  0.05f};

constexpr float kRedline = 5500.0f;         // rpm; above it the limiter drops the engine back
constexpr float kLimiterDrop = 5200.0f;     // rpm
constexpr float kCoastBrake = 3000.0f;      // N m on a wheel rolling with the throttle shut
constexpr float kOverLimitBrake = 2000.0f;  // N m on the drive wheel above the speed limit
constexpr float kGravity = 9.81f;           // m/s², the unit of airDownForce
constexpr float kDownedPress = 10000.0f;    // N per wheel of a fallen bike
constexpr float kAirPitchGrip = 8.0f;       // 1/s: how fast the pitch rate in the air meets the rider's
constexpr float kSpeedUnit = 2.7f;          // speed units per m/s

float gearRatio(const BikeControl::BikeSetting& s, int gear) {
    return gear >= 0 && gear < static_cast<int>(s.gears.size()) ? s.gears[static_cast<std::size_t>(gear)] : 0.0f;
}

}  // namespace

BikeControl::BikeControl() : efficiencyTable(kEfficiency), effects_(std::make_unique<BikeEffects>()) {}

BikeControl::~BikeControl() = default;

void BikeControl::setEffects(std::unique_ptr<BikeEffects> effects) {
    effects_ = effects ? std::move(effects) : std::make_unique<BikeEffects>();
}

void BikeControl::awake() {
    if (bikeSetting.automaticGear) NeutralGear = false;
    myRigidbody = getComponent<engine::RigidBody>();

    // A bike without its body or wheel nodes cannot ride: say which part is missing and
    // leave the bike idle rather than fail later in the step.
    const ConnectWheel& c = bikeWheels.wheels;
    const char* missing = !myRigidbody                   ? "rigid body"
                          : !c.wheelFront                ? "bikeWheels.wheels.wheelFront"
                          : !c.wheelBack                 ? "bikeWheels.wheels.wheelBack"
                          : !c.AxleFront                 ? "bikeWheels.wheels.AxleFront"
                          : !c.AxleBack                  ? "bikeWheels.wheels.AxleBack"
                          : !bikeSetting.MainBody        ? "bikeSetting.MainBody"
                          : bikeSetting.gears.size() < 2 ? "bikeSetting.gears (reverse and one forward gear)"
                                                         : nullptr;
    if (missing) {
        engine::log::error("BikeControl on '", node().name(), "' has no ", missing, "; the bike is disabled");
        broken_ = true;
        return;
    }

    if (bikeSetting.bikeSteer) SteerRotation = bikeSetting.bikeSteer->localRotation();

    wheels[0] = SetWheelComponent(c.wheelFront.get(), c.AxleFront.get(), false, bikeSetting.maxSteerAngle,
                                  c.AxleFront->localPosition().y);
    wheels[1] = SetWheelComponent(c.wheelBack.get(), c.AxleBack.get(), true, 0.0f, c.AxleBack->localPosition().y);

    // Both colliders go onto the bike's centre line. Each keeps its own height and its place
    // along the bike, so the wheelbase stays what the visual wheels show.
    for (WheelComponent& w : wheels) {
        engine::Node& n = w.collider->node();
        const glm::vec3 p = n.localPosition();
        n.setLocalPosition({0.0f, p.y, p.z});
    }

    for (std::size_t i = 0; i < wheels.size(); ++i) {
        engine::WheelCollider& col = *wheels[i].collider;
        col.suspensionDistance = bikeWheels.setting.Distance;
        col.suspensionSpring.spring = bikeSetting.springs;
        col.suspensionSpring.damper = bikeSetting.dampers;
        col.radius = bikeWheels.setting.Radius;
        col.mass = bikeWheels.setting.Weight;
        col.forwardFriction.extremumSlip = 0.4f;
        col.forwardFriction.asymptoteSlip = 0.8f;
        col.forwardFriction.asymptoteValue = 0.5f;
        col.forwardFriction.stiffness = bikeSetting.stiffness;
        col.sidewaysFriction.extremumSlip = 0.2f;
        col.sidewaysFriction.asymptoteSlip = 0.5f;
        col.sidewaysFriction.asymptoteValue = 0.75f;
        col.sidewaysFriction.stiffness = bikeSetting.stiffness;
        if (i == 0) frontStiffness_ = bikeSetting.stiffness;
        wheelMeshColliders_[i] = wheels[i].wheel->getComponent<engine::Collider>();
    }
}

BikeControl::WheelComponent BikeControl::SetWheelComponent(engine::Node* wheel, engine::Node* axle, bool drive,
                                                           float maxSteer, float /*pos_y*/) {
    WheelComponent w;
    engine::Node* n = world().createNode(wheel->name() + "WheelCollider", &node());
    n->setPosition(wheel->position());
    n->setRotation(node().rotation());
    w.pos_y = n->localPosition().y;
    w.collider = n->addComponent<engine::WheelCollider>();
    w.drive = drive;
    w.wheel = wheel;
    w.axle = axle;
    w.maxSteer = maxSteer;
    w.startPos = axle->localPosition();
    return w;
}

void BikeControl::ShiftUp() {
    const float now = static_cast<float>(time().timeSinceLevelLoad());
    if (now < shiftDelay) return;
    if (currentGear >= static_cast<int>(bikeSetting.gears.size()) - 1) return;
    if (bikeSounds.switchGear) bikeSounds.switchGear->play();
    if (!bikeSetting.automaticGear && currentGear == 0) {
        if (NeutralGear) {
            currentGear = 1;
            NeutralGear = false;
        } else {
            NeutralGear = true;
        }
    } else {
        ++currentGear;
    }
    shiftDelay = now + 1.0f;
    shiftTime = 1.0f;
}

void BikeControl::ShiftDown() {
    const float now = static_cast<float>(time().timeSinceLevelLoad());
    if (now < shiftDelay) return;
    if (currentGear == 0 && !NeutralGear) return;
    if (bikeSounds.switchGear) bikeSounds.switchGear->play();
    if (bikeSetting.automaticGear) {
        --currentGear;
    } else if (currentGear == 0) {
        NeutralGear = false;
    } else if (currentGear == 1) {
        currentGear = 0;
        NeutralGear = true;
    } else {
        --currentGear;
    }
    shiftTime = 2.0f;
    shiftDelay = now + 0.1f;
}

// The last matching entry of the bike's surface table for the ground under `col`, as the
// effects take it; null off the ground or on a surface the table does not name.
const BikeControl::HitGround* BikeControl::surfaceUnder(const engine::WheelCollider& col) const {
    engine::WheelHit hit;
    if (!col.getGroundHit(hit) || !hit.collider) return nullptr;
    const engine::Node& ground = hit.collider->node();
    const HitGround* found = nullptr;
    for (const HitGround& entry : bikeSetting.hitGround)
        if (ground.compareTag(entry.tag)) found = &entry;
    return found;
}

float BikeControl::slipAt(const std::vector<SlipPoint>& curve, float speed) {
    if (curve.empty()) return 0.0f;
    if (speed <= curve.front().speed) return curve.front().slip;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const SlipPoint& a = curve[i - 1];
        const SlipPoint& b = curve[i];
        if (speed < b.speed) return a.slip + (b.slip - a.slip) * (speed - a.speed) / (b.speed - a.speed);
    }
    return curve.back().slip;
}

float BikeControl::redlineSpeed(int gear) const {
    const float ratio = std::fabs(gearRatio(bikeSetting, gear));
    return ratio > 0.0f ? kRedline / ratio * 2.0f * mathf::kPi / 60.0f * bikeWheels.setting.Radius * kSpeedUnit : 0.0f;
}

void BikeControl::onCollisionEnter(const engine::Collision&) {
    if (bikeSounds.lowCrash) bikeSounds.lowCrash->play();
}

void BikeControl::takeIntent() {
    BikeIntentSource* source = intentSource.get();
    if (source) source->writeIntent(*this, intent);
    if (source || throttleOrdered_) accel = intent.throttle;
    throttleOrdered_ = false;
    steer = intent.steer;
    brake = intent.handbrake;
    shift = intent.boost;
    if (intentTap) {
        BikeIntent taken = intent;
        taken.throttle = accel;
        intentTap(taken);
    }
    if (!bikeSetting.automaticGear) {
        if (intent.gearUp) ShiftUp();
        if (intent.gearDown) ShiftDown();
    }
    if (intent.reset) RestBike();
    if (intent.backToRoad) BackToRoad();
    intent.gearUp = intent.gearDown = intent.reset = intent.backToRoad = false;
}

namespace {
// The righting reset lifts the bike by this much upward speed, m/s, whatever its mass: enough
// to clear the ground it lies on (about half a metre) before it lands on its wheels. A fixed
// push in newtons would throw a light bike many metres into the air.
constexpr float kRestLiftSpeed = 3.0f;
constexpr float kRestCooldown = 2.0f;  // seconds between two resets
}  // namespace

void BikeControl::RestBike() {
    const float now = static_cast<float>(time().timeSinceLevelLoad());
    if (now < restAgain_ || !myRigidbody) return;
    myRigidbody->addForce({0.0f, kRestLiftSpeed, 0.0f}, engine::ForceMode::VelocityChange);
    myRigidbody->moveRotation(rotation::euler(0.0f, node().eulerAngles().y, 0.0f));
    restAgain_ = now + kRestCooldown;
}

float BikeControl::restCooldown() const {
    const float left = restAgain_ - static_cast<float>(time().timeSinceLevelLoad());
    return left > 0.0f ? left : 0.0f;
}

BikeControl::BackToRoadAnswer BikeControl::BackToRoad() {
    const float now = static_cast<float>(time().timeSinceLevelLoad());
    BackToRoadAnswer answer = BackToRoadAnswer::Done;
    if (crash)
        answer = BackToRoadAnswer::RiderDown;
    else if (now < roadAgain_)
        answer = BackToRoadAnswer::CoolingDown;
    else if (!returnToRoad())
        answer = BackToRoadAnswer::NoRoad;
    if (answer == BackToRoadAnswer::Done) roadAgain_ = now + kBackToRoadCooldown;
    lastBackToRoad_ = answer;
    ++backToRoadAnswers_;
    return answer;
}

bool BikeControl::returnToRoad() {
    RoadReturn* road = roadReturn.get();
    if (!road || !road->putBackOnRoad(*this)) return false;
    // The rest of a step that took the request starts from the bike at rest.
    speed = myRigidbody ? kSpeedUnit * glm::length(myRigidbody->velocity()) : 0.0f;
    return true;
}

float BikeControl::backToRoadCooldown() const {
    const float left = roadAgain_ - static_cast<float>(time().timeSinceLevelLoad());
    return left > 0.0f ? left : 0.0f;
}

void BikeControl::automaticGearbox() {
    if (currentGear == 1 && accel < 0.0f) {
        if (speed < 1.0f) ShiftDown();
    } else if (currentGear == 0 && accel > 0.0f) {
        if (speed < 5.0f) ShiftUp();
    } else if (motorRPM > bikeSetting.shiftUpRPM && accel > 0.0f && speed > 10.0f && !brake) {
        ShiftUp();
    } else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2) {
        ShiftDown();
    }
}

// The physics step, in this order. Every bike runs it, also while its rider is down; the
// effects only read what the phases before them left.
void BikeControl::fixedUpdate() {
    if (broken_) return;
    const float dt = time().deltaTime();
    dt_ = dt;
    speed = kSpeedUnit * glm::length(myRigidbody->velocity());
    holdBody();
    takeIntent();
    effects_->brakeLights(*this);
    if (bikeSetting.automaticGear) automaticGearbox();
    reverse();
    // The throttle asks for engine rpm; the demand settles at accel x redline.
    wantedRPM = accel * kRedline * 0.1f + wantedRPM * 0.9f;
    const float driveRPM = wheelPass(dt);
    flight(dt);
    engineSpeed(driveRPM);
    drive();
    effects_->engineSound(*this);
    stepped_ = true;
}

// Riding, the body is held upright over a low centre of mass; down, it is free to tumble.
void BikeControl::holdBody() {
    engine::RigidBody& body = *myRigidbody;
    if (crash) {
        body.setRotationLocks(false, false, false);
        body.setPositionLocks(false, false, false);
    } else {
        body.setRotationLocks(false, false, true);
    }
    const glm::vec3 centre = crash ? glm::vec3(0.0f) : bikeSetting.shiftCentre;
    if (body.centerOfMass() != centre) body.setCenterOfMass(centre);
}

// In reverse gear a backward input becomes drive through the negative ratio; a forward
// input while rolling backwards becomes braking.
void BikeControl::reverse() {
    if (speed < 1.0f) Backward = true;
    if (currentGear == 0 && Backward) {
        if (speed < -10.0f * gearRatio(bikeSetting, 0)) accel = -accel;
    } else {
        Backward = false;
    }
}

// Front then rear: drive rpm, colliders, brakes and grip, boost, spin and ground contact.
// Returns the drive wheels' rpm, averaged when there are several.
float BikeControl::wheelPass(float dt) {
    float driveRPM = 0.0f;
    int drivenWheels = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelComponent& w = wheels[i];
        engine::WheelCollider& col = *w.collider;
        const bool rear = i == 1;

        if (w.drive) {
            if (NeutralGear)
                driveRPM += 2.0f * bikeSetting.idleRPM * accel;
            else if (brake && currentGear <= 1)
                driveRPM += accel * bikeSetting.idleRPM;
            else
                driveRPM += col.rpm();
            ++drivenWheels;
        }

        // A fallen bike rests on its wheel meshes instead of its suspension.
        col.setEnabled(!crash);
        if (engine::Collider* mesh = wheelMeshColliders_[i].get()) mesh->setEnabled(crash);

        if (!brake && accel >= 0.0f) {
            col.brakeTorque = accel == 0.0f ? kCoastBrake : 0.0f;
            slip = mathf::lerp(slip, 1.0f, 0.02f);
            w_rotate = w.rotation;
        } else if (accel < 0.0f || rear) {
            // Braking both wheels, or the handbrake on the rear; a handbrake with the
            // throttle open loosens the rear tyre.
            if (brake && accel > 0.0f)
                slip = mathf::lerp(slip, bikeSetting.slipBrake, accel * 0.01f);
            else if (speed > 1.0f)
                slip = mathf::lerp(slip, 1.0f, 0.002f);
            else
                slip = mathf::lerp(slip, 1.0f, 0.02f);
            wantedRPM = 0.0f;
            col.brakeTorque = bikeSetting.brakePower;
            w.rotation = w_rotate;
        }

        // The ground the wheel rolls on (as the last step found it) sets a share of its grip.
        const HitGround* ground = surfaceUnder(col);
        const float grip = ground ? ground->grip : 1.0f;
        if (rear) {
            col.forwardFriction.stiffness = bikeSetting.stiffness / slip * grip;
            col.sidewaysFriction.stiffness = bikeSetting.stiffness / slip * grip;
            groundRumble = ground && col.isGrounded() ? ground->rumble : 0.0f;
        } else {
            col.forwardFriction.stiffness = frontStiffness_ * grip;
            col.sidewaysFriction.stiffness = frontStiffness_ * grip;
        }

        boost(dt);

        w.rotation = mathf::repeat(w.rotation + dt * col.rpm() * 360.0f / 60.0f, 360.0f);
        w.wheel->setLocalRotation(rotation::euler(w.rotation, 0.0f, 0.0f));

        wheelContact(static_cast<int>(i), w);
    }
    return drivenWheels >= 2 ? driveRPM / static_cast<float>(drivenWheels) : driveRPM;
}

// A reserve that drains while used and must refill past 20 before it can be used again.
// It runs once per wheel, so twice per step.
void BikeControl::boost(float dt) {
    if (shift && currentGear >= 2 && speed > 50.0f && shifmotor) {
        shifting = true;
        if (powerShift == 0.0f) shifmotor = false;
        powerShift = mathf::moveTowards(powerShift, 0.0f, dt * 10.0f);
        curTorque = powerShift > 0.0f ? bikeSetting.shiftPower : bikeSetting.bikePower;
    } else {
        shifting = false;
        if (powerShift > 20.0f) shifmotor = true;
        powerShift = mathf::moveTowards(powerShift, 100.0f, dt * 5.0f);
        curTorque = bikeSetting.bikePower;
    }
    effects_->boost(*this, shifting, dt);
}

// The engine follows the drive wheel through the gear; the limiter bounces it back.
void BikeControl::engineSpeed(float driveRPM) {
    float rpm = motorRPM * 0.95f + std::fabs(driveRPM * gearRatio(bikeSetting, currentGear)) * 0.05f;
    if (rpm > kRedline) rpm = kLimiterDrop;
    motorRPM = rpm;
}

// Motor torque on the drive wheel and the steering of both. The throttle asks for an engine
// rpm; the drive wheel is driven while the engine turns slower than that through the gear and
// the tyre slips less than driveSlip (boostSlip under boost), with no more torque than holds it
// there.
void BikeControl::drive() {
    const int band = mathf::clamp(static_cast<int>(motorRPM / efficiencyTableStep), 0, 21);
    const float factor =  // negative in reverse
        curTorque * gearRatio(bikeSetting, currentGear) * efficiencyTable[static_cast<std::size_t>(band)];
    const float steerDivisor = mathf::clamp(speed / bikeSetting.maxSteerAngle, 1.0f, bikeSetting.maxSteerAngle);
    for (WheelComponent& w : wheels) {
        engine::WheelCollider& col = *w.collider;
        if (w.drive) {
            const float limit = driveTorqueLimit(w, dt_);
            if (limit <= 0.0f || brake || accel == 0.0f || NeutralGear) {
                col.motorTorque = 0.0f;
            } else if ((speed < bikeSetting.LimitForwardSpeed && currentGear > 0) ||
                       (speed < bikeSetting.LimitBackwardSpeed && currentGear == 0)) {
                // A steady throttle builds the torque up toward ten times the factor.
                const float built = factor + 0.9f * col.motorTorque;
                col.motorTorque = mathf::clamp(built, -limit, limit);
            } else {
                col.motorTorque = 0.0f;
                col.brakeTorque = kOverLimitBrake;
            }
        }
        // In the air the bars are held straight, so a bike lands running along its flight
        // instead of on a turned front wheel.
        col.steerAngle = airborne ? 0.0f : steer * w.maxSteer / steerDivisor;
    }
}

// The most motor torque (N m, a magnitude) that brings the drive wheel up to its spin limit
// in this step and holds it there against the tyre: the spin at which the engine reaches the
// rpm the throttle asks for, or the traction slip ahead of the road, whichever is lower.
float BikeControl::driveTorqueLimit(const WheelComponent& w, float dt) const {
    const engine::WheelCollider& col = *w.collider;
    const float ratio = std::fabs(gearRatio(bikeSetting, currentGear));
    if (ratio <= 0.0f || col.radius <= 0.0f) return 0.0f;
    const float engineSpin = std::fabs(wantedRPM) / ratio * 2.0f * mathf::kPi / 60.0f;
    // Rolling speed along the drive direction: forward in a forward gear, backward in reverse.
    const float along = glm::dot(myRigidbody->velocity(), node().forward()) * (currentGear == 0 ? -1.0f : 1.0f);
    const float slip = slipAt(shifting ? bikeSetting.boostSlip : bikeSetting.driveSlip, std::fabs(along) * kSpeedUnit);
    const float roadSpin = (std::max(along, 0.0f) + slip * std::max(std::fabs(along), 4.0f)) / col.radius;
    const float spinLimit = std::min(engineSpin, roadSpin);
    const float spin = std::fabs(col.angularVelocity());
    engine::WheelHit hit;
    const float hold = col.getGroundHit(hit)
                           ? col.forwardFriction.evaluate(slip) * col.forwardFriction.stiffness * hit.force * col.radius
                           : 0.0f;
    const float inertia = 0.5f * col.mass * col.radius * col.radius;
    return hold + inertia * (spinLimit - spin) / dt;
}

void BikeControl::wheelContact(int index, WheelComponent& w) {
    engine::WheelCollider& col = *w.collider;
    engine::RigidBody& body = *myRigidbody;
    const glm::vec3 axle = w.axle->localPosition();
    const float travel = bikeWheels.setting.Distance;
    engine::WheelHit hit;
    const bool touching = col.getGroundHit(hit);
    // During a wheelie the front wheel counts as airborne even when it touches.
    const bool onGround = touching && (index == 1 || Wheelie == 0.0f);
    float y;
    if (onGround) {
        effects_->wheelOnGround(*this, index, hit);
        const float d = glm::dot(w.wheel->position() - hit.point, node().up());
        y = mathf::clamp(axle.y - (d - col.radius), w.startPos.y - travel, w.startPos.y + travel);
        body.setAngularDrag(crash ? 0.0f : 10.0f);
        grounded = true;
    } else {
        grounded = false;
        effects_->wheelInAir(*this, index);
        y = w.startPos.y - travel;
        // A fallen bike keeps the firm press it always had, for each wheel off the ground, so
        // it slides to a stop rather than bouncing down the road.
        if (crash && stepped_ && !wheels[0].collider->isGrounded() && !wheels[1].collider->isGrounded()) {
            body.setCenterOfMass({0.0f, 0.2f, 0.0f});
            body.setAngularDrag(1.0f);
            body.addForce({0.0f, -kDownedPress, 0.0f});
        }
    }
    w.axle->setLocalPosition({axle.x, y, axle.z});
}

// With both wheels off the ground the bike flies: a light press (bike data, in g) keeps a crest
// from floating, and the flight's time runs for the air-time bonus. Before its first physics
// step a wheel knows nothing of the ground; pressing a bike that stands on it would only jolt it.
void BikeControl::flight(float dt) {
    const bool flying = airborne;
    airborne = stepped_ && !crash && !wheels[0].collider->isGrounded() && !wheels[1].collider->isGrounded();
    if (!airborne) return;
    flightTime_ = flying ? flightTime_ + dt : dt;
    engine::RigidBody& body = *myRigidbody;
    body.setCenterOfMass({0.0f, 0.2f, 0.0f});
    body.setAngularDrag(1.0f);
    body.addForce({0.0f, -bikeSetting.airDownForce * kGravity, 0.0f}, engine::ForceMode::Acceleration);
    // The rider keeps the nose along the flight, as a rider shifts weight in the air, so the bike
    // lands on its wheels whatever pitch the lip gave it.
    const glm::vec3 v = body.velocity();
    if (bikeSetting.airPitchHold <= 0.0f || glm::length(v) < 1.0f) return;
    const glm::vec3 along = glm::normalize(v);
    const glm::vec3 nose = node().forward();
    const glm::vec3 axis = node().right();
    const float error = std::atan2(glm::dot(glm::cross(nose, along), axis), glm::dot(nose, along));
    glm::vec3 spin = body.angularVelocity();
    const float rate = glm::dot(spin, axis);
    spin += axis * (error * bikeSetting.airPitchHold - rate) * std::min(1.0f, kAirPitchGrip * dt);
    body.setAngularVelocity(spin);
}

void BikeControl::update() {
    if (broken_) return;
    const float dt = time().deltaTime();

    // The handlebar follows the rider's hands as soon as they move (a computer rider writes
    // between steps), not only at the next step.
    steer2 = mathf::lerpAngle(steer2, -intent.steer * bikeSetting.maxSteerAngle, dt * 10.0f);
    // The lean fades in up to speed 100.
    MotorRotation = mathf::lerpAngle(
        MotorRotation, steer2 * bikeSetting.maxTurn * mathf::clamp(speed / 100.0f, 0.0f, 1.0f), dt * 5.0f);
    if (bikeSetting.bikeSteer)
        bikeSetting.bikeSteer->setLocalRotation(SteerRotation *
                                                rotation::euler(0.0f, wheels[0].collider->steerAngle, 0.0f));

    if (crash) {
        bikeSetting.MainBody->setLocalRotation(rotation::identity());
        Wheelie = 0.0f;
        return;
    }

    const float roll = node().eulerAngles().z;
    flipRotate = roll > 90.0f && roll < 270.0f ? 180.0f : 0.0f;

    Wheelie = mathf::clamp(Wheelie, 0.0f, bikeSetting.maxWheelie);
    if (shifting)
        Wheelie += bikeSetting.speedWheelie * dt / (speed / 50.0f);
    else
        Wheelie = mathf::moveTowards(Wheelie, 0.0f, 2.0f * bikeSetting.speedWheelie * dt * 1.3f);

    const float z = node().localEulerAngles().z;
    deltaRotation1 = rotation::euler(-Wheelie, 0.0f, MotorRotation + flipRotate - z);
    deltaRotation2 = rotation::euler(0.0f, 0.0f, flipRotate - z);

    // The rigid body stays upright (or exactly upside down); only the visual body leans.
    myRigidbody->moveRotation(myRigidbody->rotation() * deltaRotation2);
    bikeSetting.MainBody->setLocalRotation(deltaRotation1);
}
