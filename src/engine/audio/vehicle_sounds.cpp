/*
 * Synthesises the bike's sounds from sines and seeded noise. Each recipe sizes a buffer, mixes its
 * layers into it and hands it to synth::toClip, which scales the result to a given peak, so the
 * gains inside a recipe only set the balance between layers. The loops need every layer to end
 * where it began: modulation runs a whole number of cycles, noise goes through synth::filterLoop
 * and tones use whole-cycle phases. The one-shots are assembled from events placed in time and end
 * in a fade. Seeds are constants or come from the voice, so a recipe repeats exactly.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/sound_recipes.h"
#include "engine/audio/standard_sounds.h"
#include "engine/audio/synth.h"

// Bike sounds: the engine loops, boost, gear change, crashes, skid and rolling.
namespace engine::recipes {
namespace {

using synth::Biquad;
using synth::Buffer;
using synth::kRate;
using synth::kTwoPi;
using synth::Noise;

Buffer whiteNoise(std::size_t n, std::uint32_t seed) {
    Noise rng(seed);
    Buffer b(n);
    for (float& v : b) v = rng.next();
    return b;
}

// Noise through one filter, as a seamless loop.
Buffer filteredLoopNoise(std::size_t n, std::uint32_t seed, Biquad filter) {
    // The filter arrives by value, so each call starts from the caller's settings with its own
    // state. The lambda must capture it by reference: the second pass depends on the state left by
    // the first.
    Buffer b = whiteNoise(n, seed);
    synth::filterLoop(b, [&](std::size_t, float x) { return filter.process(x); });
    return b;
}

// A pitch-dropping sine thump (the body of a clunk or a crash).
Buffer thump(double seconds, double endHz, double startHz, double dropTau, double attack, double tau) {
    // The end frequency comes before the start frequency in the parameter list. With 70, 140 and a
    // dropTau of 0.03 the pitch starts at 140 Hz and is at about 96 Hz after 30 ms (70 + 70 ×
    // 0.37).
    const std::size_t n = synth::samplesFor(seconds);
    Buffer b(n);
    synth::Envelope env(attack, tau);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[i] = static_cast<float>(std::sin(kTwoPi * phase)) * env.next();
        // The phase is accumulated sample by sample because the frequency changes; sin(2π × f(t) ×
        // t) would give a different, wrong glide. It starts at zero, so the thump begins without a
        // step.
        phase += (endHz + (startHz - endHz) * std::exp(-t / dropTau)) / kRate;
    }
    return b;
}

// A burst of band-passed noise with an exponential decay.
Buffer noiseBurst(double seconds, double hz, double q, double tau, std::uint32_t seed) {
    const std::size_t n = synth::samplesFor(seconds);
    Noise rng(seed);
    Biquad f = Biquad::bandpass(hz, q);
    // The attack is fixed at 1 ms, which keeps the onset sharp without starting at full level.
    synth::Envelope env(0.001, tau);
    Buffer b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = f.process(rng.next()) * env.next();
    return b;
}

// A sine measured against the loop length instead of seconds. cyclesPerLoop must be a whole
// number, or the value jumps at the loop point; offset is in cycles and may be anything.
float loopSine(std::size_t i, std::size_t n, double cyclesPerLoop, double offset = 0.0) {
    return static_cast<float>(std::sin(kTwoPi * (cyclesPerLoop * static_cast<double>(i) / n + offset)));
}

}  // namespace

AudioClip engineLoop(const EngineVoice& v) {
    const std::size_t n = synth::samplesFor(v.seconds);
    // An even number of firing cycles, so the half-order component closes the loop too.
    const double cycles = std::max(2.0, 2.0 * std::round(v.firingHz * static_cast<double>(n) / kRate / 2.0));
    // The frequency actually used, after rounding to the even cycle count. A loop of one second at
    // 35.4 Hz gives 2 × round(17.7) = 36 cycles, so the tone runs at 36 Hz; a longer loop brings
    // the two closer.
    const double f0 = cycles * kRate / static_cast<double>(n);
    Noise rng(v.seed);

    std::vector<float> amps(static_cast<std::size_t>(std::max(1, v.harmonicCount)));
    std::vector<float> offsets(amps.size());
    for (std::size_t k = 0; k < amps.size(); ++k) {
        const double h = static_cast<double>(k + 1);
        // Distance of this harmonic from the resonance, in widths. The bump multiplies the plain
        // rolloff by 1 + resonanceGain at the centre and by about 1 + 0.37 × resonanceGain one
        // width away.
        const double d = (h * f0 - v.resonanceHz) / v.resonanceWidthHz;
        double a = std::pow(h, -v.rolloff) * (1.0 + v.resonanceGain * std::exp(-d * d));
        // With a rolloff of 1 and a gain of 1, a second harmonic right on the resonance would
        // reach 0.5 × 2 = 1.0 and is held to 0.9. The fundamental is set to 1.0 below, whatever
        // the resonance gives.
        if (k > 0) a = std::min(a, 0.9);  // the firing frequency stays the loudest line
        amps[k] = static_cast<float>(k == 0 ? 1.0 : a);
        // Random start phases keep the harmonics from peaking together, which would make a spiky
        // waveform and leave the rest quiet after peak scaling. All draws come from one generator,
        // so changing harmonicCount or the order of the draws also changes the offsets below.
        offsets[k] = rng.uniform(0.0f, 1.0f);
    }
    const float halfOffset = rng.uniform(0.0f, 1.0f);
    const float wobbleA = rng.uniform(0.0f, 1.0f), wobbleB = rng.uniform(0.0f, 1.0f);

    const synth::Harmonics series(amps, offsets);
    Buffer exhaust = filteredLoopNoise(n, v.seed * 7919u + 1u, Biquad::bandpass(v.noiseHz, 0.8));
    Buffer out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double phase = static_cast<double>(i) * cycles / static_cast<double>(n);  // firing cycles
        // The raised cosine to the fourth power makes a narrow puff of exhaust noise once per
        // firing cycle: 1 at the firing, about 0.06 a quarter cycle later and 0 halfway between
        // firings.
        const double c = 0.5 + 0.5 * std::cos(kTwoPi * phase);
        const float pulse = static_cast<float>(c * c * c * c);
        const float wobble =
            1.0f + v.wobble * (0.6f * loopSine(i, n, 3.0, wobbleA) + 0.4f * loopSine(i, n, 7.0, wobbleB));
        float tone = series.at(phase, f0);
        tone += v.halfOrder * static_cast<float>(std::sin(kTwoPi * (0.5 * phase + halfOffset)));
        // One and a half times the firing frequency also closes the loop because cycles is even:
        // 36 firing cycles give 54 of these.
        tone += 0.5f * v.halfOrder * static_cast<float>(std::sin(kTwoPi * (1.5 * phase + halfOffset)));
        out[i] = wobble * tone + v.noise * 4.0f * pulse * exhaust[i];
    }
    return synth::toClip(out, 0.8f, true);
}

// The three voices differ mainly in how fast the harmonics fall. Before the resonance, the tenth
// harmonic has amplitude 0.1 here (rolloff 1.0), 0.05 in the low voice (1.3) and 0.18 in the high
// one (0.75). The loop length is not set in any of them and stays at the struct's own value.
EngineVoice engineIdleVoice() {
    EngineVoice v;
    v.firingHz = kEngineIdleHz;
    v.harmonicCount = 14;
    v.rolloff = 1.0;
    v.resonanceHz = 260.0;
    v.resonanceGain = 1.0;
    v.resonanceWidthHz = 120.0;
    v.halfOrder = 0.35f;  // an idling engine lopes
    v.wobble = 0.15f;
    v.noise = 0.12f;
    v.noiseHz = 600.0;
    v.seed = 11;
    return v;
}

EngineVoice engineLowVoice() {
    EngineVoice v;
    v.firingHz = kEngineLowHz;
    v.harmonicCount = 16;
    v.rolloff = 1.3;  // off the throttle: dull, burbling
    v.resonanceHz = 180.0;
    v.resonanceGain = 1.5;
    v.resonanceWidthHz = 100.0;
    v.halfOrder = 0.25f;
    v.wobble = 0.1f;
    v.noise = 0.22f;
    v.noiseHz = 400.0;
    v.seed = 23;
    return v;
}

// The resonance multiplies harmonics near 500 Hz by up to 3.5, while the half-order and wobble
// shares are the smallest of the three voices, which makes for the steadiest tone.
EngineVoice engineHighVoice() {
    EngineVoice v;
    v.firingHz = kEngineHighHz;
    v.harmonicCount = 20;
    v.rolloff = 0.75;  // under load: bright, with a strong exhaust resonance
    v.resonanceHz = 500.0;
    v.resonanceGain = 2.5;
    v.resonanceWidthHz = 200.0;
    v.halfOrder = 0.15f;
    v.wobble = 0.05f;
    v.noise = 0.1f;
    v.noiseHz = 1500.0;
    v.seed = 37;
    return v;
}

AudioClip boost() {
    const std::size_t n = synth::samplesFor(2.0);
    // A band of noise that swells and sweeps twice per loop, a hiss on top, and a faint
    // turbine whine with a little vibrato.
    Buffer band = whiteNoise(n, 101);
    Biquad sweep;
    synth::filterLoop(band, [&](std::size_t i, float x) {
        // The centre moves between 500 and 1900 Hz. It depends only on i, so both passes of
        // filterLoop retune the filter identically and its state still matches at the loop point.
        sweep.setBandpass(1200.0 + 700.0 * loopSine(i, n, 2.0), 1.2);
        return sweep.process(x);
    });
    const Buffer hiss = filteredLoopNoise(n, 102, Biquad::highpass(3000.0));
    // The vibrato makes four whole cycles in the two seconds, so the frequency as well as the
    // phase meets itself at the loop point.
    const auto whine = synth::phaseOf(
        n, [](double t) { return 2400.0 + 40.0 * std::sin(kTwoPi * 2.0 * t); }, true);
    Buffer out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The swell uses the same two cycles as the sweep, so the noise is loudest (1.0) at the
        // top of the sweep and softest (0.6) at the bottom.
        const float swell = 0.8f + 0.2f * loopSine(i, n, 2.0);
        out[i] = swell * (band[i] + 0.3f * hiss[i]) + 0.04f * static_cast<float>(std::sin(kTwoPi * whine[i]));
    }
    return synth::toClip(out, 0.7f, true);
}

AudioClip gearChange() {
    Buffer out(synth::samplesFor(0.2));
    // A falling body thump with a very short bright click on top, both at the start.
    synth::addAt(out, thump(0.2, 70.0, 140.0, 0.03, 0.002, 0.03), 0);
    synth::addAt(out, noiseBurst(0.05, 3000.0, 2.0, 0.006, 201), 0, 0.6f);
    // The dog rings engage a moment after the lever moves.
    const std::size_t knock = synth::samplesFor(0.045);
    synth::addAt(out, thump(0.1, 200.0, 240.0, 0.02, 0.001, 0.015), knock, 0.4f);
    synth::addAt(out, noiseBurst(0.04, 1800.0, 2.0, 0.01, 202), knock, 0.3f);
    synth::fadeOut(out, 0.02);
    return synth::toClip(out, 0.8f, false);
}

AudioClip crashLow() {
    Buffer out(synth::samplesFor(1.0));
    synth::addAt(out, thump(1.0, 35.0, 95.0, 0.05, 0.003, 0.18), 0);
    // The crunch: low noise and a brighter crack.
    {
        Noise rng(301);
        Biquad low = Biquad::lowpass(900.0), crack = Biquad::bandpass(2500.0, 1.0);
        synth::Envelope lowEnv(0.002, 0.12), crackEnv(0.001, 0.05);
        // One noise sample feeds both filters, so the rumble and the crack come from the same
        // burst. The crack decays faster: after 0.12 s it is down to roughly a tenth, the rumble
        // to over a third.
        for (float& v : out) {
            const float x = rng.next();
            v += 2.0f * low.process(x) * lowEnv.next() + 1.5f * crack.process(x) * crackEnv.next();
        }
    }
    // Debris settling.
    Noise rng(302);
    // Eight short bursts at random times, softer the later they fall: gain 1.14 at 0.05 s, 0.36 at
    // 0.7 s. The latest ends by about 0.74 s, well inside the buffer. Each has its own seed, so no
    // two share the same noise.
    for (int k = 0; k < 8; ++k) {
        const double at = rng.uniform(0.05f, 0.7f);
        const float gain = 1.2f * static_cast<float>(1.0 - at);
        synth::addAt(out, noiseBurst(0.04, rng.uniform(1500.0f, 4000.0f), 3.0, 0.01, 310u + k), synth::samplesFor(at),
                     gain);
    }
    synth::fadeOut(out, 0.05);
    return synth::toClip(out, 0.9f, false);
}

AudioClip crashRider() {
    Buffer out(synth::samplesFor(1.3));
    // The body lands, bounces twice, then slides.
    const double hits[] = {0.0, 0.22, 0.5};
    const float gains[] = {1.0f, 0.6f, 0.35f};
    // Each hit gets a fresh generator, filter and envelope, so a slap starts from silence and not
    // from the tail of the one before.
    for (int k = 0; k < 3; ++k) {
        const std::size_t at = synth::samplesFor(hits[k]);
        synth::addAt(out, thump(0.3, 45.0, 90.0, 0.04, 0.004, 0.08), at, gains[k]);
        Noise rng(400u + static_cast<std::uint32_t>(k));
        Biquad f = Biquad::lowpass(600.0);
        synth::Envelope env(0.002, 0.05);
        Buffer slap(synth::samplesFor(0.15));
        for (float& v : slap) v = f.process(rng.next()) * env.next();
        synth::addAt(out, slap, at, 1.5f * gains[k]);
    }
    Noise rng(410);
    Biquad scrape = Biquad::bandpass(1400.0, 0.8);
    synth::OnePole rough(12.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The slide fades in from 0.15 to 0.3 s, holds until 0.6 s and then decays, reaching about
        // 0.37 at 0.85 s. It therefore overlaps the second and third hits.
        const double env = std::clamp((t - 0.15) / 0.15, 0.0, 1.0) * (t > 0.6 ? std::exp(-(t - 0.6) / 0.25) : 1.0);
        // Slowly varying noise from the 12 Hz smoother, folded positive, so the grain never drops
        // below 0.6. It takes one draw and the scrape below another, which keeps loudness and
        // texture independent.
        const float grain = 0.6f + 4.0f * std::abs(rough.process(rng.next()));  // an uneven road
        out[i] += 0.5f * static_cast<float>(env) * grain * scrape.process(rng.next());
    }
    synth::fadeOut(out, 0.08);
    return synth::toClip(out, 0.9f, false);
}

AudioClip skid() {
    const std::size_t n = synth::samplesFor(1.5);
    // Over 1.5 s the two vibratos make 3 and 7 whole cycles, which is why the faster rate is
    // written as 14/3 Hz. A new loop length needs new rates.
    const auto squeal = synth::phaseOf(
        n,
        [](double t) { return 1050.0 + 60.0 * std::sin(kTwoPi * 2.0 * t) + 25.0 * std::sin(kTwoPi * 14.0 / 3.0 * t); },
        true);
    const Buffer band = filteredLoopNoise(n, 501, Biquad::bandpass(1100.0, 6.0));
    const Buffer hiss = filteredLoopNoise(n, 502, Biquad::bandpass(2500.0, 1.0));
    Buffer out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float amp = 0.7f + 0.3f * loopSine(i, n, 5.0);
        // Doubling a phase that ends on a whole cycle gives another whole number, so the overtone
        // loops too.
        const float tone = static_cast<float>(std::sin(kTwoPi * squeal[i]) + 0.3 * std::sin(kTwoPi * 2.0 * squeal[i]));
        out[i] = amp * (0.35f * tone + 2.0f * band[i]) + 0.4f * hiss[i];
    }
    return synth::toClip(out, 0.7f, true);
}

AudioClip rollStreet() {
    const std::size_t n = synth::samplesFor(2.0);
    const Buffer rumble = filteredLoopNoise(n, 601, Biquad::lowpass(160.0));
    const Buffer deep = filteredLoopNoise(n, 602, Biquad::lowpass(60.0));
    const Buffer hiss = filteredLoopNoise(n, 603, Biquad::bandpass(900.0, 0.7));
    Buffer out(n);
    // Only the two low layers drift in level, between 0.7 and 1.0; the hiss stays steady.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = (0.85f + 0.15f * loopSine(i, n, 3.0)) * (rumble[i] + 0.8f * deep[i]) + 0.12f * hiss[i];
    return synth::toClip(out, 0.6f, true);
}

AudioClip rollDirt() {
    const std::size_t n = synth::samplesFor(2.0);
    // Stones: sparse clicks of random size, rung through a bright band.
    Buffer clicks(n, 0.0f);
    Noise rng(701);
    // 360 clicks in two seconds average 180 a second. Clicks that land on the same sample add up,
    // and the random sign keeps them from building a constant offset.
    for (int k = 0; k < 360; ++k) {
        const std::size_t at = rng.bits() % n;
        clicks[at] += rng.uniform(0.2f, 1.0f) * (rng.next() < 0.0f ? -1.0f : 1.0f);
    }
    Biquad ring = Biquad::bandpass(2200.0, 1.5);
    // A stone near the end of the buffer rings on at the start, because the second pass begins
    // with the filter still sounding.
    synth::filterLoop(clicks, [&](std::size_t, float x) { return ring.process(x); });
    const Buffer rumble = filteredLoopNoise(n, 702, Biquad::lowpass(220.0));
    const Buffer hiss = filteredLoopNoise(n, 703, Biquad::bandpass(4000.0, 1.0));
    Buffer out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = 3.0f * clicks[i] + 0.6f * rumble[i] + 0.15f * hiss[i];
    return synth::toClip(out, 0.65f, true);
}

}  // namespace engine::recipes
