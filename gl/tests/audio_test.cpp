// The mixer's device arithmetic (volume table, attenuation, pan, frequency),
// its eight rotating voices, the mix itself, and the WAVE reader.
#include "fake_platform.h"
#include "gl/audio.h"
#include "formats/wav_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

void put16(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t> &v, uint32_t x) { put16(v, x & 0xFFFF), put16(v, x >> 16); }
// The size field counts the body alone, but an odd body is followed by a zero byte so that the
// next chunk starts at an even offset: three bytes of body give a size of 3 and twelve bytes in
// all.
void chunk(std::vector<uint8_t> &v, const char *id, const std::vector<uint8_t> &body) {
    v.insert(v.end(), id, id + 4);
    put32(v, uint32_t(body.size()));
    v.insert(v.end(), body.begin(), body.end());
    if (body.size() & 1) v.push_back(0);
}
std::vector<uint8_t> format_chunk(int tag, int channels, uint32_t rate, int bits) {
    std::vector<uint8_t> f;
    put16(f, tag), put16(f, channels), put32(f, rate);
    put32(f, rate * channels * bits / 8), put16(f, channels * bits / 8), put16(f, bits);
    return f;
}
// The RIFF size covers the four letters of WAVE and the chunks, not the eight bytes before them.
std::vector<uint8_t> riff(const std::vector<uint8_t> &chunks) {
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
    put32(v, uint32_t(chunks.size() + 4));
    v.insert(v.end(), {'W', 'A', 'V', 'E'});
    v.insert(v.end(), chunks.begin(), chunks.end());
    return v;
}

class GlAudio : public ::testing::Test {
protected:
    // The reset comes first so that the output opens on a fresh platform record. Full volume lets
    // a sample of 10000 leave the mixer as exactly 10000, which the mix test compares against.
    void SetUp() override {
        fake_platform::reset();
        open_audio();   // the stand-in output runs at 44100 Hz
        set_volume(255, 255);
    }
    // A sample of n frames of one value, at `rate`.
    Sample *constant_sample(int n, int16_t value, uint32_t rate = 44100) {
        wav::Wave w;
        w.channels = 1, w.bits = 16, w.rate = rate;
        w.samples.assign(size_t(n), value);
        return gl::make_sample(w);
    }
    // The buffer starts as ones, not zeros, so a silent result proves that the mixer wrote the
    // silence. Frames are interleaved pairs: frame n has its left value at 2n and its right at 2n
    // + 1.
    std::vector<int16_t> mix(int frames) {
        std::vector<int16_t> out(size_t(frames) * 2, 1);
        gl::mix_audio(out.data(), frames);
        return out;
    }
};

}  // namespace

TEST_F(GlAudio, VolumeTableIsLogarithmic) {
    EXPECT_EQ(gl::volume_table[0], 0);
    EXPECT_EQ(gl::volume_table[2], 31);
    EXPECT_EQ(gl::volume_table[10], 106);
    EXPECT_EQ(gl::volume_table[128], 223);
    EXPECT_EQ(gl::volume_table[255], 255);
}

TEST_F(GlAudio, DeviceSettingsFollowTheArithmetic) {
    // Hundredths of a decibel, negative to the left. The left half fits 1000 * log10(pan / 128),
    // so 64 gives -301; the right half mirrors it from 255, so 192 leaves 63 and gives 307. The
    // ends, where the logarithm has no value, and pans beyond them are pinned to 10000 either way.
    struct Pan {
        int pan, hundredths;
    } pans[] = {{0, -10000}, {64, -301}, {127, -3}, {128, 3}, {192, 307}, {255, 10000}, {-9, -10000}, {300, 10000}};
    for (const Pan &p : pans) EXPECT_EQ(gl::pan_hundredths(p.pan), p.hundredths) << p.pan;
    EXPECT_EQ(gl::attenuation_for(255, 200), -471);
    EXPECT_EQ(gl::attenuation_for(255, 255), 0);
    EXPECT_EQ(gl::attenuation_for(-5, 200), -10000);
    EXPECT_EQ(gl::attenuation_for(300, 200), gl::attenuation_for(255, 200));
    // The factor is in thousandths of the recorded rate and the result is held between 100 and
    // 100000 Hz. A negative factor has to land on the lower bound; multiplied as an unsigned
    // number it would wrap to a huge one and land on the upper.
    struct Freq {
        int factor;
        uint32_t rate, hz;
    } freqs[] = {{0, 22050, 100}, {1000, 22050, 22050}, {2000, 22050, 44100}, {1000000, 44100, 100000},
                 {200000, 44100, 100000},   // past 2^32 in 32-bit arithmetic
                 {-1000, 22050, 100}};
    for (const Freq &f : freqs) EXPECT_EQ(gl::frequency_for(f.factor, f.rate), f.hz) << f.factor;
    set_volume(300, 0);
    EXPECT_EQ(gl::master_volume, 255);
    set_volume(-1, 0);
    EXPECT_EQ(gl::master_volume, 0);
}

TEST_F(GlAudio, PanAndVolumeBecomeChannelGains) {
    float l, r;
    gl::channel_gains(0, 0, &l, &r);
    EXPECT_FLOAT_EQ(l, 1);
    EXPECT_FLOAT_EQ(r, 1);
    // Gains are amplitudes, 10 to the power of hundredths / 2000, so -2000 gives 0.1. At -10000
    // the gain is a true zero rather than the 0.00001 of the formula. Pan only turns down the side
    // it moves away from.
    gl::channel_gains(-2000, 0, &l, &r);
    EXPECT_FLOAT_EQ(l, 0.1f);
    EXPECT_FLOAT_EQ(r, 0.1f);
    gl::channel_gains(0, -301, &l, &r);   // left of centre: the right side is 3 dB down
    EXPECT_FLOAT_EQ(l, 1);
    EXPECT_NEAR(r, 0.707, 0.001);
    gl::channel_gains(0, 10000, &l, &r);
    EXPECT_FLOAT_EQ(l, 0);
    EXPECT_FLOAT_EQ(r, 1);
    gl::channel_gains(-10000, 0, &l, &r);
    EXPECT_FLOAT_EQ(l, 0);
    EXPECT_FLOAT_EQ(r, 0);
}

TEST_F(GlAudio, MixAddsVoicesWithTheirGainsAndSaturates) {
    Sample *s = constant_sample(1000, 10000);
    std::vector<int16_t> out = mix(4);
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));   // nothing playing: silence
    play_sample(s, 255, 0, 1000, 0);              // hard left
    out = mix(4);
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[1], 0);
    play_sample(s, 255, 255, 1000, 0);            // a second voice, hard right
    out = mix(4);
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[1], 10000);
    // The left side now sums one full voice and four at pan 128, each about 0.997 of 10000: nearly
    // 49900, well past the 16-bit limit. Without clamping it would wrap to a negative value.
    for (int i = 0; i < 4; i++) play_sample(s, 255, 128, 1000, 0);   // six voices: saturates
    out = mix(1);
    EXPECT_EQ(out[0], 32767);
    stop_sample(s);
    out = mix(2);
    EXPECT_EQ(out, std::vector<int16_t>(4, 0));
    play_sample(s, 0, 128, 1000, 0);              // volume 0 is silence
    out = mix(2);
    EXPECT_EQ(out, std::vector<int16_t>(4, 0));
    stop_sample(s);
}

// Ends are checked on both sides: with ten frames of waveform, output frame 9 must sound and frame
// 10 must not. The looping case reads frame 24, which lies in the third pass.
TEST_F(GlAudio, VoicesEndOrLoopAndFollowTheFrequency) {
    Sample *s = constant_sample(10, 1000);
    play_sample(s, 255, 128, 1000, 0);
    std::vector<int16_t> out = mix(12);
    EXPECT_NE(out[2 * 9], 0);
    EXPECT_EQ(out[2 * 10], 0);   // a one-shot voice ends with its waveform
    EXPECT_EQ(s->voices[0].playing, 0);
    play_sample(s, 255, 128, 1000, 1);
    out = mix(25);
    EXPECT_NE(out[2 * 24], 0);   // a looping one goes round
    stop_sample(s);
    // Four times the recorded 22050 Hz is two frames per output frame at
    // 44100 Hz: twenty frames last ten.
    Sample *t = constant_sample(20, 1000, 22050);
    // 22050 Hz times four is 88200 Hz, still under the 100000 Hz ceiling, so the step of two
    // frames is not cut short.
    play_sample(t, 255, 128, 4000, 0);
    out = mix(12);
    EXPECT_NE(out[2 * 9], 0);
    EXPECT_EQ(out[2 * 10], 0);
    stop_sample(t);
}

// Mixing ten frames after each start gives every voice its own age: the first has advanced 80
// frames and the second 70 when the ninth play arrives. The sample is long enough that no voice
// ends by itself and frees its place.
TEST_F(GlAudio, TheNinthPlayRestartsTheOldestVoice) {
    Sample *s = constant_sample(100000, 100);
    for (int i = 0; i < 8; i++) {
        play_sample(s, 255, 128, 1000, 0);
        mix(10);
    }
    EXPECT_EQ(s->next_voice, 0);
    for (const gl::Voice &v : s->voices) EXPECT_EQ(v.playing, 1);
    EXPECT_DOUBLE_EQ(s->voices[0].position, 80);
    play_sample(s, 255, 128, 1000, 0);
    EXPECT_DOUBLE_EQ(s->voices[0].position, 0);   // cut off and started again
    EXPECT_DOUBLE_EQ(s->voices[1].position, 70);  // the others play on
    EXPECT_EQ(s->next_voice, 1);
    stop_sample(s);
    for (const gl::Voice &v : s->voices) EXPECT_EQ(v.playing, 0);
    play_sample(nullptr, 255, 128, 1000, 0);       // null samples do nothing
    stop_sample(nullptr);
}

// Without a device the game runs silently: samples load, playing them
// starts no voice.
TEST_F(GlAudio, NoDeviceStillLoadsSamplesThatPlayNothing) {
    // The fixture has already opened the output, so clearing the flag is what imitates a missing
    // device. It is a global and is set back before the second half, which loads the same file
    // with a device.
    gl::sound_device = 0;
    Sample *quiet = load_wav(DATA_DIR "/shot.wav");
    ASSERT_NE(quiet, nullptr);
    EXPECT_GT(quiet->rate, 0u);
    play_sample(quiet, 255, 128, 1000, 0);
    for (const gl::Voice &v : quiet->voices) EXPECT_EQ(v.playing, 0);
    gl::sound_device = 1;
    Sample *s = load_wav(DATA_DIR "/shot.wav");
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->rate, 0u);
    EXPECT_EQ(load_wav(DATA_DIR "/ship.bmp"), nullptr);
}

// Eight-bit samples are unsigned around 128 and widen as (b - 128) * 256, so 255 becomes 127 * 256
// = 32512 and not the 16-bit maximum. A null result from decode means success; anything else is a
// refusal.
TEST(GlWavReader, ReadsPcmAtEightAndSixteenBits) {
    std::vector<uint8_t> chunks;
    chunk(chunks, "LIST", {'x', 'y', 'z'});   // before the format: searched past, odd size padded
    chunk(chunks, "fmt ", format_chunk(1, 1, 22050, 8));
    chunk(chunks, "data", {0, 128, 255});
    std::vector<uint8_t> file = riff(chunks);
    wav::Wave w;
    ASSERT_EQ(wav::decode(file.data(), file.size(), w), nullptr);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.samples, std::vector<int16_t>({-32768, 0, 32512}));

    chunks.clear();
    chunk(chunks, "fmt ", format_chunk(1, 2, 44100, 16));
    // A stereo 16-bit frame takes four bytes, so seven bytes hold one frame; the lone left sample
    // after it is dropped along with the odd byte. The same Wave is decoded into again, so the old
    // samples must be replaced, not added to.
    chunk(chunks, "data", {0x01, 0x02, 0xFF, 0xFF, 0x00, 0x80, 9});   // an odd byte is no whole frame
    file = riff(chunks);
    ASSERT_EQ(wav::decode(file.data(), file.size(), w), nullptr);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.samples, std::vector<int16_t>({0x0201, -1}));
}

TEST(GlWavReader, RefusesWhatItCannotPlay) {
    auto with = [](std::vector<uint8_t> format, std::vector<uint8_t> data, int data_claim = -1) {
        std::vector<uint8_t> chunks;
        chunk(chunks, "fmt ", format);
        std::vector<uint8_t> d;
        chunk(d, "data", data);
        // Byte 4 is the low byte of the size, right after the four-letter id. Overwriting it makes
        // the chunk promise more than it holds while the RIFF size around it stays correct.
        if (data_claim >= 0) d[4] = uint8_t(data_claim);
        chunks.insert(chunks.end(), d.begin(), d.end());
        return riff(chunks);
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"not PCM", with(format_chunk(3, 1, 44100, 32), {0, 0, 0, 0})},
        {"three channels", with(format_chunk(1, 3, 44100, 16), {0, 0})},
        {"24 bits", with(format_chunk(1, 1, 44100, 24), {0, 0, 0})},
        {"rate 0", with(format_chunk(1, 1, 0, 16), {0, 0})},
        {"data longer than the file", with(format_chunk(1, 1, 44100, 16), {0, 0}, 200)},
        {"no RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"empty", {}},
        {"no chunks", riff({})},
    };
    for (const Case &c : cases) {
        wav::Wave w;
        EXPECT_NE(wav::decode(c.file.data(), c.file.size(), w), nullptr) << c.what;
    }
    // Every prefix of a good file is refused or read, never read past.
    std::vector<uint8_t> good = with(format_chunk(1, 1, 8000, 16), {1, 2, 3, 4});
    // Each prefix is copied to a buffer of its own length, so a read past the cut leaves the
    // buffer instead of finding the rest of the good file. Even a cut that keeps a whole sample is
    // refused, because the data chunk still claims four bytes.
    for (size_t n = 0; n < good.size(); n++) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        wav::Wave w;
        EXPECT_NE(wav::decode(cut.data(), cut.size(), w), nullptr) << "cut at " << n;
    }
}
