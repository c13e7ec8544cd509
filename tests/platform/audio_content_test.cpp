// The game's own sounds: every clip the game plays exists, is audible, has a sensible length and
// sounds like its name; the music tracks are there and long enough to carry a scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/audio_library.h"
#include "platform/paths.h"
#include "tests/platform/audio_fixture.h"

using audiotest::Span;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioLibrary;

namespace {

class GameSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Paths::SetContent(ROADWATCH_TEST_SOURCE_DIR "/content");
        AudioLibrary::Clear();
        AudioLibrary::LoadAll();
    }
    static void TearDownTestSuite() {
        AudioLibrary::Clear();
        engine::Paths::SetContent("");
    }
    static const AudioClip& Clip(const std::string& name) { return *AudioLibrary::Clip(name); }
};

struct Named {
    const char* name;
    double minSeconds, maxSeconds;
    bool loops;
};

const Named kEffects[] = {
    {"button", 0.02, 0.3, false},   {"Button", 0.02, 0.3, false},      {"click", 0.005, 0.2, false},
    {"switch", 0.03, 0.5, false},   {"whistle", 0.4, 2.0, false},      {"message1", 0.2, 1.5, false},
    {"car_drift", 0.3, 2.0, false}, {"boom", 0.6, 3.0, false},         {"brakes1", 0.3, 2.0, false},
    {"brakes2", 0.3, 2.0, false},   {"brakes3", 0.3, 2.0, false},      {"car_sound", 0.5, 5.0, true},
    {"laser", 0.5, 5.0, true},      {"modem", 1.0, 4.0, false},        {"angel", 0.5, 2.5, false},
    {"devil", 0.5, 2.5, false},     {"game_start_1", 0.5, 3.0, false}, {"game_start_2", 0.5, 3.0, false},
    {"blaster", 0.1, 1.0, false},
};

TEST_F(GameSounds, EveryNamedClipExistsIsAudibleAndFitsItsUse) {
    for (const Named& n : kEffects) {
        AudioClipPtr clip = AudioLibrary::Find(n.name);
        ASSERT_NE(clip, nullptr) << n.name;
        EXPECT_EQ(clip->name(), n.name);
        EXPECT_GE(clip->length(), n.minSeconds) << n.name;
        EXPECT_LE(clip->length(), n.maxSeconds) << n.name;
        EXPECT_GT(clip->Rms(), 0.03f) << n.name << " is too quiet";
        EXPECT_LE(clip->Peak(), 1.0f) << n.name;
        EXPECT_GT(clip->Peak(), 0.3f) << n.name;
        // Nothing is silent for long inside a clip meant to play through.
        double longestGap = 0, gap = 0, step = 0.005;
        for (double t = 0; t + step <= clip->length(); t += step) {
            gap = Span{*clip, t, t + step}.Rms() < 1e-3 ? gap + step : 0;
            longestGap = std::max(longestGap, gap);
        }
        EXPECT_LT(longestGap, 0.25) << n.name;
    }
}

TEST_F(GameSounds, ButtonAndClickNamesAreDistinctSounds) {
    // Names are case-sensitive: "button" and "Button" are two clips.
    EXPECT_NE(Clip("button").samples(), Clip("Button").samples());
}

TEST_F(GameSounds, LoopedClipsJoinSmoothly) {
    for (const Named& n : kEffects) {
        if (!n.loops) continue;
        const auto& s = Clip(n.name).samples();
        double typical = 0;
        for (size_t i = 1; i < s.size(); ++i) typical += std::fabs(s[i] - s[i - 1]);
        typical /= static_cast<double>(s.size() - 1);
        EXPECT_LT(std::fabs(s.front() - s.back()), 6 * typical + 1e-3) << n.name;
        // Steady all the way: the last tenth is as loud as the first.
        const AudioClip& c = Clip(n.name);
        double head = Span{c, 0, c.length() / 10}.Rms(), tail = Span{c, c.length() * 0.9, c.length()}.Rms();
        EXPECT_NEAR(tail / head, 1.0, 0.35) << n.name;
    }
}

TEST_F(GameSounds, EachSoundsLikeItsName) {
    // A boom, the engine and the devil live in the low end; brakes squeal high.
    EXPECT_GT(Span{Clip("boom")}.ShareBelow(500), 0.8);
    EXPECT_GT(Span{Clip("car_sound")}.ShareBelow(500), 0.8);
    EXPECT_GT(Span{Clip("devil")}.ShareBelow(700), 0.7);
    for (const char* b : {"brakes1", "brakes2", "brakes3"})
        EXPECT_LT(Span{Clip(b)}.ShareBelow(1500), 0.2) << b;

    // The boom dies away.
    const AudioClip& boom = Clip("boom");
    EXPECT_GT(Span(boom, 0, 0.15).Rms(), 6 * Span(boom, boom.length() - 0.3, boom.length()).Rms());

    // The whistle sits around 2.5-3 kHz and trills: its level flutters many times a second.
    const AudioClip& whistle = Clip("whistle");
    Span blast{whistle, 0.45, 0.85};
    EXPECT_GT(blast.PowerAt(2750), 50 * blast.PowerAt(1000));
    int flutters = 0;
    double previous = 0;
    bool rising = false;
    for (double t = blast.from; t < blast.to; t += 0.004) {
        double level = Span(whistle, t, t + 0.004).Rms();
        if (level < previous && rising) ++flutters;
        rising = level > previous;
        previous = level;
    }
    EXPECT_GT(flutters / (blast.to - blast.from), 15) << flutters;

    // The angel is a bright C major chord: its notes stand far above the notes between them.
    Span angel{Clip("angel"), 0.1, 0.5};
    for (double note : {523.25, 659.25, 783.99})
        for (double off : {554.37, 698.46, 739.99}) EXPECT_GT(angel.PowerAt(note), 20 * angel.PowerAt(off));
    // The devil's two tones clash a semitone apart (seen on their fourth harmonics, far enough
    // apart to tell), then the growl sinks.
    const AudioClip& devilClip = Clip("devil");
    Span clash{devilClip, 0.04, 0.5};
    for (double partial : {4 * 73.4, 4 * 77.8})
        EXPECT_GT(clash.PowerAt(partial), 10 * clash.PowerAt(4 * 75.6));
    EXPECT_GT(Span(devilClip, 0.1, 0.4).CrossingRate(), 1.2 * Span(devilClip, 0.8, 1.0).CrossingRate());

    // The modem answers with its 2100 Hz tone before the scrambled noise.
    Span answer{Clip("modem"), 0.5, 0.95};
    EXPECT_GT(answer.PowerAt(2100), 100 * answer.PowerAt(1500));
    EXPECT_LT(Span(Clip("modem"), 2.0, 2.6).ShareBelow(1000), 0.6);

    // The chime of a report goes up a fourth, E6 to A6.
    const AudioClip& chime = Clip("message1");
    EXPECT_GT(Span(chime, 0.01, 0.12).PowerAt(1318.5), 20 * Span(chime, 0.01, 0.12).PowerAt(1760));
    EXPECT_GT(Span(chime, 0.16, 0.3).PowerAt(1760), 5 * Span(chime, 0.16, 0.3).PowerAt(1318.5));

    // The fanfare climbs C5, E5, G5; the siren swings between its two tones.
    const AudioClip& fanfare = Clip("game_start_1");
    const double notes[] = {523.25, 659.25, 783.99}, beat = 60.0 / 180;
    for (int i = 1; i < 3; ++i) {
        Span step{fanfare, i * beat / 2 + 0.03, (i + 1) * beat / 2};
        EXPECT_GT(step.PowerAt(notes[i]), 10 * step.PowerAt(notes[i - 1])) << notes[i];
    }
    const AudioClip& siren = Clip("game_start_2");
    EXPECT_GT(Span(siren, 0.02, 0.2).PowerAt(960), 20 * Span(siren, 0.02, 0.2).PowerAt(770));
    EXPECT_GT(Span(siren, 0.28, 0.45).PowerAt(770), 20 * Span(siren, 0.28, 0.45).PowerAt(960));

    // A drift squeals above the road's hiss; a click is over almost at once; the switch clacks
    // and its echo follows.
    EXPECT_LT(Span{Clip("car_drift")}.ShareBelow(700), 0.4);
    const AudioClip& click = Clip("click");
    EXPECT_GT(Span(click, 0, 0.012).Rms(), 5 * Span(click, 0.02, click.length()).Rms());
    const AudioClip& clack = Clip("switch");
    double echo = Span(clack, 0.055, 0.07).Rms(), between = Span(clack, 0.04, 0.052).Rms();
    EXPECT_GT(echo, 1.5 * between);

    // The blaster dives from high to low.
    const AudioClip& blaster = Clip("blaster");
    EXPECT_GT(Span(blaster, 0.0, 0.04).CrossingRate(), 3 * Span(blaster, 0.15, 0.22).CrossingRate());
}

TEST_F(GameSounds, MusicTracksForEveryMood) {
    std::vector<std::string> music;
    for (const std::string& name : AudioLibrary::RecipeNames())
        if (name.rfind("music/", 0) == 0) music.push_back(name);
    EXPECT_GE(music.size(), 3u);
    for (const char* name : {"music/patrol", "music/chase", "music/menu"})
        EXPECT_NE(std::find(music.begin(), music.end(), name), music.end()) << name;
    for (const std::string& name : music) {
        const AudioClip& c = Clip(name);
        EXPECT_EQ(c.channels(), 2) << name;
        EXPECT_GE(c.length(), 15) << name;
        EXPECT_LE(c.length(), 90) << name;
        EXPECT_GT(c.Rms(), 0.05f) << name;
        // It fades out at the end, so the next track can follow.
        EXPECT_LT(Span(c, c.length() - 0.05, c.length()).Rms(), 0.2 * c.Rms()) << name;
    }
    // The chase is busier than the menu: more onsets of sound per second.
    auto onsets = [](const AudioClip& c) {
        int n = 0;
        double previous = 1;
        for (double t = 2; t < 14; t += 0.02) {
            double level = Span(c, t, t + 0.02).Rms();
            if (level > 1.5 * previous) ++n;
            previous = std::max(level, 1e-4);
        }
        return n;
    };
    EXPECT_GT(onsets(Clip("music/chase")), 2 * onsets(Clip("music/menu")));
}

TEST_F(GameSounds, SameRecipeSameSound) {
    std::vector<float> first = Clip("boom").samples();
    AudioLibrary::Clear();
    EXPECT_EQ(Clip("boom").samples(), first);
    AudioLibrary::LoadAll();
}

}  // namespace
