#pragma once

namespace engine {
class SceneBuild;
}

namespace content {

// Builds the menu scene "Main_Menu" into the scene being built:
//   Player_DB, Info_Prompter, AdEmpty    the surviving singletons (later copies remove themselves)
//   Sprite_Saver, Exit_Ads               the exit promotion
//   Backdrop                             the street and the garage front, with its Environment and Sun
//   Viewpoints/Viewpoint_<k>             where the menu camera may stand (data/menu.json)
//   Menu Camera                          Camera (depth 0, below the garage's), AudioListener,
//                                        Transition_Manager
//   SoundObjs/Ambience                   the background sound, on while sound is on
//   SplashCanvas/…                       the splash (content/screens/splash_screen.h)
//   Canvas/…                             the menu panels (content/screens/menu_screens.h) and, added by
//                                        the garage builder, the garage and level screens
//   MenuManager                          Main_Menu_Manger and the garage's Garage_Manager
//   SpecialOfferManager, PermissionAdder, CheckAchievements
// Without loaded game data the scene holds only a camera, and says so in the log.
void buildMenuScene(engine::SceneBuild& build);

}  // namespace content
