#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// A loaded scene: its root nodes. A scene is "live" once it has been activated; components on
// nodes of a scene that is still being built in the background wait for activation before
// they awake.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }
    std::size_t rootCount() const { return roots_.size(); }
    Node* root(std::size_t i) const { return roots_[i].get(); }

private:
    friend class World;
    friend class Node;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace engine
