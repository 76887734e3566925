#pragma once
// A throw-away assets folder for a test: files are written under a fresh
// temporary folder that becomes the assets folder, and removed afterwards.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"

class AssetsFolder {
public:
    AssetsFolder() {
        static int n = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("sg_assets_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        std::filesystem::create_directories(root_);
        previous_ = platform::AssetsDir::get();
        platform::AssetsDir::set(root_);
        platform::Assets::clear();
    }
    ~AssetsFolder() {
        platform::Assets::clear();
        platform::AssetsDir::set(previous_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void write(const std::string& path, const std::string& text) const {
        const auto p = root_ / path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // An RGBA PNG filled with one colour.
    void png(const std::string& path, int w, int h, unsigned rgba = 0xffffffff) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_, previous_;
};
