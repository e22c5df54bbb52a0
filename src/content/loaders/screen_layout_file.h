#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "content/loaders/load_result.h"
#include "engine/ui/text_layout.h"

// Where the widgets of one screen sit and how they look, data/layouts/<screen>.json (format:
// docs/ui.md, "Screen layouts"):
//   { "screen": "race",
//     "colours": { "panel": [0.03, 0.04, 0.07, 0.82], ... },
//     "widgets": { "BikeUI/Clock": {"anchor": "top", "position": [0, -42], "size": [300, 60],
//                                   "fontSize": 34}, ... } }
// The game says which widgets a screen has (a WidgetSpec each); the file must place exactly
// those. Errors are one line naming the file, the widget and the fault, e.g.
//   data/layouts/race.json: widget "BikeUI/Clok": field "": is not a widget of the race screen
namespace content {

// What a widget is decides the fields its entry takes.
enum class WidgetKind {
    Box,     // a rectangle only: anchor, pivot, position, size (or stretch)
    Fill,    // a plain colour over its rectangle: + colour (required)
    Image,   // a picture: + colour (optional tint, white by default)
    Text,    // + fontSize (required), colour (white by default), align (centre by default)
    Button,  // + colour (required), fontSize of its caption (required when it has one), textColour
};

struct WidgetSpec {
    std::string_view path;  // below the screen's root, as --dump-ui shows it; "*" stands for each of a row
    WidgetKind kind = WidgetKind::Box;
    bool captioned = true;  // Button only: it has a caption, so its entry needs a fontSize
};

struct WidgetLayout {
    // The anchored rectangle (docs/ui.md, "Anchored rectangles"), or a stretch to the parent
    // with insets from its left, bottom, right and top edges.
    bool stretch = false;
    glm::vec4 insets{0.0f};
    glm::vec2 anchor{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
    std::optional<glm::vec4> colour;
    // Rows may alternate colours instead: the n-th takes colours[n % size].
    std::vector<glm::vec4> colours;
    std::optional<glm::vec4> textColour;  // a button's caption (white by default)
    int fontSize = 0;
    engine::TextAlignment align = engine::TextAlignment::MiddleCenter;
    // Rows of "*" widgets: the n-th is `step` * n from the first, wrapping after `columns`
    // (0: one row) down by step.y.
    glm::vec2 step{0.0f};
    int columns = 0;

    // Where the n-th of a row sits, and its colour (white when the entry has none).
    glm::vec2 positionOf(int n) const;
    glm::vec4 colourOf(int n) const;
};

struct ScreenLayout {
    std::string screen;  // "race", "menu", "garage"
    std::string file;    // for messages
    std::map<std::string, WidgetLayout, std::less<>> widgets;

    // The widget's layout. The file was checked against the same specs the builders ask with,
    // so a path that is not there is a builder's mistake: it is logged and a centred
    // 100 x 100 box stands in.
    const WidgetLayout& at(std::string_view path) const;
    // The paths asked for and those asked for that were not there, for the tests that check
    // the builders ask for exactly their specs.
    const std::set<std::string, std::less<>>& asked() const { return asked_; }
    const std::set<std::string, std::less<>>& missing() const { return missing_; }

private:
    mutable std::set<std::string, std::less<>> asked_;
    mutable std::set<std::string, std::less<>> missing_;
};

// The screens the game builds from layouts.
struct ScreenLayouts {
    ScreenLayout race;
    ScreenLayout menu;
    ScreenLayout garage;
    ScreenLayout levels;  // the level list and its loading screen
};

// Reads data/layouts/<screen>.json below dataDir and checks it against the screen's widgets.
LoadResult<ScreenLayout> loadScreenLayout(const std::string& dataDir, const std::string& screen,
                                          std::span<const WidgetSpec> widgets);
// The same from JSON already read; `file` only goes into the messages.
LoadResult<ScreenLayout> parseScreenLayout(const nlohmann::ordered_json& json, const std::string& file,
                                           const std::string& screen, std::span<const WidgetSpec> widgets);

}  // namespace content
