// Synthesis from recipes: errors that name the recipe, determinism, and that each building block
// (wave, glide, filter, envelope, repeat, sequence, loop, pan) does what its name says.
#include <gtest/gtest.h>

#include "platform/audio/synth/notes.h"
#include "platform/audio/synth/recipe.h"
#include "platform/audio/synth/renderer.h"
#include "tests/platform/audio_fixture.h"

using engine::AudioClip;
using engine::AudioError;
using engine::AudioLibrary;
using engine::json;
using namespace audiotest;

namespace {

// Turns recipe texts into clips and measures what comes out. A text goes through the JSON parser,
// ParseRecipe and Render, and the clip is judged by level, zero crossings or power at a frequency
// within tolerances, so the sound tests need no stored reference audio. Mistakes in a recipe
// surface as AudioError, whose text ErrorOf hands to the table of bad recipes. Those tests need
// neither world nor device; the ones on AudioRecipeFiles use the audio fixture, because they go
// through the library and read recipes from the test's content folder.
AudioClip RenderText(const std::string& text, const std::string& name = "test") {
    return engine::synth::Render(engine::synth::ParseRecipe(name, json::parse(text)));
}

// Renders under the name "broken_one", which the expected messages contain. Only AudioError is
// caught, so another kind of exception fails the test by itself, and a recipe that is accepted
// returns a text that matches no expected message.
std::string ErrorOf(const std::string& text) {
    try {
        RenderText(text, "broken_one");
    } catch (const AudioError& e) {
        return e.what();
    }
    return "<no error>";
}

struct BadRecipe {
    const char* what;
    const char* recipe;
    // Searched for anywhere in the error, so a case may give just the part it is about.
    const char* message;
};

TEST(AudioRecipe, MistakesGiveAClearErrorNamingTheRecipe) {
    // These texts are well-formed JSON with a mistake in their content; text that does not parse
    // is tried through the library further down.
    const BadRecipe cases[] = {
        {"not an object", R"([1, 2])", "sound recipe 'broken_one': expected an object"},
        {"nothing to play", R"({"length": 1})",
         "sound recipe 'broken_one': a recipe needs 'layers' or a 'sequence'"},
        {"misspelt key",
         R"({"layers": [{"wave": "sine", "freq": 440, "length": 1, "envelope": {"atack": 0.1}}]})",
         "sound recipe 'broken_one': layers[0].envelope: unknown key 'atack'"},
        {"unknown wave", R"({"layers": [{"wave": "sinus", "freq": 440, "length": 1}]})",
         "layers[0]: unknown wave 'sinus' (sine, square, saw, triangle, white, pink)"},
        {"oscillator without pitch", R"({"layers": [{"wave": "saw", "length": 1}]})",
         "layers[0]: 'freq' is missing"},
        {"out of range", R"({"layers": [{"wave": "sine", "freq": 440, "length": 1, "gain": 9}]})",
         "layers[0]: 'gain' must be from 0 to 4, got 9"},
        {"wrong type", R"({"layers": [{"wave": "sine", "freq": "high", "length": 1}]})",
         "layers[0]: 'freq' must be a number"},
        {"bad filter",
         R"({"layers": [{"wave": "white", "length": 1, "filter": [{"type": "notch", "cutoff": 100}]}]})",
         "layers[0].filter[0]: unknown filter type 'notch' (lowpass, highpass, bandpass)"},
        {"three poles",
         R"({"layers": [{"wave": "white", "length": 1, "filter": {"type": "lowpass", "cutoff": 100, "poles": 3}}]})",
         "'poles' must be from 1 to 2, got 3"},
        {"sweep with both ends",
         R"({"layers": [{"wave": "sine", "freq": 440, "length": 1, "sweep": {"to": 1, "ratio": 2}}]})",
         "layers[0].sweep: give either 'to' or 'ratio'"},
        {"loop without length",
         R"({"loop": {"crossfade": 0.1}, "layers": [{"wave": "sine", "freq": 440, "length": 1}]})",
         "a loop needs a 'length'"},
        {"too long", R"({"length": 500, "layers": [{"wave": "sine", "freq": 440, "length": 1}]})",
         "'length' must be from 0.001 to 120, got 500"},
        {"unknown instrument",
         R"({"sequence": {"tempo": 120, "instruments": {}, "tracks": [{"instrument": "tuba", "notes": "C4:1"}]}})",
         "sequence.tracks[0]: no instrument 'tuba'"},
        {"bad note",
         R"({"sequence": {"tempo": 120, "instruments": {"p": {"wave": "sine"}}, "tracks": [{"instrument": "p", "notes": "C4:1 H4:1"}]}})",
         "sequence.tracks[0]: bad note 'H4' in 'H4:1'"},
        {"bad length",
         R"({"sequence": {"tempo": 120, "instruments": {"p": {"wave": "sine"}}, "tracks": [{"instrument": "p", "notes": "C4:x"}]}})",
         "bad length in 'C4:x'"},
        {"bad step",
         R"({"sequence": {"tempo": 120, "instruments": {"d": {"wave": "white"}}, "tracks": [{"instrument": "d", "pattern": "x.o.", "step": 0.5}]}})",
         "sequence.tracks[0]: bad step 'o' in pattern (x, X or .)"},
        {"pattern without step",
         R"({"sequence": {"tempo": 120, "instruments": {"d": {"wave": "white"}}, "tracks": [{"instrument": "d", "pattern": "x..."}]}})",
         "sequence.tracks[0]: 'step' is missing"},
        {"instrument typo",
         R"({"sequence": {"tempo": 120, "instruments": {"p": {"wave": "sine", "gian": 1}}, "tracks": []}})",
         "sequence.instruments.p: unknown key 'gian'"},
    };
    for (const BadRecipe& c : cases) {
        std::string error = ErrorOf(c.recipe);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // rfind with position 0 can match only at the start, so the prefix is demanded even where
        // a case's message leaves it out.
        EXPECT_EQ(error.rfind("sound recipe 'broken_one': ", 0), 0u) << c.what << ": " << error;
    }
}

class AudioRecipeFiles : public AudioTest {};

TEST_F(AudioRecipeFiles, MissingBrokenAndUnsafeNamesAreReported) {
    WriteRecipe("half", R"({"layers": [{"wave": "sine", )");
    EXPECT_THROW(
        {
            try {
                AudioLibrary::Clip("half");
            } catch (const AudioError& e) {
                EXPECT_NE(std::string(e.what()).find("sound recipe 'half': "), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("sounds/half.json"), std::string::npos) << e.what();
                // Thrown on so that the surrounding EXPECT_THROW still sees it; swallowed here,
                // the check would fail for want of an exception.
                throw;
            }
        },
        AudioError);
    EXPECT_THROW(AudioLibrary::Clip("nothing_here"), AudioError);
    // For an unknown name Find() gives null where Clip() throws.
    EXPECT_EQ(AudioLibrary::Find("nothing_here"), nullptr);
    // Names turn into paths below sounds/, so climbing out, absolute paths, doubled slashes and
    // spaces are refused. A single slash between parts is allowed, as "music/patrol" shows.
    for (const char* name : {"../scenes/Street", "/etc/passwd", "a//b", "", "sp ace"}) {
        EXPECT_FALSE(AudioLibrary::ValidName(name)) << name;
        EXPECT_THROW(AudioLibrary::Clip(name), AudioError) << name;
    }
    EXPECT_TRUE(AudioLibrary::ValidName("music/patrol"));

    // A broken recipe among good ones: the good ones are still cached, the error names the bad one.
    WriteRecipe("good", R"({"layers": [{"wave": "sine", "freq": 440, "length": 0.1}]})");
    try {
        // "half" is still the broken file written at the top of this test.
        AudioLibrary::Prefetch({"good", "half"});
        FAIL() << "expected an error";
    } catch (const AudioError& e) {
        EXPECT_NE(std::string(e.what()).find("'half'"), std::string::npos) << e.what();
    }
    // Asked through Find(), since Clip() would render the recipe on the spot and hide that
    // Prefetch() had not kept it.
    EXPECT_NE(AudioLibrary::Find("good"), nullptr);
}

TEST_F(AudioRecipeFiles, ClipsAreRenderedOnceAndKept) {
    WriteRecipe("beep", R"({"layers": [{"wave": "sine", "freq": 440, "length": 0.1}]})");
    auto first = AudioLibrary::Clip("beep");
    WriteRecipe("beep", R"({"layers": [{"wave": "sine", "freq": 440, "length": 0.9}]})");
    // The same pointer comes back although the file has changed: a clip in the library is not read
    // again until Clear().
    EXPECT_EQ(AudioLibrary::Clip("beep"), first);
    AudioLibrary::Clear();
    // The new layer of 0.9 s plus a tail of 0.01 s, which a layer without an envelope of its own
    // gets. The old recipe would give about 0.11.
    EXPECT_NEAR(AudioLibrary::Clip("beep")->length(), 0.91, 0.001);
}

TEST(AudioSynth, RenderingIsDeterministicAndTheSeedChangesNoise) {
    const char* noisy = R"({"seed": 7, "layers": [{"wave": "pink", "length": 0.2},
                            {"wave": "saw", "freq": 220, "length": 0.2, "vibrato": {"rate": 5, "depth": 1}}]})";
    AudioClip a = RenderText(noisy), b = RenderText(noisy);
    // Compared sample by sample without tolerance, for noise and vibrato alike.
    EXPECT_EQ(a.samples(), b.samples());
    std::string other = noisy;
    // Replaces the first "7" in the text, so the seed has to stay ahead of any other 7 in the
    // recipe.
    other.replace(other.find("7"), 1, "8");
    EXPECT_NE(RenderText(other).samples(), a.samples());
}

struct Tone {
    const char* wave;
    double freq;
};

TEST(AudioSynth, OscillatorsSoundAtTheirPitch) {
    for (Tone t : {Tone{"sine", 440}, Tone{"square", 300}, Tone{"saw", 250}, Tone{"triangle", 500}}) {
        AudioClip c = RenderText(std::string(R"({"layers": [{"wave": ")") + t.wave + R"(", "freq": )" +
                                 std::to_string(t.freq) + R"(, "length": 1}]})");
        // Leaves out the first and last tenth of a second, where the level rises and falls.
        Span s{c, 0.1, 0.9};
        // A wave crosses zero twice a cycle: 440 Hz gives 880 crossings a second, here within
        // 13.2.
        EXPECT_NEAR(s.CrossingRate(), 2 * t.freq, 0.03 * t.freq) << t.wave;
        // Overtones lie at whole multiples of the pitch, so one and a half times the pitch should
        // be nearly empty even for square and saw.
        EXPECT_GT(s.PowerAt(t.freq), 20 * s.PowerAt(t.freq * 1.5)) << t.wave;
        EXPECT_LE(c.Peak(), 1.0f) << t.wave;
    }
}

TEST(AudioSynth, SweepsGlideBetweenTheirEnds) {
    AudioClip c =
        RenderText(R"({"layers": [{"wave": "sine", "freq": 200, "length": 1, "sweep": {"to": 800}}]})");
    // With no "time" the sweep takes the layer's whole second. The expected values fit a glide by
    // equal ratios at the middle of each span: 200 * 4^0.05 is about 214 Hz, and 200 * 4^0.95
    // about 746 Hz.
    EXPECT_NEAR(Span(c, 0.0, 0.1).CrossingRate(), 2 * 215, 40);
    EXPECT_NEAR(Span(c, 0.9, 1.0).CrossingRate(), 2 * 750, 80);
    AudioClip d = RenderText(R"({"layers": [{"wave": "sine", "freq": 1000, "length": 1,
                                 "sweep": {"ratio": 0.5, "time": 0.2, "curve": "linear"}}]})");
    // The ratio 0.5 brings 1000 Hz down to 500 by 0.2 s, and the pitch must then hold, so it is
    // measured well after that.
    EXPECT_NEAR(Span(d, 0.5, 1.0).CrossingRate(), 2 * 500, 30);
}

struct FilterCase {
    // JSON pasted into the layer as the value of its "filter" key.
    const char* filter;
    double pass, stop;  // a tone that should get through, and one that should not
};

TEST(AudioSynth, FiltersPassAndStopTheRightBands) {
    // One pole falls off more gently, so those cases have their stop tone farther from the cutoff:
    // 6000 Hz against 3000 for the two lowpass filters at 400.
    const FilterCase cases[] = {
        {R"({"type": "lowpass", "cutoff": 400, "poles": 1})", 100, 6000},
        {R"({"type": "lowpass", "cutoff": 400})", 100, 3000},
        {R"({"type": "highpass", "cutoff": 3000, "poles": 1})", 12000, 100},
        {R"({"type": "highpass", "cutoff": 3000})", 9000, 400},
        {R"({"type": "bandpass", "cutoff": 1500, "poles": 1})", 1500, 15000},
        {R"({"type": "bandpass", "cutoff": 1500, "q": 5})", 1500, 4000},
    };
    for (const FilterCase& c : cases) {
        // Renders the same tone with and without the filter and divides the levels, which cancels
        // whatever else shapes the tone. The span skips the filter's settling at the start and the
        // fade at the end.
        auto gainAt = [&](double hz) {
            AudioClip dry = RenderText(R"({"layers": [{"wave": "sine", "freq": )" + std::to_string(hz) +
                                       R"(, "length": 0.5}]})");
            AudioClip wet = RenderText(R"({"layers": [{"wave": "sine", "freq": )" + std::to_string(hz) +
                                       R"(, "length": 0.5, "filter": )" + c.filter + "}]}");
            return Span(wet, 0.1, 0.4).Rms() / Span(dry, 0.1, 0.4).Rms();
        };
        double pass = gainAt(c.pass), stop = gainAt(c.stop);
        EXPECT_GT(pass, 0.5) << c.filter;
        // Measured against the passed tone, so a filter that merely makes everything quieter
        // fails. A one-pole lowpass at 400 Hz lets through about 0.97 at 100 Hz and 0.07 at 6000
        // Hz.
        EXPECT_LT(stop, 0.25 * pass) << c.filter;
    }
}

TEST(AudioSynth, EnvelopeShapesTheLevel) {
    AudioClip c = RenderText(R"({"layers": [{"wave": "sine", "freq": 1000, "length": 0.6,
        "envelope": {"attack": 0.1, "decay": 0.2, "sustain": 0.25, "release": 0.2}}]})");
    // The release comes after the layer's length: 0.6 + 0.2 s.
    EXPECT_NEAR(c.length(), 0.8, 0.001);
    // A narrow window around 0.1 s, where the attack ends and the decay begins. It takes in a
    // little of both slopes and so reads slightly under the top, which is why the sustain of 0.25
    // is expected as 0.26 of it.
    double peak = Span(c, 0.095, 0.105).Rms();
    EXPECT_LT(Span(c, 0.0, 0.02).Rms(), 0.2 * peak);            // rising
    EXPECT_NEAR(Span(c, 0.35, 0.55).Rms() / peak, 0.26, 0.03);  // sustained
    EXPECT_LT(Span(c, 0.76, 0.8).Rms(), 0.05 * peak);           // released
    AudioClip held = RenderText(R"({"layers": [{"wave": "sine", "freq": 1000, "length": 0.6,
        "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}]})");
    EXPECT_NEAR(held.length(), 0.6, 0.001);
    // A sine of full height has an RMS of the square root of one half, so a flat envelope must
    // leave the level untouched from first to last sample.
    EXPECT_NEAR(Span(held, 0.0, 0.6).Rms(), std::sqrt(0.5), 0.01);
}

TEST(AudioSynth, RepeatsStepInTimeLevelAndPitch) {
    AudioClip c = RenderText(R"({"layers": [{"wave": "sine", "freq": 1000, "length": 0.05,
        "envelope": {"attack": 0, "sustain": 1, "release": 0},
        "repeat": {"count": 3, "every": 0.1, "gainStep": 0.5, "pitchStep": 12}}]})");
    // The three start at 0, 0.1 and 0.2 s, and the last one adds its 0.05 s.
    EXPECT_NEAR(c.length(), 0.25, 0.001);
    double first = Span(c, 0.0, 0.05).Rms();
    // gainStep multiplies from one repeat to the next: 1, 0.5, 0.25.
    EXPECT_NEAR(Span(c, 0.1, 0.15).Rms() / first, 0.5, 0.02);
    EXPECT_NEAR(Span(c, 0.2, 0.25).Rms() / first, 0.25, 0.02);
    EXPECT_LT(Span(c, 0.06, 0.09).Rms(), 0.01);
    // pitchStep counts semitones, so 12 doubles the pitch each time: 1000, 2000, 4000 Hz, the last
    // with 8000 crossings a second.
    EXPECT_NEAR(Span(c, 0.2, 0.25).CrossingRate(), 2 * 4000, 300);
}

TEST(AudioSynth, SequencesPlayNotesOnTheBeat) {
    // At tempo 120 a beat lasts half a second. The organ phrase takes beats 0 to 2 and is played
    // twice, six beats in all. The tick track starts at beat 1 and its four steps end at beat 5,
    // so it does not lengthen the clip.
    AudioClip c = RenderText(R"({"sequence": {"tempo": 120,
        "instruments": {"organ": {"wave": "sine", "envelope": {"attack": 0, "sustain": 1, "release": 0}},
                        "tick": {"wave": "white", "length": 0.05, "envelope": {"attack": 0, "sustain": 1, "release": 0}}},
        "tracks": [{"instrument": "organ", "notes": "A4:1 -:1 | A5:1", "repeat": 2},
                   {"instrument": "tick", "pattern": "x...", "step": 1, "start": 1}]}})");
    EXPECT_NEAR(c.length(), 3.0, 0.001);                        // two phrases of three beats at half a second
    EXPECT_NEAR(Span(c, 0.05, 0.45).CrossingRate(), 880, 20);   // A4 on beat 0
    EXPECT_LT(Span(c, 0.6, 1.0).Rms(), 0.01);                   // rest on beat 1, after the tick
    EXPECT_GT(Span(c, 0.5, 0.55).Rms(), 0.1);                   // the tick on beat 1
    EXPECT_NEAR(Span(c, 1.05, 1.45).CrossingRate(), 1760, 30);  // A5 on beat 2
    EXPECT_NEAR(Span(c, 1.55, 1.95).CrossingRate(), 880, 20);   // the repeat starts on beat 3
}

TEST(AudioSynth, NotesAndPatternsParse) {
    EXPECT_FLOAT_EQ(engine::synth::NoteFrequency("A4"), 440.0f);
    // Nine equal-tempered semitones below A4: 440 * 2^(-9/12).
    EXPECT_NEAR(engine::synth::NoteFrequency("C4"), 261.63, 0.01);
    EXPECT_NEAR(engine::synth::NoteFrequency("F#2"), 92.50, 0.01);
    EXPECT_FLOAT_EQ(engine::synth::NoteFrequency("Bb3"), engine::synth::NoteFrequency("A#3"));
    // The chord is one note with three frequencies lasting 2 beats. A rest adds no note but moves
    // time on, so D4 starts at 2 + 0.5. D4 has no length and gets one beat, and the last rest
    // brings the total to 4.5. The bar line takes no time.
    auto phrase = engine::synth::ParseNotes("C4+E4+G4:2 -:0.5 | D4 -:1");
    ASSERT_EQ(phrase.notes.size(), 2u);
    EXPECT_EQ(phrase.notes[0].freqs.size(), 3u);
    EXPECT_DOUBLE_EQ(phrase.notes[1].beat, 2.5);
    EXPECT_DOUBLE_EQ(phrase.beats, 4.5);
    // Eight steps of a quarter beat, with spaces and the bar not counted. The hits are on steps 0,
    // 2 and 6, so the third is at 6 * 0.25 = 1.5. A capital X is a louder hit than x.
    auto pattern = engine::synth::ParsePattern("X.x. | ..x.", 0.25);
    ASSERT_EQ(pattern.notes.size(), 3u);
    EXPECT_DOUBLE_EQ(pattern.notes[2].beat, 1.5);
    EXPECT_GT(pattern.notes[0].velocity, pattern.notes[1].velocity);
    EXPECT_DOUBLE_EQ(pattern.beats, 2.0);
}

TEST(AudioSynth, LoopsJoinWithoutAClick) {
    // 97.25 cycles do not fit a second: cut at one second, the wave jumps from its crest to zero.
    const std::string layers = R"("layers": [{"wave": "sine", "freq": 97.25, "length": 1.2,
        "envelope": {"attack": 0, "sustain": 1, "release": 0}}])";
    // The layer lasts 1.2 s, past the 1.0 s loop point by more than the 0.1 s crossfade, so there
    // is sound beyond the cut to blend with.
    AudioClip looped = RenderText(R"({"length": 1.0, "loop": {"crossfade": 0.1}, )" + layers + "}");
    AudioClip cut = RenderText(R"({"length": 1.0, )" + layers + "}");
    ASSERT_NEAR(looped.length(), 1.0, 0.001);
    // The largest change between neighbouring samples in a full-height sine of this pitch. In a
    // smooth loop the step from the last sample back to the first should be of that size; the
    // factor 1.5 below leaves room for the blend.
    const float sineStep = static_cast<float>(2 * 3.14159 * 97.25 / AudioClip::kSampleRate);
    EXPECT_LT(std::fabs(looped.samples().front() - looped.samples().back()), 1.5f * sineStep);
    // The uncut quarter cycle ends near 1 while the first sample is near 0, which shows that the
    // crossfade makes the difference.
    EXPECT_GT(std::fabs(cut.samples().front() - cut.samples().back()), 0.5f);
}

TEST(AudioSynth, StereoPanAndNormalize) {
    AudioClip c = RenderText(R"({"channels": 2, "normalize": 0.5,
        "layers": [{"wave": "sine", "freq": 500, "length": 0.3, "pan": -0.8}]})");
    ASSERT_EQ(c.channels(), 2);
    EXPECT_NEAR(c.Peak(), 0.5f, 1e-4);
    double left = 0, right = 0;
    for (size_t i = 0; i < c.frames(); ++i) {
        // Samples are interleaved, left on even and right on odd indices; a negative pan leans to
        // the left.
        left += std::fabs(c.Sample(2 * i));
        right += std::fabs(c.Sample(2 * i + 1));
    }
    EXPECT_GT(left, 5 * right);
    std::vector<int16_t> pcm = c.pcm();
    // A round trip through 16 bits rounds each sample, hence the wider tolerance on the peak. The
    // equal frame count shows that the data is again split into two channels.
    AudioClip back = AudioClip::FromInt16("back", 2, pcm);
    EXPECT_NEAR(back.Peak(), 0.5f, 1e-3);
    EXPECT_EQ(back.frames(), c.frames());
}

}  // namespace
