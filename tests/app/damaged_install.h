#pragma once
// A copy of the game's resource folder with one file damaged or removed, made
// of links to the build's own files (only the folders on the way to the damaged
// file are real), so that a test can start the executable on a broken install.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace damaged_install {

enum class Damage { Truncated, Garbage, Missing };

// The file's text as `damage` leaves it.
inline std::string damaged(const std::string& text, Damage damage) {
    if (damage == Damage::Truncated) return text.substr(0, text.size() / 2);
    return "\x89PNG\r\n\x1a\n not what this file should hold";
}

struct Install {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sg-install-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());

    // `file` is relative to the resource folder ("Prefab/Game.json").
    Install(const std::filesystem::path& source, const std::filesystem::path& file, Damage damage) {
        std::filesystem::remove_all(dir);
        link(source, dir, file);
        const std::filesystem::path target = dir / file;
        std::filesystem::remove(target);
        if (damage == Damage::Missing) return;
        std::ifstream in(source / file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(target, std::ios::binary) << damaged(text, damage);
    }
    // The same, with the file's text given.
    Install(const std::filesystem::path& source, const std::filesystem::path& file, const std::string& text)
        : Install(source, file, Damage::Missing) {
        std::ofstream(dir / file, std::ios::binary) << text;
    }
    ~Install() { std::filesystem::remove_all(dir); }

private:
    // Mirrors `from` into `to`: links for everything, real folders along `keep`.
    static void link(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::filesystem::path& keep) {
        std::filesystem::create_directories(to);
        const std::string head = keep.begin()->string();
        for (const auto& e : std::filesystem::directory_iterator(from)) {
            const std::string name = e.path().filename().string();
            if (name == head && e.is_directory()) link(e.path(), to / name, keep.lexically_relative(head));
            else std::filesystem::create_symlink(e.path(), to / name);
        }
    }
};

}  // namespace damaged_install
