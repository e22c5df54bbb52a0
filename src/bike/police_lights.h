#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/random.h"

namespace engine {
class AudioSource;
class Light;
}  // namespace engine

// Flashing police lamps and a siren on a bike that has them. While activeLight is set the
// lamps run a twelve-step cycle (red, dark, red, dark, blue, dark, blue, then four dark
// steps) at `time` steps per second and the siren sounds; switched off, the lamps go dark
// and the siren is muted with the clip for next time already picked. The chase camera's
// police-light switch toggles activeLight. A lamp is a Light; a mesh on the lamp's node (its
// glass) is switched with it.
class PoliceLights : public engine::Component {
public:
    bool activeLight = true;                              // lights and siren on
    float time = 20.0f;                                   // flash steps per second
    engine::Weak<engine::AudioSource> policeAudioSource;  // the siren
    std::vector<std::string> policeAudioClips;            // siren clips, one picked at random
    std::vector<engine::Weak<engine::Light>> RedLights;
    std::vector<engine::Weak<engine::Light>> BlueLights;

    // The current flash step, 1 .. 12 (0 before the first).
    std::int32_t flashStep() const { return lightNum; }

    void awake() override;
    void update() override;

private:
    void pickClip();
    static void setLamps(const std::vector<engine::Weak<engine::Light>>& lamps, bool on);

    engine::Random sirenPick_;  // its own, so a siren never shifts the race's draws
    float timer = 0.0f;         // what is left of the current flash step, in steps
    std::int32_t lightNum = 0;
};
