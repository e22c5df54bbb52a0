#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "replay/pose_puppets.h"
#include "replay/replay_file.h"

namespace engine {
class Text;
}
class BikeCamera;

namespace replay {

// What the playback scene shows, listed in world.services() by whoever starts it.
struct PlaybackRequest {
    std::shared_ptr<const ReplayFile> file;
    bool quitOnBack = false;  // started from the command line: "back" ends the game
};

// The playback screen's controller: moves the recording's time on by the frame's unscaled
// time times the chosen speed (0.25x to 4x), or not at all while paused, and shows it through
// the puppets and the HUD texts. The player seeks by dragging the bar (or Left / Right, 5 s),
// pauses with Space or the button, changes speed with Up / Down or the buttons, switches
// views with C (the race camera's own key) and goes back with Escape or the button.
class ReplayViewer : public engine::Component {
public:
    static constexpr float kSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

    engine::Weak<PosePuppets> puppets;
    engine::Weak<BikeCamera> camera;
    engine::Weak<engine::Node> seekBar;   // the bar's full width; a press or drag on it seeks
    engine::Weak<engine::Node> seekFill;  // scaled across with the position
    engine::Weak<engine::Text> timeText, speedText, clockText, rankText, pauseText, titleText;
    bool quitOnBack = false;

    void TogglePause() { paused_ = !paused_; }
    void Faster();
    void Slower();
    // Per mille of the whole recording.
    void SeekTo(int perMille);
    void Back();

    bool paused() const { return paused_; }
    float speed() const { return kSpeeds[speedIndex_]; }
    double seconds() const;      // the position, from the first sample
    double duration() const;     // the recording's length
    // Named operations for scripts: TogglePause, Faster, Slower, SeekTo(per mille), Back.
    bool callOperation(std::string_view name, const std::optional<std::string>& argument, std::string& error);
    static std::vector<std::string_view> operationNames() { return {"TogglePause", "Faster", "Slower", "SeekTo", "Back"}; }

    void start() override;
    void update() override;

private:
    void readKeys();
    void dragSeekBar();
    void show();
    double firstStep() const;
    double lastStep() const;

    double step_ = 0.0;
    int speedIndex_ = 2;
    bool paused_ = false;
};

}  // namespace replay
