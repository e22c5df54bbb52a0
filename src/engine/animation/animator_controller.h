#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"

namespace engine {

enum class ParameterType : std::uint8_t {
    Float,
    Int,
    Bool,
    Trigger,  // a bool that a transition using it resets when it fires
};

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0.0f;  // ints and bools: 0 / 1
};

enum class ConditionMode : std::uint8_t {
    If,        // bool or trigger set
    IfNot,     // bool clear
    Greater,   // float or int above threshold
    Less,      // float or int below threshold
    Equals,    // int equal to threshold
    NotEqual,  // int not equal to threshold
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

// Leaves a state for `to` when all conditions hold (no conditions: always) and, with an
// exit time, once the state has played that far.
struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of the state; 1 = the end of one pass
    float duration = 0.0f;  // seconds of cross-fade into the new state; 0 switches at once

    AnimatorTransition& when(std::string parameter, ConditionMode mode, float threshold = 0.0f) {
        conditions.push_back({std::move(parameter), mode, threshold});
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: a state that animates nothing
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter that multiplies speed; "" for none
    std::vector<AnimatorTransition> transitions;

    AnimatorTransition& addTransition(std::string to) {
        transitions.push_back({});
        transitions.back().to = std::move(to);
        return transitions.back();
    }
};

// The shared description of a state machine: parameters, states and transitions. Several
// animators (one per character, say) can use one controller; each keeps its own values.
struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;  // "" for the first state
    // Checked before the current state's own transitions, from whatever state is playing
    // (never into the state already playing).
    std::vector<AnimatorTransition> anyStateTransitions;

    AnimatorParameter& addParameter(std::string name, ParameterType type, float defaultValue = 0.0f);
    AnimatorState& addState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr);
    AnimatorTransition& addAnyStateTransition(std::string to);

    int stateIndex(std::string_view name) const;  // -1 when there is none
    int parameterIndex(std::string_view name) const;
    // Mistakes in the description (a transition to a missing state, a condition on a missing
    // parameter or one of the wrong type), one line each; empty when it is sound.
    std::vector<std::string> problems() const;
};

}  // namespace engine
