/*
 * Steps through the display and graphics settings, one value per button press. Each handler takes
 * a fresh State from current(), changes it and passes it to store(), which saves it, applies it to
 * the window and redraws the texts. No settings are kept in the component between presses: the
 * display part comes from the window when there is one, the graphics part from the key-value
 * store. A handler therefore has to go through store(), or its change is lost.
 */
#include "shell/display_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/node.h"
#include "engine/ui/text.h"
#include "engine/ui/text_catalog.h"
#include "engine/window/display_settings.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "shell/player_settings.h"

namespace st = shell::settings;

// Defined here so that the header can do without the full settings types.
struct Display_Screen::State {
    engine::DisplaySettings display;
    engine::GraphicsSettings graphics;
};

namespace {

// Zero means no cap, and refresh() shows it as words instead of a number.
constexpr std::array<int, 5> kFrameCaps = {0, 30, 60, 120, 144};
constexpr std::array<int, 3> kShadowMaps = {512, 1024, 2048};
constexpr std::array<float, 4> kDrawDistances = {220.0f, 320.0f, 450.0f, 1000.0f};  // 1000: as far as the street goes
constexpr std::array<int, 5> kAnisotropy = {1, 2, 4, 8, 16};
constexpr std::array<int, 4> kParticles = {25, 50, 75, 100};
constexpr std::array<int, 4> kSkidMarks = {256, 512, 1024, 2048};

// Returns the choice after the current one and wraps at the end: a frame cap of 60 gives 120, and
// 144 gives 0. A value that is not in the list, such as 100, also goes to the first choice. The
// match is exact, for the float distances too.
template <class T, std::size_t N>
T nextOf(const std::array<T, N>& choices, T current) {
    const auto it = std::find(choices.begin(), choices.end(), current);
    return it == choices.end() || it + 1 == choices.end() ? choices.front() : *(it + 1);
}

}  // namespace

void Display_Screen::start() { refresh(); }

void Display_Screen::Open() {
    if (engine::Node* p = panel.get()) p->setActive(true);
    refresh();
}

void Display_Screen::Back() {
    if (engine::Node* p = panel.get()) p->setActive(false);
}

// Collects the settings in force. Fields that neither the window nor the store supplies keep the
// defaults of their types.
Display_Screen::State Display_Screen::current() const {
    State s;
    const platform::KeyValueStore* store = world().services().get<platform::KeyValueStore>();
    const engine::DisplayControl* window = world().services().get<engine::DisplayControl>();
    if (window) s.display = window->display();
    if (store) {
        // The saved display settings count only without a window; otherwise they would hide what
        // the window really uses.
        if (const auto d = st::loadDisplay(*store); d && !window) s.display = *d;
        if (const auto g = st::loadGraphics(*store)) s.graphics = *g;
    }
    return s;
}

// Saving comes first so that a run without a window keeps the change as well. With a window the
// display part is saved a second time after applying, since the window may have settled on
// something else.
void Display_Screen::store(const State& s) {
    if (platform::KeyValueStore* kv = world().services().get<platform::KeyValueStore>()) {
        st::saveDisplay(*kv, s.display);
        st::saveGraphics(*kv, s.graphics);
    }
    if (engine::DisplayControl* window = world().services().get<engine::DisplayControl>()) {
        window->applyDisplay(s.display);
        window->applyGraphics(s.graphics);
        // What the window could do (a refused exclusive mode falls back) is what is kept.
        if (platform::KeyValueStore* kv = world().services().get<platform::KeyValueStore>())
            st::saveDisplay(*kv, window->display());
    }
    // Has to come last: it reads the settings again, so the texts show the outcome and not merely
    // the request.
    refresh();
}

void Display_Screen::NextMode() {
    State s = current();
    using M = engine::DisplaySettings::Mode;
    // The cycle is windowed, borderless, exclusive and back to windowed.
    s.display.mode = s.display.mode == M::Windowed ? M::Borderless : s.display.mode == M::Borderless ? M::Exclusive : M::Windowed;
    store(s);
}

void Display_Screen::NextResolution() {
    State s = current();
    const engine::DisplayControl* window = world().services().get<engine::DisplayControl>();
    const std::vector<glm::ivec2> sizes = window ? window->resolutions() : std::vector<glm::ivec2>{};
    // Without a window there is no list to choose from, and the press does nothing.
    if (sizes.empty()) return;
    const auto it = std::find(sizes.begin(), sizes.end(), s.display.size);
    // A size missing from the list, for example one left by a different screen, starts again at
    // the first entry.
    s.display.size = it == sizes.end() || it + 1 == sizes.end() ? sizes.front() : *(it + 1);
    store(s);
}

void Display_Screen::ToggleVsync() {
    State s = current();
    s.display.vsync = !s.display.vsync;
    store(s);
}

void Display_Screen::NextFrameCap() {
    State s = current();
    s.display.frameCap = nextOf(kFrameCaps, s.display.frameCap);
    store(s);
}

void Display_Screen::StepRenderScale(int direction) {
    State s = current();
    // Moves in steps of 10 within 50 to 100, so 100 stays 100 on a step up and 55 becomes 50 on a
    // step down. A direction of 0 counts as down.
    s.display.renderScalePercent = std::clamp(s.display.renderScalePercent + (direction > 0 ? 10 : -10), 50, 100);
    store(s);
}

void Display_Screen::NextPreset() {
    State s = current();
    using P = engine::GraphicsPreset;
    // Custom is neither Low nor Medium, so it leads to Low.
    const P next = s.graphics.preset == P::Low ? P::Medium : s.graphics.preset == P::Medium ? P::High : P::Low;
    // Replaces the whole graphics part, including values that were changed by hand.
    s.graphics = engine::GraphicsSettings::of(next);
    store(s);
}

// A knob moved by hand leaves the presets: the settings become custom.
void Display_Screen::customGraphics(void (*change)(engine::GraphicsSettings&)) {
    // The change arrives as a plain function pointer, so the lambdas passed in cannot capture
    // anything. The preset is marked after the change and stays Custom even if the values happen
    // to match a preset again.
    State s = current();
    change(s.graphics);
    s.graphics.preset = engine::GraphicsPreset::Custom;
    store(s);
}

void Display_Screen::ToggleShadows() {
    customGraphics([](engine::GraphicsSettings& g) { g.shadows = !g.shadows; });
}

void Display_Screen::NextShadowMap() {
    // Runs 512, 1024, 2048 and back to 512.
    customGraphics([](engine::GraphicsSettings& g) { g.shadowMapSize = nextOf(kShadowMaps, g.shadowMapSize); });
}

void Display_Screen::TogglePostFilters() {
    customGraphics([](engine::GraphicsSettings& g) { g.postFilters = !g.postFilters; });
}

void Display_Screen::NextDrawDistance() {
    customGraphics([](engine::GraphicsSettings& g) { g.drawDistance = nextOf(kDrawDistances, g.drawDistance); });
}

void Display_Screen::NextAnisotropy() {
    customGraphics([](engine::GraphicsSettings& g) { g.anisotropy = nextOf(kAnisotropy, g.anisotropy); });
}

void Display_Screen::NextParticles() {
    customGraphics([](engine::GraphicsSettings& g) { g.particlesPercent = nextOf(kParticles, g.particlesPercent); });
}

void Display_Screen::NextSkidMarks() {
    customGraphics([](engine::GraphicsSettings& g) { g.skidMarkSections = nextOf(kSkidMarks, g.skidMarkSections); });
}

void Display_Screen::refresh() {
    const State s = current();
    // Two ways to fill a text: this one for numbers, which read the same in every language, and
    // setId for words from the catalogue. Both skip texts that are not connected.
    const auto set = [](const engine::Weak<engine::Text>& t, const std::string& text) {
        if (engine::Text* x = t.get()) x->setText(text);
    };
    const auto setId = [](const engine::Weak<engine::Text>& t, const std::string& id) {
        if (engine::Text* x = t.get()) x->setTextId(id);
    };
    setId(modeValue, "display.mode_" + std::string(engine::modeName(s.display.mode)));
    set(resolutionValue, std::to_string(s.display.size.x) + " x " + std::to_string(s.display.size.y));
    setId(vsyncValue, s.display.vsync ? "settings.on" : "settings.off");
    if (s.display.frameCap == 0)
        setId(frameCapValue, "display.no_cap");
    else
        set(frameCapValue, std::to_string(s.display.frameCap) + " fps");
    set(renderScaleValue, std::to_string(s.display.renderScalePercent) + "%");
    setId(presetValue, "display.preset_" + std::string(engine::presetName(s.graphics.preset)));
    setId(shadowsValue, s.graphics.shadows ? "settings.on" : "settings.off");
    set(shadowMapValue, std::to_string(s.graphics.shadowMapSize));
    setId(postFiltersValue, s.graphics.postFilters ? "settings.on" : "settings.off");
    // At or beyond the last choice the distance reads as full, so a stored value above 1000 is
    // shown the same way.
    if (s.graphics.drawDistance >= kDrawDistances.back())
        setId(drawDistanceValue, "display.draw_full");
    else
        set(drawDistanceValue, std::to_string(static_cast<int>(s.graphics.drawDistance)) + " m");
    // A level of 1 means no anisotropic filtering, hence "off" rather than "1x".
    if (s.graphics.anisotropy <= 1)
        setId(anisotropyValue, "settings.off");
    else
        set(anisotropyValue, std::to_string(s.graphics.anisotropy) + "x");
    set(particlesValue, std::to_string(s.graphics.particlesPercent) + "%");
    set(skidMarksValue, std::to_string(s.graphics.skidMarkSections));
    if (engine::Text* t = benchmark.get()) {
        const platform::KeyValueStore* kv = world().services().get<platform::KeyValueStore>();
        const std::string record = kv ? st::benchmarkRecord(*kv) : std::string();
        // "preset=high ms=9.8 seconds=2.4"
        std::string preset = "-", ms = "-";
        // In the sample record the key starts at 0 and the next space is at 11, so 11 - 0 - 7 = 4
        // characters are taken: "high".
        if (const auto p = record.find("preset="); p != std::string::npos) preset = record.substr(p + 7, record.find(' ', p) - p - 7);
        // Here the key starts at 12 and the space is at 18, giving 3 characters, "9.8". If no
        // space follows, the count becomes huge and substr stops at the end of the record.
        if (const auto m = record.find("ms="); m != std::string::npos) ms = record.substr(m + 3, record.find(' ', m) - m - 3);
        if (record.empty())
            t->setTextId("display.bench_none");
        else
        {
            const engine::TextCatalog* texts = world().services().get<engine::TextCatalog>();
            const std::string name = texts ? texts->text("display.preset_" + preset) : preset;
            t->setTextId("display.bench_result", {{"preset", name}, {"ms", ms}});
        }
    }
}
