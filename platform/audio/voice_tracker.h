// The record of what plays: every voice started on an audio device, followed with the game
// clock, so that tests and the automation console can see what played, for how long and what
// loops. Both devices, the silent one and the one that makes sound, keep one; a listener (the
// audible device) hears of every start, end and change.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

// Effects and music go out on separate channels.
enum class AudioBus { Effects = 0, Music = 1 };

struct PlayRequest {
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;  // 0 .. 1
    float pitch = 1;   // playback rate; a clip at pitch 2 lasts half as long
    bool muted = false;
    bool oneShot = false;
    AudioBus bus = AudioBus::Effects;
    std::string source;  // the name of the object that plays it, for the record
};

// One voice, as played.
struct VoiceRecord {
    enum class State { Playing, Finished, Stopped };
    int voice = 0;
    std::string clip;
    std::string source;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    bool oneShot = false;
    float volume = 1;
    float pitch = 1;
    bool muted = false;
    double clipLength = 0;  // seconds
    double startedAt = 0;   // unscaled game time of the start
    double playedFor = 0;   // seconds of playback so far
    double position = 0;    // seconds into the clip
    int loops = 0;          // passes of a looping clip completed
    State state = State::Playing;
};

class VoiceTracker {
public:
    // The history keeps the latest voices, oldest first, up to this many.
    static constexpr size_t kHistoryLimit = 4096;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnStart(const VoiceRecord&, const AudioClipPtr&) {}
        virtual void OnEnd(const VoiceRecord&) {}     // stopped or played out
        virtual void OnChange(const VoiceRecord&) {}  // volume, mute, pitch or loop changed
    };
    void SetListener(Listener* listener) { listener_ = listener; }

    // Starts a voice; returns its id (ids are never reused, 0 means nothing started).
    int Play(const PlayRequest& request);
    // Unknown or finished voices are ignored by all of these.
    void Stop(int voice);
    void SetVolume(int voice, float volume);
    void SetPitch(int voice, float pitch);
    void SetMuted(int voice, bool muted);
    void SetLoop(int voice, bool loop);
    bool IsPlaying(int voice) const;
    // Seconds into the clip.
    double Position(int voice) const;
    void StopAll();
    // Moves every voice on by `seconds` of playback (once per frame).
    void Advance(double seconds);

    // Every voice started (the latest kHistoryLimit), with its state as it is now.
    const std::deque<VoiceRecord>& Played() const { return history_; }
    // The voices playing now, in the order they started.
    std::vector<VoiceRecord> Playing() const;
    std::vector<std::string> PlayingClips() const;
    bool IsClipPlaying(const std::string& clip) const;
    // How many times the history shows the clip started.
    int PlayCount(const std::string& clip) const;
    // The voice's record, while it plays or is in the history; null otherwise.
    const VoiceRecord* Voice(int voice) const;
    // Forgets the history (voices playing now stay).
    void ClearHistory();
    // Takes the voices and the history of `other` (which is left empty), as when the game
    // moves to another device; the listener hears every voice still playing start.
    void TakeOver(VoiceTracker& other);

private:
    struct Active {
        VoiceRecord record;
        AudioClipPtr clip;
    };
    template <class Change>
    void Modify(int voice, Change change);
    Active* Find(int voice);
    const Active* Find(int voice) const;
    void End(int voice, VoiceRecord::State state);
    void Sync(const VoiceRecord& record);
    VoiceRecord* HistoryEntry(int voice);

    std::map<int, Active> active_;
    std::deque<VoiceRecord> history_;
    Listener* listener_ = nullptr;
};

}  // namespace engine
