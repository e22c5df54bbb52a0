/*
 * Paints the tachometer face and its hub pixel by pixel and puts the dashboard's widgets together
 * from the race layout. buildDashboard() makes the canvas node first, hangs the dial, read-outs
 * and boost bar under it through a LayoutBuilder, and returns the pointers that are filled in
 * during the race. needleDegrees() is the scale the painted ticks and red zone share with the
 * camera's needle: change one formula without the other and the needle no longer agrees with the
 * face.
 */
#include "content/screens/race_dashboard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/bitmap.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "content/screens/layout_widgets.h"
#include "content/screens/ui_widgets.h"

namespace content {
namespace {

constexpr int kDialPixels = 256;

// Where the needle points at an engine speed, degrees counter-clockwise from the right: the
// camera turns it by -(rpm / 20 - 175), stopping at -90.
float needleDegrees(float rpm) { return 175.0f - std::min(rpm / 20.0f, 265.0f); }

// Coverage of a line of half-width `w` pixels at distance `d` from it, smoothed over a pixel.
float line(float d, float w) { return engine::mathf::clamp01(w + 0.5f - std::fabs(d)); }

// The dial face: a dark disc with a rim, ticks every 500 rpm (long ones every 1000) and the
// red zone from 4500 rpm to the stop.
std::shared_ptr<engine::Bitmap> dialPicture() {
    auto bmp = std::make_shared<engine::Bitmap>(kDialPixels, kDialPixels);
    auto& px = bmp->mutablePixels();
    const float c = 0.5f * kDialPixels, outer = c - 2.0f;
    // Twelve ticks, 0 to 5500 rpm. The scale ends at 5300 rpm (5300 / 20 = 265), so the last tick
    // is held at the -90 degree stop instead of falling at -100.
    constexpr int kTicks = 5500 / 500 + 1;
    // Worked out once up front: the pixel loop tests all twelve ticks for each of 65536 pixels and
    // would otherwise repeat the sines and cosines there.
    std::array<glm::vec2, kTicks> tickDirections;
    for (int k = 0; k < kTicks; ++k) {
        const float a = needleDegrees(static_cast<float>(k * 500)) * engine::mathf::kDeg2Rad;
        tickDirections[static_cast<std::size_t>(k)] = {std::cos(a), std::sin(a)};
    }
    for (int y = 0; y < kDialPixels; ++y) {
        for (int x = 0; x < kDialPixels; ++x) {
            // Offsets run from the dial's centre to the pixel's centre; y is flipped so that row 0
            // counts as up and angles grow counter-clockwise.
            const float dx = static_cast<float>(x) + 0.5f - c, dy = c - (static_cast<float>(y) + 0.5f);
            const float r = std::sqrt(dx * dx + dy * dy);
            float angle = std::atan2(dy, dx) * engine::mathf::kRad2Deg;  // ccw from the right
            glm::vec4 colour(0.04f, 0.05f, 0.07f, 0.72f * engine::mathf::clamp01(outer - r + 0.5f));
            // Paints `rgb` over what is there with strength `a`. Alpha takes the larger of the
            // two, so marks come out more solid than the 0.72 disc, and a strength of 0 changes
            // nothing.
            const auto over = [&](const glm::vec3& rgb, float a) {
                colour = glm::vec4(glm::mix(glm::vec3(colour), rgb, a), std::max(colour.a, a));
            };
            over({0.85f, 0.87f, 0.9f}, line(r - (outer - 3.0f), 2.0f) * (r < outer + 1.0f ? 1.0f : 0.0f));
            // Angles run from 175 (0 rpm) down to -90 (the stop); wrap so the sweep is continuous.
            if (angle > 175.5f) angle -= 360.0f;
            for (int rpm = 0; rpm <= 5500; rpm += 500) {
                const glm::vec2 dir = tickDirections[static_cast<std::size_t>(rpm / 500)];
                const float along = dx * dir.x + dy * dir.y;
                const float across = -dx * dir.y + dy * dir.x;
                const bool major = rpm % 1000 == 0;
                const float inner = outer - (major ? 26.0f : 16.0f);
                // `along` has to be positive here, which keeps a tick off the opposite side of the
                // dial, where `across` is just as small. Long ticks cover radii 100 to 121, short
                // ones 110 to 121.
                if (along > inner && along < outer - 5.0f)
                    over(rpm >= 4500 ? glm::vec3(1.0f, 0.25f, 0.15f) : glm::vec3(0.95f),
                         line(across, major ? 2.2f : 1.2f));
            }
            // The band runs from -50 degrees (175 - 4500 / 20) to just past the stop, at radii 112
            // to 121. It goes over the ticks at 0.8, so they still show through faintly.
            if (angle < needleDegrees(4500.0f) && angle > -92.0f && r > outer - 14.0f && r < outer - 5.0f)
                over({0.85f, 0.1f, 0.06f}, 0.8f);
            const std::size_t i = (static_cast<std::size_t>(y) * kDialPixels + static_cast<std::size_t>(x)) * 4;
            for (int k = 0; k < 4; ++k)
                px[i + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::lround(engine::mathf::clamp01(colour[k]) * 255.0f));
        }
    }
    bmp->markChanged();
    return bmp;
}

std::shared_ptr<engine::Bitmap> discPicture(int size) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size);
    const float c = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
            // For size 32 the disc is solid up to radius 15 and gone at 16, so the smoothed edge
            // fits inside the bitmap.
            const float a = engine::mathf::clamp01(c - std::sqrt(dx * dx + dy * dy));
            bmp->setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))});
        }
    return bmp;
}

}  // namespace

Dashboard buildDashboard(engine::World& world, const ScreenLayout& raceLayout, engine::Node* parent,
                         const char* name) {
    Dashboard d;
    d.canvas = world.createNode(name, parent);
    auto* canvas = d.canvas->addComponent<engine::Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    // The prefix stands for d.canvas itself: paths are written in full as in the layout, while the
    // nodes hang directly under the canvas, whatever `name` it was given.
    LayoutBuilder b(world, raceLayout, d.canvas, "BikeUI/Dashboard/");
    const auto readOut = [&b](const char* path) {
        engine::Text* t = b.text(path);
        t->horizontalOverflow = engine::HorizontalOverflow::Overflow;
        return t;
    };

    b.image("BikeUI/Dashboard/Tachometer")->picture = ui_widgets::shownPicture(world, kDialPixels, dialPicture);
    engine::Image* needleImage = b.fill("BikeUI/Dashboard/Tachometer/Needle");
    b.image("BikeUI/Dashboard/Tachometer/Hub")->picture =
        ui_widgets::shownPicture(world, 32, [] { return discPicture(32); });
    engine::Text* speedText = readOut("BikeUI/Dashboard/Tachometer/Speed");
    speedText->setText("0");
    d.unitText = readOut("BikeUI/Dashboard/Tachometer/Unit");
    d.unitText->setText("km/h");
    engine::Text* gearText = readOut("BikeUI/Dashboard/Tachometer/Gear");
    gearText->setText("N");

    b.fill("BikeUI/Dashboard/Boost");
    engine::Image* barImage = b.fill("BikeUI/Dashboard/Boost/Bar");

    d.widgets.tachometerNeedle = needleImage;
    d.widgets.barShiftGUI = barImage;
    d.widgets.speedText = speedText;
    d.widgets.GearText = gearText;
    return d;
}

}  // namespace content
