/*
 * Holds the log's switch and its output target; write does not check the switch, the header's
 * templates do that before building a line.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine::log {
namespace {
bool g_enabled = true;
bool g_forced = false;
std::function<void(Level, std::string_view)> g_sink;
}  // namespace

// While forced is set, the result stays true whatever is asked.
void setEnabled(bool on) { g_enabled = on || g_forced; }
bool enabled() { return g_enabled; }
void setForcedOn(bool forced) {
    g_forced = forced;
    if (forced) g_enabled = true;
}
void setSink(std::function<void(Level, std::string_view)> sink) { g_sink = std::move(sink); }

void write(Level level, std::string_view line) {
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    // A string_view need not end in a null, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

}  // namespace engine::log
