/*
 * Shows the player's settings and changes them in steps or toggles, with the key-value store as
 * the single source of truth. The screen keeps no copy of a setting: Step reads the stored value,
 * moves it along a table of ranges and hands it to set, which loads the whole stored group,
 * replaces one field and saves the group. Volume, pad and tilt changes are then also passed to the
 * audio or input service, so they take effect at once. The toggles flip a stored flag in the same
 * manner, and refresh rebuilds the texts from the store afterwards.
 */
#include "shell/options_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "shell/player_settings.h"

namespace st = shell::settings;

namespace {

// Limits and step are in the unit the setting is stored in. shownScale is applied for display
// alone, so a volume of 0.7 is kept as 0.7 and shown as 70%.
struct Range {
    float lo, hi, step;
    const char* format;  // of the shown value
    float shownScale;
};

// Indexed by Setting, so the rows must stay in the enum's order. The assertion below checks the
// number of rows, not their order: two swapped rows would still compile and give both settings the
// wrong limits.
constexpr Range kRanges[] = {
    {0.0f, 1.0f, 0.1f, "%.0f%%", 100.0f},    // master
    {0.0f, 1.0f, 0.1f, "%.0f%%", 100.0f},    // music
    {0.0f, 1.0f, 0.1f, "%.0f%%", 100.0f},    // effects
    {0.0f, 0.5f, 0.05f, "%.0f%%", 100.0f},   // dead zone
    {0.0f, 1.0f, 0.1f, "%.1f", 1.0f},        // curve
    {0.5f, 2.0f, 0.1f, "%.1f", 1.0f},        // sensitivity
    {0.0f, 15.0f, 1.0f, "%.0f°", 1.0f},      // tilt dead zone
    {0.5f, 2.0f, 0.1f, "%.1f", 1.0f},        // tilt sensitivity
    {75.0f, 150.0f, 25.0f, "%.0f%%", 1.0f},  // HUD scale
};
static_assert(std::size(kRanges) == Options_Screen::kSettingCount, "one range per setting");

// Needs a real setting: Count would index one past the table, which is why Step turns it away
// first.
const Range& rangeOf(Options_Screen::Setting s) { return kRanges[static_cast<std::size_t>(s)]; }

}  // namespace

void Options_Screen::start() { refresh(); }

void Options_Screen::Open() {
    if (engine::Node* p = panel.get()) p->setActive(true);
    refresh();
}

void Options_Screen::Back() {
    if (engine::Node* p = panel.get()) p->setActive(false);
}

// The first connected pad decides whose response is shown and edited. With no pad, or no input
// service, the edits go to the default entry instead.
std::string Options_Screen::padGuid() const {
    const engine::Input* input = world().services().get<engine::Input>();
    return input && !input->pads().empty() ? input->pads().front().guid : std::string(st::kDefaultPad);
}

// Loads from the store on each call, so the result includes the clamping the load functions do.
// Without a store it gives 0, which may lie below a setting's range.
float Options_Screen::value(Setting s) const {
    const platform::KeyValueStore* store = world().services().get<platform::KeyValueStore>();
    if (!store) return 0.0f;
    const auto volumes = st::loadVolumes(*store);
    const auto pad = st::loadPadResponse(*store, padGuid());
    const auto tilt = st::loadTilt(*store);
    switch (s) {
        case Setting::Master: return volumes.master;
        case Setting::Music: return volumes.music;
        case Setting::Effects: return volumes.effects;
        case Setting::DeadZone: return pad.deadZone;
        case Setting::Curve: return pad.curve;
        case Setting::Sensitivity: return pad.sensitivity;
        case Setting::TiltDead: return tilt.deadZoneDegrees;
        case Setting::TiltSens: return tilt.sensitivity;
        case Setting::HudScale: return static_cast<float>(st::loadHud(*store).scalePercent);
        case Setting::Count: break;
    }
    return 0.0f;
}

// Turns the stored value into a step count from the lower limit, moves it by one and converts
// back. An HUD scale of 110 is (110 - 75) / 25 = 1.4, rounded to step 1; one up is step 2, so 125.
// At 150 one up gives 175, which the clamp brings back to 150. A direction of 0 counts as down.
void Options_Screen::Step(Setting s, int direction) {
    if (s >= Setting::Count) return;
    const Range& r = rangeOf(s);
    // Whole steps, so repeated presses land on the shown values exactly.
    const float steps = std::round((value(s) - r.lo) / r.step) + static_cast<float>(direction > 0 ? 1 : -1);
    set(s, std::clamp(r.lo + steps * r.step, r.lo, r.hi));
}

// Expects a value already within range, as Step provides. Each case loads its whole group first
// because the group shares one stored string; saving a fresh struct would reset the neighbouring
// settings.
void Options_Screen::set(Setting s, float v) {
    platform::KeyValueStore* store = world().services().get<platform::KeyValueStore>();
    if (!store) return;
    engine::Input* input = world().services().get<engine::Input>();
    switch (s) {
        case Setting::Master:
        case Setting::Music:
        case Setting::Effects: {
            auto g = st::loadVolumes(*store);
            (s == Setting::Master ? g.master : s == Setting::Music ? g.music : g.effects) = v;
            st::saveVolumes(*store, g);
            // Reads the gains back rather than passing g, so the audio system gets the whole per
            // cents that were stored and sounds the same after a restart.
            if (engine::AudioSystem* audio = engine::AudioSystem::of(world())) audio->setGains(st::loadVolumes(*store));
            break;
        }
        case Setting::DeadZone:
        case Setting::Curve:
        case Setting::Sensitivity: {
            // Looked up once, so that the load, the save and the call to the input service all
            // concern the same pad.
            const std::string guid = padGuid();
            auto p = st::loadPadResponse(*store, guid);
            (s == Setting::DeadZone ? p.deadZone : s == Setting::Curve ? p.curve : p.sensitivity) = v;
            st::savePadResponse(*store, guid, p);
            if (input) {
                // The shared response and a pad's own response are set through different calls, so
                // the default name must not be passed on as if it were a GUID.
                if (guid == st::kDefaultPad)
                    input->setDefaultPadResponse(p);
                else
                    input->setPadResponse(guid, p);
            }
            break;
        }
        case Setting::TiltDead:
        case Setting::TiltSens: {
            // The loaded calibration also holds the neutral vector, so changing the dead zone or
            // sensitivity keeps the last recentring.
            auto t = st::loadTilt(*store);
            (s == Setting::TiltDead ? t.deadZoneDegrees : t.sensitivity) = v;
            st::saveTilt(*store, t);
            if (input) input->setTiltCalibration(t);
            break;
        }
        case Setting::HudScale: {
            auto h = st::loadHud(*store);
            // The scale is stored as a whole number; rounding rather than truncating keeps a float
            // just under 125 from becoming 124.
            h.scalePercent = static_cast<int>(std::lround(v));
            st::saveHud(*store, h);
            break;
        }
        case Setting::Count:
            break;
    }
    refresh();
}

void Options_Screen::ToggleGhost() {
    if (auto* store = world().services().get<platform::KeyValueStore>()) st::setGhostOn(*store, !st::ghostOn(*store));
    refresh();
}

void Options_Screen::ToggleRumble() {
    if (auto* store = world().services().get<platform::KeyValueStore>()) st::setRumbleOn(*store, !st::rumbleOn(*store));
    refresh();
}

void Options_Screen::TogglePedals() {
    // Two modes, so anything other than Always switches to Always.
    if (auto* store = world().services().get<platform::KeyValueStore>())
        st::setTouchPedals(*store, st::touchPedals(*store) == st::TouchPedals::Always ? st::TouchPedals::WhenTouched
                                                                                       : st::TouchPedals::Always);
    refresh();
}

void Options_Screen::ToggleManualGear() {
    if (auto* store = world().services().get<platform::KeyValueStore>())
        st::setManualGearbox(*store, !st::manualGearbox(*store));
    refresh();
}

void Options_Screen::ToggleUnits() {
    // Units, palette and scale share one stored string, hence the load, flip and save of the whole
    // struct.
    if (auto* store = world().services().get<platform::KeyValueStore>()) {
        auto h = st::loadHud(*store);
        h.mph = !h.mph;
        st::saveHud(*store, h);
    }
    refresh();
}

void Options_Screen::TogglePalette() {
    if (auto* store = world().services().get<platform::KeyValueStore>()) {
        auto h = st::loadHud(*store);
        h.colourBlind = !h.colourBlind;
        st::saveHud(*store, h);
    }
    refresh();
}

// The input service takes the new neutral position first, and its calibration is saved afterwards;
// the other way round would store the old one. Without a store the recentring still works but is
// not kept.
void Options_Screen::Recentre() {
    engine::Input* input = world().services().get<engine::Input>();
    auto* store = world().services().get<platform::KeyValueStore>();
    if (!input) return;
    input->recentreTilt();
    if (store) st::saveTilt(*store, input->tiltCalibration());
}

// Texts that are not wired are skipped one by one, so a panel may leave some out. Without a store
// the texts stay as they were.
void Options_Screen::refresh() {
    const platform::KeyValueStore* store = world().services().get<platform::KeyValueStore>();
    if (!store) return;
    for (int i = 0; i < kSettingCount; ++i) {
        engine::Text* t = values[static_cast<std::size_t>(i)].get();
        if (!t) continue;
        const Range& r = kRanges[static_cast<std::size_t>(i)];
        char buf[32];
        // The format comes from the table and expects one double: a dead zone of 0.15 times 100
        // prints as "15%", while the HUD scale is already in per cent and has a factor of 1.
        std::snprintf(buf, sizeof buf, r.format, static_cast<double>(value(static_cast<Setting>(i)) * r.shownScale));
        t->setText(buf);
    }
    const auto onOff = [](const engine::Weak<engine::Text>& text, bool on) {
        if (engine::Text* t = text.get()) t->setTextId(on ? "settings.on" : "settings.off");
    };
    onOff(rumbleValue, st::rumbleOn(*store));
    onOff(ghostValue, st::ghostOn(*store));
    if (engine::Text* t = pedalsValue.get())
        t->setTextId(st::touchPedals(*store) == st::TouchPedals::Always ? "options.pedals_always" : "options.pedals_touch");
    if (engine::Text* t = manualGearValue.get())
        t->setTextId(st::manualGearbox(*store) ? "options.gearbox_manual" : "options.gearbox_auto");
    const auto hud = st::loadHud(*store);
    if (engine::Text* t = unitsValue.get()) t->setText(hud.mph ? "mph" : "km/h");
    if (engine::Text* t = paletteValue.get())
        t->setTextId(hud.colourBlind ? "options.palette_safe" : "options.palette_standard");
    if (engine::Text* t = padName.get()) {
        const engine::Input* input = world().services().get<engine::Input>();
        if (input && !input->pads().empty())
            t->setTextId("options.pad_named", {{"name", input->pads().front().name}});
        else
            t->setTextId("options.pad_any");
    }
}
