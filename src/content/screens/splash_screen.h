#pragma once

namespace engine {
class AudioSource;
class Node;
class World;
}  // namespace engine
class Splash_Script;

namespace content {

// The splash canvas "SplashCanvas" (drawn over the menu canvas) with its Splash_Script:
//   SplashCanvas/Shade         dims the street behind the logo
//   SplashCanvas/Logo          the logo animation ("Logo_Intro", then "End"): Left ("M"),
//                              TheO (the spinning wheel), Right ("TO STREET"), Subtitle
//   SplashCanvas/TapToStart    full-screen button with the prompt; hidden until the spin winds down
//   SplashCanvas/Dust          dust thrown by the spin (3-D particles in front of the camera)
//   SplashCanvas/BikeSound     the rev of the spin
// menuCanvas is the canvas the tap hands over to; bgSound starts with the prompt.
Splash_Script* buildSplashScreen(engine::World& world, engine::Node* menuCanvas, engine::AudioSource* bgSound);

}  // namespace content
