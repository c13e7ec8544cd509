// A sound clip: a name and its sample frames at 44.1 kHz, mono or stereo, kept as 16-bit
// integers. A streamed clip (music) keeps only where its samples are in a file: the mixer plays
// it from there, and its samples are read into memory only if something asks for them. A
// deferred clip (an effect) is played from memory like any other, but its samples are read from
// their file only when it is first played, so effects never heard cost nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip() = default;
    // `samples` are interleaved frames of `channels` (1 or 2) values in [-1, 1]; they are kept
    // as 16-bit integers.
    AudioClip(std::string name, int channels, const std::vector<float>& samples,
              int sampleRate = kSampleRate);
    // The same from 16-bit integer samples.
    static AudioClip FromInt16(std::string name, int channels, std::vector<int16_t> samples,
                               int sampleRate = kSampleRate);
    // A clip whose `frames` frames of 16-bit samples start `dataOffset` bytes into `path`.
    static AudioClip Streamed(std::string name, int channels, size_t frames, int sampleRate, std::string path,
                              size_t dataOffset);
    // The same clip played from memory, its samples read from `path` the first time they are
    // asked for.
    static AudioClip Deferred(std::string name, int channels, size_t frames, int sampleRate, std::string path,
                              size_t dataOffset);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    size_t frames() const { return frames_; }
    // Seconds.
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0; }

    bool streamed() const;
    // The file a streamed clip plays from ("" for one in memory).
    const std::string& streamPath() const;
    // Where in that file its samples start, in bytes (0 for one in memory).
    size_t streamOffset() const;

    // The interleaved 16-bit samples; a streamed or deferred clip reads them from its file the
    // first time (throws AudioError when the file cannot be read).
    const std::vector<int16_t>& pcm() const;
    // One interleaved sample as a value in [-1, 1).
    float Sample(size_t index) const { return static_cast<float>(pcm()[index]) / 32768.0f; }
    // Every sample as values in [-1, 1), interleaved.
    std::vector<float> samples() const;
    // The largest absolute sample value.
    float Peak() const;
    // Root mean square over all samples.
    float Rms() const;
    // Bytes of samples held in memory now.
    size_t memoryBytes() const;

private:
    struct Stream;
    void Check() const;
    static AudioClip FromFile(std::string name, int channels, size_t frames, int sampleRate, std::string path,
                              size_t dataOffset, bool playsFromFile);

    std::string name_;
    int channels_ = 1;
    int sampleRate_ = kSampleRate;
    size_t frames_ = 0;
    std::vector<int16_t> pcm_;
    std::shared_ptr<Stream> stream_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
