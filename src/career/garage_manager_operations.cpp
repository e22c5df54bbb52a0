/*
 * Lets scripts trigger the garage's button actions by name. One constant table pairs each name
 * with a call on a Garage_Manager; callOperation() searches it and runs the match, while
 * operationNames() lists the same table, so a new entry reaches both at once.
 */
#include <array>

#include "career/garage_manager.h"

namespace {

// The call is a plain function pointer. Lambdas convert to it only without captures, so the
// manager comes in as a parameter.
struct Operation {
    std::string_view name;
    void (*call)(Garage_Manager&);
};

// The operations the garage's buttons call; none takes an argument.
constexpr std::array kOperations = {
    Operation{"DisplayNextBike", [](Garage_Manager& g) { g.DisplayNextBike(); }},
    Operation{"DisplayPrevBike", [](Garage_Manager& g) { g.DisplayPrevBike(); }},
    Operation{"FillValuesForCurrentBike", [](Garage_Manager& g) { g.FillValuesForCurrentBike(); }},
    Operation{"BuyBike", [](Garage_Manager& g) { g.BuyBike(); }},
    Operation{"ConfirmBuying", [](Garage_Manager& g) { g.ConfirmBuying(); }},
    Operation{"CancelBuying", [](Garage_Manager& g) { g.CancelBuying(); }},
    Operation{"GoNextToCharacterSelection", [](Garage_Manager& g) { g.GoNextToCharacterSelection(); }},
    Operation{"GoNextToLevelSelection", [](Garage_Manager& g) { g.GoNextToLevelSelection(); }},
    Operation{"LevelsBack", [](Garage_Manager& g) { g.LevelsBack(); }},
    Operation{"GoBack", [](Garage_Manager& g) { g.GoBack(); }},
    Operation{"ResetCamera", [](Garage_Manager& g) { g.ResetCamera(); }},
    Operation{"InitializeRiderLocks", [](Garage_Manager& g) { g.InitializeRiderLocks(); }},
    Operation{"UpgradeEngine", [](Garage_Manager& g) { g.UpgradeEngine(); }},
    Operation{"UpgradeTyres", [](Garage_Manager& g) { g.UpgradeTyres(); }},
    Operation{"UpgradeBrakes", [](Garage_Manager& g) { g.UpgradeBrakes(); }},
    Operation{"ConfirmUpgradation", [](Garage_Manager& g) { g.ConfirmUpgradation(); }},
    Operation{"ConfirmUpgradeEngine", [](Garage_Manager& g) { g.ConfirmUpgradeEngine(); }},
    Operation{"ConfirmUpgradeBrakes", [](Garage_Manager& g) { g.ConfirmUpgradeBrakes(); }},
    Operation{"ConfirmUpgradeTyres", [](Garage_Manager& g) { g.ConfirmUpgradeTyres(); }},
};

}  // namespace

// Names come in table order. The views point at string literals and stay valid for the whole run.
std::vector<std::string_view> Garage_Manager::operationNames() {
    std::vector<std::string_view> names;
    for (const Operation& op : kOperations) names.push_back(op.name);
    return names;
}

// The name must match exactly, including case. True means that the operation was called, not that
// it had an effect: BuyBike with too few coins still returns true. The error text is written only
// on failure.
bool Garage_Manager::callOperation(std::string_view name, const std::optional<std::string>& argument,
                                   std::string& error) {
    for (const Operation& op : kOperations) {
        if (op.name != name) continue;
        // Even an empty string counts as an argument and is refused before anything runs.
        if (argument) {
            error = std::string(op.name) + " takes no argument, got \"" + *argument + "\"";
            return false;
        }
        op.call(*this);
        return true;
    }
    error = "Garage_Manager has no operation \"" + std::string(name) + "\"";
    return false;
}
