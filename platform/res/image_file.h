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

}  // namespace platform
