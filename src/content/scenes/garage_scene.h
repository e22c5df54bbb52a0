#pragma once

#include "content/scenes/game_scenes.h"

namespace engine {
class Animator;
class Node;
class World;
}  // namespace engine

namespace content {

// The garage camera's depth: above the menu camera's, so it draws while the garage is shown.
inline constexpr float kGarageCameraDepth = 10.0f;

struct GarageSet {
    engine::Node* garageOBJ = nullptr;        // root of the garage (3-D set, its camera, its UI); inactive at start
    engine::Animator* garageAnime = nullptr;  // states "Menu_Garage_Opening", "Menu_Garage_Closing"
    engine::Node* levelSelectionInterface = nullptr;
};

// The main menu's panel on the canvas: the garage's entrance slides it aside and its closing
// brings it back (when the canvas has no such child, the main menu stays where it is).
inline constexpr const char* kMainMenuPanel = "MainMenu";

// Where the garage's widgets are, below the menu canvas (for scripts that click by path):
//   <canvas>                            carries the garage's animator (garageAnime)
//   <canvas>/garageOBJ                  GarageSet (the room, turntable, bikes, rider), GarageCamera,
//                                       Coins/CoinsText (the balance), UpdateUI/{YesBTN,NoBTN} (the
//                                       upgrade dialog), PurchaseWindow/Box/{YesBTN,NoBTN}
//   <canvas>/garageOBJ/GarageUI         PrevBTN, NextBikeBTN, BuyBTN, GoNextBTN, BackBTN, LockIMG,
//                                       BikePanel, RiderPrice (LockIMG), UpgradeStatsHud/{Engine,Brakes,Tyres}/UpgradeBTN
//   <canvas>/LevelSelection             the level list (Level_Manager, levelAnime): List/Grid/Level_<i>,
//                                       List/BackBTN, LoadingScreen, BlockingIMG

// Builds the 3-D garage set with its own camera (depth above the menu camera, under garageOBJ),
// the garage screens on `canvas`, the level list and the loading screen; adds Garage_Manager to
// managerNode (the node that also carries Main_Menu_Manger) and Level_Manager to the level screen,
// and wires every field and button.
GarageSet buildGarage(engine::World& world, const GameData& data, engine::Node* canvas, engine::Node* managerNode);

}  // namespace content
