/*
 * Converts float sample buffers to 16-bit PCM WAV bytes held in a string, and back. encodeWav
 * writes a 44-byte header and then the interleaved samples through the little-endian writers.
 * decodeWav walks the chunks of its input, takes the format from "fmt " and the samples from
 * "data", and throws ToolError on input it does not accept.
 */
#include "tools/sound/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/common/files.h"

namespace tools::sound {

namespace {
void u32(std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF); }
void u16(std::string& s, uint16_t v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>(v >> 8); }
// Clamps before scaling, since a louder sample would leave the int16_t range. Full scale is 32767
// both ways, so -32768 is never produced; 0.5 gives 16383.5, which rounds to 16384.
int16_t pcm(float x) {
    const double v = std::lround(std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767.0);
    return static_cast<int16_t>(v);
}
// Takes the highest byte first and shifts it up. The casts keep bytes from 0x80 up from being
// sign-extended. The caller must ensure that four bytes exist at `at`.
uint32_t rd32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t rd16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}
}  // namespace

std::string encodeWav(const Buffer& left, const Buffer* right) {
    const uint16_t channels = right ? 2 : 1;
    const size_t frames = right ? std::max(left.size(), right->size()) : left.size();
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // The RIFF size excludes its own id and size fields: 100 stereo frames make 400 data bytes,
    // 436 here and 444 in total.
    u32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    u32(s, 16);
    u16(s, 1);
    u16(s, channels);
    u32(s, kRate);
    u32(s, kRate * channels * 2);
    u16(s, static_cast<uint16_t>(channels * 2));
    u16(s, 16);
    s += "data";
    u32(s, dataBytes);
    for (size_t i = 0; i < frames; ++i) {
        const int16_t l = pcm(i < left.size() ? left[i] : 0.f);
        u16(s, static_cast<uint16_t>(l));
        if (right) u16(s, static_cast<uint16_t>(pcm(i < right->size() ? (*right)[i] : 0.f)));
    }
    return s;
}

WavData decodeWav(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) throw ToolError("not a WAV file");
    WavData w;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const uint32_t len = rd32(b, at + 4);
        const size_t body = at + 8;
        if (body + len > b.size()) throw ToolError("WAV chunk \"" + id + "\" runs past the end");
        if (id == "fmt ") {
            if (len < 16 || rd16(b, body) != 1) throw ToolError("WAV is not PCM");
            w.channels = rd16(b, body + 2);
            w.rate = static_cast<int>(rd32(b, body + 4));
            w.bits = rd16(b, body + 14);
        } else if (id == "data") {
            // Until a format chunk is read bits is 0, so samples that come before it are refused
            // too.
            if (w.bits != 16 || w.channels < 1 || w.channels > 2) throw ToolError("WAV must be 16-bit mono or stereo");
            const size_t frames = len / (2u * static_cast<size_t>(w.channels));
            for (size_t i = 0; i < frames; ++i) {
                for (int c = 0; c < w.channels; ++c) {
                    const auto v = static_cast<int16_t>(rd16(b, body + (i * static_cast<size_t>(w.channels) + static_cast<size_t>(c)) * 2));
                    (c == 0 ? w.left : w.right).push_back(static_cast<float>(v / 32767.0));
                }
            }
        }
        // Chunks are padded to an even length: with len 5 the next header starts 6 bytes after
        // body.
        at = body + len + (len & 1);
    }
    if (!w.channels) throw ToolError("WAV has no format chunk");
    return w;
}

}  // namespace tools::sound
