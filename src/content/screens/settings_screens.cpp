/*
 * Builds the controls, options and display screens as widget trees under a given canvas and
 * returns structs of pointers to the parts that need handling later. Each builder starts from the
 * same dimmed panel, places its rows in two columns around x -290 and 290, and switches the screen
 * off before returning. No click handlers are attached and no current settings are read here, so
 * the caller has to bind the buttons and fill in the value texts before showing a screen.
 */
#include "content/screens/settings_screens.h"

#include <string>

#include "content/screens/ui_widgets.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace content {
namespace {

using namespace ui_widgets;
using glm::vec2;
using glm::vec4;

const vec4 kDialog{0.08f, 0.1f, 0.16f, 0.97f};
const vec4 kBinding{0.2f, 0.24f, 0.32f, 0.95f};

// Returns the outer shade, not the dialog box, so the builders' `panel` field switches the dimming
// and the dialog together. Widgets added later become siblings of the box; as the box sits at the
// shade's centre, their offsets are still measured from the middle of the dialog. The title hangs
// 36 below the top edge: for a height of 680 its centre is at 340 - 36 = 304.
engine::Node* panelScreen(engine::World& world, const std::string& name, engine::Node* canvas, vec2 size,
                          const std::string& titleId) {
    engine::Node* shade = screen(world, name, canvas, vec4(0.0f, 0.0f, 0.0f, 0.6f));
    engine::Node* panel = centred(world, "Panel", shade, kCentre, {0, 0}, size);
    fill(panel, kDialog, true);
    textWidget(world, "Title", shade, kCentre, {0, size.y / 2 - 36}, {size.x - 40, 56}, titleId, 36)->colour = kGold;
    return shade;
}

// A button whose caption is a value (a key's name, "ON"), not a catalogue text.
engine::Button* valueButton(engine::World& world, const std::string& name, engine::Node* parent, vec2 position,
                            vec2 size, engine::Text*& value, vec4 colour = kBinding) {
    engine::Button* b = button(world, name, parent, kCentre, position, size, "", colour);
    value = textWidget(world, "Value", &b->node(), kCentre, {0, 0}, size, "", 20);
    return b;
}

// Caption on the left, then minus, value and plus on the right of a 520 wide row. Measured from
// the row's centre, minus covers 26 to 74, the value 80 to 180 and plus 186 to 234. The signs are
// set directly with setText, so they need no catalogue text.
Stepper stepper(engine::World& world, const std::string& name, engine::Node* parent, vec2 position,
                const std::string& captionId) {
    engine::Node* row = centred(world, name, parent, kCentre, position, {520, 44});
    textWidget(world, "Caption", row, kLeft, {110, 0}, {220, 44}, captionId, 22, engine::TextAlignment::MiddleLeft);
    Stepper s;
    s.minus = button(world, "MinusBTN", row, kCentre, {50, 0}, {48, 40}, "", kBinding);
    textWidget(world, "Label", &s.minus->node(), kCentre, {0, 0}, {48, 40}, "", 26)->setText("-");
    s.value = textWidget(world, "Value", row, kCentre, {130, 0}, {100, 44}, "", 22);
    s.plus = button(world, "PlusBTN", row, kCentre, {210, 0}, {48, 40}, "", kBinding);
    textWidget(world, "Label", &s.plus->node(), kCentre, {0, 0}, {48, 40}, "", 26)->setText("+");
    return s;
}

// The button is a child of `parent`, not of the row, which is why the row's position is added to
// its offset. Scripts therefore find it directly under the screen by `name`, while the caption is
// under `name` + "Row", and switching off the row node alone leaves the button showing. At offset
// 130 and 208 wide it covers 26 to 234, the same span as a stepper's minus to plus, so both kinds
// of row line up.
engine::Button* toggleRow(engine::World& world, const std::string& name, engine::Node* parent, vec2 position,
                          const std::string& captionId, engine::Text*& value) {
    engine::Node* row = centred(world, name + "Row", parent, kCentre, position, {520, 44});
    textWidget(world, "Caption", row, kLeft, {110, 0}, {220, 44}, captionId, 22, engine::TextAlignment::MiddleLeft);
    engine::Button* b = valueButton(world, name, parent, position + vec2(130, 0), {208, 40}, value);
    return b;
}

}  // namespace

// One row per action, each with two key buttons and one pad button, followed by the status line,
// the reset and back buttons, and a nested prompt for a key conflict.
ControlsScreenWidgets buildControlsScreen(engine::World& world, engine::Node* canvas) {
    ControlsScreenWidgets w;
    w.panel = panelScreen(world, "ControlsScreen", canvas, {1180, 680}, "controls.title");
    engine::Node* rows = centred(world, "Rows", w.panel, kCentre, {0, 10}, {1140, 520});
    // Two columns of eight give room for 16 actions. Action 7 is the last on the left at y 210 -
    // 420 = -210, and action 8 starts the right column at 210 again; an action 16 would land on
    // top of action 8, so more actions need a new layout.
    constexpr int kPerColumn = 8;
    for (int i = 0; i < engine::kActionCount; ++i) {
        // Relies on the actions being numbered from 0 to kActionCount - 1 without gaps.
        const auto action = static_cast<engine::Action>(i);
        const float x = i < kPerColumn ? -290.0f : 290.0f;
        const float y = 210.0f - 60.0f * static_cast<float>(i % kPerColumn);
        // The action's name is both the row's node name and the end of its caption id, so each
        // action needs a matching "controls.action." text in the catalogue.
        const std::string name(engine::actionName(action));
        engine::Node* row = centred(world, name, rows, kCentre, {x, y}, {560, 52});
        textWidget(world, "Caption", row, kLeft, {85, 0}, {170, 52}, "controls.action." + name, 22,
                   engine::TextAlignment::MiddleLeft);
        ControlsScreenWidgets::Row r;
        r.action = action;
        // Slot 0 is centred at -50 and slot 1 at 58; with a width of 102 that leaves a gap of 6
        // between them, and another 6 before the pad button's left edge at 115.
        for (int slot = 0; slot < 2; ++slot)
            r.keys[static_cast<std::size_t>(slot)] =
                valueButton(world, "Key" + std::to_string(slot) + "BTN", row,
                            {-50.0f + 108.0f * static_cast<float>(slot), 0}, {102, 46},
                            r.keyTexts[static_cast<std::size_t>(slot)]);
        r.pad = valueButton(world, "PadBTN", row, {190, 0}, {150, 46}, r.padText);
        // Added only once all its pointers are set, because the list stores a copy of the row.
        w.rows.push_back(r);
    }
    w.status = textWidget(world, "Status", w.panel, kCentre, {0, -270}, {1100, 40}, "controls.hint", 22);
    w.reset = button(world, "ResetBTN", w.panel, kCentre, {-200, -315}, {260, 50}, "controls.reset", kButtonWarm, 24);
    w.back = button(world, "BackBTN", w.panel, kCentre, {200, -315}, {260, 50}, "common.back", kButton, 24);

    // A second shade inside the screen, covering the rows while the player chooses between swap
    // and cancel.
    w.conflict = screen(world, "Conflict", w.panel, vec4(0.0f, 0.0f, 0.0f, 0.5f));
    engine::Node* box = centred(world, "Box", w.conflict, kCentre, {0, 0}, {640, 260});
    fill(box, kDialog, true);
    w.conflictText = textWidget(world, "Text", w.conflict, kCentre, {0, 40}, {600, 120}, "", 26);
    w.swap = button(world, "SwapBTN", w.conflict, kCentre, {-140, -70}, {240, 56}, "controls.swap", kButtonWarm, 24);
    w.cancel = button(world, "CancelBTN", w.conflict, kCentre, {140, -70}, {240, 56}, "controls.cancel", kButton, 24);
    // Switched off separately from the screen itself, so that activating the panel later does not
    // bring up the prompt with it.
    w.conflict->setActive(false);
    w.panel->setActive(false);
    return w;
}

OptionsScreenWidgets buildOptionsScreen(engine::World& world, engine::Node* canvas) {
    OptionsScreenWidgets w;
    w.panel = panelScreen(world, "OptionsScreen", canvas, {1180, 680}, "options.title");
    constexpr float kLeftX = -290.0f, kRightX = 290.0f;
    // Rows step down by 52 from 230: row 0 is at 230 and row 8, the lowest used, at -186, which
    // stays clear of the back button at -300.
    const auto y = [](int row) { return 230.0f - 52.0f * static_cast<float>(row); };
    w.master = stepper(world, "Master", w.panel, {kLeftX, y(0)}, "options.master");
    w.music = stepper(world, "Music", w.panel, {kLeftX, y(1)}, "options.music");
    w.effects = stepper(world, "Effects", w.panel, {kLeftX, y(2)}, "options.effects");
    // The pad's name takes a whole row slot and so acts as a heading for the pad settings below
    // it.
    w.padName = textWidget(world, "PadName", w.panel, kCentre, {kLeftX, y(3)}, {520, 40}, "", 20);
    w.deadZone = stepper(world, "DeadZone", w.panel, {kLeftX, y(4)}, "options.dead_zone");
    w.curve = stepper(world, "Curve", w.panel, {kLeftX, y(5)}, "options.curve");
    w.sensitivity = stepper(world, "Sensitivity", w.panel, {kLeftX, y(6)}, "options.sensitivity");
    w.rumble = toggleRow(world, "RumbleBTN", w.panel, {kLeftX, y(7)}, "options.rumble", w.rumbleValue);
    w.ghost = toggleRow(world, "GhostBTN", w.panel, {kLeftX, y(8)}, "replay.ghost", w.ghostValue);

    w.tiltDead = stepper(world, "TiltDead", w.panel, {kRightX, y(0)}, "options.tilt_dead");
    w.tiltSens = stepper(world, "TiltSens", w.panel, {kRightX, y(1)}, "options.tilt_sens");
    // Button and caption are placed by hand because this row performs an action and has no value
    // text. The offsets 130 and -150 repeat the button and caption places of toggleRow, so the
    // column stays aligned.
    w.recentre = button(world, "RecentreBTN", w.panel, kCentre, {kRightX + 130, y(2)}, {208, 40}, "options.recentre",
                        kBinding, 22);
    textWidget(world, "RecentreCaption", w.panel, kCentre, {kRightX - 150, y(2)}, {220, 44}, "options.tilt", 22,
               engine::TextAlignment::MiddleLeft);
    w.pedals = toggleRow(world, "PedalsBTN", w.panel, {kRightX, y(3)}, "options.pedals", w.pedalsValue);
    w.manualGear = toggleRow(world, "ManualGearBTN", w.panel, {kRightX, y(4)}, "options.gearbox", w.manualGearValue);
    w.hudScale = stepper(world, "HudScale", w.panel, {kRightX, y(5)}, "options.hud_scale");
    w.units = toggleRow(world, "UnitsBTN", w.panel, {kRightX, y(6)}, "options.units", w.unitsValue);
    w.palette = toggleRow(world, "PaletteBTN", w.panel, {kRightX, y(7)}, "options.palette", w.paletteValue);
    w.back = button(world, "BackBTN", w.panel, kCentre, {0, -300}, {260, 54}, "common.back", kButton, 24);
    w.panel->setActive(false);
    return w;
}

DisplayScreenWidgets buildDisplayScreen(engine::World& world, engine::Node* canvas) {
    DisplayScreenWidgets w;
    w.panel = panelScreen(world, "DisplayScreen", canvas, {1180, 680}, "display.title");
    constexpr float kLeftX = -290.0f, kRightX = 290.0f;
    // Fewer rows than on the options screen allow a wider step of 56: row 0 is at 220 and row 6 at
    // -116.
    const auto y = [](int row) { return 220.0f - 56.0f * static_cast<float>(row); };
    w.mode = toggleRow(world, "ModeBTN", w.panel, {kLeftX, y(0)}, "display.mode", w.modeValue);
    w.resolution = toggleRow(world, "ResolutionBTN", w.panel, {kLeftX, y(1)}, "display.resolution", w.resolutionValue);
    w.vsync = toggleRow(world, "VsyncBTN", w.panel, {kLeftX, y(2)}, "display.vsync", w.vsyncValue);
    w.frameCap = toggleRow(world, "FrameCapBTN", w.panel, {kLeftX, y(3)}, "display.frame_cap", w.frameCapValue);
    w.renderScale = stepper(world, "RenderScale", w.panel, {kLeftX, y(4)}, "display.render_scale");
    w.drawDistance = toggleRow(world, "DrawDistanceBTN", w.panel, {kLeftX, y(5)}, "display.draw_distance",
                               w.drawDistanceValue);
    w.anisotropy = toggleRow(world, "AnisotropyBTN", w.panel, {kLeftX, y(6)}, "display.anisotropy", w.anisotropyValue);
    w.preset = toggleRow(world, "PresetBTN", w.panel, {kRightX, y(0)}, "display.preset", w.presetValue);
    w.shadows = toggleRow(world, "ShadowsBTN", w.panel, {kRightX, y(1)}, "display.shadows", w.shadowsValue);
    w.shadowMap = toggleRow(world, "ShadowMapBTN", w.panel, {kRightX, y(2)}, "display.shadow_map", w.shadowMapValue);
    w.postFilters = toggleRow(world, "PostBTN", w.panel, {kRightX, y(3)}, "display.post", w.postFiltersValue);
    w.particles = toggleRow(world, "ParticlesBTN", w.panel, {kRightX, y(4)}, "display.particles", w.particlesValue);
    w.skidMarks = toggleRow(world, "SkidMarksBTN", w.panel, {kRightX, y(5)}, "display.skid_marks", w.skidMarksValue);
    // Plain text in the slot after the last right-hand row, as wide as a full row; it has no
    // button.
    w.benchmark = textWidget(world, "Benchmark", w.panel, kCentre, {kRightX, y(6)}, {520, 44}, "", 20);
    w.back = button(world, "BackBTN", w.panel, kCentre, {0, -290}, {260, 54}, "common.back", kButton, 24);
    w.panel->setActive(false);
    return w;
}

}  // namespace content
