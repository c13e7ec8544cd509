// Music read from its file block by block and resampled linearly when its rate is not the output's.
#include "platform/sdl/audio/music_stream.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_error.h"

namespace engine::sdl {

// A file at 22050 Hz gets a step of 0.5, so each of its frames spans two output frames; at the
// output's own rate the step is 1.
MusicStream::MusicStream(const std::string& path, size_t dataOffset, int channels, size_t frames, int sampleRate,
                         bool loop)
    : file_(path, std::ios::binary),
      dataOffset_(dataOffset),
      channels_(channels),
      frames_(frames),
      loop_(loop),
      step_(static_cast<double>(sampleRate) / AudioClip::kSampleRate) {
    if (!file_) throw AudioError("cannot open " + path);
    if (channels_ != 1 && channels_ != 2) throw AudioError(path + " has " + std::to_string(channels_) + " channels");
    // A rate of 0 would give a step of 0, and the position would never advance.
    if (sampleRate <= 0) throw AudioError(path + " has no sample rate");
    ended_ = frames_ == 0;
}

// Keeps one block in memory and, on a miss, reads a new one starting at the frame asked for.
// `frame` must be below `frames_`, or the count of frames left would wrap around.
bool MusicStream::Frame(size_t frame, int32_t& left, int32_t& right) {
    if (frame < blockFirst_ || frame >= blockFirst_ + blockFrames_) {
        const size_t count = std::min(kBlockFrames, frames_ - frame);
        block_.resize(count * static_cast<size_t>(channels_));
        // A read that ran into the end of the file leaves error flags set, and later reads, such
        // as those after looping back, would fail without this.
        file_.clear();
        // The offset is in bytes, two a sample: frame 100 of a mono file whose data starts at 44
        // is at 44 + 200 = 244.
        file_.seekg(static_cast<std::streamoff>(dataOffset_ + frame * static_cast<size_t>(channels_) * 2));
        file_.read(reinterpret_cast<char*>(block_.data()), static_cast<std::streamsize>(block_.size() * 2));
        // A file shorter than it says plays what it holds.
        const size_t read = static_cast<size_t>(std::max<std::streamsize>(file_.gcount(), 0)) /
                            (2 * static_cast<size_t>(channels_));
        blockFirst_ = frame;
        blockFrames_ = std::min(count, read);
        if (blockFrames_ == 0) return false;
    }
    const int16_t* at = block_.data() + (frame - blockFirst_) * static_cast<size_t>(channels_);
    left = at[0];
    // For mono this is the same sample as the left one, for stereo the second.
    right = at[channels_ - 1];
    return true;
}

void MusicStream::MixInto(int32_t* mix, size_t frames, int volume) {
    for (size_t i = 0; i < frames && !ended_; ++i) {
        const size_t f = static_cast<size_t>(position_);
        const double t = position_ - static_cast<double>(f);
        int32_t left = 0, right = 0;
        if (!Frame(f, left, right)) {
            ended_ = true;
            break;
        }
        if (t > 0) {
            // The next frame, across the loop's seam when it loops; the last frame holds at the end.
            size_t next = f + 1 < frames_ ? f + 1 : (loop_ ? 0 : f);
            int32_t nextLeft = left, nextRight = right;
            // At the seam this replaces the block with the file's start; `left` and `right` are
            // already copies. If the read fails, the current frame is used as it is.
            if (next != f && Frame(next, nextLeft, nextRight)) {
                left += static_cast<int32_t>((nextLeft - left) * t);
                right += static_cast<int32_t>((nextRight - right) * t);
            }
        }
        // Only added here, in 32 bits; VoiceMix::Mix clips the total.
        mix[i * 2] += left * volume / 128;
        mix[i * 2 + 1] += right * volume / 128;
        position_ += step_;
        if (position_ >= static_cast<double>(frames_)) {
            // Subtracting the length keeps the fraction: with 10 frames and a step of 0.75, 9.75
            // goes to 10.5 and then 0.5, so the loop stays in time.
            if (loop_)
                position_ -= static_cast<double>(frames_);
            else
                ended_ = true;
        }
    }
}

}  // namespace engine::sdl
