/*
 * Turns note names, note texts and drum patterns into frequencies and timed phrases. Both parsers
 * move a beat counter through the text: a note, rest or step starts at the counter and advances it
 * by its length, so its final value is the phrase's length. ParseNotes gets its pitches from
 * NoteFrequency and rethrows a failure with the whole token added, while the hits of a pattern
 * carry no pitch.
 */
#include "platform/audio/synth/notes.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace engine::synth {

float NoteFrequency(const std::string& name) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    auto bad = [&name] { return std::invalid_argument("bad note '" + name + "'"); };
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw bad();
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one character, the octave digit, must be left; the length test comes first and
    // catches "A#".
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') throw bad();
    int octave = name[i] - '0';
    // A4 gives 12 · 5 + 9 = 69, hence 440 Hz. Octaves turn over at C, so Cb4 gives 59, the same as
    // B3.
    int midi = 12 * (octave + 1) + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

namespace {

double ParseBeats(const std::string& token, const std::string& text) {
    try {
        size_t used = 0;
        double beats = std::stod(text, &used);
        // `used` refuses trailing text such as "1x", and the negated comparison also refuses NaN.
        if (used != text.size() || !(beats > 0) || beats > 64) throw std::invalid_argument(text);
        return beats;
    } catch (const std::exception&) {
        throw std::invalid_argument("bad length in '" + token + "' (beats from 0 to 64)");
    }
}

}  // namespace

Phrase ParseNotes(const std::string& text) {
    Phrase phrase;
    auto& notes = phrase.notes;
    std::istringstream in(text);
    std::string token;
    double beat = 0;
    while (in >> token) {
        if (token == "|") continue;
        size_t colon = token.find(':');
        std::string pitches = token.substr(0, colon);
        double beats = colon == std::string::npos ? 1.0 : ParseBeats(token, token.substr(colon + 1));
        if (pitches == "-") {
            beat += beats;
            continue;
        }
        Note note;
        note.beat = beat;
        note.beats = beats;
        size_t start = 0;
        // Splits a chord at each "+"; a trailing "+" leaves an empty piece, which NoteFrequency
        // refuses.
        for (;;) {
            size_t plus = pitches.find('+', start);
            std::string one =
                pitches.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            try {
                note.freqs.push_back(NoteFrequency(one));
            } catch (const std::invalid_argument&) {
                throw std::invalid_argument("bad note '" + one + "' in '" + token + "'");
            }
            if (plus == std::string::npos) break;
            start = plus + 1;
        }
        notes.push_back(std::move(note));
        beat += beats;
    }
    phrase.beats = beat;
    return phrase;
}

Phrase ParsePattern(const std::string& pattern, double stepBeats) {
    Phrase phrase;
    auto& notes = phrase.notes;
    double beat = 0;
    for (char c : pattern) {
        if (c == ' ' || c == '|') continue;
        // With steps of 0.5, "x..x" hits at beats 0 and 1.5 and lasts 2 beats.
        if (c == 'x' || c == 'X') {
            Note note;
            note.beat = beat;
            note.beats = stepBeats;
            note.velocity = c == 'X' ? 1.0f : 0.7f;
            notes.push_back(note);
        } else if (c != '.') {
            throw std::invalid_argument(std::string("bad step '") + c + "' in pattern (x, X or .)");
        }
        beat += stepBeats;
    }
    phrase.beats = beat;
    return phrase;
}

}  // namespace engine::synth
