/*
 * Translates between the store's strings and integers and the typed settings the engine uses.
 * Grouped numbers are written as "name=number" words and read back by one strict parser; whoever
 * loads them starts from defaults, and a text that does not parse is logged and replaced by the
 * default, so a damaged entry cannot stop the game from starting. Pad, tilt, volume and HUD values
 * are brought into range both when saved and when loaded. applyStoredSettings then passes
 * bindings, pad responses, tilt and volumes to the engine services.
 */
#include "shell/player_settings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <sstream>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/key_value_store.h"

namespace shell::settings {
namespace {

// The key strings are the saved format: renaming one makes the values players already have
// unreachable. The two prefixes are completed by an action name or a pad GUID.
constexpr const char* kBindPrefix = "CTRL_Bind_";
constexpr const char* kPadPrefix = "CTRL_Pad_";
constexpr const char* kTiltKey = "CTRL_Tilt";
constexpr const char* kRumbleOffKey = "SET_RumbleOff";
constexpr const char* kTouchPedalsKey = "SET_TouchPedals";
constexpr const char* kManualGearKey = "SET_ManualGear";
constexpr const char* kGhostOffKey = "SET_GhostOff";
constexpr const char* kVolumeKey = "SET_Volume";
constexpr const char* kHudKey = "SET_Hud";
constexpr const char* kDisplayKey = "SET_Display";
constexpr const char* kGraphicsKey = "SET_Graphics";
constexpr const char* kBenchKey = "SET_GfxBench";

// The action's name is part of the key, so renaming an action also loses its stored binding.
std::string bindKey(engine::Action a) { return kBindPrefix + std::string(engine::actionName(a)); }

// "name=number" words; a word that is not one, or a number that does not read, fails.
bool readNumbers(const std::string& text, std::initializer_list<std::pair<const char*, float*>> fields,
                 std::string& error) {
    // Splits on whitespace, so the order of the words is free and a field that is absent keeps the
    // value the caller put in it. Fields read before a bad word have already been written, which
    // is why callers throw the whole result away on failure.
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const auto eq = word.find('=');
        bool known = false;
        for (const auto& [name, out] : fields) {
            // The part before "=" must be the full name: "dead=0.2" matches "dead", while "de=0.2"
            // and a bare "dead" match nothing and are refused below.
            if (eq == std::string::npos || word.compare(0, eq, name) != 0 || eq != std::string(name).size()) continue;
            known = true;
            char* end = nullptr;
            const std::string value = word.substr(eq + 1);
            const float v = std::strtof(value.c_str(), &end);
            // Refuses an empty value ("dead="), leftover characters ("dead=0.1x") and the "inf"
            // and "nan" that strtof accepts; a NaN would pass through later clamping unchanged.
            if (value.empty() || *end != '\0' || !std::isfinite(v)) {
                error = "\"" + word + "\" is not a number";
                return false;
            }
            *out = v;
        }
        if (!known) {
            error = "\"" + word + "\" is not a setting of it";
            return false;
        }
    }
    return true;
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

void reportBad(const std::string& key, const std::string& error) {
    engine::log::warning("Settings: stored \"", key, "\" is unreadable (", error, "); the default is used");
}

}  // namespace

// Starts from the defaults and replaces one action at a time, so an unreadable entry costs that
// action its stored binding and leaves the others alone.
engine::ActionBindings loadBindings(const platform::KeyValueStore& store) {
    engine::ActionBindings b = engine::ActionBindings::defaults();
    for (int i = 0; i < engine::kActionCount; ++i) {
        const auto a = static_cast<engine::Action>(i);
        const std::string text = store.getString(bindKey(a));
        if (text.empty()) continue;
        std::string error;
        const std::optional<engine::ActionBinding> one = engine::ActionBindings::parse(text, error);
        if (!one) {
            reportBad(bindKey(a), error);
            continue;
        }
        // Copies every key slot, including those the text leaves empty, so a stored binding
        // replaces the default as a whole and a removed key does not come back.
        for (int slot = 0; slot < engine::ActionBinding::kKeySlots; ++slot)
            b.setKey(a, slot, one->keys[static_cast<std::size_t>(slot)]);
        b.setPad(a, one->pad);
    }
    return b;
}

void saveBinding(platform::KeyValueStore& store, const engine::ActionBindings& bindings, engine::Action action) {
    store.setString(bindKey(action), bindings.text(action));
}

void saveBindings(platform::KeyValueStore& store, const engine::ActionBindings& bindings) {
    for (int i = 0; i < engine::kActionCount; ++i) saveBinding(store, bindings, static_cast<engine::Action>(i));
}

engine::AnalogueResponse loadPadResponse(const platform::KeyValueStore& store, const std::string& guid) {
    engine::AnalogueResponse r;
    const std::string key = kPadPrefix + guid;
    const std::string text = store.getString(key);
    std::string error;
    // Parsed into a copy, so that a failure halfway can still return the untouched defaults in r.
    engine::AnalogueResponse read = r;
    // An empty text means nothing was stored: no warning, and the defaults go on to the clamp.
    if (!text.empty() &&
        !readNumbers(text, {{"dead", &read.deadZone}, {"curve", &read.curve}, {"sens", &read.sensitivity}}, error)) {
        reportBad(key, error);
        return r;
    }
    // Clamped on loading too, since the stored text may have been edited by hand.
    return read.clamped();
}

void savePadResponse(platform::KeyValueStore& store, const std::string& guid, const engine::AnalogueResponse& r) {
    const engine::AnalogueResponse c = r.clamped();
    store.setString(kPadPrefix + guid,
                    "dead=" + number(c.deadZone) + " curve=" + number(c.curve) + " sens=" + number(c.sensitivity));
}

// The text must begin with the neutral vector, as saveTilt writes it; the words after it may come
// in any order.
engine::TiltCalibration loadTilt(const platform::KeyValueStore& store) {
    engine::TiltCalibration t;
    const std::string text = store.getString(kTiltKey);
    if (text.empty()) return t;
    // The neutral vector is three numbers; the rest reads like the pads'.
    std::istringstream in(text);
    // The first word is kept apart because readNumbers takes one number per name and would refuse
    // "x,y,z". The remaining words are joined again with spaces for it.
    std::string neutral, rest, word;
    in >> neutral;
    while (in >> word) rest += word + " ";
    float x = 0, y = 0, z = 0;
    char tail = 0;
    engine::TiltCalibration read = t;
    std::string error;
    // The trailing %c catches extra characters: "neutral=0,0,1" converts exactly 3 items,
    // "neutral=0,0,1x" converts 4 and "neutral=0,0" converts 2, so both of the latter are refused.
    if (std::sscanf(neutral.c_str(), "neutral=%f,%f,%f%c", &x, &y, &z, &tail) != 3) {
        reportBad(kTiltKey, "\"" + neutral + "\" is not neutral=x,y,z");
        return t;
    }
    read.neutral = {x, y, z};
    if (!readNumbers(rest, {{"dead", &read.deadZoneDegrees}, {"sens", &read.sensitivity}}, error)) {
        reportBad(kTiltKey, error);
        return t;
    }
    return read.clamped();
}

void saveTilt(platform::KeyValueStore& store, const engine::TiltCalibration& tilt) {
    const engine::TiltCalibration c = tilt.clamped();
    // No spaces within the vector, because loadTilt reads it as a single word.
    store.setString(kTiltKey, "neutral=" + number(c.neutral.x) + "," + number(c.neutral.y) + "," +
                                  number(c.neutral.z) + " dead=" + number(c.deadZoneDegrees) +
                                  " sens=" + number(c.sensitivity));
}

// Stored as an "off" flag, like the ghost, so 0 means on; the getter and setter must both keep
// this inversion.
bool rumbleOn(const platform::KeyValueStore& store) { return store.getInt(kRumbleOffKey) != 1; }
void setRumbleOn(platform::KeyValueStore& store, bool on) { store.setInt(kRumbleOffKey, on ? 0 : 1); }

TouchPedals touchPedals(const platform::KeyValueStore& store) {
    // Any number other than 1 falls back to WhenTouched.
    return store.getInt(kTouchPedalsKey) == 1 ? TouchPedals::Always : TouchPedals::WhenTouched;
}
void setTouchPedals(platform::KeyValueStore& store, TouchPedals mode) {
    store.setInt(kTouchPedalsKey, mode == TouchPedals::Always ? 1 : 0);
}

bool ghostOn(const platform::KeyValueStore& store) { return store.getInt(kGhostOffKey) != 1; }
void setGhostOn(platform::KeyValueStore& store, bool on) { store.setInt(kGhostOffKey, on ? 0 : 1); }

bool manualGearbox(const platform::KeyValueStore& store) { return store.getInt(kManualGearKey) == 1; }
void setManualGearbox(platform::KeyValueStore& store, bool manual) { store.setInt(kManualGearKey, manual ? 1 : 0); }

// The store holds per cents and the audio system takes gains from 0 to 1, so a stored 70 becomes
// 0.7 and 130 is limited to 1. A word left out counts as 100.
engine::AudioSystem::Gains loadVolumes(const platform::KeyValueStore& store) {
    float master = 100, music = 100, effects = 100;
    const std::string text = store.getString(kVolumeKey);
    std::string error;
    if (!text.empty() &&
        !readNumbers(text, {{"master", &master}, {"music", &music}, {"effects", &effects}}, error)) {
        reportBad(kVolumeKey, error);
        return {};
    }
    const auto gain = [](float percent) { return std::clamp(percent, 0.0f, 100.0f) / 100.0f; };
    return {gain(master), gain(music), gain(effects)};
}

// The inverse of loadVolumes. Rounding to whole per cents hides float error: a gain a hair under
// 0.7 is still written as "70".
void saveVolumes(platform::KeyValueStore& store, const engine::AudioSystem::Gains& g) {
    const auto percent = [](float gain) { return number(std::round(std::clamp(gain, 0.0f, 1.0f) * 100.0f)); };
    store.setString(kVolumeKey,
                    "master=" + percent(g.master) + " music=" + percent(g.music) + " effects=" + percent(g.effects));
}

HudSettings loadHud(const platform::KeyValueStore& store) {
    // The two flags are floats because readNumbers fills floats alone; exactly 1 means on and any
    // other number means off.
    float scale = 100, mph = 0, palette = 0;
    const std::string text = store.getString(kHudKey);
    std::string error;
    if (!text.empty() && !readNumbers(text, {{"scale", &scale}, {"mph", &mph}, {"palette", &palette}}, error)) {
        reportBad(kHudKey, error);
        return {};
    }
    // Clamped before rounding, so that a huge stored number cannot overflow the integer.
    return {static_cast<int>(std::lround(std::clamp(scale, 75.0f, 150.0f))), mph == 1.0f, palette == 1.0f};
}

void saveHud(platform::KeyValueStore& store, const HudSettings& hud) {
    // Uses the same limits as loadHud; change both together, along with the range the options
    // screen steps through.
    store.setString(kHudKey, "scale=" + std::to_string(std::clamp(hud.scalePercent, 75, 150)) +
                                 " mph=" + (hud.mph ? "1" : "0") + " palette=" + (hud.colourBlind ? "1" : "0"));
}

// The result is empty both when nothing was stored and when the text does not parse; only the
// second case is logged. Callers must therefore have a default of their own.
std::optional<engine::DisplaySettings> loadDisplay(const platform::KeyValueStore& store) {
    const std::string text = store.getString(kDisplayKey);
    if (text.empty()) return std::nullopt;
    std::string error;
    auto d = engine::DisplaySettings::parse(text, error);
    if (!d) reportBad(kDisplayKey, error);
    return d;
}

void saveDisplay(platform::KeyValueStore& store, const engine::DisplaySettings& display) {
    store.setString(kDisplayKey, display.text());
}

// Follows the same rule as loadDisplay: empty for nothing stored or unreadable, with a warning for
// the latter.
std::optional<engine::GraphicsSettings> loadGraphics(const platform::KeyValueStore& store) {
    const std::string text = store.getString(kGraphicsKey);
    if (text.empty()) return std::nullopt;
    std::string error;
    auto g = engine::GraphicsSettings::parse(text, error);
    if (!g) reportBad(kGraphicsKey, error);
    return g;
}

void saveGraphics(platform::KeyValueStore& store, const engine::GraphicsSettings& graphics) {
    store.setString(kGraphicsKey, graphics.text());
}

// Passed through as plain text, without parsing or checking.
std::string benchmarkRecord(const platform::KeyValueStore& store) { return store.getString(kBenchKey); }
void saveBenchmarkRecord(platform::KeyValueStore& store, const std::string& record) {
    store.setString(kBenchKey, record);
}

// Without a store the services keep what they have. Input and audio are handled separately, so one
// may be missing and the other still gets its settings.
void applyStoredSettings(engine::World& world) {
    const platform::KeyValueStore* store = world.services().get<platform::KeyValueStore>();
    if (!store) return;
    if (engine::Input* input = world.services().get<engine::Input>()) {
        input->setBindings(loadBindings(*store));
        input->setDefaultPadResponse(loadPadResponse(*store, kDefaultPad));
        // Pads are found by scanning the stored keys for the prefix, so a response is set whether
        // or not its pad is connected. The rest of the key is the GUID: "CTRL_Pad_abc" gives
        // "abc". The default entry shares the prefix and is left out, having been applied just
        // above.
        for (const platform::StoreEntry& e : store->entries())
            if (e.key.rfind(kPadPrefix, 0) == 0 && e.key != std::string(kPadPrefix) + kDefaultPad)
                input->setPadResponse(e.key.substr(std::string(kPadPrefix).size()),
                                      loadPadResponse(*store, e.key.substr(std::string(kPadPrefix).size())));
        input->setTiltCalibration(loadTilt(*store));
    }
    if (engine::AudioSystem* audio = engine::AudioSystem::of(world)) audio->setGains(loadVolumes(*store));
}

}  // namespace shell::settings
