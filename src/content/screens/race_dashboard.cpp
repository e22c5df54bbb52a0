#include "content/screens/race_dashboard.h"

#include <algorithm>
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

namespace content {
namespace {

constexpr int kDialPixels = 256;
constexpr float kDialSize = 250.0f;  // canvas units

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
    for (int y = 0; y < kDialPixels; ++y) {
        for (int x = 0; x < kDialPixels; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c, dy = c - (static_cast<float>(y) + 0.5f);
            const float r = std::sqrt(dx * dx + dy * dy);
            float angle = std::atan2(dy, dx) * engine::mathf::kRad2Deg;  // ccw from the right
            glm::vec4 colour(0.04f, 0.05f, 0.07f, 0.72f * engine::mathf::clamp01(outer - r + 0.5f));
            const auto over = [&](const glm::vec3& rgb, float a) {
                colour = glm::vec4(glm::mix(glm::vec3(colour), rgb, a), std::max(colour.a, a));
            };
            over({0.85f, 0.87f, 0.9f}, line(r - (outer - 3.0f), 2.0f) * (r < outer + 1.0f ? 1.0f : 0.0f));
            // Angles run from 175 (0 rpm) down to -90 (the stop); wrap so the sweep is continuous.
            if (angle > 175.5f) angle -= 360.0f;
            for (int rpm = 0; rpm <= 5500; rpm += 500) {
                const float a = needleDegrees(static_cast<float>(rpm)) * engine::mathf::kDeg2Rad;
                const glm::vec2 dir(std::cos(a), std::sin(a));
                const float along = dx * dir.x + dy * dir.y;
                const float across = -dx * dir.y + dy * dir.x;
                const bool major = rpm % 1000 == 0;
                const float inner = outer - (major ? 26.0f : 16.0f);
                if (along > inner && along < outer - 5.0f)
                    over(rpm >= 4500 ? glm::vec3(1.0f, 0.25f, 0.15f) : glm::vec3(0.95f),
                         line(across, major ? 2.2f : 1.2f));
            }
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
            const float a = engine::mathf::clamp01(c - std::sqrt(dx * dx + dy * dy));
            bmp->setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))});
        }
    return bmp;
}

engine::Node* widget(engine::World& world, const char* name, engine::Node* parent, glm::vec2 anchor, glm::vec2 pivot,
                     glm::vec2 position, glm::vec2 size) {
    engine::Node* n = world.createNode(name, parent);
    n->addComponent<engine::RectTransform>()->setAnchor(anchor, pivot, position, size);
    return n;
}

engine::Text* label(engine::Node* n, int fontSize, engine::TextAlignment alignment) {
    auto* text = n->addComponent<engine::Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->horizontalOverflow = engine::HorizontalOverflow::Overflow;
    return text;
}

}  // namespace

Dashboard buildDashboard(engine::World& world, engine::Node* parent, const char* name) {
    Dashboard d;
    d.canvas = world.createNode(name, parent);
    auto* canvas = d.canvas->addComponent<engine::Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;

    engine::Node* dial = widget(world, "Tachometer", d.canvas, {1, 0}, {1, 0}, {-28, 40}, {kDialSize, kDialSize});
    auto* face = dial->addComponent<engine::Image>();
    face->picture = dialPicture();
    face->raycastTarget = false;

    engine::Node* needle = widget(world, "Needle", dial, {0.5f, 0.5f}, {0.1f, 0.5f}, {0, 0}, {118, 7});
    auto* needleImage = needle->addComponent<engine::Image>();
    needleImage->colour = {1.0f, 0.36f, 0.12f, 1.0f};
    needleImage->raycastTarget = false;
    engine::Node* hub = widget(world, "Hub", dial, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {26, 26});
    auto* hubImage = hub->addComponent<engine::Image>();
    hubImage->picture = discPicture(32);
    hubImage->colour = {0.2f, 0.21f, 0.24f, 1.0f};
    hubImage->raycastTarget = false;

    engine::Node* speed = widget(world, "Speed", dial, {0.5f, 0.5f}, {0.5f, 0.5f}, {14, -62}, {160, 64});
    engine::Text* speedText = label(speed, 54, engine::TextAlignment::MiddleCenter);
    speedText->setText("0");
    engine::Node* unit = widget(world, "Unit", dial, {0.5f, 0.5f}, {0.5f, 0.5f}, {14, -104}, {120, 28});
    d.unitText = label(unit, 20, engine::TextAlignment::MiddleCenter);
    d.unitText->setText("km/h");
    engine::Node* gear = widget(world, "Gear", dial, {0.5f, 0.5f}, {0.5f, 0.5f}, {62, 26}, {60, 56});
    engine::Text* gearText = label(gear, 44, engine::TextAlignment::MiddleCenter);
    gearText->setText("N");

    engine::Node* boost = widget(world, "Boost", d.canvas, {1, 0}, {1, 0}, {-40, 18}, {226, 16});
    auto* back = boost->addComponent<engine::Image>();
    back->colour = {0.04f, 0.05f, 0.07f, 0.72f};
    back->raycastTarget = false;
    engine::Node* bar = widget(world, "Bar", boost, {0, 0.5f}, {0, 0.5f}, {3, 0}, {220, 10});
    auto* barImage = bar->addComponent<engine::Image>();
    barImage->colour = {0.2f, 0.75f, 1.0f, 1.0f};
    barImage->raycastTarget = false;

    d.widgets.tachometerNeedle = needleImage;
    d.widgets.barShiftGUI = barImage;
    d.widgets.speedText = speedText;
    d.widgets.GearText = gearText;
    return d;
}

}  // namespace content
