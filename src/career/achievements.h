#pragma once

#include <string_view>

namespace engine {
class World;
}

// One achievement: its flag in the store, its game-service identifier and the name its
// completion log line uses.
struct AchievementDef {
    std::string_view flagKey;
    std::string_view id;
    std::string_view logName;
};

// The game-service identifiers registered for this game. They are configuration the service
// knows the game by, so they never change once published.
namespace myAchievements {
inline constexpr std::string_view achievement_get_set_go = "motostreet.achievement.get_set_go";
inline constexpr std::string_view achievement_expert_rider = "motostreet.achievement.expert_rider";
inline constexpr std::string_view achievement_street_champ = "motostreet.achievement.street_champ";
inline constexpr std::string_view achievement_kaching = "motostreet.achievement.kaching";
inline constexpr std::string_view achievement_bike_keeper = "motostreet.achievement.bike_keeper";
inline constexpr std::string_view achievement_big_shot = "motostreet.achievement.big_shot";
inline constexpr std::string_view achievement_racing_champ = "motostreet.achievement.racing_champ";
inline constexpr std::string_view achievement_marvellous_males = "motostreet.achievement.marvellous_males";
inline constexpr std::string_view achievement_fly_high = "motostreet.achievement.fly_high";
inline constexpr std::string_view achievement_like_the_wind = "motostreet.achievement.like_the_wind";
}  // namespace myAchievements

namespace achievements {
inline constexpr AchievementDef getSetGo{"PL_GSG", myAchievements::achievement_get_set_go, "GET SET GO!"};
inline constexpr AchievementDef expertRider{"PL_ER", myAchievements::achievement_expert_rider, "EXPERT RIDER"};
inline constexpr AchievementDef streetChamp{"PL_SC", myAchievements::achievement_street_champ, "STREET CHAMP"};
inline constexpr AchievementDef kaChing{"PL_KC", myAchievements::achievement_kaching, "KA CHING!"};
inline constexpr AchievementDef bikeKeeper{"PL_BK", myAchievements::achievement_bike_keeper, "BIKE KEEPER"};
inline constexpr AchievementDef bigShot{"PL_BS", myAchievements::achievement_big_shot, "BIG SHOT"};
inline constexpr AchievementDef racingChamp{"PL_RC", myAchievements::achievement_racing_champ, "RACING CHAMP"};
inline constexpr AchievementDef marvellousMales{"PL_MM", myAchievements::achievement_marvellous_males,
                                                "MARVELLOUS MALES"};
inline constexpr AchievementDef flyHigh{"PL_FH", myAchievements::achievement_fly_high, "FLY HIGH"};
inline constexpr AchievementDef likeTheWind{"PL_LTW", myAchievements::achievement_like_the_wind, "LIKE THE WIND"};

// The ten in the order the menu re-reports them.
inline constexpr AchievementDef all[] = {getSetGo, expertRider, streetChamp,     kaChing, bikeKeeper,
                                         bigShot,  racingChamp, marvellousMales, flyHigh, likeTheWind};
}  // namespace achievements

// The earning rule: when the flag reads 0, write 1, then report progress 100 whether or not
// the player is signed in; a successful report logs "Completed Achievement " + logName.
// The flag comes first so an achievement is earned once over all runs, even with no game
// service (the menu re-reports it later). The caller tests its own condition first.
// Returns true when the achievement was earned by this call.
bool earnAchievement(engine::World& world, const AchievementDef& achievement);
