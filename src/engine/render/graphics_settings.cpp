#include "engine/render/graphics_settings.h"

#include <sstream>

#include "engine/render/renderer.h"

namespace engine {
namespace {

constexpr std::string_view kPresetNames[] = {"low", "medium", "high", "custom"};

}  // namespace

std::string_view presetName(GraphicsPreset preset) { return kPresetNames[static_cast<int>(preset)]; }

std::optional<GraphicsPreset> presetFromName(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (kPresetNames[i] == name) return static_cast<GraphicsPreset>(i);
    return std::nullopt;
}

GraphicsSettings GraphicsSettings::of(GraphicsPreset preset) {
    switch (preset) {
        case GraphicsPreset::Low:
            return {preset, false, 512, 40.0f, false};
        case GraphicsPreset::Medium:
            return {preset, true, 1024, 50.0f, true};
        case GraphicsPreset::High:
        case GraphicsPreset::Custom:
            break;
    }
    return {preset, true, 2048, 70.0f, true};
}

void GraphicsSettings::applyTo(RendererSettings& r) const {
    r.shadows = shadows;
    r.shadowMapSize = shadowMapSize;
    r.shadowDistance = shadowDistance;
    r.postFilters = postFilters;
}

std::string GraphicsSettings::text() const {
    std::ostringstream out;
    out << "preset=" << presetName(preset) << " shadows=" << (shadows ? 1 : 0) << " shadowmap=" << shadowMapSize
        << " shadowdist=" << shadowDistance << " post=" << (postFilters ? 1 : 0);
    return out.str();
}

std::optional<GraphicsSettings> GraphicsSettings::parse(std::string_view text, std::string& error) {
    GraphicsSettings g;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) {
        const auto eq = word.find('=');
        const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
        const auto number = [&](float lo, float hi) -> std::optional<float> {
            char* end = nullptr;
            const float v = std::strtof(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(v >= lo && v <= hi)) return std::nullopt;
            return v;
        };
        if (key == "preset") {
            const auto p = presetFromName(value);
            if (!p) {
                error = "\"" + value + "\" is not a preset (low, medium, high, custom)";
                return std::nullopt;
            }
            g.preset = *p;
        } else if (key == "shadows" || key == "post") {
            if (value != "0" && value != "1") {
                error = "\"" + word + "\" is not 0 or 1";
                return std::nullopt;
            }
            (key == "shadows" ? g.shadows : g.postFilters) = value == "1";
        } else if (key == "shadowmap") {
            const auto v = number(256, 4096);
            if (!v) {
                error = "\"" + word + "\" is not a shadow map size of 256 .. 4096";
                return std::nullopt;
            }
            g.shadowMapSize = static_cast<int>(*v);
        } else if (key == "shadowdist") {
            const auto v = number(10, 300);
            if (!v) {
                error = "\"" + word + "\" is not a distance of 10 .. 300 m";
                return std::nullopt;
            }
            g.shadowDistance = *v;
        } else {
            error = "\"" + word + "\" is not a graphics setting";
            return std::nullopt;
        }
    }
    return g;
}

}  // namespace engine
