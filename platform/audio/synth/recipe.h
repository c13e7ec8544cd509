// Sound recipes: the parsed form of content/sounds/NAME.json, from which a clip is synthesized.
//
//   {"length": 0.5, "channels": 1, "normalize": 0.8, "fadeOut": 0.05, "loop": {"crossfade": 0.1},
//    "layers": [{"wave": "sine", "freq": 880, "length": 0.3, "start": 0,
//                "sweep": {"to": 440, "curve": "exp"}, "vibrato": {"rate": 6, "depth": 0.5},
//                "tremolo": {"rate": 20, "depth": 0.8}, "envelope": {"attack": 0.01, "decay": 0.1,
//                "sustain": 0.5, "release": 0.1}, "filter": {"type": "lowpass", "cutoff": 2000,
//                "poles": 2, "q": 0.7}, "gain": 0.5, "pan": 0, "drive": 2,
//                "repeat": {"count": 3, "every": 0.1, "gainStep": 0.8, "pitchStep": 2}}],
//    "sequence": {"tempo": 120, "instruments": {"bass": {...voice without freq...}},
//                 "tracks": [{"instrument": "bass", "notes": "C2:1 G1:1 -:1 A#1+D2:1", "repeat": 4},
//                            {"instrument": "kick", "pattern": "x...x...", "step": 0.5}]}}
//
// Waves: sine, square, saw, triangle, white, pink. Note lengths are in beats, layer times in
// seconds. Unknown keys are errors, so a misspelt parameter never passes silently.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace engine::synth {

enum class Wave { Sine, Square, Saw, Triangle, White, Pink };
enum class Curve { Linear, Exponential };
enum class FilterType { LowPass, HighPass, BandPass };

struct Envelope {
    double attack = 0.002;
    double decay = 0;
    float sustain = 1;
    double release = 0.01;
};

// A glide of the frequency from the start of a voice to `to` Hz (or base × `ratio`).
struct Sweep {
    bool active = false;
    float to = 0;     // Hz; 0 means use `ratio`
    float ratio = 1;  // end frequency as a multiple of the start
    double time = 0;  // seconds of the glide; 0 means the whole gate
    Curve curve = Curve::Exponential;
};

// A periodic wobble: vibrato depth in semitones, tremolo depth from 0 to 1.
struct Modulation {
    float rate = 0;
    float depth = 0;
    bool active() const { return rate > 0 && depth > 0; }
};

struct Filter {
    FilterType type = FilterType::LowPass;
    int poles = 2;
    float cutoff = 1000;
    float cutoffEnd = 0;  // 0: the cutoff stays put; otherwise it glides over the voice
    float q = 0.707f;
};

// What one sounding element makes: a wave, its pitch movement, envelope, filters and level.
struct Voice {
    Wave wave = Wave::Sine;
    float freq = 440;
    float duty = 0.5f;  // square waves
    float detune = 0;   // cents
    Sweep sweep;
    Modulation vibrato;
    Modulation tremolo;
    Envelope envelope;
    std::vector<Filter> filters;
    float gain = 1;
    float pan = 0;    // -1 left .. 1 right, stereo clips only
    float drive = 0;  // soft saturation; 0 is clean
};

struct Repeat {
    int count = 1;
    double every = 0;
    float gainStep = 1;   // level multiplier per repeat
    float pitchStep = 0;  // semitones per repeat
};

struct Layer {
    Voice voice;
    double start = 0;   // seconds
    double length = 0;  // gate seconds; the release sounds after it
    Repeat repeat;
};

struct Note {
    double beat = 0;           // start
    double beats = 1;          // gate
    std::vector<float> freqs;  // empty for a drum hit at the instrument's own pitch
    float velocity = 1;
};

struct Track {
    std::string instrument;
    std::vector<Note> notes;
    float gain = 1;
    float pan = 0;
};

// A voice played by a track's notes; `length` fixes the gate of every hit (drums), 0 takes the note's.
struct Instrument {
    Voice voice;
    double length = 0;
};

struct Sequence {
    double tempo = 120;  // beats per minute
    std::map<std::string, Instrument> instruments;
    std::vector<Track> tracks;
    double SecondsPerBeat() const { return 60.0 / tempo; }
};

struct Recipe {
    std::string name;
    int channels = 1;
    double length = 0;  // seconds; 0 means up to the end of the last voice
    float gain = 1;
    float normalize = 0;  // peak to scale to; 0 leaves the level as mixed
    double fadeIn = 0;
    double fadeOut = 0;
    std::optional<double> loopCrossfade;  // set for clips meant to loop seamlessly
    uint64_t seed = 0;
    std::vector<Layer> layers;
    std::optional<Sequence> sequence;
};

// Reads a recipe; throws AudioError "sound recipe 'NAME': WHERE: WHAT" on any mistake.
Recipe ParseRecipe(const std::string& name, const json& source);

}  // namespace engine::synth
