#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/audio_clip.h"

// Building blocks for sounds made by code: deterministic noise, filters, envelopes,
// band-limited oscillators, and the two tricks that make loops seamless. Everything works
// on float buffers at kRate and ends in toClip, which quantises to 16 bits.
namespace engine::synth {

constexpr int kRate = 22050;  // Hz; plenty for engine, noise and chip-style music
constexpr double kTwoPi = 6.283185307179586;

using Buffer = std::vector<float>;

std::size_t samplesFor(double seconds, int rate = kRate);

// White noise from a fixed seed (xorshift32), identical on every run. The game's random
// generator is not used: synthesis must not depend on --seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t bits();
    float next();                       // uniform in [-1, 1)
    float uniform(float lo, float hi);  // uniform in [lo, hi)

private:
    std::uint32_t s_;
};

// Second-order filter after the RBJ cookbook, transposed direct form II. The set* calls
// retune it and keep its state, so a sweep does not click.
class Biquad {
public:
    static Biquad lowpass(double hz, double q = 0.7071, int rate = kRate);
    static Biquad highpass(double hz, double q = 0.7071, int rate = kRate);
    static Biquad bandpass(double hz, double q, int rate = kRate);  // 0 dB at the centre

    void setLowpass(double hz, double q, int rate = kRate);
    void setHighpass(double hz, double q, int rate = kRate);
    void setBandpass(double hz, double q, int rate = kRate);
    float process(float x);

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// One-pole smoother / low pass.
class OnePole {
public:
    explicit OnePole(double hz, int rate = kRate);
    float process(float x);

private:
    double a_ = 0, z_ = 0;
};

// Runs a loop through a filter twice and keeps the second pass. The input repeats, so once
// the filter has forgotten its start (well within one pass for the filters used here) its
// state at the loop point equals its state at the start: the output loops without a click
// and without the level dip of a crossfade. step(index, x) returns the filtered sample; the
// index lets a sweep retune the filter periodically.
template <class Step>
void filterLoop(Buffer& loop, Step&& step) {
    for (std::size_t i = 0; i < loop.size(); ++i) step(i, loop[i]);
    for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = step(i, loop[i]);
}

// Adds event into loop from start on, wrapping past the end to the beginning, so a note
// that rings over the loop point goes on at the start.
void addWrapped(Buffer& loop, const Buffer& event, std::size_t start, float gain = 1.0f);
// Adds event into out from start on, dropping what falls past the end.
void addAt(Buffer& out, const Buffer& event, std::size_t start, float gain = 1.0f);

// Phase in cycles for each of n samples of a tone whose frequency follows hz(seconds).
// With wholeCycles the curve is scaled a hair so it makes a whole number of cycles over the
// buffer, so a looping tone (and every harmonic of it) ends where it started.
std::vector<double> phaseOf(std::size_t n, const std::function<double(double)>& hz, bool wholeCycles, int rate = kRate);

// A sum of harmonics k = 1 .. amps.size() with amplitude amps[k-1] and start phase
// offsets[k-1] (cycles; missing ones are 0). Harmonics above 0.45 × rate at the tone's
// current frequency are left out, so a rising tone never aliases.
class Harmonics {
public:
    Harmonics(const std::vector<float>& amps, const std::vector<float>& offsets, int rate = kRate);
    // phaseCycles: the fundamental's phase; hz: its frequency now.
    float at(double phaseCycles, double hz) const;

private:
    std::vector<double> re_, im_;  // amplitude × e^(i·offset) per harmonic
    double limit_;
};

// PolyBLEP band-limited sawtooth and square at phase (cycles, wrapped) with increment inc
// (cycles per sample), for the music voices.
float saw(double phase, double inc);
float square(double phase, double inc);

// exp(-t / tau), and a linear attack into that decay; seconds.
float decay(double t, double tau);
float attackDecay(double t, double attack, double tau);

// A sine at a fixed frequency by rotation: one complex multiply per sample.
class Sine {
public:
    explicit Sine(double hz, double phaseCycles = 0.0, int rate = kRate);
    float next();

private:
    double re_, im_, c_, s_;
};

// attackDecay, one sample at a time without an exp per sample.
class Envelope {
public:
    Envelope(double attack, double tau, int rate = kRate);
    float next();

private:
    double level_ = 0.0, rise_, fall_;
    bool rising_;
};

void fadeIn(Buffer& b, double seconds, int rate = kRate);
void fadeOut(Buffer& b, double seconds, int rate = kRate);

// Scales the buffer so its largest magnitude is peak (0 .. 1 of full scale) and rounds it
// to 16 bits.
AudioClip toClip(const Buffer& b, float peak, bool seamlessLoop, int rate = kRate);

}  // namespace engine::synth
