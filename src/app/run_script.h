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
// are skipped), each with "t" (seconds of unscaled game time since the start, so a paused game
// still reaches it; never less than the line before) and exactly one action:
//   {"t": 5.0, "key_down": "up"}       key down / "key_up": a key by its script name
//                                      (engine/input/input.h: "up", "space", "a", "f10")
//   {"t": 7, "pointer_down": "Canvas/BikeUI/RaceBTN"}   "pointer_up", "click": the widget
//                                      at that node path, as a touch would press it
//   {"t": 9, "call": "PauseGame(true)"}                 a button operation of the race
//                                      controller by name, with its argument in brackets
//   {"t": 12, "advert": "ReceiveRewardFromAndroid(Reward)"}   an inward operation of the
//                                      advert bridge, as the host would call it
struct ScriptStep {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, Click, Call, Advert };
    int line = 0;  // 1-based line of the file
    double t = 0.0;
    Kind kind = Kind::KeyDown;
    engine::Key key = engine::Key::Unknown;  // key steps
    std::string target;                      // node path, or operation name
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

private:
    bool apply(engine::World& world, engine::Input* input, const ScriptStep& step, std::string& why);

    std::vector<ScriptStep> steps_;
    std::string label_;
    std::size_t next_ = 0;
    int failures_ = 0;
};

}  // namespace app
