/*
 * Runs a Menu_Manager operation chosen by text. A call looks the name up in one constant table,
 * checks the argument against the kind stored there, parses it into an int and passes it to the
 * entry's function, which forwards to the ordinary method. The list of names is read from the same
 * table, so a new entry becomes callable and listed together.
 */
#include <array>
#include <charconv>

#include "race/menu_manager.h"

namespace {

enum class Argument { None, Int, Bool };

struct Operation {
    std::string_view name;
    Argument argument;
    // A plain function pointer is enough because the table's lambdas capture nothing; one with a
    // capture would not convert.
    void (*call)(Menu_Manager&, int);  // the parsed argument (bools as 0/1); unused for None
};

// The operations the race scene's buttons and controls call.
constexpr std::array kOperations = {
    Operation{"ChooseLevel", Argument::Int, [](Menu_Manager& m, int v) { m.ChooseLevel(v); }},
    Operation{"EnableLevelSelection", Argument::Bool, [](Menu_Manager& m, int v) { m.EnableLevelSelection(v != 0); }},
    Operation{"SetControlsTo", Argument::Int, [](Menu_Manager& m, int v) { m.SetControlsTo(v); }},
    Operation{"PauseGame", Argument::Bool, [](Menu_Manager& m, int v) { m.PauseGame(v != 0); }},
    Operation{"ToggleSound", Argument::None, [](Menu_Manager& m, int) { m.ToggleSound(); }},
    Operation{"Replay", Argument::Int, [](Menu_Manager& m, int v) { m.Replay(v); }},
    Operation{"Home", Argument::None, [](Menu_Manager& m, int) { m.Home(); }},
    Operation{"HomePause", Argument::None, [](Menu_Manager& m, int) { m.HomePause(); }},
    Operation{"EnableRewardedScreen", Argument::Bool, [](Menu_Manager& m, int v) { m.EnableRewardedScreen(v != 0); }},
    Operation{"ResumeGameRewarded", Argument::None, [](Menu_Manager& m, int) { m.ResumeGameRewarded(); }},
    Operation{"EndGameRewarded", Argument::None, [](Menu_Manager& m, int) { m.EndGameRewarded(); }},
    Operation{"ShowTrialBikePromptWindow", Argument::Bool,
              [](Menu_Manager& m, int v) { m.ShowTrialBikePromptWindow(v != 0); }},
    Operation{"ShowVideoAdWarning", Argument::Bool, [](Menu_Manager& m, int v) { m.ShowVideoAdWarning(v != 0); }},
    Operation{"ConfimPurchasingTrialBike", Argument::None, [](Menu_Manager& m, int) { m.ConfimPurchasingTrialBike(); }},
    Operation{"NextGameResults", Argument::None, [](Menu_Manager& m, int) { m.NextGameResults(); }},
    Operation{"DoubleFinalResult", Argument::None, [](Menu_Manager& m, int) { m.DoubleFinalResult(); }},
    Operation{"PlayNextRace", Argument::None, [](Menu_Manager& m, int) { m.PlayNextRace(); }},
};

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    // Parsing stops at the first character that doesn't fit: "12a" yields 12 but leaves ptr before
    // end, so it is refused. A leading space or "+" fails outright, and a number too large for int
    // reports an error through ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Matching is exact and case-sensitive, so "True" is refused; value is left unchanged on failure.
bool parseBool(const std::string& text, int& value) {
    if (text == "true" || text == "1") {
        value = 1;
        return true;
    }
    if (text == "false" || text == "0") {
        value = 0;
        return true;
    }
    return false;
}

}  // namespace

// The views point at string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> Menu_Manager::operationNames() {
    std::vector<std::string_view> names;
    for (const Operation& op : kOperations) names.push_back(op.name);
    return names;
}

bool Menu_Manager::callOperation(std::string_view name, const std::optional<std::string>& argument,
                                 std::string& error) {
    const Operation* op = nullptr;
    for (const Operation& candidate : kOperations)
        if (candidate.name == name) op = &candidate;
    if (!op) {
        error = "Menu_Manager has no operation \"" + std::string(name) + "\"";
        return false;
    }
    const std::string opName(op->name);
    int value = 0;
    switch (op->argument) {
        case Argument::None:
            // Presence is what counts here: even an empty string is refused.
            if (argument) {
                error = opName + " takes no argument, got \"" + *argument + "\"";
                return false;
            }
            break;
        case Argument::Int:
            if (!argument) {
                error = opName + " needs a whole-number argument";
                return false;
            }
            if (!parseInt(*argument, value)) {
                error = opName + ": \"" + *argument + "\" is not a whole number";
                return false;
            }
            break;
        case Argument::Bool:
            if (!argument) {
                error = opName + " needs a true/false argument";
                return false;
            }
            if (!parseBool(*argument, value)) {
                error = opName + ": \"" + *argument + "\" is not true or false";
                return false;
            }
            break;
    }
    // Home, Replay and PlayNextRace can load a scene, which outside a frame destroys this
    // controller at once, so no member may be touched after this call. The true below means the
    // operation was called, not that it had an effect: DoubleFinalResult may pay nothing.
    op->call(*this, value);
    return true;
}
