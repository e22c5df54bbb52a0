#pragma once

#include <string>

#include "bike/bike_animation.h"
#include "bike/rider_pose.h"
#include "bike/rider_ragdoll.h"
#include "bike_fixture.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_system.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"

// A bike world whose animators play, and the rider parts of a bike built there.
struct RiderWorld : BikeWorld {
    engine::AnimatorSystem animators{world};

    explicit RiderWorld(bool ground = true) : BikeWorld(ground) {}

    // A static box (or trigger) of `size` centred at `at`, named `name`, under `parent` if given.
    engine::BoxCollider* box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger = false,
                             engine::Node* parent = nullptr) {
        engine::Node* n = world.createNode(name, parent);
        n->setPosition(at);
        auto* b = n->addComponent<engine::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
};

struct Rider {
    BikeControl& bike;
    engine::Node& node;  // "Rider"
    BikeAnimation& animation;
    RiderPose& pose;
    RiderRagdoll& ragdoll;
    engine::Animator& animator;

    explicit Rider(BikeControl& b)
        : bike(b),
          node(*b.bikeSetting.MainBody->find("Rider")),
          animation(*node.getComponent<BikeAnimation>()),
          pose(*node.getComponent<RiderPose>()),
          ragdoll(*node.getComponent<RiderRagdoll>()),
          animator(*node.getComponent<engine::Animator>()) {}

    engine::Node& eventPoint() const { return *animation.eventPoint; }
    engine::AudioSource& crashSound() const { return *animation.crashSound; }
    bool onBike() const { return node.parent() == bike.bikeSetting.MainBody.get(); }
};
