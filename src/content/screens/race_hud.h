#pragma once

#include <array>

#include <glm/vec4.hpp>

#include "shell/player_settings.h"

class BikeCamera;

namespace content {

struct RaceScreen;

// The colours that carry meaning on the race screens: the player's and the rivals' knobs on
// the progress bar, time gained and lost, a forward and a reverse gear. The safe palette
// takes them from the Okabe-Ito set, which stays apart under every common colour blindness,
// and never tells two meanings by red against green.
struct HudPalette {
    glm::vec4 player;
    std::array<glm::vec4, 3> rivals;
    glm::vec4 gain, loss;
    glm::vec4 forwardGear, reverseGear;

    static HudPalette standard();
    static HudPalette colourBlindSafe();
};

// The dashboard figure per bike speed unit (2.7 x metres per second) in km/h or mph.
float shownSpeedPerUnit(bool mph);

// The player's HUD settings on the race screen and the chase camera's dashboard: the HUD's
// widgets scaled (75 .. 150 %) about their anchors, the speed's unit, the palette.
void applyHudSettings(const RaceScreen& screen, BikeCamera& camera, const shell::settings::HudSettings& hud);

}  // namespace content
