#pragma once

#include <array>
#include <vector>

#include "engine/input/input_action.h"

namespace engine {
class Button;
class Node;
class Text;
class World;
}  // namespace engine

namespace content {

// The settings' own screens over the menu canvas, laid out and labelled but not wired (the
// menu scene hands them to Controls_Screen and Options_Screen). Node paths:
//   Canvas/ControlsScreen      Rows/<action> (Key0BTN, Key1BTN, PadBTN), Status, ResetBTN,
//                              BackBTN, Conflict (Text, SwapBTN, CancelBTN)
//   Canvas/DisplayScreen       ModeBTN, ResolutionBTN, VsyncBTN, FrameCapBTN, PresetBTN,
//                              ShadowsBTN, ShadowMapBTN, PostBTN (each with a Value),
//                              RenderScale (MinusBTN, Value, PlusBTN), Benchmark, BackBTN
//   Canvas/OptionsScreen       Master, Music, Effects, DeadZone, Curve, Sensitivity, TiltDead,
//                              TiltSens, HudScale (each MinusBTN, Value, PlusBTN), PadName,
//                              RecentreBTN, RumbleBTN, GhostBTN, PedalsBTN, ManualGearBTN, UnitsBTN,
//                              PaletteBTN (each with a Value), BackBTN
struct Stepper {
    engine::Button* minus = nullptr;
    engine::Text* value = nullptr;
    engine::Button* plus = nullptr;
};

struct ControlsScreenWidgets {
    struct Row {
        engine::Action action{};
        std::array<engine::Button*, 2> keys{};
        std::array<engine::Text*, 2> keyTexts{};
        engine::Button* pad = nullptr;
        engine::Text* padText = nullptr;
    };
    engine::Node* panel = nullptr;
    std::vector<Row> rows;  // one per action, in action order
    engine::Text* status = nullptr;
    engine::Node* conflict = nullptr;
    engine::Text* conflictText = nullptr;
    engine::Button* swap = nullptr;
    engine::Button* cancel = nullptr;
    engine::Button* reset = nullptr;
    engine::Button* back = nullptr;
};

struct OptionsScreenWidgets {
    engine::Node* panel = nullptr;
    Stepper master, music, effects;              // volumes, per cent
    Stepper deadZone, curve, sensitivity;        // the pad's (the one plugged in, else every pad's)
    Stepper tiltDead, tiltSens;                  // the tilt's
    Stepper hudScale;                            // per cent
    engine::Text* padName = nullptr;
    engine::Button* recentre = nullptr;
    engine::Button* rumble = nullptr;
    engine::Text* rumbleValue = nullptr;
    engine::Button* ghost = nullptr;
    engine::Text* ghostValue = nullptr;
    engine::Button* pedals = nullptr;
    engine::Text* pedalsValue = nullptr;
    engine::Button* manualGear = nullptr;
    engine::Text* manualGearValue = nullptr;
    engine::Button* units = nullptr;
    engine::Text* unitsValue = nullptr;
    engine::Button* palette = nullptr;
    engine::Text* paletteValue = nullptr;
    engine::Button* back = nullptr;
};

struct DisplayScreenWidgets {
    engine::Node* panel = nullptr;
    // Each a button showing its value; a press moves to the next choice.
    engine::Button *mode = nullptr, *resolution = nullptr, *vsync = nullptr, *frameCap = nullptr;
    engine::Button *preset = nullptr, *shadows = nullptr, *shadowMap = nullptr, *postFilters = nullptr;
    engine::Text *modeValue = nullptr, *resolutionValue = nullptr, *vsyncValue = nullptr, *frameCapValue = nullptr;
    engine::Text *presetValue = nullptr, *shadowsValue = nullptr, *shadowMapValue = nullptr, *postFiltersValue = nullptr;
    engine::Button *drawDistance = nullptr, *anisotropy = nullptr, *particles = nullptr, *skidMarks = nullptr;
    engine::Text *drawDistanceValue = nullptr, *anisotropyValue = nullptr, *particlesValue = nullptr,
                 *skidMarksValue = nullptr;
    Stepper renderScale;
    engine::Text* benchmark = nullptr;  // what the first start's self-benchmark chose
    engine::Button* back = nullptr;
};

// The screens on `canvas`, hidden.
DisplayScreenWidgets buildDisplayScreen(engine::World& world, engine::Node* canvas);
ControlsScreenWidgets buildControlsScreen(engine::World& world, engine::Node* canvas);
OptionsScreenWidgets buildOptionsScreen(engine::World& world, engine::Node* canvas);

}  // namespace content
