#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace engine {
class World;
}

namespace app {

// One timed input of a --script file. The file holds one JSON object per line (blank lines
// are skipped), each with "t" (seconds of unscaled game time since the start of the run, or
// since the last wait was met, so a paused game still reaches it; never less than the line
// before within that stretch) and exactly one action:
//   {"t": 5.0, "key_down": "up"}       key down / "key_up": a key by its script name
//                                      (engine/input/input.h: "up", "space", "a", "f10")
//   {"t": 7, "pointer_down": "Canvas/BikeUI/RaceBTN"}   "pointer_up", "click": the widget
//                                      at that node path, as a touch would press it
//   {"t": 9, "call": "PauseGame(true)"}                 a button operation of the race
//                                      controller by name, with its argument in brackets;
//   {"t": 2, "call": "Level_Manager.ApplyLevel(0)"}     one of another component
//                                      (app/script_operations.h)
//   {"t": 12, "advert": "ReceiveRewardFromAndroid(Reward)"}   an inward operation of the
//                                      advert bridge, as the host would call it
//   {"wait_scene": "Main_Game"}        holds the script until that scene is the active one
//   {"wait_node": "Canvas/GameOver"}   until the node at that path is shown; a wait starts at
//                                      its "t" or, without one, right after the line before;
//                                      it is met once the active scene has run a frame (its
//                                      set-up done) and the condition holds, and the steps
//                                      after it count "t" from that moment
struct ScriptStep {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, Click, Call, Advert, WaitScene, WaitNode };
    int line = 0;  // 1-based line of the file
    double t = 0.0;
    Kind kind = Kind::KeyDown;
    engine::Key key = engine::Key::Unknown;  // key steps
    std::string target;                      // node path, scene name or operation name
    std::string component;                   // call steps: the component's class name
    std::optional<std::string> argument;     // call and advert steps
};

struct ScriptLoad {
    std::vector<ScriptStep> steps;
    std::string error;  // "<file>: line N: <what is wrong>"; empty when the script is sound
    bool isValid() const { return error.empty(); }
};

// Reads and checks a whole script before the game starts. `label` names it in messages.
ScriptLoad parseScript(std::istream& in, const std::string& label);
ScriptLoad loadScript(const std::string& path);

// Plays a checked script into a running world, frame by frame.
class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptStep> steps, std::string label)
        : steps_(std::move(steps)), label_(std::move(label)) {}

    // Applies every step due at `now` (unscaled seconds): keys into `input`, presses through
    // the UI, calls through the race controller and the advert bridge. A step that cannot be
    // applied (no such widget or operation in the scene, a refused argument) is one line on
    // `err` and counts as a failure; the run goes on.
    void applyDue(engine::World& world, engine::Input* input, double now, std::ostream& err);

    int failures() const { return failures_; }
    bool finished() const { return next_ >= steps_.size(); }
    // At the end of a run: steps never played (a wait never met, or steps timed after the
    // run's end) are one line on `err`; true when there were any.
    bool reportUnplayed(std::ostream& err) const;

private:
    bool apply(engine::World& world, engine::Input* input, const ScriptStep& step, std::string& why);

    std::vector<ScriptStep> steps_;
    std::string label_;
    std::size_t next_ = 0;
    double sectionStart_ = 0.0;    // unscaled time at which the last wait was met
    bool waiting_ = false;         // the next step is a wait whose time has come
    const void* scene_ = nullptr;  // the active scene when applyDue last ran
    int sceneFrames_ = 0;          // frames it has run since
    int failures_ = 0;
};

}  // namespace app
