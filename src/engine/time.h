#pragma once

namespace engine {

// The clock the game reads. Scaled time stops with timeScale 0; unscaled time always runs.
// Inside a physics step deltaTime() is the fixed step, as game code expects.
class Time {
public:
    float timeScale = 1.0f;          // 1 normal, 0 frozen; pause and slow motion use it
    float fixedDeltaTime = 0.02f;    // seconds per physics step
    float maximumDeltaTime = 0.1f;   // seconds; a longer frame is cut so physics never explodes

    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    double timeSinceLevelLoad() const { return time() - levelLoadTime_; }
    long frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class World;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double levelLoadTime_ = 0.0;
    double accumulator_ = 0.0;
    long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
