// Sound players on the silent device: what plays, for how long, loops, one-shots, and cleanup.
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/reflection.h"
#include "platform/scene_manager.h"
#include "tests/platform/audio_fixture.h"

using engine::AudioSource;
using engine::VoiceRecord;
using namespace audiotest;

namespace {

// Drives AudioSource on the silent device and reads the results from its voice tracker, where
// Playing() holds the running voices and Played() the history in order of starting. Tests that
// start sounds by hand build their source with MakeSource, which turns playOnAwake off so that no
// extra voice enters the history before their own Play(). Run() then steps game time in frames of
// 1/60 s, which is why times are compared with a tolerance of 0.02 s, a little over one frame. The
// base fixture resets device and library around a test, so Played()[0] is the test's own first
// voice.
class AudioSourceTest : public AudioTest {
protected:
    AudioSource* MakeSource(const std::string& name, const engine::AudioClipPtr& clip, bool loop = false) {
        auto* o = engine::World::Current().CreateObject(name);
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        s->loop = loop;
        return s;
    }
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthAndIsRecorded) {
    AudioSource* s = MakeSource("Horn", MakeClip("horn", 0.5));
    s->Play();
    Run(0.4);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.4, 0.02);
    ASSERT_EQ(Device().Playing().size(), 1u);
    EXPECT_EQ(Device().Playing()[0].clip, "horn");
    EXPECT_EQ(Device().Playing()[0].source, "Horn");

    // 0.4 s is 24 frames and 0.15 s is 9 more, so 0.55 s have passed and the 0.5 s clip is over.
    Run(0.15);
    EXPECT_FALSE(s->isPlaying());
    // The position returns to zero at the end rather than staying at the clip's length.
    EXPECT_EQ(s->time(), 0);
    EXPECT_TRUE(Device().Playing().empty());
    ASSERT_EQ(Device().Played().size(), 1u);
    const VoiceRecord& r = Device().Played()[0];
    EXPECT_EQ(r.state, VoiceRecord::State::Finished);
    EXPECT_NEAR(r.playedFor, 0.5, 0.02);
    EXPECT_FALSE(r.loop);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndCountsItsPasses) {
    AudioSource* s = MakeSource("Engine", MakeClip("engine", 0.5), true);
    s->Play();
    Run(2.3);
    EXPECT_TRUE(s->isPlaying());
    // 2.3 s hold four full passes of 0.5 s with 0.3 s of the fifth, hence 4 loops below, while
    // playedFor counts the whole 2.3 s.
    EXPECT_NEAR(s->time(), 0.3, 0.02);
    const VoiceRecord* r = Device().Voice(Device().Playing().at(0).voice);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->loops, 4);
    EXPECT_NEAR(r->playedFor, 2.3, 0.02);

    // Turning the loop off lets the current pass finish.
    s->loop = false;
    // 0.2 s of the fifth pass were left, so 0.3 s are enough to reach its end.
    Run(0.3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Device().Played().back().state, VoiceRecord::State::Finished);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopEndsEverything) {
    AudioSource* s = MakeSource("Player", MakeClip("music", 3.0), true);
    auto shot = MakeClip("shot", 0.3);
    s->Play();
    s->PlayOneShot(shot, 0.5f);
    Run(0.1);
    s->PlayOneShot(shot);
    EXPECT_EQ(Device().PlayingClips(), (std::vector<std::string>{"music", "shot", "shot"}));
    EXPECT_TRUE(Device().Playing()[1].oneShot);
    EXPECT_FLOAT_EQ(Device().Playing()[1].volume, 0.5f);

    // The shots have now run 0.35 s and 0.25 s of their 0.3 s.
    Run(0.25);  // the first shot is over, the second still runs; the clip is unaffected
    EXPECT_EQ(Device().PlayingClips(), (std::vector<std::string>{"music", "shot"}));
    EXPECT_TRUE(s->isPlaying());

    s->Stop();
    EXPECT_TRUE(Device().Playing().empty());
    // The history is in starting order: the looping music, the first shot, the second shot. The
    // first shot had ended by itself before Stop(), and its record must keep saying so.
    EXPECT_EQ(Device().Played()[0].state, VoiceRecord::State::Stopped);
    EXPECT_EQ(Device().Played()[1].state, VoiceRecord::State::Finished);
    EXPECT_EQ(Device().Played()[2].state, VoiceRecord::State::Stopped);
}

TEST_F(AudioSourceTest, PlayAgainRestartsTheClip) {
    AudioSource* s = MakeSource("Horn", MakeClip("horn", 1.0));
    s->Play();
    Run(0.5);
    s->Play();
    // The second Play() ends the old voice and starts a new one, so one voice is running but two
    // starts are counted.
    EXPECT_EQ(Device().Playing().size(), 1u);
    EXPECT_NEAR(s->time(), 0, 1e-6);
    EXPECT_EQ(Device().PlayCount("horn"), 2);
    EXPECT_EQ(Device().Played()[0].state, VoiceRecord::State::Stopped);
}

TEST_F(AudioSourceTest, PitchVolumeAndMuteReachTheDevice) {
    AudioSource* s = MakeSource("Siren", MakeClip("siren", 1.0));
    s->pitch = 2;
    s->Play();
    Run(0.25);
    // time() is a position in the clip, 0.25 s at pitch 2 being 0.5 s of it. playedFor at the end
    // of the test is game time, which is 0.5 s for the whole one-second clip.
    EXPECT_NEAR(s->time(), 0.5, 0.02);
    s->mute = true;
    s->volume = 3;  // clamped
    // One frame passes between the field changes and the checks, so the test does not require the
    // voice to follow at once.
    Run(kFrame);
    ASSERT_EQ(Device().Playing().size(), 1u);
    EXPECT_TRUE(Device().Playing()[0].muted);
    EXPECT_FLOAT_EQ(Device().Playing()[0].volume, 1.0f);
    Run(0.3);  // at double speed the one-second clip is over after half a second
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NEAR(Device().Played()[0].playedFor, 0.5, 0.02);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceStopsItsVoices) {
    auto clip = MakeClip("hum", 5.0);
    AudioSource* a = MakeSource("A", clip, true);
    AudioSource* b = MakeSource("B", clip, true);
    a->Play();
    b->Play();
    b->PlayOneShot(clip);
    a->set_enabled(false);
    // Checked without running a frame: disabling must end the voice at once. The two left are the
    // loop and the one-shot of B.
    EXPECT_EQ(Device().Playing().size(), 2u);
    engine::Destroy(b->gameObject());
    Run(kFrame);
    EXPECT_TRUE(Device().Playing().empty());

    // Objects dropped by a world reset get no callbacks; their voices still end.
    AudioSource* c = MakeSource("C", clip, true);
    c->Play();
    engine::World::Reset();
    EXPECT_TRUE(Device().Playing().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    auto clip = MakeClip("idle", 2.0);
    auto* o = engine::World::Current().CreateObject("Car");
    // Between BeginBuild and EndBuild the component can get its clip and loop before it wakes;
    // nothing may sound until Activate(). playOnAwake keeps its default here, which has to be on.
    engine::World::Current().BeginBuild();
    auto* s = o->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = true;
    engine::World::Current().EndBuild();
    EXPECT_TRUE(Device().Playing().empty());
    engine::World::Current().Activate(o);
    EXPECT_TRUE(s->isPlaying());
    s->set_enabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->set_enabled(true);
    EXPECT_TRUE(s->isPlaying());
    // Enabling again starts a new voice instead of resuming the old one, so two starts are
    // counted.
    EXPECT_EQ(Device().PlayCount("idle"), 2);
}

TEST_F(AudioSourceTest, SceneFilesNameClipsByRecipe) {
    // The recipe's file name is the clip's name, so the "clip" field of the scene below leads to
    // sounds/beep.json.
    WriteRecipe("beep", R"({"layers": [{"wave": "sine", "freq": 1000, "length": 0.2}]})");
    WriteScene("Street", R"({"objects": [{"name": "Box", "components": [
        {"type": "AudioSource", "fields": {"clip": "beep", "loop": true}}]}]})");
    engine::SceneManager::LoadSceneNow("Street");
    EXPECT_EQ(Device().PlayingClips(), std::vector<std::string>{"beep"});
    auto* s = engine::World::Current().Find("Box")->GetComponent<AudioSource>();
    EXPECT_EQ(engine::GetField(s, "clip"), "beep");
    EXPECT_EQ(engine::GetField(s, "isPlaying"), true);

    WriteScene("Broken", R"({"objects": [{"name": "Box", "components": [
        {"type": "AudioSource", "fields": {"clip": "no_such_beep"}}]}]})");
    // A missing clip fails the scene with an error naming the sound; what was loaded stays.
    EXPECT_EQ(engine::SceneManager::LoadSceneNow("Broken", engine::LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(coretest::LogContains("no sound 'no_such_beep'"));
    EXPECT_EQ(Device().PlayingClips(), std::vector<std::string>{"beep"});
}

TEST_F(AudioSourceTest, HistoryKeepsTheLatestVoices) {
    AudioSource* s = MakeSource("Clicker", MakeClip("tick", 0.01));
    // No frame passes while these start, so all of them are still playing. The history drops the
    // oldest ten, but the list of playing voices must not be cut with it.
    for (size_t i = 0; i < engine::VoiceTracker::kHistoryLimit + 10; ++i) s->PlayOneShot(s->clip);
    EXPECT_EQ(Device().Played().size(), engine::VoiceTracker::kHistoryLimit);
    EXPECT_EQ(Device().Playing().size(), engine::VoiceTracker::kHistoryLimit + 10);
    // The 0.01 s clip is shorter than one frame, so a single frame ends them all.
    Run(kFrame);
    EXPECT_TRUE(Device().Playing().empty());
    EXPECT_EQ(Device().Played().back().state, VoiceRecord::State::Finished);
}

}  // namespace

namespace {

TEST_F(AudioSourceTest, TheConsoleListsWhatPlayedAndPlays) {
    AudioSource* s = MakeSource("Radio", MakeClip("news", 0.2));
    s->Play();
    Run(0.3);
    s->clip = MakeClip("song", 2.0);
    s->Play();
    auto answer = engine::Console::Execute("sounds");
    ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    ASSERT_EQ(answer["played"].size(), 2u);
    EXPECT_EQ(answer["played"][0]["clip"], "news");
    EXPECT_EQ(answer["played"][0]["state"], "finished");
    EXPECT_EQ(answer["played"][0]["source"], "Radio");
    EXPECT_NEAR(answer["played"][0]["playedFor"].get<double>(), 0.2, 0.02);
    EXPECT_EQ(answer["played"][1]["state"], "playing");
    EXPECT_EQ(engine::Console::Execute("sounds 1")["played"].size(), 1u);
    EXPECT_EQ(engine::Console::Execute("audio playing")["playing"][0]["clip"], "song");
    EXPECT_EQ(engine::Console::Execute("audio device")["device"], "silent");
    // Zero, a word, a second argument, a missing subcommand and an unknown one must come back as
    // an answer with "ok" false, not as an exception.
    for (const char* bad : {"sounds 0", "sounds x", "sounds 1 2", "audio", "audio loud"})
        EXPECT_FALSE(engine::Console::Execute(bad)["ok"].get<bool>()) << bad;
}

}  // namespace
