/*
 * Turns component lifecycle callbacks into strings appended in call order, so recorders given the
 * same vector leave one interleaved sequence.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/node.h"

// Writes every moment it receives into a shared journal, prefixed with its label.
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    // Label "a" turns "start" into "a.start"; an empty label leaves the bare moment, without a
    // dot.
    void note(const char* moment) { journal_.push_back(label_.empty() ? moment : label_ + "." + moment); }
    // Held by reference: the vector must outlive this component, since onDestroy still appends to
    // it.
    std::vector<std::string>& journal_;
    std::string label_;
};
