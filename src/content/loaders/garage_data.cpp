/*
 * Turns data/garage.json into a GarageData, or into one error line for the first fault found.
 * Parsing goes from the top level down: the turntable, one bike per entry of the bike catalogue,
 * the skins and the loading tips. Each bike is compared with the catalogue and upgrade entries at
 * its own index, so the three lists must run in the same order. The readers share one FieldErrors,
 * which keeps the first fault and silences the rest, and one set of keys, so that no two things
 * for sale are stored under the same key.
 */
#include "content/loaders/garage_data.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <glm/geometric.hpp>

#include "datafile/json_fields.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::Json;
using datafile::JsonFile;
using datafile::readJsonFile;
namespace {

// A close-up stays within reach of the bike on its turntable.
constexpr float kViewReach = 5.0f;
// Prices beyond this could not be earned in a lifetime of races; a typo, not a price.
constexpr int kMaxPrice = 10'000'000;

// Accepts 1 to 64 bytes from '!' to '~'. Bytes of 0x80 and above fail whether char is signed or
// not: as negative values they are below the space, as positive ones above 0x7e.
bool plainKey(const std::string& key) {
    return !key.empty() && key.size() <= 64 &&
           std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// The caller's min decides whether free is allowed: with 0 a price of 0 passes, with 1 it fails.
// If get fails, out keeps its old value and the check after it adds nothing, because the first
// error stands.
void readPrice(FieldReader& r, const char* key, int& out, int min) {
    r.get(key, out, true);
    r.check(out >= min && out <= kMaxPrice, key,
            "must be a price of " + std::to_string(min) + " to " + std::to_string(kMaxPrice) + " coins");
}

void readView(FieldReader& r, const char* key, GarageViewDef& view) {
    r.object(
        key,
        [&](FieldReader& v) {
            v.get("position", view.position, true);
            v.get("lookAt", view.lookAt, true);
            // The distance is measured from the frame's origin on the ground under the bike: (3,
            // 4, 0) is exactly 5 m away and passes, (3, 4, 1) is about 5.1 m away and fails.
            v.check(glm::length(view.position) <= kViewReach, "position", "is more than 5 m from the bike");
            // A camera placed on its own target has no direction to look in.
            v.check(view.position != view.lookAt, "lookAt", "is the viewpoint's own position");
        },
        true);
}

// entry and upgrades must belong to the same bike. keys brings the keys of the bikes read before
// this one, and this call adds its own.
void readBike(FieldReader& r, const BikeEntry& entry, const BikeUpgrades& upgrades, GarageBikeDef& b,
              std::set<std::string>& keys) {
    r.get("bike", b.bike, true);
    r.check(b.bike == entry.name, "bike", "is not \"" + entry.name + "\", the bike at this place in data/bikes.json");
    r.get("bikeName", b.bikeName, true);
    r.check(!b.bikeName.empty(), "bikeName", "must not be empty");
    r.get("bikeLockPF", b.bikeLockPF, true);
    // The race's trial ride and the special offer read the bike's lock key of bikes.json.
    r.check(b.bikeLockPF == entry.lockKey, "bikeLockPF",
            "is not the lock key of data/bikes.json (\"" + entry.lockKey + "\")");
    // insert reports false for a key already in the set. An empty lock key stays out of it, so two
    // bikes without a lock do not clash.
    if (!b.bikeLockPF.empty()) r.check(keys.insert(b.bikeLockPF).second, "bikeLockPF", "is already used as a key");
    const struct {
        const char* field;
        std::string& out;
        const std::string& expected;
        const char* area;
    } upgradeKeys[] = {{"engineUGPF", b.engineUGPF, upgrades.engineKey, "engine"},
                       {"brakesUGPF", b.brakesUGPF, upgrades.brakesKey, "brakes"},
                       {"tyresUGPF", b.tyresUGPF, upgrades.tyresKey, "tyres"}};
    // The race bike reads its levels under the keys of upgrades.json: the garage must write those.
    for (const auto& k : upgradeKeys) {
        r.get(k.field, k.out, true);
        r.check(k.out == k.expected, k.field,
                std::string("is not the ") + k.area + " key of data/upgrades.json (\"" + k.expected + "\")");
        // The key has just been matched with upgrades.json, so this catches that file giving two
        // areas or two bikes the same key, which would make one upgrade raise both.
        r.check(keys.insert(k.out).second, k.field, "is already used as a key");
    }
    // Bike 0 is the free one; the others are for sale.
    readPrice(r, "unlockPrice", b.unlockPrice, b.bikeLockPF.empty() ? 0 : 1);
    readPrice(r, "baseUpgradePrice", b.baseUpgradePrice, 1);
    readPrice(r, "firstUpgradePrice", b.firstUpgradePrice, 1);
    readPrice(r, "secondUpgradePrice", b.secondUpgradePrice, 1);
    readView(r, "engineView", b.engineView);
    readView(r, "tyreView", b.tyreView);
    readView(r, "handlingView", b.handlingView);
}

void readSkins(FieldReader& r, GarageData& g, std::set<std::string>& keys) {
    r.get("riderCosts", g.riderCosts, true);
    r.check(g.riderCosts.size() == kSkinsForSale, "riderCosts", "must hold 4 prices, for skins 1 to 4");
    // Prices are tested one by one so the message can name the entry: riderCosts[2] is the price
    // of skin 3.
    for (std::size_t i = 0; i < g.riderCosts.size() && !r.failed(); ++i)
        if (g.riderCosts[i] < 1 || g.riderCosts[i] > kMaxPrice)
            r.errors().fail(
                r.field("riderCosts") + "[" + std::to_string(i) + "]",
                std::to_string(g.riderCosts[i]) + " must be a price of 1 to " + std::to_string(kMaxPrice) + " coins");
    const Json* locks = r.raw("riderUnlockPPs");
    if (r.failed()) return;
    if (!locks || !locks->is_array() || locks->size() != kSkinsForSale)
        return r.errors().fail(r.field("riderUnlockPPs"), "must hold 4 store keys, for skins 1 to 4");
    for (std::size_t i = 0; i < locks->size(); ++i) {
        const Json& k = (*locks)[i];
        const std::string at = r.field("riderUnlockPPs") + "[" + std::to_string(i) + "]";
        if (!k.is_string() || !plainKey(k.get<std::string>()))
            return r.errors().fail(at,
                                   datafile::quote(k) + " must be a store key: 1 to 64 printable ASCII characters, no spaces");
        // The set still holds the bikes' keys, so a skin cannot reuse one of those either.
        if (!keys.insert(k.get<std::string>()).second)
            return r.errors().fail(at, datafile::quote(k) + " is already used as a key");
        g.riderUnlockPPs.push_back(k.get<std::string>());
    }
}

void readTips(FieldReader& r, GarageData& g) {
    const Json* tips = r.raw("loadingTips");
    if (r.failed()) return;
    if (!tips || !tips->is_array() || tips->empty())
        return r.errors().fail(r.field("loadingTips"), "must be a list of at least one tip");
    for (std::size_t i = 0; i < tips->size(); ++i) {
        const Json& t = (*tips)[i];
        if (!t.is_string() || t.get<std::string>().empty())
            return r.errors().fail(r.field("loadingTips") + "[" + std::to_string(i) + "]", datafile::quote(t) + " is not a tip");
        g.loadingTips.push_back(t.get<std::string>());
    }
}

}  // namespace

LoadResult<GarageData> parseGarageData(const Json& json, const std::string& file, const BikeCatalog& bikes,
                                       const UpgradeTables& upgrades) {
    using Result = LoadResult<GarageData>;
    FieldErrors errors(file, "garage");
    if (!json.is_object()) {
        errors.failRecord("must be a JSON object");
        return Result::fail(errors.message());
    }
    GarageData g;
    std::set<std::string> keys;
    FieldReader top(errors, json, "");
    top.get("turntableSpeed", g.turntableSpeed, true);
    top.within("turntableSpeed", g.turntableSpeed, -180.0f, 180.0f);

    const Json* list = top.raw("bikes");
    if (!errors.failed() && (!list || !list->is_array() || list->size() != bikes.bikes.size()))
        errors.fail("bikes", "must hold one entry per bike of data/bikes.json (" + std::to_string(bikes.bikes.size()) +
                                 "), in the same order");
    // The failed() test also protects the indexing below: it keeps the loop from running on a
    // missing list or one of the wrong length.
    for (std::size_t i = 0; !errors.failed() && i < bikes.bikes.size(); ++i) {
        const BikeEntry& entry = bikes.bikes[i];
        errors.setRecord("bike \"" + entry.name + "\"");
        const Json& item = (*list)[i];
        if (!item.is_object()) {
            errors.failRecord("must be an object");
            break;
        }
        // Nothing above compares the length of the upgrade table with the catalogue, so it is
        // tested before it is indexed.
        if (i >= upgrades.bikes.size()) {
            errors.failRecord("has no upgrade keys in data/upgrades.json");
            break;
        }
        FieldReader r(errors, item, "");
        GarageBikeDef b;
        readBike(r, entry, upgrades.bikes[i], b, keys);
        r.rejectUnknown();
        g.bikes.push_back(std::move(b));
    }
    errors.setRecord("garage");
    readSkins(top, g, keys);
    readTips(top, g);
    // Comes after the last top-level read, since a field not asked for yet would count as unknown.
    top.rejectUnknown();
    if (errors.failed()) return Result::fail(errors.message());
    return Result::ok(std::move(g));
}

LoadResult<GarageData> loadGarageData(const std::string& dataDir, const BikeCatalog& bikes,
                                      const UpgradeTables& upgrades) {
    const std::string path = (std::filesystem::path(dataDir) / "garage.json").string();
    JsonFile file = readJsonFile(path);
    if (!file.json) return LoadResult<GarageData>::fail(file.error);
    return parseGarageData(*file.json, path, bikes, upgrades);
}

}  // namespace content
