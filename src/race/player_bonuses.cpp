#include "race/player_bonuses.h"

#include "bike/bike_control.h"
#include "career/achievements.h"
#include "engine/animation/animator.h"
#include "engine/log.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "race/player_position.h"
#include "race/race_time_text.h"

namespace {

constexpr float kShownAirTime = 0.5f;          // seconds of a jump before it counts and shows
constexpr float kShownSpellTime = 0.5f;        // seconds of a top-speed spell before it shows
constexpr float kTopSpeedFraction = 0.9f;      // of LimitForwardSpeed
constexpr float kCPTextSeconds = 1.0f;         // the checkpoint text stays this long
constexpr float kLandingShowSeconds = 0.5f;    // the air-time display stays after a landing
constexpr float kFlyHighSeconds = 20.0f;       // stored air time that earns FLY HIGH
constexpr float kLikeTheWindSeconds = 100.0f;  // stored top-speed time that earns LIKE THE WIND
constexpr const char* kAirTimeKey = "PL_AirTime";
constexpr const char* kTopSpeedKey = "PL_MSTime";

void show(const engine::Weak<engine::Node>& n, bool on) {
    if (engine::Node* node = n.get()) node->setActive(on);
}

void write(const engine::Weak<engine::Text>& t, std::string text) {
    if (engine::Text* widget = t.get()) widget->setText(std::move(text));
}

}  // namespace

platform::KeyValueStore* Player_Bonuses::store() {
    auto* kv = world().services().get<platform::KeyValueStore>();
    if (!kv && !missingStoreLogged_) {
        missingStoreLogged_ = true;
        engine::log::error("Player_Bonuses: no store; the riding totals are not kept");
    }
    return kv;
}

bool Player_Bonuses::flagSet(const AchievementDef& achievement) {
    const platform::KeyValueStore* kv = store();
    return kv && kv->getInt(achievement.flagKey) != 0;
}

void Player_Bonuses::awake() {
    // By name, as the scene's delayed calls and animation events reach them.
    registerInvokable("HideCPText", [this] { HideCPText(); });
    registerInvokable("StopShowingCanvas", [this] { StopShowingCanvas(); });
}

void Player_Bonuses::start() {
    myBC = getComponent<BikeControl>();
    myPP = getComponent<playerPosition>();
    airTime = 0.0f;
    msTime = 0.0f;
    show(airTimeObjs, false);
    show(maxSpeedObj, false);
    show(cpTextObj, false);
    if (const platform::KeyValueStore* kv = store()) {
        grandTotalAirTime = kv->getFloat(kAirTimeKey);
        grandTotalMaxSpeedTime = kv->getFloat(kTopSpeedKey);
    }
}

void Player_Bonuses::update() {
    const float dt = time().deltaTime();
    airTimeStep(dt);
    topSpeedStep(dt);
    achievementsStep();
}

void Player_Bonuses::airTimeStep(float dt) {
    const BikeControl* bike = myBC.get();
    if (!bike) return;
    // A fall reset puts the bike back on the road: the drop it ended was no jump.
    const playerPosition* progress = myPP.get();
    const int resets = progress ? progress->fallResets : 0;
    if (resets != fallResetsSeen_) {
        fallResetsSeen_ = resets;
        if (updatedAirTime) show(airTimeObjs, false);
        airTime = 0.0f;
        updatedAirTime = false;
    }
    if (bike->airborne) {
        // Off the ground is both wheels off it, however high the road below lies.
        airTime += dt;
        if (airTime >= kShownAirTime) {
            updatedAirTime = true;
            show(airTimeObjs, true);
            write(airTimeText, bonusTimeText(airTime));
        }
    } else if (bike->crash) {
        if (!updatedAirTime) return;
        // The jump ended in a crash: it adds nothing.
        show(airTimeObjs, false);
        airTime = 0.0f;
        updatedAirTime = false;
    } else {
        // A hop that never reached the display keeps its time for the next jump.
        if (!updatedAirTime) return;
        totalAirTime += airTime;
        if (!flagSet(achievements::flyHigh)) {
            grandTotalAirTime += totalAirTime;
            if (platform::KeyValueStore* kv = store()) kv->setFloat(kAirTimeKey, grandTotalAirTime);
        }
        if (engine::Animator* animator = airTIme_Animator.get()) animator->play("3D_Canvas");
        airTime = 0.0f;
        invoke("StopShowingCanvas", kLandingShowSeconds);
        updatedAirTime = false;
    }
}

void Player_Bonuses::topSpeedStep(float dt) {
    const BikeControl* bike = myBC.get();
    if (!bike) return;
    if (bike->speed >= bike->bikeSetting.LimitForwardSpeed * kTopSpeedFraction) {
        msTime += dt;
        updatedMS = true;
        if (msTime > kShownSpellTime) {
            show(maxSpeedObj, true);
            write(maxSpeedText, bonusTimeText(msTime));
        } else {
            show(maxSpeedObj, false);
        }
    } else if (updatedMS) {
        // The spell ended; every spell counts, shown or not.
        show(maxSpeedObj, false);
        totalmsTime += msTime;
        engine::log::info("Updated Total Time!");
        if (!flagSet(achievements::likeTheWind)) {
            grandTotalMaxSpeedTime += totalmsTime;
            if (platform::KeyValueStore* kv = store()) kv->setFloat(kTopSpeedKey, grandTotalMaxSpeedTime);
        }
        msTime = 0.0f;
        updatedMS = false;
    }
}

void Player_Bonuses::achievementsStep() {
    if (grandTotalAirTime >= kFlyHighSeconds && !flagSet(achievements::flyHigh))
        earnAchievement(world(), achievements::flyHigh);
    if (grandTotalMaxSpeedTime >= kLikeTheWindSeconds && !flagSet(achievements::likeTheWind))
        earnAchievement(world(), achievements::likeTheWind);
}

void Player_Bonuses::ShowCPText(const std::string& s) {
    show(cpTextObj, true);
    write(cpTimeText, s);
    invoke("HideCPText", kCPTextSeconds);
}

void Player_Bonuses::HideCPText() { show(cpTextObj, false); }

void Player_Bonuses::StopShowingCanvas() { show(airTimeObjs, false); }
