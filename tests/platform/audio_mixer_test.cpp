// The SDL2_mixer output: voices reach mixer channels while the tracking of the silent device
// goes on, and without an audio output the game keeps the silent device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/audio_source.h"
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
    ASSERT_NE(engine::Audio::Silent(), nullptr);
    EXPECT_EQ(engine::Audio::Device().Name(), "sdl2_mixer");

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

}  // namespace
