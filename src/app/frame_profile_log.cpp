/*
 * Builds one JSON line per frame in memory and writes it to a C stream. open() sets the wall and
 * processor baselines that afterFrame() subtracts, so it has to come first. A null file_ makes
 * afterFrame() do nothing; a failed write sets it to null and leaves the reason in error_ for
 * close() to return.
 */
#include "app/frame_profile_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/frame_profile.h"
#include "engine/world.h"

namespace app {
namespace {

// Processor seconds of the whole process (every thread: a software rasteriser's too).
double processCpuSeconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0.0;
    // 2 s and 500000000 ns give 2.5.
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The leading comma joins the object to the fields already in out; a profile without phases gives
// an empty object.
void appendPhases(std::string& out, const char* key, const engine::FrameProfile& profile) {
    out += ",\"";
    out += key;
    out += "\":{";
    bool first = true;
    for (const engine::FrameProfile::Phase& p : profile.phases()) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s\"%s\":%.1f", first ? "" : ",", p.name.c_str(), p.microseconds);
        out += buf;
        first = false;
    }
    out += "}";
}

}  // namespace

FrameProfileLog::FrameProfileLog(engine::World& world, engine::FrameProfile* render) : world_(world), render_(render) {
    world_.profile().setEnabled(true);
    if (render_) render_->setEnabled(true);
}

// The returned error is dropped here, so a caller that wants it calls close() first.
FrameProfileLog::~FrameProfileLog() { close(); }

std::string FrameProfileLog::open(const std::string& path) {
    path_ = path;
    opened_ = std::chrono::steady_clock::now();
    cpuAtOpen_ = processCpuSeconds();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return "--profile " + path + ": cannot be written (" + std::strerror(errno) + ")";
    return {};
}

void FrameProfileLog::afterFrame() {
    if (!file_) return;
    char head[160];
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
    std::snprintf(head, sizeof head, "{\"frame\":%ld,\"t\":%.4f,\"wall\":%.4f,\"cpu\":%.4f",
                  static_cast<long>(world_.time().frameCount()), world_.time().time(), wall,
                  processCpuSeconds() - cpuAtOpen_);
    std::string line = head;
    appendPhases(line, "tick", world_.profile());
    if (render_) appendPhases(line, "render", *render_);
    line += "}\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) {
        // errno is read before fclose, which may change it.
        error_ = "--profile " + path_ + ": writing failed (" + std::strerror(errno) + ")";
        std::fclose(file_);
        file_ = nullptr;
    }
}

std::string FrameProfileLog::close() {
    // Buffered bytes may be written out only now, so a full disk can first show here; an earlier
    // error is kept.
    if (file_ && std::fclose(file_) != 0 && error_.empty())
        error_ = "--profile " + path_ + ": writing failed (" + std::strerror(errno) + ")";
    file_ = nullptr;
    return error_;
}

}  // namespace app
