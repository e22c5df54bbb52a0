/*
 * Walks the node trees of the active and the persistent scene and describes their widgets as JSON.
 * uiDump hands one array to addScene for each scene, addWidgets appends to it recursively, and
 * writeUiDump puts the result in a file. Without a UiSystem the entries still have path, shown and
 * text, but nothing about layout.
 */
#include "app/ui_dump.h"

#include <cmath>
#include <fstream>

#include <glm/common.hpp>

#include "engine/node.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace app {
namespace {

// A rounded canvas coordinate, so dumps compare across machines.
double rounded(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// Adds a parent before its children. A node that is no widget adds no entry itself, but its
// children are still visited.
void addWidgets(const engine::Node& node, engine::UiSystem* ui, nlohmann::ordered_json& out) {
    // Leaves out the whole subtree, not just this node.
    if (node.destroying()) return;
    auto* text = const_cast<engine::Text*>(node.getComponent<engine::Text>());
    if (text || node.getComponent<engine::Image>() || node.getComponent<engine::Button>()) {
        nlohmann::ordered_json w;
        w["path"] = node.path();
        w["shown"] = node.activeInHierarchy();
        if (text) w["text"] = text->text();
        if (const auto rect = ui ? ui->rectOf(node) : std::nullopt) {
            // Starts inside out, so the first corner replaces both. The result is the upright box
            // around the corners, which for a rotated widget is larger than the widget itself.
            glm::vec2 lo{1e30f}, hi{-1e30f};
            for (const glm::vec2 c : rect->canvasCorners()) {
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
            // Left, bottom, width and height as least corner and extent; 12.346 is written as
            // 12.35.
            w["rect"] = {rounded(lo.x), rounded(lo.y), rounded(hi.x - lo.x), rounded(hi.y - lo.y)};
            if (text && !text->text().empty()) {
                if (const engine::TextLayout* layout = ui->textLayoutOf(*text)) {
                    w["fits"] = ui->textFitsItsBox(*text);
                    w["fontSize"] = rounded(layout->fontSize);
                    // This key and missingGlyphs appear only when there is something to report;
                    // their absence means no.
                    if (layout->ellipsised) w["ellipsised"] = true;
                    if (layout->missingGlyphs > 0) w["missingGlyphs"] = layout->missingGlyphs;
                }
            }
        }
        out.push_back(std::move(w));
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) addWidgets(*node.child(i), ui, out);
}

void addScene(const engine::Scene& scene, engine::UiSystem* ui, nlohmann::ordered_json& out) {
    for (std::size_t i = 0; i < scene.rootCount(); ++i) addWidgets(*scene.root(i), ui, out);
}

}  // namespace

nlohmann::ordered_json uiDump(engine::World& world) {
    nlohmann::ordered_json dump;
    dump["scene"] = world.activeScene().name();
    nlohmann::ordered_json widgets = nlohmann::ordered_json::array();
    auto* ui = world.services().get<engine::UiSystem>();
    addScene(world.activeScene(), ui, widgets);
    addScene(world.persistentScene(), ui, widgets);
    dump["widgets"] = std::move(widgets);
    return dump;
}

std::string writeUiDump(engine::World& world, const std::string& path) {
    std::ofstream out(path);
    // A file that did not open skips the dump and ends in the same error as a failed write.
    if (out) out << uiDump(world).dump() << "\n";
    if (!out) return "--dump-ui: cannot write '" + path + "'";
    return {};
}

}  // namespace app
