/*
 * Turns entries of a layout into nodes carrying a rectangle and, where asked, an image, text or
 * button. A call given only a path works out the parent and the node name from it; a call given a
 * parent and name uses the path purely as the layout key. Each kind of widget goes through node(),
 * which creates the node and places its rectangle before any visible component is added. Parents
 * are searched for at the moment of the call, so callers have to build from the outside in.
 */
#include "content/screens/layout_widgets.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace content {

namespace {

// "A/B/Title" gives "Title"; a path without a slash is returned whole.
std::string lastPart(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// An existing rectangle is reused, so this also repositions nodes made elsewhere, such as a
// button's "Label". The row index n counts only for anchored widgets; a stretched one is set by
// its insets alone.
void LayoutBuilder::place(engine::Node& node, const WidgetLayout& w, int n) {
    auto* rt = node.getComponent<engine::RectTransform>();
    if (!rt) rt = node.addComponent<engine::RectTransform>();
    if (w.stretch)
        rt->setStretch({w.insets.x, w.insets.y}, {w.insets.z, w.insets.w});
    else
        rt->setAnchor(w.anchor, w.pivot, w.positionOf(n), w.size);
}

void LayoutBuilder::style(engine::Text& text, const WidgetLayout& w) {
    text.fontSize = w.fontSize;
    text.alignment = w.align;
    if (w.colour) text.colour = *w.colour;
}

// The prefix is cut off for the node search only, since nodes under root_ are named without it;
// the layout is still asked for the full path. With prefix "BikeUI/Dashboard/",
// "BikeUI/Dashboard/Speed/Value" looks for "Speed" under the root. An empty prefix matches and
// removes nothing.
engine::Node* LayoutBuilder::parentOf(std::string_view path) const {
    if (path.starts_with(prefix_)) path.remove_prefix(prefix_.size());
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return root_;
    if (engine::Node* p = root_->find(path.substr(0, slash))) return p;
    engine::log::error(layout_.file, ": widget \"", path, "\" was built before its parent; it hangs under the root");
    return root_;
}

engine::Node* LayoutBuilder::node(std::string_view path) { return node(path, parentOf(path), lastPart(path)); }

engine::Node* LayoutBuilder::node(std::string_view path, engine::Node* parent, const std::string& name, int n) {
    engine::Node* made = world_.createNode(name, parent);
    place(*made, layout_.at(path), n);
    return made;
}

engine::Image* LayoutBuilder::fill(std::string_view path, bool catchesPointers) {
    return fill(path, parentOf(path), lastPart(path), 0, catchesPointers);
}

engine::Image* LayoutBuilder::fill(std::string_view path, engine::Node* parent, const std::string& name, int n,
                                   bool catchesPointers) {
    auto* image = node(path, parent, name, n)->addComponent<engine::Image>();
    image->colour = layout_.at(path).colourOf(n);
    image->raycastTarget = catchesPointers;
    return image;
}

engine::Image* LayoutBuilder::image(std::string_view path) {
    auto* image = node(path)->addComponent<engine::Image>();
    image->colour = layout_.at(path).colour.value_or(glm::vec4(1.0f));
    image->raycastTarget = false;
    return image;
}

engine::Text* LayoutBuilder::text(std::string_view path, const std::string& textId) {
    return text(path, parentOf(path), lastPart(path), textId);
}

engine::Text* LayoutBuilder::text(std::string_view path, engine::Node* parent, const std::string& name,
                                  const std::string& textId, int n) {
    auto* t = node(path, parent, name, n)->addComponent<engine::Text>();
    style(*t, layout_.at(path));
    // With no id the text is left for the caller to fill, by setText or by setTextId with
    // parameters.
    if (!textId.empty()) t->setTextId(textId);
    return t;
}

engine::Button* LayoutBuilder::button(std::string_view path, const std::string& captionId) {
    return button(path, parentOf(path), lastPart(path), captionId);
}

engine::Button* LayoutBuilder::button(std::string_view path, engine::Node* parent, const std::string& name,
                                      const std::string& captionId, int n) {
    const WidgetLayout& w = layout_.at(path);
    engine::Image* face = fill(path, parent, name, n, true);
    auto* b = face->node().addComponent<engine::Button>();
    if (!captionId.empty()) {
        // Callers find the caption by the name "Label", as the menu does to move it on its offer
        // button.
        engine::Node* caption = world_.createNode("Label", &face->node());
        caption->addComponent<engine::RectTransform>()->setStretch();
        auto* t = caption->addComponent<engine::Text>();
        t->fontSize = w.fontSize;
        t->alignment = engine::TextAlignment::MiddleCenter;
        // The widget's colour already went to the face, so the caption has a colour of its own in
        // the layout.
        if (w.textColour) t->colour = *w.textColour;
        t->setTextId(captionId);
    }
    return b;
}

}  // namespace content
