#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Animator;
class Node;
class Text;
}  // namespace engine
namespace platform {
class KeyValueStore;
}
struct AchievementDef;
class BikeControl;
class playerPosition;

// Riding bonuses on the player's bike: air time (both wheels off the ground; a drop that ends
// in a fall reset does not count) and top-speed time (at 90 % or more of the forward speed
// limit), shown live, added up per race for the results' bonus and over all runs in the store
// ("PL_AirTime", "PL_MSTime") for the achievements FLY HIGH and LIKE THE WIND. It also shows
// a checkpoint's "+10s".
//
// The store is written only when a counted jump lands or a top-speed spell ends, never every
// frame: each write is a disk sync.
class Player_Bonuses : public engine::Component {
public:
    using NodeRef = engine::Weak<engine::Node>;
    using TextRef = engine::Weak<engine::Text>;

    NodeRef airTimeObjs;
    TextRef airTimeText;
    NodeRef maxSpeedObj;
    TextRef maxSpeedText;
    NodeRef cpTextObj;
    TextRef cpTimeText;
    engine::Weak<engine::Animator> airTIme_Animator;  // plays "3D_Canvas" at a counted landing
    engine::Weak<BikeControl> myBC;                   // found before the first frame
    engine::Weak<playerPosition> myPP;                // found before the first frame
    float airTime = 0.0f;                             // seconds of the current jump; short hops carry over
    float msTime = 0.0f;                              // seconds of the current top-speed spell
    float totalAirTime = 0.0f;                        // counted air time of this race; read by the results
    float totalmsTime = 0.0f;                         // top-speed time of this race; read by the results
    float grandTotalAirTime = 0.0f;                   // running value of "PL_AirTime"
    float grandTotalMaxSpeedTime = 0.0f;              // running value of "PL_MSTime"
    bool updatedAirTime = false;                      // the current jump reached 0.5 s and is shown
    bool updatedMS = false;                           // in a top-speed spell

    // Shows the checkpoint text and hides it 1 s later (scaled time).
    void ShowCPText(const std::string& s);
    void HideCPText();
    void StopShowingCanvas();

    void awake() override;
    void start() override;
    void update() override;

private:
    void airTimeStep(float dt);
    void topSpeedStep(float dt);
    void achievementsStep();
    platform::KeyValueStore* store();  // null (logged once) in a world without a store
    bool flagSet(const AchievementDef& achievement);
    bool missingStoreLogged_ = false;
    int fallResetsSeen_ = 0;  // the progress component's fall resets at the last frame
};
