/*
 * Keeps the registered scenes and loads them in two ways: an immediate load runs its build steps
 * in one go, a background load advances one step per endOfFrame call. Both pass through
 * startBuild, runOneStep and finish, while the world holds the scene under construction. A pending
 * immediate load is served before the background queue.
 */
#include "engine/scene_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
    // Registering a known name swaps its builder but keeps its build index.
    for (auto& e : entries_)
        if (e.name == name) {
            e.builder = std::move(builder);
            return;
        }
    entries_.push_back({std::move(name), std::move(builder)});
}

int SceneManager::buildIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::loadScene(const std::string& name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        log::error("Scene '", name, "' couldn't be loaded because it has not been registered");
        return false;
    }
    return loadScene(index);
}

bool SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(entries_.size())) {
        log::error("Scene with build index ", buildIndex, " couldn't be loaded: there are ", entries_.size(),
                   " scenes");
        return false;
    }
    // Inside a frame the request is only stored, so true means accepted, not yet loaded.
    if (world_.inFrame())
        pendingImmediate_ = buildIndex;  // the last request of the frame wins
    else
        runImmediate(buildIndex);
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        log::error("Scene '", name, "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto load = std::make_unique<Load>();
    load->index = index;
    load->async = std::make_shared<AsyncLoad>();
    load->async->name_ = name;
    // The handle is shared with the queued load, so a caller may drop it without cancelling the
    // load.
    auto handle = load->async;
    queue_.push_back(std::move(load));
    return handle;
}

void SceneManager::startBuild(Load& load) {
    const Entry& entry = entries_[static_cast<std::size_t>(load.index)];
    world_.beginBuild(std::make_unique<Scene>(entry.name, load.index));
    load.build = std::make_unique<SceneBuild>(world_);
    world_.setBuildStepRunning(true);
    if (entry.builder) entry.builder(*load.build);
    world_.setBuildStepRunning(false);
    load.totalSteps = load.build->steps_.size() + 1;  // the builder call itself is a step
    load.doneSteps = 1;
    load.started = true;
}

// An empty queue leaves doneSteps unchanged, so endOfFrame can keep calling this while a finished
// build waits for permission to activate.
bool SceneManager::runOneStep(Load& load) {
    if (load.build->steps_.empty()) return false;
    auto step = std::move(load.build->steps_.front());
    load.build->steps_.pop_front();
    world_.setBuildStepRunning(true);
    step();
    world_.setBuildStepRunning(false);
    ++load.doneSteps;
    return true;
}

void SceneManager::finish(Load& load) {
    world_.activateBuiltScene();
    // Progress and done are set after activation, so code that runs during it still sees an
    // unfinished load.
    if (load.async) {
        load.async->progress_ = 1.0f;
        load.async->done_ = true;
    }
}

void SceneManager::runImmediate(int index) {
    if (current_) {
        // An immediate load overrides a background load that has not been activated.
        log::warning("Background load of '", entries_[static_cast<std::size_t>(current_->index)].name,
                     "' abandoned for an immediate load");
        // Only the load in progress is dropped; those in queue_ stay and start in later frames.
        world_.discardBuild();
        current_.reset();
    }
    Load load;
    load.index = index;
    startBuild(load);
    while (runOneStep(load)) {
    }
    finish(load);
}

void SceneManager::endOfFrame() {
    if (pendingImmediate_ >= 0) {
        // Cleared before the load runs, so a request stored meanwhile isn't overwritten and waits
        // for the next endOfFrame.
        const int index = std::exchange(pendingImmediate_, -1);
        runImmediate(index);
        return;
    }
    if (!current_ && !queue_.empty()) {
        current_ = std::move(queue_.front());
        queue_.pop_front();
    }
    if (!current_) return;
    Load& load = *current_;
    // One build step per frame, so the old scene keeps running and progress can be shown.
    if (!load.started)
        startBuild(load);
    else
        runOneStep(load);
    // Four queued steps make totalSteps 5, so progress goes 0.18, 0.36 and so on, and holds at 0.9
    // until activation.
    load.async->progress_ = 0.9f * static_cast<float>(load.doneSteps) / static_cast<float>(load.totalSteps);
    // A builder that queues no steps has totalSteps 1 and can activate in the same call that
    // started it.
    if (load.doneSteps >= load.totalSteps && load.async->allowSceneActivation) {
        // Emptying current_ first means a load requested during activation doesn't find this one
        // still in progress; the local pointer keeps it alive for finish.
        auto done = std::move(current_);
        finish(*done);
    }
}

}  // namespace engine
