#include <algorithm>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>

#include "career/garage_manager.h"
#include "career/level_manager.h"
#include "content/scenes/garage_parts.h"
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
using glm::vec2;
using glm::vec4;

constexpr int kColumns = 6;
// Four rows of six fit between the title and the back button.
const vec2 kCard{190.0f, 124.0f};
constexpr float kGap = 8.0f;

// "Levels_Entry" slides the list in from the right, "Levels_Exit" out again; the exit is over
// before the garage hides the screen (0.3 s).
std::shared_ptr<engine::AnimatorController> levelsController() {
    auto entry = std::make_shared<engine::AnimationClip>();
    entry->name = "Levels_Entry";
    entry->addTrack("List", engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(1280.0f, 0.0f, 0.0f))
        .key(0.35f, glm::vec3(0.0f));
    auto exit = std::make_shared<engine::AnimationClip>();
    exit->name = "Levels_Exit";
    exit->addTrack("List", engine::AnimatedProperty::LocalPosition, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(0.0f))
        .key(0.25f, glm::vec3(1280.0f, 0.0f, 0.0f));
    auto c = std::make_shared<engine::AnimatorController>();
    c->addState("Idle");
    c->addState("Levels_Entry", entry);
    c->addState("Levels_Exit", exit);
    c->defaultState = "Idle";
    return c;
}

Level_Manager::level levelCard(engine::World& world, const GameData& data, engine::Node* grid, int i, int rows,
                               const std::shared_ptr<engine::Bitmap>& star, const std::shared_ptr<engine::Bitmap>& lock,
                               Level_Manager& manager) {
    const int column = i % kColumns, row = i / kColumns;
    const float width = kColumns * kCard.x + (kColumns - 1) * kGap;
    const float height = static_cast<float>(rows) * kCard.y + static_cast<float>(rows - 1) * kGap;
    const vec2 at{-0.5f * width + (static_cast<float>(column) + 0.5f) * (kCard.x + kGap) - 0.5f * kGap,
                  0.5f * height - (static_cast<float>(row) + 0.5f) * (kCard.y + kGap) + 0.5f * kGap};
    engine::Button* b = button(world, "Level_" + std::to_string(i), grid, kCentre, at, kCard, "");
    engine::Weak<Level_Manager> weak(&manager);
    b->onClick.add([weak, i] {
        if (Level_Manager* m = weak.get()) m->ApplyLevel(i);
    });
    engine::Node* card = &b->node();

    Level_Manager::level l;
    const std::string index = std::to_string(i);
    l.levelUnlockPF = "LV" + index + "_UL";
    l.levelStarsPF = "LV" + index + "_Stars";
    l.levelBestTime = "LV" + index + "_BT";
    // The track's map on the left, with the number in its corner; name, kind, time of day
    // and track on the right, then the stars and the best time. Closed levels show it all
    // too, under the lock.
    const LevelDef& def = data.race.levels.levels[static_cast<std::size_t>(i)];
    engine::Node* map = centred(world, "Preview", card, kCentre, {-56.0f, 8.0f}, {68.0f, 68.0f});
    auto* mapImage = map->addComponent<engine::Image>();
    if (const TrackLayout* layout = data.race.trackOfLevel(i)) mapImage->picture = levelPreview(*layout, def, 96);
    mapImage->raycastTarget = false;
    l.levelNum = textWidget(world, "Number", card, kCentre, {-72.0f, 48.0f}, {40.0f, 24.0f}, "", 20);
    l.levelNum->setText(std::to_string(i + 1));
    textWidget(world, "Name", card, kCentre, {32.0f, 44.0f}, {122.0f, 26.0f}, "levels.name_" + index, 18);
    textWidget(world, "Kind", card, kCentre, {8.0f, 22.0f}, {74.0f, 20.0f},
               LevelTable::isCheckpointLevel(i) ? "levels.kind_checkpoint" : "levels.kind_sprint", 14);
    textWidget(world, "Time", card, kCentre, {68.0f, 22.0f}, {50.0f, 20.0f},
               std::string("levels.time_") + timeOfDayName(def.timeOfDay), 14);
    textWidget(world, "Track", card, kCentre, {32.0f, 3.0f}, {122.0f, 20.0f}, "tracks." + def.track, 14);
    for (int s = 0; s < 3; ++s) {
        engine::Node* n = centred(world, "Star_" + std::to_string(s), card, kCentre,
                                  {10.0f + static_cast<float>(s) * 24.0f, -20.0f}, {22.0f, 22.0f});
        auto* img = n->addComponent<engine::Image>();
        img->picture = star;
        img->raycastTarget = false;
        l.Stars.emplace_back(img);
    }
    l.bestTimeText = textWidget(world, "BestTime", card, kCentre, {32.0f, -44.0f}, {122.0f, 24.0f}, "", 15);
    l.bestTimeText->setText("-- : -- : --");
    engine::Node* lockNode = centred(world, "Lock", card, kCentre, {-56.0f, 8.0f}, {56.0f, 56.0f});
    auto* lockImage = lockNode->addComponent<engine::Image>();
    lockImage->picture = lock;
    lockImage->raycastTarget = false;  // a closed level's tap still reaches its button
    l.lockImage = lockImage;
    lockNode->setActive(i != 0);
    return l;
}

}  // namespace

namespace {

// A small button in the corner of each level card whose best run is kept: it plays that run.
void addBestRunButtons(engine::World& world, engine::Node* grid, int count) {
    const auto* library = world.services().get<replay::ReplayLibrary>();
    if (!library) return;
    for (int i = 0; i < count; ++i) {
        engine::Node* card = grid->find("Level_" + std::to_string(i));
        std::error_code ec;
        if (!card || !std::filesystem::exists(library->bestPath(i), ec)) continue;
        engine::Button* b = button(world, "BestRunBTN", card, kTopRight, {-44, -22}, {84, 36}, "replay.watch", kButtonWarm, 18);
        b->onClick.add([&world, i] {
            const auto* lib = world.services().get<replay::ReplayLibrary>();
            auto* request = world.services().get<replay::PlaybackRequest>();
            std::optional<replay::ReplayFile> best = lib ? lib->best(i) : std::nullopt;
            if (!best || !request) return;  // an unreadable file was reported by best()
            request->file = std::make_shared<const replay::ReplayFile>(std::move(*best));
            request->quitOnBack = false;
            world.scenes().loadScene("Replay");
        });
    }
}

}  // namespace

Level_Manager* buildLevelScreen(engine::World& world, const GameData& data, engine::Node* canvas,
                                Garage_Manager& garage) {
    engine::Node* root = screen(world, "LevelSelection", canvas, {0.02f, 0.03f, 0.06f, 0.92f});
    auto* animator = root->addComponent<engine::Animator>();
    animator->setController(levelsController());
    garage.levelAnime = animator;
    garage.levelSelectionInterface = root;
    auto* manager = root->addComponent<Level_Manager>();
    manager->bestTimeFormat = raceTimeText;
    manager->allTips = data.garage.loadingTips;

    engine::Node* list = widget(world, "List", root, kCentre, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    list->getComponent<engine::RectTransform>()->setStretch();
    textWidget(world, "Title", list, kTop, {0.0f, -50.0f}, {600.0f, 70.0f}, "levels.title", 48);
    engine::Node* grid = centred(world, "Grid", list, kCentre, {0.0f, -10.0f}, {1200.0f, 520.0f});
    const int count = static_cast<int>(data.race.levels.levels.size());
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    const auto star = starPicture(64, {255, 210, 50, 255});
    const auto lock = lockPicture(96);
    for (int i = 0; i < count; ++i)
        manager->levelDetails.push_back(levelCard(world, data, grid, i, rows, star, lock, *manager));

    addBestRunButtons(world, grid, count);

    engine::Button* back = button(world, "BackBTN", list, kBottomLeft, {120.0f, 55.0f}, {200.0f, 70.0f}, "common.back");
    engine::Weak<Garage_Manager> weakGarage(&garage);
    back->onClick.add([weakGarage] {
        if (Garage_Manager* g = weakGarage.get()) g->LevelsBack();
    });

    engine::Node* loading = screen(world, "LoadingScreen", root, {0.02f, 0.02f, 0.04f, 1.0f});
    textWidget(world, "Title", loading, kCentre, {0.0f, 120.0f}, {600.0f, 70.0f}, "levels.loading", 44);
    manager->loadingTipTxt = textWidget(world, "Tip", loading, kCentre, {0.0f, 20.0f}, {1000.0f, 90.0f}, "", 28);
    engine::Node* barBack = centred(world, "BarBack", loading, kCentre, {0.0f, -90.0f}, {800.0f, 28.0f});
    fill(barBack, {0.15f, 0.15f, 0.18f, 1.0f});
    engine::Node* barNode = widget(world, "Bar", barBack, kCentre, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    barNode->getComponent<engine::RectTransform>()->setStretch();
    engine::Image* bar = fill(barNode, kGold);
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->fillAmount = 0.0f;
    manager->loadingBar = bar;
    manager->loadingScreen = loading;
    loading->setActive(false);

    // Over everything once a level is chosen, so no second tap starts another load.
    engine::Node* blocker = screen(world, "BlockingIMG", root, {0.0f, 0.0f, 0.0f, 0.25f});
    manager->blockingIMG = blocker->getComponent<engine::Image>();
    blocker->setActive(false);
    return manager;
}

}  // namespace content
