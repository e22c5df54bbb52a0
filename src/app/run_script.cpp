/*
 * Reads a script of one JSON object a line into steps and plays them into a running world.
 * parseScript() passes each non-blank line to readStep(), which checks keys, scenes and operations
 * by name; whether a node exists shows only during play. ScriptPlayer::applyDue() counts its own
 * calls as frames, so it has to run once a frame: it applies the due steps in file order and holds
 * at a wait until that is met. Times count from the last wait met. reportUnplayed() tells
 * afterwards where the script stopped.
 */
#include "app/run_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>


#include "adverts/advert_bridge_builder.h"
#include "adverts/host_dispatcher.h"
#include "app/script_operations.h"
#include "content/scenes/game_scenes.h"
#include "datafile/json_fields.h"
#include "datafile/printable_text.h"
#include "engine/node.h"
#include "engine/ui/ui_events.h"
#include "engine/world.h"
#include "platform/host_inbox.h"

namespace app {
namespace {

using Kind = ScriptStep::Kind;

struct ActionName {
    const char* key;
    Kind kind;
};
// readStep() finds actions here by key. Its error text lists the same names by hand, and a new
// kind also needs its case in readStep() and apply().
constexpr ActionName kActions[] = {
    {"key_down", Kind::KeyDown},     {"key_up", Kind::KeyUp},         {"pointer_down", Kind::PointerDown},
    {"pointer_up", Kind::PointerUp}, {"click", Kind::Click},          {"call", Kind::Call},
    {"advert", Kind::Advert},        {"wait_scene", Kind::WaitScene}, {"wait_node", Kind::WaitNode},
};

// The advert bridge's operations the host may call.
constexpr const char* kAdvertOperations[] = {"ChangePlatform", "ReceiveRewardFromAndroid", "ShowLoopDialog",
                                             "ShowRewardPanel"};

std::string lower(std::string s) {
    // Taken as unsigned char because std::tolower is undefined for negative values, which
    // non-ASCII bytes have where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// "Name" or "Name(argument)"; false for anything else.
bool splitCall(const std::string& text, std::string& name, std::optional<std::string>& argument) {
    const std::size_t open = text.find('(');
    if (open == std::string::npos) {
        name = text;
        argument.reset();
    } else {
        // "Go(3)" gives the name Go and the argument "3"; "Go()" gives an empty argument, which is
        // not the same as none. A second opening bracket, as in "Go(a(b))", is refused.
        if (text.back() != ')' || text.find('(', open + 1) != std::string::npos) return false;
        name = text.substr(0, open);
        argument = text.substr(open + 1, text.size() - open - 2);
    }
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::string jsonText(const std::string& s) { return datafile::quote(datafile::Json(s), 80); }

// Seconds as the script would write them: 1, 2.5.
std::string seconds(double t) {
    char text[32];
    // Writes the shortest form that reads back as the same number, whatever the locale. Such a
    // text fits in 32 characters for any double, so the error code is not looked at.
    const auto result = std::to_chars(text, text + sizeof text, t);
    return std::string(text, result.ptr);
}

// One line's step, or the reason it is not one.
// `previous` is the time of the line before in the same stretch (0 at its start): a wait
// without "t" starts then.
std::string readStep(const std::string& text, double previous, ScriptStep& step) {
    // A script line holds one flat object: anything nested deeper is not a step.
    datafile::ParseOptions options;
    options.maxDepth = 4;
    const datafile::JsonFile parsed = datafile::parseJson(text, "the line", options);
    // The label "the line" given to parseJson() is cut off the error again, since parseScript()
    // puts its own label and line number in front.
    if (!parsed.json) return "not a JSON object (" + parsed.error.substr(std::string_view("the line: ").size()) + ")";
    const datafile::Json& json = *parsed.json;
    if (!json.is_object()) return datafile::quote(json) + " is not a JSON object";

    const ActionName* action = nullptr;
    // Looks at every key, so "t" may stand before or after the action, and a misspelt key is an
    // error instead of being passed over.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "t") continue;
        const auto found = std::find_if(std::begin(kActions), std::end(kActions),
                                        [&](const ActionName& a) { return it.key() == a.key; });
        if (found == std::end(kActions))
            return jsonText(it.key()) +
                   " is not a script action (key_down, key_up, pointer_down, pointer_up, click, call, advert, "
                   "wait_scene, wait_node)";
        if (action) return "holds two actions, \"" + std::string(action->key) + "\" and " + jsonText(it.key());
        action = found;
    }
    if (!action) return "names no action";
    const bool wait = action->kind == Kind::WaitScene || action->kind == Kind::WaitNode;
    if (json.contains("t")) {
        const auto& t = json["t"];
        // The type is tested first because get<double>() throws on a value that is not a number.
        if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.0)
            return "\"t\": " + datafile::quote(t) + " is not a time in seconds at or after 0";
        step.t = t.get<double>();
    } else if (wait) {
        // After a step at 3 the wait also gets 3, so it starts as soon as that step has been
        // played.
        step.t = previous;
    } else {
        return "\"t\" is missing";
    }
    const auto& value = json[action->key];
    if (!value.is_string() || value.get<std::string>().empty())
        return "\"" + std::string(action->key) + "\": " + datafile::quote(value) + " is not a non-empty text";
    const std::string arg = value.get<std::string>();
    step.kind = action->kind;

    switch (step.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
            // Lowered first, so "A" and "a" name the same key.
            const auto key = engine::keyFromName(lower(arg));
            if (!key || *key == engine::Key::Unknown) return jsonText(arg) + " is not a key name";
            step.key = *key;
            return {};
        }
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::Click:
        case Kind::WaitNode:
            step.target = arg;
            return {};
        case Kind::WaitScene: {
            // Checked at load time, because a wait for a misspelt scene could never be met and
            // would hold the rest of the script.
            const auto scenes = gameSceneNames();
            if (std::find(scenes.begin(), scenes.end(), arg) == scenes.end())
                return jsonText(arg) + " is not a scene of the game";
            step.target = arg;
            return {};
        }
        case Kind::Call: {
            // "Component.Operation(argument)": the prefix ends at the first dot before the
            // argument, which may hold dots of its own.
            std::string operation = arg;
            const std::size_t dot = arg.find('.');
            // In "Comp.Go(1.5)" the dot comes before the bracket and splits off Comp; in "Go(1.5)"
            // it belongs to the argument. Without a bracket find() gives npos, which is larger
            // than any position, so "Comp.Go" is split too.
            if (dot != std::string::npos && dot < arg.find('(')) {
                step.component = arg.substr(0, dot);
                operation = arg.substr(dot + 1);
            }
            const ScriptComponent* component =
                step.component.empty() ? &raceController() : findScriptComponent(step.component);
            if (!component) {
                std::string known;
                for (const ScriptComponent& c : scriptComponents())
                    known += (known.empty() ? "" : ", ") + std::string(c.name);
                return jsonText(step.component) + " is not a component that takes calls (" + known + ")";
            }
            // Stored even when the script gave no prefix, because apply() looks the component up
            // again by this name.
            step.component = component->name;
            if (!splitCall(operation, step.target, step.argument))
                return jsonText(arg) + " is not Name or Name(argument), with an optional \"Component.\" in front";
            const auto names = component->operations();
            if (std::find(names.begin(), names.end(), step.target) == names.end())
                return jsonText(step.target) + " is not an operation of " +
                       (component == &raceController() ? std::string("the race controller")
                                                       : std::string(component->name));
            return {};
        }
        case Kind::Advert: {
            if (!splitCall(arg, step.target, step.argument)) return jsonText(arg) + " is not Name or Name(argument)";
            const auto known = std::find_if(std::begin(kAdvertOperations), std::end(kAdvertOperations),
                                            [&](const char* op) { return step.target == op; });
            if (known == std::end(kAdvertOperations))
                return jsonText(step.target) + " is not an operation of the advert bridge";
            return {};
        }
    }
    return {};
}

}  // namespace

ScriptLoad parseScript(std::istream& in, const std::string& label) {
    ScriptLoad out;
    std::string text;
    int line = 0;
    double last = 0.0;
    int lastLine = 0;  // 0 at the start and after a wait: times count afresh
    while (std::getline(in, text)) {
        ++line;
        // Blank lines are skipped but still counted, so the line numbers in messages match the
        // file.
        if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) continue;
        ScriptStep step;
        step.line = line;
        std::string why = readStep(text, lastLine > 0 ? last : 0.0, step);
        // Equal times are allowed and play in file order. Times 1, 4, 0.5 are refused at the third
        // line, but with a wait between 4 and 0.5 they are accepted.
        if (why.empty() && lastLine > 0 && step.t < last)
            why = "\"t\": " + seconds(step.t) + " comes before the " + seconds(last) + " of line " +
                  std::to_string(lastLine);
        if (!why.empty()) {
            // One bad line voids the whole script, so the caller never gets the steps before it as
            // if they were complete.
            out.steps.clear();
            out.error = label + ": line " + std::to_string(line) + ": " + why;
            return out;
        }
        last = step.t;
        lastLine = line;
        // The player restarts its time when a wait is met, so the next line has no earlier time to
        // be measured against.
        if (step.kind == Kind::WaitScene || step.kind == Kind::WaitNode) lastLine = 0;
        out.steps.push_back(std::move(step));
    }
    return out;
}

ScriptLoad loadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        ScriptLoad out;
        out.error = path + ": cannot be read";
        return out;
    }
    return parseScript(in, path);
}

bool ScriptPlayer::apply(engine::World& world, engine::Input* input, const ScriptStep& step, std::string& why) {
    switch (step.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            // input may be null; key steps then fail with a reason, while the other kinds of step
            // still work.
            if (!input) {
                why = "no keyboard input in this run";
                return false;
            }
            input->setKey(step.key, step.kind == Kind::KeyDown);
            return true;
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::Click: {
            engine::Node* node = world.find(step.target);
            if (!node) {
                why = "no node " + jsonText(step.target) + " is shown in the scene";  // hidden ones are not found
                return false;
            }
            const bool pressed = step.kind == Kind::PointerDown ? engine::UiEvents::pointerDown(*node)
                                 : step.kind == Kind::PointerUp ? engine::UiEvents::pointerUp(*node)
                                                                : engine::UiEvents::click(*node);
            if (!pressed) why = jsonText(step.target) + " is no button that can be pressed now";
            return pressed;
        }
        case Kind::Call: {
            // Looked up at each call, so a step carries only names and no pointer into a scene
            // that may have gone.
            const ScriptComponent* component = findScriptComponent(step.component);
            return component && component->call(world, step.target, step.argument, why);
        }
        case Kind::WaitScene:
        case Kind::WaitNode:
            return true;  // met before it is applied (see applyDue)
        case Kind::Advert: {
            platform::HostCall call{std::string(adverts::kBridgeNodeName), step.target, step.argument};
            if (adverts::deliverHostCall(world, call)) return true;
            why = "the advert bridge did not take " + jsonText(step.target);
            return false;
        }
    }
    return false;
}

namespace {

// A new scene is authored with screens its set-up then hides, so nothing of it counts before
// its first frame has run.
bool waitMet(engine::World& world, const ScriptStep& step, int sceneFrames) {
    // The count is 0 in the call that first sees a new scene, so a wait can be met in the
    // following call at the earliest.
    if (sceneFrames < 1) return false;
    if (step.kind == Kind::WaitScene) return world.activeScene().name() == step.target;
    const engine::Node* node = world.find(step.target);
    return node && node->activeInHierarchy();
}

}  // namespace

void ScriptPlayer::applyDue(engine::World& world, engine::Input* input, double now, std::ostream& err) {
    // A scene change is recognised by address. The count starts again at 0 so that waitMet() does
    // not judge a new scene by the frames of the old one.
    if (&world.activeScene() != scene_) {
        scene_ = &world.activeScene();
        sceneFrames_ = 0;
    } else {
        ++sceneFrames_;
    }
    // Plays everything that has fallen due, so steps that became due between two calls are late
    // but not lost. With a wait met at 12.0, a step with "t" 0.5 is due at 12.5.
    while (next_ < steps_.size() && steps_[next_].t <= now - sectionStart_) {
        const ScriptStep& step = steps_[next_];
        if (step.kind == Kind::WaitScene || step.kind == Kind::WaitNode) {
            waiting_ = !waitMet(world, step, sceneFrames_);
            // Returns without advancing next_, so the same wait is tried again in the next call
            // and nothing after it can overtake it.
            if (waiting_) return;
            // The new stretch begins when the wait is met, not at the wait's own "t", so a slow
            // load shifts all later steps along with it.
            sectionStart_ = now;
        }
        // Advanced before the step is applied, so a failing step is reported and counted once and
        // the script goes on with the next.
        ++next_;
        std::string why;
        if (!apply(world, input, step, why)) {
            ++failures_;
            err << "motostreet: " << label_ << ": line " << step.line << ": " << why << "\n";
        }
    }
}

bool ScriptPlayer::reportUnplayed(std::ostream& err) const {
    // False means that the script was played to its end, although single steps may have failed.
    if (next_ >= steps_.size()) return false;
    const ScriptStep& step = steps_[next_];
    // Includes the step named in the message, so the count is added only when others follow it.
    const std::size_t left = steps_.size() - next_;
    err << "motostreet: " << label_ << ": line " << step.line << ": ";
    // waiting_ is true only while the next step is a wait that was tried and not met; a wait whose
    // time had not come is reported as not yet due.
    if (waiting_)
        err << "the run ended while waiting for " << (step.kind == Kind::WaitScene ? "the scene " : "the node ")
            << jsonText(step.target);
    else
        err << "the run ended before this step was due";
    if (left > 1) err << " (" << left << " steps not played)";
    err << "\n";
    return true;
}

}  // namespace app
