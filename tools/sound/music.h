#pragma once
// The background music: a score (JSON) of melodic tracks written in numbered
// notation (1 2 3 5 6 of the pentatonic scale, ' and , for octaves), arpeggio
// tracks over a root per bar, and percussion tracks of one character per step.
// The piece is rendered one loop long and everything that rings past the loop
// end (string tails, reverb) is folded back onto its start, so the file repeats
// without a seam. See assets/sound/README.md for the notation.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tools/sound/recipe.h"

namespace tools::sound {

// One note of a melodic line after parsing: onset and length in beats.
struct Note {
    double beat = 0, beats = 1;
    int midi = -1;          // -1 rest
    bool slide = false;     // ~ slide up into the note
    bool tremolo = false;   // * rapid repeated plucks
    bool vibrato = false;   // ^ left-hand vibrato
    bool accent = false;    // > louder
};

// Parses a line of numbered notation. `tonic` is the MIDI note of degree 1,
// `unit` the default length in beats. Bar lines ("|") are checked against
// `beatsPerBar`; a bar of the wrong length throws ToolError naming the bar.
std::vector<Note> parseNotation(const std::string& text, int tonic, double unit, double beatsPerBar,
                                const std::string& where);

Rendered renderMusic(const nlohmann::json& score, const std::string& where);

}  // namespace tools::sound
