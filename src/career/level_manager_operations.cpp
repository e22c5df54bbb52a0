/*
 * Runs Level_Manager's public operations by name for scripts. callOperation settles the name and
 * the argument before it calls anything, so a false return means that nothing ran and error holds
 * the reason.
 */
#include <charconv>

#include "career/level_manager.h"

namespace {

// The whole text must be one int: "12a" stops before the end, "+5" and " 5" do not start a number
// for from_chars, and a value too large for int sets ec.
bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

std::vector<std::string_view> Level_Manager::operationNames() {
    return {"ApplyLevel", "InitializeLevelStats", "LoadSelectedLevel"};
}

bool Level_Manager::callOperation(std::string_view name, const std::optional<std::string>& argument,
                                  std::string& error) {
    if (name == "ApplyLevel") {
        int level = 0;
        if (!argument) {
            error = "ApplyLevel needs a whole-number argument";
            return false;
        }
        if (!parseInt(*argument, level)) {
            error = "ApplyLevel: \"" + *argument + "\" is not a whole number";
            return false;
        }
        // A script naming a level the list lacks is a fault of the script: fail its run, not
        // just log it, as a tap can never ask for one.
        if (level < 0 || static_cast<std::size_t>(level) >= levelDetails.size()) {
            error = "ApplyLevel: level " + std::to_string(level) + " is not in the list (" +
                    std::to_string(levelDetails.size()) + " levels)";
            return false;
        }
        ApplyLevel(level);
        // True reports that the call was made; for a locked level ApplyLevel returns without
        // loading.
        return true;
    }
    // Unknown names are refused before the argument is looked at, which leaves just two names for
    // the final branch. A new operation has to be added here and in operationNames.
    if (name != "InitializeLevelStats" && name != "LoadSelectedLevel") {
        error = "Level_Manager has no operation \"" + std::string(name) + "\"";
        return false;
    }
    if (argument) {
        error = std::string(name) + " takes no argument, got \"" + *argument + "\"";
        return false;
    }
    if (name == "InitializeLevelStats")
        InitializeLevelStats();
    else
        LoadSelectedLevel();
    return true;
}
