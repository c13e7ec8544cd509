// A long clip (music) played from its file: 16-bit frames, mono or stereo, at any rate, read a
// block at a time as the mix goes on and brought to the output's stereo at 44.1 kHz, looping
// or not. Runs on the audio thread; it only reads, and never logs from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace engine::sdl {

class MusicStream {
public:
    // Frames read from the file at a time.
    static constexpr size_t kBlockFrames = 4096;

    // `frames` frames of `channels` (1 or 2) 16-bit samples at `sampleRate` start `dataOffset`
    // bytes into `path`. Throws AudioError naming the file when it cannot be opened.
    MusicStream(const std::string& path, size_t dataOffset, int channels, size_t frames, int sampleRate,
                bool loop);

    // Adds the next `frames` output frames (interleaved stereo) at `volume` (0 .. 128) to `mix`.
    // Once the stream has ended nothing more is added.
    void MixInto(int32_t* mix, size_t frames, int volume);
    // A stream that does not loop ends after its last frame; a file that cannot be read any
    // more ends it too.
    bool ended() const { return ended_; }

private:
    // Frame `frame` of the file into left and right; false when it cannot be read.
    bool Frame(size_t frame, int32_t& left, int32_t& right);

    std::ifstream file_;
    size_t dataOffset_;
    int channels_;
    size_t frames_;
    bool loop_;
    double step_;  // file frames per output frame
    double position_ = 0;
    bool ended_ = false;
    std::vector<int16_t> block_;
    size_t blockFirst_ = 0, blockFrames_ = 0;
};

}  // namespace engine::sdl
