/*
 * Turns graphics settings into a line of key=value words and back, and hands them to the renderer
 * and the effects. A preset supplies a complete set of values, and parse lays the words of the
 * text over it, so a text may name only what differs. The applyTo overloads copy the result into
 * the structures those two parts read.
 */
#include "engine/render/graphics_settings.h"

#include <cmath>
#include <sstream>

#include "engine/render/effects_settings.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// In the order of GraphicsPreset: presetName indexes this with the enum's value and presetFromName
// casts the index back, so a new preset needs its name at the same position and the loop's bound
// raised.
constexpr std::string_view kPresetNames[] = {"low", "medium", "high", "custom"};

}  // namespace

std::string_view presetName(GraphicsPreset preset) { return kPresetNames[static_cast<int>(preset)]; }

std::optional<GraphicsPreset> presetFromName(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (kPresetNames[i] == name) return static_cast<GraphicsPreset>(i);
    return std::nullopt;
}

// The braces fill the members by position, so reordering or inserting a field in the struct shifts
// these values.
GraphicsSettings GraphicsSettings::of(GraphicsPreset preset) {
    switch (preset) {
        case GraphicsPreset::Low:
            return {preset, false, 512, 40.0f, false, 220.0f, 50, 256, 1};
        case GraphicsPreset::Medium:
            return {preset, true, 1024, 50.0f, true, 320.0f, 75, 512, 4};
        case GraphicsPreset::High:
        // Custom shares High's numbers but keeps its own label, since preset itself is passed on
        // below.
        case GraphicsPreset::Custom:
            break;
    }
    return {preset, true, 2048, 70.0f, true, 1000.0f, 100, 1024, 8};
}

void GraphicsSettings::applyTo(RendererSettings& r) const {
    r.shadows = shadows;
    r.shadowMapSize = shadowMapSize;
    r.shadowDistance = shadowDistance;
    r.postFilters = postFilters;
    r.drawDistance = drawDistance;
    r.anisotropy = anisotropy;
}

void GraphicsSettings::applyTo(EffectsSettings& e) const {
    // Percent to share: 50 becomes 0.5.
    e.particleScale = static_cast<float>(particlesPercent) / 100.0f;
    e.markSections = skidMarkSections;
}

// The keys written here must stay the ones parse knows, because it refuses any other word.
std::string GraphicsSettings::text() const {
    std::ostringstream out;
    out << "preset=" << presetName(preset) << " shadows=" << (shadows ? 1 : 0) << " shadowmap=" << shadowMapSize
        << " shadowdist=" << shadowDistance << " post=" << (postFilters ? 1 : 0) << " drawdist=" << drawDistance
        << " particles=" << particlesPercent << " skids=" << skidMarkSections << " aniso=" << anisotropy;
    return out.str();
}

// Reads the words twice, so a preset's place in the text does not matter: "shadows=1 preset=low"
// gives Low's values with shadows on. An empty text gives High. If a key is repeated the later
// word wins, and the first bad word ends the parse with error set.
std::optional<GraphicsSettings> GraphicsSettings::parse(std::string_view text, std::string& error) {
    // The preset first, so the values it leaves out are its own.
    GraphicsSettings g;
    {
        std::istringstream in{std::string(text)};
        // Unknown names are passed over here and refused by the second pass; "custom" has no
        // values of its own, so it leaves the base as it is.
        for (std::string word; in >> word;)
            if (word.rfind("preset=", 0) == 0)
                if (const auto p = presetFromName(word.substr(7)); p && *p != GraphicsPreset::Custom) g = of(*p);
    }
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) {
        const auto eq = word.find('=');
        // A word without '=' becomes a key with an empty value, which every branch below refuses.
        const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
        const auto number = [&](float lo, float hi) -> std::optional<float> {
            char* end = nullptr;
            const float v = std::strtof(value.c_str(), &end);
            // The whole value must be a number, so "70m" fails at the 'm'. The range test is
            // negated so that NaN, which fails every comparison, is refused too.
            if (value.empty() || *end != '\0' || !(v >= lo && v <= hi)) return std::nullopt;
            return v;
        };
        if (key == "preset") {
            const auto p = presetFromName(value);
            if (!p) {
                error = "\"" + value + "\" is not a preset (low, medium, high, custom)";
                return std::nullopt;
            }
            // Only the label changes here; the preset's values are already in g, and reloading
            // them would wipe out words read before this one.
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
        } else if (key == "drawdist") {
            const auto v = number(100, 2000);
            if (!v) {
                error = "\"" + word + "\" is not a draw distance of 100 .. 2000 m";
                return std::nullopt;
            }
            g.drawDistance = *v;
        } else if (key == "particles" || key == "skids" || key == "aniso") {
            const float lo = key == "particles" ? 25 : key == "skids" ? 128 : 1;
            const float hi = key == "particles" ? 100 : key == "skids" ? 4096 : 16;
            const auto v = number(lo, hi);
            // The range is checked first, then fractions are refused: "particles=50.5" lies within
            // 25 .. 100 but differs from its floor, 50.
            if (!v || *v != std::floor(*v)) {
                error = "\"" + word + "\" is not a whole number of " + std::to_string(static_cast<int>(lo)) + " .. " +
                        std::to_string(static_cast<int>(hi));
                return std::nullopt;
            }
            (key == "particles" ? g.particlesPercent : key == "skids" ? g.skidMarkSections : g.anisotropy) =
                static_cast<int>(*v);
        } else {
            error = "\"" + word + "\" is not a graphics setting";
            return std::nullopt;
        }
    }
    return g;
}

}  // namespace engine
