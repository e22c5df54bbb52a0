#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class PointerPhase : std::uint8_t {
    Down,  // the pointer touched (mouse button pressed, finger down)
    Move,  // a touching pointer moved
    Up,    // it let go; a cancelled touch (focus lost) also ends with Up
};

// One pointer change of this frame. Positions are in pixels of the drawable window surface,
// origin top left, y down (what a UI lays out in).
struct PointerEvent {
    int id = 0;  // PointerInput::kMouse, or a touch id from 1 on
    glm::vec2 position{0.0f};
    PointerPhase phase = PointerPhase::Down;
};

// A pointer that is touching now.
struct Pointer {
    int id = 0;
    glm::vec2 position{0.0f};      // pixels, y down
    glm::vec2 downPosition{0.0f};  // where it went down
};

// Touch-style pointers, kept in world.services(). The window backend writes them (the left
// mouse button acts as the touch with id 0, SDL fingers get ids from 1); the UI reads the
// events of this frame for presses and releases and the current pointers for dragging.
// Only touching pointers exist: a mouse moving with no button held is no pointer event,
// though mousePosition() follows it.
//
// Frame protocol as for Input: the driver calls beginFrame() before reporting the frame's
// events, so events() holds exactly this frame's changes, in the order they happened.
class PointerInput {
public:
    static constexpr int kMouse = 0;

    // --- backend side
    void beginFrame() { events_.clear(); }
    // Size of the drawable surface in pixels; the UI scales its canvas to it.
    void setScreenSize(int width, int height);
    void down(int id, glm::vec2 position);
    // Ignored for a pointer that is not touching.
    void move(int id, glm::vec2 position);
    // Ignored for a pointer that is not touching.
    void up(int id, glm::vec2 position);
    void setMousePosition(glm::vec2 position) { mousePosition_ = position; }
    // Every touching pointer lets go at its last position (focus lost).
    void releaseAll();

    // --- game and UI side
    const std::vector<PointerEvent>& events() const { return events_; }
    const std::vector<Pointer>& pointers() const { return pointers_; }
    const Pointer* find(int id) const;
    bool touching() const { return !pointers_.empty(); }
    glm::ivec2 screenSize() const { return screenSize_; }
    glm::vec2 mousePosition() const { return mousePosition_; }

private:
    std::vector<PointerEvent> events_;
    std::vector<Pointer> pointers_;
    glm::ivec2 screenSize_{1280, 720};
    glm::vec2 mousePosition_{0.0f};
};

}  // namespace engine
