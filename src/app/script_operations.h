#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace app {

// A component whose named operations a script may call as "Component.Operation(argument)":
// the race controller, and the menu's managers. Its names are known before any scene exists,
// so a whole script is checked before the run.
struct ScriptComponent {
    std::string_view name;                          // the component's class name
    std::vector<std::string_view> (*operations)();  // the names it accepts
    // Finds the component in the live scenes and runs the operation; false with the reason
    // when there is none or it refuses the argument.
    bool (*call)(engine::World& world, std::string_view operation, const std::optional<std::string>& argument,
                 std::string& error);
};

std::span<const ScriptComponent> scriptComponents();
// By class name; null when no such component takes script calls.
const ScriptComponent* findScriptComponent(std::string_view name);
// The race controller, which a call without a component prefix goes to.
const ScriptComponent& raceController();

}  // namespace app
