/*
 * Checks how image files are opened in two stages: openImageFile takes the size from the header
 * alone, and the pixels are decoded later by ensurePixels. Test files are written into a temporary
 * asset folder, the JPEG ones assembled byte by byte as bare headers with nothing to decode. The
 * refusal tests expect a false result together with a filled error string. loadImageFile serves as
 * the contrast, since it must also notice damage behind a good header.
 */
#include "platform/res/image_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/assets_folder.h"

namespace {

// A baseline JPEG header: the start marker, `metadata` bytes of APP1 segments
// (each at most 65,533 bytes of payload), then the frame header of a w x h
// three-component image. Sizing needs no more than that.
std::string jpegHeader(size_t metadata, int w, int h) {
    std::string s("\xFF\xD8", 2);
    while (metadata > 0) {
        // The segment length is a 16-bit field that counts its own two bytes, so 65,535 - 2 =
        // 65,533 bytes of payload fit. 200 KiB thus becomes three full segments and one of 8,201
        // bytes.
        const size_t n = std::min<size_t>(metadata, 65533);
        const size_t len = n + 2;
        s += "\xFF\xE1";
        // JPEG stores numbers high byte first: a length of 8,203 is written as 0x20, 0x0B.
        s += static_cast<char>(len >> 8);
        s += static_cast<char>(len & 0xFF);
        s.append(n, 'x');
        metadata -= n;
    }
    // The length is passed because the bytes contain a zero, at which a plain C string would end.
    s += std::string("\xFF\xC0\x00\x11\x08", 5);
    // Height comes before width in a frame header.
    s += static_cast<char>(h >> 8);
    s += static_cast<char>(h & 0xFF);
    s += static_cast<char>(w >> 8);
    s += static_cast<char>(w & 0xFF);
    s += std::string("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 10);
    return s;
}

}  // namespace

TEST(ImageFile, AFileIsSizedFromItsHeaderAndReadOnlyWhenItsPixelsAreNeeded) {
    AssetsFolder dir;
    dir.png("big.png", 300, 200, 0x336699ff);
    dir.write("meta.jpg", jpegHeader(200 * 1024, 640, 480));  // the frame lies past the first 64 KiB
    dir.write("short.jpg", jpegHeader(0, 32, 16));
    struct Case {
        const char* file;
        int w, h;
    };
    for (const Case c : {Case{"big.png", 300, 200}, Case{"meta.jpg", 640, 480}, Case{"short.jpg", 32, 16}}) {
        std::string error;
        auto t = platform::openImageFile(dir.root() / c.file, &error);
        ASSERT_TRUE(t) << c.file << ": " << error;
        EXPECT_EQ(t->width, c.w) << c.file;
        EXPECT_EQ(t->height, c.h) << c.file;
        // Opening must not have decoded anything yet.
        EXPECT_TRUE(t->pixels.empty()) << c.file;
    }
    // The error pointer is optional.
    auto t = platform::openImageFile(dir.root() / "big.png", nullptr);
    ASSERT_TRUE(t->ensurePixels());
    // Four bytes per pixel in RGBA order, so pixel byte 0 is 0x33 and byte 2 is 0x99 of
    // 0x336699ff.
    ASSERT_EQ(t->pixels.size(), 300u * 200u * 4u);
    EXPECT_EQ(t->pixels[0], 0x33);
    EXPECT_EQ(t->pixels[2], 0x99);
    t->releasePixels();
    EXPECT_TRUE(t->pixels.empty());
}

TEST(ImageFile, WhatIsNoImageIsRefusedWithAReason) {
    AssetsFolder dir;
    dir.write("empty.png", "");
    dir.write("text.png", std::string(70 * 1024, 'a'));  // longer than the header read first
    // The frame header would follow 100 KiB of metadata. Cutting at 90 KiB ends the file inside
    // the second segment, before any size is known.
    dir.write("cut.jpg", jpegHeader(100 * 1024, 8, 8).substr(0, 90 * 1024));
    for (const char* file : {"empty.png", "text.png", "cut.jpg", "missing.png"}) {
        std::string error;
        EXPECT_FALSE(platform::openImageFile(dir.root() / file, &error)) << file;
        EXPECT_FALSE(error.empty()) << file;
    }
    std::string error;
    platform::openImageFile(dir.root() / "missing.png", &error);
    EXPECT_EQ(error, "cannot open the file");
}

TEST(ImageFile, APngWhoseHeaderReadsButWhoseBodyDoesNotIsRefusedWithAReason) {
    AssetsFolder dir;
    dir.png("good.png", 64, 48, 0x336699ff);
    std::ifstream in(dir.root() / "good.png", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The PNG signature and header chunk take 33 bytes, so half of more than 80 bytes still holds
    // them whole.
    ASSERT_GT(good.size(), 80u);
    std::string flipped = good;
    // The closing IEND chunk takes 12 bytes and the checksum before it 4, so 20 from the end falls
    // into the data. XOR with a nonzero value is sure to change the byte.
    flipped[good.size() - 20] = static_cast<char>(flipped[good.size() - 20] ^ 0x5a);  // inside the image data
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {{"cut.png", good.substr(0, good.size() / 2)}, {"flipped.png", flipped}};
    for (const auto& c : cases) {
        dir.write(c.file, c.bytes);
        std::string error;
        ASSERT_TRUE(platform::openImageFile(dir.root() / c.file, &error)) << c.file << ": the header is whole";
        EXPECT_FALSE(platform::loadImageFile(dir.root() / c.file, &error)) << c.file;
        EXPECT_FALSE(error.empty()) << c.file;
    }
}

