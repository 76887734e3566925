#pragma once
// Image files (PNG and the other formats stb_image reads) as RGBA8 textures,
// rows from the top, straight alpha. The one place of the engine that decodes
// images; everything else asks here.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/resources.h"

namespace platform {

// Null, with the reason in `error`, when the bytes are not an image.
std::shared_ptr<Texture> decodeImage(const uint8_t* data, size_t size, std::string name, std::string* error);
std::shared_ptr<Texture> loadImageFile(const std::filesystem::path& path, std::string* error);
// The image file's size now and its pixels when they are first needed (see
// Texture::reload): null, with the reason, when the file is not a readable image.
// A file that has become unreadable later leaves the texture without pixels
// (drawn white) and logs why.
std::shared_ptr<Texture> openImageFile(const std::filesystem::path& path, std::string* error);

}  // namespace platform
