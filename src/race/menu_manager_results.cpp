#include "race/menu_manager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "adverts/ad_empty.h"
#include "ai/ai_movement.h"
#include "bike/bike_control.h"
#include "career/achievements.h"
#include "career/best_times.h"
#include "career/info_prompter.h"
#include "career/player_db.h"
#include "engine/animation/animator.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_catalog.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "race/player_bonuses.h"
#include "race/player_position.h"
#include "race/race_time_text.h"
#include "race/rank_manager.h"

namespace {

void setActive(const engine::Weak<engine::Node>& node, bool active) {
    if (engine::Node* n = node.get()) n->setActive(active);
}

template <class T>
void setNodeActive(const engine::Weak<T>& component, bool active) {
    if (T* c = component.get()) c->node().setActive(active);
}

void setText(const engine::Weak<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) t->setText(std::move(value));
}

void setTextId(const engine::Weak<engine::Text>& text, const char* id, engine::TextArgs args = {}) {
    if (engine::Text* t = text.get()) t->setTextId(id, std::move(args));
}

void setInteractable(const engine::Weak<engine::Button>& button, bool interactable) {
    if (engine::Button* b = button.get()) b->interactable = interactable;
}

std::string levelKey(int32_t level, std::string_view suffix) {
    return "LV" + std::to_string(level) + std::string(suffix);
}

// A number for the reward texts; "x" marks a line that pays nothing.
std::string amountText(int32_t amount) { return amount < 1 ? "x" : std::to_string(amount); }

// The results table's rows. A player among the first four takes the row of his place; one
// further back (a grid of more than three computer riders) takes the last row, under the
// three leaders, with his own place.
constexpr int kTableRows = 4;

// The stars a finishing place earns.
int starsOfPlace(int32_t place) { return place >= 1 && place <= 3 ? 4 - place : 0; }

// The text id of a place's suffix: 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th ... 21st, 22nd.
const char* placeSuffix(int32_t place) {
    const int32_t lastTwo = place % 100;
    const int32_t last = place % 10;
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) return "results.place_suffix_1";
        if (last == 2) return "results.place_suffix_2";
        if (last == 3) return "results.place_suffix_3";
    }
    return "results.place_suffix_4";
}

// A computer rider as the table places it.
struct Rival {
    Rank_Manager::RiderTime time;
    bool finished = false;
    int32_t progress = 0;  // path nodes covered from the start
};

// Known times first, the quicker first; riders without one keep their order.
bool quicker(const Rival& a, const Rival& b) {
    if (a.time.known != b.time.known) return a.time.known;
    return a.time.known && a.time.seconds < b.time.seconds;
}

}  // namespace

// The stored results and the next unlock follow the career's chosen level; a scene running without
// Player_DB falls back to its own index.
int32_t Menu_Manager::resultsLevel() const {
    if (const Player_DB* db = theDB.get()) return db->levelChoice;
    return currentLevelIndex;
}

void Menu_Manager::CalculatePlayerTimings(engine::Text& t, const Rank_Manager& rm) {
    t.colour = playerRowColour;
    t.setText(raceTimeText(rm.passedTime));
}

void Menu_Manager::CalculatePlayerTimings(engine::Text& t, float passedTime) { t.setText(raceTimeText(passedTime)); }

void Menu_Manager::ShowGameOverScreen() {
    if (resultsShown_) {
        engine::log::warning("Menu_Manager: results already shown for this race");
        return;
    }
    resultsShown_ = true;

    setActive(gameOverScreen, true);
    finishingPause();

    Rank_Manager* rm = getComponent<Rank_Manager>();
    if (!rm) engine::log::error("Menu_Manager: no Rank_Manager on the race controller; the race counts as lost");
    if (rm) rm->StartTimer(false);
    const float passedTime = rm ? rm->passedTime : 0.0f;

    platform::KeyValueStore* kv = store();
    // Coins, stars, best time, unlock, counters and achievement flags are saved as one.
    const platform::WriteBatch results(kv);
    const int32_t L = resultsLevel();
    // Level keys exist only for levels of the table: a stray index must not invent keys.
    const bool levelKnown = levelInTable(L);
    if (!levelKnown) engine::log::error("Menu_Manager: level ", L, " is not in the level table; no level keys written");

    int32_t reward = 0;
    hasWon = false;
    if (checkPointRace)
        reward = rm ? checkpointResults(passedTime) : 0;
    else
        reward = rm ? sprintResults(*rm) : 0;

    // A best time is a race ridden to the finish: any finished sprint, a won checkpoint race
    // (a time-out's clock is no time). Measured from "GO!", like the best replay.
    if (kv && levelKnown && rm && (!checkPointRace || hasWon)) career::recordBestTime(*kv, L, rm->raceSeconds);

    float airTime = 0.0f, topSpeedTime = 0.0f;
    if (BikeControl* bike = thePlayerBike.get())
        if (const auto* bonuses = bike->node().getComponent<Player_Bonuses>()) {
            airTime = bonuses->totalAirTime;
            topSpeedTime = bonuses->totalmsTime;
        }
    int32_t bonus = static_cast<int32_t>(airTime * 50.0f + topSpeedTime * 20.0f);
    if (bonus >= reward) bonus = reward;

    showOutcome(reward, bonus);
}

int32_t Menu_Manager::checkpointResults(float passedTime) {
    setActive(cpScreen1, true);
    setNodeActive(screen2Circle, false);
    setActive(raceScreen1, false);
    setText(positionText, "");
    setText(positionExtensionText, "");

    // Time left only counts for a bike that reached the finish: a race ended by the clock (a
    // refused rescue, a second run-out) is lost whatever the clock reads by then.
    const BikeControl* bike = thePlayerBike.get();
    const playerPosition* progress = bike ? bike->node().getComponent<playerPosition>() : nullptr;
    const bool finished = progress && progress->finishReached;
    if (passedTime <= 0.0f || !finished) {
        setTextId(cpExtraTimeText, "results.no_time_left");
        hasWon = false;
        setTextId(cpRemarkText, "results.checkpoint_lost");
        return 0;
    }

    setTextId(cpExtraTimeText, "results.seconds_left", {{"seconds", std::to_string(static_cast<int32_t>(passedTime))}});
    setTextId(cpRemarkText, "results.checkpoint_won");
    const bool levelKnown = levelInTable(currentLevelIndex);
    const levels noLevel{};
    const levels& level = levelKnown ? allLevels[static_cast<std::size_t>(currentLevelIndex)] : noLevel;

    int32_t reward = level.reward3;
    int32_t stars = 1;
    if (star1) star1->picture = starComplete;
    if (passedTime >= level.stars2Time) {
        if (star2) star2->picture = starComplete;
        reward = level.reward2;
        stars = 2;
    }
    if (passedTime >= level.stars3Time) {
        if (star3) star3->picture = starComplete;
        reward = level.reward1;
        stars += 1;
    }
    hasWon = true;
    const int32_t L = resultsLevel();
    if (levelInTable(L)) writeInt(levelKey(L, "_Stars"), stars);
    return reward;
}

std::string Menu_Manager::drawBotName(std::vector<std::string>& pool) {
    if (pool.empty()) {
        // Too few names in the scene: the table still gets three distinct riders.
        ++generatedNames_;
        engine::log::warning("Menu_Manager: botNames ran out; using a generated rider name");
        const engine::TextArgs number{{"number", std::to_string(generatedNames_)}};
        const auto* texts = world().services().get<engine::TextCatalog>();
        return texts ? texts->text("results.generated_rider", number) : engine::fillPlaceholders("Rider {number}", number);
    }
    const int index = random().range(0, static_cast<int>(pool.size()));
    std::string name = std::move(pool[static_cast<std::size_t>(index)]);
    pool.erase(pool.begin() + index);
    return name;
}

void Menu_Manager::writeBotRow(int row, const std::string& name, const Rank_Manager::RiderTime& time) {
    const TextRef names[4] = {rank1Txt, rank2Txt, rank3Txt, rank4Txt};
    const TextRef times[4] = {timing1Txt, timing2Txt, timing3Txt, timing4Txt};
    setTextId(names[row - 1], "results.rider_row", {{"place", std::to_string(row)}, {"name", name}});
    engine::Text* t = times[row - 1].get();
    if (!t) return;
    if (!time.known)
        t->setTextId("results.no_time");
    else if (time.estimated)
        t->setTextId("results.estimated_time", {{"time", raceTimeText(time.seconds)}});
    else
        CalculatePlayerTimings(*t, time.seconds);
}

void Menu_Manager::writeRivalRows(int32_t rank, const Rank_Manager& rm) {
    // The riders as they stand: those finished by their time, then the others by how far along
    // they are. The first rank - 1 of them are the riders ahead of the player.
    std::vector<Rival> rivals;
    for (std::size_t i = 0; i < rm.allAI.size(); ++i) {
        const AI_Movement* ai = rm.allAI[i].get();
        if (!ai) continue;
        Rival r;
        r.time = rm.riderTime(i);
        r.finished = i < rm.finishTimes.size() && rm.finishTimes[i] >= 0.0f;
        r.progress = rm.isRaceReversed ? rm.startPos - ai->currentIndex : ai->currentIndex - rm.startPos;
        rivals.push_back(r);
    }
    std::stable_sort(rivals.begin(), rivals.end(), [](const Rival& a, const Rival& b) {
        if (a.finished != b.finished) return a.finished;
        if (a.finished) return a.time.seconds < b.time.seconds;
        return a.progress > b.progress;
    });
    const auto ahead = std::min(rivals.size(), static_cast<std::size_t>(rank - 1));
    std::stable_sort(rivals.begin(), rivals.begin() + static_cast<std::ptrdiff_t>(ahead), quicker);
    std::stable_sort(rivals.begin() + static_cast<std::ptrdiff_t>(ahead), rivals.end(), quicker);

    // Our rivals are real riders: their own times (or, still riding, an estimate marked as
    // such), under the names drawn for them. Rows without a rider (a grid of one or two) stay
    // empty.
    std::vector<std::string> pool = botNames;
    const int playerRow = std::min<int32_t>(rank, kTableRows);
    std::size_t next = 0;
    for (int row = 1; row <= kTableRows; ++row) {
        if (row == playerRow) continue;
        const bool skip = row < rank && next >= ahead;  // fewer riders ahead than the place says
        if (skip || next >= rivals.size()) {
            clearRow(row);
            continue;
        }
        writeBotRow(row, drawBotName(pool), rivals[next++].time);
    }
}

void Menu_Manager::clearRow(int row) {
    const TextRef names[4] = {rank1Txt, rank2Txt, rank3Txt, rank4Txt};
    const TextRef times[4] = {timing1Txt, timing2Txt, timing3Txt, timing4Txt};
    setText(names[row - 1], "");
    setText(times[row - 1], "");
}

void Menu_Manager::writePlayerRow(int row, int32_t place, const Rank_Manager& rm) {
    const TextRef names[4] = {rank1Txt, rank2Txt, rank3Txt, rank4Txt};
    const TextRef times[4] = {timing1Txt, timing2Txt, timing3Txt, timing4Txt};
    if (engine::Text* t = names[row - 1].get()) {
        t->setTextId("results.player_row", {{"place", std::to_string(place)}});
        t->colour = playerRowColour;
    }
    if (engine::Text* t = times[row - 1].get()) CalculatePlayerTimings(*t, rm);
}

int32_t Menu_Manager::sprintResults(const Rank_Manager& rm) {
    setActive(cpScreen1, false);
    setActive(raceScreen1, true);
    setNodeActive(screen2Circle, true);

    if (currentLevelIndex == 0) earnAchievement(world(), achievements::getSetGo);

    const int32_t rank = rm.lastPlayerRank;
    setText(positionText, std::to_string(rank));
    setText(racePositionScr1Text, std::to_string(rank));
    const int32_t lastPlace = std::max<int32_t>(rm.noOfOpp, kTableRows);
    if (rank < 1 || rank > lastPlace) {
        engine::log::error("Menu_Manager: finishing place ", rank, " outside 1 to ", lastPlace,
                           "; the race counts as lost");
        return 0;
    }

    setTextId(positionExtensionText, placeSuffix(rank));
    writePlayerRow(std::min<int32_t>(rank, kTableRows), rank, rm);
    writeRivalRows(rank, rm);

    const ImageRef stars[3] = {star1, star2, star3};
    for (int s = 0; s < starsOfPlace(rank); ++s)
        if (engine::Image* image = stars[s].get()) image->picture = starComplete;

    const bool levelKnown = levelInTable(currentLevelIndex);
    const levels noLevel{};
    const levels& level = levelKnown ? allLevels[static_cast<std::size_t>(currentLevelIndex)] : noLevel;
    const int32_t L = resultsLevel();
    const std::string starsKey = levelKey(L, "_Stars");
    const bool storeStars = levelInTable(L);
    int32_t reward = 0;
    switch (rank) {
        case 1:
            reward = level.reward1;
            if (storeStars) writeInt(starsKey, 3);
            noTimesFirst += 1;
            writeInt("PL_FIRST", noTimesFirst);
            if (noTimesFirst > 2) earnAchievement(world(), achievements::expertRider);
            break;
        case 2:
            reward = level.reward2;
            if (storeStars && readInt(starsKey) < 3) writeInt(starsKey, 2);
            break;
        case 3:
            reward = level.reward3;
            if (storeStars && readInt(starsKey) < 2) writeInt(starsKey, 1);
            break;
        default:
            break;
    }
    hasWon = rank <= 3;
    return reward;
}

void Menu_Manager::showOutcome(int32_t reward, int32_t bonus) {
    setText(levelRewardText, amountText(reward));
    setText(bonusRewardText, amountText(bonus));
    setText(totalText, amountText(reward + bonus));
    writeInt("PL_Money", readInt("PL_Money") + reward + bonus);

    setActive(wonHeading, hasWon);
    setActive(screen1WonHeading, hasWon);
    setActive(lostHeading, !hasWon);
    setActive(screen1LostHeading, !hasWon);
    engine::log::info("游戏胜利/游戏失败");
    setTextId(victoryText, hasWon ? "results.you_won" : "results.you_lost");
    if (AdEmpty* ads = AdEmpty::Instance()) ads->ADShowChaPing();
    if (engine::Text* t = victoryText.get()) t->colour = hasWon ? wonColour : lostColour;

    if (!hasWon) {
        setNodeActive(RetryBTN, true);
        setInteractable(next2BTN, false);
        setInteractable(nextButtonSecond, false);
        setNodeActive(rewardAdsDoubleBTN, false);
        return;
    }

    setNodeActive(RetryBTN, false);
    setInteractable(next2BTN, true);
    const BikeControl* bike = thePlayerBike.get();
    if (bike && !bike->crashedOnce) {
        noRacesWithoutCrashing += 1;
        writeInt("PL_NO_CRASH", noRacesWithoutCrashing);
    }
    if (noRacesWithoutCrashing >= 1) earnAchievement(world(), achievements::streetChamp);
    if (noRacesWithoutCrashing >= 3) earnAchievement(world(), achievements::racingChamp);

    const int32_t next = resultsLevel() + 1;
    if (levelInTable(next))
        writeInt(levelKey(next, "_UL"), 1);
    else
        engine::log::info("Menu_Manager: level ", next - 1, " is the last; nothing to unlock");
}

void Menu_Manager::NextGameResults() {
    setNodeActive(nextButtonFirst, false);
    if (engine::Animator* animator = transitionAnimation.get()) animator->play("Game_Complete_UI");
    Info_Prompter* prompter = Info_Prompter::_instance.get();
    if (!prompter) return;
    // With a trial bike used, the purchase prompt decides: confirming it sets goDirectlyToGarage
    // and goes home. Otherwise the flag is cleared so that an earlier choice does not linger.
    if (prompter->bikeTrialUsed)
        setActive(trialBikePurchasePrompt, true);
    else
        prompter->goDirectlyToGarage = false;
}

void Menu_Manager::DoubleFinalResult() {
    setInteractable(rewardAdsDoubleBTN, false);
    // The text shows the doubled sum after a payment, so without this flag a second call would
    // parse that larger number and pay it on top.
    if (doublePaid_) {
        engine::log::warning("Menu_Manager: the double reward was already paid");
        return;
    }
    const std::string shown = totalText ? totalText->text() : std::string();
    int32_t total = 0;
    const char* end = shown.data() + shown.size();
    const auto [ptr, ec] = std::from_chars(shown.data(), end, total);
    // Both tests are needed: an empty text or "x" gives an error code, while trailing characters
    // after a number leave ptr short of end.
    if (ec != std::errc() || ptr != end) {
        // "x": the race paid nothing, so there is nothing to double.
        engine::log::info("Menu_Manager: nothing to double in \"", shown, "\"");
        return;
    }
    doublePaid_ = true;
    // The race's own total is already in PL_Money, so adding it once more makes the double: 600
    // shown pays another 600 and the text becomes 1200.
    writeInt("PL_Money", readInt("PL_Money") + total);
    setText(totalText, std::to_string(2 * total));
}

void Menu_Manager::NextRaceFromFirstPage() {
    const Info_Prompter* prompter = Info_Prompter::_instance.get();
    if (prompter && prompter->bikeTrialUsed) {
        NextGameResults();
        return;
    }
    PlayNextRace();
}

void Menu_Manager::PlayNextRace() {
    Player_DB* db = theDB.get();
    if (!db) {
        // Started on its own, the scene offers its level chooser again.
        Replay(0);
        return;
    }
    if (!levelInTable(db->levelChoice + 1)) {
        // After the last level there is no next race: back to the menu's level list.
        engine::log::info("Menu_Manager: no level after ", db->levelChoice, "; returning to the menu");
        Home();
        return;
    }
    // Must precede Replay, whose scene load can destroy this controller at once; resultsLevel()
    // reads the raised choice in the next race.
    db->levelChoice += 1;
    Replay(0);
}
