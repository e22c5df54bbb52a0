/*
 * Turns JSON text describing race bikes into a BikeCatalog, or into one error message when
 * something in it is wrong. Both public functions parse the text and hand the root to catalogFrom,
 * which reads each bike into a fresh BikeEntry, so optional fields left out keep their defaults.
 * The readers share one FieldErrors, and the loop over the bikes ends once it has failed. Rules
 * that span several bikes, such as unique names and at least one free bike, are checked on top of
 * the fields. The catalog reaches the result only after every check has passed.
 */
#include "bike/bike_catalog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "datafile/json_fields.h"

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::Json;
using datafile::quote;

namespace {

// Marks a side of a Range as unbounded; describe() compares against it to decide which bounds to
// mention.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Allowed values of a number; the message says them the way a content author reads them.
struct Range {
    float lo = -kInf;
    float hi = kInf;
    bool loExclusive = false;

    // Takes a double so that a raw JSON number can be tested before it is narrowed to float. The
    // isfinite test is needed because an infinite value would otherwise satisfy v <= hi when hi is
    // infinite.
    bool contains(double v) const { return std::isfinite(v) && (loExclusive ? v > lo : v >= lo) && v <= hi; }
    std::string describe(const char* what = "a number") const {
        std::ostringstream s;
        s << "must be " << what;
        // Range{0.1f, 2.0f} reads "must be a number from 0.1 to 2", while kPositive, with no upper
        // bound, reads "must be a number > 0".
        if (lo != -kInf && hi != kInf)
            s << " from " << lo << " to " << hi;
        else if (lo != -kInf)
            s << (loExclusive ? " > " : " >= ") << lo;
        return s.str();
    }
};
constexpr Range kPositive{0.0f, kInf, true};
constexpr Range kNonNegative{0.0f, kInf, false};
constexpr Range kUnit{0.0f, 1.0f, false};

// A number field with its range, the way every field of a bike is checked.
void number(FieldReader& r, const std::string& key, float& out, Range range, bool required = false) {
    // The range is tested on the float already stored, so 0.1 in the file meets a lower bound of
    // 0.1f exactly. A missing key skips the test, so a default is not checked against the range.
    r.get(key, out, required);
    if (r.has(key)) r.check(range.contains(out), key, range.describe());
}

// One range applies to all three components, and a single one outside it fails the whole field.
void vec3(FieldReader& r, const std::string& key, glm::vec3& out, Range range, bool required = false) {
    r.get(key, out, required);
    if (r.has(key))
        r.check(range.contains(out.x) && range.contains(out.y) && range.contains(out.z), key,
                range.describe("numbers"));
}

void text(FieldReader& r, const std::string& key, std::string& out, bool required = false, bool nonEmpty = false) {
    r.get(key, out, required);
    if (nonEmpty && r.has(key)) r.check(!out.empty(), key, "must not be empty");
}

// Appends to `into` even when a check has failed; the caller discards the table in that case.
void readHitGround(FieldReader& h, std::vector<BikeControl::HitGround>& into) {
    BikeControl::HitGround hit;
    text(h, "tag", hit.tag, true, true);
    h.get("grounded", hit.grounded);
    text(h, "brakeSound", hit.brakeSound);
    text(h, "groundSound", hit.groundSound);
    number(h, "grip", hit.grip, Range{0.1f, 2.0f});
    number(h, "rumble", hit.rumble, kUnit);
    if (const Json* c = h.raw("brakeColor")) {
        // The size and the type of each element are settled before any conversion, and the copy
        // below runs only when all four passed, so the colour is never half replaced.
        const bool ok = c->is_array() && c->size() == 4 && std::all_of(c->begin(), c->end(), [](const Json& e) {
                            return e.is_number() && kUnit.contains(e.get<double>());
                        });
        h.check(ok, "brakeColor", "must be a list of 4 numbers from 0 to 1 (r g b a)");
        if (ok)
            for (std::size_t k = 0; k < 4; ++k) hit.brakeColor[static_cast<int>(k)] = (*c)[k].get<float>();
    }
    // File order matters: BikeControl::surfaceUnder keeps the last entry whose tag matches, so a
    // later duplicate tag overrides an earlier one.
    into.push_back(hit);
}

// A drive slip: one number for every speed, or [speed, slip] points in rising speed order.
// Slips stay on the tyre's rising grip: past the peak (0.4) the drive would spin the tyre again.
void slipCurve(FieldReader& t, const std::string& key, std::vector<BikeControl::SlipPoint>& out) {
    const Json* v = t.raw(key);
    if (!v) return;
    constexpr Range kSlip{0.01f, 0.4f};
    const std::string rule = "must be a slip from 0.01 to 0.4, or a list of [speed, slip] pairs in rising speed order";
    if (v->is_number()) {
        t.check(kSlip.contains(v->get<double>()), key, kSlip.describe());
        // One point is enough for a constant: BikeControl::slipAt returns the first slip up to
        // that speed and the last slip above it, here the same number.
        if (!t.failed()) out = {{0.0f, v->get<float>()}};
        return;
    }
    if (!v->is_array() || v->empty()) return t.errors().fail(t.field(key), quote(*v) + " " + rule);
    std::vector<BikeControl::SlipPoint> curve;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& p = (*v)[i];
        const bool pair = p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
        // `pair` comes first so that the conversions run only on two numbers. slipAt walks the
        // points in order and interpolates between neighbours, hence the rising speeds: [[0, 0.1],
        // [100, 0.2]] gives 0.15 at speed 50.
        const bool ok = pair && kNonNegative.contains(p[0].get<double>()) && kSlip.contains(p[1].get<double>()) &&
                        (curve.empty() || p[0].get<double>() > curve.back().speed);
        if (!ok)
            return t.errors().fail(t.field(key) + "[" + std::to_string(i) + "]",
                                   quote(p) +
                                       " must be [speed, slip]: a speed >= 0 above the point before it, "
                                       "a slip from 0.01 to 0.4");
        curve.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    // Assigned only after the last point has passed; each early return above leaves the previous
    // curve in place.
    out = std::move(curve);
}

// `s` arrives holding the component's defaults, so a tuning object needs to name only the values
// it changes.
void readTuning(FieldReader& t, BikeControl::BikeSetting& s) {
    number(t, "maxWheelie", s.maxWheelie, kNonNegative);
    number(t, "speedWheelie", s.speedWheelie, kNonNegative);
    number(t, "slipBrake", s.slipBrake, kPositive);  // a grip divisor: 0 would divide by zero
    number(t, "springs", s.springs, kPositive);
    number(t, "dampers", s.dampers, kNonNegative);
    number(t, "bikePower", s.bikePower, kPositive);
    number(t, "shiftPower", s.shiftPower, kPositive);
    number(t, "brakePower", s.brakePower, kPositive);
    vec3(t, "shiftCentre", s.shiftCentre, Range{-2.0f, 2.0f});
    number(t, "maxSteerAngle", s.maxSteerAngle, Range{1.0f, 60.0f});  // also the steering divisor
    number(t, "maxTurn", s.maxTurn, kNonNegative);
    number(t, "idleRPM", s.idleRPM, kPositive);
    number(t, "shiftDownRPM", s.shiftDownRPM, kPositive);
    number(t, "shiftUpRPM", s.shiftUpRPM, kPositive);
    number(t, "stiffness", s.stiffness, kPositive);
    slipCurve(t, "driveSlip", s.driveSlip);
    slipCurve(t, "boostSlip", s.boostSlip);
    number(t, "airDownForce", s.airDownForce, Range{0.0f, 2.0f});
    number(t, "airPitchHold", s.airPitchHold, Range{0.0f, 20.0f});
    t.get("automaticGear", s.automaticGear);
    number(t, "LimitBackwardSpeed", s.LimitBackwardSpeed, kPositive);
    number(t, "LimitForwardSpeed", s.LimitForwardSpeed, kPositive);
    // Compares the final values, so a file that sets just one of the two is checked against the
    // default of the other. BikeControl::automaticGearbox tests both against the same motorRPM,
    // and the gap leaves a band where neither shift applies.
    t.check(s.shiftUpRPM > s.shiftDownRPM, "shiftUpRPM",
            "must be above shiftDownRPM (" + std::to_string(static_cast<int>(s.shiftDownRPM)) + ")");

    if (const Json* g = t.raw("gears")) {
        // BikeControl::awake disables a bike with fewer than two gears, so such a list is refused
        // here already.
        t.check(g->is_array() && g->size() >= 2, "gears",
                "must be a list: a reverse ratio < 0, then forward ratios > 0");
        std::vector<float> gears;
        // The failed() test also keeps the loop from running at all when "gears" is not a list or
        // is too short.
        for (std::size_t i = 0; i < g->size() && !t.failed(); ++i) {
            const Json& e = (*g)[i];
            // The index is the gear number in BikeControl: with [-3, 3, 1.5], gear 0 is reverse at
            // -3 and gear 1 drives at 3. The negative sign is what turns the motor torque backward
            // in drive().
            const bool reverse = i == 0;
            // The magnitude is held to the float maximum because a larger double could not be
            // stored as a finite float.
            const bool ok = e.is_number() && std::isfinite(e.get<double>()) &&
                            std::fabs(e.get<double>()) <= std::numeric_limits<float>::max() &&
                            (reverse ? e.get<double>() < 0.0 : e.get<double>() > 0.0);
            if (!ok)
                t.errors().fail(
                    t.field("gears") + "[" + std::to_string(i) + "]",
                    quote(e) + (reverse ? " must be a number < 0 (the reverse ratio)" : " must be a number > 0"));
            else
                gears.push_back(e.get<float>());
        }
        if (!t.failed()) s.gears = std::move(gears);
    }
    if (t.has("hitGround")) {
        // Filled separately so that the file's list replaces the default surfaces instead of
        // adding to them, and only when the whole array was read.
        std::vector<BikeControl::HitGround> table;
        if (t.array("hitGround", [&](FieldReader& h, std::size_t) { readHitGround(h, table); }))
            s.hitGround = std::move(table);
    }
}

void readLook(FieldReader& l, BikeLook& look) {
    if (l.has("style")) {
        static constexpr std::pair<std::string_view, BikeLook::Style> kStyles[] = {
            {"sport", BikeLook::Style::sport},
            {"naked", BikeLook::Style::naked},
            {"cruiser", BikeLook::Style::cruiser},
            {"touring", BikeLook::Style::touring}};
        std::string style;
        l.get("style", style);
        const auto match =
            std::find_if(std::begin(kStyles), std::end(kStyles), [&](const auto& e) { return style == e.first; });
        l.check(match != std::end(kStyles), "style", "must be one of sport, naked, cruiser, touring");
        // An unknown style leaves the default in place, besides the error reported above.
        if (match != std::end(kStyles)) look.style = match->second;
    }
    vec3(l, "bodyColor", look.bodyColor, kUnit);
    vec3(l, "accentColor", look.accentColor, kUnit);
    vec3(l, "frameColor", look.frameColor, kUnit);
    vec3(l, "wheelColor", look.wheelColor, kUnit);
    number(l, "seatHeight", look.seatHeight, Range{0.3f, 1.5f});
    number(l, "handlebarHeight", look.handlebarHeight, Range{0.5f, 1.8f});
    number(l, "tankLength", look.tankLength, Range{0.1f, 1.2f});
    number(l, "fairing", look.fairing, kUnit);
}

// Works on the raw JSON because it runs before the bike's fields are checked, even before it is
// known to be an object. Without a usable name it falls back to the index, which counts from 0: a
// nameless second bike is "bike 1".
std::string bikeLabel(const Json& bike, std::size_t index) {
    const auto it = bike.is_object() ? bike.find("name") : bike.end();
    if (bike.is_object() && it != bike.end() && it->is_string() && !it->get<std::string>().empty())
        return "bike " + quote(*it);
    return "bike " + std::to_string(index);
}

}  // namespace

// Everything but the name comes from the member initialisers; the lock key stays empty, so this
// bike counts as free.
BikeEntry defaultBikeEntry() {
    BikeEntry e;
    e.name = "Default";
    return e;
}

namespace {

BikeCatalogResult catalogFrom(const Json& root, const std::string& file) {
    BikeCatalogResult result;
    // The order of the tests matters: root is const, so indexing cannot create a missing "bikes",
    // and contains() must come first.
    if (!root.is_object() || !root.contains("bikes") || !root["bikes"].is_array() || root["bikes"].empty()) {
        result.error = file + ": field \"bikes\": must be a non-empty list of bikes";
        return result;
    }
    FieldErrors errors(file, "bikes");
    FieldReader top(errors, root, "");
    const Json& bikes = *top.raw("bikes");
    top.rejectUnknown();

    BikeCatalog catalog;
    for (std::size_t i = 0; i < bikes.size() && !errors.failed(); ++i) {
        const Json& b = bikes[i];
        // Set before any field is read, so that errors found in this bike carry its label.
        errors.setRecord(bikeLabel(b, i));
        if (!b.is_object()) {
            errors.failRecord("is not an object");
            break;
        }
        FieldReader r(errors, b, "");
        BikeEntry e;
        text(r, "name", e.name, true, true);
        text(r, "lockKey", e.lockKey);
        number(r, "mass", e.mass, Range{20.0f, 2000.0f}, true);
        number(r, "drag", e.drag, kNonNegative);
        number(r, "wheelbase", e.wheelbase, Range{0.5f, 3.0f}, true);
        // BikeControl::awake copies these settings to both wheel colliders: Radius as the radius,
        // Weight as the mass and Distance as the suspension travel.
        number(r, "wheelRadius", e.wheels.Radius, Range{0.1f, 1.0f}, true);
        number(r, "wheelMass", e.wheels.Weight, kPositive);
        number(r, "suspensionTravel", e.wheels.Distance, Range{0.01f, 1.0f});
        r.object(
            "body",
            [&](FieldReader& body) {
                vec3(body, "center", e.bodyCenter, Range{-3.0f, 3.0f}, true);
                vec3(body, "size", e.bodySize, Range{0.05f, 5.0f}, true);
            },
            true);
        r.object("tuning", [&](FieldReader& tuning) { readTuning(tuning, e.tuning); });
        r.object("look", [&](FieldReader& look) { readLook(look, e.look); });
        // Takes no list of names, so it has to follow the reads of the fields that a bike may
        // have.
        r.rejectUnknown();

        // Compares with the bikes before this one, so a clash is reported on the later of the two.
        // Empty lock keys are exempt, since several bikes may be free.
        for (const BikeEntry& other : catalog.bikes) {
            r.check(other.name != e.name, "name", "is the name of another bike too");
            r.check(e.lockKey.empty() || other.lockKey != e.lockKey, "lockKey",
                    "is the lock key of bike \"" + other.name + "\" too");
        }
        // The move empties `e`, so it must stay after the checks that read its name and lock key.
        catalog.bikes.push_back(std::move(e));
    }
    if (errors.failed()) {
        result.error = errors.message();
        return result;
    }
    // Needs the complete list: lock keys "" and "a" pass, while "a" and "b" fail.
    if (std::none_of(catalog.bikes.begin(), catalog.bikes.end(),
                     [](const BikeEntry& e) { return e.lockKey.empty(); })) {
        result.error = file + ": no free bike: at least one bike needs an empty or missing \"lockKey\"";
        return result;
    }
    result.catalog = std::move(catalog);
    return result;
}

// Leaves the catalog unset, which is what makes isValid() return false.
BikeCatalogResult failed(std::string error) {
    BikeCatalogResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

BikeCatalogResult parseBikeCatalog(std::string_view text, std::string_view label) {
    const std::string file(label);
    datafile::JsonFile parsed = datafile::parseJson(text, file);
    return parsed.json ? catalogFrom(*parsed.json, file) : failed(parsed.error);
}

BikeCatalogResult loadBikeCatalog(const std::string& path, std::string_view label) {
    // An empty label falls back to the path, so messages still name the file; parseBikeCatalog has
    // no path and uses its label as given.
    const std::string file = label.empty() ? path : std::string(label);
    datafile::JsonFile parsed = datafile::readJsonFile(path, {}, file);
    return parsed.json ? catalogFrom(*parsed.json, file) : failed(parsed.error);
}
