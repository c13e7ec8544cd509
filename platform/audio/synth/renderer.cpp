/*
 * Synthesizes a complete clip offline, as a sum of independently rendered voices. CollectHits
 * flattens the layers and the sequenced notes into one list of hits; RenderHit puts each hit on
 * the sample grid and adds it to a shared interleaved buffer through its own VoiceRenderer, which
 * carries phase, filter and envelope state from block to block. Render then finishes the sum: the
 * loop crossfade comes first, because it rewrites the head and drops the tail, and the peak
 * scaling and fades work on what remains. Hits point into the recipe, so it must outlive them.
 */
#include "platform/audio/synth/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_error.h"
#include "platform/audio/synth/dsp.h"

namespace engine::synth {
namespace {

constexpr int kRate = AudioClip::kSampleRate;

// One sounding of a voice: where it starts, how long its gate is held, at what pitch and level.
struct Hit {
    const Voice* voice;
    double start;
    double gate;
    float freq;
    float gain;
    float pan;
    uint64_t seed;
    double End() const { return start + gate + voice->envelope.release; }
};

// Every hit draws its own noise seed from the recipe seed and a running counter, so equal voices
// do not share one noise signal. The seed depends on the place in the list: a layer or note
// inserted early changes the noise of all hits after it.
std::vector<Hit> CollectHits(const Recipe& recipe) {
    std::vector<Hit> hits;
    uint64_t n = 0;
    auto seed = [&] { return Noise::Mix(recipe.seed + 0x632be59bd9b4e019ull * ++n); };
    for (const Layer& layer : recipe.layers)
        for (int i = 0; i < layer.repeat.count; ++i) {
            // The step is in semitones and relative to the first repeat: with pitchStep 12,
            // repeats 0, 1 and 2 sound at 1, 2 and 4 times the voice's frequency. Gain is a power
            // too, so gainStep 0.5 gives 1, 0.5, 0.25.
            float pitch = static_cast<float>(std::pow(2.0, i * layer.repeat.pitchStep / 12.0));
            hits.push_back({&layer.voice, layer.start + i * layer.repeat.every, layer.length,
                            layer.voice.freq * pitch, static_cast<float>(std::pow(layer.repeat.gainStep, i)),
                            layer.voice.pan, seed()});
        }
    if (recipe.sequence) {
        const Sequence& seq = *recipe.sequence;
        double spb = seq.SecondsPerBeat();
        for (const Track& track : seq.tracks) {
            const Instrument& inst = seq.instruments.at(track.instrument);
            for (const Note& note : track.notes) {
                // A positive instrument length overrides the written one; otherwise the beats
                // count, so 2 beats at 0.5 seconds per beat hold the gate for 1 second.
                double gate = inst.length > 0 ? inst.length : note.beats * spb;
                float pan = std::clamp(track.pan + inst.voice.pan, -1.0f, 1.0f);
                float gain = track.gain * note.velocity;
                // A note without frequencies sounds once at the instrument's own pitch, and the
                // loop below then adds nothing. A chord becomes one hit per frequency, each at the
                // full gain.
                if (note.freqs.empty())
                    hits.push_back({&inst.voice, note.beat * spb, gate, inst.voice.freq, gain, pan, seed()});
                for (float f : note.freqs)
                    hits.push_back({&inst.voice, note.beat * spb, gate, f, gain, pan, seed()});
            }
        }
    }
    return hits;
}

int64_t Samples(double seconds) {
    return static_cast<int64_t>(std::llround(seconds * kRate));
}

// Renders one hit block by block, so that every stage runs in its own tight loop over data that
// stays in the cache.
class VoiceRenderer {
public:
    static constexpr size_t kBlock = 256;

    // `count` must be above zero, since the cutoff steps divide by it; RenderHit returns early
    // otherwise.
    VoiceRenderer(const Hit& hit, size_t count)
        : v_(*hit.voice), count_(count), osc_(v_.wave, v_.duty), noise_(hit.seed), gain_(v_.gain * hit.gain) {
        noiseWave_ = v_.wave == Wave::White || v_.wave == Wave::Pink;
        // Phase advance per sample, in turns. Detune is in cents, so 1200 doubles the frequency.
        inc_ = hit.freq * std::pow(2.0, v_.detune / 1200.0) / kRate;
        if (v_.sweep.active) {
            sweepLeft_ = static_cast<size_t>(
                std::max<int64_t>(1, Samples(v_.sweep.time > 0 ? v_.sweep.time : hit.gate)));
            // A target frequency is measured against the voice's own pitch, not the hit's, so the
            // sweep is transposed with the note: a 200 Hz voice sweeping to 400 gives ratio 2, and
            // a hit at 300 ends at 600.
            double ratio = v_.sweep.to > 0 ? v_.sweep.to / v_.freq : v_.sweep.ratio;
            sweepExp_ = v_.sweep.curve == Curve::Exponential;
            // The exponential step multiplies and the linear one adds. For ratio 2 over 100
            // samples they are about 1.007 as a factor, or 1% of the starting increment as a sum;
            // both end at twice the start.
            sweepStep_ = sweepExp_ ? std::pow(ratio, 1.0 / static_cast<double>(sweepLeft_))
                                   : inc_ * (ratio - 1.0) / static_cast<double>(sweepLeft_);
        }
        for (const Filter& f : v_.filters) {
            filters_.emplace_back(f, kRate);
            cutoffs_.push_back(f.cutoff);
            // Cutoffs move once per block, by a factor spread over the rendered length: 1000 to
            // 4000 in 2560 samples is ten blocks, each about 1.149 times the last. Exactly 1.0
            // marks a fixed cutoff.
            cutoffSteps_.push_back(f.cutoffEnd > 0
                                       ? std::pow(f.cutoffEnd / f.cutoff,
                                                  static_cast<double>(kBlock) / static_cast<double>(count))
                                       : 1.0);
        }
        const Envelope& e = v_.envelope;
        // The gate lasts at least one sample, and attack and decay are cut to fit in it. The
        // attack ramp divides by the cut length, so even a gate shorter than the attack still
        // climbs to full level.
        gateEnd_ = static_cast<size_t>(std::max<int64_t>(1, Samples(hit.gate)));
        attackEnd_ = std::min(gateEnd_, static_cast<size_t>(Samples(e.attack)));
        decayEnd_ = std::min(gateEnd_, attackEnd_ + static_cast<size_t>(Samples(e.decay)));
        // After the full decay time e^-5, about 0.7%, of the distance from peak to sustain is
        // left.
        decayStep_ =
            e.decay > 0 ? static_cast<float>(std::exp(-5.0 / static_cast<double>(Samples(e.decay)))) : 0;
        release_ = static_cast<size_t>(Samples(e.release));
        // Scales the driven signal so that an input of 1 still comes out as 1, whatever the drive.
        if (v_.drive > 0) driveNorm_ = 1.0f / std::tanh(v_.drive);
    }

    // Adds the voice to `out` (`channels` interleaved) with the given channel weights.
    void MixInto(float* out, int channels, float left, float right) {
        float buf[kBlock];
        for (size_t done = 0; done < count_; done += kBlock) {
            size_t n = std::min(kBlock, count_ - done);
            // The order of stages shapes the sound: filters come after the drive, so they also
            // shape the harmonics it adds, and the gain is applied with the envelope, so a quieter
            // hit is not distorted less.
            Source(buf, n);
            if (v_.drive > 0)
                for (size_t i = 0; i < n; ++i) buf[i] = std::tanh(v_.drive * buf[i]) * driveNorm_;
            for (size_t f = 0; f < filters_.size(); ++f) {
                // The cutoff is set before it is stepped, so the first block runs at the starting
                // value. Fixed filters skip the update.
                if (cutoffSteps_[f] != 1.0) {
                    filters_[f].SetCutoff(static_cast<float>(cutoffs_[f]));
                    cutoffs_[f] *= cutoffSteps_[f];
                }
                filters_[f].ProcessBlock(buf, n);
            }
            ApplyEnvelope(buf, n, done);
            if (v_.tremolo.active()) ApplyTremolo(buf, n);
            float* dst = out + done * static_cast<size_t>(channels);
            if (channels == 2)
                for (size_t i = 0; i < n; ++i) {
                    dst[2 * i] += buf[i] * left;
                    dst[2 * i + 1] += buf[i] * right;
                }
            else
                for (size_t i = 0; i < n; ++i) dst[i] += buf[i];
        }
    }

private:
    void Source(float* buf, size_t n) {
        // Noise has no pitch, so sweep and vibrato have no effect on it.
        if (noiseWave_) {
            if (v_.wave == Wave::White)
                for (size_t i = 0; i < n; ++i) buf[i] = noise_.White();
            else
                for (size_t i = 0; i < n; ++i) buf[i] = noise_.Pink();
            return;
        }
        double inc[kBlock];
        for (size_t i = 0; i < n; ++i) {
            inc[i] = inc_;
            // Once the count runs out, inc_ stays at the sweep's target for the rest of the voice.
            if (sweepLeft_ > 0) {
                --sweepLeft_;
                inc_ = sweepExp_ ? inc_ * sweepStep_ : inc_ + sweepStep_;
            }
        }
        if (v_.vibrato.active()) {
            // Depth is in semitones. The vibrato bends only this block's copies of the increment;
            // applied to inc_ itself it would pile up and disturb the sweep.
            double step = v_.vibrato.rate / kRate, depth = v_.vibrato.depth / 12.0;
            for (size_t i = 0; i < n; ++i) {
                inc[i] *= std::exp2(depth * SinTurns(vibPhase_));
                vibPhase_ += step;
                if (vibPhase_ >= 1) vibPhase_ -= 1;
            }
        }
        osc_.Block(inc, buf, n);
    }

    // Attack, decay to the sustain level, hold until the gate closes, then release to silence.
    void ApplyEnvelope(float* buf, size_t n, size_t t0) {
        // Locals, not members: a store through `buf` could otherwise change them.
        const float sustain = v_.envelope.sustain, gain = gain_, step = decayStep_;
        float level = level_, fall = fall_;
        // `i` runs on through all the loops, so one block can span several phases; each loop
        // starts where the one before it stopped.
        size_t i = 0;
        for (; i < n && t0 + i < attackEnd_; ++i) {
            // Counting from 1 makes the last attack sample exactly full: an attack of 4 samples
            // gives 0.25, 0.5, 0.75, 1.
            level = static_cast<float>(t0 + i + 1) / static_cast<float>(attackEnd_);
            buf[i] *= level * gain;
        }
        for (; i < n && t0 + i < decayEnd_; ++i, fall *= step) {
            level = sustain + (1 - sustain) * fall;
            buf[i] *= level * gain;
        }
        // Set only when some hold remains. If the gate closes during the decay, `level` keeps the
        // last value reached and the release falls from there without a jump.
        if (i < n && t0 + i < gateEnd_) level = sustain;
        for (; i < n && t0 + i < gateEnd_; ++i) buf[i] *= level * gain;
        if (i < n) {
            const float per = release_ > 0 ? 1.0f / static_cast<float>(release_) : 0.0f;
            for (; i < n; ++i) {
                // `level` stays untouched here, so a release spread over several blocks keeps
                // falling from the same height. With release_ 100, the sample 50 after the gate is
                // at half of it.
                float k = release_ > 0 ? 1.0f - static_cast<float>(t0 + i - gateEnd_) * per : 0.0f;
                buf[i] *= k > 0 ? level * k * gain : 0.0f;
            }
        }
        level_ = level, fall_ = fall;
    }

    void ApplyTremolo(float* buf, size_t n) {
        const double step = v_.tremolo.rate / kRate;
        const float depth = v_.tremolo.depth * 0.5f;
        double phase = tremPhase_;
        for (size_t i = 0; i < n; ++i) {
            // Only ever lowers the level: depth 0.4 swings between 1 and 0.6, starting at 0.8.
            buf[i] *= 1.0f - depth * (1.0f - SinTurns(phase));
            phase += step;
            if (phase >= 1) phase -= 1;
        }
        tremPhase_ = phase;
    }

    // Must stay declared before osc_ and gain_, whose initializers read it.
    const Voice& v_;
    size_t count_;
    Oscillator osc_;
    Noise noise_;
    float gain_;
    bool noiseWave_ = false;
    double inc_ = 0;
    size_t sweepLeft_ = 0;
    bool sweepExp_ = true;
    double sweepStep_ = 1;
    double vibPhase_ = 0, tremPhase_ = 0;
    std::vector<FilterStage> filters_;
    std::vector<double> cutoffs_, cutoffSteps_;
    size_t gateEnd_ = 0, attackEnd_ = 0, decayEnd_ = 0, release_ = 0;
    float decayStep_ = 0, fall_ = 1, level_ = 0;
    float driveNorm_ = 1;
};

void RenderHit(const Hit& hit, std::vector<float>& out, int channels, size_t frames) {
    int64_t first = Samples(hit.start);
    // Uses the same one-sample minimum gate as VoiceRenderer. The part of the hit beyond the
    // buffer's end is cut off.
    int64_t total = std::max<int64_t>(1, Samples(hit.gate)) + Samples(hit.voice->envelope.release);
    int64_t count = std::min<int64_t>(total, static_cast<int64_t>(frames) - first);
    if (count <= 0) return;
    float left = 1, right = 1;
    if (channels == 2) {
        // Equal-power pan scaled to leave the centre unchanged: pan 0 gives 1 and 1, pan 1 gives 0
        // and about 1.414. The squares always add up to 2.
        double angle = (std::clamp(hit.pan, -1.0f, 1.0f) + 1.0) * kPi / 4;
        left = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
        right = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
    }
    VoiceRenderer voice(hit, static_cast<size_t>(count));
    voice.MixInto(out.data() + static_cast<size_t>(first) * static_cast<size_t>(channels), channels, left,
                  right);
}

// Folds the tail after `frames` back over the head so the clip loops without a click.
void CrossfadeLoop(std::vector<float>& out, int channels, size_t frames, size_t fade) {
    size_t ch = static_cast<size_t>(channels);
    for (size_t i = 0; i < fade; ++i) {
        // The first head sample is replaced entirely by the one that followed the loop's last
        // sample, so the wrap continues the signal.
        float w = static_cast<float>(i) / static_cast<float>(fade);
        for (size_t c = 0; c < ch; ++c) {
            float& head = out[i * ch + c];
            head = head * w + out[(frames + i) * ch + c] * (1 - w);
        }
    }
    out.resize(frames * ch);
}

}  // namespace

AudioClip Render(const Recipe& recipe) {
    std::vector<Hit> hits = CollectHits(recipe);
    double length = recipe.length;
    // Without a set length the clip lasts until the last release ends; a set length cuts off
    // whatever runs over.
    if (length <= 0)
        for (const Hit& h : hits) length = std::max(length, h.End());
    size_t frames = static_cast<size_t>(std::llround(length * kRate));
    if (frames == 0) throw AudioError("sound recipe '" + recipe.name + "': the clip would be empty");
    size_t fade = recipe.loopCrossfade ? static_cast<size_t>(std::llround(*recipe.loopCrossfade * kRate)) : 0;
    size_t ch = static_cast<size_t>(recipe.channels);

    // The extra `fade` frames hold the sound past the loop point that CrossfadeLoop needs.
    std::vector<float> out((frames + fade) * ch, 0.0f);
    for (const Hit& h : hits) RenderHit(h, out, recipe.channels, frames + fade);
    if (fade > 0) CrossfadeLoop(out, recipe.channels, frames, fade);

    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    float scale = recipe.gain;
    // The recipe's gain applies on top of the normalized peak: normalize 0.9 and gain 0.5 peak at
    // 0.45. A silent clip skips the division.
    if (recipe.normalize > 0 && peak > 0) scale *= recipe.normalize / peak;
    size_t fadeIn = static_cast<size_t>(recipe.fadeIn * kRate),
           fadeOut = static_cast<size_t>(recipe.fadeOut * kRate);
    for (size_t i = 0; i < frames; ++i) {
        float k = scale;
        if (i < fadeIn) k *= static_cast<float>(i) / static_cast<float>(fadeIn);
        // Written as a sum because frames - fadeOut would wrap around for a fade longer than the
        // clip. With 100 frames and a fade of 10, frame 91 gets 0.9 and frame 99 gets 0.1.
        if (fadeOut > 0 && i + fadeOut > frames)
            k *= static_cast<float>(frames - i) / static_cast<float>(fadeOut);
        for (size_t c = 0; c < ch; ++c) out[i * ch + c] = std::clamp(out[i * ch + c] * k, -1.0f, 1.0f);
    }
    return AudioClip(recipe.name, recipe.channels, std::move(out));
}

}  // namespace engine::synth
