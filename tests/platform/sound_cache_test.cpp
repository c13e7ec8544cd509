// The build's sound cache: rendered clips written as 16-bit WAV files with their recipe's hash,
// used by the library only while the recipe is unchanged, long clips streamed from the file,
// and damaged files ignored rather than played.
#include "platform/audio/sound_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/audio_library.h"
#include "platform/paths.h"
#include "tests/platform/audio_fixture.h"

namespace {

using namespace engine;

class SoundCacheTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        engine::Paths::SetBuiltContent((dir_ / "built").string());
    }
    void TearDown() override {
        engine::Paths::SetBuiltContent("");
        AudioTest::TearDown();
    }
    static std::string Text(const std::string& name) {
        std::ifstream in(AudioLibrary::RecipePath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A clip of `seconds` whose samples all hold `value`.
    static AudioClip Constant(const std::string& name, int channels, double seconds, int16_t value) {
        auto count = static_cast<size_t>(seconds * AudioClip::kSampleRate) * static_cast<size_t>(channels);
        return AudioClip::FromInt16(name, channels, std::vector<int16_t>(count, value));
    }
};

constexpr const char* kBeep = R"({"layers": [{"wave": "sine", "freq": 440, "length": 0.2}]})";

TEST_F(SoundCacheTest, FilesKeepTheirSamplesAndRecipeHash) {
    AudioClip clip = AudioClip::FromInt16("pair", 2, {1, -2, 300, -32768, 32767, 0});
    std::string path = SoundCache::PathFor("music/pair");
    SoundCache::Write(path, clip, 0x0123456789ABCDEFULL);
    auto header = SoundCache::ReadHeader(path);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->channels, 2);
    EXPECT_EQ(header->sampleRate, 44100);
    EXPECT_EQ(header->frames, 3u);
    EXPECT_EQ(header->recipeHash, 0x0123456789ABCDEFULL);
    EXPECT_EQ(SoundCache::Load("pair", path, *header, false).pcm(), clip.pcm());

    // Missing, foreign and cut-short files are no cache at all.
    EXPECT_FALSE(SoundCache::ReadHeader(SoundCache::PathFor("absent")));
    std::ofstream(dir_ / "foreign.wav") << "RIFF....WAVEjunk";
    EXPECT_FALSE(SoundCache::ReadHeader((dir_ / "foreign.wav").string()));
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 2);
    EXPECT_FALSE(SoundCache::ReadHeader(path));
}

TEST_F(SoundCacheTest, TheLibraryLoadsACacheOnlyWhileItsRecipeIsUnchanged) {
    WriteRecipe("beep", kBeep);
    // A cache of the recipe as it is (its samples tell it apart from a fresh render).
    SoundCache::Write(SoundCache::PathFor("beep"), Constant("beep", 1, 0.5, 1234), SoundCache::RecipeHash(Text("beep")));
    auto cached = AudioLibrary::Clip("beep");
    EXPECT_NEAR(cached->length(), 0.5, 1e-6);
    EXPECT_EQ(cached->memoryBytes(), 0u);  // an effect's samples are read when it is first played
    EXPECT_EQ(cached->pcm().front(), 1234);
    EXPECT_EQ(cached->memoryBytes(), size_t(0.5 * 44100 * 2));
    EXPECT_FALSE(cached->streamed());

    // The recipe changed since: synthesized again.
    AudioLibrary::Clear();
    WriteRecipe("beep", R"({"layers": [{"wave": "sine", "freq": 440, "length": 0.3}]})");
    auto rendered = AudioLibrary::Clip("beep");
    EXPECT_NEAR(rendered->length(), 0.31, 0.001);
    EXPECT_NE(rendered->pcm().front(), 1234);

    // A broken recipe is reported even where a cache file of its name lies about.
    AudioLibrary::Clear();
    WriteRecipe("beep", R"({"layers": [{"wave": "sine", )");
    EXPECT_THROW(AudioLibrary::Clip("beep"), AudioError);
}

TEST_F(SoundCacheTest, LongClipsStreamFromTheCacheAndLoadTheirSamplesOnlyWhenAsked) {
    WriteRecipe("music/long", kBeep);
    SoundCache::Write(SoundCache::PathFor("music/long"), Constant("music/long", 2, 12, -77),
                      SoundCache::RecipeHash(Text("music/long")));
    auto track = AudioLibrary::Clip("music/long");
    EXPECT_TRUE(track->streamed());
    EXPECT_EQ(track->streamPath(), SoundCache::PathFor("music/long"));
    EXPECT_NEAR(track->length(), 12, 1e-6);
    EXPECT_EQ(track->memoryBytes(), 0u);
    // Playing it only needs its length: the voice tracker follows it without the samples.
    int voice = Audio::Device().Play({track, false, 1, 1, false, false, AudioBus::Music, "Music"});
    Audio::EnsureFrameHook();
    Run(1);
    EXPECT_NEAR(Audio::Device().Position(voice), 1, 0.02);
    EXPECT_EQ(track->memoryBytes(), 0u);
    // Asking for the samples reads them.
    EXPECT_EQ(track->pcm().size(), size_t(12 * 44100 * 2));
    EXPECT_FLOAT_EQ(track->Sample(5), -77 / 32768.0f);
    EXPECT_EQ(track->memoryBytes(), size_t(12 * 44100 * 2 * 2));
}

TEST(SoundClips, SamplesAreKeptAsSixteenBits) {
    AudioClip clip("half", 1, {0.5f, -1.0f, 1.5f, 0.0f});
    EXPECT_EQ(clip.pcm(), (std::vector<int16_t>{16384, -32767, 32767, 0}));
    EXPECT_EQ(clip.memoryBytes(), 8u);
    EXPECT_NEAR(clip.Sample(0), 0.5f, 1e-4);
}

}  // namespace
