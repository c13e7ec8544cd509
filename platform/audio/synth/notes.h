// Note names and the note and drum-pattern texts of music recipes.
//
//   notes:   "C4:1 E4+G4:0.5 -:0.5 | A#3:2"  pitch (or pitches joined by "+", or "-" for a rest),
//            ":" and the length in beats (1 when left out); "|" marks bars and is skipped.
//   pattern: "x..x X.x."  one step per character: "x" a hit, "X" an accented hit, "." a rest;
//            spaces and "|" are skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/synth/recipe.h"

namespace engine::synth {

// "A4" is 440 Hz; names are C D E F G A B with "#" or "b" and an octave from 0 to 8.
// Throws std::invalid_argument naming the bad text.
float NoteFrequency(const std::string& name);

// Notes from beat 0, and the phrase's whole length in beats (trailing rests included).
struct Phrase {
    std::vector<Note> notes;
    double beats = 0;
};

// Both throw std::invalid_argument naming the bad token.
Phrase ParseNotes(const std::string& text);
Phrase ParsePattern(const std::string& pattern, double stepBeats);

}  // namespace engine::synth
