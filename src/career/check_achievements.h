#pragma once

#include <string>
#include <vector>

#include "career/achievements.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// On the menu: signs the player in to the game service, shows their name, and reports again
// every achievement already earned, so one earned while signed out reaches the service later.
// Runs at every load of the menu scene.
class Check_Achievements : public engine::Component {
public:
    // Per achievement: the flag key's name and the game-service identifier, in re-report order.
    std::string GetSetGo{achievements::getSetGo.flagKey};
    std::string getSetGoID{achievements::getSetGo.id};
    std::string ExpertRider{achievements::expertRider.flagKey};
    std::string expertRiderID{achievements::expertRider.id};
    std::string StreetChamp{achievements::streetChamp.flagKey};
    std::string streetChampID{achievements::streetChamp.id};
    std::string kaChing{achievements::kaChing.flagKey};
    std::string kaChingID{achievements::kaChing.id};
    std::string BikeKeeper{achievements::bikeKeeper.flagKey};
    std::string bikeKeeperID{achievements::bikeKeeper.id};
    std::string BigShot{achievements::bigShot.flagKey};
    std::string bigShotID{achievements::bigShot.id};
    std::string RacingChamp{achievements::racingChamp.flagKey};
    std::string racingChampID{achievements::racingChamp.id};
    std::string MarvellousMales{achievements::marvellousMales.flagKey};
    std::string marvellousID{achievements::marvellousMales.id};
    std::string FlyHigh{achievements::flyHigh.flagKey};
    std::string flyHighID{achievements::flyHigh.id};
    std::string LikeTheWind{achievements::likeTheWind.flagKey};
    std::string likeWindID{achievements::likeTheWind.id};

    std::vector<engine::Weak<engine::Text>> profileName;  // labels that show the player's name
    std::vector<engine::Weak<engine::Image>> profilePic;  // picture slots; nothing fills them yet

    void start() override;

    // Button: the service's own achievement list. The desktop service has none to show.
    void ShowAchievements() {}

    // Shown while no game-service name has been seen.
    static constexpr const char* guestName = "GUEST";
    // Store key of the last game-service name seen; empty means none.
    static constexpr const char* profileNameKey = "PL_PROFILE_NAME";

private:
    void setLabels(const std::string& name);
};
