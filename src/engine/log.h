#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

// The debug log: English lines for developers on standard error. The game may switch it off
// for the rest of the run (as a shipped build does); --verbose keeps it on regardless.
namespace engine::log {

enum class Level { Info, Warning, Error };

void setEnabled(bool enabled);
bool enabled();
// Developers' override: while forced on, setEnabled(false) is ignored.
void setForcedOn(bool forced);
// Replaces where lines go (tests capture them); an empty function restores standard error.
void setSink(std::function<void(Level, std::string_view)> sink);

void write(Level level, std::string_view line);

template <class... Args>
std::string concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

template <class... Args>
void info(const Args&... args) {
    if (enabled()) write(Level::Info, concat(args...));
}
template <class... Args>
void warning(const Args&... args) {
    if (enabled()) write(Level::Warning, concat(args...));
}
template <class... Args>
void error(const Args&... args) {
    if (enabled()) write(Level::Error, concat(args...));
}

}  // namespace engine::log
