#pragma once

#include <string>
#include <string_view>

#include "content/loaders/screen_layout_file.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
class World;
}  // namespace engine

namespace content {

// Builds a screen's widget nodes where its layout file puts them. A widget's path in the
// layout is its node path below the root: the node is named by the path's last part and hangs
// under the node of the part before it, which must be built first. Rows ("Rows/Rank*") and
// widgets inside each of a row ("UpgradeStatsHud/*/Caption") take their parent and name from
// the caller; the n-th of a row sits at the row's position plus n steps. A part built on a root
// of its own (the dashboard, which the replay also shows) names its root's path in the layout
// as `prefix` ("BikeUI/Dashboard/").
class LayoutBuilder {
public:
    LayoutBuilder(engine::World& world, const ScreenLayout& layout, engine::Node* root, std::string prefix = {})
        : world_(world), layout_(layout), root_(root), prefix_(std::move(prefix)) {}

    engine::Node* root() const { return root_; }
    engine::World& world() const { return world_; }
    const ScreenLayout& layout() const { return layout_; }
    const WidgetLayout& at(std::string_view path) const { return layout_.at(path); }

    // A node with its rectangle.
    engine::Node* node(std::string_view path);
    engine::Node* node(std::string_view path, engine::Node* parent, const std::string& name, int n = 0);
    // The same with the widget's colour over its rectangle; catchesPointers keeps taps from
    // the widgets below.
    engine::Image* fill(std::string_view path, bool catchesPointers = false);
    engine::Image* fill(std::string_view path, engine::Node* parent, const std::string& name, int n = 0,
                        bool catchesPointers = false);
    // A picture (none yet: the caller sets it) tinted with the widget's colour.
    engine::Image* image(std::string_view path);
    // A text by catalogue id (empty: none yet) at the widget's size, alignment and colour.
    engine::Text* text(std::string_view path, const std::string& textId = {});
    engine::Text* text(std::string_view path, engine::Node* parent, const std::string& name, const std::string& textId,
                       int n = 0);
    // A button of the widget's colour with its caption on a child "Label" (none when the id is
    // empty).
    engine::Button* button(std::string_view path, const std::string& captionId = {});
    engine::Button* button(std::string_view path, engine::Node* parent, const std::string& name,
                           const std::string& captionId, int n = 0);

    // The look of a widget put on a node built elsewhere.
    static void place(engine::Node& node, const WidgetLayout& w, int n = 0);
    static void style(engine::Text& text, const WidgetLayout& w);

private:
    engine::Node* parentOf(std::string_view path) const;

    engine::World& world_;
    const ScreenLayout& layout_;
    engine::Node* root_;
    std::string prefix_;
};

}  // namespace content
