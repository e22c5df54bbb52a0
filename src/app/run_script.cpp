#include "app/run_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "adverts/advert_bridge_builder.h"
#include "adverts/host_dispatcher.h"
#include "engine/node.h"
#include "engine/ui/ui_events.h"
#include "engine/world.h"
#include "platform/host_inbox.h"
#include "race/menu_manager.h"

namespace app {
namespace {

using Kind = ScriptStep::Kind;

struct ActionName {
    const char* key;
    Kind kind;
};
constexpr ActionName kActions[] = {
    {"key_down", Kind::KeyDown},     {"key_up", Kind::KeyUp}, {"pointer_down", Kind::PointerDown},
    {"pointer_up", Kind::PointerUp}, {"click", Kind::Click},  {"call", Kind::Call},
    {"advert", Kind::Advert},
};

// The advert bridge's operations the host may call.
constexpr const char* kAdvertOperations[] = {"ChangePlatform", "ReceiveRewardFromAndroid", "ShowLoopDialog",
                                             "ShowRewardPanel"};

std::string lower(std::string s) {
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
        if (text.back() != ')' || text.find('(', open + 1) != std::string::npos) return false;
        name = text.substr(0, open);
        argument = text.substr(open + 1, text.size() - open - 2);
    }
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::string jsonText(const std::string& s) { return nlohmann::json(s).dump(); }

// Seconds as the script would write them: 1, 2.5.
std::string seconds(double t) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, t);
    return std::string(text, result.ptr);
}

// One line's step, or the reason it is not one.
std::string readStep(const std::string& text, ScriptStep& step) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return "not a JSON object";
    if (!json.is_object()) return json.dump() + " is not a JSON object";
    if (!json.contains("t")) return "\"t\" is missing";
    const auto& t = json["t"];
    if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.0)
        return "\"t\": " + t.dump() + " is not a time in seconds at or after 0";
    step.t = t.get<double>();

    const ActionName* action = nullptr;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "t") continue;
        const auto found = std::find_if(std::begin(kActions), std::end(kActions),
                                        [&](const ActionName& a) { return it.key() == a.key; });
        if (found == std::end(kActions))
            return jsonText(it.key()) +
                   " is not a script action (key_down, key_up, pointer_down, pointer_up, click, call, advert)";
        if (action) return "holds two actions, \"" + std::string(action->key) + "\" and " + jsonText(it.key());
        action = found;
    }
    if (!action) return "names no action";
    const auto& value = json[action->key];
    if (!value.is_string() || value.get<std::string>().empty())
        return "\"" + std::string(action->key) + "\": " + value.dump() + " is not a non-empty text";
    const std::string arg = value.get<std::string>();
    step.kind = action->kind;

    switch (step.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const auto key = engine::keyFromName(lower(arg));
            if (!key || *key == engine::Key::Unknown) return jsonText(arg) + " is not a key name";
            step.key = *key;
            return {};
        }
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::Click:
            step.target = arg;
            return {};
        case Kind::Call: {
            if (!splitCall(arg, step.target, step.argument)) return jsonText(arg) + " is not Name or Name(argument)";
            const auto names = Menu_Manager::operationNames();
            if (std::find(names.begin(), names.end(), step.target) == names.end())
                return jsonText(step.target) + " is not an operation of the race controller";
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
    int lastLine = 0;
    while (std::getline(in, text)) {
        ++line;
        if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) continue;
        ScriptStep step;
        step.line = line;
        std::string why = readStep(text, step);
        if (why.empty() && lastLine > 0 && step.t < last)
            why = "\"t\": " + seconds(step.t) + " comes before the " + seconds(last) + " of line " +
                  std::to_string(lastLine);
        if (!why.empty()) {
            out.steps.clear();
            out.error = label + ": line " + std::to_string(line) + ": " + why;
            return out;
        }
        last = step.t;
        lastLine = line;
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
                why = "no node " + jsonText(step.target) + " in the scene";
                return false;
            }
            const bool pressed = step.kind == Kind::PointerDown ? engine::UiEvents::pointerDown(*node)
                                 : step.kind == Kind::PointerUp ? engine::UiEvents::pointerUp(*node)
                                                                : engine::UiEvents::click(*node);
            if (!pressed) why = jsonText(step.target) + " is no button that can be pressed now";
            return pressed;
        }
        case Kind::Call: {
            Menu_Manager* menu = world.findObjectOfType<Menu_Manager>();
            if (!menu) {
                why = "no race controller in the scene";
                return false;
            }
            return menu->callOperation(step.target, step.argument, why);
        }
        case Kind::Advert: {
            platform::HostCall call{std::string(adverts::kBridgeNodeName), step.target, step.argument};
            if (adverts::deliverHostCall(world, call)) return true;
            why = "the advert bridge did not take " + jsonText(step.target);
            return false;
        }
    }
    return false;
}

void ScriptPlayer::applyDue(engine::World& world, engine::Input* input, double now, std::ostream& err) {
    while (next_ < steps_.size() && steps_[next_].t <= now) {
        const ScriptStep& step = steps_[next_++];
        std::string why;
        if (!apply(world, input, step, why)) {
            ++failures_;
            err << "motostreet: " << label_ << ": line " << step.line << ": " << why << "\n";
        }
    }
}

}  // namespace app
