#pragma once
// A sound effect recipe (JSON): layers of voices placed in time, optionally
// repeated with seeded random variation, each filtered and driven, then a
// chain of effects over the mix. See assets/sound/README.md for the format.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "tools/sound/dsp.h"

namespace tools::sound {

struct Rendered {
    Buffer left, right;  // right is empty for mono
    bool stereo() const { return !right.empty(); }
};

// Filter and effect chain entries shared by recipes and the music.
void applyFilters(Buffer& buf, const nlohmann::json& filters, const std::string& where);
void applyDrive(Buffer& buf, double driveDb);

Rendered renderEffect(const nlohmann::json& recipe, const std::string& where);

}  // namespace tools::sound
