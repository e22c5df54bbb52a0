#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// What a track animates on its target node. Values are packed in a vec4; the unused
// components are ignored.
enum class AnimatedProperty : std::uint8_t {
    LocalPosition,     // xyz; for a UI node its anchored position (xy) in canvas units
    AnchoredPosition,  // xy of a UI node, leaving z as it is
    LocalScale,        // xyz
    LocalEulerAngles,  // xyz degrees, interpolated as numbers (no shortest-way wrap)
    SizeDelta,         // xy of the node's RectTransform, canvas units
    Colour,            // rgba of the node's first Graphic (Text or Image)
    Alpha,             // x: alpha of the node's first Graphic
    FillAmount,        // x: fillAmount of the node's Image
    Active,            // x: node active when >= 0.5; never blended, always a step
};

enum class Interpolation : std::uint8_t {
    Linear,  // straight between keys
    Step,    // holds each key until the next
    Smooth,  // eases out of and into every key (zero slope at the keys)
};

struct Keyframe {
    float time = 0.0f;  // seconds from the clip's start
    glm::vec4 value{0.0f};
};

// Keys of one property of one node. The node is found by a path of names below the
// animator's node ("" for the animator's own node, "Panel/Title" for a grandchild).
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;  // kept sorted by time

    // Adds a key, keeping the keys in time order (a key at an existing time replaces it).
    AnimationTrack& key(float time, glm::vec4 value);
    AnimationTrack& key(float time, glm::vec3 value) { return key(time, glm::vec4(value, 0.0f)); }
    AnimationTrack& key(float time, glm::vec2 value) { return key(time, glm::vec4(value, 0.0f, 0.0f)); }
    AnimationTrack& key(float time, float value) { return key(time, glm::vec4(value, 0.0f, 0.0f, 0.0f)); }

    // Before the first key: the first value; after the last: the last value.
    glm::vec4 sample(float time) const;
};

// At a time of the clip, calls the operation registered under `function`
// (Component::registerInvokable) on every component of the target node that has one.
struct AnimationEvent {
    float time = 0.0f;  // seconds from the clip's start
    std::string function;
    std::string path;  // target node below the animator's; "" for its own node
};

// A named animation: tracks and events over time, played once (holding the last pose) or
// looped.
struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds; 0 takes the time of the last key or event
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // kept sorted by time

    AnimationTrack& addTrack(std::string path, AnimatedProperty property,
                             Interpolation interpolation = Interpolation::Linear);
    AnimationClip& addEvent(float time, std::string function, std::string path = {});
    float duration() const;
};

}  // namespace engine
