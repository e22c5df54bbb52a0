/*
 * Checks the upgrades JSON against the known bikes, turns it into one BikeUpgrades per bike, and
 * hands such a record to a Player_Skill. parseUpgradeTables reads the named factor tables first,
 * because readBike resolves each bike's table name against them, and looks for entries of unknown
 * bikes last. All readers report into one FieldErrors, and the helpers may return half-filled
 * values after a fault. The result is therefore only handed out once that object shows no failure.
 */
#include "content/loaders/upgrade_tables.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "career/player_skill.h"
#include "datafile/json_fields.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::Json;
using datafile::JsonFile;
using datafile::readJsonFile;
using datafile::formatNumber;

namespace {

// Outside this a level would halve or double a bike: no longer the same bike upgraded.
constexpr float kMinFactor = 0.5f;
// Both bounds are themselves allowed. The message in readFactors spells them out as text, so a
// change here needs one there too.
constexpr float kMaxFactor = 2.0f;

// Appends the factors of one key to out, which must arrive empty because the level is taken from
// the position in it. The values are stored before their range and order are checked, so after a
// fault out may hold refused numbers.
void readFactors(FieldReader& r, const std::string& key, std::vector<float>& out) {
    const Json* v = r.raw(key);
    if (r.failed()) return;
    if (!v) return r.errors().fail(r.field(key), "is missing");
    // The array test comes first so that the size and the elements are looked at only for an
    // array. The count follows kUpgradeLevels, while the message below states 4 and 0 .. 3
    // literally.
    const bool shape = v->is_array() && v->size() == kUpgradeLevels &&
                       std::all_of(v->begin(), v->end(), [](const Json& f) { return f.is_number(); });
    r.check(shape, key, "must hold 4 numbers, one factor per level 0 .. 3");
    if (r.failed()) return;
    for (const Json& f : *v) out.push_back(f.get<float>());
    for (std::size_t level = 0; level < out.size(); ++level) {
        const std::string at = key + "[" + std::to_string(level) + "]";
        if (out[level] < kMinFactor || out[level] > kMaxFactor)
            return r.errors().fail(r.field(at), formatNumber(out[level]) + " must be between 0.5 and 2");
        // Equal neighbours pass, so 1, 1.1, 1.1, 1.3 is accepted, while 1, 1.2, 1.1, 1.3 fails at
        // index 2. Level 0 has nothing before it, and the first condition keeps the index in
        // range.
        if (level > 0 && out[level] < out[level - 1])
            return r.errors().fail(
                r.field(at),
                formatNumber(out[level]) + " is below the level before it; an upgrade never makes the bike worse");
    }
}

// rejectUnknown has to come after the four reads, which are what tells the reader the valid keys.
UpgradeFactors readTable(FieldReader& r) {
    UpgradeFactors t;
    readFactors(r, "engine", t.engine);
    readFactors(r, "speed", t.speed);
    readFactors(r, "brakes", t.brakes);
    readFactors(r, "tyres", t.tyres);
    r.rejectUnknown();
    return t;
}

// Store keys are ASCII without spaces, like every key of the game.
bool plainKey(const std::string& key) {
    // Bytes outside ASCII fail whether char is signed or not: they are either negative, and so
    // below the space, or above 0x7f. The space and the delete character are excluded as well.
    return !key.empty() && key.size() <= 64 &&
           std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// keysUsed is shared by all bikes of one parse and grows with each call, which is how a key
// repeated in another bike is noticed.
BikeUpgrades readBike(FieldReader r, const std::string& name, const std::map<std::string, UpgradeFactors>& tables,
                      std::set<std::string>& keysUsed) {
    BikeUpgrades bike;
    bike.bike = name;
    // Each pair joins a field name to the address of the member it fills, so one loop body reads
    // and checks all three keys.
    for (auto [field, key] : {std::pair{"engineKey", &bike.engineKey}, std::pair{"brakesKey", &bike.brakesKey},
                              std::pair{"tyresKey", &bike.tyresKey}}) {
        r.get(field, *key, true);
        r.check(plainKey(*key), field, "must be a store key: 1 to 64 printable ASCII characters, no spaces");
        // One key per upgrade of one bike: a shared key would upgrade two things at one price.
        r.check(keysUsed.insert(*key).second, field, "is already the key of another upgrade");
    }
    std::string table;
    r.get("table", table, true);
    const auto found = tables.find(table);
    r.check(found != tables.end(), "table", "is not one of the tables");
    // The factors are copied, so several bikes may name the same table, and they outlive the map,
    // which is local to parseUpgradeTables.
    if (found != tables.end()) bike.factors = found->second;
    r.rejectUnknown();
    return bike;
}

}  // namespace

LoadResult<UpgradeTables> parseUpgradeTables(const Json& json, const std::string& file,
                                             const std::vector<std::string>& bikeNames) {
    using Result = LoadResult<UpgradeTables>;
    FieldErrors errors(file, "upgrades");
    if (!json.is_object()) {
        errors.failRecord("must be a JSON object");
        return Result::fail(errors.message());
    }
    FieldReader top(errors, json, "");
    const Json* tablesJson = top.raw("tables");
    const Json* bikesJson = top.raw("bikes");
    top.rejectUnknown();
    // An empty set of tables is refused here, since no bike could then name one. An empty bikes
    // object passes this stage and fails in the loop over bikeNames if there are any names.
    if (!tablesJson || !tablesJson->is_object() || tablesJson->empty())
        errors.fail("tables", "must be an object of named factor tables");
    if (!bikesJson || !bikesJson->is_object())
        errors.fail("bikes", "must be an object with one entry per bike of bikes.json");
    // Past this return both pointers are known to be non-null and to point at objects; the code
    // below dereferences them without testing again.
    if (errors.failed()) return Result::fail(errors.message());

    std::map<std::string, UpgradeFactors> tables;
    for (auto it = tablesJson->begin(); it != tablesJson->end() && !errors.failed(); ++it) {
        errors.setRecord("table \"" + it.key() + "\"");
        if (!it->is_object()) {
            errors.failRecord("must be an object of engine, speed, brakes and tyres factors");
            break;
        }
        FieldReader table(errors, *it, "");
        tables[it.key()] = readTable(table);
    }

    UpgradeTables out;
    std::set<std::string> keysUsed;
    // Walking the given names instead of the JSON gives out.bikes their order, whatever the order
    // in the file. A name listed twice would fail, because its keys are already in keysUsed the
    // second time.
    for (const std::string& name : bikeNames) {
        if (errors.failed()) break;
        errors.setRecord("bike \"" + name + "\"");
        const auto entry = bikesJson->find(name);
        if (entry == bikesJson->end()) {
            errors.failRecord("is missing; every bike of bikes.json needs its upgrade keys");
            break;
        }
        if (!entry->is_object()) {
            errors.failRecord("must be an object");
            break;
        }
        out.bikes.push_back(readBike(FieldReader(errors, *entry, ""), name, tables, keysUsed));
    }
    // The opposite direction of the loop above: that one finds bikes without an entry, this one
    // entries without a bike. Together they make the two sets of names equal.
    for (auto it = bikesJson->begin(); it != bikesJson->end() && !errors.failed(); ++it) {
        if (std::find(bikeNames.begin(), bikeNames.end(), it.key()) != bikeNames.end()) continue;
        errors.setRecord("bike \"" + it.key() + "\"");
        errors.failRecord("is not a bike of bikes.json");
    }
    if (errors.failed()) return Result::fail(errors.message());
    return Result::ok(std::move(out));
}

LoadResult<UpgradeTables> loadUpgradeTables(const std::string& dataDir, const std::vector<std::string>& bikeNames) {
    const std::string path = (std::filesystem::path(dataDir) / "upgrades.json").string();
    JsonFile file = readJsonFile(path);
    if (!file.json) return LoadResult<UpgradeTables>::fail(file.error);
    return parseUpgradeTables(*file.json, path, bikeNames);
}

// Three keys go with four curves, because BikeUpgrades holds no key for speed.
void configurePlayerSkill(Player_Skill& skill, const BikeUpgrades& upgrades) {
    skill.ENPF_Name = upgrades.engineKey;
    skill.BRPF_Name = upgrades.brakesKey;
    skill.TYPF_Name = upgrades.tyresKey;
    skill.engineCurve = upgrades.factors.engine;
    skill.speedCurve = upgrades.factors.speed;
    skill.brakesCurve = upgrades.factors.brakes;
    skill.tyresCurve = upgrades.factors.tyres;
}

}  // namespace content
