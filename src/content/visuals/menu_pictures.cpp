/*
 * Rasterises small pictures from simple geometry. The shape builders each return a Shape, an
 * inside test plus a bounding box, and paint() samples that test over the pixels of the box and
 * blends the colour into the bitmap. Each picture function allocates its bitmap, paints from back
 * to front and hands it over as a shared pointer, so the order of the paint() calls decides what
 * hides what. Coordinates are fractions of the width on both axes, so the layouts hold at any
 * size.
 */
#include "content/visuals/menu_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/bitmap.h"
#include "engine/mathf.h"

namespace content::menu_pictures {
namespace {

using glm::vec2;
// An inside test in picture units (0 .. 1 across the width, y down) and the box it can hold
// in, so painting only visits the pixels it may cover.
struct Shape {
    std::function<bool(vec2)> inside;
    // The box must enclose the whole shape, as anything outside it is cut off; too large a box
    // only costs time.
    vec2 lo{0.0f}, hi{1.0f};
};

// Paints colour over the picture where the shape holds, 4 x 4 samples a pixel, blended over
// what is already there.
void paint(engine::Bitmap& bmp, const Shape& shape, glm::vec3 colour, float alpha = 1.0f) {
    // Both axes are scaled by the width, so circles stay round in a picture that is not square; in
    // one of width x (width / 2), y ends at 0.5.
    const float unit = 1.0f / static_cast<float>(bmp.width());
    const auto& inside = shape.inside;
    const auto pixel = [&](float v, int limit) { return std::clamp(static_cast<int>(std::floor(v / unit)), 0, limit); };
    // The low end may clamp to one past the last pixel, which leaves the loop empty for a shape
    // wholly off the right or bottom: at width 100, lo.x = 1.2 gives x0 = 100 and x1 = 99.
    const int x0 = pixel(shape.lo.x, bmp.width()), x1 = pixel(shape.hi.x, bmp.width() - 1);
    const int y0 = pixel(shape.lo.y, bmp.height()), y1 = pixel(shape.hi.y, bmp.height() - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside({(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f) * unit,
                                    (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f) * unit});
            if (hits == 0) continue;
            // Coverage times opacity: 8 of 16 samples inside at alpha 0.85 give 0.425.
            const float a = alpha * static_cast<float>(hits) / 16.0f;
            const glm::u8vec4 under = bmp.pixel(x, y);
            const float ua = static_cast<float>(under.a) / 255.0f;
            // The bitmap holds colour not multiplied by alpha, so the mix is weighted by both
            // alphas and then divided by the result. Half coverage over a clear pixel gives outA =
            // 0.5 and the full colour back, so edges get no dark fringe.
            const float outA = a + ua * (1.0f - a);
            glm::vec3 out = colour * a + glm::vec3(under) / 255.0f * ua * (1.0f - a);
            if (outA > 0.0f) out /= outA;
            const auto byte = [](float v) {
                // Adding 0.5 before the cast rounds to the nearest step; 1.0 becomes 255.5 and is
                // cut to 255.
                return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            bmp.setPixel(x, y, {byte(out.r), byte(out.g), byte(out.b), byte(outA)});
        }
}

Shape disc(vec2 centre, float radius) {
    // The test captures by value because it is called after this function has returned.
    return {[=](vec2 p) { return glm::distance(p, centre) <= radius; }, centre - vec2(radius), centre + vec2(radius)};
}
Shape ring(vec2 centre, float inner, float outer) {
    return {[=](vec2 p) {
                const float d = glm::distance(p, centre);
                return d >= inner && d <= outer;
            },
            centre - vec2(outer), centre + vec2(outer)};
}
// A thick line with round ends.
Shape segment(vec2 a, vec2 b, float halfWidth) {
    return {[=](vec2 p) {
                const vec2 ab = b - a;
                // The nearest point on the line, held between the ends by the clamp, which is what
                // rounds them. The ends must differ, or this divides zero by zero.
                const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                return glm::distance(p, a + ab * t) <= halfWidth;
            },
            glm::min(a, b) - vec2(halfWidth), glm::max(a, b) + vec2(halfWidth)};
}
// A convex polygon, corners in either order round it.
Shape polygon(std::vector<vec2> corners) {
    // Needs at least one corner; the box is worked out before the corners are moved into the test.
    vec2 lo = corners.front(), hi = corners.front();
    for (const vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {[corners = std::move(corners)](vec2 p) {
                // A point is inside when it lies on the same side of each edge. The first non-zero
                // cross product sets the side, so either winding works, but a concave outline
                // would lose area.
                float sign = 0.0f;
                for (std::size_t i = 0; i < corners.size(); ++i) {
                    const vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
                    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                    // A point on the line through an edge has no side, so it is left to the other
                    // edges.
                    if (cross == 0.0f) continue;
                    if (sign == 0.0f) sign = cross;
                    if ((cross > 0.0f) != (sign > 0.0f)) return false;
                }
                return true;
            },
            lo, hi};
}
// A rectangle of this size turned by `degrees` about its centre, corners rounded by `radius`.
Shape roundedBox(vec2 centre, vec2 size, float radius, float degrees) {
    const float c = std::cos(degrees * engine::mathf::kDeg2Rad), s = std::sin(degrees * engine::mathf::kDeg2Rad);
    // Half the diagonal covers the box at any angle.
    const float reach = 0.5f * glm::length(size);
    return {[=](vec2 p) {
                const vec2 d = p - centre;
                // Turns the point back into the box's own frame and folds it into one quarter.
                // With y down, positive degrees turn the box clockwise on screen.
                const vec2 local{std::fabs(c * d.x + s * d.y), std::fabs(-s * d.x + c * d.y)};
                const vec2 q = local - (size * 0.5f - vec2(radius));
                // Distance to the box shrunk by the radius. For size 0.62 x 0.34 and radius 0.05,
                // local (0.30, 0.16) gives q = (0.04, 0.04), length 0.057, so the corner is cut;
                // (0.30, 0) gives 0.04 and is inside.
                return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) <= radius;
            },
            centre - vec2(reach), centre + vec2(reach)};
}
// A band of an ellipse between two angles (degrees, 0 to the right, counter-clockwise on
// screen): the rocking arrow of the tilt picture.
Shape arc(vec2 centre, vec2 radii, float thickness, float fromDegrees, float toDegrees) {
    return {[=](vec2 p) {
                // Scaling by the radii makes the ellipse a unit circle, so the angles are those of
                // the scaled shape.
                const vec2 d = (p - centre) / radii;
                float a = std::atan2(-d.y, d.x) * engine::mathf::kRad2Deg;
                // Angles run from 0 to 360, so a band cannot cross 0 degrees; fromDegrees must be
                // the smaller.
                if (a < 0.0f) a += 360.0f;
                const float r = glm::length(d) * std::min(radii.x, radii.y);
                // The thickness counts to either side of the curve: 0.03 paints a band 0.06 deep
                // at the bottom of the arc.
                return a >= fromDegrees && a <= toDegrees && std::fabs(r - std::min(radii.x, radii.y)) <= thickness;
            },
            centre - radii - vec2(thickness), centre + radii + vec2(thickness)};
}

const glm::vec3 kWhite{1.0f}, kDark{0.08f, 0.08f, 0.09f}, kSilver{0.78f, 0.8f, 0.84f};

void drawWheel(engine::Bitmap& bmp, vec2 centre, float radius, glm::vec3 rim) {
    paint(bmp, ring(centre, radius * 0.72f, radius), kDark);
    paint(bmp, ring(centre, radius * 0.62f, radius * 0.72f), rim);
    for (int k = 0; k < 5; ++k) {
        const float a = static_cast<float>(k) * 72.0f * engine::mathf::kDeg2Rad;
        // Spokes end at 0.64 of the radius, just inside the rim that starts at 0.62, so no gap
        // shows. The first points straight down, and the space between them is left unpainted.
        paint(bmp, segment(centre, centre + radius * 0.64f * vec2(std::sin(a), std::cos(a)), radius * 0.06f), rim);
    }
    paint(bmp, disc(centre, radius * 0.14f), rim);
}

}  // namespace

std::shared_ptr<engine::Bitmap> wheelPicture(int size) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size);
    drawWheel(*bmp, {0.5f, 0.5f}, 0.48f, kSilver);
    return bmp;
}

std::shared_ptr<engine::Bitmap> tiltPicture(int size) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size);
    paint(*bmp, roundedBox({0.5f, 0.56f}, {0.62f, 0.34f}, 0.05f, -18.0f), kWhite);
    // Same centre and angle as the white box but 0.1 smaller each way, leaving a 0.05 border.
    paint(*bmp, roundedBox({0.5f, 0.56f}, {0.52f, 0.24f}, 0.02f, -18.0f), {0.15f, 0.45f, 0.85f});
    // The rocking arrow under the phone.
    paint(*bmp, arc({0.5f, 0.62f}, {0.42f, 0.25f}, 0.03f, 200.0f, 340.0f), kWhite);
    paint(*bmp, polygon({{0.80f, 0.78f}, {0.92f, 0.92f}, {0.74f, 0.94f}}), kWhite);
    paint(*bmp, polygon({{0.20f, 0.78f}, {0.08f, 0.92f}, {0.26f, 0.94f}}), kWhite);
    return bmp;
}

std::shared_ptr<engine::Bitmap> touchPicture(int size) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size);
    for (float x : {0.27f, 0.73f}) {
        paint(*bmp, disc({x, 0.5f}, 0.21f), kWhite);
        paint(*bmp, disc({x, 0.5f}, 0.17f), {0.15f, 0.45f, 0.85f});
    }
    paint(*bmp, polygon({{0.19f, 0.5f}, {0.32f, 0.41f}, {0.32f, 0.59f}}), kWhite);
    paint(*bmp, polygon({{0.81f, 0.5f}, {0.68f, 0.41f}, {0.68f, 0.59f}}), kWhite);
    return bmp;
}

std::shared_ptr<engine::Bitmap> bikePicture(const BikeLook& look, int width) {
    auto bmp = std::make_shared<engine::Bitmap>(width, width / 2);
    // Picture units: x 0 .. 1 left to right (the bike faces right), y 0 .. 0.5 top to bottom.
    constexpr float kGround = 0.46f, kWheel = 0.13f;
    // The centres sit one radius above the ground line, so both tyres touch it.
    const vec2 rear{0.24f, kGround - kWheel}, front{0.78f, kGround - kWheel};
    const bool cruiser = look.style == BikeLook::Style::cruiser;
    // Heights scale by 0.3 and y runs down: a seatHeight of 0.8 puts the seat at 0.46 - 0.24 =
    // 0.22.
    const float seatY = kGround - look.seatHeight * 0.3f;
    const float barY = kGround - look.handlebarHeight * 0.3f;

    drawWheel(*bmp, rear, kWheel, look.wheelColor * 0.5f + kSilver * 0.5f);
    drawWheel(*bmp, front, kWheel, look.wheelColor * 0.5f + kSilver * 0.5f);
    // Frame, swingarm and fork.
    paint(*bmp, segment(rear, {0.48f, kGround - 0.17f}, 0.014f), look.frameColor);
    paint(*bmp, segment(front, {0.70f, barY + 0.03f}, 0.014f), kSilver);
    paint(*bmp, segment({0.70f, barY + 0.03f}, {cruiser ? 0.62f : 0.66f, barY}, 0.012f), kDark);
    // Engine block under the tank.
    paint(*bmp, roundedBox({0.5f, kGround - 0.15f}, {0.16f, 0.11f}, 0.02f, 0.0f), {0.3f, 0.3f, 0.32f});
    // Tank and seat.
    const float tankFront = 0.66f, tankRear = tankFront - look.tankLength * 0.45f;
    // The rear end follows the tank length: 0.4 puts it at 0.66 - 0.18 = 0.48. The outline stays
    // convex, as polygon() needs, while barY is less than seatY + 0.02.
    paint(*bmp,
          polygon({{tankRear, seatY},
                   {tankFront, barY + 0.05f},
                   {tankFront + 0.02f, seatY + 0.07f},
                   {tankRear, seatY + 0.07f}}),
          look.bodyColor);
    // Reaches 0.01 into the tank and is painted after it, so the two meet without a gap.
    paint(*bmp,
          polygon({{0.2f, seatY - 0.01f},
                   {tankRear + 0.01f, seatY - 0.005f},
                   {tankRear + 0.01f, seatY + 0.035f},
                   {0.22f, seatY + 0.04f}}),
          kDark);
    paint(*bmp, segment({tankRear + 0.02f, seatY + 0.035f}, {tankFront - 0.01f, seatY + 0.02f}, 0.008f),
          look.accentColor);
    // Fairing in front of the bars, as large as the bike's fairing says.
    if (look.fairing > 0.05f) {
        // Moves the nose forward from the fixed x of 0.66: 0.5 puts it at 0.74, 1 at 0.82.
        const float f = look.fairing;
        paint(*bmp, polygon({{0.66f, barY - 0.03f * f}, {0.66f + 0.16f * f, kGround - 0.2f}, {0.66f, kGround - 0.12f}}),
              look.bodyColor);
    }
    // Exhaust.
    paint(*bmp, segment({0.46f, kGround - 0.08f}, {cruiser ? 0.12f : 0.2f, kGround - (cruiser ? 0.09f : 0.2f)}, 0.01f),
          kSilver);
    return bmp;
}

std::shared_ptr<engine::Bitmap> iconPicture(int size) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size);
    const glm::vec3 gold{1.0f, 0.82f, 0.2f};
    // Night asphalt on a rounded tile, with the lane's dashes running under the wheel.
    paint(*bmp, roundedBox({0.5f, 0.5f}, {0.94f, 0.94f}, 0.2f, 0.0f), {0.13f, 0.15f, 0.22f});
    paint(*bmp, roundedBox({0.5f, 0.86f}, {0.94f, 0.16f}, 0.04f, 0.0f), {0.2f, 0.22f, 0.3f});
    for (const float x : {0.16f, 0.5f, 0.84f}) paint(*bmp, roundedBox({x, 0.86f}, {0.2f, 0.045f}, 0.02f, 0.0f), gold);
    // Speed streaks trailing the wheel.
    paint(*bmp, segment({0.1f, 0.3f}, {0.3f, 0.3f}, 0.035f), kWhite, 0.85f);
    paint(*bmp, segment({0.06f, 0.46f}, {0.24f, 0.46f}, 0.035f), kWhite, 0.85f);
    paint(*bmp, segment({0.1f, 0.62f}, {0.3f, 0.62f}, 0.035f), kWhite, 0.85f);
    // The logo's wheel, its rim in the logo's gold.
    drawWheel(*bmp, {0.6f, 0.46f}, 0.33f, gold);
    return bmp;
}

}  // namespace content::menu_pictures
