/*
 * Builds the level list with one card per level, a loading screen and a tap blocker, and gives the
 * widgets to a Level_Manager placed on the screen's root node. The garage receives the root and
 * its animator, so it can show, slide and hide the list. Cards have to exist before the best-run
 * buttons, which look them up by name. A tap on a card goes to the manager, while a best-run tap
 * fills the playback request and loads the replay scene directly.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>

#include "career/garage_manager.h"
#include "career/level_manager.h"
#include "content/scenes/garage_parts.h"
#include "content/screens/layout_widgets.h"
#include "content/screens/level_preview.h"
#include "content/screens/ui_widgets.h"
#include "content/track/race_content.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "race/race_time_text.h"
#include "engine/scene_manager.h"
#include "replay/replay_library.h"
#include "replay/replay_viewer.h"

namespace content {
namespace {

using namespace ui_widgets;

using K = WidgetKind;

// Every widget of the level list and its loading screen, placed from data/layouts/levels.json.
constexpr WidgetSpec kWidgets[] = {
    {"LevelSelection", K::Fill},
    {"LevelSelection/List", K::Box},
    {"LevelSelection/List/Title", K::Text},
    {"LevelSelection/List/Grid", K::Box},
    {"LevelSelection/List/Grid/Level_*", K::Button, false},
    {"LevelSelection/List/Grid/Level_*/Preview", K::Image},
    {"LevelSelection/List/Grid/Level_*/Number", K::Text},
    {"LevelSelection/List/Grid/Level_*/Name", K::Text},
    {"LevelSelection/List/Grid/Level_*/Kind", K::Text},
    {"LevelSelection/List/Grid/Level_*/Time", K::Text},
    {"LevelSelection/List/Grid/Level_*/Track", K::Text},
    {"LevelSelection/List/Grid/Level_*/Star_*", K::Image},
    {"LevelSelection/List/Grid/Level_*/BestTime", K::Text},
    {"LevelSelection/List/Grid/Level_*/Lock", K::Image},
    {"LevelSelection/List/Grid/Level_*/BestRunBTN", K::Button},
    {"LevelSelection/List/BackBTN", K::Button},
    {"LevelSelection/LoadingScreen", K::Fill},
    {"LevelSelection/LoadingScreen/Title", K::Text},
    {"LevelSelection/LoadingScreen/Tip", K::Text},
    {"LevelSelection/LoadingScreen/BarBack", K::Fill},
    {"LevelSelection/LoadingScreen/BarBack/Bar", K::Fill},
    {"LevelSelection/BlockingIMG", K::Fill},
};
// This is a layout key shared by every card, not a node name. The nodes are called "Level_0",
// "Level_1" and so on, so widgets inside a card are built with an explicit parent instead of one
// derived from the path.
constexpr const char* kCard = "LevelSelection/List/Grid/Level_*";

// "Levels_Entry" slides the list in from the right, "Levels_Exit" out again; the exit is over
// before the garage hides the screen (0.3 s).
std::shared_ptr<engine::AnimatorController> levelsController() {
    auto entry = std::make_shared<engine::AnimationClip>();
    entry->name = "Levels_Entry";
    // The track finds its target by the node name "List", so that name has to match the layout
    // path. Only the list moves; the root's fill, the loading screen and the blocker are its
    // parent and siblings and stay in place.
    entry->addTrack("List", engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(1280.0f, 0.0f, 0.0f))
        .key(0.35f, glm::vec3(0.0f));
    auto exit = std::make_shared<engine::AnimationClip>();
    exit->name = "Levels_Exit";
    exit->addTrack("List", engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(0.0f))
        .key(0.25f, glm::vec3(1280.0f, 0.0f, 0.0f));
    auto c = std::make_shared<engine::AnimatorController>();
    // Idle has no clip, so the list keeps its laid-out position until another state is played.
    c->addState("Idle");
    c->addState("Levels_Entry", entry);
    c->addState("Levels_Exit", exit);
    c->defaultState = "Idle";
    return c;
}

// A card's picture at its place in the layout, seen through: a tap reaches the card.
engine::Image* cardImage(LayoutBuilder& b, const std::string& path, engine::Node* card, const std::string& name,
                         int n = 0) {
    engine::Image* image = b.fill(path, card, name, n);
    image->raycastTarget = false;
    return image;
}

// Builds card i and returns the record the manager keeps for it. The index is zero-based
// everywhere except in the number shown: card 4 is the node "Level_4", has the key "LV4_UL", calls
// ApplyLevel(4) and displays 5. The index has to be below the number of levels, as it is used
// unchecked to fetch the level's definition.
Level_Manager::level levelCard(LayoutBuilder& b, const GameData& data, engine::Node* grid, int i,
                               const std::shared_ptr<engine::Bitmap>& star, const std::shared_ptr<engine::Bitmap>& lock,
                               Level_Manager& manager) {
    engine::Button* button = b.button(kCard, grid, "Level_" + std::to_string(i), "", i);
    // The handler holds the manager weakly and resolves it at the tap, so a tap after the manager
    // is gone does nothing.
    engine::Weak<Level_Manager> weak(&manager);
    button->onClick.add([weak, i] {
        if (Level_Manager* m = weak.get()) m->ApplyLevel(i);
    });
    engine::Node* card = &button->node();
    const std::string inside = std::string(kCard) + "/";
    // Each text takes its look from the shared card entry, but hangs under this card with the
    // plain name.
    const auto text = [&](const char* name, const std::string& id) { return b.text(inside + name, card, name, id); };

    Level_Manager::level l;
    const std::string index = std::to_string(i);
    l.levelUnlockPF = "LV" + index + "_UL";
    l.levelStarsPF = "LV" + index + "_Stars";
    l.levelBestTime = "LV" + index + "_BT";
    // The track's map on the left, with the number in its corner; name, kind, time of day
    // and track on the right, then the stars and the best time. Closed levels show it all
    // too, under the lock.
    const LevelDef& def = data.race.levels.levels[static_cast<std::size_t>(i)];
    engine::Image* mapImage = cardImage(b, inside + "Preview", card, "Preview");
    // A level without a track layout keeps the bare coloured rectangle. Otherwise a new 96-pixel
    // map is drawn for this card.
    if (const TrackLayout* layout = data.race.trackOfLevel(i)) mapImage->picture = levelPreview(*layout, def, 96);
    // The number is not a catalogue text, so it is created without an id and set directly.
    l.levelNum = text("Number", "");
    l.levelNum->setText(std::to_string(i + 1));
    text("Name", "levels.name_" + index);
    text("Kind", LevelTable::isCheckpointLevel(i) ? "levels.kind_checkpoint" : "levels.kind_sprint");
    // These ids are assembled from level data, so a new time of day or track needs a matching
    // catalogue entry: a track called "harbour" asks for "tracks.harbour".
    text("Time", std::string("levels.time_") + timeOfDayName(def.timeOfDay));
    text("Track", "tracks." + def.track);
    for (int s = 0; s < 3; ++s) {
        // The three stars share one layout entry and one picture; s moves each along the row and
        // picks its colour.
        engine::Image* img = cardImage(b, inside + "Star_*", card, "Star_" + std::to_string(s), s);
        img->picture = star;
        l.Stars.emplace_back(img);
    }
    l.bestTimeText = text("BestTime", "");
    l.bestTimeText->setText("-- : -- : --");
    engine::Image* lockImage = cardImage(b, inside + "Lock", card, "Lock");  // a closed level's tap still reaches it
    lockImage->picture = lock;
    l.lockImage = lockImage;
    // The starting state comes from the index alone, with the first level open; stored progress is
    // not read here. The manager gets the image in the record and can change this later.
    lockImage->node().setActive(i != 0);
    return l;
}

}  // namespace

namespace {

// A small button in the corner of each level card whose best run is kept: it plays that run.
void addBestRunButtons(engine::World& world, LayoutBuilder& b, engine::Node* grid, int count) {
    // The library is an optional service; without it the cards simply have no replay button.
    const auto* library = world.services().get<replay::ReplayLibrary>();
    const std::string path = std::string(kCard) + "/BestRunBTN";
    b.at(path);  // asked for whether or not a card has a best run
    if (!library) return;
    for (int i = 0; i < count; ++i) {
        engine::Node* card = grid->find("Level_" + std::to_string(i));
        std::error_code ec;
        // The error code form of exists() does not throw, so a failing file system counts as no
        // best run. The check runs once, while the screen is being built, so a run saved later
        // shows no button until the next build.
        if (!card || !std::filesystem::exists(library->bestPath(i), ec)) continue;
        engine::Button* button = b.button(path, card, "BestRunBTN", "replay.watch");
        button->onClick.add([&world, i] {
            // Services are fetched again at the tap instead of being captured. The file is also
            // read only now, and may have gone or become unreadable since the button was made.
            const auto* lib = world.services().get<replay::ReplayLibrary>();
            auto* request = world.services().get<replay::PlaybackRequest>();
            std::optional<replay::ReplayFile> best = lib ? lib->best(i) : std::nullopt;
            if (!best || !request) return;  // an unreadable file was reported by best()
            // The request carries the run over to the replay scene, so it is filled before the
            // load is asked for.
            request->file = std::make_shared<const replay::ReplayFile>(std::move(*best));
            // Written explicitly because the request is a shared service that could still hold a
            // value from earlier use.
            request->quitOnBack = false;
            world.scenes().loadScene("Replay");
        });
    }
}

}  // namespace

std::span<const WidgetSpec> levelScreenWidgets() { return kWidgets; }

// The order of calls follows the tree, as each widget looks for its parent by path. The root is
// left active here, while the loading screen and the blocker start hidden. The returned manager is
// a component of the root node.
Level_Manager* buildLevelScreen(engine::World& world, const GameData& data, engine::Node* canvas,
                                Garage_Manager& garage) {
    LayoutBuilder b(world, data.layouts.levels, canvas);
    engine::Node* root = &b.fill("LevelSelection", true)->node();
    auto* animator = root->addComponent<engine::Animator>();
    animator->setController(levelsController());
    garage.levelAnime = animator;
    garage.levelSelectionInterface = root;
    auto* manager = root->addComponent<Level_Manager>();
    manager->bestTimeFormat = raceTimeText;
    manager->allTips = data.garage.loadingTips;

    b.node("LevelSelection/List");
    b.text("LevelSelection/List/Title", "levels.title");
    engine::Node* grid = b.node("LevelSelection/List/Grid");
    const int count = static_cast<int>(data.race.levels.levels.size());
    // Both pictures are drawn once and shared by all cards.
    const auto star = starPicture(64, {255, 210, 50, 255});
    const auto lock = lockPicture(96);
    // Records are appended in level order, so levelDetails[i] belongs to the card whose tap calls
    // ApplyLevel(i).
    for (int i = 0; i < count; ++i) manager->levelDetails.push_back(levelCard(b, data, grid, i, star, lock, *manager));

    addBestRunButtons(world, b, grid, count);

    engine::Button* back = b.button("LevelSelection/List/BackBTN", "common.back");
    engine::Weak<Garage_Manager> weakGarage(&garage);
    back->onClick.add([weakGarage] {
        if (Garage_Manager* g = weakGarage.get()) g->LevelsBack();
    });

    engine::Node* loading = &b.fill("LevelSelection/LoadingScreen", true)->node();
    b.text("LevelSelection/LoadingScreen/Title", "levels.loading");
    // No id is given, because the manager holds both this text and the list of tips to choose
    // from.
    manager->loadingTipTxt = b.text("LevelSelection/LoadingScreen/Tip");
    b.fill("LevelSelection/LoadingScreen/BarBack");
    engine::Image* bar = b.fill("LevelSelection/LoadingScreen/BarBack/Bar");
    bar->fillMethod = engine::FillMethod::Horizontal;
    // An empty bar at first; the manager receives the image and can raise its amount as loading
    // goes on.
    bar->fillAmount = 0.0f;
    manager->loadingBar = bar;
    manager->loadingScreen = loading;
    loading->setActive(false);

    // Over everything once a level is chosen, so no second tap starts another load.
    engine::Node* blocker = &b.fill("LevelSelection/BlockingIMG", true)->node();
    // The manager gets the Image, but it is the node that is switched off below. To block taps the
    // node has to be made active.
    manager->blockingIMG = blocker->getComponent<engine::Image>();
    blocker->setActive(false);
    return manager;
}

}  // namespace content
