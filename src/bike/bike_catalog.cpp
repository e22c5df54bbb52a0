/*
 * Turns a JSON text into a catalog of bikes, or into one message naming the file, the bike and the
 * field at fault. loadBikeCatalog reads the file and hands its text to parseBikeCatalog, which
 * gives each entry its own EntryReader, passes the tuning and look objects to readTuning and
 * readLook, and then compares the entry with the bikes accepted before it. Entries start from
 * their built-in defaults, and only fields present in the JSON replace them. The result is all or
 * nothing: the first fault ends the parse, and the catalog is handed over only after the last
 * check.
 */
#include "bike/bike_catalog.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Allowed values of a number; the message says them the way a content author reads them.
struct Range {
    // The defaults leave both ends open, so Range{} accepts every finite number.
    float lo = -kInf;
    float hi = kInf;
    bool loExclusive = false;

    // Finiteness is tested separately because an open end is itself infinite, and infinity would
    // pass `v <= hi`.
    bool contains(double v) const { return std::isfinite(v) && (loExclusive ? v > lo : v >= lo) && v <= hi; }
    // Builds the rule as text from the same bounds that contains() tests, so the message follows
    // when a range is edited. kPositive reads "must be a number > 0", kUnit "must be a number from
    // 0 to 1", and a fully open range just "must be a number".
    std::string describe(const char* what = "a number") const {
        std::ostringstream s;
        s << "must be " << what;
        if (lo != -kInf && hi != kInf)
            s << " from " << lo << " to " << hi;
        else if (lo != -kInf)
            s << (loExclusive ? " > " : " >= ") << lo;
        return s.str();
    }
};
constexpr Range kPositive{0.0f, kInf, true};
constexpr Range kNonNegative{0.0f, kInf, false};
constexpr Range kAny{};
constexpr Range kUnit{0.0f, 1.0f, false};

// Walks one bike entry, keeping the first fault as the message. Later checks do nothing once
// a fault is found, so a reader can go through every field without branching.
class EntryReader {
public:
    explicit EntryReader(std::string prefix) : prefix_(std::move(prefix)) {}

    // The message doubles as the fault flag. This works because fail() always stores some text,
    // even when the field name is empty.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Only the first call has an effect. A finished message reads like: bikes.json: bike
    // "Default": field "mass": must be a number from 20 to 2000.
    void fail(const std::string& field, const std::string& what) {
        if (ok()) error_ = prefix_ + "field \"" + field + "\": " + what;
    }

    // A misspelt optional field would otherwise go unnoticed, since a missing one silently keeps
    // its default. A new field must therefore be added to the caller's list as well as read.
    // `path` is the prefix shown in messages, such as "tuning.", and is empty at the top level of
    // a bike.
    void onlyKnown(const Json& object, const std::string& path, std::initializer_list<std::string_view> known) {
        if (!ok()) return;
        for (const auto& [key, value] : object.items())
            if (std::find(known.begin(), known.end(), key) == known.end()) return fail(path + key, "unknown field");
    }

    // A missing optional field keeps the value `out` already holds.
    void number(const Json& object, const std::string& path, const char* key, float& out, Range range,
                bool required = false) {
        if (!ok()) return;
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) fail(path + key, "missing; " + range.describe());
            return;
        }
        // A key that is present with null is not treated as missing: it fails here, as does a
        // number written as a string. The check runs on the double, before the value is narrowed
        // to float.
        if (!it->is_number() || !range.contains(it->get<double>())) return fail(path + key, range.describe());
        out = static_cast<float>(it->get<double>());
    }

    void flag(const Json& object, const std::string& path, const char* key, bool& out) {
        if (!ok()) return;
        const auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_boolean()) return fail(path + key, "must be true or false");
        out = it->get<bool>();
    }

    void text(const Json& object, const std::string& path, const char* key, std::string& out, bool required = false,
              bool nonEmpty = false) {
        if (!ok()) return;
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) fail(path + key, "missing; must be a string");
            return;
        }
        if (!it->is_string()) return fail(path + key, "must be a string");
        // Separate from `required`: a field can be present and still be refused for being "".
        if (nonEmpty && it->get<std::string>().empty()) return fail(path + key, "must not be empty");
        out = it->get<std::string>();
    }

    void vec3(const Json& object, const std::string& path, const char* key, glm::vec3& out, Range range,
              bool required = false) {
        if (!ok()) return;
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) fail(path + key, "missing; " + range.describe("an array of 3 numbers"));
            return;
        }
        if (!it->is_array() || it->size() != 3) return fail(path + key, range.describe("an array of 3 numbers"));
        // Collected in a local first, so a bad third component does not leave `out` half
        // overwritten.
        glm::vec3 v;
        for (int i = 0; i < 3; ++i) {
            const Json& e = (*it)[static_cast<std::size_t>(i)];
            if (!e.is_number() || !range.contains(e.get<double>()))
                return fail(path + key, range.describe("an array of 3 numbers"));
            v[i] = static_cast<float>(e.get<double>());
        }
        out = v;
    }

    // Null means either an absent optional object or a fault. Callers need not tell them apart,
    // because a fault is already stored and makes the later reads do nothing. The pointer refers
    // into `parent`, so it is valid only while the parsed document stays alive and unchanged.
    const Json* object(const Json& parent, const std::string& path, const char* key, bool required = false) {
        if (!ok()) return nullptr;
        const auto it = parent.find(key);
        if (it == parent.end()) {
            if (required) fail(path + key, "missing; must be an object");
            return nullptr;
        }
        if (!it->is_object()) {
            fail(path + key, "must be an object");
            return nullptr;
        }
        return &*it;
    }

private:
    std::string prefix_;
    std::string error_;
};

// Fills `s` field by field over the defaults it arrives with. The plain numbers come first,
// because the gear-change check below them needs both limits in their final state.
void readTuning(EntryReader& r, const Json& t, BikeControl::BikeSetting& s) {
    const std::string p = "tuning.";
    r.onlyKnown(t, p, {"maxWheelie",    "speedWheelie", "slipBrake",          "springs",           "dampers",
                       "bikePower",     "shiftPower",   "brakePower",         "shiftCentre",       "maxSteerAngle",
                       "maxTurn",       "shiftDownRPM", "shiftUpRPM",         "idleRPM",           "stiffness",
                       "automaticGear", "gears",        "LimitBackwardSpeed", "LimitForwardSpeed", "hitGround"});
    r.number(t, p, "maxWheelie", s.maxWheelie, kNonNegative);
    r.number(t, p, "speedWheelie", s.speedWheelie, kNonNegative);
    r.number(t, p, "slipBrake", s.slipBrake, kPositive);  // a grip divisor: 0 would divide by zero
    r.number(t, p, "springs", s.springs, kPositive);
    r.number(t, p, "dampers", s.dampers, kNonNegative);
    r.number(t, p, "bikePower", s.bikePower, kPositive);
    r.number(t, p, "shiftPower", s.shiftPower, kPositive);
    r.number(t, p, "brakePower", s.brakePower, kPositive);
    r.vec3(t, p, "shiftCentre", s.shiftCentre, Range{-2.0f, 2.0f});
    r.number(t, p, "maxSteerAngle", s.maxSteerAngle, Range{1.0f, 60.0f});  // also the steering divisor
    r.number(t, p, "maxTurn", s.maxTurn, kNonNegative);
    r.number(t, p, "idleRPM", s.idleRPM, kPositive);
    r.number(t, p, "shiftDownRPM", s.shiftDownRPM, kPositive);
    r.number(t, p, "shiftUpRPM", s.shiftUpRPM, kPositive);
    r.number(t, p, "stiffness", s.stiffness, kPositive);
    r.flag(t, p, "automaticGear", s.automaticGear);
    r.number(t, p, "LimitBackwardSpeed", s.LimitBackwardSpeed, kPositive);
    r.number(t, p, "LimitForwardSpeed", s.LimitForwardSpeed, kPositive);
    // Compares the final values, defaults included. An entry that sets only one of the two limits
    // can therefore fail against the default of the other. Equal limits are refused too.
    if (r.ok() && s.shiftUpRPM <= s.shiftDownRPM)
        r.fail(p + "shiftUpRPM",
               "must be above shiftDownRPM (" + std::to_string(static_cast<int>(s.shiftDownRPM)) + ")");

    // The const operator[] used below requires the key to exist, hence the contains() test before
    // it.
    if (r.ok() && t.contains("gears")) {
        const Json& g = t["gears"];
        const std::string field = p + "gears";
        if (!g.is_array() || g.size() < 2)
            return r.fail(field, "must be an array: a reverse ratio < 0, then forward ratios > 0");
        std::vector<float> gears;
        for (std::size_t i = 0; i < g.size(); ++i) {
            // The position in the array decides the sign: index 0 is reverse, and the rest are
            // forward gears. [-10, 9, 6] gives one reverse and two forward ratios, while [9, 6]
            // fails at gears[0]. Zero is refused in either place.
            const bool reverse = i == 0;
            if (!g[i].is_number() || !std::isfinite(g[i].get<double>()) ||
                (reverse ? g[i].get<double>() >= 0.0 : g[i].get<double>() <= 0.0))
                return r.fail(field + "[" + std::to_string(i) + "]",
                              reverse ? "must be a number < 0 (the reverse ratio)" : "must be a number > 0");
            gears.push_back(static_cast<float>(g[i].get<double>()));
        }
        // Replaces the default gears as a whole, and only once each ratio has passed.
        s.gears = std::move(gears);
    }

    if (r.ok() && t.contains("hitGround")) {
        const Json& table = t["hitGround"];
        if (!table.is_array()) return r.fail(p + "hitGround", "must be an array of surfaces");
        // A table in the JSON replaces the default surfaces instead of adding to them, so an empty
        // array leaves none.
        s.hitGround.clear();
        // The r.ok() test ends the loop after an entry with a fault. That entry may already have
        // been appended, which does no harm because parseBikeCatalog then drops the whole result.
        for (std::size_t i = 0; i < table.size() && r.ok(); ++i) {
            const std::string q = p + "hitGround[" + std::to_string(i) + "].";
            // `q` ends in a dot for use as a field prefix; cutting it off names the entry itself,
            // as in tuning.hitGround[0].
            if (!table[i].is_object()) return r.fail(q.substr(0, q.size() - 1), "must be an object");
            BikeControl::HitGround h;
            r.onlyKnown(table[i], q, {"tag", "grounded", "brakeSound", "groundSound", "brakeColor"});
            r.text(table[i], q, "tag", h.tag, true, true);
            r.flag(table[i], q, "grounded", h.grounded);
            r.text(table[i], q, "brakeSound", h.brakeSound);
            r.text(table[i], q, "groundSound", h.groundSound);
            if (r.ok() && table[i].contains("brakeColor")) {
                const Json& c = table[i]["brakeColor"];
                // The size is tested before the elements, and the loop below relies on both checks
                // when it reads exactly four numbers.
                if (!c.is_array() || c.size() != 4 || !std::all_of(c.begin(), c.end(), [](const Json& e) {
                        return e.is_number() && kUnit.contains(e.get<double>());
                    }))
                    return r.fail(q + "brakeColor", "must be an array of 4 numbers from 0 to 1 (r g b a)");
                for (int k = 0; k < 4; ++k)
                    h.brakeColor[k] = static_cast<float>(c[static_cast<std::size_t>(k)].get<double>());
            }
            s.hitGround.push_back(h);
        }
    }
}

// Works like readTuning: absent fields leave `look` at its defaults. Colour components must lie
// between 0 and 1, so values on a 0 to 255 scale are refused.
void readLook(EntryReader& r, const Json& l, BikeLook& look) {
    const std::string p = "look.";
    r.onlyKnown(l, p,
                {"style", "bodyColor", "accentColor", "frameColor", "wheelColor", "seatHeight", "handlebarHeight",
                 "tankLength", "fairing"});
    if (r.ok() && l.contains("style")) {
        static constexpr std::pair<std::string_view, BikeLook::Style> kStyles[] = {
            {"sport", BikeLook::Style::sport},
            {"naked", BikeLook::Style::naked},
            {"cruiser", BikeLook::Style::cruiser},
            {"touring", BikeLook::Style::touring}};
        const Json& s = l["style"];
        const auto match = std::find_if(std::begin(kStyles), std::end(kStyles), [&](const auto& e) {
            // The type test comes first because get<std::string>() throws on anything but a
            // string. A style given as a number simply matches nothing and gets the same message
            // as an unknown name.
            return s.is_string() && s.get<std::string>() == e.first;
        });
        if (match == std::end(kStyles)) return r.fail(p + "style", "must be one of sport, naked, cruiser, touring");
        look.style = match->second;
    }
    r.vec3(l, p, "bodyColor", look.bodyColor, kUnit);
    r.vec3(l, p, "accentColor", look.accentColor, kUnit);
    r.vec3(l, p, "frameColor", look.frameColor, kUnit);
    r.vec3(l, p, "wheelColor", look.wheelColor, kUnit);
    r.number(l, p, "seatHeight", look.seatHeight, Range{0.3f, 1.5f});
    r.number(l, p, "handlebarHeight", look.handlebarHeight, Range{0.5f, 1.8f});
    r.number(l, p, "tankLength", look.tankLength, Range{0.1f, 1.2f});
    r.number(l, p, "fairing", look.fairing, kUnit);
}

// Runs before the entry has been checked, so it must cope with any JSON value. An entry without a
// usable name is called by its position counted from 0, so the first one is "bike 0".
std::string bikeLabel(const Json& bike, std::size_t index) {
    const auto it = bike.is_object() ? bike.find("name") : bike.end();
    if (bike.is_object() && it != bike.end() && it->is_string() && !it->get<std::string>().empty())
        return "bike \"" + it->get<std::string>() + "\"";
    return "bike " + std::to_string(index);
}

// Drops the library's "[json.exception.parse_error.101] " prefix; the rest names line and column.
std::string parseMessage(const nlohmann::json::exception& e) {
    std::string what = e.what();
    const auto close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

}  // namespace

// Sets only the name; the rest are BikeEntry's own defaults, the same starting point
// parseBikeCatalog gives each entry.
BikeEntry defaultBikeEntry() {
    BikeEntry e;
    e.name = "Default";
    return e;
}

BikeCatalogResult parseBikeCatalog(std::string_view text, std::string_view label) {
    const std::string file(label);
    BikeCatalogResult result;
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        result.error = file + ": not valid JSON: " + parseMessage(e);
        return result;
    }
    // The order of the tests matters: contains() must succeed before root["bikes"] is used,
    // because on a non-const object operator[] would insert a missing key.
    if (!root.is_object() || !root.contains("bikes") || !root["bikes"].is_array() || root["bikes"].empty()) {
        result.error = file + ": field \"bikes\": must be a non-empty array of bikes";
        return result;
    }

    BikeCatalog catalog;
    const Json& bikes = root["bikes"];
    for (std::size_t i = 0; i < bikes.size(); ++i) {
        const Json& b = bikes[i];
        EntryReader r(file + ": " + bikeLabel(b, i) + ": ");
        // Must precede the field reads, which look up keys and expect an object. The message is
        // put together by hand because there is no field to name.
        if (!b.is_object()) {
            result.error = file + ": bike " + std::to_string(i) + ": must be an object";
            return result;
        }
        BikeEntry e;
        r.onlyKnown(b, "",
                    {"name", "lockKey", "mass", "drag", "wheelbase", "wheelRadius", "wheelMass", "suspensionTravel",
                     "body", "tuning", "look"});
        r.text(b, "", "name", e.name, true, true);
        r.text(b, "", "lockKey", e.lockKey);
        // The final `true` marks a field as required. Besides the name these are the mass, the
        // wheelbase, the wheel radius and the body with its center and size; the others may be
        // left out.
        r.number(b, "", "mass", e.mass, Range{20.0f, 2000.0f}, true);
        r.number(b, "", "drag", e.drag, kNonNegative);
        r.number(b, "", "wheelbase", e.wheelbase, Range{0.5f, 3.0f}, true);
        r.number(b, "", "wheelRadius", e.wheels.Radius, Range{0.1f, 1.0f}, true);
        r.number(b, "", "wheelMass", e.wheels.Weight, kPositive);
        r.number(b, "", "suspensionTravel", e.wheels.Distance, Range{0.01f, 1.0f});
        if (const Json* body = r.object(b, "", "body", true)) {
            r.onlyKnown(*body, "body.", {"center", "size"});
            r.vec3(*body, "body.", "center", e.bodyCenter, Range{-3.0f, 3.0f}, true);
            r.vec3(*body, "body.", "size", e.bodySize, Range{0.05f, 5.0f}, true);
        }
        // An absent tuning or look object is no fault, and the entry then keeps all its defaults
        // for that part.
        if (const Json* tuning = r.object(b, "", "tuning")) readTuning(r, *tuning, e.tuning);
        if (const Json* look = r.object(b, "", "look")) readLook(r, *look, e.look);

        if (r.ok()) {
            // Only bikes accepted earlier are compared, so of two bikes with the same name the
            // later one is reported. An empty lockKey means a free bike, and several bikes may
            // share it; any other key must be unique.
            for (const BikeEntry& other : catalog.bikes) {
                if (other.name == e.name) r.fail("name", "another bike has this name");
                if (!e.lockKey.empty() && other.lockKey == e.lockKey)
                    r.fail("lockKey", "bike \"" + other.name + "\" has this lock key too");
            }
        }
        if (!r.ok()) {
            result.error = r.error();
            return result;
        }
        catalog.bikes.push_back(std::move(e));
    }
    // Can only be decided once all bikes are read, because the free bike may stand anywhere in the
    // list.
    if (std::none_of(catalog.bikes.begin(), catalog.bikes.end(),
                     [](const BikeEntry& e) { return e.lockKey.empty(); })) {
        result.error = file + ": no free bike: at least one bike needs an empty or missing \"lockKey\"";
        return result;
    }
    result.catalog = std::move(catalog);
    return result;
}

// `label` stands in for the path in every message, and an empty label falls back to the path.
// Binary mode hands the bytes to the parser without newline translation.
BikeCatalogResult loadBikeCatalog(const std::string& path, std::string_view label) {
    const std::string name = label.empty() ? path : std::string(label);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        BikeCatalogResult r;
        r.error = name + ": cannot be opened";
        return r;
    }
    std::ostringstream text;
    // For an empty file this sets the fail state of `text`, not of `in`. The empty string then
    // goes on to parseBikeCatalog, which reports it as invalid JSON.
    text << in.rdbuf();
    if (in.bad()) {
        BikeCatalogResult r;
        r.error = name + ": cannot be read";
        return r;
    }
    return parseBikeCatalog(text.str(), name);
}
