/*
 * Builds the playback overlay as a canvas of widgets and ties it to a ReplayViewer in both
 * directions. Texts and seek bar nodes are stored in the viewer's fields, so the viewer can write
 * to them, while button presses call back into its methods. Everything is laid out against a 1280
 * x 720 reference, with one bar along the top and one along the bottom. Nothing here fills in the
 * title, clock, rank, speed or time.
 */
#include "content/screens/replay_screen.h"

#include "content/screens/ui_widgets.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "replay/replay_viewer.h"

namespace content {

using namespace ui_widgets;

namespace {

const glm::vec4 kBar{0.03f, 0.04f, 0.07f, 0.7f};
const glm::vec4 kTrack{0.25f, 0.27f, 0.32f, 1.0f};
const glm::vec4 kFill{1.0f, 0.62f, 0.1f, 1.0f};

// Makes a white text with no caption of its own; the caller stores the result in a viewer field,
// which is how the text later gets its content.
engine::Text* readout(engine::World& world, const char* name, engine::Node* parent, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size, int font) {
    engine::Text* t = textWidget(world, name, parent, anchor, position, size, "", font);
    t->colour = glm::vec4(1.0f);
    return t;
}

// The click handler holds the viewer through a Weak handle and looks it up on every press, so a
// button that outlives the viewer does nothing instead of calling into a destroyed object. `op` is
// copied into the handler, so it must not capture references to locals of the builder.
template <class Op>
engine::Button* control(engine::World& world, const char* name, engine::Node* parent, glm::vec2 position,
                        glm::vec2 size, const char* captionId, replay::ReplayViewer& viewer, Op op) {
    engine::Button* b = button(world, name, parent, kLeft, position, size, captionId, kButton, 26);
    engine::Weak<replay::ReplayViewer> weak(&viewer);
    b->onClick.add([weak, op] {
        if (replay::ReplayViewer* v = weak.get()) op(*v);
    });
    return b;
}

}  // namespace

// Overwrites the viewer's widget fields, so a second call with the same viewer leaves it pointing
// at the newer screen only. The caller gets the root node.
engine::Node* buildReplayScreen(engine::World& world, replay::ReplayViewer& viewer) {
    engine::Node* root = world.createNode("ReplayCanvas");
    auto* canvas = root->addComponent<engine::Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;

    engine::Node* top = widget(world, "TopBar", root, kTop, kTop, {0, 0}, {1280, 64});
    fill(top, kBar);
    textWidget(world, "Heading", top, kLeft, {120, 0}, {200, 56}, "replay.heading", 34)->colour = kGold;
    viewer.titleText = readout(world, "Title", top, kCentre, {0, 0}, {560, 50}, 24);
    viewer.clockText = readout(world, "Clock", top, kRight, {-250, 0}, {160, 56}, 34);
    viewer.rankText = readout(world, "Rank", top, kRight, {-80, 0}, {120, 56}, 34);

    engine::Node* bar = widget(world, "ControlBar", root, kBottom, kBottom, {0, 0}, {1280, 120});
    fill(bar, kBar, true);
    engine::Button* pause = control(world, "PauseBTN", bar, {60, 16}, {80, 60}, "", viewer,
                                    [](replay::ReplayViewer& v) { v.TogglePause(); });
    // The label is a child of the pause button and is kept by the viewer, so its content can
    // follow the paused state.
    viewer.pauseText = readout(world, "Label", &pause->node(), kCentre, {0, 0}, {80, 60}, 32);
    control(world, "SlowerBTN", bar, {160, 16}, {70, 60}, "replay.slower", viewer,
            [](replay::ReplayViewer& v) { v.Slower(); });
    viewer.speedText = readout(world, "Speed", bar, kLeft, {245, 16}, {90, 60}, 30);
    control(world, "FasterBTN", bar, {330, 16}, {70, 60}, "replay.faster", viewer,
            [](replay::ReplayViewer& v) { v.Faster(); });

    // The seek bar: a track with the played part filled in from its left edge.
    engine::Node* seek = widget(world, "SeekBar", bar, kLeft, {0, 0.5f}, {420, 16}, {560, 36});
    fill(seek, kTrack, true);
    seek->addComponent<engine::Button>();  // catches the press that starts a drag
    // Starts as wide as the track, 560, which runs from x 420 to 980 on the bar. With its pivot on
    // the left edge, a smaller width shortens it from the right; at half, 280 wide, it would end
    // at 700.
    engine::Node* played = widget(world, "Played", seek, kLeft, {0, 0.5f}, {0, 0}, {560, 36});
    fill(played, kFill);
    viewer.seekBar = seek;
    viewer.seekFill = played;
    viewer.timeText = readout(world, "Time", bar, kLeft, {1055, 16}, {140, 60}, 26);
    control(world, "BackBTN", bar, {1200, 16}, {140, 60}, "common.back", viewer,
            [](replay::ReplayViewer& v) { v.Back(); });
    textWidget(world, "Keys", bar, kBottom, {0, -40}, {1200, 30}, "replay.keys", 20)->colour = glm::vec4(0.8f);
    return root;
}

}  // namespace content
