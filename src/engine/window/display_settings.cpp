/*
 * Writes display settings as one line of key=value words and reads such a line back. Reading
 * starts from default settings and replaces a field for each word it accepts, so absent keys keep
 * their defaults and a repeated key takes its last value. The first bad word ends the read with no
 * settings and a message in the error string, which a successful read leaves untouched.
 */
#include "engine/window/display_settings.h"

#include <cstdio>
#include <sstream>

namespace engine {
namespace {

// Indexed by Mode's numeric value, and the parser casts an index back to Mode, so the order here
// must match the enum.
constexpr std::string_view kModeNames[] = {"windowed", "borderless", "exclusive"};

}  // namespace

std::string_view modeName(DisplaySettings::Mode mode) { return kModeNames[static_cast<int>(mode)]; }

std::string DisplaySettings::text() const {
    std::ostringstream out;
    out << "mode=" << modeName(mode) << " size=" << size.x << "x" << size.y << " vsync=" << (vsync ? 1 : 0)
        << " cap=" << frameCap << " scale=" << renderScalePercent;
    return out.str();
}

std::optional<DisplaySettings> DisplaySettings::parse(std::string_view text, std::string& error) {
    DisplaySettings d;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) {
        const auto eq = word.find('=');
        // Without an '=' the whole word becomes the key and the value is empty, so a bare "vsync"
        // is refused as a number.
        const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
        // strtol stops at the first character it cannot use, so "75%" leaves end on '%' and fails.
        // An empty value needs its own test because end then already points at the terminator.
        const auto integer = [&](int lo, int hi, int& out) {
            char* end = nullptr;
            const long v = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || v < lo || v > hi) {
                error = "\"" + word + "\" is not a whole number of " + std::to_string(lo) + " .. " + std::to_string(hi);
                return false;
            }
            out = static_cast<int>(v);
            return true;
        };
        if (key == "mode") {
            bool found = false;
            for (int i = 0; i < 3; ++i)
                if (kModeNames[i] == value) {
                    d.mode = static_cast<Mode>(i);
                    found = true;
                }
            if (!found) {
                error = "\"" + value + "\" is not a window mode (windowed, borderless, exclusive)";
                return std::nullopt;
            }
        } else if (key == "size") {
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing characters: "1280x720" converts two items, "1280x720p"
            // three, and "1280" only one.
            if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 0 || h < 0 || w > 16384 ||
                h > 16384) {
                error = "\"" + value + "\" is not a size WIDTHxHEIGHT";
                return std::nullopt;
            }
            d.size = {w, h};
        } else if (key == "vsync") {
            int v = 0;
            if (!integer(0, 1, v)) return std::nullopt;
            d.vsync = v == 1;
        } else if (key == "cap") {
            if (!integer(0, 1000, d.frameCap)) return std::nullopt;
        } else if (key == "scale") {
            if (!integer(50, 100, d.renderScalePercent)) return std::nullopt;
        } else {
            error = "\"" + word + "\" is not a display setting";
            return std::nullopt;
        }
    }
    return d;
}

}  // namespace engine
