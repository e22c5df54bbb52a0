#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Animator;
class AudioSource;
class Node;
class ParticleSystem;
}  // namespace engine
class Player_DB;

// The intro of the menu scene, once per run: waits for the logo animation to reach "End",
// spins the logo's wheel up for three seconds (one unit of speed per frame, at most 100)
// with a rising engine note and dust, winds it down at 40 units per second and shows the
// tap-to-start prompt once the speed falls below 10. A tap hands over to the menu canvas.
// Later loads of the menu in the same run skip straight to the menu (Player_DB.shownSplash).
class Splash_Script : public engine::Component {
public:
    engine::Weak<engine::Node> theO;                // the logo's spinning part; turns about z
    engine::Weak<engine::ParticleSystem> theDust;   // node activated once the spin starts
    engine::Weak<engine::Animator> theSplashAnime;  // the logo animation; last state "End"
    bool calledOnce = false;                        // the spin phase has begun
    float rotSpeed = 1.0f;                          // drives spin, pitch (rotSpeed / 50) and dust rate
    float theTimer = 3.0f;                          // seconds of spin-up left
    engine::Weak<engine::Node> normalCanvas;        // the menu canvas
    engine::Weak<engine::Node> thisCanvas;          // the splash canvas
    engine::Weak<engine::AudioSource> bgSound;      // started with the prompt
    engine::Weak<engine::AudioSource> bikeRaceSound;
    engine::Weak<engine::Node> tapToStart;
    engine::Weak<Player_DB> thePDB;

    static constexpr const char* kEndState = "End";

    void start() override;
    void update() override;

    // Bound to the tap-to-start prompt; also run at start when the splash was already shown.
    void TapToStart();

    bool callOperation(std::string_view name, const std::optional<std::string>& argument, std::string& error);
    // Every name callOperation accepts, in a stable order.
    static std::vector<std::string_view> operationNames();
};
