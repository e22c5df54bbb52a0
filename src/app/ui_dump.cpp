/*
 * Walks the node trees of the active scene and then the persistent one, parents before children,
 * and gathers an entry for each widget node into a JSON array that is written out with the scene's
 * name.
 */
#include "app/ui_dump.h"

#include <fstream>

#include "engine/node.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace app {
namespace {

void addWidgets(const engine::Node& node, nlohmann::ordered_json& out) {
    // Returning here leaves out the node's children as well.
    if (node.destroying()) return;
    const auto* text = node.getComponent<engine::Text>();
    if (text || node.getComponent<engine::Image>() || node.getComponent<engine::Button>()) {
        nlohmann::ordered_json w;
        w["path"] = node.path();
        w["shown"] = node.activeInHierarchy();
        if (text) w["text"] = text->text();
        out.push_back(std::move(w));
    }
    // Outside the widget test, because a plain container gets no entry of its own but may hold
    // widgets.
    for (std::size_t i = 0; i < node.childCount(); ++i) addWidgets(*node.child(i), out);
}

void addScene(const engine::Scene& scene, nlohmann::ordered_json& out) {
    for (std::size_t i = 0; i < scene.rootCount(); ++i) addWidgets(*scene.root(i), out);
}

}  // namespace

nlohmann::ordered_json uiDump(engine::World& world) {
    nlohmann::ordered_json dump;
    dump["scene"] = world.activeScene().name();
    // Made an array explicitly, so that screens without widgets give [] and not null.
    nlohmann::ordered_json widgets = nlohmann::ordered_json::array();
    addScene(world.activeScene(), widgets);
    addScene(world.persistentScene(), widgets);
    dump["widgets"] = std::move(widgets);
    return dump;
}

std::string writeUiDump(engine::World& world, const std::string& path) {
    std::ofstream out(path);
    if (out) out << uiDump(world).dump() << "\n";
    if (!out) return "--dump-ui: cannot write '" + path + "'";
    return {};
}

}  // namespace app
