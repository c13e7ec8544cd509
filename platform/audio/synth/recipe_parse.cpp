// Reading sound recipes from JSON, with an error that names the recipe and the place.
#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "platform/audio/audio_error.h"
#include "platform/audio/synth/notes.h"
#include "platform/audio/synth/recipe.h"

namespace engine::synth {
namespace {

// Upper limit for times given in seconds and for the end of a track. The message in ParseTrack
// spells out 120, so change both together.
constexpr double kMaxSeconds = 120;

// A JSON object inside a recipe, with the path that error messages name.
class Node {
public:
    // Keeps references to the recipe name and the JSON value, so both must outlive the node.
    // Refusing anything but an object here is what lets the other methods look up keys without
    // testing the type again.
    Node(const std::string& recipe, std::string where, const json& value)
        : recipe_(recipe), where_(std::move(where)), value_(value) {
        if (!value_.is_object()) Fail("expected an object");
    }

    // Being `[[noreturn]]` lets functions such as ParseWave end in a call to this without
    // returning a value.
    [[noreturn]] void Fail(const std::string& what) const {
        throw AudioError("sound recipe '" + recipe_ + "': " + (where_.empty() ? "" : where_ + ": ") + what);
    }

    void AllowOnly(std::initializer_list<const char*> keys) const {
        for (auto& [key, _] : value_.items()) {
            bool known = false;
            for (const char* k : keys) known = known || key == k;
            if (!known) Fail("unknown key '" + key + "'");
        }
    }

    bool Has(const char* key) const { return value_.contains(key); }
    // Neither this nor Child checks for the key. The callers ask Has first; otherwise the JSON
    // library's own exception would come out, without the recipe's name and path.
    const json& Raw(const char* key) const { return value_.at(key); }

    // The fallback is returned without the range check, so it can lie outside the range to mark an
    // absent key. `cutoffEnd` uses this: left out it is 0, while a written 0 is refused because
    // its range starts at 10.
    double Number(const char* key, double fallback, double min, double max) const {
        if (!Has(key)) return fallback;
        const json& v = value_.at(key);
        if (!v.is_number()) Fail(std::string("'") + key + "' must be a number");
        double d = v.get<double>();
        if (!std::isfinite(d) || d < min || d > max)
            Fail(std::string("'") + key + "' must be from " + Format(min) + " to " + Format(max) + ", got " +
                 Format(d));
        return d;
    }
    // The fallback of 0 is never used, as the key is known to exist by then.
    double Required(const char* key, double min, double max) const {
        if (!Has(key)) Fail(std::string("'") + key + "' is missing");
        return Number(key, 0, min, max);
    }
    std::string Text(const char* key, const std::string& fallback) const {
        if (!Has(key)) return fallback;
        const json& v = value_.at(key);
        if (!v.is_string()) Fail(std::string("'") + key + "' must be a text");
        return v.get<std::string>();
    }
    Node Child(const char* key) const { return Node(recipe_, Join(key), value_.at(key)); }
    std::string Join(const std::string& key) const { return where_.empty() ? key : where_ + "." + key; }
    const std::string& recipe() const { return recipe_; }
    const std::string& where() const { return where_; }

private:
    // std::to_string gives six decimals, so trailing zeros go first and then a bare point:
    // "0.500000" becomes "0.5" and "120.000000" becomes "120". The point keeps the zeros of whole
    // numbers from being eaten.
    static std::string Format(double d) {
        std::string s = std::to_string(d);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const std::string& recipe_;
    std::string where_;
    const json& value_;
};

// The items of a list-valued key, each with its indexed path.
template <class Fn>
void ForEachItem(const Node& node, const char* key, Fn fn) {
    // `fn` gets a path such as "layers[2]" with each item. An empty list passes without a call, so
    // a caller that needs items checks for that itself.
    const json& list = node.Raw(key);
    if (!list.is_array()) node.Fail(std::string("'") + key + "' must be a list");
    for (size_t i = 0; i < list.size(); ++i) fn(node.Join(key) + "[" + std::to_string(i) + "]", list[i]);
}

Wave ParseWave(const Node& node) {
    // Checked apart from the names below, so that a missing wave is not reported as an unknown
    // wave ''.
    if (!node.Has("wave")) node.Fail("'wave' is missing");
    std::string w = node.Text("wave", "");
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "saw") return Wave::Saw;
    if (w == "triangle") return Wave::Triangle;
    if (w == "white") return Wave::White;
    if (w == "pink") return Wave::Pink;
    node.Fail("unknown wave '" + w + "' (sine, square, saw, triangle, white, pink)");
}

Curve ParseCurve(const Node& node) {
    std::string c = node.Text("curve", "exp");
    if (c == "exp") return Curve::Exponential;
    if (c == "linear") return Curve::Linear;
    node.Fail("unknown curve '" + c + "' (exp, linear)");
}

Filter ParseFilter(const Node& node) {
    node.AllowOnly({"type", "poles", "cutoff", "cutoffEnd", "q"});
    Filter f;
    std::string type = node.Text("type", "");
    if (type == "lowpass")
        f.type = FilterType::LowPass;
    else if (type == "highpass")
        f.type = FilterType::HighPass;
    else if (type == "bandpass")
        f.type = FilterType::BandPass;
    else
        node.Fail("unknown filter type '" + type + "' (lowpass, highpass, bandpass)");
    // The range alone would let 1.5 through, hence the second test before the cast.
    double poles = node.Number("poles", 2, 1, 2);
    if (poles != 1 && poles != 2) node.Fail("'poles' must be 1 or 2");
    f.poles = static_cast<int>(poles);
    f.cutoff = static_cast<float>(node.Required("cutoff", 10, 20000));
    f.cutoffEnd = static_cast<float>(node.Number("cutoffEnd", 0, 10, 20000));
    f.q = static_cast<float>(node.Number("q", 0.707, 0.1, 30));
    return f;
}

// `maxDepth` carries the unit of the caller: 24 semitones for vibrato, 1 for tremolo. A rate or
// depth of 0 is accepted and leaves the modulation inactive.
Modulation ParseModulation(const Node& node, double maxDepth) {
    node.AllowOnly({"rate", "depth"});
    Modulation m;
    m.rate = static_cast<float>(node.Required("rate", 0, 200));
    m.depth = static_cast<float>(node.Required("depth", 0, maxDepth));
    return m;
}

// The keys a voice takes, shared by layers and instruments.
#define RW_VOICE_KEYS                                                                                     \
    "wave", "freq", "duty", "detune", "sweep", "vibrato", "tremolo", "envelope", "filter", "gain", "pan", \
        "drive"

// Does not check for unknown keys, because layers and instruments each allow keys of their own on
// top of the shared ones; the caller must do so with AllowOnly. Layers pass `needsFreq` as true.
// Instruments pass false, since their notes can bring the pitch.
Voice ParseVoice(const Node& node, bool needsFreq) {
    Voice v;
    v.wave = ParseWave(node);
    // Noise may leave out 'freq' even in a layer; it then keeps the default of 440.
    bool noise = v.wave == Wave::White || v.wave == Wave::Pink;
    if (needsFreq && !noise)
        v.freq = static_cast<float>(node.Required("freq", 1, 20000));
    else
        v.freq = static_cast<float>(node.Number("freq", 440, 1, 20000));
    v.duty = static_cast<float>(node.Number("duty", 0.5, 0.01, 0.99));
    v.detune = static_cast<float>(node.Number("detune", 0, -1200, 1200));
    v.gain = static_cast<float>(node.Number("gain", 1, 0, 4));
    v.pan = static_cast<float>(node.Number("pan", 0, -1, 1));
    v.drive = static_cast<float>(node.Number("drive", 0, 0, 50));
    if (node.Has("sweep")) {
        Node s = node.Child("sweep");
        s.AllowOnly({"to", "ratio", "time", "curve"});
        // Equal answers mean both keys or neither, and either case is refused.
        if (s.Has("to") == s.Has("ratio")) s.Fail("give either 'to' or 'ratio'");
        v.sweep.active = true;
        // When 'ratio' is given, `to` stays 0, the mark in Sweep for using the ratio. The lower
        // limit of 1 keeps a written 'to' from being taken for that mark.
        v.sweep.to = static_cast<float>(s.Number("to", 0, 1, 20000));
        v.sweep.ratio = static_cast<float>(s.Number("ratio", 1, 0.001, 1000));
        v.sweep.time = s.Number("time", 0, 0, kMaxSeconds);
        v.sweep.curve = ParseCurve(s);
    }
    if (node.Has("vibrato")) v.vibrato = ParseModulation(node.Child("vibrato"), 24);
    if (node.Has("tremolo")) v.tremolo = ParseModulation(node.Child("tremolo"), 1);
    if (node.Has("envelope")) {
        Node e = node.Child("envelope");
        e.AllowOnly({"attack", "decay", "sustain", "release"});
        // Omitted keys keep the defaults of Envelope: giving just 'decay' leaves the attack at
        // 0.002 and the release at 0.01 seconds.
        v.envelope.attack = e.Number("attack", v.envelope.attack, 0, kMaxSeconds);
        v.envelope.decay = e.Number("decay", v.envelope.decay, 0, kMaxSeconds);
        v.envelope.sustain = static_cast<float>(e.Number("sustain", v.envelope.sustain, 0, 1));
        v.envelope.release = e.Number("release", v.envelope.release, 0, kMaxSeconds);
    }
    if (node.Has("filter")) {
        // Takes one filter object or a list of them; a list keeps its order, and its errors name
        // the item's index.
        const json& f = node.Raw("filter");
        if (f.is_array())
            ForEachItem(node, "filter", [&](const std::string& where, const json& item) {
                v.filters.push_back(ParseFilter(Node(node.recipe(), where, item)));
            });
        else
            v.filters.push_back(ParseFilter(node.Child("filter")));
    }
    return v;
}

Layer ParseLayer(const Node& node) {
    node.AllowOnly({RW_VOICE_KEYS, "start", "length", "repeat"});
    Layer layer;
    layer.voice = ParseVoice(node, true);
    layer.start = node.Number("start", 0, 0, kMaxSeconds);
    layer.length = node.Required("length", 0.001, kMaxSeconds);
    if (node.Has("repeat")) {
        Node r = node.Child("repeat");
        r.AllowOnly({"count", "every", "gainStep", "pitchStep"});
        // Read as a double so that 2.5 is reported instead of being cut to 2. Once 'repeat' is
        // present, 'every' is required too, even for a count of 1.
        double count = r.Required("count", 1, 1000);
        if (count != std::floor(count)) r.Fail("'count' must be a whole number");
        layer.repeat.count = static_cast<int>(count);
        layer.repeat.every = r.Required("every", 0.001, kMaxSeconds);
        layer.repeat.gainStep = static_cast<float>(r.Number("gainStep", 1, 0, 2));
        layer.repeat.pitchStep = static_cast<float>(r.Number("pitchStep", 0, -24, 24));
    }
    return layer;
}

// A text, or a list of texts joined with spaces (one per phrase, for readability).
std::string JoinedText(const Node& node, const char* key) {
    const json& v = node.Raw(key);
    if (v.is_string()) return v.get<std::string>();
    if (!v.is_array()) node.Fail(std::string("'") + key + "' must be a text or a list of texts");
    std::string out;
    for (auto& part : v) {
        if (!part.is_string()) node.Fail(std::string("'") + key + "' must be a text or a list of texts");
        // The space keeps the last token of one text apart from the first of the next: "C4:1" and
        // "E4:1" would otherwise run together as "C4:1E4:1". ParsePattern skips spaces, so no step
        // is added.
        out += part.get<std::string>() + " ";
    }
    return out;
}

// Reads the instruments and the tempo of `sequence`, so both must be filled in before the first
// track is parsed.
Track ParseTrack(const Node& node, const Sequence& sequence) {
    node.AllowOnly({"instrument", "notes", "pattern", "step", "repeat", "start", "transpose", "gain", "pan"});
    Track track;
    track.instrument = node.Text("instrument", "");
    if (track.instrument.empty()) node.Fail("'instrument' is missing");
    if (!sequence.instruments.count(track.instrument)) node.Fail("no instrument '" + track.instrument + "'");
    if (node.Has("notes") == node.Has("pattern")) node.Fail("give either 'notes' or 'pattern'");
    Phrase phrase;
    // The note parsers know nothing of recipes and throw std::invalid_argument; the handler turns
    // that into an AudioError with the recipe's name and this track's path.
    try {
        if (node.Has("notes")) {
            if (node.Has("step")) node.Fail("'step' belongs to a pattern");
            phrase = ParseNotes(JoinedText(node, "notes"));
        } else {
            phrase = ParsePattern(JoinedText(node, "pattern"), node.Required("step", 0.01, 16));
        }
    } catch (const std::invalid_argument& e) {
        node.Fail(e.what());
    }
    // A text made up of rests has a length but no notes, and is refused as well.
    if (phrase.notes.empty()) node.Fail("the track has no notes");
    double repeat = node.Number("repeat", 1, 1, 1000);
    if (repeat != std::floor(repeat)) node.Fail("'repeat' must be a whole number");
    double start = node.Number("start", 0, 0, 10000);
    double transpose = node.Number("transpose", 0, -48, 48);
    // Twelve semitones double the frequency and -12 halve it. Pattern hits have no frequencies, so
    // transposing leaves them as they are.
    double factor = std::pow(2.0, transpose / 12.0);
    track.gain = static_cast<float>(node.Number("gain", 1, 0, 4));
    track.pan = static_cast<float>(node.Number("pan", 0, -1, 1));
    // Writes the repeats out as separate notes, each pass moved on by the whole phrase with its
    // trailing rests. With a start of 2 and a phrase of 4 beats played twice, a note at beat 1
    // lands on beats 3 and 7.
    for (int r = 0; r < static_cast<int>(repeat); ++r)
        for (const Note& n : phrase.notes) {
            Note copy = n;
            copy.beat += start + r * phrase.beats;
            for (float& f : copy.freqs) f = static_cast<float>(f * factor);
            track.notes.push_back(std::move(copy));
        }
    // Measured to the end of the last pass, rests included. At tempo 120 a beat takes half a
    // second, so a track may reach beat 240.
    double endBeat = start + repeat * phrase.beats;
    if (endBeat * sequence.SecondsPerBeat() > kMaxSeconds) node.Fail("the track is longer than 120 seconds");
    return track;
}

// The order matters: ParseTrack looks up its instrument in `seq` and measures its length by the
// tempo, so tracks come last.
Sequence ParseSequence(const Node& node) {
    node.AllowOnly({"tempo", "instruments", "tracks"});
    Sequence seq;
    seq.tempo = node.Required("tempo", 20, 400);
    if (!node.Has("instruments")) node.Fail("'instruments' is missing");
    // Making the node checks that the value is an object before its entries are walked. The keys
    // are names the recipe chooses, so there is no AllowOnly for them.
    Node instruments = node.Child("instruments");
    for (auto& [name, value] : node.Raw("instruments").items()) {
        Node inst(node.recipe(), instruments.Join(name), value);
        inst.AllowOnly({RW_VOICE_KEYS, "length"});
        Instrument instrument;
        instrument.voice = ParseVoice(inst, false);
        instrument.length = inst.Number("length", 0, 0, kMaxSeconds);
        seq.instruments.emplace(name, std::move(instrument));
    }
    if (!node.Has("tracks")) node.Fail("'tracks' is missing");
    ForEachItem(node, "tracks", [&](const std::string& where, const json& item) {
        seq.tracks.push_back(ParseTrack(Node(node.recipe(), where, item), seq));
    });
    if (seq.tracks.empty()) node.Fail("'tracks' is empty");
    return seq;
}

// Depends on nothing but the name, so a recipe without a 'seed' gets the same one on each run, and
// renaming the sound changes it.
uint64_t NameSeed(const std::string& name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

Recipe ParseRecipe(const std::string& name, const json& source) {
    Node root(name, "", source);
    // 'comment' is allowed but not read, which leaves room for remarks in the JSON.
    root.AllowOnly({"length", "channels", "gain", "normalize", "fadeIn", "fadeOut", "loop", "seed", "layers",
                    "sequence", "comment"});
    Recipe recipe;
    recipe.name = name;
    double channels = root.Number("channels", 1, 1, 2);
    if (channels != 1 && channels != 2) root.Fail("'channels' must be 1 or 2");
    recipe.channels = static_cast<int>(channels);
    // Left out, the length stays 0, meaning up to the end of the last voice; a written one must be
    // at least 0.001.
    recipe.length = root.Number("length", 0, 0.001, kMaxSeconds);
    recipe.gain = static_cast<float>(root.Number("gain", 1, 0, 4));
    recipe.normalize = static_cast<float>(root.Number("normalize", 0, 0, 1));
    recipe.fadeIn = root.Number("fadeIn", 0, 0, kMaxSeconds);
    recipe.fadeOut = root.Number("fadeOut", 0, 0, kMaxSeconds);
    // A written seed is limited to 32 bits and loses any fraction, while one made from the name
    // uses all 64 bits.
    recipe.seed =
        root.Has("seed") ? static_cast<uint64_t>(root.Number("seed", 0, 0, 4294967295.0)) : NameSeed(name);
    if (root.Has("loop")) {
        Node loop = root.Child("loop");
        loop.AllowOnly({"crossfade"});
        // Must come before the crossfade, whose upper limit is half the length: a loop of 4
        // seconds allows up to 2. Without a length that limit would be 0.
        if (!root.Has("length")) root.Fail("a loop needs a 'length'");
        recipe.loopCrossfade = loop.Required("crossfade", 0, recipe.length / 2);
    }
    if (root.Has("layers"))
        ForEachItem(root, "layers", [&](const std::string& where, const json& item) {
            recipe.layers.push_back(ParseLayer(Node(name, where, item)));
        });
    if (root.Has("sequence")) recipe.sequence = ParseSequence(root.Child("sequence"));
    // An empty 'layers' list counts as none, so it passes when there is a sequence and fails here
    // when there is not.
    if (recipe.layers.empty() && !recipe.sequence) root.Fail("a recipe needs 'layers' or a 'sequence'");
    return recipe;
}

}  // namespace engine::synth
