/*
 * Turns the text that comes with a named operation into the int its callback receives, following
 * the operation's declared argument kind. callNamedOperation runs this after a name has matched
 * and makes the call only when it returns true, so a refused argument does not reach the target.
 */
#include "shell/named_operations.h"

#include <charconv>

namespace shell {

bool parseOperationArgument(std::string_view operation, ArgumentKind kind, const std::optional<std::string>& argument,
                            int& value, std::string& error) {
    const std::string name(operation);
    // None and a false bool return without setting the value again, so they rely on this 0.
    value = 0;
    switch (kind) {
        case ArgumentKind::None:
            if (argument) {
                error = name + " takes no argument, got \"" + *argument + "\"";
                return false;
            }
            return true;
        case ArgumentKind::Bool:
            if (!argument) {
                error = name + " needs a true/false argument";
                return false;
            }
            if (*argument == "true" || *argument == "1") {
                value = 1;
                return true;
            }
            if (*argument == "false" || *argument == "0") return true;
            error = name + ": \"" + *argument + "\" is not true or false";
            return false;
        case ArgumentKind::Int: {
            if (!argument) {
                error = name + " needs a whole-number argument";
                return false;
            }
            const char* end = argument->data() + argument->size();
            // from_chars skips no spaces, takes no plus sign and stops at the first character it
            // cannot use. "-5" gives -5, "12x" is refused because ptr stops before end, and a
            // number too large for int sets ec.
            const auto [ptr, ec] = std::from_chars(argument->data(), end, value);
            if (argument->empty() || ec != std::errc() || ptr != end) {
                error = name + ": \"" + *argument + "\" is not a whole number";
                return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace shell
