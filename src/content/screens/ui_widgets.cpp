#include "content/screens/ui_widgets.h"

#include <cmath>
#include <cstdint>

#include "content/scenes/game_scenes.h"
#include "engine/bitmap.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

namespace content::ui_widgets {

using glm::vec2;
using glm::vec4;

engine::Node* widget(engine::World& world, const std::string& name, engine::Node* parent, vec2 anchor, vec2 pivot,
                     vec2 position, vec2 size) {
    engine::Node* n = world.createNode(name, parent);
    n->addComponent<engine::RectTransform>()->setAnchor(anchor, pivot, position, size);
    return n;
}

// A widget centred on its anchor.
engine::Node* centred(engine::World& world, const std::string& name, engine::Node* parent, vec2 anchor, vec2 position,
                      vec2 size) {
    return widget(world, name, parent, anchor, kCentre, position, size);
}

engine::Image* fill(engine::Node* n, vec4 colour, bool catchesPointers) {
    auto* image = n->addComponent<engine::Image>();
    image->colour = colour;
    image->raycastTarget = catchesPointers;
    return image;
}

engine::Text* label(engine::Node* n, const std::string& textId, int fontSize,
                    engine::TextAlignment alignment) {
    auto* t = n->addComponent<engine::Text>();
    t->fontSize = fontSize;
    t->alignment = alignment;
    if (!textId.empty()) t->setTextId(textId);
    return t;
}

engine::Text* textWidget(engine::World& world, const std::string& name, engine::Node* parent, vec2 anchor,
                         vec2 position, vec2 size, const std::string& textId, int fontSize,
                         engine::TextAlignment alignment) {
    return label(centred(world, name, parent, anchor, position, size), textId, fontSize, alignment);
}

// A full-screen panel that keeps pointers from the race screen below it.
engine::Node* screen(engine::World& world, const std::string& name, engine::Node* parent, vec4 shade) {
    engine::Node* n = world.createNode(name, parent);
    n->addComponent<engine::RectTransform>()->setStretch();
    fill(n, shade, true);
    return n;
}

// A coloured button with a centred caption on a child "Label".
engine::Button* button(engine::World& world, const std::string& name, engine::Node* parent, vec2 anchor, vec2 position,
                       vec2 size, const std::string& captionId, vec4 colour, int fontSize) {
    engine::Node* n = centred(world, name, parent, anchor, position, size);
    fill(n, colour, true);
    auto* b = n->addComponent<engine::Button>();
    if (!captionId.empty()) {
        engine::Node* text = world.createNode("Label", n);
        text->addComponent<engine::RectTransform>()->setStretch();
        label(text, captionId, fontSize);
    }
    return b;
}

// A five-pointed star filling a square picture; anti-aliased by sampling each pixel 4 x 4.
std::shared_ptr<engine::Bitmap> starPicture(int size, glm::u8vec4 colour) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size);
    const float c = 0.5f * static_cast<float>(size);
    const float outer = c * 0.96f, inner = outer * 0.42f;
    const auto inside = [&](float x, float y) {
        const float dx = x - c, dy = c - y;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Angle from straight up, folded into one of the ten half-points.
        float a = std::atan2(dx, dy) * engine::mathf::kRad2Deg;
        if (a < 0.0f) a += 360.0f;
        const float sector = std::fmod(a, 72.0f);
        const float t = std::fabs(sector - 36.0f) / 36.0f;  // 1 at a point, 0 between points
        // The edge runs straight from a point to the next notch; approximate it in polar form.
        const float edge = inner + (outer - inner) * t * t;
        return r <= edge;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                   static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f);
            glm::u8vec4 px = colour;
            px.a = static_cast<std::uint8_t>(colour.a * hits / 16);
            bmp->setPixel(x, y, px);
        }
    return bmp;
}

std::shared_ptr<engine::Bitmap> shownPicture(engine::World& world, int size,
                                             const std::function<std::shared_ptr<engine::Bitmap>()>& paint) {
    const GameData* data = world.services().get<GameData>();
    if (data && data->headlessRun) return std::make_shared<engine::Bitmap>(size, size);
    return paint();
}

// "3D_Canvas": the air-time display pops when a counted jump lands.

}  // namespace content::ui_widgets
