// The game's sound service (G::O->SimpleAudioManager): one-shot effects by name, loop sounds
// that are stopped by name, and background music that moves from one random track to the next,
// under the player's `sound` and `music` switches (variables of the progress database).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/MegaBehavior.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

class SimpleAudioManager : public MegaBehavior {
public:
    bool audioEnabled = true;
    bool musicEnabled = true;
    float musicVolume = 0.5f;
    std::vector<engine::AudioClipPtr> audioClips;   // set in the scene
    std::vector<engine::AudioClipPtr> musicTracks;  // set in the scene
    std::map<std::string, engine::AudioClipPtr> clipLinks;
    std::map<std::string, engine::Ref<engine::AudioSource>> loopSounds;
    engine::Ref<engine::AudioSource> effectPlayer;
    engine::Ref<engine::AudioSource> musicChannel;
    int nextTrack = 0;  // the running music sequence; 0 when none

    void Awake() override;
    void Start() override;

    void PlayOneShot(const std::string& name);
    void PlayLoopSound(const std::string& name, bool playOnce = false, const std::string& prefix = "");
    void StopLoopSound(const std::string& name, const std::string& prefix = "");
    void SetAudioOnOff(bool on);
    void SetMusicOnOff(bool on);
    void StartMusic();
    void StopMusic();

private:
    engine::Coroutine MusicSequence();
    // The clip of that name; logs "No such sound: " + name and answers null when there is none.
    engine::AudioClipPtr Lookup(const std::string& name) const;
    void ApplyStoredSwitches();
};
