// The audio manager on a small hub (progress database and manager) over the silent device:
// effects by name, keyed loop sounds, the music sequence and the stored sound and music switches.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/DataManager.h"
#include "foundation/Global.h"
#include "services/SimpleAudioManager.h"
#include "tests/platform/audio_fixture.h"

using engine::AudioBus;
using engine::VoiceRecord;
using namespace audiotest;

namespace {

// The length given in the recipes of song_a and song_b. Tests state their waits as multiples of
// it, so a change here must be made in those recipes as well.
constexpr double kTrackSeconds = 1.0;

// Each test writes its own recipes and hub scene, loads them through Start and then judges the
// manager by the voices on the silent device, split by bus. The manager's fields are read only
// where the voices cannot tell, such as a key that outlives its sound.
class AudioManagerTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The global hub pointer outlives a test. Cleared here, it makes the check in Start prove
        // that the scene just loaded has set it.
        G::O = nullptr;
        // At 0.2 s a beep is over after a few frames, so a test that expects it to be playing must
        // look before it runs any.
        WriteRecipe("beep", R"({"layers": [{"wave": "sine", "freq": 1000, "length": 0.2}]})");
        // Half a second long: Run(0.6) outlasts one pass and Run(2.0) covers about four, which the
        // tests on keyed and looping sounds count on.
        WriteRecipe("hum", R"({"length": 0.5, "layers": [{"wave": "saw", "freq": 80, "length": 0.5}]})");
        // Both tracks have the same length, so the number of tracks started depends on the time
        // run and not on which one is picked.
        for (const char* track : {"song_a", "song_b"})
            WriteRecipe(track,
                        R"({"length": 1.0, "layers": [{"wave": "triangle", "freq": 220, "length": 1.0}]})");
        // The hub's two fields point by path at its children. The database is writable because
        // Start stores the switches in it, and the source beside the manager has playOnAwake off,
        // so the voices that tests count come from the manager's own calls.
        WriteScene("Hub", R"({"objects": [{"name": "Global",
            "components": [{"type": "Global", "fields": {"Metrics": {"ref": "Global/Metrics"},
                                                         "SimpleAudioManager": {"ref": "Global/Audio"}}}],
            "children": [
              {"name": "Metrics", "components": [{"type": "DataManager", "fields": {
                  "dataTypesNamespace": "MetricsTypes", "isReadOnly": false, "shippedFileName": "metrics.bytes",
                  "dataVariablesDeclaration": [{"name": "sound", "number": 1, "text": ""},
                                               {"name": "music", "number": 1, "text": ""}]}}]},
              {"name": "Audio", "components": [
                  {"type": "AudioSource", "fields": {"playOnAwake": false}},
                  {"type": "SimpleAudioManager", "fields": {"audioClips": ["beep", "hum"],
                                                            "musicTracks": ["song_a", "song_b"]}}]}]}]})");
    }
    void TearDown() override {
        AudioTest::TearDown();
        G::O = nullptr;
    }

    // Loads the hub with the switches stored as given and lets the manager start.
    SimpleAudioManager& Start(int sound = 1, int music = 1) {
        // Loading already sets the hub pointer, before any frame runs. That leaves a gap in which
        // the switches can be stored.
        engine::SceneManager::LoadSceneNow("Hub");
        EXPECT_NE(G::O, nullptr);
        // Stored after the load and before the first frame: the manager starts in that frame and
        // takes the switches as it finds them. Written later, they would miss its start.
        G::O->Metrics->SetVariable("sound", sound);
        G::O->Metrics->SetVariable("music", music);
        Run(kFrame);
        return *G::O->SimpleAudioManager;
    }
    // Copies the voices of one bus, ended ones included, in the order they started. The copies
    // keep the state of this moment, so a test must ask again after running frames.
    static std::vector<VoiceRecord> Started(AudioBus bus) {
        std::vector<VoiceRecord> out;
        for (const VoiceRecord& r : Device().Played())
            if (r.bus == bus) out.push_back(r);
        return out;
    }
    static bool MusicPlaying() {
        // Held in a local so that begin and end belong to the same list.
        auto now = Device().Playing();
        return std::any_of(now.begin(), now.end(),
                           [](const VoiceRecord& r) { return r.bus == AudioBus::Music; });
    }
};

TEST_F(AudioManagerTest, OneShotsPlayByNameAtFullVolumeOverEachOther) {
    SimpleAudioManager& audio = Start();
    EXPECT_EQ(audio.clipLinks.size(), 2u);
    audio.PlayOneShot("beep");
    // No frame runs between the two calls, so the second must add a voice of its own rather than
    // restart the first or be dropped.
    audio.PlayOneShot("beep");
    auto effects = Started(AudioBus::Effects);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_TRUE(effects[0].oneShot);
    EXPECT_FLOAT_EQ(effects[0].volume, 1.0f);
    EXPECT_EQ(effects[1].state, VoiceRecord::State::Playing);
    // Names are case-sensitive.
    audio.PlayOneShot("Beep");
    EXPECT_TRUE(coretest::LogContains("No such sound: Beep"));
    EXPECT_EQ(Started(AudioBus::Effects).size(), 2u);
}

TEST_F(AudioManagerTest, UnknownNamesAreLoggedAndIgnored) {
    SimpleAudioManager& audio = Start();
    // Start has already set the first music track playing, so the count is compared with this
    // value and not with zero.
    size_t before = Device().Played().size();
    EXPECT_NO_THROW(audio.PlayOneShot("siren"));
    EXPECT_NO_THROW(audio.PlayLoopSound("horn", false, "Car1"));
    EXPECT_NO_THROW(audio.StopLoopSound("horn", "Car1"));
    EXPECT_TRUE(coretest::LogContains("No such sound: siren"));
    EXPECT_TRUE(coretest::LogContains("No such sound: horn"));
    EXPECT_EQ(Device().Played().size(), before);
    // A name that does not exist must leave no key behind, or the key would count as a sound that
    // is already on.
    EXPECT_TRUE(audio.loopSounds.empty());
}

// The key is the owner's name followed by the clip's, "Car7" and "hum" giving "Car7hum". While the
// key is in loopSounds, further calls with it are ignored, whether or not the voice can still be
// heard.
TEST_F(AudioManagerTest, AKeyedSoundPlaysOnceUntilItIsStopped) {
    SimpleAudioManager& audio = Start();
    audio.PlayLoopSound("hum", true, "Car7");
    audio.PlayLoopSound("hum", true, "Car7");
    EXPECT_EQ(Device().PlayCount("hum"), 1);
    // Played once, it ends by itself, but its key stays until it is stopped.
    Run(0.6);
    EXPECT_FALSE(Device().IsClipPlaying("hum"));
    // The voice ended at 0.5 s and 0.6 s have passed, yet the count stays at 1: it is the key that
    // blocks, not the playing voice.
    audio.PlayLoopSound("hum", true, "Car7");
    EXPECT_EQ(Device().PlayCount("hum"), 1);
    EXPECT_EQ(audio.loopSounds.count("Car7hum"), 1u);
    // Another car has a key of its own.
    audio.PlayLoopSound("hum", true, "Car8");
    EXPECT_EQ(Device().PlayCount("hum"), 2);

    // Stopping a sound that has already ended still matters, since it frees the key. The next call
    // then starts the third voice: two for Car7 and one for Car8.
    audio.StopLoopSound("hum", "Car7");
    EXPECT_EQ(audio.loopSounds.count("Car7hum"), 0u);
    audio.PlayLoopSound("hum", true, "Car7");
    EXPECT_EQ(Device().PlayCount("hum"), 3);
}

TEST_F(AudioManagerTest, LoopSoundsLoopUntilStoppedAndTheirPlayersGo) {
    SimpleAudioManager& audio = Start();
    audio.PlayLoopSound("hum");
    // Four passes of 0.5 s fit into this time. The check below asks for three, which leaves room
    // for the last pass ending right at the edge.
    Run(2.0);
    ASSERT_TRUE(Device().IsClipPlaying("hum"));
    for (const VoiceRecord& r : Device().Playing())
        if (r.clip == "hum") {
            EXPECT_GE(r.loops, 3);
        }
    // Taken before the stop, because the entry in loopSounds goes with it. The reference turns
    // false once the player is destroyed, which shows that no silent player is left over.
    engine::Ref<engine::AudioSource> player = audio.loopSounds.at("hum");
    audio.StopLoopSound("hum");
    Run(kFrame);
    EXPECT_FALSE(Device().IsClipPlaying("hum"));
    EXPECT_FALSE(player);
    EXPECT_TRUE(audio.loopSounds.empty());
    EXPECT_NO_THROW(audio.StopLoopSound("hum"));  // an unknown key
}

TEST_F(AudioManagerTest, SwitchingEffectsOffStopsLoopsButNotWhatAlreadyPlays) {
    SimpleAudioManager& audio = Start();
    // One sound that loops and one that plays once, under different owners: the switch has to
    // clear both kinds of keyed sound.
    audio.PlayLoopSound("hum", false, "A");
    audio.PlayLoopSound("hum", true, "B");
    audio.PlayOneShot("beep");
    audio.SetAudioOnOff(false);
    EXPECT_FALSE(audio.audioEnabled);
    EXPECT_TRUE(audio.loopSounds.empty());
    EXPECT_FALSE(Device().IsClipPlaying("hum"));
    // No frame has run since the beep began, so it has had no time to end by itself. Still
    // playing, it shows that the switch spares one-shots already started.
    EXPECT_TRUE(Device().IsClipPlaying("beep"));
    EXPECT_TRUE(MusicPlaying());
    // While off nothing new starts.
    audio.PlayOneShot("beep");
    audio.PlayLoopSound("hum");
    // One beep and two hums are the voices from before the switch; the calls made while it was off
    // added none.
    EXPECT_EQ(Device().PlayCount("beep"), 1);
    EXPECT_EQ(Device().PlayCount("hum"), 2);
    audio.SetAudioOnOff(true);
    audio.PlayOneShot("beep");
    EXPECT_EQ(Device().PlayCount("beep"), 2);
}

TEST_F(AudioManagerTest, MusicMovesFromTrackToTrack) {
    SimpleAudioManager& audio = Start();
    EXPECT_NE(audio.nextTrack, 0);
    ASSERT_EQ(Started(AudioBus::Music).size(), 1u);
    EXPECT_FLOAT_EQ(Started(AudioBus::Music)[0].volume, 0.5f);
    // Tracks start at about 0, 1, 2 and 3 s, which makes four. Ending in the middle of the fourth
    // keeps the count steady if a change comes a frame late.
    Run(3.5 * kTrackSeconds);
    auto tracks = Started(AudioBus::Music);
    ASSERT_EQ(tracks.size(), 4u);
    for (const VoiceRecord& t : tracks) EXPECT_TRUE(t.clip == "song_a" || t.clip == "song_b") << t.clip;
    EXPECT_TRUE(MusicPlaying());
    EXPECT_EQ(Device().Playing().size(), 1u);  // one track at a time
}

TEST_F(AudioManagerTest, MusicOffStopsItAndOnWaitsForStartMusic) {
    SimpleAudioManager& audio = Start();
    audio.SetMusicOnOff(false);
    EXPECT_FALSE(audio.musicEnabled);
    EXPECT_FALSE(MusicPlaying());
    // A sequence that was still alive would start another track within this time, so a count that
    // stays at 1 shows it has ended along with the voice.
    Run(2 * kTrackSeconds);
    EXPECT_EQ(Started(AudioBus::Music).size(), 1u);  // the sequence was stopped too
    audio.SetMusicOnOff(true);
    Run(kFrame);
    EXPECT_FALSE(MusicPlaying());
    audio.StartMusic();
    EXPECT_TRUE(MusicPlaying());
    // Starting again does not leave two sequences cutting each other's tracks.
    Run(0.5 * kTrackSeconds);
    // This starts the third voice, half way through the second. A sequence left from the earlier
    // call would change tracks 0.5 s from here and make a fourth, while the third alone is still
    // playing after 0.9 s.
    audio.StartMusic();
    Run(0.9 * kTrackSeconds);
    EXPECT_EQ(Started(AudioBus::Music).size(), 3u);
    EXPECT_EQ(Started(AudioBus::Music).back().state, VoiceRecord::State::Playing);
}

// One case: the two stored numbers, then the switches and the music they should lead to.
struct Stored {
    int sound, music;
    bool audioEnabled, musicEnabled, musicPlays;
};

TEST_F(AudioManagerTest, TheStoredSwitchesApplyAtStart) {
    const Stored cases[] = {
        {0, 0, false, false, false}, {1, 0, true, false, false}, {1, 1, true, true, true},
        {0, 1, false, true, true},   {2, 1, true, true, true},  // anything else changes nothing
        {1, -1, true, true, true},
    };
    for (const Stored& c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << ", music " << c.music);
        // The switches are taken at the manager's start, so each case needs a new world and a new
        // manager. The reference from the case before must not be used after this.
        ResetWorld();
        Device().ClearHistory();
        SimpleAudioManager& audio = Start(c.sound, c.music);
        EXPECT_EQ(audio.audioEnabled, c.audioEnabled);
        EXPECT_EQ(audio.musicEnabled, c.musicEnabled);
        EXPECT_EQ(MusicPlaying(), c.musicPlays);
    }
}

// With the effects switched off the first track still plays to its end, but no second one follows
// it.
TEST_F(AudioManagerTest, WithEffectsOffTheFirstTrackEndsTheMusic) {
    Start(0, 1);
    ASSERT_TRUE(MusicPlaying());
    Run(0.9 * kTrackSeconds);
    EXPECT_TRUE(MusicPlaying());
    Run(2 * kTrackSeconds);
    EXPECT_FALSE(MusicPlaying());
    auto tracks = Started(AudioBus::Music);
    ASSERT_EQ(tracks.size(), 1u);
    // Finished after the full second, rather than cut short: the music ends because the track ran
    // out.
    EXPECT_EQ(tracks[0].state, VoiceRecord::State::Finished);
    EXPECT_NEAR(tracks[0].playedFor, kTrackSeconds, 0.02);
}

TEST_F(AudioManagerTest, TheHubScenesClipsAllExist) {
    // Every sound the start-up scene gives the manager has its recipe.
    engine::Paths::SetContent(ROADWATCH_TEST_SOURCE_DIR "/content");
    engine::json globals = engine::SceneFiles::Read(engine::SceneFiles::PathOf("Globals"));
    const engine::json* manager = nullptr;
    // A std::function, because the search calls itself for the children at any depth. The pointer
    // it sets leads into globals, which must therefore outlive it.
    std::function<void(const engine::json&)> find = [&](const engine::json& o) {
        if (o.contains("components"))
            for (const engine::json& c : o.at("components"))
                if (c.value("type", "") == "SimpleAudioManager") manager = &c;
        if (o.contains("children"))
            for (const engine::json& child : o.at("children")) find(child);
    };
    for (const engine::json& o : globals.at("objects")) find(o);
    ASSERT_NE(manager, nullptr);
    auto clips = manager->at("fields").at("audioClips").get<std::vector<std::string>>();
    // Names are case-sensitive, so "button" and "Button" are two entries and both must be in the
    // list.
    for (const char* name : {"button", "Button", "click", "switch", "whistle", "message1", "car_drift",
                             "boom", "brakes1", "brakes2", "brakes3", "car_sound", "laser", "modem", "angel",
                             "devil", "game_start_1", "game_start_2", "blaster"})
        EXPECT_NE(std::find(clips.begin(), clips.end(), name), clips.end()) << name;
    auto tracks = manager->at("fields").at("musicTracks").get<std::vector<std::string>>();
    EXPECT_GE(tracks.size(), 3u);
    for (auto& name : clips) EXPECT_TRUE(engine::AudioLibrary::Exists(name)) << name;
    for (auto& name : tracks) EXPECT_TRUE(engine::AudioLibrary::Exists(name)) << name;
}

}  // namespace
