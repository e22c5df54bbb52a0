#pragma once

namespace engine {

class World;

// Where frames come from and go to. The headless host hands out fixed 1/60 s frames as fast
// as the machine allows; the window host measures real frame times, pumps events and draws.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // Before a frame: the frame's length in seconds; false ends the loop (window closed).
    virtual bool beginFrame(float& frameSeconds) = 0;
    // After the world's frame: draw and present.
    virtual void endFrame(World&) {}
};

class FixedFrameHost : public FrameHost {
public:
    explicit FixedFrameHost(float frameSeconds = 1.0f / 60.0f) : frameSeconds_(frameSeconds) {}
    bool beginFrame(float& frameSeconds) override {
        frameSeconds = frameSeconds_;
        return true;
    }

private:
    float frameSeconds_;
};

// Runs frames until the host stops, the world asks to quit or maxFrames (when >= 0) have run.
// Returns the world's exit code.
int runMainLoop(World& world, FrameHost& host, long maxFrames = -1);

}  // namespace engine
