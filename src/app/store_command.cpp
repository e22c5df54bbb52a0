/*
 * Runs one store command from its arguments and returns the exit code: 0 on success, 1 when a file
 * or the store fails, 2 on wrong usage. Options are read first, then the command name selects a
 * table row that fixes its operand count, then the operands are checked and converted. Only after
 * that is the store path settled and the store opened, so a mistyped command or a rejected import
 * never reaches the store. Results go to one stream and messages to the other.
 */
#include "store_command.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>
#include <system_error>
#include <variant>

#include "platform/sqlite_store.h"
#include "platform/store_path.h"
#include "store_json.h"
#include "store_transfer.h"

namespace app {
namespace {

enum class Action { list, getInt, getFloat, getString, setInt, setFloat, setString, clear, exportTo, importFrom };

struct CommandForm {
    std::string_view name;
    Action action;
    std::size_t operandCount;  // KEY, or KEY VALUE
};

// The operand count is matched exactly before any operand is read, which is what makes the later
// uses of operands[0] and operands[1] valid. A new command needs a row here, an Action and a case
// in the final switch.
constexpr CommandForm kForms[] = {
    {"list", Action::list, 0},
    {"get-int", Action::getInt, 1},
    {"get-float", Action::getFloat, 1},
    {"get-string", Action::getString, 1},
    {"set-int", Action::setInt, 2},
    {"set-float", Action::setFloat, 2},
    {"set-string", Action::setString, 2},
    {"clear", Action::clear, 0},
    {"export", Action::exportTo, 1},
    {"import", Action::importFrom, 1},
};

constexpr std::string_view kUsage =
    "usage: motostreet store [--store PATH] COMMAND\n"
    "commands:\n"
    "  list                    print every key and its value as one JSON object\n"
    "  get-int KEY             print the integer under KEY (0 if it holds none)\n"
    "  get-float KEY           print the float under KEY (0 if it holds none)\n"
    "  get-string KEY          print the string under KEY (empty if it holds none)\n"
    "  set-int KEY VALUE       store a 32-bit integer under KEY\n"
    "  set-float KEY VALUE     store a finite 32-bit float under KEY\n"
    "  set-string KEY VALUE    store a UTF-8 string under KEY\n"
    "  clear                   remove every key\n"
    "  export FILE             write the whole store to FILE as versioned JSON\n"
    "  import FILE             replace the whole store with an export, checked first\n"
    "options:\n"
    "  --store PATH            the store file (default: $XDG_DATA_HOME/motostreet/progress.db,\n"
    "                          else ~/.local/share/motostreet/progress.db)\n"
    "  -h, --help              print this text\n";

// Callers return this 2 directly, so a script can tell wrong usage from a command that failed
// while running, which gives 1.
int usageError(std::ostream& err, const std::string& what) {
    err << "motostreet store: " << what << "\n" << kUsage;
    return 2;
}

// Keys and strings reach the store and the JSON listing as they are, so they must be
// well-formed UTF-8: no stray bytes, overlong forms, surrogates or values past U+10FFFF.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        char32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            // Reached by 80 to BF, which only continue a sequence, by C0 and C1, which could only
            // begin overlong forms, and by F5 to FF, which begin nothing valid.
            return false;
        }
        // Keeps the loop below from reading past the end. The subtraction cannot wrap, since i is
        // below the size here; a lone E2 as the last byte leaves 1 < 3 and is refused.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // The lead byte alone does not rule out every bad value. E0 80 80 decodes to 0, below the
        // 0x800 a three-byte form must reach; ED A0 80 gives the surrogate 0xD800; F4 90 80 80
        // gives 0x110000, past the last code point.
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// Whole string or nothing: "12x", " 12" and "" are refused rather than read as 12 or 0.
template <typename T>
std::errc parseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    // from_chars ignores the locale and skips neither leading spaces nor a plus sign, so "+5" is
    // refused too.
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // On "12x" the conversion succeeds and stops at the x, so only this comparison catches the
    // leftover text. A range error is passed on unchanged, letting the caller word it differently.
    if (ec == std::errc() && stop != end) return std::errc::invalid_argument;
    return ec;
}

}  // namespace

int runStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string storePath;
    bool storeGiven = false;
    std::size_t next = 0;
    // Options count only before the command: the loop ends at the first argument without a leading
    // dash.
    for (; next < args.size() && args[next].starts_with('-'); ++next) {
        const std::string& option = args[next];
        if (option == "-h" || option == "--help") {
            out << kUsage;
            return 0;
        }
        std::string path;
        if (option == "--store") {
            if (next + 1 == args.size()) return usageError(err, "--store needs a PATH");
            // The path is taken as it stands, even if it begins with a dash. The increment here
            // steps onto it, and the loop's own then moves past it.
            path = args[++next];
        } else if (option.starts_with("--store=")) {
            path = option.substr(std::string_view("--store=").size());
        } else {
            return usageError(err, "unknown option '" + option + "'");
        }
        // Both spellings meet here, so "--store a --store=b" is refused as well.
        if (storeGiven) return usageError(err, "--store is given more than once");
        if (path.empty()) return usageError(err, "--store needs a non-empty PATH");
        storePath = std::move(path);
        storeGiven = true;
    }

    if (next == args.size()) return usageError(err, "missing COMMAND");
    const std::string& name = args[next++];
    const CommandForm* form = nullptr;
    for (const CommandForm& candidate : kForms) {
        if (candidate.name == name) form = &candidate;
    }
    if (!form) return usageError(err, "unknown command '" + name + "'");

    // Everything after the command is taken literally, so a string value may start with "-".
    const std::vector<std::string> operands(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    if (operands.size() < form->operandCount) {
        const bool fileOperand = form->action == Action::exportTo || form->action == Action::importFrom;
        return usageError(err, name + " needs " + (fileOperand ? "FILE" : form->operandCount == 1 ? "KEY" : "KEY VALUE"));
    }
    if (operands.size() > form->operandCount) {
        // The index picks the first surplus operand: "get-int a b" complains about 'b'.
        return usageError(err, "too many arguments for " + name + ": '" + operands[form->operandCount] + "'");
    }

    const bool fileCommand = form->action == Action::exportTo || form->action == Action::importFrom;
    std::string key;
    if (fileCommand) {
        if (operands[0].empty()) return usageError(err, name + " needs a non-empty FILE");
    } else if (form->operandCount >= 1) {
        key = operands[0];
        if (key.empty()) return usageError(err, "KEY must not be empty");
        if (!isValidUtf8(key)) return usageError(err, "KEY is not valid UTF-8");
    }
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    if (form->action == Action::setInt) {
        const std::string& text = operands[1];
        const std::errc ec = parseNumber(text, intValue);
        // 3000000000 is above 2147483647 and ends here, while "1.5" stops at the dot and gets the
        // message below.
        if (ec == std::errc::result_out_of_range) {
            return usageError(err, "VALUE '" + text + "' is out of the 32-bit integer range");
        }
        if (ec != std::errc()) return usageError(err, "VALUE '" + text + "' is not a whole number");
    } else if (form->action == Action::setFloat) {
        const std::string& text = operands[1];
        const std::errc ec = parseNumber(text, floatValue);
        if (ec == std::errc::result_out_of_range) {
            return usageError(err, "VALUE '" + text + "' is out of the 32-bit float range");
        }
        if (ec != std::errc()) return usageError(err, "VALUE '" + text + "' is not a number");
        // from_chars reads "inf" and "nan" without an error, so they have to be turned away
        // separately.
        if (!std::isfinite(floatValue)) return usageError(err, "VALUE '" + text + "' is not finite");
    } else if (form->action == Action::setString && !isValidUtf8(operands[1])) {
        // An empty VALUE is well-formed and passes, unlike an empty KEY.
        return usageError(err, "VALUE is not valid UTF-8");
    }

    // An import is read and checked whole before the store is even opened.
    StoreImport imported;
    if (form->action == Action::importFrom) {
        std::ifstream in(operands[0], std::ios::binary);
        if (!in) {
            err << "motostreet store: " << operands[0] << ": cannot be read (" << std::strerror(errno) << ")\n";
            return 1;
        }
        // The file was opened in binary mode, so the parser sees its bytes without newline
        // translation; an empty file reaches it as an empty string.
        std::ostringstream text;
        text << in.rdbuf();
        imported = parseStoreExport(text.str(), operands[0]);
        if (!imported.error.empty()) {
            err << "motostreet store: " << imported.error << "; the store is unchanged\n";
            return 1;
        }
    }

    // The default is worked out only when no path was given, so --store still works where no
    // default can be found.
    if (!storeGiven) {
        platform::StorePathResult resolved = platform::defaultStorePath();
        if (!resolved.isValid()) {
            err << "motostreet store: " << resolved.error << "\n";
            return 1;
        }
        storePath = std::move(resolved.path);
    }
    platform::SqliteStore::OpenResult opened = platform::SqliteStore::open(storePath, err);
    if (!opened.isValid()) {
        err << "motostreet store: " << opened.error << "\n";
        return 1;
    }
    // The reference points into what opened holds, so opened must stay alive until the function
    // returns.
    platform::SqliteStore& store = *opened.store;

    // Reading commands and the export return from their own case. Those that change the store
    // break out instead, to share the write check after the switch; a new writing command must do
    // the same, or a failed write would go out as 0.
    switch (form->action) {
        case Action::list:
            out << storeJsonText(store) << "\n";
            return 0;
        case Action::getInt:
            out << store.getInt(key) << "\n";
            return 0;
        case Action::getFloat:
            out << shortestFloatText(store.getFloat(key)) << "\n";
            return 0;
        case Action::getString:
            out << store.getString(key) << "\n";
            return 0;
        case Action::setInt:
            store.setInt(key, intValue);
            break;
        case Action::setFloat:
            store.setFloat(key, floatValue);
            break;
        case Action::setString:
            store.setString(key, operands[1]);
            break;
        case Action::clear:
            store.clearAll();
            break;
        case Action::exportTo: {
            if (const std::string error = writeStoreExport(store, operands[0]); !error.empty()) {
                err << "motostreet store: " << error << "\n";
                return 1;
            }
            return 0;
        }
        case Action::importFrom:
            replaceStore(store, imported.entries);
            break;
    }
    // The store has already reported the failure on `err`; the exit code tells scripts.
    return store.writeError().empty() ? 0 : 1;
}

}  // namespace app
