#pragma once

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "engine/object.h"
#include "engine/system.h"
#include "engine/ui/font_set.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class Button;
class Canvas;
class Node;
class Text;
class World;
struct PointerEvent;

// The UI of a world. Each frame, after the late updates, it
//  1. routes this frame's pointer events (PointerInput in world.services(), if any) to
//     buttons: the topmost widget that catches pointers decides which button a pointer
//     presses; and
//  2. rebuilds the draw list of every active canvas, lowest sort order first, each canvas
//     in hierarchy order (a parent under its children, earlier siblings under later ones).
// Inactive nodes and disabled widgets are neither drawn nor hit.
class UiSystem : public System {
public:
    // Registers with world.addSystem and world.services() (itself and its draw list, which
    // the renderer finds there); picks up canvases already active.
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* of(World& world);  // null when the world has no UI
    World& world() const { return world_; }

    // Window size in pixels: the PointerInput's when the world has one (the window backend
    // keeps it current), else the size set here (headless runs; 1280 × 720 by default).
    glm::ivec2 screenSize() const;
    void setScreenSize(glm::ivec2 pixels) { screenSize_ = glm::max(pixels, glm::ivec2(1)); }

    // Headless runs switch drawing off: pointer routing goes on, no draw list is built and
    // no font is loaded.
    void setDrawingEnabled(bool enabled) { drawing_ = enabled; }
    bool drawingEnabled() const { return drawing_; }

    FontSet& fonts() { return fonts_; }
    const UiDrawList& drawList() const { return drawList_; }

    void afterLateUpdate() override;
    const char* profileName() const override { return "ui"; }
    void dispatchPointerEvents(const std::vector<PointerEvent>& events);
    void buildDrawList();

    // Where a node is laid out this frame, or nothing when it is not under a canvas.
    std::optional<UiRect> rectOf(const Node& node) const;
    // Its corners in window pixels (y down): top-left, top-right, bottom-right, bottom-left.
    std::optional<std::array<glm::vec2, 4>> windowCorners(const Node& node) const;
    float canvasScale(const Canvas& canvas) const;
    // How a text is laid out in its rectangle at its canvas' scale with the UI fonts (loaded on
    // first use, also headless), or null without a canvas or a font; for checks and dumps.
    const TextLayout* textLayoutOf(Text& text);
    // Whether that layout stays inside the text's rectangle (an empty text always does).
    bool textFitsItsBox(Text& text);
    // The topmost node that catches pointers at this window position, and the button a
    // pointer going down there would press (null when none, or when it cannot be pressed).
    Node* raycast(glm::vec2 windowPosition) const;
    Button* buttonAt(glm::vec2 windowPosition) const;

    // Canvases report themselves when enabled and disabled.
    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    // Canvases that head a UI tree, in draw order.
    std::vector<Canvas*> rootCanvases() const;

private:
    struct Clip {
        bool on = false;
        glm::vec2 min{0.0f}, max{0.0f};  // window pixels
        bool contains(glm::vec2 p) const { return !on || (p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y); }
    };
    struct Target {
        Weak<Node> node;
        UiRect rect;
        float scale = 1.0f;
        Clip clip;
        Weak<Button> handler;
    };
    template <class F>
    void walk(F&& visit) const;
    template <class F>
    void walkNode(Node& node, const UiRect& rect, Clip clip, Button* handler, float scale, F& visit) const;
    const std::vector<Target>& targets();
    const Target* hit(glm::vec2 windowPosition, const std::vector<Target>& targets) const;
    std::vector<Target> collectTargets() const;

    World& world_;
    glm::ivec2 screenSize_{1280, 720};
    bool drawing_ = true;
    FontSet fonts_;
    UiDrawList drawList_;
    std::vector<Weak<Canvas>> canvases_;             // in the order they were enabled
    std::unordered_map<int, Weak<Button>> pressed_;  // pointer id -> the button it went down on
    std::vector<Target> targets_;
    bool targetsValid_ = false;
};

}  // namespace engine
