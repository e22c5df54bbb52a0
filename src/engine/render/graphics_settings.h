#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct RendererSettings;

// How much the renderer does per frame: a preset, or "custom" when the player changed a
// value of one. Low draws no shadows and no post filters; high draws shadows at 2048 texels
// out to 70 m.
enum class GraphicsPreset { Low, Medium, High, Custom };

struct GraphicsSettings {
    GraphicsPreset preset = GraphicsPreset::High;
    bool shadows = true;
    int shadowMapSize = 2048;      // texels per side: 512, 1024 or 2048
    float shadowDistance = 70.0f;  // metres of shadows ahead of the camera
    bool postFilters = true;       // blur, depth of field, grayscale

    // The values of a preset (Custom gives High's).
    static GraphicsSettings of(GraphicsPreset preset);
    void applyTo(RendererSettings& renderer) const;

    // "preset=high shadows=1 shadowmap=2048 shadowdist=70 post=1"; parse says what was wrong.
    std::string text() const;
    static std::optional<GraphicsSettings> parse(std::string_view text, std::string& error);
    friend bool operator==(const GraphicsSettings&, const GraphicsSettings&) = default;
};

std::string_view presetName(GraphicsPreset preset);  // "low", "medium", "high", "custom"
std::optional<GraphicsPreset> presetFromName(std::string_view name);

}  // namespace engine
