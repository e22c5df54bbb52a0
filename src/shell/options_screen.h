#pragma once

#include <array>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

// The options screen: volumes, the pad's dead zone, curve and sensitivity (of the pad plugged
// in, else of every pad without its own), rumble, the tilt's dead zone, sensitivity and
// recentring, the on-screen pedals, the manual gearbox and the HUD (scale, units, palette).
// Each change is stored and applied at once.
class Options_Screen : public engine::Component {
public:
    enum class Setting { Master, Music, Effects, DeadZone, Curve, Sensitivity, TiltDead, TiltSens, HudScale, Count };
    static constexpr int kSettingCount = static_cast<int>(Setting::Count);

    engine::Weak<engine::Node> panel;
    std::array<engine::Weak<engine::Text>, kSettingCount> values;
    engine::Weak<engine::Text> padName, rumbleValue, pedalsValue, manualGearValue, unitsValue, paletteValue;
    engine::Weak<engine::Text> ghostValue;  // the ghost of the best run in races, on or off

    void start() override;

    void Open();
    void Back();
    // One step up (+1) or down (-1), kept within the setting's range.
    void Step(Setting setting, int direction);
    float value(Setting setting) const;
    void ToggleRumble();
    void ToggleGhost();
    void TogglePedals();
    void ToggleManualGear();
    void ToggleUnits();
    void TogglePalette();
    void Recentre();

private:
    void set(Setting setting, float v);
    void refresh();
    std::string padGuid() const;
};
