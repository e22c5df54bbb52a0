/*
 * Runs the intro in phases inside update: wait for the animation, run up, wind down, prompt.
 * calledOnce ends the waiting, theTimer separates run-up from wind-down, and rotSpeed drives the
 * rotation, pitch and dust in both. TapToStart ends the intro, whether called from the prompt,
 * from start or by name through callOperation, and sets the Player_DB flag that lets a later start
 * skip it.
 */
#include "shell/splash_script.h"

#include <algorithm>
#include <array>

#include "career/player_db.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/render/particle_system.h"
#include "engine/world.h"
#include "shell/named_operations.h"

namespace {

// Degrees of spin per unit of rotSpeed and second.
constexpr float kSpinRate = 40.0f;
// Units of rotSpeed lost per second once the timer has run out.
constexpr float kWindDown = 40.0f;
constexpr float kPeakSpeed = 100.0f;
constexpr float kPromptSpeed = 10.0f;
constexpr float kPitchPerSpeed = 1.0f / 50.0f;

// A lambda without captures converts to the plain function pointer the table holds. The names are
// literals, so the views returned by operationNames stay valid for the whole run.
constexpr std::array<shell::NamedOperation<Splash_Script>, 1> kOperations{{
    {"TapToStart", shell::ArgumentKind::None, [](Splash_Script& s, int) { s.TapToStart(); }},
}};

}  // namespace

void Splash_Script::start() {
    if (!thePDB) thePDB = world().findObjectOfType<Player_DB>();
    if (Player_DB* db = thePDB.get(); db && db->shownSplash) TapToStart();
}

void Splash_Script::update() {
    engine::Animator* anime = theSplashAnime.get();
    const bool atEnd = anime && anime->currentStateName() == kEndState;
    if (!calledOnce) {
        if (!atEnd) return;
        if (engine::AudioSource* s = bikeRaceSound.get()) s->play();
        calledOnce = true;
    }

    const float dt = time().deltaTime();
    if (theTimer > 0.0f) {
        // May end slightly below zero; the next frame sets it to 0 and begins the wind-down.
        theTimer -= dt;
    } else {
        theTimer = 0.0f;
        // From the peak of 100 it takes 2.25 seconds to come down to 10, where the prompt is due.
        rotSpeed = engine::mathf::moveTowards(rotSpeed, 0.0f, kWindDown * dt);
    }

    engine::ParticleSystem* dust = theDust.get();
    if (dust) dust->node().setActive(true);
    if (engine::AudioSource* s = bikeRaceSound.get()) s->pitch = rotSpeed * kPitchPerSpeed;
    if (engine::Node* o = theO.get())
        o->setEulerAngles(o->eulerAngles() + glm::vec3(0.0f, 0.0f, rotSpeed * dt * kSpinRate));
    if (dust) dust->emissionRate = rotSpeed;

    // The run-up counts frames, not seconds: a slow device peaks lower.
    if (rotSpeed < kPeakSpeed && theTimer > 0.0f) {
        // From the initial 1 it takes 99 frames to reach 100: about 1.65 seconds at 60 frames per
        // second, while at 20 the timer ends the run-up near 60.
        rotSpeed += 1.0f;
    } else if (theTimer <= 0.0f && rotSpeed < kPromptSpeed) {
        engine::Node* prompt = tapToStart.get();
        // This branch is entered on every slow frame, so the check keeps bgSound from being
        // started again.
        if (prompt && !prompt->activeSelf()) {
            prompt->setActive(true);
            if (engine::AudioSource* s = bgSound.get()) s->play();
        }
    }
}

void Splash_Script::TapToStart() {
    if (engine::AudioSource* s = bikeRaceSound.get()) s->stop();
    if (engine::Node* n = normalCanvas.get()) n->setActive(true);
    if (engine::Node* n = thisCanvas.get()) n->setActive(false);
    if (Player_DB* db = thePDB.get()) db->shownSplash = true;
}

bool Splash_Script::callOperation(std::string_view name, const std::optional<std::string>& argument,
                                  std::string& error) {
    // The template argument is spelled out because deduction does not convert a std::array to a
    // std::span.
    return shell::callNamedOperation<Splash_Script>(kOperations, "Splash_Script", *this, name, argument, error);
}

std::vector<std::string_view> Splash_Script::operationNames() {
    return shell::namedOperationNames<Splash_Script>(kOperations);
}
