#include "race/opponent_race.h"

#include "engine/node.h"
#include "engine/world.h"

void OpponentRace::start() {
    results_.clear();
    for (const auto& weak : opponents) {
        Result r;
        if (AI_Movement* ai = weak.get()) {
            ai->startIndex = startPoint;
            ai->endIndex = endPoint;
            ai->startRacing = false;
            r.name = ai->node().name();
            ai->node().setActive(true);  // its set-up places it on its grid place
        }
        results_.push_back(r);
    }
    startRoutine(countdown());
}

engine::Routine OpponentRace::countdown() {
    co_await engine::WaitForSeconds{countdownSeconds};
    // Everyone gets control in the same frame.
    for (auto& weak : opponents)
        if (AI_Movement* ai = weak.get()) ai->startRacing = true;
    started_ = true;
    startTime_ = time().time();
}

bool OpponentRace::allCompleted() const {
    for (const Result& r : results_)
        if (!r.completed) return false;
    // With no opponents this is false, so quitWhenDone does not end the run at once.
    return !results_.empty();
}

void OpponentRace::lateUpdate() {
    // After the frame callbacks, so a rider that completed this frame is counted this frame.
    for (std::size_t i = 0; i < opponents.size() && i < results_.size(); ++i) {
        AI_Movement* ai = opponents[i].get();
        if (!ai) continue;
        Result& r = results_[i];
        r.crawlResets = ai->crawlResets;
        r.fallResets = ai->fallResets;
        if (started_ && !r.completed && ai->completedRace) {
            r.completed = true;
            r.time = time().time() - startTime_;
        }
    }
    if (quitWhenDone && !quitAsked_ && allCompleted()) {
        quitAsked_ = true;
        world().requestQuit(0);
    }
}
