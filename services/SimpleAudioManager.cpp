/*
 * Plays named clips as one-shots or as separately stoppable sounds, and chains random music
 * tracks. Awake builds the players and the name index that Lookup searches; Start then begins the
 * music and applies the stored switches. One-shots share effectPlayer, while each loop sound gets
 * an AudioSource of its own, kept in loopSounds under prefix + name. Music runs as a coroutine
 * that starts its successor, with nextTrack holding the handle needed to cancel it.
 */
#include "services/SimpleAudioManager.h"

#include "data/DataManager.h"
#include "foundation/Global.h"
#include "platform/audio/clip_field.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"

using engine::AudioClipPtr;
using engine::AudioSource;

void SimpleAudioManager::Awake() {
    // Looked up before the music source is added; otherwise, on an object without a source, the
    // search could return the music player and effects would share it.
    effectPlayer = GetComponent<AudioSource>();
    if (!effectPlayer) effectPlayer = gameObject()->AddComponent<AudioSource>();
    AudioSource* music = gameObject()->AddComponent<AudioSource>();
    music->playOnAwake = false;
    music->loop = false;
    // musicVolume is read here once, so later changes to the field do not reach the channel.
    music->volume = musicVolume;
    music->bus = engine::AudioBus::Music;
    musicChannel = music;
    for (const AudioClipPtr& clip : audioClips) {
        if (!clip) continue;
        // emplace does not overwrite, so the first clip of a repeated name stays in use.
        if (!clipLinks.emplace(clip->name(), clip).second)
            engine::Log::Error("SimpleAudioManager: the sound '" + clip->name() + "' is listed twice");
    }
}

void SimpleAudioManager::Start() {
    // Music starts before the switches are read, so that a stored "music" of 0 can stop it. In the
    // reverse order StartMusic would undo that stop, as it does not look at musicEnabled.
    StartMusic();
    ApplyStoredSwitches();
}

void SimpleAudioManager::ApplyStoredSwitches() {
    DataManager* metrics = G::O ? G::O->Metrics.Get() : nullptr;
    if (!metrics) {
        engine::Log::Warning("SimpleAudioManager: no progress database on the hub, sound and music stay on");
        return;
    }
    // Both values are read before either is applied, so a failure on the second leaves both
    // switches untouched.
    int sound = 0, music = 0;
    try {
        sound = metrics->GetVariable("sound").AsInt();
        music = metrics->GetVariable("music").AsInt();
    } catch (const DataManagerException& e) {
        engine::Log::Error(std::string("SimpleAudioManager: ") + e.what());
        return;
    }
    // Any other pair of values leaves everything as it is.
    if ((sound != 0 && sound != 1) || (music != 0 && music != 1)) return;
    SetMusicOnOff(music == 1);
    SetAudioOnOff(sound == 1);
}

AudioClipPtr SimpleAudioManager::Lookup(const std::string& name) const {
    auto it = clipLinks.find(name);
    if (it != clipLinks.end()) return it->second;
    engine::Log::Write("No such sound: " + name);
    return nullptr;
}

void SimpleAudioManager::PlayOneShot(const std::string& name) {
    if (!audioEnabled) return;
    AudioClipPtr clip = Lookup(name);
    if (clip && effectPlayer) effectPlayer->PlayOneShot(clip, 1.0f);
}

// The prefix lets one clip play several times at once, each stopped separately: "a_" and "b_" with
// "horn" give the keys "a_horn" and "b_horn". A call whose key still has a live player does
// nothing. That includes a playOnce sound that has finished, since its entry stays until
// StopLoopSound or SetAudioOnOff(false) removes it.
void SimpleAudioManager::PlayLoopSound(const std::string& name, bool playOnce, const std::string& prefix) {
    if (!audioEnabled) return;
    AudioClipPtr clip = Lookup(name);
    if (!clip) return;
    const std::string key = prefix + name;
    if (auto it = loopSounds.find(key); it != loopSounds.end()) {
        if (it->second) return;
        loopSounds.erase(it);  // its player went away with the object
    }
    AudioSource* player = gameObject()->AddComponent<AudioSource>();
    player->playOnAwake = false;
    player->clip = clip;
    player->loop = !playOnce;
    player->Play();
    loopSounds.emplace(key, player);
}

// Needs the same name and prefix as the PlayLoopSound call. An unknown key is ignored, and an
// entry whose player is already gone is just erased.
void SimpleAudioManager::StopLoopSound(const std::string& name, const std::string& prefix) {
    auto it = loopSounds.find(prefix + name);
    if (it == loopSounds.end()) return;
    if (AudioSource* player = it->second.Get()) {
        player->Stop();
        engine::Destroy(player);
    }
    loopSounds.erase(it);
}

void SimpleAudioManager::SetAudioOnOff(bool on) {
    audioEnabled = on;
    if (on) return;
    // Loop sounds are destroyed rather than paused, so switching sound back on does not bring them
    // back; callers have to start them again.
    for (auto& [key, ref] : loopSounds)
        if (AudioSource* player = ref.Get()) {
            player->Stop();
            engine::Destroy(player);
        }
    loopSounds.clear();
}

// Switching on just sets the flag; StartMusic has to be called to hear a track.
void SimpleAudioManager::SetMusicOnOff(bool on) {
    musicEnabled = on;
    if (!on) StopMusic();
}

void SimpleAudioManager::StartMusic() {
    // One sequence at a time: an earlier one left running would cut in after its track.
    if (nextTrack) StopCoroutine(nextTrack);
    nextTrack = StartCoroutine(MusicSequence());
}

void SimpleAudioManager::StopMusic() {
    if (musicChannel) musicChannel->Stop();
    // Stopping the channel is not enough: the sequence waiting out the track would wake later and
    // start another one.
    if (nextTrack) StopCoroutine(nextTrack);
    nextTrack = 0;
}

engine::Coroutine SimpleAudioManager::MusicSequence() {
    // The sound switch matters here too: with audioEnabled off, the current track plays out and
    // the chain then ends until StartMusic is called.
    if (!audioEnabled || musicTracks.empty() || !musicChannel) co_return;
    musicChannel->Stop();
    // Relies on Range leaving out its upper bound: with 3 tracks the index must be 0, 1 or 2. The
    // previous track is not excluded, so it may repeat.
    AudioClipPtr track =
        musicTracks[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(musicTracks.size())))];
    // An empty slot in musicTracks ends the chain instead of drawing again.
    if (!track) co_return;
    musicChannel->clip = track;
    musicChannel->Play();
    // The clip plays in real time, whatever the game clock does.
    co_await engine::RealSeconds(static_cast<float>(track->length()));
    // Stores the successor's handle, so StopMusic and StartMusic cancel the sequence that is now
    // waiting, not this finished one.
    nextTrack = StartCoroutine(MusicSequence());
}

RW_COMPONENT(SimpleAudioManager) {
    r.Base<MegaBehavior>()
        .Field("audioEnabled", &SimpleAudioManager::audioEnabled)
        .Field("musicEnabled", &SimpleAudioManager::musicEnabled)
        .Field("musicVolume", &SimpleAudioManager::musicVolume)
        .Field("audioClips", &SimpleAudioManager::audioClips)
        .Field("musicTracks", &SimpleAudioManager::musicTracks)
        .Property<std::vector<std::string>>(
            "clipLinks",
            [](const SimpleAudioManager& m) {
                std::vector<std::string> names;
                for (auto& [name, clip] : m.clipLinks) names.push_back(name);
                return names;
            },
            nullptr)
        .Property<std::vector<std::string>>(
            "loopSounds",
            [](const SimpleAudioManager& m) {
                // Lists keys as stored, including those whose player is already gone.
                std::vector<std::string> keys;
                for (auto& [key, player] : m.loopSounds) keys.push_back(key);
                return keys;
            },
            nullptr)
        .Operation("PlayOneShot", &SimpleAudioManager::PlayOneShot)
        .Operation("PlayLoopSound", &SimpleAudioManager::PlayLoopSound)
        .Operation("StopLoopSound", &SimpleAudioManager::StopLoopSound)
        .Operation("SetAudioOnOff", &SimpleAudioManager::SetAudioOnOff)
        .Operation("SetMusicOnOff", &SimpleAudioManager::SetMusicOnOff)
        .Operation("StartMusic", &SimpleAudioManager::StartMusic)
        .Operation("StopMusic", &SimpleAudioManager::StopMusic);
}
