#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Operations of a menu component called by name (scripts, tools), with strictly parsed
// arguments: an operation takes no argument, a bool ("true"/"false"/"1"/"0") or a whole
// number, and anything else is refused with a message naming the operation and the text.
namespace shell {

enum class ArgumentKind { None, Bool, Int };

template <class T>
struct NamedOperation {
    std::string_view name;
    ArgumentKind argument;
    void (*call)(T&, int);  // the parsed argument (bools as 0/1); unused for None
};

// Checks `argument` against `kind`; on success `value` holds it (0 for None).
bool parseOperationArgument(std::string_view operation, ArgumentKind kind, const std::optional<std::string>& argument,
                            int& value, std::string& error);

template <class T>
bool callNamedOperation(std::span<const NamedOperation<T>> operations, std::string_view component, T& target,
                        std::string_view name, const std::optional<std::string>& argument, std::string& error) {
    for (const NamedOperation<T>& op : operations) {
        if (op.name != name) continue;
        int value = 0;
        if (!parseOperationArgument(op.name, op.argument, argument, value, error)) return false;
        op.call(target, value);
        return true;
    }
    error = std::string(component) + " has no operation \"" + std::string(name) + "\"";
    return false;
}

template <class T>
std::vector<std::string_view> namedOperationNames(std::span<const NamedOperation<T>> operations) {
    std::vector<std::string_view> names;
    for (const NamedOperation<T>& op : operations) names.push_back(op.name);
    return names;
}

}  // namespace shell
