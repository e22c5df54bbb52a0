#pragma once

#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/input/action_bindings.h"
#include "engine/input/analogue_response.h"
#include "engine/window/display_settings.h"

namespace engine {
class Input;
class World;
}  // namespace engine
namespace platform {
class KeyValueStore;
}

// The player's settings in the store. Every key is written the moment the setting changes;
// a key never written reads as the default. Keys (docs/controls.md):
//   "CTRL_Bind_" + action name   string  "keys=left,a pad=left-x-"
//   "CTRL_Pad_" + pad GUID       string  "dead=0.15 curve=0 sens=1"; "CTRL_Pad_default" for
//                                        pads without their own
//   "CTRL_Tilt"                  string  "neutral=x,y,z dead=0 sens=1"
//   "SET_RumbleOff"              int     1: no rumble
//   "SET_TouchPedals"            int     0: shown once touched, hidden while keys or a pad
//                                        drive; 1: always shown
//   "SET_ManualGear"             int     1: the player's bike shifts by hand (Page Up / Down)
//   "SET_Volume"                 string  "master=100 music=100 effects=100" (per cent)
//   "SET_Display"                string  DisplaySettings::text(): mode, size, vsync, cap, scale
//   "SET_Graphics"               string  GraphicsSettings::text(): preset and its values
//   "SET_GfxBench"               string  the first start's self-benchmark: "preset=high ms=9.8"
//                                        (frame time of the chosen preset); never run again
//   "SET_GhostOff"               int     1: no ghost of the best run in races
//   "SET_Hud"                    string  "scale=100 mph=0 palette=0" (per cent; 1: miles per
//                                        hour; 1: the colour-blind-safe palette)
namespace shell::settings {

engine::ActionBindings loadBindings(const platform::KeyValueStore& store);
void saveBinding(platform::KeyValueStore& store, const engine::ActionBindings& bindings, engine::Action action);
void saveBindings(platform::KeyValueStore& store, const engine::ActionBindings& bindings);

inline constexpr const char* kDefaultPad = "default";
engine::AnalogueResponse loadPadResponse(const platform::KeyValueStore& store, const std::string& guid);
void savePadResponse(platform::KeyValueStore& store, const std::string& guid, const engine::AnalogueResponse& r);

engine::TiltCalibration loadTilt(const platform::KeyValueStore& store);
void saveTilt(platform::KeyValueStore& store, const engine::TiltCalibration& tilt);

bool rumbleOn(const platform::KeyValueStore& store);
void setRumbleOn(platform::KeyValueStore& store, bool on);

enum class TouchPedals { WhenTouched, Always };
TouchPedals touchPedals(const platform::KeyValueStore& store);
void setTouchPedals(platform::KeyValueStore& store, TouchPedals mode);

bool ghostOn(const platform::KeyValueStore& store);
void setGhostOn(platform::KeyValueStore& store, bool on);

bool manualGearbox(const platform::KeyValueStore& store);
void setManualGearbox(platform::KeyValueStore& store, bool manual);

engine::AudioSystem::Gains loadVolumes(const platform::KeyValueStore& store);
void saveVolumes(platform::KeyValueStore& store, const engine::AudioSystem::Gains& gains);

struct HudSettings {
    int scalePercent = 100;  // 75 .. 150
    bool mph = false;        // speed in miles per hour, else km/h
    bool colourBlind = false;
};
HudSettings loadHud(const platform::KeyValueStore& store);
void saveHud(platform::KeyValueStore& store, const HudSettings& hud);

// Empty until the player (or the self-benchmark) stored one.
std::optional<engine::DisplaySettings> loadDisplay(const platform::KeyValueStore& store);
void saveDisplay(platform::KeyValueStore& store, const engine::DisplaySettings& display);
std::optional<engine::GraphicsSettings> loadGraphics(const platform::KeyValueStore& store);
void saveGraphics(platform::KeyValueStore& store, const engine::GraphicsSettings& graphics);
// The self-benchmark's record; empty before it ran.
std::string benchmarkRecord(const platform::KeyValueStore& store);
void saveBenchmarkRecord(platform::KeyValueStore& store, const std::string& record);

// Everything above that an engine service holds, from the store into the world's Input and
// AudioSystem (either may be missing).
void applyStoredSettings(engine::World& world);

}  // namespace shell::settings
