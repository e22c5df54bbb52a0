/*
 * Turns a bike's riding state into light, particles and sound, one method for each kind of effect.
 * Little is remembered here: fades start from the current value held by the light, particle system
 * or audio source, and the pitch, shift hold and wheel effect nodes are reached through accessors
 * that take the bike. The first ground contact of a wheel builds its effect node, later contacts
 * retune it by surface, and leaving the ground stops its particles and skid marks. Lights, sounds
 * and particle systems that a bike lacks are skipped.
 */
#include "bike/bike_effects_player.h"

#include <cmath>

#include "bike/bike_control.h"
#include "bike/wheel_skidmarks.h"
#include "engine/audio/audio_source.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/rotation.h"
#include "engine/time.h"
#include "engine/world.h"

namespace mathf = engine::mathf;

namespace {

// Gives null both for an empty reference and for a node without particles, so callers need one
// check.
engine::ParticleSystem* particlesOn(const engine::Weak<engine::Node>& n) {
    return n ? n->getComponent<engine::ParticleSystem>() : nullptr;
}

// `wheel` indexes the records unchecked and must be in range. A wheel without a collider or
// WheelSkidmarks is left alone.
void setSkidmarksEnabled(BikeControl& bike, int wheel, bool on) {
    const auto& records = bike.wheelRecords();
    const engine::WheelCollider* col = records[static_cast<std::size_t>(wheel)].collider.get();
    WheelSkidmarks* marks = col ? col->node().getComponent<WheelSkidmarks>() : nullptr;
    if (marks && marks->enabled() != on) marks->setEnabled(on);
}

}  // namespace

// A setting not listed here keeps the target's own value, so a new one that templates rely on must
// be added to the list.
void copyParticleSettings(const engine::ParticleSystem& from, engine::ParticleSystem& to) {
    to.emitting = from.emitting;
    to.emissionRate = from.emissionRate;
    to.startLifetime = from.startLifetime;
    to.startSpeed = from.startSpeed;
    to.startSize = from.startSize;
    to.startColor = from.startColor;
    to.endSizeScale = from.endSizeScale;
    to.fadeOut = from.fadeOut;
    to.gravity = from.gravity;
    to.drag = from.drag;
    to.coneAngle = from.coneAngle;
    to.spawnRadius = from.spawnRadius;
    to.maxParticles = from.maxParticles;
    to.worldSpace = from.worldSpace;
    to.additive = from.additive;
}

// The wheel only supplies the starting position; as a child of the bike, the node afterwards
// follows the bike and not the wheel's node.
engine::Node* makeWheelParticle(BikeControl& bike, engine::Node& wheel, const engine::Node& prefab) {
    engine::Node* n = bike.world().createNode("WheelParticle", &bike.node());
    n->setPositionAndRotation(wheel.position(), engine::rotation::identity());
    // If the template has no particle system the node gets only its audio source, and
    // wheelOnGround then returns early for that wheel.
    if (const auto* template_ = prefab.getComponent<engine::ParticleSystem>())
        copyParticleSettings(*template_, *n->addComponent<engine::ParticleSystem>());
    auto* audio = n->addComponent<engine::AudioSource>();
    audio->spatial = true;  // heard from the wheel
    return n;
}

// Glow while braking or standing, fade out while riding.
void BikeEffectsPlayer::brakeLights(BikeControl& bike) {
    const float target = bike.accel < 0.0f || bike.speed < 1.0f ? kBrakeLightOn : 0.0f;
    // -1 means no light has been found; the first one found sets the glow of all the lamp glass.
    float shown = -1.0f;
    for (const auto& ref : bike.bikeLights.brakeLights) {
        engine::Light* light = ref ? ref->getComponent<engine::Light>() : nullptr;
        if (!light) continue;
        // Each call closes a tenth of the gap: from 0 towards 8 it gives 0.8, then 1.52. The pace
        // therefore depends on how often this is called.
        light->intensity = mathf::lerp(light->intensity, target, 0.1f);
        if (shown < 0.0f) shown = light->intensity;
    }
    if (shown < 0.0f) return;
    const float t = mathf::clamp01(shown / kBrakeLightOn);
    for (const BrakeLamp& lamp : brakeLamps)
        if (engine::MeshRenderer* glass = lamp.glass.get())
            glass->material.baseColor = lamp.dark + (lamp.lit - lamp.dark) * t;
}

void BikeEffectsPlayer::boost(BikeControl& bike, bool boosting, float dt) {
    engine::AudioSource* nitro = bike.bikeSounds.nitro.get();
    engine::ParticleSystem* flames[] = {particlesOn(bike.bikeParticles.shiftParticle1),
                                        particlesOn(bike.bikeParticles.shiftParticle2)};
    if (boosting) {
        if (nitro) {
            nitro->volume = mathf::lerp(nitro->volume, 1.0f, dt * 10.0f);
            if (!nitro->isPlaying()) nitro->play();
        }
        // Flames need powerShift above 0 as well as boosting; once it runs out they die down while
        // the sound carries on.
        const float rate = bike.powerShift > 0.0f ? 50.0f : 0.0f;
        for (engine::ParticleSystem* ps : flames)
            if (ps) ps->emissionRate = mathf::lerp(ps->emissionRate, rate, dt * 10.0f);
    } else {
        if (nitro) {
            // moveTowards lands exactly on 0, which the test below needs before it stops the
            // source. From full volume this takes half a second.
            nitro->volume = mathf::moveTowards(nitro->volume, 0.0f, dt * 2.0f);
            if (nitro->volume == 0.0f && nitro->isPlaying()) nitro->stop();
        }
        for (engine::ParticleSystem* ps : flames)
            if (ps) ps->emissionRate = mathf::lerp(ps->emissionRate, 0.0f, dt * 10.0f);
    }
}

// Makes the node on first use and keeps it in the wheel's slot. Wheel 0 is the front and any other
// number takes the back wheel's visual. Without a template or visual the slot stays empty and the
// next call tries again.
engine::Node* BikeEffectsPlayer::wheelParticle(BikeControl& bike, int wheel) {
    engine::Weak<engine::Node>& slot = particleSlots(bike)[static_cast<std::size_t>(wheel)];
    if (slot) return slot.get();
    const engine::Node* prefab = bike.bikeParticles.brakeParticlePrefab.get();
    const BikeControl::ConnectWheel& c = bike.bikeWheels.wheels;
    engine::Node* visual = (wheel == 0 ? c.wheelFront : c.wheelBack).get();
    if (!prefab || !visual) return nullptr;
    slot = makeWheelParticle(bike, *visual, *prefab);
    return slot.get();
}

// Dust or smoke and the tyre's sound, by the surface the wheel touches.
void BikeEffectsPlayer::wheelOnGround(BikeControl& bike, int wheel, const engine::WheelHit& hit) {
    // Comes before the template check, so a bike without wheel particles still leaves marks.
    setSkidmarksEnabled(bike, wheel, true);
    if (!bike.bikeParticles.brakeParticlePrefab) return;
    engine::Node* fx = wheelParticle(bike, wheel);
    engine::ParticleSystem* ps = fx ? fx->getComponent<engine::ParticleSystem>() : nullptr;
    engine::AudioSource* audio = fx ? fx->getComponent<engine::AudioSource>() : nullptr;
    if (!ps || !audio) return;

    const float dt = bike.time().fixedDeltaTime;  // called from the physics step
    const float sideways = std::fabs(hit.sidewaysSlip);
    bool loose = false;  // the surface throws dust whenever it is ridden over
    // With no collider or no matching tag, `loose` stays false and the clip and colour of the last
    // matched surface remain.
    if (hit.collider) {
        const engine::Node& ground = hit.collider->node();
        // Every matching entry applies in turn, so the last one wins.
        for (const BikeControl::HitGround& entry : bike.bikeSetting.hitGround) {
            if (!ground.compareTag(entry.tag)) continue;
            loose = entry.grounded;
            // Braking or sliding puts the skid clip in at once, even over a playing sound.
            if ((bike.brake || sideways > 0.5f) && bike.speed > 1.0f)
                audio->clip = entry.brakeSound;
            else if (audio->clip != entry.groundSound && !audio->isPlaying())
                audio->clip = entry.groundSound;  // the rolling sound waits for the skid to end
            ps->startColor = entry.brakeColor;
        }
    }

    // At speed 5 or less, unbraked and without much slide, even loose ground falls to the next
    // branch and its dust stops.
    if (loose && bike.speed > 5.0f && !bike.brake) {
        ps->emitting = true;
        audio->volume = 0.5f;
        if (!audio->isPlaying()) audio->play();
    } else if ((!bike.brake && sideways <= 0.6f) || bike.speed <= 1.0f) {
        ps->emitting = false;
        audio->volume = mathf::lerp(audio->volume, 0.0f, dt * 10.0f);
    } else if (bike.accel < 0.0f || wheel == 1) {
        // Braking, or the rear wheel under the handbrake or in a sideways skid.
        if (!audio->isPlaying()) audio->play();
        ps->emitting = true;
        // Loudness follows speed: 30 gives 0.5, and 60 or more gives full volume.
        audio->volume = mathf::clamp(bike.speed / 60.0f, 0.0f, 1.0f);
    }
    // Otherwise the front wheel skids without braking input: it keeps what it had.
}

// Reads the slot directly and not through wheelParticle, so a wheel that has not yet touched the
// ground gets no node made for it.
void BikeEffectsPlayer::wheelInAir(BikeControl& bike, int wheel) {
    setSkidmarksEnabled(bike, wheel, false);
    const engine::Weak<engine::Node>& slot = particleSlots(bike)[static_cast<std::size_t>(wheel)];
    if (engine::ParticleSystem* ps = particlesOn(slot)) ps->emitting = false;
}

// Idle fades out as the engine revs; the high loop carries a rising or driven engine, the
// low loop a falling one and the moments just after a shift.
void BikeEffectsPlayer::engineSound(BikeControl& bike) {
    const BikeControl::BikeSetting& s = bike.bikeSetting;
    float& p = pitch(bike);
    // Idle rpm gives 1.2 and shift-up rpm 2.2; halfway between them gives 1.7. The lower limit of
    // 1 is reached a fifth of that span below idle. The two settings must differ, as their
    // difference is the divisor.
    p = mathf::clamp((bike.motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM) + 1.2f, 1.0f, 10.0f);
    float& hold = shiftTime(bike);
    // Drops by 0.1 per call and ends on exactly 0, which the comparison with 0 below depends on.
    hold = mathf::moveTowards(hold, 0.0f, 0.1f);

    engine::AudioSource* idle = bike.bikeSounds.IdleEngine.get();
    engine::AudioSource* low = bike.bikeSounds.LowEngine.get();
    engine::AudioSource* high = bike.bikeSounds.HighEngine.get();
    // A source's volume stays within 0 .. 1, so a target below 0 is silence, not a debt.
    const auto fade = [](engine::AudioSource* a, float to, float t) {
        if (a) a->volume = mathf::clamp01(mathf::lerp(a->volume, to, t));
    };
    // The clamp returns its bound itself, so testing for exactly 1 works. This branch leaves the
    // loops' pitch and the remembered pitch as they were.
    if (p == 1.0f || bike.currentGear == 0) {
        fade(idle, 1.0f, 0.1f);
        fade(low, 0.5f, 0.1f);
        fade(high, 0.0f, 0.1f);
        return;
    }
    // At idle rpm the target is 0.6; from a pitch of 1.8 upwards the idle loop fades to silence.
    fade(idle, 1.8f - p, 0.1f);
    float& last = pitchDelay(bike);
    if ((p > last || bike.accel > 0.0f) && hold == 0.0f) {
        fade(low, 0.0f, 0.2f);
        fade(high, 1.0f, 0.2f);
    } else {
        fade(low, 1.0f, 0.2f);
        fade(high, 0.0f, 0.2f);
    }
    if (high) high->pitch = p;
    if (low) low->pitch = p;
    // Must follow the comparison above, which needs the previous call's pitch. A steady pitch
    // without throttle counts as falling.
    last = p;
}
