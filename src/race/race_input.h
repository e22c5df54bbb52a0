#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Input;
class Node;
class Text;
}  // namespace engine
class BikeControl;
class Menu_Manager;

// The race's answers to the player's devices, beside the race controller:
// - the pause action (Escape, the pad's Start) opens the pause menu while the race runs and
//   closes it again, as the on-screen pause button and "resume" do;
// - a pad pulled out while the race runs pauses it and says so on the pause menu;
// - the tilt-recentre action makes the angle held now the straight one, and keeps it;
// - the pads rumble when the player's bike crashes, when it lands from a jump, and in short
//   beats while it rides a rough ground (the surface's rumble, cobbles) at speed;
// - a refused "back to the road" (too soon after the last, or with the rider down) is told on
//   the HUD for noteSeconds;
// - a bike that stands still with the throttle held for stuckHintSeconds (against a wall,
//   say) is told the way out on the same line ("卡住了？按 R 回到路上"), until it moves;
// - the on-screen pedals and steering buttons show once the screen is touched (or always,
//   by the setting) and hide while keys or a pad drive. Without pointers (a headless run)
//   they are left as the race controller sets them.
class Race_Input : public engine::Component {
public:
    engine::Weak<Menu_Manager> menu;
    engine::Weak<engine::Text> padLostText;     // on the pause menu
    engine::Weak<engine::Text> backToRoadText;  // on the HUD, hidden until a refusal
    float noteSeconds = 2.0f;
    float stuckHintSeconds = 3.0f;
    float stuckSpeed = 5.0f;  // the bike's speed unit; slower counts as standing still
    std::vector<engine::Weak<engine::Node>> touchControls;
    bool alwaysShowTouchControls = false;
    bool rumble = true;
    // Seconds in the air that make a landing rumble; shorter hops do not.
    float rumbleAirSeconds = 0.35f;
    // Seconds between the beats on a rough ground.
    float roughBeatSeconds = 0.25f;

    void start() override;
    void update() override;

    bool touchControlsShown() const { return touchShown_; }

private:
    void pauseAction();
    void watchPads();
    void watchBike(float dt);
    void watchGround(const BikeControl& bike, engine::Input& input, float dt);
    void watchBackToRoad(float dt);
    void watchStuck(const BikeControl& bike, engine::Text& note, float dt);
    void watchTouch();
    void showTouch(bool shown);

    int padDisconnectsSeen_ = 0;
    bool touchShown_ = true;
    bool wasCrashed_ = false;
    float airSeconds_ = 0.0f;
    float roughBeat_ = 0.0f;  // seconds since the last beat on a rough ground
    int backToRoadAnswersSeen_ = 0;
    float noteLeft_ = 0.0f;  // seconds the refusal stays shown
    float stuckFor_ = 0.0f;  // seconds standing still with the throttle held
    bool stuckHintShown_ = false;
};
