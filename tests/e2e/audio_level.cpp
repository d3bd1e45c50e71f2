// Says whether a raw 16-bit stereo 44100 Hz capture holds sound: prints the
// loudest 50 ms window's deviation (RMS about the window's mean) and exits 0
// when it reaches the threshold, 1 when the capture is silent, 2 on errors.
// Allegro's ALSA driver may hand out signed or unsigned samples; silence is a
// constant either way, so each window is read both ways and the quieter
// reading counts.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

static double window_rms(const std::vector<unsigned short> &s, size_t from, size_t n, bool is_signed) {
    double sum = 0, sum2 = 0;
    for (size_t i = from; i < from + n; i++) {
        double v = is_signed ? double(short(s[i])) : double(s[i]);
        sum += v;
        sum2 += v * v;
    }
    double mean = sum / n;
    return std::sqrt(std::max(0.0, sum2 / n - mean * mean));
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: audio_level CAPTURE.raw [THRESHOLD]\n");
        return 2;
    }
    double threshold = argc > 2 ? atof(argv[2]) : 200.0;
    FILE *f = fopen(argv[1], "rb");
    if (!f) {
        fprintf(stderr, "audio_level: can't open %s\n", argv[1]);
        return 2;
    }
    std::vector<unsigned short> samples;
    unsigned char b[2];
    while (fread(b, 1, 2, f) == 2) samples.push_back(static_cast<unsigned short>(b[0] | b[1] << 8));
    fclose(f);

    const size_t window = 44100 / 20 * 2;   // 50 ms of both channels
    double loudest = 0;
    size_t windows = 0, loud_windows = 0;
    for (size_t at = 0; at + window <= samples.size(); at += window, windows++) {
        double rms = std::min(window_rms(samples, at, window, true), window_rms(samples, at, window, false));
        loudest = std::max(loudest, rms);
        if (rms >= threshold) loud_windows++;
    }
    printf("%s: %zu windows of 50 ms, %zu loud, loudest RMS %.0f (threshold %.0f)\n", argv[1],
           windows, loud_windows, loudest, threshold);
    return loudest >= threshold ? 0 : 1;
}
