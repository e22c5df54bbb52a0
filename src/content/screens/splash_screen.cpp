/*
 * Builds the splash as its own canvas above the menu: a shade, an animated logo, a full-screen tap
 * button, a dust emitter and an engine sound. The helpers make the logo and the dust, and
 * buildSplashScreen then hands pointers to these nodes and components to one Splash_Script, which
 * runs the sequence. The parts are tied together by node names as well as pointers, so a rename in
 * one helper has to be followed wherever the name is looked up.
 */
#include "content/screens/splash_screen.h"

#include <memory>

#include "content/visuals/menu_pictures.h"
#include "content/screens/ui_widgets.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_names.h"
#include "engine/node.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "shell/splash_script.h"

namespace content {
namespace {

using namespace ui_widgets;
using glm::vec2;
using glm::vec4;

// Over the menu canvas and its garage screens.
constexpr int kSplashSortOrder = 10;

// "Logo_Intro": the logo grows in with a small overshoot and the subtitle fades in; then the
// machine rests in "End", which is what the splash waits for.
std::shared_ptr<engine::AnimatorController> logoController() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Logo_Intro";
    clip->addTrack("", engine::AnimatedProperty::LocalScale, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(0.2f))
        .key(0.9f, glm::vec3(1.08f))
        .key(1.2f, glm::vec3(1.0f));
    // The subtitle stays at zero alpha until 0.8 s, while the logo is still growing. Its last key
    // at 1.5 s comes 0.3 s after the scale has settled, so this track sets the clip's length.
    clip->addTrack("Subtitle", engine::AnimatedProperty::Alpha).key(0.0f, 0.0f).key(0.8f, 0.0f).key(1.5f, 1.0f);
    auto controller = std::make_shared<engine::AnimatorController>();
    // The transition has no condition; exit time alone carries the machine on once the intro has
    // played.
    controller->addState("Logo_Intro", clip).addTransition(Splash_Script::kEndState).hasExitTime = true;
    controller->addState(Splash_Script::kEndState);
    controller->defaultState = "Logo_Intro";
    return controller;
}

engine::Node* buildLogo(engine::World& world, engine::Node* canvas) {
    engine::Node* logo = centred(world, "Logo", canvas, kCentre, {0, 90}, {900, 300});
    // An empty text id leaves the label without a catalogue entry, so the literal set next is what
    // it shows.
    engine::Text* initial = textWidget(world, "Left", logo, kCentre, {-250, 30}, {160, 170}, "", 150);
    initial->setText("M");  // the logo's letters are the same in every language
    initial->colour = kGold;
    // The name matters: buildSplashScreen finds this node as "TheO" to give it to the script.
    engine::Node* o = centred(world, "TheO", logo, kCentre, {-130, 30}, {140, 140});
    auto* wheel = o->addComponent<engine::Image>();
    wheel->picture = menu_pictures::wheelPicture(256);
    wheel->raycastTarget = false;
    engine::Text* rest =
        textWidget(world, "Right", logo, kCentre, {185, 30}, {480, 170}, "", 110, engine::TextAlignment::MiddleLeft);
    rest->setText("TO STREET");
    rest->colour = kGold;
    // The intro clip's alpha track addresses this child by the name "Subtitle".
    textWidget(world, "Subtitle", logo, kCentre, {0, -105}, {700, 60}, "splash.subtitle", 40);
    auto* anime = logo->addComponent<engine::Animator>();
    anime->setController(logoController());
    return logo;
}

engine::ParticleSystem* buildDust(engine::World& world, engine::Node* canvas) {
    // Below the logo in the view of the first menu viewpoint, kicked up and back.
    engine::Node* dust = world.createNode("Dust", canvas);
    // Starts inactive and with a zero emission rate, so building the screen puts no dust in view.
    dust->setActive(false);
    dust->setPosition({0.0f, 0.3f, -2.5f});
    dust->setEulerAngles({-60.0f, 0.0f, 0.0f});
    auto* ps = dust->addComponent<engine::ParticleSystem>();
    ps->emissionRate = 0.0f;
    ps->startLifetime = 1.6f;
    ps->startSpeed = 1.6f;
    ps->startSize = 0.35f;
    ps->startColor = {0.72f, 0.62f, 0.5f, 0.55f};
    ps->endSizeScale = 3.0f;
    ps->gravity = -0.05f;
    ps->drag = 0.8f;
    ps->coneAngle = 55.0f;
    ps->spawnRadius = 0.6f;
    return ps;
}

}  // namespace

Splash_Script* buildSplashScreen(engine::World& world, engine::Node* menuCanvas, engine::AudioSource* bgSound) {
    engine::Node* canvas = world.createNode("SplashCanvas");
    canvas->addComponent<engine::Canvas>()->sortOrder = kSplashSortOrder;
    screen(world, "Shade", canvas, vec4(0.02f, 0.02f, 0.05f, 0.45f));
    engine::Node* logo = buildLogo(world, canvas);

    // The zero-alpha colour makes the button invisible while its image still catches pointers, and
    // the empty caption means no "Label" child is made.
    engine::Button* tap = button(world, "TapToStart", canvas, kCentre, {0, 0}, {1280, 720}, "", vec4(0.0f));
    // Replaces the fixed 1280 x 720 rectangle, so the tap area follows the canvas at other sizes.
    tap->node().getComponent<engine::RectTransform>()->setStretch();
    textWidget(world, "Prompt", &tap->node(), kBottom, {0, 110}, {800, 70}, "splash.tap_to_start", 44);
    // The prompt is a child of the button, so this one switch hides the text and disables the tap
    // together.
    tap->node().setActive(false);

    engine::ParticleSystem* dust = buildDust(world, canvas);
    engine::Node* soundNode = world.createNode("BikeSound", canvas);
    auto* bike = soundNode->addComponent<engine::AudioSource>();
    bike->clip = engine::sounds::kSplashBike;

    auto* splash = canvas->addComponent<Splash_Script>();
    splash->theO = logo->find("TheO");
    splash->theDust = dust;
    splash->theSplashAnime = logo->getComponent<engine::Animator>();
    splash->normalCanvas = menuCanvas;
    splash->thisCanvas = canvas;
    splash->bgSound = bgSound;
    splash->bikeRaceSound = bike;
    splash->tapToStart = &tap->node();
    // The button's handler holds only a weak reference, so a tap arriving after the script is gone
    // does nothing.
    const engine::Weak<Splash_Script> weak(splash);
    tap->onClick.add([weak] {
        if (Splash_Script* s = weak.get()) s->TapToStart();
    });
    return splash;
}

}  // namespace content
