/*
 * Computes the raw material of a sound sample by sample: noise, waveforms, filtered signals and
 * level curves. The oscillator keeps no phase, so its caller supplies one, while the noise
 * generator and the filter carry state from call to call and must run once per sample, in order. A
 * complete buffer then goes through the one-shot pass, which works in place and ends by scaling
 * the peak.
 */
#include "tools/make_sounds/synth.h"

#include <algorithm>
#include <cmath>

namespace {
const double pi = 3.14159265358979323846;
// Harmonics stop a little below Nyquist; the top octave adds only fizz.
const double harmonic_ceiling = sample_rate * 0.45;
}  // namespace

int samples_for(double seconds) { return (int)std::lround(seconds * sample_rate); }

float Rng::white() {
    // Zero would map to itself forever, which is why the constructor replaces a zero seed.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (float)((double)state / 2147483648.0 - 1.0);
}

float oscillator(wave_shape shape, double phase, double freq) {
    double x = 2.0 * pi * (phase - std::floor(phase));
    if (shape == shape_sine) return (float)std::sin(x);
    double sum = 0.0;
    // At 440 Hz this allows 22 harmonics; at 100 Hz it would allow 99, so the cap of 40 applies.
    int max_k = std::max(1, (int)(harmonic_ceiling / std::max(freq, 1.0)));
    max_k = std::min(max_k, 40);
    for (int k = 1; k <= max_k; k++) {
        if (shape == shape_saw) {
            sum += std::sin(k * x) / k;
        } else if (k & 1) {
            if (shape == shape_square) sum += std::sin(k * x) / k;
            else sum += ((k & 2) ? -1.0 : 1.0) * std::sin(k * x) / ((double)k * k);
        }
    }
    // Scale each shape to a peak of about 1.
    return (float)(shape == shape_saw ? sum * 0.55 : shape == shape_square ? sum * 0.85 : sum * 0.81);
}

void Svf::run(float in, double cutoff, double q) {
    // The tangent below blows up at half the sample rate, so the cutoff has to stay under it.
    cutoff = std::clamp(cutoff, 10.0, sample_rate * 0.49);
    double g = std::tan(pi * cutoff / sample_rate);
    double k = 1.0 / std::max(q, 0.1);
    double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double v3 = in - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = (float)(2.0 * v1 - ic1);
    ic2 = (float)(2.0 * v2 - ic2);
    low = (float)v2;
    band = (float)v1;
    high = (float)(in - k * v1 - v2);
}

// Equal steps of t give equal ratios: 100 to 400 passes 200 halfway. The start must not be zero
// and both ends must share a sign.
double glide(double a, double b, double t) { return a * std::pow(b / a, std::clamp(t, 0.0, 1.0)); }

float attack_decay(double t, double attack, double tau) {
    if (t < 0) return 0.0f;
    if (t < attack) return (float)(t / attack);
    return (float)std::exp(-(t - attack) / tau);
}

void normalise_peak(Wave &w, double peak_db) {
    float peak = 0.0f;
    for (float s : w) peak = std::max(peak, std::fabs(s));
    if (peak <= 0.0f) return;
    float gain = (float)(std::pow(10.0, peak_db / 20.0) / peak);
    for (float &s : w) s *= gain;
}

void finish_one_shot(Wave &w, double fade_in_ms, double fade_out_ms, double peak_db) {
    // One-pole high-pass at about 20 Hz takes out any DC the noise left.
    double r = 1.0 - 2.0 * pi * 20.0 / sample_rate;
    double prev_in = 0.0, prev_out = 0.0;
    for (float &s : w) {
        double out = s - prev_in + r * prev_out;
        prev_in = s;
        prev_out = out;
        s = (float)out;
    }
    int n = (int)w.size();
    // Each fade gets at most half the buffer, so the two never overlap on a short sound.
    int fade_in = std::min(n / 2, samples_for(fade_in_ms / 1000.0));
    int fade_out = std::min(n / 2, samples_for(fade_out_ms / 1000.0));
    // Raised-cosine ramps; the outermost samples become exactly zero.
    for (int i = 0; i < fade_in; i++) w[i] *= (float)(0.5 - 0.5 * std::cos(pi * i / fade_in));
    for (int i = 0; i < fade_out; i++) w[n - 1 - i] *= (float)(0.5 - 0.5 * std::cos(pi * i / fade_out));
    // Scaling comes last because the filter and the fades both change the peak.
    normalise_peak(w, peak_db);
}
