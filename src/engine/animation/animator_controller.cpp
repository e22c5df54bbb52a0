/*
 * Builds the state machine's description and looks up its parts by name. States and parameters
 * refer to each other by name only, so they can be added in any order and nothing is checked while
 * building. problems() does that afterwards in one go, and Animator logs its lines when it is
 * given the controller. The indices returned here are also the animator's indices into its values
 * and states, so the lists must not be reordered while one is playing.
 */
#include "engine/animation/animator_controller.h"

namespace engine {

// The reference is good until the next parameter is added; the same holds for the other add
// methods and their own lists.
AnimatorParameter& AnimatorController::addParameter(std::string name, ParameterType type, float defaultValue) {
    parameters.push_back({std::move(name), type, defaultValue});
    return parameters.back();
}

AnimatorState& AnimatorController::addState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    states.push_back({});
    states.back().name = std::move(name);
    states.back().clip = std::move(clip);
    return states.back();
}

AnimatorTransition& AnimatorController::addAnyStateTransition(std::string to) {
    anyStateTransitions.push_back({});
    anyStateTransitions.back().to = std::move(to);
    return anyStateTransitions.back();
}

// With duplicate names the first one is found; -1 means none.
int AnimatorController::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Reports every problem it finds without stopping at the first, and changes nothing. An empty list
// means the checks below all passed.
std::vector<std::string> AnimatorController::problems() const {
    std::vector<std::string> out;
    const auto checkTransition = [&](const std::string& from, const AnimatorTransition& t) {
        if (stateIndex(t.to) < 0) out.push_back("transition from '" + from + "' to unknown state '" + t.to + "'");
        for (const AnimatorCondition& c : t.conditions) {
            const int p = parameterIndex(c.parameter);
            if (p < 0) {
                out.push_back("transition from '" + from + "' tests unknown parameter '" + c.parameter + "'");
                continue;
            }
            const ParameterType type = parameters[static_cast<std::size_t>(p)].type;
            const bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
            const bool needsFlag = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
            const bool needsInt = c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual;
            // If and IfNot need a bool or trigger, the other modes a number, and Equals and
            // NotEqual an int. Greater on an int passes, while Equals on a float or If on an int
            // is reported.
            if (flag != needsFlag || (needsInt && type != ParameterType::Int))
                out.push_back("transition from '" + from + "' tests parameter '" + c.parameter +
                              "' with a condition of the wrong kind");
        }
    };
    for (const AnimatorState& s : states)
        for (const AnimatorTransition& t : s.transitions) checkTransition(s.name, t);
    for (const AnimatorTransition& t : anyStateTransitions) checkTransition("any state", t);
    // An empty name is allowed: the animator then begins with the first state.
    if (!defaultState.empty() && stateIndex(defaultState) < 0)
        out.push_back("default state '" + defaultState + "' does not exist");
    for (const AnimatorState& s : states)
        if (!s.speedParameter.empty()) {
            const int p = parameterIndex(s.speedParameter);
            // Ints are refused too, though their values are stored in the same way.
            if (p < 0 || parameters[static_cast<std::size_t>(p)].type != ParameterType::Float)
                out.push_back("state '" + s.name + "' takes its speed from '" + s.speedParameter +
                              "', which is not a float parameter");
        }
    return out;
}

}  // namespace engine
