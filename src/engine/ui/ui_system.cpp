/*
 * Runs the UI's part of a frame: pointer events go to buttons, then the draw list is rebuilt. Both
 * rest on walk, which goes through the root canvases in sort order and each node before its
 * children, passing down rectangle, clip, nearest button and scale. Drawing follows that order and
 * hit testing reads it backwards, so what is drawn on top is hit first. Canvas space has y up and
 * window pixels y down, hence the repeated h - y.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/pointer_input.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace engine {
namespace {

// A canvas nested in an enabled one is reached by the outer one's walk, so treating it as a root
// would draw it twice. Disabled ancestors do not count.
bool isRootCanvas(const Canvas& canvas) {
    for (const Node* n = canvas.node().parent(); n; n = n->parent())
        for (const Canvas* c : n->getComponents<Canvas>())
            if (c->enabled()) return false;
    return true;
}

Button* ownHandler(const Node& node) {
    for (Button* b : node.getComponents<Button>())
        if (b->enabled()) return b;
    return nullptr;
}

// A graphic that is a raycast target catches the pointer even with no button around it, and so
// shields whatever lies underneath.
bool catchesPointers(const Node& node) {
    if (ownHandler(node)) return true;
    for (const Graphic* g : node.getComponents<Graphic>())
        if (g->enabled() && g->raycastTarget) return true;
    return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    world_.addSystem(this);
    world_.services().set<UiSystem>(this);
    world_.services().set<UiDrawList>(&drawList_);  // what the renderer draws over the frame
    // Picks up canvases that were active before this system existed.
    for (Canvas* c : world_.findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) addCanvas(c);
}

UiSystem::~UiSystem() {
    world_.removeSystem(this);
    // The slots are emptied only if they still point here, so a system registered later keeps its
    // place.
    if (world_.services().get<UiSystem>() == this) world_.services().set<UiSystem>(nullptr);
    if (world_.services().get<UiDrawList>() == &drawList_) world_.services().set<UiDrawList>(nullptr);
}

UiSystem* UiSystem::of(World& world) { return world.services().get<UiSystem>(); }

glm::ivec2 UiSystem::screenSize() const {
    // The pointer input's size wins over the stored one. Hit testing and drawing both ask here, so
    // they agree on the window.
    if (const auto* pointers = world_.services().get<PointerInput>()) return pointers->screenSize();
    return screenSize_;
}

void UiSystem::addCanvas(Canvas* canvas) {
    for (const auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UiSystem::removeCanvas(Canvas* canvas) {
    // Entries whose canvas is gone are dropped along the way.
    std::erase_if(canvases_, [&](const Weak<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<Canvas*> UiSystem::rootCanvases() const {
    std::vector<Canvas*> out;
    for (const auto& w : canvases_)
        if (Canvas* c = w.get(); c && !c->destroying() && c->isActiveAndEnabled() && isRootCanvas(*c)) out.push_back(c);
    // Stable, so canvases of equal sortOrder keep the order they were added in.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

float UiSystem::canvasScale(const Canvas& canvas) const { return canvas.scaleFor(screenSize()); }

template <class F>
void UiSystem::walkNode(Node& node, const UiRect& rect, Clip clip, Button* handler, float scale, F& visit) const {
    // Leaves out the whole subtree, from drawing and hit testing alike.
    if (!node.activeInHierarchy() || node.destroying()) return;
    // Children inherit the handler, so a touch on a label reaches the button above it; a nearer
    // button takes over for its own subtree.
    if (Button* own = ownHandler(node)) handler = own;
    for (const RectMask* m : node.getComponents<RectMask>()) {
        if (!m->enabled()) continue;
        const float h = static_cast<float>(screenSize().y);
        // Starts inverted and grows to the box around the corners, so a rotated mask clips to its
        // upright bounds. With h 600 and scale 2, corner (10, 20) becomes (20, 560).
        glm::vec2 lo{1e30f}, hi{-1e30f};
        for (glm::vec2 c : rect.canvasCorners()) {
            const glm::vec2 p{c.x * scale, h - c.y * scale};
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (clip.on) {
            lo = glm::max(lo, clip.min);
            // The outer max keeps hi from falling below lo. A mask from 150 to 200 inside one from
            // 0 to 100 gives 150 to 150, an empty clip instead of an inverted one.
            hi = glm::max(glm::min(hi, clip.max), lo);
        }
        clip = {true, lo, hi};
        break;
    }
    // The mask clips its own node too, not just the children.
    visit(node, rect, clip, handler, scale);
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        Node& child = *node.child(i);
        // Clip and handler are passed by value, so what one child changes does not reach its
        // siblings.
        walkNode(child, layoutChildRect(rect, child), clip, handler, scale, visit);
    }
}

template <class F>
void UiSystem::walk(F&& visit) const {
    const glm::ivec2 screen = screenSize();
    for (Canvas* canvas : rootCanvases())
        walkNode(canvas->node(), canvas->rootRect(screen), Clip{}, nullptr, canvas->scaleFor(screen), visit);
}

void UiSystem::afterLateUpdate() {
    // Events come before drawing, so the effect of a tap is in the list built for the same frame.
    if (const auto* pointers = world_.services().get<PointerInput>()) dispatchPointerEvents(pointers->events());
    if (drawing_) {
        buildDrawList();
    } else {
        // The renderer would otherwise keep finding the last list that was built.
        drawList_.clear();
    }
}

std::vector<UiSystem::Target> UiSystem::collectTargets() const {
    std::vector<Target> out;
    walk([&](Node& node, const UiRect& rect, const Clip& clip, Button* handler, float scale) {
        if (catchesPointers(node)) out.push_back({&node, rect, scale, clip, handler});
    });
    return out;
}

// The cache serves a run of dispatchPointerEvents, which clears the flag at its start and after
// presses and releases. raycast and buttonAt collect afresh.
const std::vector<UiSystem::Target>& UiSystem::targets() {
    if (!targetsValid_) {
        targets_ = collectTargets();
        targetsValid_ = true;
    }
    return targets_;
}

const UiSystem::Target* UiSystem::hit(glm::vec2 p, const std::vector<Target>& targets) const {
    const float h = static_cast<float>(screenSize().y);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        // The node may have been destroyed by a listener since the targets were collected.
        if (!it->node || !it->clip.contains(p)) continue;
        // Undoes the mapping to window pixels: with h 600 and scale 2, (20, 560) goes back to (10,
        // 20).
        const glm::vec2 canvasPoint{p.x / it->scale, (h - p.y) / it->scale};
        if (it->rect.containsCanvasPoint(canvasPoint)) return &*it;
    }
    return nullptr;
}

Node* UiSystem::raycast(glm::vec2 p) const {
    const auto all = collectTargets();
    const Target* t = hit(p, all);
    return t ? t->node.get() : nullptr;
}

Button* UiSystem::buttonAt(glm::vec2 p) const {
    const auto all = collectTargets();
    const Target* t = hit(p, all);
    // Only the topmost target is asked. If it has no button, the result is null even when a button
    // lies beneath.
    Button* b = t ? t->handler.get() : nullptr;
    return b && b->pressable() ? b : nullptr;
}

void UiSystem::dispatchPointerEvents(const std::vector<PointerEvent>& events) {
    // Widgets may have moved since the last frame's events.
    targetsValid_ = false;
    // Listeners may show, hide or move widgets; later events of the frame see that.
    const auto handlerAt = [&](glm::vec2 p) -> Button* {
        const Target* t = hit(p, targets());
        return t ? t->handler.get() : nullptr;
    };
    for (const PointerEvent& e : events) {
        switch (e.phase) {
            case PointerPhase::Down: {
                pressed_.erase(e.id);
                Button* b = handlerAt(e.position);
                if (!b || !b->pressable()) break;  // swallowed, or nothing there
                pressed_[e.id] = b;
                b->beginPress(e.id);
                targetsValid_ = false;
                break;
            }
            case PointerPhase::Move: {
                auto it = pressed_.find(e.id);
                if (it == pressed_.end()) break;
                // The press stays with the button it began on; sliding onto another button only
                // marks this one as not under the pointer.
                if (Button* b = it->second.get()) b->setOver(e.id, handlerAt(e.position) == b);
                break;
            }
            case PointerPhase::Up: {
                auto it = pressed_.find(e.id);
                if (it == pressed_.end()) break;
                // Copied because erase invalidates the iterator.
                Weak<Button> target = it->second;
                pressed_.erase(it);
                if (Button* b = target.get()) {
                    // The release can be at a place no Move reported, so the over state is brought
                    // up to date before the press ends.
                    b->setOver(e.id, handlerAt(e.position) == b);
                    b->endPress(e.id, true);
                    targetsValid_ = false;
                }
                break;
            }
        }
    }
}

void UiSystem::buildDrawList() {
    drawList_.clear();
    const glm::ivec2 screen = screenSize();
    drawList_.setScreenSize(screen);
    // With null fonts Text adds no quads, while the other graphics still get their call.
    FontSet* fonts = fonts_.ensureLoaded() ? &fonts_ : nullptr;
    const float h = static_cast<float>(screen.y);
    // One clip entry per distinct mask rectangle in a row, so quads under one mask share it.
    Clip lastClip;
    int lastClipIndex = -1;
    walk([&](Node& node, const UiRect& rect, const Clip& clip, Button*, float scale) {
        // Tinting comes before this node's graphics and its children are populated, so they are
        // built after it.
        for (Button* b : node.getComponents<Button>()) b->applyTint();
        int clipIndex = -1;
        if (clip.on) {
            // Only the latest clip is compared, so masks in the order A, B, A make three entries.
            if (!(lastClipIndex >= 0 && lastClip.min == clip.min && lastClip.max == clip.max)) {
                lastClipIndex = drawList_.addClip({clip.min, clip.max});
                lastClip = clip;
            }
            clipIndex = lastClipIndex;
        }
        UiBuildContext ctx{drawList_, fonts, scale, h, clipIndex};
        for (Graphic* g : node.getComponents<Graphic>())
            if (g->enabled()) g->populate(ctx, rect);
    });
}

// Climbs all the way up, so the outermost enabled canvas wins, then lays out downwards from it.
// Active state is not checked, so a hidden node gets a rectangle too.
std::optional<UiRect> UiSystem::rectOf(const Node& node) const {
    std::vector<const Node*> chain;
    const Canvas* root = nullptr;
    std::size_t rootAt = 0;
    for (const Node* n = &node; n; n = n->parent()) {
        chain.push_back(n);
        for (const Canvas* c : n->getComponents<Canvas>())
            if (c->enabled()) {
                root = c;
                rootAt = chain.size() - 1;
            }
    }
    if (!root) return std::nullopt;
    UiRect rect = root->rootRect(screenSize());
    // chain[0] is the node and chain[rootAt] the canvas's node, whose rectangle is already known.
    // For rootAt 2 this visits 1, then 0; for 0 it does nothing.
    for (std::size_t i = rootAt; i-- > 0;) rect = layoutChildRect(rect, *chain[i]);
    return rect;
}

std::optional<std::array<glm::vec2, 4>> UiSystem::windowCorners(const Node& node) const {
    const auto rect = rectOf(node);
    if (!rect) return std::nullopt;
    const Canvas* canvas = nullptr;
    for (const Node* n = &node; n; n = n->parent())
        for (const Canvas* c : n->getComponents<Canvas>())
            if (c->enabled()) canvas = c;
    // canvas is set here: rectOf returned a rectangle, which takes an enabled canvas on this same
    // path.
    const float scale = canvas->scaleFor(screenSize());
    const float h = static_cast<float>(screenSize().y);
    auto corners = rect->canvasCorners();
    for (glm::vec2& c : corners) c = {c.x * scale, h - c.y * scale};
    return corners;
}

const TextLayout* UiSystem::textLayoutOf(Text& text) {
    const auto rect = rectOf(text.node());
    if (!rect || !fonts_.ensureLoaded()) return nullptr;
    const Canvas* canvas = nullptr;
    for (const Node* n = &text.node(); n; n = n->parent())
        for (const Canvas* c : n->getComponents<Canvas>())
            if (c->enabled()) canvas = c;
    // Goes through the widget's own cache, so asking with the scale and rectangle it was drawn
    // with costs no new layout.
    return text.layout(fonts_, canvas ? canvas->scaleFor(screenSize()) : 1.0f, *rect);
}

bool UiSystem::textFitsItsBox(Text& text) {
    if (text.text().empty()) return true;
    const auto rect = rectOf(text.node());
    const TextLayout* layout = textLayoutOf(text);
    // With no canvas or no font there is nothing to measure, which counts as fitting.
    if (!rect || !layout) return true;
    // A hundredth of a unit for rounding in the alignment.
    constexpr float kSlack = 0.01f;
    // In a rectangle ending at 100, a block reaching 100.005 passes and one reaching 100.02 does
    // not.
    return layout->blockMin.x >= rect->min.x - kSlack && layout->blockMax.x <= rect->max.x + kSlack &&
           layout->blockMin.y >= rect->min.y - kSlack && layout->blockMax.y <= rect->max.y + kSlack;
}

}  // namespace engine
