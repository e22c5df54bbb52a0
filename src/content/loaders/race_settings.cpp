/*
 * Builds the race scene's settings from JSON, or gives back one line telling which field was
 * wrong. loadRaceSettings reads the file; parseRaceSettings walks the fields, with nested readers
 * for the progress bar, the camera points and the autopilot, which report to the same FieldErrors.
 * The number of bikes comes from the caller, so the bikes have to be counted first if
 * customBikeChoice is to be checked.
 */
#include "content/loaders/race_settings.h"

#include <algorithm>

#include "datafile/json_fields.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::Json;
using datafile::JsonFile;
using datafile::readJsonFile;

namespace {

// Fills the autopilot record from its own nested object. The two speed switches may be left out
// and then keep the value they already have; the other fields are required.
void readAutopilot(FieldReader& r, AutopilotDef& a) {
    r.get("waitTime", a.waitTime, true);
    r.within("waitTime", a.waitTime, 1.0f, 60.0f);
    r.get("nodeFollowDistance", a.nodeFollowDistance, true);
    r.within("nodeFollowDistance", a.nodeFollowDistance, 0.5f, 20.0f);
    r.get("fallDistance", a.fallDistance, true);
    r.within("fallDistance", a.fallDistance, 4.0f, 100.0f);
    r.get("maxLeavableDist", a.maxLeavableDist, true);
    r.within("maxLeavableDist", a.maxLeavableDist, 1.0f, 50.0f);
    r.get("useSpeedUp", a.useSpeedUp);
    r.get("useSpeedDown", a.useSpeedDown);
    // Pairs each key with the member it fills, so that the six steering values share one range
    // check and a new one needs only a row here.
    const std::pair<const char*, float*> steer[] = {
        {"Steer_Less_2", &a.Steer_Less_2}, {"Steer_Less_4", &a.Steer_Less_4},   {"Steer_Less_6", &a.Steer_Less_6},
        {"Steer_Less_8", &a.Steer_Less_8}, {"Steer_Less_10", &a.Steer_Less_10}, {"Steer_More_10", &a.Steer_More_10}};
    for (const auto& [name, field] : steer) {
        r.get(name, *field, true);
        r.within(name, *field, 0.0f, 1.5f);
    }
    // The nested reader covers its own object, so a misspelt autopilot key has to be caught here
    // and not by the top-level call.
    r.rejectUnknown();
}

}  // namespace

LoadResult<RaceSettings> parseRaceSettings(const nlohmann::ordered_json& json, const std::string& file, int bikeCount) {
    FieldErrors errors(file, "race settings");
    if (!json.is_object()) {
        errors.failRecord("is not a JSON object");
        return LoadResult<RaceSettings>::fail(errors.message());
    }
    RaceSettings s;
    FieldReader r(errors, json, "");
    // raw gives a null pointer for a missing key, which lets one branch report both a missing and
    // a wrongly typed value; past it, names is known to be an array.
    if (const Json* names = r.raw("botNames"); !names || !names->is_array()) {
        r.check(false, "botNames", names ? "is not a list of names" : "is missing");
    } else {
        // Stops at the first bad entry. Names are compared exactly with those already accepted, so
        // "Rex" and "rex" count as different.
        for (std::size_t i = 0; i < names->size() && !r.failed(); ++i) {
            const Json& n = (*names)[i];
            const std::string field = "botNames[" + std::to_string(i) + "]";
            if (!n.is_string() || n.get<std::string>().empty())
                errors.fail(field, datafile::quote(n) + " is not a name");
            else if (std::find(s.botNames.begin(), s.botNames.end(), n.get<std::string>()) != s.botNames.end())
                errors.fail(field, datafile::quote(n) + " is listed twice");
            else
                s.botNames.push_back(n.get<std::string>());
        }
        // The results table gives the three computer riders different names.
        if (!r.failed() && s.botNames.size() < 3)
            errors.fail("botNames", "holds " + std::to_string(s.botNames.size()) + " names; the results table needs 3");
    }
    r.get("countDownIncSpeed", s.countDownIncSpeed, true);
    r.within("countDownIncSpeed", s.countDownIncSpeed, 0.0f, 1.0f);
    r.get("colorFadeSpeed", s.colorFadeSpeed, true);
    r.within("colorFadeSpeed", s.colorFadeSpeed, 0.0f, 1.0f);
    r.get("customBikeChoice", s.customBikeChoice, true);
    // With 4 bikes, 0 to 3 pass. A count of 0 refuses every choice, and a negative count skips the
    // check.
    if (bikeCount >= 0)
        r.check(s.customBikeChoice >= 0 && s.customBikeChoice < bikeCount, "customBikeChoice",
                "is not a bike of data/bikes.json (0 .. " + std::to_string(bikeCount - 1) + ")");
    r.get("fallHieght", s.fallHieght, true);
    // Below a jump's height the bike would be put back in mid-air.
    r.within("fallHieght", s.fallHieght, 2.0f, 100.0f);
    r.object(
        "progressBar",
        [&](FieldReader& bar) {
            bar.get("startY", s.progressStartY, true);
            bar.get("endY", s.progressEndY, true);
            // Equal heights are refused too, since a marker would then have no way to travel.
            bar.check(s.progressEndY > s.progressStartY, "endY", "must lie above startY");
            bar.rejectUnknown();
        },
        true);
    r.array(
        "camPoints",
        [&](FieldReader& p, std::size_t) {
            CamPointDef c;
            p.get("position", c.position, true);
            p.get("lookAt", c.lookAt, true);
            // Without a distance between the two there is no viewing direction.
            p.check(c.position != c.lookAt, "lookAt", "is the point's own position");
            p.rejectUnknown();
            s.camPoints.push_back(c);
        },
        true);
    // The countdown moves the sweep through three points.
    if (!r.failed() && s.camPoints.size() < 3)
        errors.fail("camPoints", "holds " + std::to_string(s.camPoints.size()) + " points; the countdown needs 3");
    r.object(
        "autopilot", [&](FieldReader& a) { readAutopilot(a, s.autopilot); }, true);
    r.rejectUnknown();
    if (errors.failed()) return LoadResult<RaceSettings>::fail(errors.message());
    return LoadResult<RaceSettings>::ok(std::move(s));
}

LoadResult<RaceSettings> loadRaceSettings(const std::string& dataDir, int bikeCount) {
    const std::string path = dataDir + "/race.json";
    JsonFile file = readJsonFile(path);
    if (!file.json) return LoadResult<RaceSettings>::fail(file.error);
    return parseRaceSettings(*file.json, path, bikeCount);
}

}  // namespace content
