#include "platform/res/image_file.h"

#include "platform/res/file_bytes.h"

#include <png.h>

#include <climits>
#include <cstring>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wshadow=local"
#endif
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform {

namespace {

// The largest side of an image the game reads (as stb_image allows).
constexpr png_uint_32 kMaxSide = 1u << 24;

// A PNG decoded row by row straight into the texture's pixels, its checksums
// checked: a damaged file is refused with a reason (stb_image checks none and
// decodes damage into wrong pixels), and only the file and the image are in
// memory meanwhile (stb_image holds the inflated rows beside its output).
// Null with a reason when it cannot.
std::shared_ptr<Texture> decodePng(const uint8_t* data, size_t size, std::string name, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    auto fail = [&](const char* why) -> std::shared_ptr<Texture> {
        if (error) *error = why[0] ? why : "not an image";
        png_image_free(&image);
        return nullptr;
    };
    if (!png_image_begin_read_from_memory(&image, data, size)) return fail(image.message);
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
        static_cast<uint64_t>(image.width) * image.height > (uint64_t{1} << 28))
        return fail("image too large");
    image.format = PNG_FORMAT_RGBA;
    auto t = std::make_shared<Texture>();
    t->pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, t->pixels.data(), 0, nullptr)) return fail(image.message);
    t->name = std::move(name);
    t->width = static_cast<int>(image.width);
    t->height = static_cast<int>(image.height);
    return t;
}

}  // namespace

std::shared_ptr<Texture> decodeImage(const uint8_t* data, size_t size, std::string name, std::string* error) {
    if (size > static_cast<size_t>(INT_MAX)) {
        if (error) *error = "file too large";
        return nullptr;
    }
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return decodePng(data, size, std::move(name), error);
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = w;
    t->height = h;
    t->pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return t;
}

namespace {

bool readBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string* error) {
    if (readFileBytes(path, bytes)) return true;
    if (error) *error = "cannot open the file";
    return false;
}

// The size of an image from its first bytes; the whole file only when the
// header lies further in (a JPEG with large metadata before its frame).
bool imageSize(const std::filesystem::path& path, int& w, int& h, std::string* error) {
    constexpr size_t kHead = 64 * 1024;
    std::vector<uint8_t> bytes;
    if (!readFileHead(path, kHead, bytes)) {
        if (error) *error = "cannot open the file";
        return false;
    }
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) return true;
    if (bytes.size() == kHead) {  // the file goes on past its head
        if (!readBytes(path, bytes, error)) return false;
        if (bytes.size() <= static_cast<size_t>(INT_MAX) &&
            stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels))
            return true;
    }
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    return false;
}

}  // namespace

std::shared_ptr<Texture> loadImageFile(const std::filesystem::path& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readBytes(path, bytes, error)) return nullptr;
    return decodeImage(bytes.data(), bytes.size(), path.stem().string(), error);
}

std::shared_ptr<Texture> openImageFile(const std::filesystem::path& path, std::string* error) {
    int w = 0, h = 0;
    if (!imageSize(path, w, h, error)) return nullptr;
    auto t = std::make_shared<Texture>();
    t->name = path.stem().string();
    t->width = w;
    t->height = h;
    t->reload = [path](Texture& self, std::string& why) {
        std::shared_ptr<Texture> full = loadImageFile(path, &why);
        if (full && (full->width != self.width || full->height != self.height)) why = "the image has changed size";
        if (!full || !why.empty()) {
            why = path.string() + ": " + why;
            return false;
        }
        self.pixels = std::move(full->pixels);
        return true;
    };
    return t;
}

}  // namespace platform
