/*
 * Turns a catalog entry into a bike's measurements and then into meshes and small components hung
 * on nodes the caller has already made. Measurements come first: one geometry record fixes where
 * fork, tank, seat, grips and pegs lie, and the mesh builders read it along with the look, so
 * neighbouring parts meet. Parts are gathered in builders by the node that moves them and by
 * material, then each builder becomes a child node. A run marked headless keeps just the front
 * steering node and its component, while lights, siren and brake lamp effects need game data and a
 * BikeControl already on the root.
 */
#include "content/visuals/bike_visuals.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "bike/bike_control.h"
#include "bike/bike_effects_rig.h"
#include "bike/police_lights.h"
#include "bike/rear_look_at.h"
#include "content/visuals/bike_builder.h"
#include "content/scenes/game_scenes.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_names.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/rotation.h"
#include "engine/world.h"

namespace content {
namespace {

namespace mf = engine::mesh_factory;
using Style = BikeLook::Style;

// Shared vertex colours as RGBA. The tail lamp red is also the base of the lit brake colour handed
// to the effects rig at the end of addBikeVisuals, so changing it changes both.
const glm::vec4 kTyre{0.05f, 0.05f, 0.055f, 1.0f};
const glm::vec4 kRimShadow{0.11f, 0.11f, 0.12f, 1.0f};
const glm::vec4 kChrome{0.74f, 0.74f, 0.77f, 1.0f};
const glm::vec4 kEngine{0.24f, 0.24f, 0.26f, 1.0f};
const glm::vec4 kSeat{0.07f, 0.07f, 0.08f, 1.0f};
const glm::vec4 kGlass{0.3f, 0.36f, 0.42f, 1.0f};
const glm::vec4 kDark{0.13f, 0.13f, 0.14f, 1.0f};
const glm::vec4 kHeadlamp{1.0f, 0.97f, 0.84f, 1.0f};
const glm::vec4 kTailLamp{0.95f, 0.08f, 0.06f, 1.0f};

glm::vec4 rgba(const glm::vec3& c) { return {c, 1.0f}; }

// Rotates about the part's own centre first and moves it to `p` second, so callers give the final
// centre whatever the tilt. The default quaternion is identity, with w first.
glm::mat4 pose(const glm::vec3& p, const glm::quat& q = glm::quat(1, 0, 0, 0)) {
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q);
}
// Angles are in degrees. A negative pitch leans a part's top rearward, as the -25 of the fork rake
// does.
glm::mat4 at(const glm::vec3& p, float pitch = 0.0f, float yaw = 0.0f, float roll = 0.0f) {
    return pose(p, engine::rotation::euler(pitch, yaw, roll));
}

// A box from `a` to `b`: `section` is its size across (x, then y, of the box's own frame,
// whose y lies as close to `up` as the direction allows).
void beam(mf::MeshBuilder& m, const glm::vec3& a, const glm::vec3& b, glm::vec2 section, const glm::vec4& colour,
          const glm::vec3& up = {0, 1, 0}) {
    // The box is made with its length on z, centred on its origin, then turned to face along
    // a-to-b and moved to the midpoint, so both ends land exactly on the given points.
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    // Coincident ends give no direction, and dividing by the length would produce NaN vertices, so
    // such a beam adds nothing.
    if (len < 1e-4f) return;
    const glm::vec3 dir = d / len;
    // A look rotation needs an up hint that isn't parallel to its direction. Within about 8
    // degrees of parallel (cosine above 0.99) the z axis takes over.
    const glm::vec3 hint = std::fabs(glm::dot(dir, up)) > 0.99f ? glm::vec3(0, 0, 1) : up;
    m.add(mf::box({section.x, section.y, len}), pose(0.5f * (a + b), engine::rotation::lookRotation(dir, hint)),
          colour);
}

// A round tube from `a` to `b`.
void tube(mf::MeshBuilder& m, const glm::vec3& a, const glm::vec3& b, float radius, const glm::vec4& colour,
          int segments = 8) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 1e-4f) return;
    const glm::vec3 dir = d / len;
    // The hint is there only to make the rotation well defined: a round section looks much the
    // same however it is rolled about its length.
    const glm::vec3 hint = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    m.add(mf::cylinder(radius, len, segments, mf::Axis::Z),
          pose(0.5f * (a + b), engine::rotation::lookRotation(dir, hint)), colour);
}

// No transform is set on the new node, so the builder's coordinates are those of `parent`. Each
// caller has to build in the space of the node it passes here.
engine::Node* meshChild(engine::World& world, engine::Node* parent, const char* name, const mf::MeshBuilder& m,
                        const engine::Material& material) {
    engine::Node* n = world.createNode(name, parent);
    engine::MeshPtr mesh = m.build();
    mesh->dropArraysOnceUploaded();  // nothing reads or edits a bike's parts once drawn
    n->addComponent<engine::MeshRenderer>(std::move(mesh), material);
    return n;
}

engine::Material paint() {
    // The colour comes from the mesh's vertices, so one material serves painted, chromed and dark
    // parts alike.
    engine::Material m;
    m.specular = 0.5f;
    return m;
}
engine::Material lamp() {
    // Unlit, so a lens keeps its full colour at night or in shade instead of darkening with the
    // scene.
    engine::Material m;
    m.unlit = true;
    m.castShadows = false;
    return m;
}

// Tyre, rim, spokes and hub about the wheel's x axis (the axle), so they turn with the
// wheel node and a rolling bike visibly spins them.
mf::MeshBuilder wheelMesh(const BikeGeometry& g, const BikeLook& look, bool front) {
    mf::MeshBuilder m;
    // Smaller layers are made wider so that they show on the wheel's sides: the tyre is w wide,
    // the dark disc w + 0.012, the rim w + 0.024 and the hub w + 0.05. The disc therefore stands 6
    // mm out from the tyre on each side and the rim another 6 mm, which keeps their faces from
    // coinciding.
    const float r = g.wheelRadius, w = g.tyreWidth;
    const glm::vec4 rim = rgba(look.wheelColor);
    m.add(mf::cylinder(r, w, 20, mf::Axis::X), glm::mat4(1.0f), kTyre);
    m.add(mf::cylinder(r * 0.8f, w + 0.012f, 20, mf::Axis::X), glm::mat4(1.0f), kRimShadow);
    const int ring = 16;
    for (int i = 0; i < ring; ++i) {
        const float a0 = 2.0f * engine::mathf::kPi * static_cast<float>(i) / ring;
        // The last chord ends at i + 1 = 16, a full turn, which closes the ring on its first
        // point.
        const float a1 = 2.0f * engine::mathf::kPi * static_cast<float>(i + 1) / ring;
        const glm::vec3 p0(0.0f, std::cos(a0) * r * 0.76f, std::sin(a0) * r * 0.76f);
        const glm::vec3 p1(0.0f, std::cos(a1) * r * 0.76f, std::sin(a1) * r * 0.76f);
        // With the axle as the up hint, the second section size runs across the wheel and the
        // first is the rim's radial thickness.
        beam(m, p0, p1, {0.045f, w + 0.024f}, rim, {1, 0, 0});
    }
    const bool wire = g.style == Style::cruiser;
    const int spokes = wire ? 12 : 5;
    for (int i = 0; i < spokes; ++i) {
        const float a = 2.0f * engine::mathf::kPi * static_cast<float>(i) / static_cast<float>(spokes);
        const glm::vec3 out(0.0f, std::cos(a) * r * 0.74f, std::sin(a) * r * 0.74f);
        // A spoke starts at 12% of its reach so that its inner end is buried in the hub. With a
        // radius of 0.3 it runs from 0.027 to 0.222 from the axle, and the hub's radius is 0.06.
        beam(m, out * 0.12f, out, {wire ? 0.012f : 0.04f, w * (wire ? 0.6f : 1.0f) + 0.024f}, wire ? kChrome : rim,
             {1, 0, 0});
    }
    m.add(mf::cylinder(0.06f, w + 0.05f, 10, mf::Axis::X), glm::mat4(1.0f), kChrome);
    if (front) {
        // Brake discs on both sides of the hub.
        for (float side : {-1.0f, 1.0f})
            m.add(mf::cylinder(r * 0.55f, 0.008f, 16, mf::Axis::X), at({side * (0.5f * w + 0.03f), 0, 0}), kChrome);
    }
    return m;
}

// Frame, engine, tank, seat, tail, exhaust and fairing: everything fixed to the visual body.
void bodyMesh(mf::MeshBuilder& m, mf::MeshBuilder& tailLamp, mf::MeshBuilder& headLamp, const BikeGeometry& g,
              const BikeLook& look) {
    // Coordinates are those of the visual body: origin on the ground, y up, z forward. The lamps
    // go to builders of their own because they need the unlit material, and the tail lamp must be
    // a separate renderer for the brake effect. `headLamp` stays empty unless a fairing carries
    // the lamps.
    const glm::vec4 body = rgba(look.bodyColor), accent = rgba(look.accentColor), frame = rgba(look.frameColor);
    const float axle = g.axleHeight, half = g.halfWheelbase, seat = look.seatHeight;
    const glm::vec3 head = g.steeringHead, pivot = g.swingarmPivot;
    // The engine is placed from the swingarm pivot, so it moves with the rear of the frame and not
    // with the steering head when the wheelbase changes.
    const float engineZ = pivot.z + 0.32f;

    // Frame rails from the steering head to the swingarm pivot, and the subframe under the seat.
    if (g.style == Style::cruiser) {
        // A cruiser gets a single central spine, a down tube and a flat cradle under the engine.
        // The other styles get mirrored rails that spread from 0.08 at the head to 0.13 at the
        // pivot.
        beam(m, head, {0.0f, seat - 0.05f, g.seatRear}, {0.07f, 0.07f}, frame);
        beam(m, head, {0.0f, axle - 0.08f, engineZ + 0.28f}, {0.06f, 0.06f}, frame);
        beam(m, {0.0f, axle - 0.08f, engineZ + 0.28f}, {0.0f, axle - 0.08f, pivot.z}, {0.12f, 0.05f}, frame);
    } else {
        for (float s : {-1.0f, 1.0f}) {
            beam(m, head + glm::vec3(s * 0.08f, 0, 0), pivot + glm::vec3(s * 0.13f, 0.06f, 0), {0.05f, 0.09f}, frame);
            beam(m, pivot + glm::vec3(s * 0.1f, 0.1f, 0), {s * 0.08f, seat - 0.06f, g.seatRear}, {0.03f, 0.03f}, frame);
        }
    }

    // Engine: crankcase, and a tilted block (sport, naked, touring) or a V-twin (cruiser).
    m.add(mf::box({0.28f, 0.28f, 0.42f}), at({0.0f, axle + 0.04f, engineZ}), kEngine);
    if (g.style == Style::cruiser) {
        const glm::vec3 crank(0.0f, axle + 0.14f, engineZ);
        for (float lean : {-32.0f, 32.0f}) {
            // Both cylinders lean from the same crank point, one 32 degrees forward and one 32
            // degrees back, which makes the V.
            const glm::vec3 dir = engine::rotation::euler(lean, 0.0f, 0.0f) * glm::vec3(0, 1, 0);
            for (int fin = 0; fin < 4; ++fin) {
                // The discs are 0.03 thick and 0.055 apart, so 0.025 gaps show between them as
                // fins. Their centres run from 0.1 to 0.265 along the lean.
                const glm::vec3 c = crank + dir * (0.1f + 0.055f * static_cast<float>(fin));
                m.add(mf::cylinder(0.085f, 0.03f, 12), pose(c, engine::rotation::fromToRotation({0, 1, 0}, dir)),
                      fin % 2 ? kChrome : kEngine);
            }
        }
    } else {
        m.add(mf::box({0.3f, 0.24f, 0.2f}), at({0.0f, axle + 0.26f, engineZ + 0.1f}, -18.0f), kEngine);
        m.add(mf::box({0.32f, 0.04f, 0.2f}), at({0.0f, axle + 0.4f, engineZ + 0.14f}, -18.0f), kChrome);
        // The radiator behind the front wheel.
        m.add(mf::box({0.34f, 0.26f, 0.05f}), at({0.0f, axle + 0.28f, engineZ + 0.34f}, -12.0f), kDark);
    }

    // Tank with a stripe, seat with a trim line, side covers.
    const float tankLen = g.tankFront - g.tankRear;
    const float tankMid = 0.5f * (g.tankFront + g.tankRear);
    // Tank, upper tank and stripe share one pitch so their faces stay parallel. The upper box
    // reaches 0.07 above its centre while the stripe, centred 0.072 higher and 0.012 thick, is
    // sunk a few millimetres into it and stands about 7 mm proud, so the two don't flicker.
    const float tankY = seat + (g.style == Style::cruiser ? 0.14f : 0.1f);
    const float tankWidth = g.style == Style::cruiser ? 0.34f : 0.38f;
    m.add(mf::box({tankWidth, 0.22f, tankLen}), at({0.0f, tankY, tankMid}, -7.0f), body);
    m.add(mf::box({tankWidth - 0.12f, 0.14f, tankLen * 0.8f}), at({0.0f, tankY + 0.1f, tankMid - 0.02f}, -7.0f), body);
    m.add(mf::box({0.07f, 0.012f, tankLen * 0.78f}), at({0.0f, tankY + 0.172f, tankMid - 0.02f}, -7.0f), accent);
    const float seatLen = g.seatFront - g.seatRear;
    const float seatMid = 0.5f * (g.seatFront + g.seatRear);
    m.add(mf::box({0.3f, 0.08f, seatLen}), at({0.0f, seat - 0.02f, seatMid}), kSeat);
    // The trim is 0.01 wider than the seat and overlaps its lower edge, so it shows as a 5 mm line
    // on each side.
    m.add(mf::box({0.31f, 0.025f, seatLen}), at({0.0f, seat - 0.07f, seatMid}), accent);
    m.add(mf::box({0.3f, 0.17f, 0.34f}), at({0.0f, seat - 0.17f, g.seatRear + 0.24f}), body);

    // Tail, rear fender, luggage; the tail lamp at the very back.
    glm::vec3 tail;
    // Each style has to set `tail`, because the lamp box after the switch is placed by it. A new
    // style needs a case here and in the switches of bikeGeometry.
    switch (g.style) {
        case Style::sport:
            m.add(mf::box({0.24f, 0.13f, 0.4f}), at({0.0f, seat + 0.04f, g.seatRear - 0.12f}, -12.0f), body);
            m.add(mf::box({0.25f, 0.02f, 0.3f}), at({0.0f, seat - 0.01f, g.seatRear - 0.1f}, -12.0f), accent);
            tail = {0.0f, seat + 0.07f, g.seatRear - 0.32f};
            break;
        case Style::naked:
            m.add(mf::box({0.2f, 0.09f, 0.26f}), at({0.0f, seat - 0.01f, g.seatRear - 0.08f}, -10.0f), body);
            tail = {0.0f, seat - 0.0f, g.seatRear - 0.22f};
            break;
        case Style::cruiser: {
            // A deep fender that follows the rear tyre.
            const float rr = g.wheelRadius + 0.06f;
            glm::vec3 last{};
            for (int i = 0; i <= 6; ++i) {
                // Angles start at the front of the rear wheel and go over the top: seven points
                // from 20 to 20 + 6 * 23 = 158 degrees, joined by six flat pieces. The lamp
                // position below uses the same 158, so it sits on the fender's rear edge; change
                // the two together.
                const float a = glm::radians(20.0f + 23.0f * static_cast<float>(i));
                const glm::vec3 p(0.0f, axle + std::sin(a) * rr, -half + std::cos(a) * rr);
                // The first point has no predecessor, so it is only remembered. The axle as up
                // hint makes the wide side span the tyre.
                if (i > 0) beam(m, last, p, {0.03f, g.tyreWidth + 0.07f}, body, {1, 0, 0});
                last = p;
            }
            tail = {0.0f, axle + std::sin(glm::radians(158.0f)) * rr, -half + std::cos(glm::radians(158.0f)) * rr};
            break;
        }
        case Style::touring:
            for (float s : {-1.0f, 1.0f})
                m.add(mf::box({0.2f, 0.34f, 0.5f}), at({s * 0.27f, axle + 0.16f, -half + 0.12f}), body);
            m.add(mf::box({0.42f, 0.3f, 0.38f}), at({0.0f, seat + 0.14f, g.seatRear - 0.16f}), body);
            m.add(mf::box({0.43f, 0.03f, 0.39f}), at({0.0f, seat + 0.2f, g.seatRear - 0.16f}), accent);
            tail = {0.0f, seat + 0.1f, g.seatRear - 0.36f};
            break;
    }
    tailLamp.add(mf::box({0.14f, 0.05f, 0.03f}), at(tail), kTailLamp);

    // Exhaust: a header from the front of the engine and a can (two long pipes on a cruiser).
    const glm::vec3 header(0.08f, axle - 0.06f, engineZ + 0.18f);
    if (g.style == Style::cruiser) {
        // Both pipes lie on the right, 0.11 apart. With a diameter of 0.09 that leaves a 0.02 gap,
        // and each drops 0.04 on its way to a point 0.15 behind the rear axle.
        for (float dy : {-0.04f, 0.07f})
            tube(m, header + glm::vec3(0.08f, dy + 0.1f, 0.0f), {0.2f, axle + dy, -half - 0.15f}, 0.045f, kChrome);
    } else {
        const glm::vec3 bend(0.14f, axle - 0.04f, pivot.z + 0.05f);
        tube(m, header, bend, 0.03f, kChrome);
        // The sport can rises to just under the seat, while the others end low, slightly ahead of
        // the rear axle.
        const glm::vec3 canEnd = g.style == Style::sport ? glm::vec3(0.17f, axle + 0.24f, g.seatRear + 0.02f)
                                                         : glm::vec3(0.2f, axle + 0.1f, -half + 0.05f);
        tube(m, bend, canEnd, g.style == Style::touring ? 0.07f : 0.06f, g.style == Style::sport ? kDark : kChrome);
    }

    // Foot pegs.
    for (float s : {-1.0f, 1.0f}) m.add(mf::box({0.09f, 0.03f, 0.04f}), at({s * g.peg.x, g.peg.y, g.peg.z}), frame);

    // Fixed fairing: nose, sides and screen, in proportion to `fairing` (sport and touring).
    if ((g.style == Style::sport || g.style == Style::touring) && look.fairing > 0.05f) {
        // Above the 0.05 gate the nose and screen have a fixed size, and the value scales the
        // height of the side panels: at 0.6 they are 0.34 * 0.6 = 0.204 tall. Side panels and
        // belly pan appear only above 0.4.
        const float f = look.fairing;
        const glm::vec3 nose(0.0f, look.handlebarHeight - 0.1f, head.z + 0.16f);
        m.add(mf::box({0.44f, 0.36f, 0.34f}), at(nose, 30.0f), body);
        m.add(mf::box({0.2f, 0.12f, 0.06f}), at(nose + glm::vec3(0.0f, -0.1f, 0.16f), 30.0f), kDark);
        const float screen = g.style == Style::touring ? 0.45f : 0.26f;
        m.add(mf::box({0.34f, 0.015f, screen}),
              at(nose + glm::vec3(0.0f, 0.16f + 0.3f * screen, -0.08f - 0.25f * screen),
                 g.style == Style::touring ? -70.0f : -40.0f),
              kGlass);
        if (f > 0.4f) {
            for (float s : {-1.0f, 1.0f}) {
                m.add(mf::box({0.04f, 0.34f * f, 0.62f}), at({s * 0.23f, axle + 0.22f, engineZ + 0.12f}, -8.0f), body);
                m.add(mf::box({0.045f, 0.05f, 0.5f}), at({s * 0.23f, axle + 0.18f, engineZ + 0.1f}, -8.0f), accent);
            }
            m.add(mf::box({0.32f, 0.1f, 0.5f}), at({0.0f, axle - 0.1f, engineZ}), body);
        }
        for (float s : {-1.0f, 1.0f})
            headLamp.add(mf::box({0.12f, 0.06f, 0.03f}), at(nose + glm::vec3(s * 0.09f, -0.02f, 0.17f), 30.0f),
                         kHeadlamp);
    }
}

// Bars, top clamp, fork tubes, headlamp and a screen: everything that steers.
void barsMesh(mf::MeshBuilder& m, mf::MeshBuilder& headLamp, const BikeGeometry& g, const BikeLook& look) {
    const glm::vec4 body = rgba(look.bodyColor), frame = rgba(look.frameColor);
    // The geometry is in body space but this mesh hangs on the handlebar node, which is moved and
    // raked. Subtracting the node's position and undoing the rake brings points into its own
    // frame, where y is the steering axis.
    const glm::quat toLocal = glm::inverse(g.rake);
    // This gives back the offset that bikeGeometry started from, for a sport bike (0.31, -0.06,
    // 0.03), so the bars end exactly at the `grip` point of the geometry.
    const glm::vec3 grip = toLocal * (g.grip - g.handlebar);
    const glm::vec3 axle = toLocal * (glm::vec3(0.0f, g.axleHeight, g.halfWheelbase) - g.handlebar);
    // addBikeVisuals computes the same spacing for the fork sliders. The two must agree or the
    // upper and lower fork legs will not line up.
    const float forkX = 0.5f * g.tyreWidth + 0.05f;
    const glm::vec4 forkColour = g.style == Style::sport || g.style == Style::touring ? kDark : kChrome;

    m.add(mf::box({2.0f * forkX + 0.08f, 0.04f, 0.1f}), at({0.0f, -0.07f, 0.0f}), frame);
    for (float s : {-1.0f, 1.0f}) {
        const glm::vec3 top(s * forkX, -0.05f, 0.0f);
        // The upper tube stops 55% of the way to the axle, since the rest must follow the
        // suspension. The slider built on the axle reaches 0.42 back up and covers the gap: with
        // bars 0.65 above and 0.25 behind the axle the distance is 0.70, the gap 0.31, and the
        // overlap about 0.11.
        tube(m, top, glm::vec3(s * forkX, 0.0f, 0.0f) + axle * 0.55f, 0.028f, forkColour);
        const glm::vec3 g2(s * grip.x, grip.y, grip.z);
        if (g.style == Style::sport) {
            beam(m, {s * (forkX + 0.02f), -0.05f, 0.0f}, g2, {0.03f, 0.03f}, kDark);
        } else if (g.style == Style::cruiser) {
            tube(m, {s * 0.08f, -0.05f, 0.0f}, {s * 0.1f, grip.y, grip.z + 0.02f}, 0.02f, kChrome);
        }
        // The rubber is shifted inward, so it covers from 0.095 inside the grip point to 0.015
        // beyond it.
        m.add(mf::box({0.11f, 0.04f, 0.04f}), at(g2 - glm::vec3(s * 0.04f, 0, 0)), kSeat);
        if (g.style == Style::naked || g.style == Style::touring) {
            tube(m, {s * (grip.x - 0.12f), grip.y, grip.z}, {s * (grip.x - 0.06f), grip.y + 0.22f, grip.z - 0.03f},
                 0.008f, kDark, 5);
            m.add(mf::box({0.1f, 0.06f, 0.02f}), at({s * (grip.x - 0.05f), grip.y + 0.25f, grip.z - 0.03f}), kDark);
        }
    }
    // A sport bike has a separate bar on each side, made in the loop above, so it gets no bar
    // across.
    if (g.style != Style::sport)
        beam(m, {-grip.x, grip.y, grip.z}, {grip.x, grip.y, grip.z}, {0.025f, 0.025f}, kChrome);
    m.add(mf::box({0.16f, 0.07f, 0.09f}), at({0.0f, 0.03f, -0.04f}, -20.0f), kDark);

    if (g.style == Style::naked || g.style == Style::cruiser) {
        const glm::vec3 lampAt(0.0f, -0.2f, 0.14f);
        m.add(mf::cylinder(0.1f, 0.12f, 14, mf::Axis::Z), at(lampAt), g.style == Style::cruiser ? kChrome : body);
        // The lens is 0.02 thick and centred 0.065 ahead, so it projects 0.015 from the front of
        // its shell, which ends at 0.06.
        headLamp.add(mf::cylinder(0.085f, 0.02f, 14, mf::Axis::Z), at(lampAt + glm::vec3(0, 0, 0.065f)), kHeadlamp);
        if (look.fairing > 0.05f) {
            if (g.style == Style::cruiser) {
                // The screen grows with the fairing value and stops at 0.5, reached at 0.3. Its
                // centre rises by half its height, so the lower edge stays near the clamp.
                const float tall = std::min(0.2f + look.fairing, 0.5f);
                m.add(mf::box({0.46f, tall, 0.012f}), at({0.0f, 0.05f + 0.5f * tall, 0.16f}, -12.0f), kGlass);
            } else {
                m.add(mf::box({0.3f, 0.2f, 0.04f}), at({0.0f, -0.06f, 0.2f}, -25.0f), body);
                m.add(mf::box({0.24f, 0.1f, 0.01f}), at({0.0f, 0.06f, 0.18f}, -30.0f), kGlass);
            }
        }
    }
}

// Turns the front wheel and fork about the raked steering axis by the front wheel
// collider's steer angle, as the handlebar turns. It moves meshes only.
class FrontWheelSteer : public engine::Component {
public:
    // Weak references, because the bike or the node can go before this component does; update()
    // then does nothing.
    engine::Weak<BikeControl> bike;
    engine::Weak<engine::Node> steer;  // between the front axle and the wheel
    glm::quat rake{1.0f, 0.0f, 0.0f, 0.0f};

    void update() override {
        const BikeControl* b = bike.get();
        engine::Node* n = steer.get();
        // After a crash the wheel keeps the last angle shown, as this no longer touches the node.
        if (!b || !n || b->broken()) return;
        // Record 0 is the front wheel. If its collider is missing, the wheel is shown straight.
        const engine::WheelCollider* front = b->wheelRecords()[0].collider.get();
        const float angle = front ? front->steerAngle : 0.0f;
        // An exact float comparison is enough here, since `shown_` is a plain copy of an earlier
        // angle.
        if (angle == shown_) return;  // an unchanged pose would only bump the node's version
        shown_ = angle;
        // Undoing the rake, turning about y and raking again is a turn about the leaned axis
        // alone. At angle 0 the product is identity, so the wheel stands upright; without the
        // inverse it would be tilted by the rake even when straight.
        n->setLocalRotation(rake * engine::rotation::euler(0.0f, angle, 0.0f) * glm::inverse(rake));
    }

private:
    float shown_ = 0.0f;  // degrees; the node starts straight
};

// A rear mono-shock from under the seat to the swingarm, kept pointing at the rear axle as
// the suspension works.
void addRearShock(engine::World& world, const BikeNodes& nodes, const BikeGeometry& g, const BikeLook& look) {
    const glm::vec3 mount(0.0f, look.seatHeight - 0.16f, g.swingarmPivot.z + 0.02f);
    // Read while the bike is being built, so the shock's proportions are those of the suspension
    // at rest.
    const glm::vec3 axle = nodes.axleBack->localPosition();
    // Its lower eye sits on the swingarm a third of the way from the pivot to the axle.
    const glm::vec3 lower = g.swingarmPivot + (axle - g.swingarmPivot) * 0.35f + glm::vec3(0.0f, 0.04f, 0.0f);
    const float length = glm::length(mount - lower);
    engine::Node* shock = world.createNode("RearShock", nodes.mainBody);
    shock->setLocalPosition(mount);
    mf::MeshBuilder m;
    // The parts hang along -z from the upper mount at the node's origin: body to 55% of the
    // length, rod from 50% to the end. The overlap hides the joint.
    tube(m, {0, 0, 0}, {0, 0, -length * 0.55f}, 0.03f, kEngine);
    tube(m, {0, 0, -length * 0.1f}, {0, 0, -length * 0.5f}, 0.045f, rgba(look.accentColor), 10);  // the spring
    tube(m, {0, 0, -length * 0.5f}, {0, 0, -length}, 0.018f, kChrome);
    shock->addComponent<engine::MeshRenderer>(m.build(), paint());
    auto* aim = shock->addComponent<RearLookAt>();
    aim->target = nodes.axleBack;
    // The offset is taken at rest, like the length.
    aim->position = axle - lower;  // aim at the lower eye, which rides with the axle
    // Facing from the lower eye to the mount puts -z, where the shock's body lies, towards the
    // eye. Setting it here gives a right pose before the aiming component first runs.
    shock->setLocalRotation(engine::rotation::lookRotation(mount - lower));
}

// Whether the bikes of this world are seen and heard: a race in a window. Headless runs
// (and tests that give no game data) get no effects, so they pay nothing for them.
bool effectsWanted(engine::World& world) {
    const GameData* data = world.services().get<GameData>();
    return data && !data->headlessRun;
}

// Police bikes: a red and a blue lamp on a bar behind the seat and a siren.
void addPoliceLights(engine::World& world, const BikeNodes& nodes, const BikeGeometry& g, const BikeLook& look) {
    auto* police = nodes.root->addComponent<PoliceLights>();
    // Makes a lamp node with a point light and a glass box of the same colour. `side` is -1 or 1
    // and places it 0.17 from the centre line.
    const auto addLamp = [&](const char* name, float side, const glm::vec3& colour) {
        engine::Node* n = world.createNode(name, nodes.mainBody);
        n->setLocalPosition({side * 0.17f, look.seatHeight + 0.3f, g.seatRear + 0.02f});
        auto* light = n->addComponent<engine::Light>(engine::LightType::Point);
        light->color = colour;
        light->intensity = 4.0f;
        light->range = 9.0f;
        // The light and its glass both start disabled, so until they are switched on the bike
        // shows just the bar.
        light->setEnabled(false);
        mf::MeshBuilder glass;
        glass.add(mf::box({0.1f, 0.07f, 0.07f}), glm::mat4(1.0f), glm::vec4(colour, 1.0f));
        n->addComponent<engine::MeshRenderer>(glass.build(), lamp())->setEnabled(false);
        return light;
    };
    // The bar that carries them.
    {
        mf::MeshBuilder bar;
        beam(bar, {-0.2f, look.seatHeight + 0.26f, g.seatRear + 0.02f},
             {0.2f, look.seatHeight + 0.26f, g.seatRear + 0.02f}, {0.02f, 0.02f}, kChrome);
        tube(bar, {0.0f, look.seatHeight + 0.26f, g.seatRear + 0.02f},
             {0.0f, look.seatHeight - 0.05f, g.seatRear + 0.1f}, 0.012f, kChrome, 6);
        meshChild(world, nodes.mainBody, "PoliceBar", bar, paint());
    }
    police->RedLights.emplace_back(addLamp("PoliceRed", -1.0f, {1.0f, 0.05f, 0.05f}));
    police->BlueLights.emplace_back(addLamp("PoliceBlue", 1.0f, {0.1f, 0.25f, 1.0f}));
    engine::Node* sirenNode = world.createNode("Siren", nodes.root);
    auto* siren = sirenNode->addComponent<engine::AudioSource>();
    // This only prepares the source; nothing here starts it playing. The two clips are handed to
    // the police component below.
    siren->loop = true;
    siren->spatial = true;
    siren->volume = 0.8f;
    siren->minDistance = 8.0f;
    police->policeAudioSource = siren;
    police->policeAudioClips = {engine::sounds::kSirenA, engine::sounds::kSirenB};
}

}  // namespace

// A pure calculation from the entry. The order matters, because later values build on earlier
// ones: axle height and handlebar, then steering head, tank, seat, hips and pegs.
BikeGeometry bikeGeometry(const BikeEntry& entry) {
    const BikeLook& look = entry.look;
    BikeGeometry g;
    g.style = look.style;
    g.halfWheelbase = 0.5f * entry.wheelbase;
    g.wheelRadius = entry.wheels.Radius;
    g.axleHeight = bikeAxleHeight(entry);
    switch (look.style) {
        case Style::sport:
            g.tyreWidth = 0.17f;
            g.barHalfWidth = 0.31f;
            break;
        case Style::naked:
            g.tyreWidth = 0.16f;
            g.barHalfWidth = 0.37f;
            break;
        case Style::cruiser:
            g.tyreWidth = 0.2f;
            g.barHalfWidth = 0.42f;
            break;
        case Style::touring:
            g.tyreWidth = 0.18f;
            g.barHalfWidth = 0.36f;
            break;
    }
    // The handlebar node as the builder places it: over the front axle, the fork raked.
    g.handlebar = {0.0f, look.handlebarHeight, g.halfWheelbase - 0.25f};
    g.rake = engine::rotation::euler(-25.0f, 0.0f, 0.0f);
    // The head lies 0.14 down the raked axis from the bars, which is about 0.127 lower and 0.059
    // further forward.
    g.steeringHead = g.handlebar + g.rake * glm::vec3(0.0f, -0.14f, 0.0f);
    g.swingarmPivot = {0.0f, g.axleHeight + 0.12f, -g.halfWheelbase + (look.style == Style::cruiser ? 0.58f : 0.52f)};
    // From here the layout runs rearward. A sport bike with wheelbase 1.4 and tank length 0.45 has
    // its bars at z 0.45, head at 0.509, tank from 0.449 to -0.001, seat back to -0.521 and hips
    // at -0.151. A longer tank therefore pushes the rider back too.
    g.tankFront = g.steeringHead.z - 0.06f;
    g.tankRear = g.tankFront - look.tankLength;
    g.seatFront = g.tankRear;
    g.seatRear = g.seatFront - (look.style == Style::cruiser ? 0.42f : 0.52f);
    g.hips = {0.0f, look.seatHeight + 0.06f, g.seatFront - 0.15f};

    glm::vec3 grip(g.barHalfWidth, 0.0f, 0.0f);
    if (look.style == Style::sport) grip = {g.barHalfWidth, -0.06f, 0.03f};    // clip-ons under the clamp
    if (look.style == Style::cruiser) grip = {g.barHalfWidth, 0.16f, -0.14f};  // risers, pulled back
    // Offsets above are in the bars' own frame. The rake changes them: a cruiser's 0.16 up and
    // 0.14 back becomes about 0.086 up and 0.195 back in body space.
    g.grip = g.handlebar + g.rake * grip;
    // Pegs follow the hips, so legs keep their bend when the tank length changes. A cruiser's are
    // set from the steering head instead, for feet-forward riding.
    switch (look.style) {
        case Style::sport:
            g.peg = {0.19f, g.axleHeight + 0.14f, g.hips.z + 0.02f};
            break;
        case Style::naked:
            g.peg = {0.19f, g.axleHeight + 0.06f, g.hips.z + 0.14f};
            break;
        case Style::touring:
            g.peg = {0.2f, g.axleHeight + 0.04f, g.hips.z + 0.2f};
            break;
        case Style::cruiser:
            g.peg = {0.28f, g.axleHeight + 0.02f, g.steeringHead.z - 0.08f};
            break;
    }
    return g;
}

void addBikeVisuals(engine::World& world, const BikeNodes& nodes, const BikeEntry& entry, const BikeGeometry& g) {
    // The axle, wheel, handlebar and body nodes must exist, and BikeControl must be on the root
    // before this call, or the front wheel won't steer and the effects are left out.
    const BikeLook& look = entry.look;
    // A headless race draws nothing: its bikes keep the steering node the front wheel turns
    // on, not the meshes (nor the rear shock's aim, which only moves a mesh).
    const GameData* data = world.services().get<GameData>();
    // Missing game data counts as drawn here, whereas effectsWanted treats it as no effects. Such
    // a world gets the meshes but no lights, siren or effects rig.
    const bool drawn = !(data && data->headlessRun);
    // Stays null when nothing is drawn; it is used only after the early return for that case.
    engine::Node* tail = nullptr;
    if (drawn) {
        mf::MeshBuilder body, tailLamp, bodyLamp, bars, barsLamp;
        bodyMesh(body, tailLamp, bodyLamp, g, look);
        barsMesh(bars, barsLamp, g, look);
        meshChild(world, nodes.mainBody, "Body", body, paint());
        tail = meshChild(world, nodes.mainBody, "TailLamp", tailLamp, lamp());
        // Which builder holds the headlamp depends on style and fairing, so either may be empty.
        // The check avoids a node with an empty mesh.
        if (bodyLamp.mesh().vertexCount() > 0) meshChild(world, nodes.mainBody, "Headlamp", bodyLamp, lamp());
        meshChild(world, nodes.handlebar, "Bars", bars, paint());
        if (barsLamp.mesh().vertexCount() > 0) meshChild(world, nodes.handlebar, "Headlamp", barsLamp, lamp());
    }

    // The front wheel, its fork sliders and fender turn with the steering on a node of their
    // own between the axle (which follows the suspension) and the spinning wheel.
    engine::Node* steer = world.createNode("SteerFront", nodes.axleFront);
    // Done for undrawn bikes as well. The spin node has to lie inside the steering node so that
    // the wheel's axle turns with the fork; the other way round, the steering would spin with the
    // wheel.
    nodes.wheelFront->setParent(steer, false);
    if (BikeControl* bike = nodes.root->getComponent<BikeControl>()) {
        auto* turn = nodes.root->addComponent<FrontWheelSteer>();
        turn->bike = bike;
        turn->steer = steer;
        turn->rake = g.rake;
    }
    if (!drawn) return;
    {
        mf::MeshBuilder fork;
        const glm::vec3 axle(0.0f, g.axleHeight, g.halfWheelbase);
        // The slider follows the line from axle to bars, the same line the upper tubes come down,
        // so the legs meet. The mesh's origin is the axle.
        const glm::vec3 up = glm::normalize(g.handlebar - axle);
        const float forkX = 0.5f * g.tyreWidth + 0.05f;
        const glm::vec4 slider = g.style == Style::sport ? glm::vec4(0.85f, 0.65f, 0.2f, 1.0f) : kDark;
        for (float s : {-1.0f, 1.0f})
            tube(fork, {s * forkX, 0.0f, 0.0f}, glm::vec3(s * forkX, 0.0f, 0.0f) + up * 0.42f, 0.036f, slider);
        const float fr = g.wheelRadius + 0.05f;
        const float span = g.style == Style::cruiser ? 55.0f : 38.0f;
        glm::vec3 last{};
        for (int i = 0; i <= 4; ++i) {
            // An arc centred on straight up, in four pieces: 35 to 145 degrees on a cruiser, 52 to
            // 128 on the rest. It hangs on the steering node, so it turns with the wheel but
            // doesn't spin.
            const float a = glm::radians(90.0f - span + 2.0f * span * static_cast<float>(i) / 4.0f);
            const glm::vec3 p(0.0f, std::sin(a) * fr, std::cos(a) * fr);
            if (i > 0) beam(fork, last, p, {0.025f, g.tyreWidth + 0.05f}, rgba(look.bodyColor), {1, 0, 0});
            last = p;
        }
        meshChild(world, steer, "Fork", fork, paint());
    }
    // The swingarm from the rear axle to its pivot; a cruiser's shocks beside it.
    {
        mf::MeshBuilder arm;
        const glm::vec3 axle(0.0f, g.axleHeight, -g.halfWheelbase);
        // The mesh hangs on the rear axle, so body points have the axle subtracted. The pivot
        // becomes 0.12 up and 0.52 forward, or 0.58 on a cruiser.
        const glm::vec3 pivot = g.swingarmPivot - axle;
        for (float s : {-1.0f, 1.0f}) {
            beam(arm, {s * (0.5f * g.tyreWidth + 0.04f), 0.0f, 0.0f}, pivot + glm::vec3(s * 0.11f, 0.0f, 0.0f),
                 {0.05f, 0.08f}, rgba(look.frameColor));
            if (g.style == Style::cruiser)
                tube(arm, {s * 0.16f, 0.04f, 0.06f},
                     glm::vec3(s * 0.16f, look.seatHeight - 0.12f, g.seatRear + 0.12f) - axle, 0.025f, kChrome);
        }
        meshChild(world, nodes.axleBack, "Swingarm", arm, paint());
    }
    engine::Material rubber;
    // One material covers the whole wheel, rim and hub included, a little duller than the paint.
    rubber.specular = 0.35f;
    meshChild(world, nodes.wheelFront, "Tyre", wheelMesh(g, look, true), rubber);
    meshChild(world, nodes.wheelBack, "Tyre", wheelMesh(g, look, false), rubber);
    if (g.style != Style::cruiser) addRearShock(world, nodes, g, look);  // a cruiser shows its twin shocks

    // Checked after the meshes, so a bike without BikeControl still looks complete.
    if (!effectsWanted(world) || !nodes.root->getComponent<BikeControl>()) return;
    if (g.style == Style::cruiser) addPoliceLights(world, nodes, g, look);
    auto* rig = nodes.root->addComponent<BikeEffectsRig>();
    BikeEffectsPlayer::BrakeLamp glass;
    // The renderer exists, since meshChild put one on the tail lamp node and this point is reached
    // only by drawn bikes.
    glass.glass = tail->getComponent<engine::MeshRenderer>();
    glass.dark = {0.35f, 0.03f, 0.03f, 1.0f};
    glass.lit = kTailLamp * 1.15f;
    // The scaling above also raised alpha to 1.15, so it is set back to opaque. The red stays
    // above 1, at about 1.09.
    glass.lit.a = 1.0f;
    rig->brakeLamps.push_back(glass);
}

}  // namespace content
