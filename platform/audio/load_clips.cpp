/*
 * Gathers a folder's .wav files and decodes them one by one, so that a broken file costs its own
 * clip and an error line, not the rest.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/res/assets_dir.h"
#include "platform/res/file_bytes.h"

namespace platform {

std::vector<std::shared_ptr<AudioClip>> Audio::loadClips(std::string_view folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty result without a log line. The extension match
    // is case-sensitive: "a.WAV" is skipped.
    for (fs::directory_iterator it(AssetsDir::folder(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".wav") files.push_back(it->path());
    // Directory iteration has no specified order; sorting by path makes the order of the clips
    // repeatable.
    std::sort(files.begin(), files.end());
    std::vector<std::shared_ptr<AudioClip>> out;
    for (const fs::path& p : files) {
        std::vector<uint8_t> bytes;
        std::string error;
        auto clip = readFileBytes(p, bytes) ? decodeWav(bytes.data(), bytes.size(), p.stem().string(), &error)
                                            : nullptr;
        if (!clip && error.empty()) error = "cannot read the file";
        if (clip) out.push_back(std::move(clip));
        else Log::error(std::string(folder) + "/" + p.filename().string() + ": " + error + "\n");
    }
    return out;
}

}  // namespace platform
