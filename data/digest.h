/*
 * Holds the running state of two checksums, so data can be fed to update in pieces before finish
 * gives the result.
 */
#pragma once
// Incremental MD5 (RFC 1321) and CRC-32 (reflected, polynomial 0xEDB88320).
#include <array>
#include <cstddef>
#include <cstdint>

class Md5 {
public:
    Md5();
    void update(const uint8_t* data, size_t n);
    std::array<uint8_t, 16> finish();

private:
    void block(const uint8_t* p);
    uint32_t h_[4];
    uint8_t buf_[64];
    size_t bufLen_ = 0;
    uint64_t total_ = 0;
};

class Crc32 {
public:
    // The standard table: 256 entries.
    static const std::array<uint32_t, 256>& table();
    void update(const uint8_t* data, size_t n) {
        const auto& t = table();
        for (size_t i = 0; i < n; ++i) h_ = t[(data[i] ^ h_) & 0xFF] ^ (h_ >> 8);
    }
    // Inverts a copy of the register, so update may continue afterwards; with no input the result
    // is 0.
    uint32_t finish() const { return ~h_; }

private:
    uint32_t h_ = 0xFFFFFFFFu;
};
