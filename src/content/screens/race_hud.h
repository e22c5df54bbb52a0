#pragma once

#include <array>

#include <glm/vec4.hpp>

#include "shell/player_settings.h"

class BikeCamera;
class Menu_Manager;

namespace content {

struct RaceScreen;

// The colours that carry meaning on the race screens: the player's and the rivals' knobs on
// the progress bar, time gained and lost, a forward and a reverse gear, and on the results the
// outcome (the heading and the words "you won" / "you lost") and the player's row of the
// standings. The safe palette
// takes them from the Okabe-Ito set, which stays apart under every common colour blindness,
// and never tells two meanings by red against green.
struct HudPalette {
    glm::vec4 player;
    std::array<glm::vec4, 3> rivals;
    glm::vec4 gain, loss;
    glm::vec4 forwardGear, reverseGear;
    glm::vec4 wonHeading, won, lost;  // a lost heading takes `loss`
    glm::vec4 playerRow;

    static HudPalette standard();
    static HudPalette colourBlindSafe();
};

// The dashboard figure per bike speed unit (2.7 x metres per second) in km/h or mph.
float shownSpeedPerUnit(bool mph);

// The player's HUD settings on the race screen and the chase camera's dashboard: the HUD's
// widgets scaled (75 .. 150 %) about their anchors, the speed's unit, the palette.
// The results' colours go to the race's Menu_Manager, which writes them when the race ends.
void applyHudSettings(const RaceScreen& screen, BikeCamera& camera, Menu_Manager& results,
                      const shell::settings::HudSettings& hud);

}  // namespace content
