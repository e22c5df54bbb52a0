/*
 * Plays a replay back by moving one position, step_, through the recorded physics steps and
 * drawing the state at that step. Each update() first applies keys, then a drag on the seek bar,
 * then advances by elapsed time unless paused, and ends in show(), which poses the puppets and
 * fills the HUD texts and the bar. Times on the time line are derived from step_ and the header's
 * stepSeconds and count from the first sample, not from step 0. The puppets, their file and the
 * widgets may be absent; the code then falls back to defaults or skips them.
 */
#include "replay/replay_viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bike/bike_camera.h"
#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/scene_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace replay {
namespace {

constexpr double kKeySeekSeconds = 5.0;

std::string minutes(double s) {
    // Cuts off the fraction: 75.9 seconds shows as 1:15.
    const long total = static_cast<long>(std::max(0.0, s));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", total / 60, total % 60);
    return buf;
}

void setText(const engine::Weak<engine::Text>& t, const std::string& s) {
    if (engine::Text* text = t.get()) text->setText(s);
}

}  // namespace

double ReplayViewer::firstStep() const {
    const PosePuppets* p = puppets.get();
    return p && p->file && !p->file->poses.empty() ? p->file->poses.front().step : 0.0;
}
double ReplayViewer::lastStep() const {
    const PosePuppets* p = puppets.get();
    return p && p->file && !p->file->poses.empty() ? p->file->poses.back().step : 0.0;
}
double ReplayViewer::seconds() const {
    const PosePuppets* p = puppets.get();
    return p && p->file ? (step_ - firstStep()) * p->file->header.stepSeconds : 0.0;
}
double ReplayViewer::duration() const {
    const PosePuppets* p = puppets.get();
    return p && p->file ? (lastStep() - firstStep()) * p->file->header.stepSeconds : 0.0;
}

void ReplayViewer::Faster() { speedIndex_ = std::min(speedIndex_ + 1, static_cast<int>(std::size(kSpeeds)) - 1); }
void ReplayViewer::Slower() { speedIndex_ = std::max(speedIndex_ - 1, 0); }

void ReplayViewer::SeekTo(int perMille) {
    // With samples from step 100 to 500, 250 per mille lands on step 200; values out of range stop
    // at an end.
    const double f = std::clamp(perMille, 0, 1000) / 1000.0;
    step_ = firstStep() + f * (lastStep() - firstStep());
    show();
}

void ReplayViewer::Back() {
    if (quitOnBack)
        world().requestQuit(0);
    else
        world().scenes().loadScene("Main_Menu");
}

bool ReplayViewer::callOperation(std::string_view name, const std::optional<std::string>& argument,
                                 std::string& error) {
    if (name == "TogglePause") TogglePause();
    else if (name == "Faster") Faster();
    else if (name == "Slower") Slower();
    else if (name == "Back") Back();
    else if (name == "SeekTo") {
        int v = -1;
        if (!argument || std::sscanf(argument->c_str(), "%d", &v) != 1 || v < 0 || v > 1000) {
            error = "SeekTo takes a per mille 0 .. 1000";
            return false;
        }
        SeekTo(v);
    } else {
        error = "\"" + std::string(name) + "\" is not an operation of the replay viewer";
        return false;
    }
    return true;
}

void ReplayViewer::start() {
    step_ = firstStep();
    const PosePuppets* p = puppets.get();
    if (p && p->file) {
        const ReplayHeader& h = p->file->header;
        char title[128];
        std::snprintf(title, sizeof title, "%s  %s", h.riders.empty() ? "" : h.riders[0].c_str(), h.date.c_str());
        setText(titleText, title);
    }
    show();
}

void ReplayViewer::readKeys() {
    const engine::Input* input = world().services().get<engine::Input>();
    if (!input) return;
    // Steps per second: at 0.02 s a step this is 50, so an arrow key moves 250 steps.
    const double perSecond = 1.0 / (puppets && puppets->file ? puppets->file->header.stepSeconds : 0.02);
    if (input->getKeyDown(engine::Key::Space)) TogglePause();
    if (input->getKeyDown(engine::Key::UpArrow)) Faster();
    if (input->getKeyDown(engine::Key::DownArrow)) Slower();
    // Only step_ changes here; the show() that closes update() makes the jump visible, even while
    // paused.
    if (input->getKeyDown(engine::Key::RightArrow)) step_ = std::min(lastStep(), step_ + kKeySeekSeconds * perSecond);
    if (input->getKeyDown(engine::Key::LeftArrow)) step_ = std::max(firstStep(), step_ - kKeySeekSeconds * perSecond);
    if (input->getKeyDown(engine::Key::Escape)) Back();
}

// A pointer held on the bar puts the position under it, so dragging scrubs.
void ReplayViewer::dragSeekBar() {
    const engine::Node* bar = seekBar.get();
    const auto* pointers = world().services().get<engine::PointerInput>();
    const engine::UiSystem* ui = engine::UiSystem::of(world());
    if (!bar || !pointers || !ui) return;
    const auto corners = ui->windowCorners(*bar);
    if (!corners) return;
    const glm::vec2 tl = (*corners)[0], br = (*corners)[2];
    for (const engine::Pointer& p : pointers->pointers()) {
        const glm::vec2 d = p.downPosition;
        // Tests where the press began, not where the pointer is now, so a drag may leave the bar
        // and SeekTo() clamps it to an end. A bar without width is skipped, as the share below
        // divides by that width.
        if (d.x < tl.x || d.x > br.x || d.y < tl.y || d.y > br.y || br.x <= tl.x) continue;
        SeekTo(static_cast<int>(std::lround(1000.0f * (p.position.x - tl.x) / (br.x - tl.x))));
        return;
    }
}

void ReplayViewer::update() {
    readKeys();
    dragSeekBar();
    if (!paused_) {
        const PosePuppets* p = puppets.get();
        const double stepSeconds = p && p->file ? p->file->header.stepSeconds : 0.02;
        // Unscaled time keeps playback independent of the game's time scale. A 0.1 s frame at
        // speed 2 with 0.02 s steps adds 10 steps; at the last sample the position stays put.
        step_ = std::min(lastStep(), step_ + time().unscaledDeltaTime() * speed() / stepSeconds);
    }
    show();
}

void ReplayViewer::show() {
    PosePuppets* p = puppets.get();
    if (!p || !p->file) return;
    p->showAt(step_);
    const ReplayFile::Between at = p->file->at(step_);
    // The clock and rank come from the earlier sample as it stands, without blending, so they
    // change only from sample to sample.
    if (at.before) {
        const HudSample& h = at.before->hud;
        char clock[32];
        std::snprintf(clock, sizeof clock, "%.2f", h.clock);
        setText(clockText, clock);
        setText(rankText, std::to_string(h.rank) + "/" + std::to_string(p->file->header.riders.size()));
    }
    setText(timeText, minutes(seconds()) + " / " + minutes(duration()));
    char sp[16];
    std::snprintf(sp, sizeof sp, "%gx", speed());
    setText(speedText, sp);
    setText(pauseText, paused_ ? ">" : "||");
    if (engine::Node* fill = seekFill.get()) {
        const double d = duration();
        // A replay with a single sample has zero duration; the test avoids dividing 0 by 0 and
        // leaves the bar empty.
        fill->setLocalScale({d > 0.0 ? static_cast<float>(seconds() / d) : 0.0f, 1.0f, 1.0f});
    }
}

}  // namespace replay
