// The sound output (the game's own mixer on SDL's audio): voices reach mixer channels while the
// tracking of the silent device goes on, what reaches the output is the sounds at their volumes
// with the music, and without an audio output the game keeps the silent device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_cache.h"
#include "platform/sdl/audio/mixer_audio.h"
#include "tests/platform/audio_fixture.h"

using engine::AudioSource;
using engine::sdl::MixerAudioDevice;
using namespace audiotest;

namespace {

class AudioMixerTest : public AudioTest {
protected:
    void TearDown() override {
        engine::sdl::RemoveMixerAudio();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        AudioTest::TearDown();
    }
    // Opens the mixer on SDL's dummy driver, which takes samples at the card's pace and plays
    // them nowhere.
    static MixerAudioDevice* OpenOnDummyDriver() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!engine::sdl::InstallMixerAudio()) return nullptr;
        return dynamic_cast<MixerAudioDevice*>(&engine::Audio::Device());
    }
    static AudioSource* MakeSource(const std::string& name, const engine::AudioClipPtr& clip) {
        auto* s = engine::World::Current().CreateObject(name)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        return s;
    }
};

TEST_F(AudioMixerTest, VoicesPlayOnMixerChannelsAndAreStillTracked) {
    MixerAudioDevice* mixer = OpenOnDummyDriver();
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_EQ(engine::Audio::Device().Name(), "sdl2");

    AudioSource* s = MakeSource("Horn", MakeClip("horn", 5.0));
    s->volume = 0.5f;
    s->Play();
    ASSERT_EQ(Device().Playing().size(), 1u);
    int voice = Device().Playing()[0].voice;
    EXPECT_GE(mixer->ChannelOf(voice), 0);
    EXPECT_EQ(mixer->ChannelsPlaying(), 1);
    EXPECT_EQ(mixer->ChannelVolume(voice), 64);
    s->mute = true;
    Run(kFrame);
    EXPECT_EQ(mixer->ChannelVolume(voice), 0);

    s->Stop();
    EXPECT_EQ(mixer->ChannelOf(voice), -1);
    EXPECT_EQ(mixer->ChannelsPlaying(), 0);
    EXPECT_EQ(Device().Played().back().state, engine::VoiceRecord::State::Stopped);
}

TEST_F(AudioMixerTest, ManyVoicesGetChannelsAndPitchedClipsPlay) {
    MixerAudioDevice* mixer = OpenOnDummyDriver();
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";
    AudioSource* s = MakeSource("Crowd", MakeClip("voice", 5.0));
    s->pitch = 1.5f;
    for (int i = 0; i < 40; ++i) s->PlayOneShot(s->clip);
    EXPECT_EQ(mixer->ChannelsPlaying(), 40);
    // The tracked voice ends when the clip would at that pitch, and its channel with it.
    Run(5.0 / 1.5 + 0.05);
    EXPECT_EQ(mixer->ChannelsPlaying(), 0);
    EXPECT_TRUE(Device().Playing().empty());
}

TEST_F(AudioMixerTest, WithoutAnAudioOutputTheSilentDeviceStays) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(engine::sdl::InstallMixerAudio());
    EXPECT_EQ(engine::Audio::Device().Name(), "silent");
    EXPECT_TRUE(coretest::LogContains("the game plays silently"));
    AudioSource* s = MakeSource("Horn", MakeClip("horn", 0.5));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioMixerTest, PitchedCopiesStayWithinTheirBoundAndPlayingOnesAreKept) {
    MixerAudioDevice* mixer = OpenOnDummyDriver();
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";
    // Each pitch of a 10 s mono clip bakes a stereo copy of several megabytes.
    AudioSource* held = MakeSource("Siren", MakeClip("siren", 10.0));
    held->pitch = 0.5f;
    held->loop = true;
    held->Play();
    AudioSource* s = MakeSource("Engine", MakeClip("engine", 10.0));
    for (int i = 0; i < 40; ++i) {
        s->pitch = 0.6f + 0.05f * static_cast<float>(i);
        s->Play();
        Run(kFrame);
        s->Stop();
        EXPECT_LE(mixer->BakedBytes(), MixerAudioDevice::kBakedBytesLimit);
    }
    EXPECT_LT(mixer->BakedCount(), 40u);
    // The looping siren's copy was never freed under it.
    ASSERT_EQ(Device().Playing().size(), 1u);
    EXPECT_GE(mixer->ChannelOf(Device().Playing()[0].voice), 0);
    EXPECT_EQ(mixer->ChannelsPlaying(), 1);
    // Many small clips: the number kept is bounded too.
    for (int i = 0; i < 300; ++i) {
        AudioSource* blip = MakeSource("Blip", MakeClip("blip" + std::to_string(i), 0.02));
        blip->Play();
        blip->Stop();
    }
    EXPECT_LE(mixer->BakedCount(), MixerAudioDevice::kSoundsLimit);
    EXPECT_EQ(mixer->ChannelsPlaying(), 1);
}

TEST_F(AudioMixerTest, StreamedClipsPlayOnTheMusicStream) {
    MixerAudioDevice* mixer = OpenOnDummyDriver();
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";
    std::string path = (dir_ / "track.wav").string();
    engine::AudioClip source("track", 2, std::vector<float>(2 * 44100 * 3, 0.25f));
    engine::SoundCache::Write(path, source, 1);
    auto header = engine::SoundCache::ReadHeader(path);
    ASSERT_TRUE(header);
    auto track =
        std::make_shared<const engine::AudioClip>(engine::SoundCache::Load("track", path, *header, true));
    AudioSource* music = MakeSource("Music", track);
    music->bus = engine::AudioBus::Music;
    music->Play();
    ASSERT_EQ(Device().Playing().size(), 1u);
    EXPECT_EQ(mixer->StreamedVoice(), Device().Playing()[0].voice);
    EXPECT_EQ(mixer->ChannelsPlaying(), 0);  // no chunk of it in memory
    EXPECT_EQ(track->memoryBytes(), 0u);
    music->Stop();
    EXPECT_EQ(mixer->StreamedVoice(), 0);
}

TEST_F(AudioMixerTest, AnEffectReadsItsSamplesWhenFirstPlayedAndAVanishedFileIsOnlyWarnedOf) {
    MixerAudioDevice* mixer = OpenOnDummyDriver();
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";
    struct Case {
        const char* name;
        bool fileKept;
    } cases[] = {{"siren", true}, {"gone", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = (dir_ / (std::string(c.name) + ".wav")).string();
        engine::SoundCache::Write(path, engine::AudioClip(c.name, 2, std::vector<float>(2 * 4410, 0.25f)), 1);
        auto header = engine::SoundCache::ReadHeader(path);
        ASSERT_TRUE(header);
        auto clip =
            std::make_shared<const engine::AudioClip>(engine::SoundCache::Load(c.name, path, *header, false));
        EXPECT_FALSE(clip->streamed());
        EXPECT_EQ(clip->memoryBytes(), 0u);  // nothing read before it is played
        if (!c.fileKept) std::filesystem::remove(path);
        engine::Log::ClearRecent();
        AudioSource* s = MakeSource(c.name, clip);
        s->Play();
        EXPECT_EQ(mixer->ChannelsPlaying(), c.fileKept ? 1 : 0);
        EXPECT_EQ(clip->memoryBytes(), c.fileKept ? size_t(2 * 4410 * 2) : 0u);
        EXPECT_EQ(coretest::LogContains("cannot read its samples"), !c.fileKept);
        s->Stop();
    }
}

TEST_F(AudioMixerTest, TheOutputCarriesTheSoundsAtTheirVolumesWithTheMusic) {
    // SDL's disk driver writes what the card would play into a file, at the card's pace.
    const std::string heard = (dir_ / "heard.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
    if (!engine::sdl::InstallMixerAudio()) GTEST_SKIP() << "SDL has no disk audio driver here";
    auto* mixer = dynamic_cast<MixerAudioDevice*>(&engine::Audio::Device());
    ASSERT_NE(mixer, nullptr);

    // An effect of 0.25 at half volume (4096 of 32768 on both sides), and mono music of 0.125 at
    // full volume streamed from its file (4096 more).
    engine::AudioLibrary::Add(engine::AudioClip("hum", 2, std::vector<float>(2 * 44100, 0.25f)));
    AudioSource* hum = MakeSource("Hum", engine::AudioLibrary::Clip("hum"));
    hum->volume = 0.5f;
    hum->loop = true;
    std::string path = (dir_ / "drone.wav").string();
    engine::SoundCache::Write(path, engine::AudioClip("drone", 1, std::vector<float>(44100, 0.125f)), 1);
    auto header = engine::SoundCache::ReadHeader(path);
    ASSERT_TRUE(header);
    AudioSource* music = MakeSource(
        "Music", std::make_shared<const engine::AudioClip>(engine::SoundCache::Load("drone", path, *header, true)));
    music->bus = engine::AudioBus::Music;
    music->loop = true;
    hum->Play();
    music->Play();
    // Waits until a few buffers have been written after both started (at most three seconds).
    const auto written = [&] { return std::filesystem::exists(heard) ? std::filesystem::file_size(heard) : 0; };
    const auto startedAt = written();
    for (int i = 0; i < 300 && written() < startedAt + 4 * 4096; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    engine::sdl::RemoveMixerAudio();  // closes the file

    std::ifstream in(heard, std::ios::binary);
    std::vector<int16_t> samples(written() / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    ASSERT_GE(samples.size(), 4096u) << "the output wrote too little";
    // Before both sounds started the output may be quiet or carry the effect alone; at the end
    // it carries both, on both sides.
    for (size_t i = 0; i < samples.size(); ++i) {
        int v = samples[i];
        ASSERT_TRUE(v == 0 || std::abs(v - 4096) <= 2 || std::abs(v - 8192) <= 2) << "sample " << i << ": " << v;
    }
    for (size_t i = samples.size() - 2048; i < samples.size(); ++i) EXPECT_NEAR(samples[i], 8192, 2) << i;
}

}  // namespace
