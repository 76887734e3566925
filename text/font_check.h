#pragma once
// The start-up's look at the fonts: a font whose description cannot be used
// draws no text at all, on every screen that uses it.
#include <string>

namespace font_check {

// What is wrong with the first font of the folder "Font" that cannot be used
// (its description, or its page image), naming the file; empty when every
// font can be used.
std::string brokenFont();

}  // namespace font_check
