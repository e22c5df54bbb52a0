/*
 * Builds sounds sample by sample: noise, oscillators and harmonic series give the signal, filters
 * and envelopes shape it, the add functions mix events into a buffer and toClip scales the result
 * to 16-bit integers. Noise, Biquad, OnePole, Sine and Envelope carry state from call to call, so
 * they are stepped once per sample, in order. The saw, square and Harmonics functions hold no
 * running phase; the caller passes it in.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

// Rounds to the nearest sample, and negative times give 0: 0.25 s at 22050 Hz is 5512.5, so 5513.
std::size_t samplesFor(double seconds, int rate) {
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * rate));
}

// A xorshift generator; a state of zero would stay zero for good.
std::uint32_t Noise::bits() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
}

// The top 24 bits fit a float exactly, so the result runs from -1 up to just below 1.
float Noise::next() { return static_cast<float>(bits() >> 8) * (2.0f / 16777216.0f) - 1.0f; }

float Noise::uniform(float lo, float hi) { return lo + (hi - lo) * (next() * 0.5f + 0.5f); }

Biquad Biquad::lowpass(double hz, double q, int rate) {
    Biquad f;
    f.setLowpass(hz, q, rate);
    return f;
}
Biquad Biquad::highpass(double hz, double q, int rate) {
    Biquad f;
    f.setHighpass(hz, q, rate);
    return f;
}
Biquad Biquad::bandpass(double hz, double q, int rate) {
    Biquad f;
    f.setBandpass(hz, q, rate);
    return f;
}

// Dividing by a0 here spares process a division per sample. The delay state is left alone, so a
// cutoff can change mid-signal without restarting the filter.
void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::setLowpass(double hz, double q, int rate) {
    // The clamp keeps the cutoff above zero and below half the sample rate, where the formulas
    // hold.
    const double w = kTwoPi * std::clamp(hz, 1.0, 0.49 * rate) / rate;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setHighpass(double hz, double q, int rate) {
    const double w = kTwoPi * std::clamp(hz, 1.0, 0.49 * rate) / rate;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setBandpass(double hz, double q, int rate) {
    const double w = kTwoPi * std::clamp(hz, 1.0, 0.49 * rate) / rate;
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::process(float x) {
    const double y = b0_ * x + z1_;
    // z1_ must take the old z2_, so it is updated first.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

OnePole::OnePole(double hz, int rate) : a_(1.0 - std::exp(-kTwoPi * hz / rate)) {}

float OnePole::process(float x) {
    z_ += a_ * (x - z_);
    return static_cast<float>(z_);
}

void addWrapped(Buffer& loop, const Buffer& event, std::size_t start, float gain) {
    // Also keeps the modulo below from dividing by zero. With a loop of 10 and start 8, event
    // sample 3 lands on index 1.
    if (loop.empty()) return;
    for (std::size_t i = 0; i < event.size(); ++i) loop[(start + i) % loop.size()] += gain * event[i];
}

// Unlike addWrapped, cuts off whatever runs past the end; out never grows.
void addAt(Buffer& out, const Buffer& event, std::size_t start, float gain) {
    for (std::size_t i = 0; i < event.size() && start + i < out.size(); ++i) out[start + i] += gain * event[i];
}

std::vector<double> phaseOf(std::size_t n, const std::function<double(double)>& hz, bool wholeCycles, int rate) {
    std::vector<double> phase(n);
    double p = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        phase[i] = p;
        p += hz(static_cast<double>(i) / rate) / rate;
    }
    if (wholeCycles && p > 0.0) {
        // Stretches the phase so the loop ends on a whole cycle: 55.6 cycles become 56, a slight
        // rise in pitch. The minimum of 1 stops a loop under half a cycle from being scaled to
        // nothing.
        const double scale = std::max(1.0, std::round(p)) / p;
        for (double& v : phase) v *= scale;
    }
    return phase;
}

Harmonics::Harmonics(const std::vector<float>& amps, const std::vector<float>& offsets, int rate)
    : limit_(0.45 * rate) {
    for (std::size_t k = 0; k < amps.size(); ++k) {
        // Offsets are in cycles, and harmonics without one start at zero.
        const double off = k < offsets.size() ? offsets[k] : 0.0;
        re_.push_back(amps[k] * std::cos(kTwoPi * off));
        im_.push_back(amps[k] * std::sin(kTwoPi * off));
    }
}

float Harmonics::at(double phaseCycles, double hz) const {
    // Powers of e^(i·phase) by multiplication: two trig calls per sample, not one per harmonic.
    const double c = std::cos(kTwoPi * phaseCycles), s = std::sin(kTwoPi * phaseCycles);
    double zr = c, zi = s, sum = 0.0;
    for (std::size_t k = 0; k < re_.size(); ++k) {
        // Harmonics rise in frequency, so the first above the limit ends the sum; this prevents
        // aliasing. At 622 Hz and a rate of 22050 the limit is 9922.5 Hz, so 15 fit.
        if (static_cast<double>(k + 1) * hz > limit_) break;
        sum += zr * im_[k] + zi * re_[k];  // Im(z^k · a·e^(i·off))
        const double nr = zr * c - zi * s;
        zi = zr * s + zi * c;
        zr = nr;
    }
    return static_cast<float>(sum);
}

namespace {
// Correction that rounds off a jump at phase 0 within one step dt either side: it climbs from 0 to
// 1 before the wrap, then from -1 back to 0.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

float saw(double phase, double inc) {
    const double t = phase - std::floor(phase);
    return static_cast<float>(2.0 * t - 1.0 - blep(t, inc));
}

float square(double phase, double inc) {
    const double t = phase - std::floor(phase);
    double v = t < 0.5 ? 1.0 : -1.0;
    v += blep(t, inc);
    // The falling edge sits at half a cycle, so the phase is shifted by 0.5 to bring it to blep's
    // jump, and subtracted because it goes down.
    double t2 = t + 0.5;
    t2 -= std::floor(t2);
    v -= blep(t2, inc);
    return static_cast<float>(v);
}

float decay(double t, double tau) { return t < 0.0 ? 0.0f : static_cast<float>(std::exp(-t / tau)); }

float attackDecay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0f;
    // With a zero attack this branch is never taken, so nothing divides by zero.
    if (t < attack) return static_cast<float>(t / attack);
    return decay(t - attack, tau);
}

Sine::Sine(double hz, double phaseCycles, int rate)
    : re_(std::cos(kTwoPi * phaseCycles)),
      im_(std::sin(kTwoPi * phaseCycles)),
      c_(std::cos(kTwoPi * hz / rate)),
      s_(std::sin(kTwoPi * hz / rate)) {}

// Rotates a point on the unit circle by a fixed angle per sample, which avoids a sin call each
// time.
float Sine::next() {
    const auto out = static_cast<float>(im_);
    const double r = re_ * c_ - im_ * s_;
    im_ = re_ * s_ + im_ * c_;
    re_ = r;
    return out;
}

Envelope::Envelope(double attack, double tau, int rate)
    : rise_(attack > 0.0 ? 1.0 / (attack * rate) : 1.0), fall_(std::exp(-1.0 / (tau * rate))), rising_(attack > 0.0) {
    if (!rising_) level_ = 1.0;
}

// Returns the level before stepping it; the rise is linear, then each sample multiplies by a fixed
// factor.
float Envelope::next() {
    const auto out = static_cast<float>(level_);
    if (rising_) {
        level_ += rise_;
        if (level_ >= 1.0) {
            level_ = 1.0;
            rising_ = false;
        }
    } else {
        level_ *= fall_;
    }
    return out;
}

void fadeIn(Buffer& b, double seconds, int rate) {
    const std::size_t n = std::min(b.size(), samplesFor(seconds, rate));
    for (std::size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void fadeOut(Buffer& b, double seconds, int rate) {
    const std::size_t n = std::min(b.size(), samplesFor(seconds, rate));
    // Counts from the end, so the last sample becomes exactly 0. An empty fade skips the loop and
    // its division.
    for (std::size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

AudioClip toClip(const Buffer& b, float peak, bool seamlessLoop, int rate) {
    AudioClip clip;
    clip.sampleRate = rate;
    clip.seamlessLoop = seamlessLoop;
    float top = 0.0f;
    for (float v : b) top = std::max(top, std::abs(v));
    // Scales the loudest sample to peak, so only relative levels in the buffer matter; silence
    // gets scale 0 rather than a division by zero. With peak 0.5 and top 2, a sample of 2 becomes
    // 16384.
    const float scale = top > 0.0f ? std::clamp(peak, 0.0f, 1.0f) * 32767.0f / top : 0.0f;
    clip.samples.reserve(b.size());
    for (float v : b)
        clip.samples.push_back(static_cast<std::int16_t>(std::clamp(std::lround(v * scale), -32767L, 32767L)));
    return clip;
}

}  // namespace engine::synth
