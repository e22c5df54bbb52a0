#include "career/player_skill.h"

#include <iomanip>
#include <optional>
#include <sstream>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"
#include "platform/key_value_store.h"

namespace {

constexpr int kMaxLevel = 3;

// The factor for a level, when the level is one the garage sells and the table has it.
std::optional<float> factor(const std::vector<float>& table, int level) {
    if (level < 0 || level > kMaxLevel || level >= static_cast<int>(table.size())) return std::nullopt;
    return table[static_cast<std::size_t>(level)];
}

// Up to seven significant digits, no trailing zeros: 132, 1.5, 8.333333.
std::string shortNumber(float value) {
    std::ostringstream out;
    out << std::setprecision(7) << value;
    return out.str();
}

// What the tuning will give; with no factor for the level the value stays as the scene set it.
std::string tuned(const std::vector<float>& table, int level, float original) {
    const auto f = factor(table, level);
    return shortNumber(f ? *f * original : original);
}

}  // namespace

void Player_Skill::start() {
    thisBC = node().getComponent<BikeControl>();
    if (!thisBC) {
        engine::log::error("Player_Skill: no BikeControl on ", node().name());
        return;
    }
    if (!overwrite) {
        if (auto* store = world().services().get<platform::KeyValueStore>()) {
            engineLevel = store->getInt(ENPF_Name);
            brakesLevel = store->getInt(BRPF_Name);
            tyresLevel = store->getInt(TYPF_Name);
        } else {
            engine::log::warning("Player_Skill: no store; upgrade levels stay ", engineLevel, ", ", brakesLevel, ", ",
                                 tyresLevel);
        }
    }
    const BikeControl::BikeSetting& setting = thisBC->bikeSetting;
    origBikePower = setting.bikePower;
    origBikeTS = setting.LimitForwardSpeed;
    origBikeBrakes = setting.brakePower;
    origBikeTyres = setting.stiffness;

    engine::log::info("Multiplied engine power : ", tuned(engineCurve, engineLevel, origBikePower));
    engine::log::info("Multiplied Top speed    : ", tuned(speedCurve, engineLevel, origBikeTS));
    engine::log::info("Multiplied brakes power : ", tuned(brakesCurve, brakesLevel, origBikeBrakes));
    engine::log::info("Multiplied tyre stiffnes: ", tuned(tyresCurve, tyresLevel, origBikeTyres));
    UpdateStats();
}

void Player_Skill::UpdateStats() {
    if (!thisBC) return;
    BikeControl::BikeSetting& setting = thisBC->bikeSetting;
    // Power and top speed go together: a level missing from either table tunes neither.
    const auto power = factor(engineCurve, engineLevel);
    const auto topSpeed = factor(speedCurve, engineLevel);
    if (power && topSpeed) {
        setting.bikePower = origBikePower * *power;
        setting.LimitForwardSpeed = origBikeTS * *topSpeed;
    }
    if (const auto f = factor(brakesCurve, brakesLevel)) setting.brakePower = origBikeBrakes * *f;
    if (const auto f = factor(tyresCurve, tyresLevel)) setting.stiffness = origBikeTyres * *f;
}
