// Following voices with the game clock.
#include "platform/audio/voice_tracker.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace engine {
namespace {
// Shared by every device, so a voice id from one device never names a voice of the next.
int NextVoiceId() {
    // The first id is 1, which leaves 0 to mean that nothing started. Ids only rise, and the
    // binary searches in the history rely on that order.
    static int next = 0;
    return ++next;
}
float ClampPitch(float pitch) {
    // The finite check must come first, since clamp passes NaN through. The lower bound keeps
    // every voice moving forward, so one that does not loop reaches its end.
    return std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.01f, 8.0f);
}
float ClampVolume(float volume) {
    // Anything not finite becomes silence, infinity included.
    return std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
}
}  // namespace

int VoiceTracker::Play(const PlayRequest& request) {
    if (!request.clip) return 0;
    Active a;
    VoiceRecord& r = a.record;
    r.voice = NextVoiceId();
    r.clip = request.clip->name();
    r.source = request.source;
    r.bus = request.bus;
    r.loop = request.loop;
    r.oneShot = request.oneShot;
    r.volume = ClampVolume(request.volume);
    r.pitch = ClampPitch(request.pitch);
    r.muted = request.muted;
    r.clipLength = request.clip->length();
    r.startedAt = Time::unscaledTime;
    a.clip = request.clip;
    // The history holds a copy, which Sync keeps up to date. A long-playing voice can drop out of
    // it while its record in active_ lives on.
    history_.push_back(r);
    if (history_.size() > kHistoryLimit) history_.pop_front();
    int id = r.voice;
    auto [it, _] = active_.emplace(id, std::move(a));
    // Reads from the map entry, because `a` has been moved from.
    if (listener_) listener_->OnStart(it->second.record, it->second.clip);
    return id;
}

VoiceTracker::Active* VoiceTracker::Find(int voice) {
    auto it = active_.find(voice);
    return it == active_.end() ? nullptr : &it->second;
}
const VoiceTracker::Active* VoiceTracker::Find(int voice) const {
    auto it = active_.find(voice);
    return it == active_.end() ? nullptr : &it->second;
}

VoiceRecord* VoiceTracker::HistoryEntry(int voice) {
    auto it = std::lower_bound(history_.begin(), history_.end(), voice,
                               [](const VoiceRecord& r, int id) { return r.voice < id; });
    return it != history_.end() && it->voice == voice ? &*it : nullptr;
}

void VoiceTracker::Sync(const VoiceRecord& record) {
    // Does nothing for a voice whose entry was trimmed or cleared.
    if (VoiceRecord* h = HistoryEntry(record.voice)) *h = record;
}

void VoiceTracker::End(int voice, VoiceRecord::State state) {
    auto it = active_.find(voice);
    if (it == active_.end()) return;
    // Copied because the erase destroys the original. The voice is gone from active_ before the
    // listener hears of it, so IsPlaying is already false inside OnEnd, and ending it again has no
    // effect.
    VoiceRecord record = it->second.record;
    record.state = state;
    active_.erase(it);
    Sync(record);
    if (listener_) listener_->OnEnd(record);
}

void VoiceTracker::Stop(int voice) {
    End(voice, VoiceRecord::State::Stopped);
}

// Takes the first voice afresh each time, since End erases from the map and would invalidate a
// running iterator.
void VoiceTracker::StopAll() {
    while (!active_.empty()) End(active_.begin()->first, VoiceRecord::State::Stopped);
}

template <class Change>
void VoiceTracker::Modify(int voice, Change change) {
    // Changes the live record first, then the history, then tells the listener, which therefore
    // sees the clamped values.
    if (Active* a = Find(voice)) {
        change(a->record);
        Sync(a->record);
        if (listener_) listener_->OnChange(a->record);
    }
}

void VoiceTracker::SetVolume(int voice, float volume) {
    Modify(voice, [&](VoiceRecord& r) { r.volume = ClampVolume(volume); });
}

void VoiceTracker::SetPitch(int voice, float pitch) {
    Modify(voice, [&](VoiceRecord& r) { r.pitch = ClampPitch(pitch); });
}

void VoiceTracker::SetMuted(int voice, bool muted) {
    Modify(voice, [&](VoiceRecord& r) { r.muted = muted; });
}

void VoiceTracker::SetLoop(int voice, bool loop) {
    Modify(voice, [&](VoiceRecord& r) { r.loop = loop; });
}

bool VoiceTracker::IsPlaying(int voice) const {
    return Find(voice) != nullptr;
}

double VoiceTracker::Position(int voice) const {
    const Active* a = Find(voice);
    return a ? a->record.position : 0;
}

void VoiceTracker::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    std::vector<int> finished;
    for (auto& [id, a] : active_) {
        VoiceRecord& r = a.record;
        r.playedFor += seconds;
        // Position runs at the voice's pitch while playedFor does not: 0.5 seconds at pitch 2 adds
        // 1.0 here and 0.5 there.
        r.position += seconds * r.pitch;
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1 and
        // would otherwise cost another frame.
        if (r.position + 1e-9 >= r.clipLength) {
            if (r.loop && r.clipLength > 0) {
                // One long step can cover several passes: length 1 and position 2.5 add 2 loops
                // and leave 0.5. The max catches a pass counted by the tolerance, where the
                // remainder falls just below zero.
                double passes = std::floor((r.position + 1e-9) / r.clipLength);
                r.loops += static_cast<int>(passes);
                r.position = std::max(0.0, r.position - passes * r.clipLength);
            } else {
                r.position = r.clipLength;
                // Ended only after the loop, because End erases from the map being walked.
                finished.push_back(id);
            }
        }
        Sync(r);
    }
    for (int id : finished) End(id, VoiceRecord::State::Finished);
}

std::vector<VoiceRecord> VoiceTracker::Playing() const {
    std::vector<VoiceRecord> out;
    // The map is ordered by id, which is also the order of starting.
    for (auto& [id, a] : active_) out.push_back(a.record);
    return out;
}

std::vector<std::string> VoiceTracker::PlayingClips() const {
    std::vector<std::string> out;
    for (auto& [id, a] : active_) out.push_back(a.record.clip);
    return out;
}

bool VoiceTracker::IsClipPlaying(const std::string& clip) const {
    for (auto& [id, a] : active_)
        if (a.record.clip == clip) return true;
    return false;
}

int VoiceTracker::PlayCount(const std::string& clip) const {
    return static_cast<int>(std::count_if(history_.begin(), history_.end(),
                                          [&](const VoiceRecord& r) { return r.clip == clip; }));
}

const VoiceRecord* VoiceTracker::Voice(int voice) const {
    // The live record comes first, as a playing voice may have left the history. The pointer
    // refers to the tracker's own storage, so copy the record if it must outlast the voice's end
    // or a trimmed history.
    if (const Active* a = Find(voice)) return &a->record;
    auto it = std::lower_bound(history_.begin(), history_.end(), voice,
                               [](const VoiceRecord& r, int id) { return r.voice < id; });
    return it != history_.end() && it->voice == voice ? &*it : nullptr;
}

void VoiceTracker::ClearHistory() {
    history_.clear();
}

void VoiceTracker::TakeOver(VoiceTracker& other) {
    // Without this check StopAll would end the very voices to be kept.
    if (&other == this) return;
    // The listener hears this tracker's old voices end before the new ones start. The listener of
    // `other` gets no OnEnd for the voices that leave it.
    StopAll();
    active_ = std::move(other.active_);
    history_ = std::move(other.history_);
    // A moved-from container is not guaranteed to be empty, so both are cleared.
    other.active_.clear();
    other.history_.clear();
    if (listener_)
        for (auto& [id, a] : active_) listener_->OnStart(a.record, a.clip);
}

}  // namespace engine
