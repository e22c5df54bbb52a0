/*
 * Polls the game's race components once a frame, keeps counts and times of what changed, and
 * renders them with the components' own values as one JSON object. afterUpdate() does the
 * bookkeeping: it gets the race controller through menu(), notes the start, then refreshes the
 * records of the computer riders and of the player's bike. menu() searches only while its weak
 * handle is empty, and a newly found controller makes follow() clear the previous race's state.
 * runSummary() reads live components, so sceneUnloading() calls raceLeaving while they still
 * exist.
 */
#include "app/race_watch.h"

#include <charconv>

#include "ai/ai_movement.h"
#include "app/store_json.h"
#include "bike/bike_control.h"
#include "engine/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "race/menu_manager.h"
#include "race/player_bonuses.h"
#include "race/player_position.h"
#include "race/rank_manager.h"

namespace app {
namespace {

// A results figure as the screen shows it: a number, or "x" for none (0).
int shownNumber(const engine::Weak<engine::Text>& text) {
    const engine::Text* t = text.get();
    if (!t) return 0;
    const std::string& s = t->text();
    int value = 0;
    // The whole text has to be a number: "250" gives 250, while "x", an empty text, "12 s" or a
    // value too large for int gives 0.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc{} && end == s.data() + s.size() ? value : 0;
}

int earnedStars(const Menu_Manager& m) {
    int n = 0;
    // An unset starComplete counts no stars; without that test an image with no picture would
    // equal it and pass as earned.
    for (const auto* star : {&m.star1, &m.star2, &m.star3})
        if (const engine::Image* image = star->get(); image && m.starComplete && image->picture == m.starComplete) ++n;
    return n;
}

// Null when the index lies outside allLevels. The pointer leads into that vector, so it must not
// be kept across a change to it.
const Menu_Manager::levels* racedLevel(const Menu_Manager& m) {
    if (m.currentLevelIndex < 0 || static_cast<std::size_t>(m.currentLevelIndex) >= m.allLevels.size()) return nullptr;
    return &m.allLevels[static_cast<std::size_t>(m.currentLevelIndex)];
}

}  // namespace

// The world holds this pointer until the destructor takes it out again, so the world must outlive
// the watch.
RaceWatch::RaceWatch(engine::World& world) : world_(world) { world_.addSystem(this); }
RaceWatch::~RaceWatch() { world_.removeSystem(this); }

Menu_Manager* RaceWatch::menu() {
    if (!menu_) follow(world_.findObjectOfType<Menu_Manager>());
    return menu_.get();
}

void RaceWatch::follow(Menu_Manager* m) {
    if (!m) return;
    menu_.reset(m);
    // goTime_ needs no reset here: it is read only while begun_ is true and is written again at
    // the moment begun_ becomes true.
    begun_ = false;
    opponents_.clear();
    watched_.clear();
    bike_.reset(nullptr);
    progress_.reset(nullptr);
    wasCrashed_ = false;
    crashes_ = 0;
}

bool RaceWatch::resultsShown() {
    // The scene is authored with the results screen on; the race hides it at set-up.
    if (!begun_) return false;
    const Menu_Manager* m = menu();
    const engine::Node* screen = m ? m->gameOverScreen.get() : nullptr;
    return screen && screen->activeInHierarchy();
}

bool RaceWatch::opponentsDone() const {
    // A level without computer riders also ends up here, so it never reports its riders as done.
    if (opponents_.empty()) return false;
    for (const Opponent& o : opponents_)
        if (!o.completed) return false;
    return true;
}

void RaceWatch::afterUpdate() {
    Menu_Manager* m = menu();
    if (!m) return;
    const double now = world_.time().time();
    // Latched in the first frame that shows hasBegun, and before the riders are read below,
    // because their completion times are measured from goTime_.
    if (!begun_ && m->hasBegun) {
        begun_ = true;
        goTime_ = now;
    }
    // Both lists are resized together, so index i means the same rider in opponents_, watched_ and
    // level->opponents. A changed rider count starts all records afresh.
    if (const auto* level = racedLevel(*m); level && opponents_.size() != level->opponents.size()) {
        opponents_.assign(level->opponents.size(), {});
        watched_.assign(level->opponents.size(), {});
        for (std::size_t i = 0; i < opponents_.size(); ++i)
            if (const engine::Node* n = level->opponents[i].get()) opponents_[i].name = n->name();
    }
    if (const auto* level = racedLevel(*m)) {
        for (std::size_t i = 0; i < opponents_.size(); ++i) {
            engine::Node* n = level->opponents[i].get();
            Watched& w = watched_[i];
            // The lookup is also repeated while no AI_Movement has been found, so a rider that
            // receives the component later is still picked up.
            if (w.node.get() != n || !w.ai) {
                w.node.reset(n);
                w.ai.reset(n ? n->getComponent<AI_Movement>() : nullptr);
                w.bike.reset(n ? n->getComponent<BikeControl>() : nullptr);
            }
            const AI_Movement* ai = w.ai.get();
            // A rider without the component keeps the figures it had; one that had not completed
            // keeps opponentsDone() false.
            if (!ai) continue;
            Opponent& o = opponents_[i];
            o.crawlResets = ai->crawlResets;
            o.fallResets = ai->fallResets;
            // Crashes count while the rider races; not past its finish.
            if (const BikeControl* b = w.bike.get()) {
                // Counts only the change from up to down: a crash flag that stays set for 30
                // frames adds one. wasCrashed is updated past the finish too.
                if (b->crash && !o.wasCrashed && !o.completed) ++o.crashes;
                o.wasCrashed = b->crash;
            }
            // Written once per rider: with "GO!" at 5.0 and completion first seen at 65.5, the
            // time stays 60.5.
            if (begun_ && !o.completed && ai->completedRace) {
                o.completed = true;
                o.time = now - goTime_;
            }
        }
    }
    // A crash is counted when the bike goes down; it stays down for the rider's rest time.
    BikeControl* bike = m->thePlayerBike.get();
    // Another bike drops the cached progress and the crash state, but crashes_ goes on, as it
    // belongs to the race and not to the bike.
    if (bike != bike_.get()) {
        bike_.reset(bike);
        progress_.reset(nullptr);
        wasCrashed_ = false;
    }
    if (bike) {
        if (!progress_) progress_.reset(bike->getComponent<playerPosition>());
        // Until the race's outcome is decided: a bike rolling on under the results may crash
        // into what lies past the finish.
        const playerPosition* progress = progress_.get();
        // A bike without a playerPosition counts as still racing, so its crashes are counted.
        const bool racing = !progress || !progress->outcomeDecided();
        if (bike->crash && !wasCrashed_ && racing) ++crashes_;
        wasCrashed_ = bike->crash;
    }
}

void RaceWatch::sceneUnloading() {
    // Tests menu_ instead of calling menu(): a search here could make follow() wipe the counts
    // just before they are reported. Scenes without a watched race report nothing.
    if (raceLeaving && menu_) raceLeaving();
}

nlohmann::ordered_json runSummary(engine::World& world, RaceWatch& watch) {
    using Json = nlohmann::ordered_json;
    // Comes before any other read of the watch: if it finds a new controller, the counts are
    // cleared here, so the whole summary speaks of one race.
    Menu_Manager* m = watch.menu();
    const Rank_Manager* rank = m ? m->getComponent<Rank_Manager>() : nullptr;
    const BikeControl* bike = m ? m->thePlayerBike.get() : nullptr;
    const playerPosition* pp = bike ? bike->getComponent<playerPosition>() : nullptr;
    const Player_Bonuses* pb = bike ? bike->getComponent<Player_Bonuses>() : nullptr;
    const AI_Movement* autopilot = bike ? bike->getComponent<AI_Movement>() : nullptr;

    Json out;
    // Without a race controller the choices and standings become null, while the reward figures,
    // stars and counters fall back to 0.
    out["level"] = m ? Json(m->currentLevelIndex) : Json(nullptr);
    out["race_kind"] = m ? Json(m->checkPointRace ? "checkpoint" : "sprint") : Json(nullptr);
    out["bike"] = m ? Json(m->bikeChoice) : Json(nullptr);
    out["skin"] = m ? Json(m->skinChoice) : Json(nullptr);
    out["finished"] = watch.resultsShown();
    out["rank"] = rank ? Json(rank->lastPlayerRank) : Json(nullptr);
    out["passed_time"] = rank ? Json(floatForJson(rank->passedTime)) : Json(nullptr);
    out["race_seconds"] = rank ? Json(floatForJson(rank->raceSeconds)) : Json(nullptr);
    out["won"] = m && m->hasWon;
    out["reward"] = m ? shownNumber(m->levelRewardText) : 0;
    out["bonus"] = m ? shownNumber(m->bonusRewardText) : 0;
    out["total"] = m ? shownNumber(m->totalText) : 0;
    out["stars"] = m ? earnedStars(*m) : 0;
    out["total_air_time"] = pb ? floatForJson(pb->totalAirTime) : 0.0;
    out["total_ms_time"] = pb ? floatForJson(pb->totalmsTime) : 0.0;
    out["crashes"] = watch.crashes();
    // The two kinds of reset are added up for "resets" and also given singly: 2 falls and 1
    // autopilot reset give 3, 2 and 1.
    const int fallResets = pp ? pp->fallResets : 0;
    const int autopilotResets = autopilot ? autopilot->resets() : 0;
    out["resets"] = fallResets + autopilotResets;
    out["fall_resets"] = fallResets;
    out["autopilot_resets"] = autopilotResets;
    out["checkpoints"] = m ? m->checkPointsPassed : 0;
    out["sim_seconds"] = world.time().time();
    out["frames"] = world.time().frameCount();
    Json opponents = Json::array();
    for (const RaceWatch::Opponent& o : watch.opponents()) {
        Json j;
        j["name"] = o.name;
        j["completed"] = o.completed;
        // Null until the rider completes, since the initial 0.0 would read as a finish at "GO!".
        j["time"] = o.completed ? Json(o.time) : Json(nullptr);
        j["resets"] = o.crawlResets + o.fallResets;
        j["crawl_resets"] = o.crawlResets;
        j["fall_resets"] = o.fallResets;
        j["crashes"] = o.crashes;
        opponents.push_back(std::move(j));
    }
    out["opponents"] = std::move(opponents);
    return out;
}

}  // namespace app
