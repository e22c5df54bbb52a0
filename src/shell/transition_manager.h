#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

// Eases the menu camera towards one of a list of viewpoints: the fraction lerpSpeed × frame
// time of the way each frame, position in world space and each local angle along the shorter
// way round. Changing currentIndex sends the camera elsewhere; N steps through the viewpoints
// (developer shortcut).
class Transition_Manager : public engine::Component {
public:
    std::vector<engine::Weak<engine::Node>> allPoints;  // world position and local angles are used
    int currentIndex = 0;                               // the viewpoint the camera moves to
    float lerpSpeed = 10.0f;                            // per second
    engine::Weak<engine::Camera> theCam;

    void start() override;
    void update() override;

private:
    // The viewpoint at currentIndex; null (logged once) when the index or the entry is not usable.
    engine::Node* target();
    bool warned_ = false;
};
