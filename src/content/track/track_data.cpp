/*
 * Turns track JSON into checked TrackData and maps the files' enum names to values and back.
 * Control runs from a folder or path through readTrack to parseTrack, which hands each section to
 * a small reader function. Those readers share one error record, and parseTrack returns data only
 * when that record is free of failures, so a half-filled track does not get out. loadTrack then
 * also lays the line out to test its geometry, while readTracks stops after the field checks.
 * Within parseTrack the points must be read before the scenery, because the scenery limits are
 * worked out from the line's length.
 */
#include "content/track/track_data.h"

#include <algorithm>
#include <filesystem>

#include <glm/geometric.hpp>

#include "datafile/json_fields.h"
#include "content/track/track_layout.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::Json;
using datafile::JsonFile;
using datafile::readJsonFile;
using datafile::formatNumber;

namespace {

// Indexed by the numeric value of typeOfSpeed, so the order must follow that enum.
// speedOperationName indexes with the value and speedOperationFromName casts the index back:
// "ReverseInc" sits at index 2, so a file may write either that name or the number 2. Both
// functions use a fixed count of 8, which must change along with the table.
constexpr const char* kOperationNames[] = {"Increase",      "Decrease",      "ReverseInc", "ReverseDec",
                                           "DecReverseInc", "IncReverseDec", "BothInc",    "BothDec"};

// The position of the matching name becomes the enumerator, so each table passed in must list its
// names in the enum's declaration order, starting at 0. An absent key leaves `out` as the caller
// set it, which keeps the struct's default.
template <class E, std::size_t N>
void readEnum(FieldReader& r, const std::string& key, E& out, const char* const (&names)[N]) {
    if (!r.has(key)) return;
    std::string text;
    r.get(key, text);
    // After a failed read `text` may hold nothing worth comparing, and going on would add a second
    // message about unknown names.
    if (r.failed()) return;
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            out = static_cast<E>(i);
            return;
        }
    }
    // The message lists what is accepted, with no comma before the first name: for kSideNames it
    // ends in "left, right, both".
    std::string known;
    for (std::size_t i = 0; i < N; ++i) known += std::string(i ? ", " : "") + names[i];
    r.check(false, key, "is not one of " + known);
}

// These three tables follow the declaration order of Side, PropKind and ObstacleKind. readEnum
// turns an index into an enumerator and the name functions below do the reverse, so reordering
// either side alone would silently change what files mean.
constexpr const char* kSideNames[] = {"left", "right", "both"};
constexpr const char* kPropNames[] = {"lamp", "tree", "bollard", "sign"};
constexpr const char* kObstacleNames[] = {"crate", "barrel", "cone", "bin"};

// A negative `to` passes whatever `from` is, as it stands for the end of the line. With `from` at
// 100, a `to` of 150 or -1 is accepted, but 100 and 50 are refused because the stretch would be
// empty or reversed.
void readStretch(FieldReader& r, float& from, float& to) {
    r.get("from", from);
    r.get("to", to);
    r.atLeast("from", from, 0.0f);
    r.check(to < 0.0f || to > from, "to", "must be above \"from\" (or below 0 for the end of the line)");
}

// Both bounds count as valid, so pure 0 and 1 pass, and a single channel out of range refuses the
// whole colour.
void readColour(FieldReader& r, const std::string& key, glm::vec3& out) {
    r.get(key, out);
    r.check(glm::all(glm::greaterThanEqual(out, glm::vec3(0.0f))) && glm::all(glm::lessThanEqual(out, glm::vec3(1.0f))),
            key, "has a colour channel outside 0 .. 1");
}

// Height has its own, tighter limit than the two ground axes: 15000 is accepted for x or z but not
// for y.
void readPoint(FieldReader& r, ControlPoint& p) {
    r.get("x", p.position.x, true);
    r.get("y", p.position.y, true);
    r.get("z", p.position.z, true);
    r.within("x", p.position.x, -kTrackLimits.reach, kTrackLimits.reach);
    r.within("y", p.position.y, -kTrackLimits.height, kTrackLimits.height);
    r.within("z", p.position.z, -kTrackLimits.reach, kTrackLimits.reach);
    r.get("width", p.width, true);
    r.within("width", p.width, 4.0f, 40.0f);
}

// Only `at` and `height` must be given; the other lengths fall back to RampDef's values. With
// those, a ramp at 100 rises until 114, stays flat until 117 and is back on the road at 131. A
// `top` of 0 is allowed and joins the rise straight to the fall.
void readRamp(FieldReader& r, RampDef& ramp) {
    r.get("at", ramp.at, true);
    r.get("length", ramp.length);
    r.get("top", ramp.top);
    r.get("down", ramp.down);
    r.get("height", ramp.height, true);
    r.atLeast("at", ramp.at, 0.0f);
    r.within("length", ramp.length, 4.0f, 60.0f);
    r.within("top", ramp.top, 0.0f, 40.0f);
    r.within("down", ramp.down, 4.0f, 60.0f);
    r.within("height", ramp.height, 0.2f, 6.0f);
}

// In each pair x is the minimum. The minimum width and gap matter beyond this function: parseTrack
// divides the line's length by their sum to estimate how many buildings a rule would place.
void readBuildings(FieldReader& r, BuildingRule& b) {
    readEnum(r, "side", b.side, kSideNames);
    readStretch(r, b.from, b.to);
    r.get("gap", b.gap);
    r.get("width", b.width);
    r.get("depth", b.depth);
    r.get("height", b.height);
    r.get("setback", b.setback);
    r.atLeast("gap", b.gap.x, 0.0f);
    r.within("width", b.width.x, 2.0f, 200.0f);
    r.within("depth", b.depth.x, 2.0f, 200.0f);
    r.within("height", b.height.x, 1.0f, 400.0f);
    r.atLeast("setback", b.setback, 0.0f);
}

// The lower bound on spacing also protects parseTrack's prop count, which divides the line's
// length by it. The offset may be negative because that places a prop on the shoulder.
void readProps(FieldReader& r, PropRule& p) {
    readEnum(r, "kind", p.kind, kPropNames);
    readEnum(r, "side", p.side, kSideNames);
    readStretch(r, p.from, p.to);
    r.get("spacing", p.spacing);
    r.get("offset", p.offset);
    r.within("spacing", p.spacing, 2.0f, 1000.0f);
    r.within("offset", p.offset, -10.0f, 30.0f);
}

void readObstacle(FieldReader& r, ObstacleDef& o) {
    readEnum(r, "kind", o.kind, kObstacleNames);
    r.get("at", o.at, true);
    r.get("offset", o.offset, true);
    r.get("size", o.size);
    r.get("mass", o.mass);
    r.atLeast("at", o.at, 0.0f);
    // The comparisons are strict and apply to all axes together: a size of 0.8, 0.8, 5 is refused
    // because of its last axis alone.
    r.check(glm::all(glm::greaterThan(o.size, glm::vec3(0.05f))) && glm::all(glm::lessThan(o.size, glm::vec3(5.0f))),
            "size", "must lie between 0.05 and 5 metres on each axis");
    r.within("mass", o.mass, 0.1f, 2000.0f);
}

void readBarriers(FieldReader& r, BarrierRules& b) {
    r.get("height", b.height);
    r.get("thickness", b.thickness);
    r.get("bendRadius", b.bendRadius);
    r.get("bendMargin", b.bendMargin);
    r.within("height", b.height, 0.3f, 10.0f);
    r.within("thickness", b.thickness, 0.1f, 5.0f);
    r.atLeast("bendRadius", b.bendRadius, 0.0f);
    r.atLeast("bendMargin", b.bendMargin, 0.0f);
    // Each entry starts from a fresh BarrierSpan, so keys left out take the defaults and nothing
    // carries over from the entry before. An empty object therefore means both sides along the
    // whole line.
    r.array("spans", [&](FieldReader& s, std::size_t) {
        BarrierSpan span;
        readEnum(s, "side", span.side, kSideNames);
        readStretch(s, span.from, span.to);
        b.spans.push_back(span);
    });
}

// Does not use readStretch, because a tunnel needs both ends and a negative `to` has no special
// meaning here. With `from` at 100, `to` must be at least 140.
void readTunnel(FieldReader& r, TunnelDef& t) {
    r.get("from", t.from, true);
    r.get("to", t.to, true);
    r.get("height", t.height);
    r.get("lampSpacing", t.lampSpacing);
    r.atLeast("from", t.from, 0.0f);
    r.check(t.to >= t.from + 40.0f, "to", "must lie 40 m or more past \"from\"");
    // The checkpoint gates stand 6.6 m tall and the progress triggers reach 5.5 m.
    r.within("height", t.height, 7.0f, 15.0f);
    r.within("lampSpacing", t.lampSpacing, 6.0f, 100.0f);
}

void readSpeedNode(FieldReader& r, SpeedNodeDef& n) {
    r.get("node", n.node, true);
    r.atLeast("node", static_cast<float>(n.node), 0.0f);
    // Fetched raw because the value may be either a number or a name, which a single typed read
    // could not accept.
    if (const Json* op = r.raw("operation")) {
        // Compared as long long before narrowing to int, so a huge number such as 4294967296 is
        // refused instead of wrapping round to 0. A value written as 2.0 is not an integer to the
        // JSON library and ends in the error below.
        if (op->is_number_integer() && op->get<long long>() >= 0 && op->get<long long>() <= 7) {
            n.operation = static_cast<typeOfSpeed>(op->get<int>());
        } else if (auto named = op->is_string() ? speedOperationFromName(op->get<std::string>()) : std::nullopt) {
            n.operation = *named;
        } else {
            r.check(false, "operation",
                    "is not a speed operation (Increase, Decrease, ReverseInc, ReverseDec, "
                    "DecReverseInc, IncReverseDec, BothInc, BothDec or 0 .. 7)");
        }
    } else {
        // SpeedNodeDef does have a default operation, but an authored node replaces the builder's
        // choice, so the file has to say which one it wants.
        r.check(false, "operation", "is missing");
    }
    r.get("breakTime", n.breakTime);
    r.within("breakTime", n.breakTime, 0.0f, 10.0f);
}

void readSpeedNodes(FieldReader& r, SpeedNodeRules& s) {
    r.get("auto", s.automatic);
    r.get("grip", s.grip);
    r.get("topSpeed", s.topSpeed);
    r.get("acceleration", s.acceleration);
    r.get("braking", s.braking);
    r.get("minStraight", s.minStraight);
    r.within("grip", s.grip, 1.0f, 40.0f);
    r.within("topSpeed", s.topSpeed, 5.0f, 200.0f);
    r.within("acceleration", s.acceleration, 0.2f, 30.0f);
    r.within("braking", s.braking, 1.0f, 60.0f);
    r.atLeast("minStraight", s.minStraight, 0.0f);
    // Authored nodes are read whether or not `auto` is set, so they can add to the automatic ones
    // or stand alone.
    r.array("nodes", [&](FieldReader& n, std::size_t) {
        SpeedNodeDef def;
        readSpeedNode(n, def);
        s.nodes.push_back(def);
    });
}

void readLook(FieldReader& r, TrackLook& look) {
    readColour(r, "road", look.road);
    readColour(r, "marking", look.marking);
    readColour(r, "kerb", look.kerb);
    readColour(r, "kerbAlt", look.kerbAlt);
    readColour(r, "shoulder", look.shoulder);
    readColour(r, "barrier", look.barrier);
    readColour(r, "ground", look.ground);
    readColour(r, "ramp", look.ramp);
    readColour(r, "sky", look.sky);
    readColour(r, "fog", look.fog);
    if (const Json* palette = r.raw("buildings")) {
        // Colours are gathered here first and moved into the look only once the whole list has
        // passed, so a bad entry leaves the previous palette whole.
        std::vector<glm::vec3> colours;
        const bool list = palette->is_array() && !palette->empty();
        // `list` is part of the loop condition so that a value which is not an array is never
        // indexed; it falls through to the check below. An empty array ends there too, since a
        // palette needs at least one colour to pick from.
        for (std::size_t i = 0; list && i < palette->size(); ++i) {
            const Json& c = (*palette)[i];
            const bool ok = c.is_array() && c.size() == 3 && std::all_of(c.begin(), c.end(), [](const Json& v) {
                                return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1.0;
                            });
            if (!ok) {
                r.errors().fail(r.field("buildings") + "[" + std::to_string(i) + "]",
                                datafile::quote(c) + " is not a colour [r, g, b] with channels in 0 .. 1");
                return;
            }
            colours.emplace_back(c[0].get<float>(), c[1].get<float>(), c[2].get<float>());
        }
        r.check(list, "buildings", "is not a non-empty list of colours");
        if (list) look.buildings = std::move(colours);
    }
}

void readRacingLines(FieldReader& r, std::array<float, 3>& lines) {
    const Json* v = r.raw("racingLines");
    if (!v) return;
    const bool ok = v->is_array() && v->size() == 3 &&
                    std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_number(); });
    if (!ok) return r.check(false, "racingLines", "is not a list of three numbers");
    for (std::size_t i = 0; i < 3; ++i) {
        lines[i] = (*v)[i].get<float>();
        if (lines[i] < -0.85f || lines[i] > 0.85f) {
            return r.errors().fail("racingLines[" + std::to_string(i) + "]",
                                   formatNumber(lines[i]) + " is outside -0.85 .. 0.85 of the half road width");
        }
    }
}

}  // namespace

// The value indexes the table directly in these three functions, so callers must pass a declared
// enumerator. speedOperationName below instead answers "unknown" for a value outside its table.
const char* sideName(Side side) { return kSideNames[static_cast<int>(side)]; }
const char* propKindName(PropKind kind) { return kPropNames[static_cast<int>(kind)]; }
const char* obstacleKindName(ObstacleKind kind) { return kObstacleNames[static_cast<int>(kind)]; }

const char* speedOperationName(typeOfSpeed operation) {
    const auto i = static_cast<int>(operation);
    return i >= 0 && i < 8 ? kOperationNames[i] : "unknown";
}

const char* roadSurfaceName(RoadSurface surface) {
    return surface == RoadSurface::Cobbles ? "cobbles" : "asphalt";
}

// The match is exact, including case: "Increase" is found, "increase" gives nullopt.
std::optional<typeOfSpeed> speedOperationFromName(const std::string& name) {
    for (int i = 0; i < 8; ++i)
        if (name == kOperationNames[i]) return static_cast<typeOfSpeed>(i);
    return std::nullopt;
}

LoadResult<TrackData> parseTrack(const Json& json, const std::string& file, const std::string& id) {
    FieldErrors errors(file, "track \"" + id + "\"");
    // Anything but an object ends here, before a reader is set up to look for fields in it.
    if (!json.is_object()) {
        errors.failRecord("the file does not hold a JSON object");
        return LoadResult<TrackData>::fail(errors.message());
    }
    TrackData t;
    t.id = id;
    t.file = file;
    FieldReader r(errors, json, "");
    r.get("name", t.name, true);
    r.check(!t.name.empty(), "name", "must not be empty");
    r.get("closed", t.closed);
    r.get("seed", t.seed);
    r.get("nodeSpacing", t.nodeSpacing);
    r.within("nodeSpacing", t.nodeSpacing, 3.0f, 12.0f);
    r.get("sampleSpacing", t.sampleSpacing);
    r.within("sampleSpacing", t.sampleSpacing, 0.5f, 4.0f);
    r.get("kerbWidth", t.kerbWidth);
    r.within("kerbWidth", t.kerbWidth, 0.0f, 2.0f);
    // Starts as the name of the current default, so a file without the key passes the comparison
    // below and keeps that surface.
    std::string surface = roadSurfaceName(t.roadSurface);
    r.get("roadSurface", surface);
    if (surface == roadSurfaceName(RoadSurface::Cobbles)) {
        t.roadSurface = RoadSurface::Cobbles;
    } else {
        r.check(surface == roadSurfaceName(RoadSurface::Asphalt), "roadSurface", "is not \"asphalt\" or \"cobbles\"");
    }
    r.object("shoulder", [&](FieldReader& s) {
        s.get("width", t.shoulderWidth);
        s.within("width", t.shoulderWidth, 0.0f, 20.0f);
        s.get("surface", t.shoulderSurface);
        s.check(!t.shoulderSurface.empty(), "surface", "must not be empty");
    });
    r.array(
        "points",
        [&](FieldReader& p, std::size_t) {
            ControlPoint cp;
            readPoint(p, cp);
            t.points.push_back(cp);
        },
        true);
    // Skipped after an earlier failure, so a list that could not be read is not also reported as
    // too short.
    if (!r.failed() && t.points.size() < 4) {
        errors.fail("points", "has " + std::to_string(t.points.size()) + " control points; a line needs at least 4");
    }
    if (!r.failed() && t.points.size() > kTrackLimits.points) {
        errors.fail("points", "has " + std::to_string(t.points.size()) + " control points; at most " +
                                  std::to_string(kTrackLimits.points));
    }
    // Adds up the straight distances between neighbouring points. The spline passes through the
    // same points, so its real length is at least this. The loop stops at the first failure and
    // may leave the sum short, which is why later uses of it test r.failed() first.
    double lineLength = 0.0;
    for (std::size_t i = 1; i < t.points.size() && !r.failed(); ++i) {
        const float step = glm::distance(t.points[i].position, t.points[i - 1].position);
        lineLength += step;
        if (step < 1.0f) {
            errors.fail("points[" + std::to_string(i) + "]", "lies within 1 m of the point before it");
        }
    }
    // A closed line also has the leg back to its start: four corners of a 100 m square give 300 m
    // open and 400 m closed.
    if (t.closed && t.points.size() > 1) lineLength += glm::distance(t.points.back().position, t.points.front().position);
    // The line is sampled every few tenths of a metre and scenery is placed along it: its
    // length bounds the memory and time a track costs.
    if (!r.failed() && lineLength > kTrackLimits.lineLength) {
        errors.fail("points", "make a line of " + formatNumber(lineLength) + " m; at most " +
                                  formatNumber(kTrackLimits.lineLength) + " m");
    }
    readRacingLines(r, t.racingLines);
    r.array("ramps", [&](FieldReader& e, std::size_t) {
        RampDef ramp;
        readRamp(e, ramp);
        t.ramps.push_back(ramp);
    });
    r.array("buildings", [&](FieldReader& e, std::size_t) {
        BuildingRule rule;
        readBuildings(e, rule);
        t.buildings.push_back(rule);
    });
    r.array("props", [&](FieldReader& e, std::size_t) {
        PropRule rule;
        readProps(e, rule);
        t.props.push_back(rule);
    });
    r.array("obstacles", [&](FieldReader& e, std::size_t) {
        ObstacleDef o;
        readObstacle(e, o);
        t.obstacles.push_back(o);
    });
    r.object("barriers", [&](FieldReader& e) { readBarriers(e, t.barriers); });
    r.array("tunnels", [&](FieldReader& e, std::size_t) {
        TunnelDef tunnel;
        readTunnel(e, tunnel);
        t.tunnels.push_back(tunnel);
    });
    r.check(t.tunnels.size() <= kTrackLimits.tunnels, "tunnels",
            "are more than " + std::to_string(kTrackLimits.tunnels));
    // Scenery rows are counted before anything is placed: a row of lamps every 2 m along a
    // long line would cost minutes and gigabytes.
    double props = 0.0, buildings = 0.0;
    // A deliberately high estimate: `from` and `to` are ignored, so each rule counts as if it
    // covered the whole line. On a 4000 m line, lamps every 40 m on both sides count as 200, and
    // every 2 m as 4000, which is over the limit.
    for (const PropRule& p : t.props) props += lineLength / p.spacing * (p.side == Side::Both ? 2.0 : 1.0);
    // Uses the narrowest building and gap, which gives the highest count: 10 m plus 4 m on both
    // sides of a 1400 m line makes 200. The floor of 1 keeps the divisor positive even when the
    // sizes read were refused.
    for (const BuildingRule& b : t.buildings)
        buildings += lineLength / std::max(1.0f, b.width.x + b.gap.x) * (b.side == Side::Both ? 2.0 : 1.0);
    if (!r.failed() && props > kTrackLimits.props) {
        errors.fail("props", "would place about " + formatNumber(std::round(props)) + " props; at most " +
                                 formatNumber(kTrackLimits.props));
    }
    if (!r.failed() && buildings > kTrackLimits.buildings) {
        errors.fail("buildings", "would place about " + formatNumber(std::round(buildings)) + " buildings; at most " +
                                     formatNumber(kTrackLimits.buildings));
    }
    r.check(t.obstacles.size() <= kTrackLimits.obstacles, "obstacles",
            "are more than " + std::to_string(kTrackLimits.obstacles));
    r.check(t.ramps.size() <= kTrackLimits.ramps, "ramps", "are more than " + std::to_string(kTrackLimits.ramps));
    r.get("checkpoints", t.checkpoints);
    r.object("speedNodes", [&](FieldReader& e) { readSpeedNodes(e, t.speedNodes); });
    r.object("look", [&](FieldReader& e) { readLook(e, t.look); });
    r.rejectUnknown();
    // Failures from the nested readers surface here, and the partly filled `t` is dropped with
    // them.
    if (errors.failed()) return LoadResult<TrackData>::fail(errors.message());
    return LoadResult<TrackData>::ok(std::move(t));
}

namespace {

LoadResult<TrackData> readTrack(const std::string& path) {
    JsonFile file = readJsonFile(path);
    if (!file.json) return LoadResult<TrackData>::fail(file.error);
    // The id comes from the file name, not from the JSON, so renaming a file changes the track's
    // id.
    const std::string id = std::filesystem::path(path).stem().string();
    return parseTrack(*file.json, path, id);
}

// loadTracks and readTracks share this walk and differ only in `readOne`, which decides whether
// each track is laid out as well as parsed.
LoadResult<std::vector<TrackData>> readTrackFolder(const std::string& dataDir,
                                                   LoadResult<TrackData> (*readOne)(const std::string&)) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(dataDir) / "tracks";
    std::error_code ec;
    // The error_code form returns false instead of throwing, so a missing folder becomes an
    // ordinary failed result.
    if (!fs::is_directory(dir, ec)) {
        return LoadResult<std::vector<TrackData>>::fail(dir.string() + ": is not a folder of track files");
    }
    std::vector<fs::path> files;
    // Looks at this folder only, not at folders inside it, and the extension must be exactly
    // ".json" in lower case.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified, so sorting is what makes the order of tracks, and which of
    // several bad files gets reported, the same on each run.
    std::sort(files.begin(), files.end());
    if (files.empty())
        return LoadResult<std::vector<TrackData>>::fail(dir.string() + ": holds no track files (*.json)");
    std::vector<TrackData> tracks;
    for (const auto& f : files) {
        auto track = readOne(f.string());
        // One bad file fails the whole call, and the tracks already read are discarded.
        if (!track.isValid()) return LoadResult<std::vector<TrackData>>::fail(track.error);
        tracks.push_back(std::move(*track));
    }
    return LoadResult<std::vector<TrackData>>::ok(std::move(tracks));
}

}  // namespace

LoadResult<TrackData> loadTrack(const std::string& path) {
    auto track = readTrack(path);
    if (!track.isValid()) return track;
    // The geometry checks (bends, overlaps, where ramps and checkpoints fall) need the line.
    auto layout = layoutTrack(*track);
    // Only the layout's verdict is used; the layout itself is dropped on return, so a caller that
    // needs it must lay the track out again.
    if (!layout.isValid()) return LoadResult<TrackData>::fail(layout.error);
    return track;
}

// Lays out each track while loading, so it costs more than readTracks but reports bad geometry at
// once.
LoadResult<std::vector<TrackData>> loadTracks(const std::string& dataDir) { return readTrackFolder(dataDir, loadTrack); }

LoadResult<std::vector<TrackData>> readTracks(const std::string& dataDir) { return readTrackFolder(dataDir, readTrack); }

}  // namespace content
