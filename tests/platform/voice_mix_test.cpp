// The game's own mixer without a sound card: channels sum at their volumes and clip, a sound
// played once frees its channel, a looping one wraps, channels grow to their bound, and music
// streams from its file (mono to stereo, looping, at another rate, and a file that runs short).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_error.h"
#include "platform/sdl/audio/music_stream.h"
#include "platform/sdl/audio/voice_mix.h"

namespace {

using engine::sdl::MusicStream;
using engine::sdl::VoiceMix;

// The left channel of `frames` mixed frames.
std::vector<int> MixedLeft(VoiceMix& mix, size_t frames) {
    std::vector<int16_t> out(frames * 2, -1);
    mix.Mix(out.data(), frames);
    std::vector<int> left;
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(out[i * 2], out[i * 2 + 1]) << "frame " << i;  // every case here is the same on both sides
        left.push_back(out[i * 2]);
    }
    return left;
}

std::vector<int16_t> Stereo(std::initializer_list<int16_t> values) {
    std::vector<int16_t> out;
    for (int16_t v : values) out.insert(out.end(), {v, v});
    return out;
}

TEST(VoiceMix, ChannelsSumAtTheirVolumesAndTheTotalIsClipped) {
    struct Case {
        const char* what;
        int16_t a;
        int volumeA;
        int16_t b;
        int volumeB;
        int expected;
    } cases[] = {
        {"full and half volume", 2000, 128, 1000, 64, 2500},
        {"muted", 2000, 0, 1000, 128, 1000},
        {"too loud together", 20000, 128, 20000, 128, 32767},
        {"too quiet together", -20000, 128, -20000, 128, -32768},
        {"volumes beyond the range are held to it", 1000, 500, 1000, -3, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VoiceMix mix(4, 8);
        auto a = Stereo({c.a, c.a}), b = Stereo({c.b, c.b});
        ASSERT_GE(mix.Play(a.data(), 2, false, c.volumeA), 0);
        ASSERT_GE(mix.Play(b.data(), 2, false, c.volumeB), 0);
        EXPECT_EQ(MixedLeft(mix, 2), (std::vector<int>{c.expected, c.expected}));
    }
}

TEST(VoiceMix, ASoundPlayedOnceFreesItsChannelAndALoopingOneWraps) {
    auto sound = Stereo({10, 20, 30});
    VoiceMix once(2, 2);
    int channel = once.Play(sound.data(), 3, false, 128);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(MixedLeft(once, 5), (std::vector<int>{10, 20, 30, 0, 0}));
    EXPECT_EQ(once.Playing(), 0);
    EXPECT_EQ(once.Volume(channel), 128);  // a stopped channel keeps its volume

    VoiceMix looping(2, 2);
    ASSERT_GE(looping.Play(sound.data(), 3, true, 128), 0);
    EXPECT_EQ(MixedLeft(looping, 5), (std::vector<int>{10, 20, 30, 10, 20}));
    EXPECT_EQ(MixedLeft(looping, 2), (std::vector<int>{30, 10}));
    EXPECT_EQ(looping.Playing(), 1);
    looping.HaltAll();
    EXPECT_EQ(MixedLeft(looping, 2), (std::vector<int>{0, 0}));
}

TEST(VoiceMix, ChannelsGrowToTheirBoundAndAHaltedOneIsFreeAgain) {
    auto sound = Stereo({1});
    VoiceMix mix(1, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mix.Play(sound.data(), 1, true, 128), i);
    EXPECT_EQ(mix.Channels(), 4);
    EXPECT_EQ(mix.Play(sound.data(), 1, true, 128), -1);  // every channel busy
    EXPECT_EQ(mix.Play(nullptr, 0, false, 128), -1);      // nothing to play
    mix.Halt(2);
    EXPECT_EQ(mix.Play(sound.data(), 1, true, 64), 2);
    EXPECT_EQ(mix.Volume(2), 64);
    EXPECT_EQ(mix.Volume(9), -1);
    EXPECT_EQ(mix.Playing(), 4);
}

class MusicStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("roadwatch-music-stream-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
    }
    void TearDown() override { std::filesystem::remove(path_); }
    // A file with a header of `offset` bytes and these 16-bit samples after it.
    void Write(size_t offset, const std::vector<int16_t>& samples) {
        std::ofstream out(path_, std::ios::binary);
        out << std::string(offset, 'h');
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    }
    // The left channel of `frames` frames of the stream mixed at full volume into silence.
    static std::vector<int> Left(MusicStream& music, size_t frames) {
        std::vector<int32_t> mix(frames * 2, 0);
        music.MixInto(mix.data(), frames, 128);
        std::vector<int> left;
        for (size_t i = 0; i < frames; ++i) {
            EXPECT_EQ(mix[i * 2], mix[i * 2 + 1]) << "frame " << i;
            left.push_back(mix[i * 2]);
        }
        return left;
    }
    std::filesystem::path path_;
};

TEST_F(MusicStreamTest, MonoMusicPlaysOnBothSidesOnceOrLooping) {
    Write(44, {100, 200, 300});
    MusicStream once(path_.string(), 44, 1, 3, 44100, false);
    EXPECT_EQ(Left(once, 5), (std::vector<int>{100, 200, 300, 0, 0}));
    EXPECT_TRUE(once.ended());
    MusicStream looping(path_.string(), 44, 1, 3, 44100, true);
    EXPECT_EQ(Left(looping, 5), (std::vector<int>{100, 200, 300, 100, 200}));
    EXPECT_FALSE(looping.ended());
}

TEST_F(MusicStreamTest, MusicAtHalfTheRateIsStretchedBetweenItsFrames) {
    Write(0, {100, 100, 200, 200, 300, 300});  // stereo
    MusicStream music(path_.string(), 0, 2, 3, 22050, false);
    EXPECT_EQ(Left(music, 8), (std::vector<int>{100, 150, 200, 250, 300, 300, 0, 0}));
    EXPECT_TRUE(music.ended());
}

TEST_F(MusicStreamTest, AMissingFileIsAnErrorAndAShortOneEndsTheStream) {
    EXPECT_THROW(MusicStream((path_.string() + ".gone"), 0, 2, 10, 44100, true), engine::AudioError);
    Write(0, {7, 7, 8, 8});
    MusicStream music(path_.string(), 0, 2, 1000, 44100, true);  // says 1000 frames, holds 2
    std::vector<int> left = Left(music, 6);
    EXPECT_TRUE(music.ended());
    EXPECT_EQ(left, (std::vector<int>{7, 8, 0, 0, 0, 0}));
}

}  // namespace
