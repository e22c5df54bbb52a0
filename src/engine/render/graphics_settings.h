#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct EffectsSettings;
struct RendererSettings;

// How much the renderer does per frame: a preset, or "custom" when the player changed a
// value of one. Low draws no shadows and no post filters, sees 220 m and halves the effects;
// high draws shadows at 2048 texels out to 70 m and everything as far as the scene reaches.
enum class GraphicsPreset { Low, Medium, High, Custom };

struct GraphicsSettings {
    GraphicsPreset preset = GraphicsPreset::High;
    bool shadows = true;
    int shadowMapSize = 2048;      // texels per side: 512, 1024 or 2048
    float shadowDistance = 70.0f;  // metres of shadows ahead of the camera
    bool postFilters = true;       // blur, depth of field, grayscale
    float drawDistance = 1000.0f;  // metres: the far plane (never past the camera's own), fog closing before it
    int particlesPercent = 100;    // share of particle emission, 25 .. 100
    int skidMarkSections = 1024;   // tyre-mark sections kept (one per sliding wheel per step), 128 .. 4096
    int anisotropy = 8;            // texture filtering samples: 1 (off), 2, 4, 8 or 16; the driver's limit applies

    // The values of a preset (Custom gives High's).
    static GraphicsSettings of(GraphicsPreset preset);
    void applyTo(RendererSettings& renderer) const;
    void applyTo(EffectsSettings& effects) const;

    // "preset=high shadows=1 shadowmap=2048 shadowdist=70 post=1 drawdist=1000 particles=100
    // skids=1024 aniso=8"; parse says what was wrong. Values left out take the named preset's
    // (a record stored before a setting existed keeps meaning what it meant).
    std::string text() const;
    static std::optional<GraphicsSettings> parse(std::string_view text, std::string& error);
    friend bool operator==(const GraphicsSettings&, const GraphicsSettings&) = default;
};

std::string_view presetName(GraphicsPreset preset);  // "low", "medium", "high", "custom"
std::optional<GraphicsPreset> presetFromName(std::string_view name);

}  // namespace engine
