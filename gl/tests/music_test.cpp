// Tunes through FluidSynth into the mixer: the end of a tune is noticed at
// its last event, a looping tune restarts from its beginning through the
// message pump, a one-shot tune stays silent after its end.
#include "fake_platform.h"
#include "gl/audio.h"
#include "gl/music.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

// Every rand() of this process, the C library's and FluidSynth's too, goes
// through here: counted when a thread other than the main one draws. The
// game seeds rand() for its replays, so nothing may draw beside it.
std::atomic<int> rand_calls_beside_main{0};
extern "C" int rand() {
    static int (*real)() = reinterpret_cast<int (*)()>(dlsym(RTLD_NEXT, "rand"));
    if (syscall(SYS_gettid) != getpid()) rand_calls_beside_main++;
    return real();
}

namespace {

// One note of 96 ticks at 96 ticks per quarter and the default 120 beats a
// minute: the tune ends 0.5 s (22050 frames) after it starts.
const unsigned char one_note[] = {
    'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
    'M', 'T', 'r', 'k', 0, 0, 0, 13,
    0x00, 0x90, 60, 100,   // note on
    0x60, 0x80, 60, 0,     // 96 ticks later, note off
    0x00, 0xFF, 0x2F, 0x00,
    0x00};                 // (padding inside the track's length)

class GlMusic : public ::testing::Test {
protected:
    char path[32] = "/tmp/gl_tune_XXXXXX";
    Tune *tune = nullptr;

    void SetUp() override {
        if (access(gl::default_soundfont, R_OK) != 0) GTEST_SKIP() << "no General MIDI SoundFont";
        fake_platform::reset();
        open_audio();
        gl::wait_for_music();
        int fd = mkstemp(path);
        ASSERT_EQ(write(fd, one_note, sizeof one_note), ssize_t(sizeof one_note));
        close(fd);
        tune = load_midi(path);
    }
    void TearDown() override {
        play_midi(nullptr, 0);
        destroy_midi(tune);
        unlink(path);
    }
    // Mixes until the end-of-tune notice or `limit` frames; the frames mixed.
    int frames_until_notice(int limit, double *energy = nullptr) {
        int16_t out[2 * 64];
        for (int frames = 0; frames < limit; frames += 64) {
            gl::mix_audio(out, 64);
            if (energy)
                for (int16_t v : out) *energy += double(v) * v;
            if (gl::take_end_of_tune_notice()) return frames + 64;
        }
        return -1;
    }
    double energy_of(int frames) {
        double e = 0;
        std::vector<int16_t> out(size_t(frames) * 2);
        gl::mix_audio(out.data(), frames);
        for (int16_t v : out) e += double(v) * v;
        return e;
    }
};

}  // namespace

TEST_F(GlMusic, TheEndIsNoticedAtTheLastEventAndALoopStartsAgain) {
    ASSERT_EQ(play_midi(tune, 1), 0);
    double energy = 0;
    const int end = frames_until_notice(5 * 44100, &energy);
    EXPECT_GT(energy, 0) << "the note sounds";
    EXPECT_NEAR(end, 22050, 400);
    EXPECT_EQ(energy_of(4096), 0) << "nothing sounds between the end and the restart";
    gl::restart_looping_tune();
    EXPECT_EQ(gl::looping_tune, tune);
    EXPECT_GT(energy_of(8192), 0) << "the tune starts again";
    EXPECT_NEAR(frames_until_notice(5 * 44100), 22050 - 8192, 400);
}

TEST_F(GlMusic, ThePumpRestartsALoopingTune) {
    ASSERT_EQ(play_midi(tune, 1), 0);
    int16_t out[2 * 64];
    for (int i = 0; i < 22050 / 64 + 8; i++) gl::mix_audio(out, 64);
    pump_messages();
    EXPECT_GT(energy_of(8192), 0);
}

TEST_F(GlMusic, AOneShotTuneStaysSilentAfterItsEnd) {
    ASSERT_EQ(play_midi(tune, 0), 0);
    EXPECT_NEAR(frames_until_notice(5 * 44100), 22050, 400);
    gl::restart_looping_tune();
    pump_messages();
    EXPECT_EQ(energy_of(44100), 0);
}

TEST_F(GlMusic, AMissingTuneIsSilenceAndStoppingTwiceSendsNothing) {
    Tune *missing = load_midi("/nonexistent/level9.mid");
    ASSERT_NE(missing, nullptr);   // the name alone: the file is opened when played
    EXPECT_NE(play_midi(missing, 1), 0);
    EXPECT_EQ(energy_of(4096), 0);
    EXPECT_EQ(play_midi(nullptr, 0), 0);
    EXPECT_EQ(play_midi(nullptr, 0), 0);
    EXPECT_EQ(gl::looping_tune, nullptr);
    destroy_midi(missing);
}

TEST_F(GlMusic, ADamagedTuneIsSilenceAndTheMixerGoesOn) {
    // The note's track promises more bytes than the file holds: the player
    // fails to load it. It must give up, not retry inside the mixer forever.
    unsigned char cut[sizeof one_note];
    memcpy(cut, one_note, sizeof one_note);
    cut[21] = 200;
    FILE *f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(cut, 1, 26, f);
    fclose(f);
    play_midi(tune, 1);
    energy_of(5 * 44100);   // the reverberation an earlier tune left dies away
    EXPECT_EQ(energy_of(44100), 0);
    pump_messages();
    EXPECT_EQ(energy_of(4096), 0);
}

// SHOOTER_SOUNDFONT wins when set; a name that is no SoundFont, like no
// SoundFont at all, leaves the music silent with one line on stderr.
TEST_F(GlMusic, TheSoundFontNamedByTheEnvironmentWins) {
    struct Case {
        std::string font;
        int plays;
        const char *says;
    } cases[] = {
        {gl::default_soundfont, 1, ""},
        {DATA_DIR "/ship.bmp", 0, "SHOOTER_SOUNDFONT: '" DATA_DIR "/ship.bmp' is no SoundFont: music is silent.\n"},
        {"", 1, ""},   // unset: found in the usual places
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.font);
        play_midi(nullptr, 0);
        gl::close_audio();
        if (c.font.empty()) unsetenv("SHOOTER_SOUNDFONT");
        else setenv("SHOOTER_SOUNDFONT", c.font.c_str(), 1);
        testing::internal::CaptureStderr();
        open_audio();
        gl::wait_for_music();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.says);
        EXPECT_EQ(play_midi(tune, 0) == 0, c.plays != 0);
    }
    unsetenv("SHOOTER_SOUNDFONT");
}

// The SoundFont loads on a thread of its own: a tune played before the pump
// has taken the synthesiser is silent until then and starts from its
// beginning after; one stopped or destroyed meanwhile never starts.
TEST_F(GlMusic, ATunePlayedWhileTheSoundFontLoadsStartsOnceItHasLoaded) {
    struct Case {
        const char *name;
        int stop, destroy, sounds;
    } cases[] = {{"played", 0, 0, 1}, {"stopped", 1, 0, 0}, {"destroyed", 0, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gl::close_audio();
        Tune *t = load_midi(path);
        open_audio();
        ASSERT_EQ(play_midi(t, 1), 0);
        if (c.stop) play_midi(nullptr, 0);
        if (c.destroy) destroy_midi(t);
        EXPECT_EQ(energy_of(4096), 0) << "nothing sounds before the pump takes the synthesiser";
        gl::wait_for_music();
        const int end = frames_until_notice(5 * 44100);
        if (c.sounds) EXPECT_NEAR(end, 22050, 400) << "the whole tune, from its beginning";
        else EXPECT_EQ(end, -1);
        EXPECT_EQ(gl::looping_tune, c.sounds ? t : nullptr);
        play_midi(nullptr, 0);
        if (!c.destroy) destroy_midi(t);
    }
}

// The first synthesiser FluidSynth makes draws its dither noise from
// rand(): made beside the game, it shifted the game's seeded numbers and a
// replay stopped repeating. Whichever test made it first, no draw happened
// off the main thread.
TEST_F(GlMusic, TheSoundFontsLoadingDrawsNothingFromTheGamesRandomNumbers) {
    gl::close_music();
    gl::open_music(gl::output_rate);
    srand(7);
    gl::wait_for_music();
    const int after_load = rand();
    srand(7);
    EXPECT_EQ(after_load, rand());
    EXPECT_EQ(rand_calls_beside_main.load(), 0);
}
