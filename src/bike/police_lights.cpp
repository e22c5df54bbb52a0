/*
 * Runs a lamp cycle and a siren from one flag that is read every frame. awake seeds the random
 * source before the first clip is picked; after that, update either darkens and mutes everything
 * or counts the timer down and lets lightNum choose the colour. Lamps keep their state between
 * steps, so a step that changes nothing needs no code.
 */
#include "bike/police_lights.h"

#include "engine/audio/audio_source.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time.h"

void PoliceLights::pickClip() {
    engine::AudioSource* siren = policeAudioSource.get();
    if (!siren || policeAudioClips.empty()) return;
    const int i = sirenPick_.range(0, static_cast<int>(policeAudioClips.size()));
    siren->clip = policeAudioClips[static_cast<std::size_t>(i)];
}

void PoliceLights::awake() {
    sirenPick_.setSeed(random().seed() ^ 0x5153'5245'4E21ull);  // seeded, never drawn from the world
    if (policeAudioClips.empty()) return;
    pickClip();
    if (engine::AudioSource* siren = policeAudioSource.get()) siren->play();
}

void PoliceLights::setLamps(const std::vector<engine::Weak<engine::Light>>& lamps, bool on) {
    for (const auto& ref : lamps) {
        engine::Light* lamp = ref.get();
        if (!lamp) continue;
        lamp->setEnabled(on);
        if (auto* glass = lamp->node().getComponent<engine::MeshRenderer>()) glass->setEnabled(on);
    }
}

void PoliceLights::update() {
    engine::AudioSource* siren = policeAudioSource.get();
    if (!activeLight) {
        // The mute flag also marks that switching off is done, so a new clip is picked once and
        // not every frame.
        if (siren && !siren->mute) {
            pickClip();
            siren->mute = true;
        }
        setLamps(RedLights, false);
        setLamps(BlueLights, false);
        return;
    }

    // The timer counts in steps: at `time` 20 a step lasts 0.05 s. A frame advances one step at
    // most, however long it was.
    timer = engine::mathf::moveTowards(timer, 0.0f, Component::time().deltaTime() * time);
    if (timer == 0.0f) {
        // The timer starts at 0, so the first lit update goes straight to step 1.
        lightNum = lightNum >= 12 ? 1 : lightNum + 1;
        timer = 1.0f;
    }
    if (siren) {
        siren->mute = false;
        if (!siren->isPlaying()) siren->play();
    }
    switch (lightNum) {
        case 1:
        case 3:
            setLamps(RedLights, true);
            setLamps(BlueLights, false);
            break;
        case 5:
        case 7:
            setLamps(BlueLights, true);
            setLamps(RedLights, false);
            break;
        case 2:
        case 4:
        case 6:
        case 8:
            setLamps(RedLights, false);
            setLamps(BlueLights, false);
            break;
        default:  // 9 .. 12 keep the dark of step 8
            break;
    }
}
