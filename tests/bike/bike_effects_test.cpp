/*
 * Drives the sounds, lights, particles and skid marks of a bike by writing its state fields and
 * calling the hooks of a BikeEffectsPlayer directly. Many of those hooks move a volume, intensity
 * or rate only part of the way per call, so the tests preset a starting value and check the result
 * of one pass or of a counted number. The install tests step the world instead, to see which bikes
 * get effects and that the ride stays identical with them. The closing test steps a ridden bike
 * and checks that its front wheel turns with the handlebar.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bike/bike_effects_player.h"
#include "bike/bike_effects_rig.h"
#include "bike/police_lights.h"
#include "bike/skidmarks.h"
#include "bike/wheel_skidmarks.h"
#include "bike_fixture.h"
#include "content/scenes/game_scenes.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_names.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

// What a seen and heard bike shows and plays, driven through the effect hooks of its step.
namespace {

namespace sounds = engine::sounds;

// Opens the engine-sound state the bike keeps for its effects, to set up a case.
struct MixProbe : BikeEffectsPlayer {
    using BikeEffects::pitch;
    using BikeEffects::pitchDelay;
    using BikeEffects::shiftTime;
};

// A bike dressed with its effects (lights, flames, dust template, skid marks) as a race in a
// window dresses it.
BikeControl& dressedBike(BikeWorld& w, const BikeEntry& entry = defaultBikeEntry()) {
    BikeControl& b = w.addBike(entry);
    // The tests read the lights, flames and skid-mark component straight after this call without
    // stepping the world, so the rig has to have them ready once it is added.
    b.node().addComponent<BikeEffectsRig>();
    return b;
}

// The expected pitch is (rpm - 700) / 3300 + 1.2, so 700 rpm gives 1.2, 2350 gives 1.7 and 4000
// gives 2.2. The two 2350 rows differ only in the pitch before: falling from 2.0 raises the low
// loop, rising from 1.5 raises the high one. In gear 0 or with a stopped engine the pitch keeps
// its starting 1.0, the idle loop swells and the high loop fades.
TEST(EngineSound, TheThreeLoopsFollowTheRpm) {
    const struct {
        const char* what;
        float rpm;
        int gear;
        float accel, pitchBefore;
        float idle, low, high, pitch;  // after one step from volumes of 0.5 and pitches of 1
    } cases[] = {
        {"idle rpm in gear, coasting", 700, 1, 0, 1.2f, 0.51f, 0.6f, 0.4f, 1.2f},
        {"revving on the throttle", 4000, 3, 1, 2.0f, 0.41f, 0.4f, 0.6f, 2.2f},
        {"falling off the throttle", 2350, 2, 0, 2.0f, 0.46f, 0.6f, 0.4f, 1.7f},
        {"rising without throttle", 2350, 2, 0, 1.5f, 0.46f, 0.4f, 0.6f, 1.7f},
        {"neutral or reverse whatever the rpm", 4000, 0, 1, 2.0f, 0.55f, 0.5f, 0.45f, 1.0f},
        {"engine stopped", 0, 2, 0, 2.0f, 0.55f, 0.5f, 0.45f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BikeWorld w;
        BikeControl& b = w.addBike();
        MixProbe mix;
        BikeControl::BikeSounds& s = b.bikeSounds;
        // Known starting values make the outcome of a single step predictable.
        for (engine::AudioSource* a : {s.IdleEngine.get(), s.LowEngine.get(), s.HighEngine.get()}) {
            a->volume = 0.5f;
            a->pitch = 1.0f;
        }
        b.motorRPM = c.rpm;
        b.currentGear = c.gear;
        b.accel = c.accel;
        // These accessors hand back references to state kept for this bike, so the case can write
        // it. A shift time of zero keeps the after-shift behaviour out of the comparison.
        MixProbe::pitchDelay(b) = c.pitchBefore;
        MixProbe::shiftTime(b) = 0.0f;
        mix.engineSound(b);
        EXPECT_NEAR(s.IdleEngine->volume, c.idle, 1e-5f);
        EXPECT_NEAR(s.LowEngine->volume, c.low, 1e-5f);
        EXPECT_NEAR(s.HighEngine->volume, c.high, 1e-5f);
        EXPECT_NEAR(s.HighEngine->pitch, c.pitch, 1e-5f);
        EXPECT_NEAR(s.LowEngine->pitch, c.pitch, 1e-5f);
        // Only the volume of the idle loop follows the engine; its pitch stays as it was.
        EXPECT_EQ(s.IdleEngine->pitch, 1.0f);
    }
}

TEST(EngineSound, AfterAShiftTheLowLoopCarriesTheEngineForTenStepsEvenOnFullThrottle) {
    BikeWorld w;
    BikeControl& b = w.addBike();
    MixProbe mix;
    b.currentGear = 3;
    b.accel = 1.0f;
    MixProbe::shiftTime(b) = 1.0f;  // what ShiftUp leaves
    int lowSteps = 0;
    for (int step = 0; step < 14; ++step) {
        // Rising revs on full throttle would normally favour the high loop, so a louder low loop
        // here can only come from the shift.
        b.motorRPM = 3000.0f + 50.0f * step;  // rising
        mix.engineSound(b);
        if (b.bikeSounds.LowEngine->volume > b.bikeSounds.HighEngine->volume) ++lowSteps;
    }
    // One step of slack is left on either side of ten. The count skips a step where both loops are
    // equally loud, and the volumes start from whatever the bike was built with.
    EXPECT_GE(lowSteps, 9);
    EXPECT_LE(lowSteps, 11);
    EXPECT_GT(b.bikeSounds.HighEngine->volume, b.bikeSounds.LowEngine->volume);
    // The last step ran at 3000 + 50 * 13 = 3650 rpm, which gives a pitch of about 2.09. The pitch
    // has followed the revs although the low loop was carrying the sound.
    EXPECT_FLOAT_EQ(MixProbe::pitch(b), (3650.0f - 700.0f) / 3300.0f + 1.2f);
}

TEST(BrakeLights, GlowWhileBrakingOrStandingAndFadeWhileRiding) {
    BikeWorld w;
    BikeControl& b = dressedBike(w);
    BikeEffectsPlayer player;
    engine::Light* light = b.bikeLights.brakeLights[0]->getComponent<engine::Light>();
    ASSERT_NE(light, nullptr);
    // Negative accel is braking. A speed below 1 counts as standing even with some throttle (0.5
    // at speed 0.5), while exactly 1 without braking already fades.
    const struct {
        float accel, speed, target;
    } cases[] = {{0.0f, 0.0f, 8.0f}, {0.5f, 0.5f, 8.0f}, {-1.0f, 40.0f, 8.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 40.0f, 0.0f}};
    for (const auto& c : cases) {
        // Starting halfway between the two targets shows both directions: one pass gives 4.4
        // towards 8 or 3.6 towards 0.
        light->intensity = 4.0f;
        b.accel = c.accel;
        b.speed = c.speed;
        player.brakeLights(b);
        // Ten per cent of the way each step.
        EXPECT_NEAR(light->intensity, 4.0f + (c.target - 4.0f) * 0.1f, 1e-5f) << c.accel << " " << c.speed;
    }

    // The tail lamp glass brightens with them.
    engine::Node* tail = b.node().findDeep("TailLamp");
    ASSERT_NE(tail, nullptr);
    BikeEffectsPlayer::BrakeLamp lamp;
    lamp.glass = tail->getComponent<engine::MeshRenderer>();
    // The list keeps a copy of the lamp, but both copies refer to the same renderer, so the checks
    // below can look through the local one.
    player.brakeLamps.push_back(lamp);
    b.speed = 0.0f;
    // The light already stands at its target, so the pass leaves it at 8 and the glass must show
    // its full lit colour. The second half does the same at 0 for the dark colour.
    light->intensity = 8.0f;
    player.brakeLights(b);
    const auto near = [](const glm::vec4& a, const glm::vec4& b) { return glm::distance(a, b) < 1e-5f; };
    EXPECT_TRUE(near(lamp.glass->material.baseColor, lamp.lit));
    b.speed = 50.0f;
    light->intensity = 0.0f;
    player.brakeLights(b);
    EXPECT_TRUE(near(lamp.glass->material.baseColor, lamp.dark));
}

TEST(BikeEffectsBoost, TheBoostSoundAndFlamesRiseWhileBoostingAndDieAwayAfter) {
    BikeWorld w;
    BikeControl& b = dressedBike(w);
    BikeEffectsPlayer player;
    engine::AudioSource& nitro = *b.bikeSounds.nitro;
    engine::ParticleSystem* flame = b.bikeParticles.shiftParticle1->getComponent<engine::ParticleSystem>();
    ASSERT_NE(flame, nullptr);
    b.powerShift = 60.0f;
    // Each boosting pass closes a fifth of the gap to full volume: 0 to 0.2, then 0.2 + 0.8 * 0.2
    // = 0.36 on the next call.
    player.boost(b, true, 0.02f);
    EXPECT_TRUE(nitro.isPlaying());
    EXPECT_NEAR(nitro.volume, 0.2f, 1e-6f);
    EXPECT_NEAR(flame->emissionRate, 10.0f, 1e-5f);
    b.powerShift = 0.0f;  // the reserve ran out: the flames die while the sound goes on
    player.boost(b, true, 0.02f);
    EXPECT_NEAR(flame->emissionRate, 8.0f, 1e-5f);

    // The fade is a fixed step of 0.04 per pass, not a share of what is left, so the sound does
    // reach zero. The flame's rate keeps shrinking by a fifth, from 8 to 6.4.
    player.boost(b, false, 0.02f);
    EXPECT_NEAR(nitro.volume, 0.36f - 0.04f, 1e-5f);
    EXPECT_NEAR(flame->emissionRate, 8.0f * 0.8f, 1e-5f);
    // The sound plays on while it fades and stops once silent, about nine passes later.
    int passes = 1;
    // From 0.36 in steps of 0.04 silence takes nine passes, counting the one above. Rounding may
    // add one, hence the limit of 11, and the bound of 20 ends the loop if the volume never gets
    // there.
    while (nitro.volume > 0.0f && passes < 20) {
        EXPECT_TRUE(nitro.isPlaying());
        player.boost(b, false, 0.02f);
        ++passes;
    }
    EXPECT_EQ(nitro.volume, 0.0f);
    EXPECT_FALSE(nitro.isPlaying());
    EXPECT_LE(passes, 11);
}

// One wheel pass over a surface, on a fresh bike each time.
struct SurfaceCase {
    const char* what;
    const char* tag;
    // 0 is the front wheel, 1 the rear.
    int wheel;
    // The slip is sideways and given here as a magnitude; the test hands it over with a minus
    // sign.
    float speed, accel, slip;
    bool brake;
    bool emitting;
    float volume;      // after the pass, from a starting volume of 0.3
    const char* clip;  // the clip after the pass
};

TEST(SurfaceEffects, ParticlesAndSoundsFollowTheSurfaceUnderTheTyre) {
    const SurfaceCase cases[] = {
        {"rolling on the street", "street", 1, 80, 1, 0.0f, false, false, 0.3f * 0.8f, sounds::kRollStreet},
        {"rolling on dirt throws dust", "dirt", 1, 80, 1, 0.0f, false, true, 0.5f, sounds::kRollDirt},
        {"dirt below speed 5 does not", "dirt", 1, 4, 1, 0.0f, false, false, 0.3f * 0.8f, sounds::kRollDirt},
        {"handbrake at 30", "street", 1, 30, 0, 0.0f, true, true, 0.5f, sounds::kSkid},
        {"handbrake at 90", "street", 1, 90, 0, 0.0f, true, true, 1.0f, sounds::kSkid},
        {"braking without a skid shows nothing", "street", 0, 40, -1, 0.0f, false, false, 0.3f * 0.8f,
         sounds::kRollStreet},
        {"braking in a sideways skid", "street", 0, 40, -1, 0.7f, false, true, 40.0f / 60.0f, sounds::kSkid},
        {"the skid sound starts before its smoke", "street", 1, 40, 1, 0.55f, false, false, 0.3f * 0.8f, sounds::kSkid},
        {"a front wheel skidding without braking keeps what it had", "street", 0, 40, 1, 0.7f, false, false, 0.3f,
         sounds::kSkid},
        {"standing still", "street", 1, 0.5f, 0, 0.0f, true, false, 0.3f * 0.8f, sounds::kRollStreet},
        {"an unknown surface changes no clip", "Untagged", 1, 30, 0, 0.0f, true, true, 0.5f, ""},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        BikeWorld w;
        BikeControl& b = dressedBike(w);
        engine::Node* ground = w.world.createNode("Ground");
        // The tag is how the surface under the tyre is told apart; it is matched against the
        // bike's hitGround entries.
        ground->setTag(c.tag);
        engine::WheelHit hit;
        hit.collider = ground->addComponent<engine::BoxCollider>();
        hit.sidewaysSlip = -c.slip;  // either side
        b.speed = c.speed;
        b.accel = c.accel;
        b.brake = c.brake;

        BikeEffectsPlayer player;
        player.wheelOnGround(b, c.wheel, hit);  // the first contact makes the wheel's effect node
        engine::Node* fx = b.node().find("WheelParticle");
        ASSERT_NE(fx, nullptr);
        auto* ps = fx->getComponent<engine::ParticleSystem>();
        auto* audio = fx->getComponent<engine::AudioSource>();
        // The reset makes the second pass show its own result, not what creating the node left
        // behind. The front-wheel row, which expects an untouched 0.3, depends on it. The clip is
        // not reset, but both passes see the same surface and bike state.
        ps->emitting = false;
        audio->volume = 0.3f;
        audio->stop();
        player.wheelOnGround(b, c.wheel, hit);
        EXPECT_EQ(ps->emitting, c.emitting);
        EXPECT_NEAR(audio->volume, c.volume, 1e-5f);
        EXPECT_EQ(audio->clip, c.clip);
    }
}

TEST(SurfaceEffects, EachWheelGetsOneEffectNodeTintedByItsSurfaceAndSilencedInTheAir) {
    BikeWorld w;
    BikeControl& b = dressedBike(w);
    engine::Node* ground = w.world.createNode("Ground");
    ground->setTag("grass");
    engine::WheelHit hit;
    hit.collider = ground->addComponent<engine::BoxCollider>();
    b.speed = 60.0f;
    BikeEffectsPlayer player;
    player.wheelOnGround(b, 0, hit);
    player.wheelOnGround(b, 1, hit);
    // A second contact of the same wheel has to reuse its node, so three calls still make two
    // nodes.
    player.wheelOnGround(b, 1, hit);
    std::vector<engine::Node*> made;
    // The children are walked because find returns a single node and both effect nodes have the
    // same name.
    for (std::size_t i = 0; i < b.node().childCount(); ++i)
        if (b.node().child(i)->name() == "WheelParticle") made.push_back(b.node().child(i));
    ASSERT_EQ(made.size(), 2u);
    const BikeControl::HitGround* grass = nullptr;
    for (const auto& h : b.bikeSetting.hitGround)
        if (h.tag == "grass") grass = &h;
    ASSERT_NE(grass, nullptr);
    // Index 1 is the rear wheel's node because the front wheel touched down first and the children
    // are listed in the order they were made.
    EXPECT_EQ(made[1]->getComponent<engine::ParticleSystem>()->startColor, grass->brakeColor);
    // At the rear wheel, not turned with the bike.
    EXPECT_NEAR(glm::distance(made[1]->position(), b.bikeWheels.wheels.wheelBack->position()), 0.0f, 1e-4f);

    // Lifting one wheel must silence that wheel alone; the front one goes on throwing grass.
    player.wheelInAir(b, 1);
    EXPECT_FALSE(made[1]->getComponent<engine::ParticleSystem>()->emitting);
    EXPECT_TRUE(made[0]->getComponent<engine::ParticleSystem>()->emitting);
}

TEST(SurfaceEffects, WithoutATemplateThereAreNone) {
    BikeWorld w;
    BikeControl& b = w.addBike();  // undressed: no template
    engine::Node* ground = w.world.createNode("Ground");
    ground->setTag("dirt");
    engine::WheelHit hit;
    hit.collider = ground->addComponent<engine::BoxCollider>();
    b.speed = 60.0f;
    BikeEffectsPlayer player;
    player.wheelOnGround(b, 1, hit);
    // The wheel has no effect node at this point, so the hook has to cope with there being nothing
    // to silence.
    player.wheelInAir(b, 1);
    EXPECT_EQ(b.node().find("WheelParticle"), nullptr);
}

TEST(SurfaceEffects, SkidMarksAreLaidOnlyWhileTheWheelIsOnTheGround) {
    BikeWorld w;
    BikeControl& b = dressedBike(w);
    WheelSkidmarks* rear = rearWheel(b).node().getComponent<WheelSkidmarks>();
    ASSERT_NE(rear, nullptr);
    BikeEffectsPlayer player;
    // The lift comes first so that the later check sees the component switched back on, not merely
    // still in its initial state.
    player.wheelInAir(b, 1);
    EXPECT_FALSE(rear->enabled());
    // The hit has no collider, so laying marks must not depend on knowing the surface.
    player.wheelOnGround(b, 1, engine::WheelHit{});
    EXPECT_TRUE(rear->enabled());
}

// Where the race scene dresses its bikes: only when the bikes are seen and heard.
TEST(BikeEffectsInstall, AWindowRaceDressesItsBikesAndAHeadlessOneDoesNot) {
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        BikeWorld w;
        content::GameData data;
        data.headlessRun = headless;
        // The headless flag reaches the bikes through the world's services. It is registered
        // before the first bike is built, and as a pointer, so `data` has to outlive the stepping.
        w.world.services().set<content::GameData>(&data);
        BikeEntry police = defaultBikeEntry();
        police.look.style = BikeLook::Style::cruiser;
        BikeControl& cruiser = w.addBike(police);
        BikeControl& sport = w.addBike(defaultBikeEntry(), {5.0f, 0.0f, 0.0f});
        BikeControl& aiPolice = w.addBike(police, {-5.0f, 0.0f, 0.0f});
        // The player is attached before the first step. That is what separates the two police
        // bikes below: the ridden one starts with dark lights, the other with them on.
        attachPlayerInput(cruiser);  // after building, as the race does; aiPolice has no player
        w.step();
        const bool dressed = !headless;
        // The concrete type of the bike's effects object shows whether it was dressed; the cast
        // gives null for any other type.
        EXPECT_EQ(dynamic_cast<BikeEffectsPlayer*>(&cruiser.effects()) != nullptr, dressed);
        EXPECT_EQ(dynamic_cast<BikeEffectsPlayer*>(&sport.effects()) != nullptr, dressed);
        // The three bikes share one Skidmarks object, so the count is 1 and not 3.
        EXPECT_EQ(w.world.findObjectsOfType<Skidmarks>().size(), dressed ? 1u : 0u);
        EXPECT_EQ(rearWheel(sport).node().getComponent<WheelSkidmarks>() != nullptr, dressed);
        EXPECT_EQ(sport.bikeLights.brakeLights[0]->getComponent<engine::Light>() != nullptr, dressed);
        EXPECT_EQ(cruiser.node().getComponent<PoliceLights>() != nullptr, dressed);
        EXPECT_EQ(sport.node().getComponent<PoliceLights>(), nullptr);
        // A headless run has no police lights, so this block is skipped there.
        if (auto* lights = cruiser.node().getComponent<PoliceLights>()) {
            EXPECT_FALSE(lights->activeLight);  // the player's police bike starts dark
            EXPECT_EQ(lights->RedLights.size(), 1u);
            EXPECT_EQ(lights->BlueLights.size(), 1u);
            EXPECT_TRUE(aiPolice.node().getComponent<PoliceLights>()->activeLight);
        }
    }
}

// The effects only watch: a ride with them is the ride without them, step for step.
TEST(BikeEffectsInstall, EffectsNeverChangeTheRide) {
    // Both rides get the same scripted input and differ only in the headless flag. The script
    // overlaps its phases: steering begins during the boost at step 151 and runs on into the
    // braking from step 250, so acceleration, boost, cornering and braking in a turn are all
    // compared.
    const auto ride = [](bool withEffects) {
        BikeWorld w;
        content::GameData data;
        data.headlessRun = !withEffects;
        w.world.services().set<content::GameData>(&data);
        BikeControl& b = w.addRider();
        std::vector<float> trace;
        for (int step = 0; step < 400; ++step) {
            w.input.setAxis("Vertical", step < 250 ? 1.0f : -1.0f);
            w.input.setAxis("Horizontal", step > 150 && step < 300 ? 0.6f : 0.0f);
            w.input.setKey(engine::Key::LeftShift, step > 120 && step < 200);
            w.step();
            const glm::vec3 p = b.node().position(), v = b.rigidbody()->velocity();
            // Eight values are stored per step, which the failure message below relies on: value
            // 19 is number 3 (the x velocity) of step 2.
            trace.insert(trace.end(), {p.x, p.y, p.z, v.x, v.y, v.z, b.motorRPM, b.gripDivisor()});
        }
        return trace;
    };
    const std::vector<float> plain = ride(false), dressed = ride(true);
    ASSERT_EQ(plain.size(), dressed.size());
    // The comparison is exact on purpose. A tolerance would hide a small push from the effects,
    // and stopping at the first difference names the step where the rides part.
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(plain[i], dressed[i]) << "value " << i % 8 << " of step " << i / 8;
}

}  // namespace

namespace {

// The front wheel, its fork sliders and fender turn about the raked steering axis with the
// handlebar; the wheel keeps spinning about its own axle.
TEST(BikeVisuals, TheFrontWheelTurnsWithTheHandlebar) {
    BikeWorld w;
    BikeControl& b = w.addRider();
    engine::Node* tyre = b.bikeWheels.wheels.wheelFront->find("Tyre");
    engine::Node* rearTyre = b.bikeWheels.wheels.wheelBack->find("Tyre");
    ASSERT_NE(tyre, nullptr);
    // Directions are taken in the bike's own frame, so the lean and heading it gains while
    // steering do not count as wheel turn. A wheel's right axis is its axle, which spinning leaves
    // in place.
    const glm::vec3 straight = b.node().inverseTransformDirection(tyre->right());
    w.input.setAxis("Horizontal", 1.0f);
    // The steering needs some steps to build up. The check for more than 10 degrees makes sure
    // there is a real turn to measure.
    w.step(20);
    const float angle = frontWheel(b).steerAngle;
    ASSERT_GT(angle, 10.0f);
    const glm::vec3 turned = b.node().inverseTransformDirection(tyre->right());
    const glm::vec3 bars = b.node().inverseTransformDirection(b.bikeSetting.bikeSteer->right());
    // The axle turns toward the same side as the bars, by about the steer angle (less the rake).
    EXPECT_NEAR(glm::dot(turned, bars), 1.0f, 0.05f);
    // Both axles are flattened onto the bike's horizontal plane and normalised before the angle is
    // taken. The clamp is needed because rounding can push the dot product just past 1, where acos
    // returns NaN.
    const float yaw = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(glm::vec3(turned.x, 0, turned.z)),
                                                                 glm::normalize(glm::vec3(straight.x, 0, straight.z))),
                                                        -1.0f, 1.0f)));
    // Turning about an axis raked by 25 degrees shows less yaw than the steer angle: cos 25 is
    // about 0.906, so 20 degrees of steer gives about 18.
    EXPECT_NEAR(yaw, angle * std::cos(glm::radians(25.0f)), 3.0f);
    // The rear wheel does not steer.
    const glm::vec3 rearAxle = b.node().inverseTransformDirection(rearTyre->right());
    // An unsteered axle still lies along the bike's x axis; fabs accepts it pointing to either
    // side.
    EXPECT_NEAR(std::fabs(rearAxle.x), 1.0f, 0.05f);
}

}  // namespace
