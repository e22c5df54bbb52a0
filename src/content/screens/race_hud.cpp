/*
 * Turns the player's HUD settings into widget scales, colours and a speed factor.
 * applyHudSettings() picks one of the two palettes, paints the widgets that already exist, and
 * leaves the rest of the colours with the camera and the results menu, which use them later. It
 * sets absolute values, so it can run again after a settings change without scales building up.
 */
#include "content/screens/race_hud.h"

#include <algorithm>

#include "bike/bike_camera.h"
#include "content/screens/race_screen.h"
#include "race/menu_manager.h"
#include "engine/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace content {

HudPalette HudPalette::standard() {
    // The values follow the field order of HudPalette; since nearly all are plain vec4, reordering
    // the fields would swap meanings without a compile error. The first rival names its type so
    // that the braces are read as array elements.
    return {{1.0f, 0.82f, 0.2f, 1.0f},
            {glm::vec4{0.95f, 0.3f, 0.25f, 1.0f}, {0.3f, 0.85f, 0.35f, 1.0f}, {0.75f, 0.45f, 0.95f, 1.0f}},
            {0.3f, 1.0f, 0.4f, 1.0f},
            {0.85f, 0.3f, 0.25f, 1.0f},
            {0.0f, 1.0f, 0.0f, 1.0f},
            {1.0f, 0.0f, 0.0f, 1.0f},
            {1.0f, 0.82f, 0.2f, 1.0f},
            {0.0f, 1.0f, 0.0f, 1.0f},
            {1.0f, 0.0f, 0.0f, 1.0f},
            {1.0f, 1.0f, 0.0f, 1.0f}};
}

HudPalette HudPalette::colourBlindSafe() {
    // Okabe-Ito: yellow, sky blue, vermillion, reddish purple, bluish green, orange.
    const glm::vec4 yellow{0.94f, 0.89f, 0.26f, 1.0f}, skyBlue{0.34f, 0.71f, 0.91f, 1.0f},
        vermillion{0.84f, 0.37f, 0.0f, 1.0f}, purple{0.8f, 0.47f, 0.65f, 1.0f}, orange{0.9f, 0.62f, 0.0f, 1.0f};
    // Five tones cover ten meanings: sky blue for the good outcomes and the forward gear, orange
    // for the bad ones and reverse, yellow for the player's knob and row.
    return {yellow, {vermillion, skyBlue, purple}, skyBlue, orange, skyBlue, orange, skyBlue, skyBlue, orange, yellow};
}

float shownSpeedPerUnit(bool mph) {
    constexpr float kMetresPerSecondPerUnit = 1.0f / 2.7f;
    // A bike speed of 27 is 10 m/s, shown as 36 km/h (factor 1.333) or about 22 mph (factor
    // 0.829).
    return kMetresPerSecondPerUnit * (mph ? 2.2369363f : 3.6f);
}

namespace {

void colour(engine::Node* n, const glm::vec4& c) {
    if (!n) return;
    if (auto* image = n->getComponent<engine::Image>()) image->colour = c;
}

}  // namespace

void applyHudSettings(const RaceScreen& s, BikeCamera& camera, Menu_Manager& results,
                      const shell::settings::HudSettings& hud) {
    const float scale = static_cast<float>(std::clamp(hud.scalePercent, 75, 150)) / 100.0f;
    // The HUD is what shows while riding: the dashboard, the clock, the position, the bar
    // and the bonus displays; not the pedals, which keep their touch size.
    const glm::vec3 scaled{scale, scale, 1.0f};
    // The two groups are scaled rather than the dashboard's canvas, so each grows about its own
    // anchor and takes its needle, texts or bar along. A name that is not found is skipped
    // silently.
    if (engine::Node* dash = s.dashboard.canvas)
        for (const char* name : {"Tachometer", "Boost"})
            if (engine::Node* n = dash->find(name)) n->setLocalScale(scaled);
    if (s.bikeUI)
        for (const char* name : {"ClockPanel", "Clock", "PositionPanel", "Position", "AirTime", "MaxSpeed", "CPText",
                                 "BackToRoadText", "PauseBTN"})
            if (engine::Node* n = s.bikeUI->find(name)) n->setLocalScale(scaled);
    // The bar keeps its length (the knobs' travel); the knobs grow.
    if (s.playerPosKnob) s.playerPosKnob->setLocalScale(scaled);
    for (engine::Node* knob : s.enemyKnobs)
        if (knob) knob->setLocalScale(scaled);

    const HudPalette p = hud.colourBlind ? HudPalette::colourBlindSafe() : HudPalette::standard();
    colour(s.playerPosKnob, p.player);
    // The colours repeat after three riders: the fourth knob (i = 3) takes the first rival's
    // colour again.
    for (std::size_t i = 0; i < s.enemyKnobs.size(); ++i) colour(s.enemyKnobs[i], p.rivals[i % p.rivals.size()]);
    if (s.cpTimeText) s.cpTimeText->colour = p.gain;
    for (engine::Node* lost : {s.lostHeading, s.screen1LostHeading})
        if (auto* text = lost ? lost->getComponent<engine::Text>() : nullptr) text->colour = p.loss;
    for (engine::Node* won : {s.wonHeading, s.screen1WonHeading})
        if (auto* text = won ? won->getComponent<engine::Text>() : nullptr) text->colour = p.wonHeading;
    results.wonColour = p.won;
    results.lostColour = p.lost;
    results.playerRowColour = p.playerRow;
    camera.forwardGearColour = p.forwardGear;
    camera.reverseGearColour = p.reverseGear;
    // The factor and the unit label below have to change together, or the dial would show a figure
    // in one unit under the name of the other.
    camera.shownSpeedPerUnit = shownSpeedPerUnit(hud.mph);
    if (s.dashboard.unitText) s.dashboard.unitText->setText(hud.mph ? "mph" : "km/h");
}

}  // namespace content
