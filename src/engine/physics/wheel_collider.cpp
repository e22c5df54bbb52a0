#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/rigid_body.h"
#include "engine/world.h"

namespace engine {

using namespace physics_detail;

namespace {

// Below this forward speed (m/s) slips are measured against it instead, so that a wheel at
// rest has finite slips and the tyre acts as a stiff damper rather than dividing by zero.
constexpr float kSlipSpeedFloor = 4.0f;
// The usual vehicle-engine choice: the stiff suspension needs sub-steps only at low speed,
// where the tyre forces of a nearly stopped body are the stiffest.
constexpr float kSubStepSpeed = 5.0f;
constexpr int kLowSpeedSubSteps = 3;

float sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// Mass an impulse along unit direction dir at offset r from the centre of mass works against.
float effectiveMass(const btRigidBody& rb, const btVector3& r, const btVector3& dir) {
    const btVector3 rn = r.cross(dir);
    const float inv = rb.getInvMass() + rn.dot(rb.getInvInertiaTensorWorld() * rn);
    return inv > 1e-12f ? 1.0f / inv : 1e12f;
}

// Each wheel's share of the body's mass, from its position in the body's ground plane (x, z
// relative to the centre of mass), so that the shares add up to the mass and balance it.
void sprungShares(const glm::vec2* p, int n, float mass, float* out) {
    if (n == 1) {
        out[0] = mass;
        return;
    }
    if (n == 2) {
        const glm::vec2 u = p[1] - p[0];
        const float len2 = glm::dot(u, u);
        const float t = len2 > 1e-8f ? std::clamp(glm::dot(-p[0], u) / len2, 0.0f, 1.0f) : 0.5f;
        out[0] = (1.0f - t) * mass;
        out[1] = t * mass;
        return;
    }
    // Least-norm shares m = Aᵀ λ with A m = (mass, 0, 0): rows 1, x, z.
    double s[3][3] = {};
    for (int i = 0; i < n; ++i) {
        const double r[3] = {1.0, p[i].x, p[i].y};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) s[a][b] += r[a] * r[b];
    }
    const double det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                       s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                       s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
    if (std::abs(det) < 1e-9) {  // wheels in a line: equal shares
        for (int i = 0; i < n; ++i) out[i] = mass / static_cast<float>(n);
        return;
    }
    // λ = S⁻¹ (mass, 0, 0): the first column of the inverse (cofactors / det).
    const double l0 = (s[1][1] * s[2][2] - s[1][2] * s[2][1]) / det * mass;
    const double l1 = -(s[1][0] * s[2][2] - s[1][2] * s[2][0]) / det * mass;
    const double l2 = (s[1][0] * s[2][1] - s[1][1] * s[2][0]) / det * mass;
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        out[i] = std::max(0.0f, static_cast<float>(l0 + l1 * p[i].x + l2 * p[i].y));
        total += out[i];
    }
    for (int i = 0; i < n; ++i) out[i] = total > 0.0f ? out[i] * mass / total : mass / static_cast<float>(n);
}

struct Work {
    WheelCollider* wheel;
    bool grounded;
    float extension;  // metres below full compression, 0 .. suspensionDistance
    btVector3 point, normal;
    Collider* ground;
    RigidBody* groundBody;  // a body under the wheel, which feels the reaction
    float load;             // N, this sub-step
    float forceSum;
    float longSlip, latSlip;
    btVector3 forward, side;
};

}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
    const float s = std::abs(slip);
    if (s < extremumSlip) {
        const float t = s / extremumSlip;
        return extremumValue * t * (2.0f - t);
    }
    if (s < asymptoteSlip) {
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        return extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
    }
    return asymptoteValue;
}

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    if (physics_) physics_->state().removeWheel(*this);
}

void WheelCollider::onEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::of(world())) physics->state().addWheel(*this);
}

void WheelCollider::onDisable() {
    if (physics_) physics_->state().removeWheel(*this);
}

float WheelCollider::rpm() const { return omega_ * 60.0f / glm::two_pi<float>(); }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!isGrounded()) return false;
    hit = hit_;
    return true;
}

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Node& n = node();
    const glm::vec3 up = body_ ? body_->rotation() * glm::vec3(0, 1, 0) : n.up();
    const float extension = (1.0f - compression_) * std::max(0.0f, suspensionDistance);
    position = n.position() - up * extension;
    rotation = n.rotation() * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(spinAngle_, glm::vec3(1, 0, 0));
}

namespace physics_detail {

void WheelStepper::step(WorldState& state, RigidBody& body, float dt) {
    static std::vector<Work> work;  // reused step after step
    static std::vector<glm::vec2> planar;
    static std::vector<float> shares;
    work.clear();
    planar.clear();

    btRigidBody& rb = *body.body_;
    const btTransform& com = rb.getCenterOfMassTransform();
    const btVector3 up = com.getBasis().getColumn(1);
    const btVector3 centre = com.getOrigin();

    for (WheelCollider* w : body.wheels_) {
        w->grounded_ = false;
        const bool valid = std::isfinite(w->radius + w->mass + w->suspensionDistance) && w->radius > 0.0f &&
                           w->mass > 0.0f && w->suspensionDistance >= 0.0f;
        if (!valid) {
            if (!w->reportedInvalid_)
                log::error("WheelCollider on '", w->node().path(),
                           "': radius and mass must be positive and the suspension distance non-negative");
            w->reportedInvalid_ = true;
            continue;
        }
        w->reportedInvalid_ = false;
        if (body.kinematic_) continue;  // a kinematic body is moved, not carried

        // One ray along the body's down axis, from the top of the wheel at full compression
        // to its bottom at full extension.
        const float r = w->radius, d = w->suspensionDistance;
        const btVector3 mount = toBt(w->node().position());
        const btVector3 from = mount + up * r;
        const btVector3 to = mount - up * (d + r);
        ClosestRay ray;
        ray.filter.ignore = &rb;
        Work k{w,    false, d,    btVector3(0, 0, 0), btVector3(0, 0, 0), nullptr, nullptr, 0.0f,
               0.0f, 0.0f,  0.0f, btVector3(0, 0, 0), btVector3(0, 0, 0)};
        if (castRay(state.dynamics, from, to, ray)) {
            k.grounded = true;
            k.extension = std::clamp(ray.m_closestHitFraction * (d + 2.0f * r) - 2.0f * r, 0.0f, d);
            k.point = from.lerp(to, ray.m_closestHitFraction);
            k.normal = ray.normal.length2() > 0.0f ? ray.normal.normalized() : up;
            k.ground = ray.collider;
            RigidBody* g = Queries::bodyOf(ray.m_collisionObject);
            k.groundBody = g && g->inBulletWorld_ ? g : nullptr;
        }
        work.push_back(k);
        const btVector3 local = com.getBasis().transpose() * (mount - centre);
        planar.emplace_back(local.x(), local.z());
    }
    if (work.empty()) return;

    shares.resize(work.size());
    sprungShares(planar.data(), static_cast<int>(work.size()), body.mass_, shares.data());
    const float g = body.useGravity_ ? glm::length(state.gravity) : 0.0f;

    const int subSteps = rb.getLinearVelocity().length() < kSubStepSpeed ? kLowSpeedSubSteps : 1;
    const float h = dt / static_cast<float>(subSteps);
    // Gravity goes in with the sub-steps, after the wheels have pushed (Bullet's own is off
    // for this step, see WorldState::step): the preload then cancels it in every sub-step,
    // and the damper only ever sees the body's real motion.
    const btVector3 gravityStep =
        body.useGravity_ ? toBt(state.gravity) * h * rb.getLinearFactor() : btVector3(0, 0, 0);
    rb.setGravity(btVector3(0, 0, 0));
    body.gravityInWheels_ = true;
    int grounded = 0;
    for (const Work& k : work) grounded += k.grounded ? 1 : 0;

    auto contactVelocity = [&rb](const Work& k, const btVector3& at) {
        btVector3 v = rb.getVelocityInLocalPoint(at - rb.getCenterOfMassPosition());
        if (k.groundBody)
            v -= k.groundBody->body_->getVelocityInLocalPoint(at - k.groundBody->body_->getCenterOfMassPosition());
        return v;
    };
    // How fast a suspension shortens: the contact closing along the ground's normal, seen
    // along the suspension axis. The contact's velocity along the body's up axis would not
    // do: a body pitched a degree riding at 50 m/s would read a metre a second of
    // compression on flat ground, and its damper would bounce it off the road.
    auto closingSpeed = [&](const Work& k) {
        const btScalar along = std::max(up.dot(k.normal), btScalar(0.5));
        return -contactVelocity(k, k.point).dot(k.normal) / along;
    };
    auto push = [&rb](const Work& k, const btVector3& impulse, const btVector3& at) {
        rb.applyImpulse(impulse, at - rb.getCenterOfMassPosition());
        if (k.groundBody && !k.groundBody->kinematic_)
            k.groundBody->body_->applyImpulse(-impulse, at - k.groundBody->body_->getCenterOfMassPosition());
    };

    for (int s = 0; s < subSteps; ++s) {
        // Suspension: every wheel's load from the same state, then all pushes. A preloaded
        // spring rests at its target whatever the load; a contact can only push; the damper
        // never reverses the motion it damps within a sub-step.
        for (std::size_t i = 0; i < work.size(); ++i) {
            Work& k = work[i];
            WheelCollider& w = *k.wheel;
            w.sprungMass_ = shares[i];
            k.load = 0.0f;
            if (!k.grounded) continue;
            const float d = w.suspensionDistance;
            const float compression = d > 0.0f ? 1.0f - k.extension / d : 1.0f;
            const float approach = closingSpeed(k);
            const float massUp =
                effectiveMass(rb, k.point - rb.getCenterOfMassPosition(), up) / static_cast<float>(grounded);
            float damper = w.suspensionSpring.damper * approach;
            damper = sign(damper) * std::min(std::abs(damper), massUp * std::abs(approach) / h);
            const JointSpring& js = w.suspensionSpring;
            const float spring = std::max(0.0f, w.sprungMass_ * g + js.spring * (compression - js.targetPosition) * d);
            k.load = std::max(0.0f, spring + damper);
            k.forceSum += k.load;
        }
        for (const Work& k : work)
            if (k.load > 0.0f) push(k, up * (k.load * h), k.point);

        // Tyres and spin, wheel by wheel.
        for (Work& k : work) {
            WheelCollider& w = *k.wheel;
            const float r = w.radius;
            const float inertia = 0.5f * w.mass * r * r;
            float tyreTorque = 0.0f;
            const glm::quat steer =
                w.node().rotation() * glm::angleAxis(glm::radians(w.steerAngle), glm::vec3(0, 1, 0));
            btVector3 f = toBt(steer * glm::vec3(0, 0, 1));
            f -= k.normal * f.dot(k.normal);
            if (k.load > 0.0f && f.length2() > 1e-8f) {
                const btVector3 fwd = f.normalized();
                const btVector3 side = k.normal.cross(fwd);
                const btVector3 at = k.point + up * w.forceAppPointDistance;
                const btVector3 relAt = at - rb.getCenterOfMassPosition();
                const btVector3 v = contactVelocity(k, at);
                const float vLong = v.dot(fwd), vLat = v.dot(side);
                const float floor = std::max(std::abs(vLong), kSlipSpeedFloor);
                const float slip = w.omega_ * r - vLong;
                const float longSlip = slip / floor;
                const float latSlip = std::atan(vLat / floor);
                const WheelFrictionCurve& fc = w.forwardFriction;
                const WheelFrictionCurve& sc = w.sidewaysFriction;
                float fx = sign(longSlip) * fc.evaluate(longSlip) * fc.stiffness * k.load;
                float fy = -sign(latSlip) * sc.evaluate(latSlip) * sc.stiffness * k.load;
                // Friction circle: both directions share the tyre's peak grip.
                const float peakX = std::max(fc.extremumValue, fc.asymptoteValue) * std::abs(fc.stiffness) * k.load;
                const float peakY = std::max(sc.extremumValue, sc.asymptoteValue) * std::abs(sc.stiffness) * k.load;
                if (peakX > 0.0f && peakY > 0.0f) {
                    const float u = (fx / peakX) * (fx / peakX) + (fy / peakY) * (fy / peakY);
                    if (u > 1.0f) {
                        fx /= std::sqrt(u);
                        fy /= std::sqrt(u);
                    }
                }
                // Stiff tyres at low speed would overshoot: a sub-step's friction impulse never
                // exceeds what stops the sliding it works against.
                const float maxY = effectiveMass(rb, relAt, side) * std::abs(vLat) / h;
                fy = sign(fy) * std::min(std::abs(fy), maxY);
                const float maxX = std::abs(slip) / (1.0f / effectiveMass(rb, relAt, fwd) + r * r / inertia) / h;
                fx = sign(fx) * std::min(std::abs(fx), maxX);
                push(k, (fwd * fx + side * fy) * h, at);
                tyreTorque = -fx * r;
                k.longSlip = longSlip;
                k.latSlip = latSlip;
                k.forward = fwd;
                k.side = side;
            }

            // Spin: semi-implicit, with the brake holding a stopped wheel and never reversing it.
            const float omega = w.omega_;
            const float drive = w.motorTorque + tyreTorque;
            const float brakeLimit = std::max(0.0f, w.brakeTorque);
            float brake = 0.0f;
            if (brakeLimit > 0.0f) {
                if (omega == 0.0f && std::abs(drive) <= brakeLimit) continue;  // held
                brake = -sign(omega != 0.0f ? omega : drive) * brakeLimit;
            }
            float next = (omega + h * (drive + brake) / inertia) / (1.0f + w.wheelDampingRate * h / inertia);
            if (brakeLimit > 0.0f && omega != 0.0f && sign(next) != sign(omega)) next = 0.0f;
            w.omega_ = next;
        }

        rb.setLinearVelocity(rb.getLinearVelocity() + gravityStep);
        // Where each suspension will be at the next sub-step, moving as the body now does.
        for (Work& k : work)
            if (k.grounded)
                k.extension = std::clamp(k.extension - closingSpeed(k) * h, 0.0f, k.wheel->suspensionDistance);
    }

    for (Work& k : work) {
        WheelCollider& w = *k.wheel;
        w.grounded_ = k.grounded;
        const float d = w.suspensionDistance;
        if (k.grounded) {
            const btVector3 mount = toBt(w.node().position());
            const float measured = std::clamp((mount - k.point).dot(up) - w.radius, 0.0f, d);
            w.compression_ = d > 0.0f ? 1.0f - measured / d : 1.0f;
            w.hit_.point = toGlm(k.point);
            w.hit_.normal = toGlm(k.normal);
            w.hit_.forwardDir = toGlm(k.forward);
            w.hit_.sidewaysDir = toGlm(k.side);
            w.hit_.force = k.forceSum / static_cast<float>(subSteps);
            w.hit_.forwardSlip = -k.longSlip;
            w.hit_.sidewaysSlip = k.latSlip;
            w.hit_.collider = k.ground;
        } else {
            w.compression_ = 0.0f;
        }
        w.spinAngle_ = std::fmod(w.spinAngle_ + w.omega_ * dt, glm::two_pi<float>());
    }
}

}  // namespace physics_detail

}  // namespace engine
