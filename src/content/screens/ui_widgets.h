#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/text.h"

namespace engine {
class Bitmap;
class Button;
class Image;
class Node;
class World;
}  // namespace engine

// Small builders for the screens of both scenes: anchored widget nodes, plain panels, labels
// and buttons in the game's look, on a 1280 x 720 reference canvas. Texts are ids of the text
// catalogue (data/text/*.json); an empty id leaves the widget without a text.
namespace content::ui_widgets {

inline const glm::vec4 kPanel{0.03f, 0.04f, 0.07f, 0.82f};
inline const glm::vec4 kButton{0.12f, 0.45f, 0.85f, 0.92f};
inline const glm::vec4 kButtonWarm{0.9f, 0.45f, 0.1f, 0.92f};
inline const glm::vec4 kGold{1.0f, 0.82f, 0.2f, 1.0f};

// Anchor points, as fractions of the parent.
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kRight{1.0f, 0.5f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kBottomRight{1.0f, 0.0f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};

// A node with a RectTransform at `position` from its anchor, pivoted at `pivot`.
engine::Node* widget(engine::World& world, const std::string& name, engine::Node* parent, glm::vec2 anchor,
                     glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
// A widget centred on its anchor.
engine::Node* centred(engine::World& world, const std::string& name, engine::Node* parent, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size);
// A plain colour over the node's rectangle; catchesPointers makes it block the widgets below.
engine::Image* fill(engine::Node* n, glm::vec4 colour, bool catchesPointers = false);
engine::Text* label(engine::Node* n, const std::string& textId, int fontSize,
                    engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter);
engine::Text* textWidget(engine::World& world, const std::string& name, engine::Node* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, const std::string& textId, int fontSize,
                         engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter);
// A full-screen panel that keeps pointers from the screens below it.
engine::Node* screen(engine::World& world, const std::string& name, engine::Node* parent, glm::vec4 shade = kPanel);
// A coloured button with a centred caption on a child "Label" (none when captionId is empty).
engine::Button* button(engine::World& world, const std::string& name, engine::Node* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, const std::string& captionId, glm::vec4 colour = kButton,
                       int fontSize = 30);
// A five-pointed star filling a square picture, anti-aliased.
std::shared_ptr<engine::Bitmap> starPicture(int size, glm::u8vec4 colour);
// The square picture `paint` makes, `size` pixels wide, or one of that size left blank where
// nobody sees the screens (a headless run, GameData::headlessRun): only the size reaches the
// layout, and painting the race screen's dials and stars is most of building it.
std::shared_ptr<engine::Bitmap> shownPicture(engine::World& world, int size,
                                             const std::function<std::shared_ptr<engine::Bitmap>()>& paint);

}  // namespace content::ui_widgets
