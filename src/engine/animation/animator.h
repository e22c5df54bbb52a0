#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Node;

enum class AnimatorUpdateMode : std::uint8_t {
    Scaled,    // follows the time scale: pause and slow motion slow it down
    Unscaled,  // real time: menus that must move while the game is paused
};

// Plays a state machine on the node it sits on and the nodes below it. Each frame (the
// AnimatorSystem steps it after the updates) the current state's clip advances, its events
// fire, transitions are checked, and the pose is written into the nodes and widgets.
// Disabled, it stops where it is and the nodes keep their pose.
class Animator : public Component {
public:
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Scaled;
    float speed = 1.0f;  // multiplies every state's speed
    // After writing the pose, call onAnimatorIK(0) on the node's components (a figure that
    // places its hands and feet procedurally).
    bool ikPass = false;
    // false: each step still advances the states, fires the events and takes the transitions,
    // but the pose (and the IK pass) is written only when evaluatePose() asks for it: a figure
    // nobody sees (a headless race) pays for its pose only when something needs it.
    bool poseEachStep = true;

    // Problems in the controller are logged, one line each, when it is set.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Jumps to a state (restarting it if it is the one playing) at a normalized time,
    // cancelling any cross-fade. It shows from the next step. An unknown name is logged.
    void play(std::string_view state, float normalizedTime = 0.0f);
    // Fades from the current pose into the state over durationSeconds.
    void crossFade(std::string_view state, float durationSeconds);

    // "" until the first step when no state has been played.
    const std::string& currentStateName() const;
    bool isInState(std::string_view state) const { return currentStateName() == state; }
    // Time in the current state over its clip's duration; counts passes of a looping clip
    // (1.5 is halfway through the second). A state without duration reads 1.
    float normalizedTime() const;
    bool inTransition() const { return next_.index >= 0; }

    // Parameters; a name the controller does not declare (or of another type) is logged
    // once and reads 0 / false. getBool also reads a trigger: set until a transition uses it.
    void setFloat(std::string_view name, float value);
    void setInt(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const;
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Advances by dt seconds (already scaled or unscaled as the mode says) and writes the
    // pose. The system calls this; a test may call it directly.
    void step(float dt);
    // Writes the pose of the states as they stand (as the last step would have) and runs the
    // IK pass if it is on.
    void evaluatePose();

    void onEnable() override;
    void onDisable() override;

private:
    struct Playing {
        int index = -1;
        float time = 0.0f;  // seconds into the state's clip, passes counted
        bool fresh = true;  // events at exactly `time` are still due
    };
    const AnimatorState* state(const Playing& p) const;
    float stateSpeed(const AnimatorState& s) const;
    float durationOf(const Playing& p) const;
    float normalized(const Playing& p, float time) const;
    void enter(Playing& slot, int index, float normalizedTime);
    // Moves a state on by dt and fires its events; false when an event replaced the state.
    bool advance(Playing& p, float dt);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t, float before, float after) const;
    void consumeTriggers(const AnimatorTransition& t);
    void startTransition(const AnimatorTransition& t);
    void checkTransitions(float normalizedBefore);
    void applyPose();
    Node* target(const std::string& path);
    int parameter(std::string_view name, ParameterType type) const;
    void warnOnce(const std::string& line) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;  // per controller parameter
    Playing current_;
    Playing next_;  // the state being faded into
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    std::uint64_t serial_ = 0;  // bumped whenever the state is replaced
    std::unordered_map<std::string, Weak<Node>> targets_;
    mutable std::set<std::string> warned_;
};

}  // namespace engine
