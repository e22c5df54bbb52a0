#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

// What a scene builder gets: the world to create nodes in and a way to split the work into
// steps, so that a background load spreads it over several frames.
class SceneBuild {
public:
    explicit SceneBuild(World& world) : world_(world) {}
    World& world() { return world_; }
    void then(std::function<void()> step) { steps_.push_back(std::move(step)); }

private:
    friend class SceneManager;
    World& world_;
    std::deque<std::function<void()>> steps_;
};

using SceneBuilder = std::function<void(SceneBuild&)>;

// A background scene load. progress() runs from 0 to 0.9 while the scene is built and
// reaches 1 when it has been activated; activation waits while allowSceneActivation is false.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    float progress_ = 0.0f;
    bool done_ = false;
};

// Scenes are registered by name; the build index is the order of registration, so the
// first registered scene ("Main_Menu") has index 0.
class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    void registerScene(std::string name, SceneBuilder builder);
    int buildIndexOf(const std::string& name) const;  // -1 when unknown
    std::size_t sceneCount() const { return entries_.size(); }
    const std::string& nameAt(int buildIndex) const { return entries_.at(static_cast<std::size_t>(buildIndex)).name; }

    // Replaces the active scene: at once when called outside a frame, otherwise at the end
    // of the current frame. Returns false for an unknown scene.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    // Builds the scene over the following frames, one build step per frame, then activates it.
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);

    // Called by the world at the end of every frame.
    void endOfFrame();
    bool loading() const { return current_ != nullptr || !queue_.empty(); }

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    struct Load {
        int index = 0;
        std::shared_ptr<AsyncLoad> async;  // null for an immediate load
        std::unique_ptr<SceneBuild> build;
        std::size_t totalSteps = 0;
        std::size_t doneSteps = 0;
        bool started = false;
    };

    void startBuild(Load& load);
    bool runOneStep(Load& load);  // false when no steps remain
    void finish(Load& load);
    void runImmediate(int index);

    World& world_;
    std::vector<Entry> entries_;
    std::deque<std::unique_ptr<Load>> queue_;
    std::unique_ptr<Load> current_;
    int pendingImmediate_ = -1;
};

}  // namespace engine
