#include <algorithm>
#include <cmath>

#include "engine/audio/sound_recipes.h"
#include "engine/audio/synth.h"

// Sounds of the scenes around the bikes: the checkpoint chime, police sirens, the menu
// music, the splash rev-up and the city in the background.
namespace engine::recipes {
namespace {

using synth::Biquad;
using synth::Buffer;
using synth::kRate;
using synth::kTwoPi;
using synth::Noise;

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A struck bar: partials that die away faster the higher they are.
Buffer bell(double hz, double seconds) {
    struct Partial {
        double ratio, amp, tau;
    };
    const Partial partials[] = {{1.0, 1.0, 0.4}, {2.0, 0.4, 0.25}, {3.0, 0.2, 0.15}, {4.2, 0.1, 0.08}};
    Buffer b(synth::samplesFor(seconds), 0.0f);
    for (const Partial& p : partials) {
        if (p.ratio * hz >= 0.45 * kRate) continue;
        synth::Sine osc(p.ratio * hz);
        synth::Envelope env(0.003, p.tau);
        for (float& v : b) v += static_cast<float>(p.amp) * osc.next() * env.next();
    }
    return b;
}

// A siren: odd harmonics (a horn-like tone) over a frequency curve that closes the loop.
AudioClip siren(double seconds, const std::function<double(double)>& hz, const std::vector<float>& amps) {
    const std::size_t n = synth::samplesFor(seconds);
    const auto phase = synth::phaseOf(n, hz, true);
    const synth::Harmonics series(amps, {});
    Buffer out(n);
    Biquad soften = Biquad::lowpass(3500.0);
    for (std::size_t i = 0; i < n; ++i) out[i] = series.at(phase[i], hz(static_cast<double>(i) / kRate));
    synth::filterLoop(out, [&](std::size_t, float x) { return soften.process(x); });
    return synth::toClip(out, 0.6f, true);
}

// A synth note of the menu tune: a band-limited oscillator through a low pass, with an
// attack and an exponential decay; it rings on past its length until it has died away.
enum class Wave { Saw, Square };
Buffer note(Wave wave, double hz, double attack, double tau, double cutoffHz) {
    Buffer b(synth::samplesFor(attack + 5.0 * tau));
    Biquad f = Biquad::lowpass(cutoffHz, 0.9);
    synth::Envelope env(attack, tau);
    const double inc = hz / kRate;
    double phase = 0.0;
    for (float& v : b) {
        const float osc = wave == Wave::Saw ? synth::saw(phase, inc) : synth::square(phase, inc);
        v = f.process(osc) * env.next();
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
    }
    return b;
}

Buffer kick() {
    Buffer b(synth::samplesFor(0.3));
    synth::Envelope env(0.001, 0.12);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[i] = static_cast<float>(std::sin(kTwoPi * phase)) * env.next();
        phase += (50.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
    }
    return b;
}

Buffer snare(std::uint32_t seed) {
    Buffer b(synth::samplesFor(0.25));
    Noise rng(seed);
    Biquad f = Biquad::bandpass(1800.0, 0.9);
    synth::Envelope noiseEnv(0.001, 0.08), toneEnv(0.0, 0.05);
    synth::Sine tone(190.0);
    for (float& v : b) v = 1.5f * f.process(rng.next()) * noiseEnv.next() + 0.5f * tone.next() * toneEnv.next();
    return b;
}

Buffer hat(std::uint32_t seed) {
    Buffer b(synth::samplesFor(0.08));
    Noise rng(seed);
    Biquad f = Biquad::highpass(6000.0);
    synth::Envelope env(0.0005, 0.02);
    for (float& v : b) v = f.process(rng.next()) * env.next();
    return b;
}

}  // namespace

AudioClip checkpoint() {
    Buffer out(synth::samplesFor(1.0));
    synth::addAt(out, bell(midiHz(88), 1.0), 0);                        // E6
    synth::addAt(out, bell(midiHz(95), 0.9), synth::samplesFor(0.11));  // B6, a fifth up
    synth::fadeOut(out, 0.05);
    return synth::toClip(out, 0.8f, false);
}

AudioClip sirenTwoTone() {
    // Half a second on each tone, gliding 10 ms between them.
    auto hz = [](double t) {
        double u = t - std::floor(t);
        if (u < 0.25) u += 1.0;  // the glide at the loop point is measured across it
        return 466.0 + (622.0 - 466.0) * (smoothstep(0.495, 0.505, u) - smoothstep(0.995, 1.005, u));
    };
    return siren(1.0, hz, {1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f});
}

AudioClip sirenWail() {
    // Rises from 600 Hz to 1300 Hz and falls back over four seconds.
    auto hz = [](double t) { return 950.0 - 350.0 * std::cos(kTwoPi * t / 4.0); };
    return siren(4.0, hz, {1.0f, 0.3f, 0.2f, 0.1f});
}

AudioClip menuMusic() {
    // Four bars at 120 beats a minute in A minor: Am, F, C, G. Bass in eighths, a chord in
    // each bar, an arpeggiated lead and a simple beat. Notes are added wrapped, so what rings
    // over the end of the fourth bar sounds again under the first.
    constexpr double beat = 0.5;
    constexpr int bars = 4;
    const std::size_t n = synth::samplesFor(bars * 4 * beat);
    Buffer out(n, 0.0f);
    auto at = [](double seconds) { return synth::samplesFor(seconds); };

    const int roots[bars] = {45, 41, 48, 43};  // A2 F2 C3 G2
    const int chords[bars][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};
    const int lead[bars][8] = {{69, 72, 76, 72, 69, 72, 76, 79},
                               {69, 72, 77, 72, 69, 72, 77, 81},
                               {67, 72, 76, 79, 76, 72, 67, 72},
                               {71, 74, 79, 74, 71, -1, 74, -1}};
    for (int bar = 0; bar < bars; ++bar) {
        const double barStart = bar * 4 * beat;
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double t = barStart + eighth * beat / 2.0;
            const int bassNote = roots[bar] + (eighth % 2 == 1 ? 12 : 0);
            synth::addWrapped(out, note(Wave::Saw, midiHz(bassNote), 0.005, 0.12, 700.0), at(t), 0.35f);
            if (lead[bar][eighth] >= 0)
                synth::addWrapped(out, note(Wave::Square, midiHz(lead[bar][eighth]), 0.004, 0.1, 3000.0), at(t), 0.16f);
            synth::addWrapped(out, hat(900u + static_cast<std::uint32_t>(bar * 8 + eighth)), at(t),
                              eighth % 2 == 1 ? 0.14f : 0.09f);
        }
        for (int k = 0; k < 3; ++k)
            synth::addWrapped(out, note(Wave::Square, midiHz(chords[bar][k]), 0.06, 0.5, 1400.0), at(barStart), 0.07f);
        for (int b = 0; b < 4; ++b) {
            const double t = barStart + b * beat;
            if (b % 2 == 0)
                synth::addWrapped(out, kick(), at(t), 0.7f);
            else
                synth::addWrapped(out, snare(800u + static_cast<std::uint32_t>(bar * 4 + b)), at(t), 0.3f);
        }
    }
    return synth::toClip(out, 0.8f, true);
}

AudioClip splashBike() {
    // Idle, a blip of the throttle, a second longer rev, then the engine winds down.
    auto hz = [](double t) {
        double f = 45.0;
        f += 115.0 * smoothstep(0.4, 1.2, t) - 50.0 * smoothstep(1.3, 1.7, t);
        f += 80.0 * smoothstep(1.8, 2.4, t) - 130.0 * smoothstep(2.5, 3.2, t);
        return f;
    };
    const std::size_t n = synth::samplesFor(3.2);
    const auto phase = synth::phaseOf(n, hz, false);
    std::vector<float> amps(14);
    for (std::size_t k = 0; k < amps.size(); ++k) amps[k] = static_cast<float>(std::pow(k + 1.0, -0.8));
    const synth::Harmonics series(amps, {});
    Noise rng(1001);
    Biquad exhaust = Biquad::bandpass(900.0, 0.8);
    Buffer out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz(t);
        const double c = 0.5 + 0.5 * std::cos(kTwoPi * phase[i]);
        const float tone = series.at(phase[i], f) + 0.3f * static_cast<float>(std::sin(kTwoPi * 0.5 * phase[i]));
        const float loud = static_cast<float>(0.45 + 0.55 * (f - 45.0) / 115.0);
        out[i] = loud * (tone + 0.5f * static_cast<float>(c * c * c * c) * exhaust.process(rng.next()));
    }
    synth::fadeIn(out, 0.05);
    synth::fadeOut(out, 0.4);
    return synth::toClip(out, 0.85f, false);
}

AudioClip ambience() {
    // Traffic rumble that breathes, two cars passing in the distance, a faint hum of the
    // city and a far-off horn.
    const std::size_t n = synth::samplesFor(8.0);
    Noise rng(1101);
    Buffer rumble(n), passing(n), air(n);
    for (std::size_t i = 0; i < n; ++i) {
        rumble[i] = rng.next();
        passing[i] = rng.next();
        air[i] = rng.next();
    }
    Biquad low = Biquad::lowpass(200.0), band = Biquad::bandpass(700.0, 0.6), high = Biquad::highpass(2500.0);
    synth::filterLoop(rumble, [&](std::size_t, float x) { return low.process(x); });
    synth::filterLoop(passing, [&](std::size_t, float x) { return band.process(x); });
    synth::filterLoop(air, [&](std::size_t, float x) { return high.process(x); });

    // Slow swells and the hum as rotating sines, each a whole number of cycles per loop.
    const double loopHz = 1.0 / 8.0;
    synth::Sine slow(loopHz, 0.1), slower(3.0 * loopHz, 0.6), hum(100.0), hum2(200.0, 0.3);
    // A car passing: a bell-shaped swell around a moment of the loop, measured round it.
    auto swell = [n](std::size_t i, double centre, double width) {
        double d = static_cast<double>(i) / static_cast<double>(n) - centre;
        d -= std::round(d);
        return std::exp(-(d * d) / (width * width));
    };
    Buffer out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double breathe = 0.75 + 0.15 * slow.next() + 0.1 * slower.next();
        const double cars = 0.15 + 0.9 * swell(i, 0.2, 0.06) + 0.6 * swell(i, 0.65, 0.05);
        const double city = 0.02 * hum.next() + 0.01 * hum2.next();
        out[i] = static_cast<float>(breathe * rumble[i] + cars * 0.5 * passing[i] + 0.03 * air[i] + city);
    }
    Buffer horn = note(Wave::Square, 392.0, 0.02, 0.12, 900.0);
    synth::addWrapped(out, horn, synth::samplesFor(5.2), 0.08f);
    synth::addWrapped(out, note(Wave::Square, 370.0, 0.02, 0.1, 900.0), synth::samplesFor(5.45), 0.06f);
    return synth::toClip(out, 0.5f, true);
}

}  // namespace engine::recipes
