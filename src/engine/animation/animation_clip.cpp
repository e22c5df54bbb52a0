/*
 * Builds the tracks and events of a clip and reads a track's value at a given time. Keys and
 * events are inserted by binary search and sampling searches the keys the same way, so lists
 * filled by hand must already be in time order.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include <glm/common.hpp>

namespace engine {

AnimationTrack& AnimationTrack::key(float time, glm::vec4 value) {
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time) {
        it->value = value;
    } else {
        keys.insert(it, {time, value});
    }
    return *this;
}

glm::vec4 AnimationTrack::sample(float time) const {
    if (keys.empty()) return glm::vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The tests above leave a time strictly between the first and last key, so both neighbours
    // exist. With keys at 1 and 3, time 1.5 gives u = 0.25, which Smooth turns into 0.15625.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    auto prev = next - 1;
    if (interpolation == Interpolation::Step || property == AnimatedProperty::Active) return prev->value;
    float u = (time - prev->time) / (next->time - prev->time);
    if (interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    return glm::mix(prev->value, next->value, u);
}

// The returned reference holds only until the next addTrack, which may move the vector's elements.
AnimationTrack& AnimationClip::addTrack(std::string path, AnimatedProperty property, Interpolation interpolation) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    t.interpolation = interpolation;
    tracks.push_back(std::move(t));
    return tracks.back();
}

AnimationClip& AnimationClip::addEvent(float time, std::string function, std::string path) {
    // upper_bound places an event behind those of the same time, so they fire in the order added.
    auto it = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(it, {time, std::move(function), std::move(path)});
    return *this;
}

float AnimationClip::duration() const {
    if (length > 0.0f) return length;
    float end = 0.0f;
    for (const AnimationTrack& t : tracks)
        if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
    for (const AnimationEvent& e : events) end = std::max(end, e.time);
    return end;
}

}  // namespace engine
