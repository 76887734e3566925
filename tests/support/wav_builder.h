/*
 * Assembles a WAV byte string from a format and raw samples: wavFile writes a 16-byte fmt chunk
 * and then the data chunk, and pcm16 makes constant samples to feed it. Numbers go through putU16
 * and putU32, which write the low byte first as RIFF requires.
 */
#pragma once
// Builds WAV files in memory for tests.
#include <cstdint>
#include <string>
#include <vector>

struct WavSpec {
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    int format = 1;  // 1 PCM, 3 float
};

// 44100 (0xAC44) becomes the bytes 44 AC 00 00.
inline void putU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 255));
}
inline void putU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 255));
    s.push_back(static_cast<char>(v >> 8));
}

// `data` is the raw sample bytes.
inline std::string wavFile(const WavSpec& w, const std::string& data) {
    std::string fmt;
    putU16(fmt, static_cast<uint16_t>(w.format));
    putU16(fmt, static_cast<uint16_t>(w.channels));
    putU32(fmt, static_cast<uint32_t>(w.rate));
    putU32(fmt, static_cast<uint32_t>(w.rate * w.channels * w.bits / 8));
    putU16(fmt, static_cast<uint16_t>(w.channels * w.bits / 8));
    putU16(fmt, static_cast<uint16_t>(w.bits));
    std::string body = "WAVE";
    body += "fmt ";
    putU32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    body += "data";
    putU32(body, static_cast<uint32_t>(data.size()));
    body += data;
    // An odd-sized chunk is padded to an even length; the pad byte counts in the RIFF size but not
    // in the data size, so 3 sample bytes give 40 and 3.
    if (data.size() & 1) body.push_back(0);
    std::string file = "RIFF";
    putU32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// `frames` frames of 16-bit samples of one value on every channel.
inline std::string pcm16(int frames, int channels, int16_t value) {
    std::string s;
    for (int i = 0; i < frames * channels; ++i) putU16(s, static_cast<uint16_t>(value));
    return s;
}
