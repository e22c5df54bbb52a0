/*
 * Turns a screen's layout JSON into a ScreenLayout that answers, by widget path, where and how
 * each widget is drawn. loadScreenLayout reads the file and parseScreenLayout checks it in stages:
 * the screen name and the palette of named colours first, then the widget entries through a
 * WidgetReader, then that no widget of the screen is left out. The caller's WidgetSpec list
 * decides which paths exist and which fields each one takes. The stages share one FieldErrors, and
 * a fault in one keeps the next from running. ScreenLayout::at looks widgets up; positionOf and
 * colourOf spread a row's layout over its members.
 */
#include "content/loaders/screen_layout_file.h"

#include <array>
#include <cmath>

#include "datafile/json_fields.h"
#include "engine/log.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::Json;

namespace {

// A layout never needs more: positions, sizes and steps stay within a few screens.
constexpr float kMaxUnits = 10000.0f;

// Fractions of a rectangle with y pointing up: "top" is y = 1 and "bottom" y = 0. The names also
// go into the error text, in this order.
const std::array<std::pair<std::string_view, glm::vec2>, 9> kPoints{{{"centre", {0.5f, 0.5f}},
                                                                      {"top", {0.5f, 1.0f}},
                                                                      {"bottom", {0.5f, 0.0f}},
                                                                      {"left", {0.0f, 0.5f}},
                                                                      {"right", {1.0f, 0.5f}},
                                                                      {"top-left", {0.0f, 1.0f}},
                                                                      {"top-right", {1.0f, 1.0f}},
                                                                      {"bottom-left", {0.0f, 0.0f}},
                                                                      {"bottom-right", {1.0f, 0.0f}}}};

const std::array<std::pair<std::string_view, engine::TextAlignment>, 9> kAlignments{{
    {"top-left", engine::TextAlignment::UpperLeft},
    {"top", engine::TextAlignment::UpperCenter},
    {"top-right", engine::TextAlignment::UpperRight},
    {"left", engine::TextAlignment::MiddleLeft},
    {"centre", engine::TextAlignment::MiddleCenter},
    {"right", engine::TextAlignment::MiddleRight},
    {"bottom-left", engine::TextAlignment::LowerLeft},
    {"bottom", engine::TextAlignment::LowerCenter},
    {"bottom-right", engine::TextAlignment::LowerRight},
}};

template <std::size_t N, class T>
std::string names(const std::array<std::pair<std::string_view, T>, N>& table) {
    std::string out;
    for (const auto& [name, value] : table) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// `count` numbers within ±limit, or nothing (the fault recorded).
template <std::size_t N>
std::optional<std::array<float, N>> numbers(FieldReader& r, const std::string& key, const Json& v, float limit,
                                            const char* what) {
    // The length has to be exact, and a fault at one element ends the loop through ok. The range
    // is tested on the double, before the value is narrowed to float.
    bool ok = v.is_array() && v.size() == N;
    std::array<float, N> out{};
    for (std::size_t i = 0; ok && i < N; ++i) {
        ok = v[i].is_number() && std::fabs(v[i].get<double>()) <= limit;
        if (ok) out[i] = v[i].get<float>();
    }
    if (!ok) {
        r.errors().fail(r.field(key), datafile::quote(v) + " is not " + what);
        return std::nullopt;
    }
    return out;
}

// Nothing comes back both for an absent key and for a bad value, but only the bad value records a
// fault; a caller that needs the key has to test has() itself.
std::optional<glm::vec2> pair(FieldReader& r, const std::string& key, float limit, const char* what) {
    const Json* v = r.raw(key);
    if (!v || r.failed()) return std::nullopt;
    const auto n = numbers<2>(r, key, *v, limit, what);
    if (!n) return std::nullopt;
    return glm::vec2((*n)[0], (*n)[1]);
}

// A named point or [x, y] fractions of a rectangle.
void point(FieldReader& r, const std::string& key, glm::vec2& out) {
    const Json* v = r.raw(key);
    if (!v || r.failed()) return;
    if (v->is_string()) {
        for (const auto& [name, at] : kPoints)
            if (*v == name) {
                out = at;
                return;
            }
        r.errors().fail(r.field(key), datafile::quote(*v) + " is not one of " + names(kPoints) + " or [x, y]");
        return;
    }
    if (const auto n = numbers<2>(r, key, *v, 1.0f, "a point name or [x, y] fractions of 0 .. 1")) {
        out = {(*n)[0], (*n)[1]};
        // numbers limits the magnitude only, so [-0.5, 0.5] gets through with a limit of 1 and has
        // to be refused here.
        if (out.x < 0.0f || out.y < 0.0f)
            r.errors().fail(r.field(key), datafile::quote(*v) + " is not a point name or [x, y] fractions of 0 .. 1");
    }
}

// [r, g, b] or [r, g, b, a] of 0 .. 1.
std::optional<glm::vec4> colourValue(FieldErrors& errors, const std::string& field, const Json& v) {
    bool ok = v.is_array() && (v.size() == 3 || v.size() == 4);
    // Starting from 1 makes a colour of three numbers opaque: [1, 0, 0] becomes (1, 0, 0, 1).
    glm::vec4 c{1.0f};
    for (std::size_t i = 0; ok && i < v.size(); ++i) {
        ok = v[i].is_number() && v[i].get<double>() >= 0.0 && v[i].get<double>() <= 1.0;
        if (ok) c[static_cast<int>(i)] = v[i].get<float>();
    }
    if (!ok) {
        errors.fail(field, datafile::quote(v) + " is not a colour [r, g, b] or [r, g, b, a] of 0 .. 1");
        return std::nullopt;
    }
    return c;
}

// A path ending in '*' stands for a row of widgets laid out by one entry. The star is compared
// literally, so the file's key has to carry it too.
bool isRow(std::string_view path) { return path.size() >= 1 && path.back() == '*'; }

// Reads one widget entry at a time, taking from the spec which fields are required, optional or
// refused. It holds references only, so the FieldErrors and the palette must outlive it, and the
// palette must be filled before the first read.
class WidgetReader {
public:
    WidgetReader(FieldErrors& errors, const std::map<std::string, glm::vec4, std::less<>>& palette)
        : errors_(errors), palette_(palette) {}

    WidgetLayout read(const Json& entry, const WidgetSpec& spec) {
        WidgetLayout w;
        FieldReader r(errors_, entry, "");
        // Stretch replaces the anchored form. true keeps the default insets, [10, 20, 10, 0] sets
        // left, bottom, right and top, and false is refused because it is not four numbers; a
        // widget that does not stretch leaves the key out.
        if (const Json* stretch = r.raw("stretch"); stretch && !r.failed()) {
            w.stretch = true;
            if (!stretch->is_boolean() || !stretch->get<bool>()) {
                if (const auto n = numbers<4>(r, "stretch", *stretch, kMaxUnits,
                                              "true or insets [left, bottom, right, top]"))
                    w.insets = {(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
            }
            for (const char* key : {"anchor", "pivot", "position", "size"})
                r.check(!r.has(key), key, "is not used by a stretched widget");
        } else {
            point(r, "anchor", w.anchor);
            point(r, "pivot", w.pivot);
            if (const auto p = pair(r, "position", kMaxUnits, "a position [x, y]")) w.position = *p;
            if (!r.has("size") && !r.failed()) errors_.fail("size", "is missing (or \"stretch\")");
            if (const auto s = pair(r, "size", kMaxUnits, "a size [width, height]")) {
                w.size = *s;
                r.check(w.size.x >= 0.0f && w.size.y >= 0.0f, "size", "has a negative side");
            }
        }
        const bool colours = spec.kind != WidgetKind::Box, fonts = spec.kind == WidgetKind::Text ||
                                                                   (spec.kind == WidgetKind::Button && spec.captioned);
        // Fill and Button must have a colour; for the other coloured kinds it may stay empty, and
        // colourOf then gives white.
        if (colours) colour(r, w, spec.kind == WidgetKind::Fill || spec.kind == WidgetKind::Button, isRow(spec.path));
        if (spec.kind == WidgetKind::Button && spec.captioned) w.textColour = named(r, "textColour");
        if (fonts) {
            r.get("fontSize", w.fontSize, true);
            r.within("fontSize", static_cast<float>(w.fontSize), 6.0f, 300.0f);
        }
        if (spec.kind == WidgetKind::Text) align(r, w);
        if (isRow(spec.path)) {
            if (const auto s = pair(r, "step", kMaxUnits, "a step [x, y]")) w.step = *s;
            if (!r.has("step") && !r.failed()) errors_.fail("step", "is missing: a row needs the step between its widgets");
            r.get("columns", w.columns);
            r.within("columns", static_cast<float>(w.columns), 0.0f, 64.0f);
        }
        r.rejectUnknown();
        return w;
    }

private:
    // A row may carry a list of colours for its members in place of a single one, and giving both
    // is an error. Outside a row "colours" is not read at all.
    void colour(FieldReader& r, WidgetLayout& w, bool required, bool row) {
        if (row && r.has("colours")) {
            const Json* list = r.raw("colours");
            if (!list || r.failed()) return;  // an earlier field failed: the reader hands out nothing
            if (!list->is_array() || list->empty()) {
                errors_.fail("colours", datafile::quote(*list) + " is not a list of colours");
                return;
            }
            for (std::size_t i = 0; i < list->size() && !errors_.failed(); ++i)
                if (const auto c = value("colours[" + std::to_string(i) + "]", (*list)[i])) w.colours.push_back(*c);
            r.check(!r.has("colour"), "colour", "is not used with \"colours\"");
            return;
        }
        w.colour = named(r, "colour");
        if (required && !w.colour && !r.failed()) errors_.fail("colour", "is missing");
    }

    // A colour by its name in "colours" or as numbers.
    std::optional<glm::vec4> named(FieldReader& r, const std::string& key) {
        const Json* v = r.raw(key);
        if (!v || r.failed()) return std::nullopt;
        return value(key, *v);
    }

    // A string is looked up in the palette; anything else has to be a list of numbers. Single
    // colours and the entries of a "colours" list both come through here, with field naming the
    // place for the message.
    std::optional<glm::vec4> value(const std::string& field, const Json& v) {
        if (v.is_string()) {
            const auto it = palette_.find(v.get<std::string>());
            if (it != palette_.end()) return it->second;
            errors_.fail(field, datafile::quote(v) + " is not a colour of \"colours\"");
            return std::nullopt;
        }
        return colourValue(errors_, field, v);
    }

    void align(FieldReader& r, WidgetLayout& w) {
        std::string name;
        r.get("align", name);
        if (name.empty() || r.failed()) return;
        for (const auto& [n, a] : kAlignments)
            if (n == name) {
                w.align = a;
                return;
            }
        errors_.fail("align", datafile::quote(Json(name)) + " is not one of " + names(kAlignments));
    }

    FieldErrors& errors_;
    const std::map<std::string, glm::vec4, std::less<>>& palette_;
};

}  // namespace

glm::vec2 WidgetLayout::positionOf(int n) const {
    if (columns <= 0) return position + step * static_cast<float>(n);
    return position + glm::vec2(step.x * static_cast<float>(n % columns), step.y * static_cast<float>(n / columns));
}

// The list repeats when the row is longer: with 3 colours, member 4 gets colours[1]. An empty list
// falls back to the single colour, then to opaque white.
glm::vec4 WidgetLayout::colourOf(int n) const {
    if (!colours.empty()) return colours[static_cast<std::size_t>(n) % colours.size()];
    return colour.value_or(glm::vec4(1.0f));
}

const WidgetLayout& ScreenLayout::at(std::string_view path) const {
    asked_.emplace(path);
    const auto it = widgets.find(path);
    if (it != widgets.end()) return it->second;
    static const WidgetLayout kStandIn = [] {
        WidgetLayout w;
        w.size = {100.0f, 100.0f};
        w.fontSize = 20;
        return w;
    }();
    if (missing_.emplace(path).second)
        engine::log::error(file, ": the ", screen, " screen asked for widget \"", path, "\", which it does not list");
    return kStandIn;
}

LoadResult<ScreenLayout> parseScreenLayout(const Json& json, const std::string& file, const std::string& screen,
                                           std::span<const WidgetSpec> specs) {
    FieldErrors errors(file, "layout");
    if (!json.is_object()) {
        errors.failRecord("is not a JSON object");
        return LoadResult<ScreenLayout>::fail(errors.message());
    }
    ScreenLayout layout;
    layout.screen = screen;
    layout.file = file;
    FieldReader r(errors, json, "");
    std::string named;
    r.get("screen", named, true);
    r.check(named == screen || r.failed(), "screen", "is not \"" + screen + "\", the screen this file lays out");

    std::map<std::string, glm::vec4, std::less<>> palette;
    if (const Json* colours = r.raw("colours"); colours && !r.failed()) {
        if (!colours->is_object()) {
            errors.fail("colours", datafile::quote(*colours) + " is not an object of named colours");
        } else {
            // Palette entries go straight to colourValue and must be numbers, so one named colour
            // cannot refer to another.
            for (auto it = colours->begin(); it != colours->end() && !errors.failed(); ++it)
                if (const auto c = colourValue(errors, "colours." + it.key(), it.value())) palette[it.key()] = *c;
        }
    }

    const Json* widgets = r.raw("widgets");
    if (!r.failed() && !widgets) errors.fail("widgets", "is missing");
    // The test for absence above comes first because it sets the failed state that guards this
    // dereference; after the return below, widgets is known to be an object.
    if (!r.failed() && !widgets->is_object())
        errors.fail("widgets", datafile::quote(*widgets) + " is not an object of widgets by path");
    r.rejectUnknown();
    if (errors.failed()) return LoadResult<ScreenLayout>::fail(errors.message());

    WidgetReader reader(errors, palette);
    for (auto it = widgets->begin(); it != widgets->end() && !errors.failed(); ++it) {
        const std::string& path = it.key();
        errors.setRecord("widget " + datafile::quote(Json(path)));
        const WidgetSpec* spec = nullptr;
        for (const WidgetSpec& s : specs)
            if (s.path == path) spec = &s;
        if (!spec) {
            errors.failRecord("is not a widget of the " + screen + " screen");
            break;
        }
        if (!it.value().is_object()) {
            errors.failRecord(datafile::quote(it.value()) + " is not an object");
            break;
        }
        layout.widgets[path] = reader.read(it.value(), *spec);
    }
    // The loop refused entries without a spec; this finds specs without an entry, so a finished
    // layout has exactly the paths of specs.
    if (!errors.failed()) {
        errors.setRecord("widgets");
        for (const WidgetSpec& s : specs)
            if (!layout.widgets.contains(s.path)) {
                errors.failRecord(datafile::quote(Json(std::string(s.path))) + " is missing: the " +
                                  screen + " screen needs it");
                break;
            }
    }
    if (errors.failed()) return LoadResult<ScreenLayout>::fail(errors.message());
    return LoadResult<ScreenLayout>::ok(std::move(layout));
}

// The screen's name is the file's stem and is also compared with the "screen" field, which catches
// a file copied from another screen and left unchanged.
LoadResult<ScreenLayout> loadScreenLayout(const std::string& dataDir, const std::string& screen,
                                          std::span<const WidgetSpec> widgets) {
    const std::string path = dataDir + "/layouts/" + screen + ".json";
    datafile::JsonFile file = datafile::readJsonFile(path);
    if (!file.json) return LoadResult<ScreenLayout>::fail(file.error);
    return parseScreenLayout(*file.json, path, screen, widgets);
}

}  // namespace content
