#pragma once

#include <memory>
#include <span>
#include <vector>

#include "content/loaders/screen_layout_file.h"
#include "content/scenes/game_scenes.h"

namespace engine {
class Animator;
class Bitmap;
class Camera;
class MeshRenderer;
class Node;
class World;
}  // namespace engine
class Garage_Bike_Stats;
class Garage_Manager;
class Level_Manager;
class Rider_Idles_Garage;

// The pieces buildGarage puts together: the 3-D set, the garage screens and the level list.
namespace content {

struct GarageSetBuild {
    engine::Node* set = nullptr;  // "GarageSet"
    engine::Camera* camera = nullptr;
    std::vector<engine::Node*> bikes;   // display bikes, in garage order, each with Garage_Bike_Stats
    engine::Node* riderView = nullptr;  // the rider view's camera viewpoint
    engine::MeshRenderer* riderSuit = nullptr;
    Rider_Idles_Garage* riderIdles = nullptr;
};

// The room, its lights, the turntable with one display model per bike (the race bikes' looks)
// and their upgrade viewpoints, the rider on his stand with his idles, and the garage camera
// at the overview, all under `garageOBJ`.
GarageSetBuild buildGarageSet(engine::World& world, const GameData& data, engine::Node* garageOBJ);

// The garage screens under `garageOBJ` (a node of the menu canvas): bike panel, arrows, lock,
// buy, next and back, the upgrade panel and dialog, the purchase dialog; their widgets go into
// `garage` and their buttons call it. Where each widget sits and how it looks comes from
// `layout` (data/layouts/garage.json), which lists exactly garageScreenWidgets().
void buildGarageScreens(engine::World& world, engine::Node* garageOBJ, Garage_Manager& garage,
                        const ScreenLayout& layout);
std::span<const WidgetSpec> garageScreenWidgets();
// A padlock over a transparent square, for closed bikes, skins and levels.
std::shared_ptr<engine::Bitmap> lockPicture(int size);
// The event at the end of the closing animation that hides garageOBJ.
inline constexpr const char* kHideGarageEvent = "HideGarage";
// The opening and closing of the garage screens, for an animator above garageOBJ (and above
// the main menu's panel, when there is one to slide aside).
void addGarageAnimations(engine::Animator& animator, engine::Node& garageOBJ, engine::Node* mainMenu,
                         const ScreenLayout& layout);

// The level list with its loading screen on `canvas`, wired to its Level_Manager (returned).
// The buttons of level i call ApplyLevel(i); "back" calls the garage's LevelsBack.
// Its widgets are placed by data.layouts.levels (data/layouts/levels.json), which lists exactly
// levelScreenWidgets().
Level_Manager* buildLevelScreen(engine::World& world, const GameData& data, engine::Node* canvas,
                                Garage_Manager& garage);
std::span<const WidgetSpec> levelScreenWidgets();

}  // namespace content
