#include "tools/make_sounds/sound_recipes.h"

#include <cmath>

namespace {

const double pi = 3.14159265358979323846;
const double peak_db = -3.0;

// Time of sample i in seconds.
double at(int i) { return (double)i / sample_rate; }

// laser.wav: a bright zap; kept in the set though no cue plays it.
Wave make_laser() {
    double len = 0.22;
    Wave w(samples_for(len));
    Phase ph;
    for (size_t i = 0; i < w.size(); i++) {
        double t = at((int)i);
        double f = glide(2200.0, 260.0, t / len);
        w[i] = oscillator(shape_saw, ph.step(f), f) * attack_decay(t, 0.002, 0.07);
    }
    finish_one_shot(w, 2, 8, peak_db);
    return w;
}

// laser2.wav: the player's shot. FM with a falling index makes the bite at
// the start and the clean tail; fast so that rapid volleys stay distinct.
Wave make_laser2() {
    double len = 0.16;
    Wave w(samples_for(len));
    Phase carrier, mod;
    for (size_t i = 0; i < w.size(); i++) {
        double t = at((int)i);
        double f = glide(3200.0, 700.0, t / len);
        double index = 4.0 * std::exp(-t / 0.03);
        double m = std::sin(2 * pi * mod.step(f * 1.5));
        double c = carrier.step(f);
        float tone = (float)std::sin(2 * pi * c + index * m);
        float edge = oscillator(shape_square, c, f) * 0.25f;
        w[i] = (tone + edge) * attack_decay(t, 0.0015, 0.045);
    }
    finish_one_shot(w, 1.5, 8, peak_db);
    return w;
}

// shot.wav: boss ion shots: a dull triangle thud with a puff of filtered
// noise. The cues play it at 0.40-0.45 speed, so it is pitched about an
// octave above where it should land (630 down to 170 Hz when played).
Wave make_shot() {
    double len = 0.30;
    Wave w(samples_for(len));
    Rng rng(0x5407u);
    Phase ph;
    Svf puff, tone_filter;
    for (size_t i = 0; i < w.size(); i++) {
        double t = at((int)i);
        double f = glide(1500.0, 400.0, t / len);
        float tone = oscillator(shape_triangle, ph.step(f), f) * attack_decay(t, 0.003, 0.08);
        puff.run(rng.white(), 1500.0, 0.7);
        float noise = puff.low * attack_decay(t, 0.002, 0.025) * 0.8f;
        tone_filter.run(tone + noise, 4000.0, 0.7);
        w[i] = tone_filter.low;
    }
    finish_one_shot(w, 2, 10, peak_db);
    return w;
}

// shot2.wav: enemy shots: a short filtered square blip, duller than the
// player's zap. Played at 0.30-0.35 speed, so written high (about 420 down
// to 150 Hz and half a second long when played).
Wave make_shot2() {
    double len = 0.16;
    Wave w(samples_for(len));
    Phase ph;
    Svf filter;
    for (size_t i = 0; i < w.size(); i++) {
        double t = at((int)i);
        double f = glide(1300.0, 450.0, t / len);
        float tone = oscillator(shape_square, ph.step(f), f);
        filter.run(tone, glide(5000.0, 1200.0, t / len), 1.2);
        w[i] = filter.low * attack_decay(t, 0.002, 0.045);
    }
    finish_one_shot(w, 2, 10, peak_db);
    return w;
}

// item.wav: a pick-up chime, a rising bell arpeggio E6 B6 E7.
Wave make_item() {
    double len = 0.75;
    Wave w(samples_for(len));
    const double notes[] = {1318.5, 1975.5, 2637.0};
    const double starts[] = {0.0, 0.07, 0.14};
    for (size_t i = 0; i < w.size(); i++) {
        double t = at((int)i);
        double sum = 0.0;
        for (int n = 0; n < 3; n++) {
            double u = t - starts[n];
            if (u < 0) continue;
            double f = notes[n];
            double bell = std::sin(2 * pi * f * u) + 0.3 * std::sin(2 * pi * 2 * f * u) * std::exp(-u / 0.05);
            sum += bell * attack_decay(u, 0.003, 0.18) * (n == 2 ? 0.8 : 1.0);
        }
        w[i] = (float)sum;
    }
    finish_one_shot(w, 2, 15, peak_db);
    return w;
}

// Noise through a low-pass that closes as the blast dies, over a falling
// sine thump: the body shared by the explosions.
void add_blast(Wave &w, Rng &rng, double open_hz, double closed_hz, double tau, double thump_from,
               double thump_to, double thump_tau, float thump_level) {
    double len = at((int)w.size());
    Svf filter;
    Phase thump;
    for (size_t i = 0; i < w.size(); i++) {
        double t = at((int)i);
        filter.run(rng.white(), glide(open_hz, closed_hz, t / len), 0.8);
        double f = glide(thump_from, thump_to, std::min(1.0, t / (thump_tau * 3)));
        float low = oscillator(shape_sine, thump.step(f), f) * attack_decay(t, 0.004, thump_tau);
        w[i] += filter.low * attack_decay(t, 0.004, tau) + low * thump_level;
    }
}

// explode.wav: the big one, for bosses and the ship: a long roar, a deep
// thump, a rumble tail and crackle in the first half second.
Wave make_explode() {
    double len = 1.4;
    Wave w(samples_for(len));
    Rng rng(0xB00Bu);
    add_blast(w, rng, 4000.0, 150.0, 0.45, 90.0, 30.0, 0.3, 0.9f);
    Svf rumble, crackle;
    for (size_t i = 0; i < w.size(); i++) {
        double t = at((int)i);
        rumble.run(rng.white(), 200.0, 0.7);
        w[i] += rumble.low * 1.5f * attack_decay(t, 0.05, 0.6);
        float spark = (rng.white() > 0.985f && t < 0.6) ? rng.white() * 3.0f : 0.0f;
        crackle.run(spark, 2500.0, 1.5);
        w[i] += crackle.band * 0.5f;
    }
    finish_one_shot(w, 3, 30, peak_db);
    return w;
}

// explode2.wav: enemies and asteroids: shorter and brighter.
Wave make_explode2() {
    Wave w(samples_for(0.6));
    Rng rng(0xE2E2u);
    add_blast(w, rng, 5000.0, 300.0, 0.15, 120.0, 50.0, 0.1, 0.7f);
    finish_one_shot(w, 2, 20, peak_db);
    return w;
}

// explode3.wav: a boss pod torn off: a blast plus inharmonic metal partials
// that ring and sag in pitch.
Wave make_explode3() {
    double len = 1.2;
    Wave w(samples_for(len));
    Rng rng(0x3E7Au);
    add_blast(w, rng, 3000.0, 200.0, 0.2, 70.0, 35.0, 0.25, 0.8f);
    const double partials[] = {220.0, 347.0, 512.0, 733.0, 1011.0, 1385.0};
    const double taus[] = {0.5, 0.4, 0.3, 0.25, 0.18, 0.12};
    Phase phases[6];
    for (size_t i = 0; i < w.size(); i++) {
        double t = at((int)i);
        double sag = glide(1.0, 0.94, t / len);
        double ring = 0.0;
        for (int k = 0; k < 6; k++) {
            double f = partials[k] * sag;
            ring += oscillator(shape_sine, phases[k].step(f), f) * attack_decay(t, 0.002, taus[k]);
        }
        w[i] += (float)(ring * 0.22);
    }
    finish_one_shot(w, 2, 30, peak_db);
    return w;
}

// wind.wav: the beam hum, looped. Exactly two seconds in which every
// periodic part makes whole cycles, and the whoosh swells twice and falls to
// nothing at the ends, so the loop seam is seamless and a start is silent.
Wave make_wind() {
    double len = 2.0;
    int n = samples_for(len);
    Wave w(n);
    Rng rng(0x0111Du);
    Wave noise(n);
    for (float &s : noise) s = rng.white();
    Svf band;
    // Two passes over the same noise: the second starts in the state the
    // first ended in, so the filtered noise itself wraps around too.
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < n; i++) {
            double t = at(i);
            double centre = 900.0 + 500.0 * std::sin(2 * pi * 1.0 * t);   // 2 sweeps per loop
            band.run(noise[i], centre, 2.0);
            if (pass) noise[i] = band.band;
        }
    for (int i = 0; i < n; i++) {
        double t = at(i);
        // 55, 56, 110 and 165 Hz all make whole cycles in 2 s; the 1 Hz
        // beat dips the hum where the whoosh peaks.
        double hum = std::sin(2 * pi * 55.0 * t) + 0.8 * std::sin(2 * pi * 56.0 * t) +
                     0.5 * std::sin(2 * pi * 110.0 * t) + 0.25 * std::sin(2 * pi * 165.0 * t);
        double tremolo = 1.0 - 0.2 * std::cos(2 * pi * 2.0 * t);
        double swell = std::sin(pi * t);   // period 1 s: zero at 0, 1 and 2 s
        w[i] = (float)(hum * tremolo * 0.35 + noise[i] * swell * swell * 1.6);
    }
    normalise_peak(w, peak_db);
    return w;
}

// activate.wav: a charge building up: a saw and its fifth rising, the
// filter opening and a tremolo that speeds up.
Wave make_activate() {
    double len = 1.0;
    Wave w(samples_for(len));
    Phase root, fifth, wobble;
    Svf filter;
    for (size_t i = 0; i < w.size(); i++) {
        double t = at((int)i);
        double u = t / len;
        double f = glide(150.0, 1200.0, u);
        float tone = oscillator(shape_saw, root.step(f), f) + 0.6f * oscillator(shape_saw, fifth.step(f * 1.5), f * 1.5);
        filter.run(tone, glide(800.0, 6000.0, u), 1.5);
        double trem = 0.75 + 0.25 * std::sin(2 * pi * wobble.step(glide(6.0, 30.0, u)));
        double swell = 0.3 + 0.7 * u;
        w[i] = (float)(filter.low * trem * swell);
    }
    finish_one_shot(w, 5, 15, peak_db);
    return w;
}

}  // namespace

const SoundRecipe sound_recipes[] = {
    {"laser.wav", make_laser},       {"laser2.wav", make_laser2},     {"shot.wav", make_shot},
    {"shot2.wav", make_shot2},       {"item.wav", make_item},         {"explode.wav", make_explode},
    {"explode2.wav", make_explode2}, {"explode3.wav", make_explode3}, {"wind.wav", make_wind},
    {"activate.wav", make_activate},
};
const int sound_recipe_count = sizeof sound_recipes / sizeof sound_recipes[0];
