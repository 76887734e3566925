#pragma once
// 16-bit PCM WAV at 44.1 kHz, mono or stereo (interleaved).
#include <filesystem>
#include <string>

#include "tools/sound/dsp.h"

namespace tools::sound {

std::string encodeWav(const Buffer& left, const Buffer* right);
struct WavData { int channels = 0, rate = 0, bits = 0; Buffer left, right; };
// Reads what encodeWav writes (tests and the measurement report).
WavData decodeWav(const std::string& bytes);

}  // namespace tools::sound
