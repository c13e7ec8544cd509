// The default audio device: plays nothing, but follows every voice with the game clock, so that
// tests and the automation console can see what played, for how long, and what loops.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/audio/audio_device.h"

namespace engine {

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

class SilentAudioDevice : public AudioDevice {
public:
    // The history keeps the latest voices, oldest first, up to this many.
    static constexpr size_t kHistoryLimit = 4096;

    std::string Name() const override { return "silent"; }
    int Play(const PlayRequest& request) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    void SetMuted(int voice, bool muted) override;
    void SetLoop(int voice, bool loop) override;
    bool IsPlaying(int voice) const override;
    double Position(int voice) const override;
    void StopAll() override;
    void Advance(double seconds) override;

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

protected:
    // Backends that make sound follow the voices through these.
    virtual void OnStart(const VoiceRecord&, const AudioClipPtr&) {}
    virtual void OnEnd(const VoiceRecord&) {}     // stopped or played out
    virtual void OnChange(const VoiceRecord&) {}  // volume, mute, pitch or loop changed

private:
    struct Active {
        VoiceRecord record;
        AudioClipPtr clip;
    };
    Active* Find(int voice);
    const Active* Find(int voice) const;
    void End(int voice, VoiceRecord::State state);
    void Sync(const VoiceRecord& record);
    VoiceRecord* HistoryEntry(int voice);

    std::map<int, Active> active_;
    std::deque<VoiceRecord> history_;
};

}  // namespace engine
