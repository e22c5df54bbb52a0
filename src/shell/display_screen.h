#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
class Text;
struct GraphicsSettings;
}  // namespace engine

// The display and graphics screen: window mode, resolution (the screen's own list), vsync,
// frame cap and render scale; the graphics preset (low, medium, high; "custom" once one of
// its values is changed), shadows, shadow resolution, post filters, draw distance,
// anisotropic filtering, particles and skid-mark length; and what the first
// start's self-benchmark chose. Each change is stored and applied to the window at once (a
// run without a window only stores it).
class Display_Screen : public engine::Component {
public:
    engine::Weak<engine::Node> panel;
    engine::Weak<engine::Text> modeValue, resolutionValue, vsyncValue, frameCapValue, renderScaleValue;
    engine::Weak<engine::Text> presetValue, shadowsValue, shadowMapValue, postFiltersValue, benchmark;
    engine::Weak<engine::Text> drawDistanceValue, anisotropyValue, particlesValue, skidMarksValue;

    void start() override;
    void Open();
    void Back();
    void NextMode();
    void NextResolution();
    void ToggleVsync();
    void NextFrameCap();
    void StepRenderScale(int direction);
    void NextPreset();
    void ToggleShadows();
    void NextShadowMap();
    void TogglePostFilters();
    void NextDrawDistance();
    void NextAnisotropy();
    void NextParticles();
    void NextSkidMarks();

private:
    struct State;
    State current() const;
    void store(const State& s);
    void customGraphics(void (*change)(engine::GraphicsSettings&));
    void refresh();
};
