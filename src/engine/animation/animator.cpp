/*
 * Runs a shared, read-only state machine and writes the resulting pose into a tree of nodes. Each
 * step advances the current state and fires its events, then either carries on a running
 * cross-fade or looks for a transition, and last samples the clips and applies them. Parameter
 * setters store numbers that later transition checks and speed lookups read. Event callbacks may
 * call back into this object in the middle of a step, so a serial number tells the step that its
 * state was replaced.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/animation/animator_system.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/rotation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Passes a looping clip may wrap in one step before the rest are skipped (a stall with a
// very short loop must not fire thousands of events).
constexpr long kMaxPassesPerStep = 64;

template <class T>
void setIfChanged(const T& current, const T& wanted, auto&& set) {
    if (current != wanted) set(wanted);
}

}  // namespace

// The playing slots hold indices into the old state list, and values_ must stay parallel to the
// controller's parameters, so both are rebuilt. No state is entered here; the next step enters the
// default one.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    current_ = {};
    next_ = {};
    targets_.clear();
    ++serial_;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
    for (const std::string& problem : controller_->problems())
        log::warning("Animator on '", node().path(), "': ", problem);
}

const AnimatorState* Animator::state(const Playing& p) const {
    if (!controller_ || p.index < 0 || p.index >= static_cast<int>(controller_->states.size())) return nullptr;
    return &controller_->states[static_cast<std::size_t>(p.index)];
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    const AnimatorState* s = state(current_);
    return s ? s->name : none;
}

float Animator::durationOf(const Playing& p) const {
    const AnimatorState* s = state(p);
    return s && s->clip ? s->clip->duration() : 0.0f;
}

// Without a duration the result is 1, as if the pass had ended, so a state with no clip meets an
// exit time of 1 at once.
float Animator::normalized(const Playing& p, float time) const {
    const float d = durationOf(p);
    return d > 0.0f ? time / d : 1.0f;
}

float Animator::normalizedTime() const { return current_.index < 0 ? 0.0f : normalized(current_, current_.time); }

// The parameter is read on each advance, so a change acts from the next step. The animator's own
// speed is not included, because step() has already put it into dt.
float Animator::stateSpeed(const AnimatorState& s) const {
    float v = s.speed;
    if (!s.speedParameter.empty()) {
        const int i = controller_->parameterIndex(s.speedParameter);
        if (i >= 0) v *= values_[static_cast<std::size_t>(i)];
    }
    return v;
}

// The index must be set before durationOf() reads the slot. In a 2 second clip, a normalized time
// of 0.5 starts at 1 second; negative values start at 0.
void Animator::enter(Playing& slot, int index, float normalizedTime) {
    slot.index = index;
    slot.time = 0.0f;
    slot.fresh = true;
    slot.time = std::max(0.0f, normalizedTime) * durationOf(slot);
}

void Animator::play(std::string_view name, float normalizedTime) {
    if (!controller_) {
        warnOnce("play('" + std::string(name) + "') without a controller");
        return;
    }
    const int i = controller_->stateIndex(name);
    if (i < 0) {
        warnOnce("no state '" + std::string(name) + "' to play");
        return;
    }
    enter(current_, i, normalizedTime);
    next_ = {};
    // When an event callback calls this, the change makes advance() drop the old state's remaining
    // events.
    ++serial_;
}

// Without a positive duration or a state to fade from, this becomes a jump. Otherwise the current
// state keeps advancing until step() completes the fade, so serial_ is left alone. A target
// already fading in is replaced.
void Animator::crossFade(std::string_view name, float durationSeconds) {
    if (durationSeconds <= 0.0f || current_.index < 0 || !controller_) {
        play(name);
        return;
    }
    const int i = controller_->stateIndex(name);
    if (i < 0) {
        warnOnce("no state '" + std::string(name) + "' to fade into");
        return;
    }
    enter(next_, i, 0.0f);
    fadeDuration_ = durationSeconds;
    fadeElapsed_ = 0.0f;
}

bool Animator::advance(Playing& p, float dt) {
    const AnimatorState* s = state(p);
    if (!s) return true;
    const float before = p.time;
    const float after = std::max(0.0f, before + dt * stateSpeed(*s));
    const bool includeStart = p.fresh;
    // Stored before any event fires: a callback that calls play() rewrites this slot, and a later
    // store would undo that.
    p.time = after;
    p.fresh = false;
    const AnimationClip* clip = s->clip.get();
    if (!clip || clip->events.empty() || after < before) return true;

    // Compared after each event. A change means a callback replaced the state, and returning false
    // keeps step() from checking transitions with the old state's time.
    const std::uint64_t serial = serial_;
    const float d = clip->duration();
    const auto fire = [&](const AnimationEvent& e) {
        Node* n = target(e.path);
        if (!n) {
            warnOnce("event '" + e.function + "' of state '" + s->name + "': no node '" + e.path + "'");
            return;
        }
        bool handled = false;
        for (std::size_t i = 0; i < n->componentCount(); ++i) {
            Component* c = n->componentAt(i);
            // The call stands left of the || so that one receiver's success does not keep later
            // components from being called.
            if (!c->destroying() && c->hasInvokable(e.function)) handled = c->callInvokable(e.function) || handled;
        }
        if (!handled) warnOnce("event '" + e.function + "' of state '" + s->name + "' has no receiver");
    };
    // Open at the start and closed at the end, so an event on a step boundary fires once: one at
    // 0.5 fires in the step from 0.4 to 0.5, not in the next. A fresh slot includes its start, so
    // an event at 0 fires even when dt is 0.
    const auto due = [&](float at) { return (at > before || (includeStart && at == before)) && at <= after; };
    if (!clip->loop || d <= 0.0f) {
        for (const AnimationEvent& e : clip->events) {
            if (!due(e.time)) continue;
            fire(e);
            if (serial_ != serial) return false;
        }
        return true;
    }
    // In a 2 second clip going from 3.5 to 4.5, passes 1 and 2 are searched, and an event at 0.25
    // falls due at 4.25. Events beyond the pass limit are dropped, not deferred, since the slot's
    // time has already moved on.
    const long first = static_cast<long>(std::floor(before / d));
    const long last = std::min(static_cast<long>(std::floor(after / d)), first + kMaxPassesPerStep);
    for (long pass = first; pass <= last; ++pass)
        for (const AnimationEvent& e : clip->events) {
            if (!due(static_cast<float>(pass) * d + e.time)) continue;
            fire(e);
            if (serial_ != serial) return false;
        }
    return true;
}

// An empty list holds, and an unknown parameter blocks the transition. The equality modes round
// both sides to whole numbers because values are stored as floats: 2.4 equals 2 here.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller_->parameterIndex(c.parameter);
        if (i < 0) return false;
        const float v = values_[static_cast<std::size_t>(i)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v != 0.0f;
                break;
            case ConditionMode::IfNot:
                ok = v == 0.0f;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = std::lround(v) == std::lround(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = std::lround(v) != std::lround(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// A looping clip must cross the exit point during this step: with exitTime 0.75, going from 0.7 to
// 0.8 lifts the floor from -1 to 0. A condition that turns true after the crossing waits for the
// next one. Other states only need to have reached the point.
bool Animator::exitTimeReached(const AnimatorTransition& t, float before, float after) const {
    if (!t.hasExitTime) return true;
    const AnimatorState* s = state(current_);
    if (s && s->clip && s->clip->loop && durationOf(current_) > 0.0f)
        return std::floor(before - t.exitTime) < std::floor(after - t.exitTime);  // crossed in this pass
    return after >= t.exitTime;
}

// Clears each trigger the transition names, whatever the condition's mode, so it cannot start a
// second transition. Triggers named only by other transitions stay set.
void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller_->parameterIndex(c.parameter);
        if (i >= 0 && controller_->parameters[static_cast<std::size_t>(i)].type == ParameterType::Trigger)
            values_[static_cast<std::size_t>(i)] = 0.0f;
    }
}

void Animator::startTransition(const AnimatorTransition& t) {
    consumeTriggers(t);
    const int i = controller_->stateIndex(t.to);
    if (i < 0) return;  // reported when the controller was set
    if (t.duration > 0.0f) {
        enter(next_, i, 0.0f);
        fadeDuration_ = t.duration;
        fadeElapsed_ = 0.0f;
    } else {
        enter(current_, i, 0.0f);
        ++serial_;
    }
}

// Starts at most one transition, the first in list order that passes. Both normalized times belong
// to the same state, because step() comes here only when advance() saw no replacement.
void Animator::checkTransitions(float normalizedBefore) {
    const float normalizedAfter = normalizedTime();
    const std::string& currentName = currentStateName();
    for (const AnimatorTransition& t : controller_->anyStateTransitions) {
        // Without this, an any-state transition whose conditions stay true would restart its own
        // target again and again.
        if (t.to == currentName) continue;
        if (conditionsHold(t) && exitTimeReached(t, normalizedBefore, normalizedAfter)) {
            startTransition(t);
            return;
        }
    }
    const AnimatorState* s = state(current_);
    if (!s) return;
    for (const AnimatorTransition& t : s->transitions)
        if (conditionsHold(t) && exitTimeReached(t, normalizedBefore, normalizedAfter)) {
            startTransition(t);
            return;
        }
}

void Animator::step(float dt) {
    if (!controller_ || controller_->states.empty()) return;
    dt *= speed;
    if (current_.index < 0) {
        const int i = controller_->defaultState.empty() ? 0 : controller_->stateIndex(controller_->defaultState);
        enter(current_, std::max(i, 0), 0.0f);
        ++serial_;
    }
    const float normalizedBefore = normalizedTime();
    if (advance(current_, dt)) {
        // During a fade both states advance and fire events, and transitions wait until it is
        // over.
        if (next_.index >= 0) {
            if (advance(next_, dt)) {
                fadeElapsed_ += dt;
                if (fadeElapsed_ >= fadeDuration_) {
                    // The slot moves with its time and cleared fresh flag, so the new state plays
                    // on from there and its start events do not fire twice.
                    current_ = next_;
                    next_ = {};
                    ++serial_;
                }
            }
        } else {
            checkTransitions(normalizedBefore);
        }
    }
    if (poseEachStep) evaluatePose();
}

void Animator::evaluatePose() {
    if (!controller_ || current_.index < 0) return;
    applyPose();
    if (ikPass) node().dispatch(&Component::onAnimatorIK, 0);
}

// Remembers nodes by path to save a search per track. A reference that reads null, from a lost
// node or a failed search, leads to a new search, so a node added later is found.
Node* Animator::target(const std::string& path) {
    if (path.empty()) return &node();
    auto it = targets_.find(path);
    if (it != targets_.end())
        if (Node* n = it->second.get()) return n;
    Node* n = node().find(path);
    targets_[path] = n;
    return n;
}

// Gathers every sample before writing, so a fade mixes the values of the two clips and not what
// the nodes hold.
void Animator::applyPose() {
    struct Sample {
        Node* node;
        AnimatedProperty property;
        glm::vec4 value;
    };
    std::vector<Sample> samples;
    const auto gather = [&](const Playing& p, bool blendInto, float weight) {
        const AnimatorState* s = state(p);
        if (!s || !s->clip) return;
        const float d = s->clip->duration();
        // At 5 seconds, a 2 second clip is sampled at 1 if it loops and at its end, 2, if it does
        // not.
        const float t = d <= 0.0f ? 0.0f : s->clip->loop ? std::fmod(p.time, d) : std::min(p.time, d);
        for (const AnimationTrack& track : s->clip->tracks) {
            Node* n = target(track.path);
            if (!n) {
                warnOnce("state '" + s->name + "' animates missing node '" + track.path + "'");
                continue;
            }
            const glm::vec4 v = track.sample(t);
            auto existing = std::find_if(samples.begin(), samples.end(),
                                         [&](const Sample& x) { return x.node == n && x.property == track.property; });
            // A property that only the target state animates has nothing to mix with and takes its
            // full value from the start of the fade.
            if (!blendInto || existing == samples.end()) {
                samples.push_back({n, track.property, v});
            } else if (track.property == AnimatedProperty::Active) {
                existing->value = v;
            } else {
                existing->value = glm::mix(existing->value, v, weight);
            }
        }
    };
    gather(current_, false, 0.0f);
    if (next_.index >= 0)
        gather(next_, true, fadeDuration_ > 0.0f ? std::min(fadeElapsed_ / fadeDuration_, 1.0f) : 1.0f);

    for (const Sample& s : samples) {
        Node& n = *s.node;
        const glm::vec4& v = s.value;
        switch (s.property) {
            case AnimatedProperty::LocalPosition:
                setIfChanged(n.localPosition(), glm::vec3(v), [&](const glm::vec3& x) { n.setLocalPosition(x); });
                break;
            case AnimatedProperty::AnchoredPosition:
                setIfChanged(n.localPosition(), glm::vec3(v.x, v.y, n.localPosition().z),
                             [&](const glm::vec3& x) { n.setLocalPosition(x); });
                break;
            case AnimatedProperty::LocalScale:
                setIfChanged(n.localScale(), glm::vec3(v), [&](const glm::vec3& x) { n.setLocalScale(x); });
                break;
            case AnimatedProperty::LocalEulerAngles:
                setIfChanged(n.localRotation(), rotation::euler(glm::vec3(v)),
                             [&](const glm::quat& q) { n.setLocalRotation(q); });
                break;
            case AnimatedProperty::SizeDelta:
                if (auto* rt = n.getComponent<RectTransform>()) {
                    rt->sizeDelta = glm::vec2(v);
                } else {
                    warnOnce("node '" + n.name() + "' has no RectTransform for a size animation");
                }
                break;
            case AnimatedProperty::Colour:
            case AnimatedProperty::Alpha:
                if (auto* g = n.getComponent<Graphic>()) {
                    if (s.property == AnimatedProperty::Colour) {
                        g->colour = v;
                    } else {
                        g->colour.a = v.x;
                    }
                } else {
                    warnOnce("node '" + n.name() + "' has no text or image for a colour animation");
                }
                break;
            case AnimatedProperty::FillAmount:
                if (auto* img = n.getComponent<Image>()) {
                    img->fillAmount = v.x;
                } else {
                    warnOnce("node '" + n.name() + "' has no image for a fill animation");
                }
                break;
            case AnimatedProperty::Active: {
                const bool active = v.x >= 0.5f;
                if (n.activeSelf() != active) n.setActive(active);
                break;
            }
        }
    }
}

// Gives the index into values_, or -1 after logging, which setters ignore and getters turn into 0
// or false. Types must match, so setFloat() on an Int parameter is refused; the one exception also
// lets setBool() write a trigger.
int Animator::parameter(std::string_view name, ParameterType type) const {
    if (!controller_) {
        warnOnce("parameter '" + std::string(name) + "' used without a controller");
        return -1;
    }
    const int i = controller_->parameterIndex(name);
    if (i < 0) {
        warnOnce("no parameter '" + std::string(name) + "'");
        return -1;
    }
    const ParameterType actual = controller_->parameters[static_cast<std::size_t>(i)].type;
    // A trigger reads as the bool it is (set until a transition uses it).
    if (actual != type && !(type == ParameterType::Bool && actual == ParameterType::Trigger)) {
        warnOnce("parameter '" + std::string(name) + "' used as the wrong type");
        return -1;
    }
    return i;
}

void Animator::setFloat(std::string_view name, float value) {
    if (int i = parameter(name, ParameterType::Float); i >= 0) values_[static_cast<std::size_t>(i)] = value;
}
void Animator::setInt(std::string_view name, int value) {
    if (int i = parameter(name, ParameterType::Int); i >= 0)
        values_[static_cast<std::size_t>(i)] = static_cast<float>(value);
}
void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameter(name, ParameterType::Bool); i >= 0)
        values_[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}
void Animator::setTrigger(std::string_view name) {
    if (int i = parameter(name, ParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 1.0f;
}
void Animator::resetTrigger(std::string_view name) {
    if (int i = parameter(name, ParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 0.0f;
}
float Animator::getFloat(std::string_view name) const {
    const int i = parameter(name, ParameterType::Float);
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.0f;
}
int Animator::getInt(std::string_view name) const {
    const int i = parameter(name, ParameterType::Int);
    return i >= 0 ? static_cast<int>(std::lround(values_[static_cast<std::size_t>(i)])) : 0;
}
bool Animator::getBool(std::string_view name) const {
    const int i = parameter(name, ParameterType::Bool);
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.0f;
}
bool Animator::hasParameter(std::string_view name) const {
    return controller_ && controller_->parameterIndex(name) >= 0;
}

// Keyed by the whole text, so the same problem with another name is still reported. The record is
// kept when the controller changes.
void Animator::warnOnce(const std::string& line) const {
    if (warned_.insert(line).second) log::warning("Animator on '", node().path(), "': ", line);
}

// Registering is what gets step() called each frame. The playing slots are untouched, so an
// animator enabled again carries on where it stopped.
void Animator::onEnable() {
    if (AnimatorSystem* system = AnimatorSystem::of(world())) {
        system->add(this);
    } else {
        warnOnce("the world has no AnimatorSystem; nothing will play");
    }
}

void Animator::onDisable() {
    if (AnimatorSystem* system = AnimatorSystem::of(world())) system->remove(this);
}

}  // namespace engine
