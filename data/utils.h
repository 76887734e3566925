#pragma once
// Utils: the game clock, the short money text of the currency bar and price
// tags, splitting a reward into near-equal parts, digests, walks over a subtree
// of scene nodes, and greying out or restoring a subtree of UI graphics.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/date_time.h"
#include "platform/scene/node.h"

class Utils {
public:
    // A correction of the clock, in ticks of 100 ns (nothing changes it).
    static inline int32_t tickOffset = 0;

    // The local date and time as ticks of 100 ns since 1 January of the year 1,
    // plus tickOffset. `info` labels the caller and is not used.
    static int64_t getServerTicks(std::string_view info = {});
    static int64_t getServerMS(std::string_view info = {}) { return getServerTicks(info) / 10'000; }
    static int64_t getServerSec(std::string_view info = {}) { return getServerMS(info) / 1'000; }
    static DateTime getServerDateTime(std::string_view info = {}) { return DateTime::fromTicks(getServerTicks(info)); }

    // "999", "1.1K", "1M", "2.5G", "3T": prices round up (要花的钱), balances down.
    static std::string formatMoney(int64_t value, bool 要花的钱 = false);
    // `d` split into `total` near-equal positive parts (fewer when d < total),
    // appended to `dds`; the first ones take the remainder.
    static std::vector<int32_t> getDDs(int32_t d, int32_t total, std::vector<int32_t> dds = {});

    // Digests as lower-case hex (MD5) or the unsigned CRC-32 of zlib and Ethernet.
    static std::string md5(std::string_view str);
    static std::string md5(const std::vector<uint8_t>& bytes);
    static std::string md5file(const std::filesystem::path& filePath);
    static uint32_t crc32(std::string_view str);
    static uint32_t crc32(const std::vector<uint8_t>& bytes);
    static uint32_t crc32file(const std::filesystem::path& filePath);

    // The node and all its descendants, depth first, each before its children.
    static std::vector<platform::NodePtr> GetTransforms(const platform::NodePtr& tf);
    // The first component of kind TCom of each node of that walk that has one.
    template <class TCom>
    static std::vector<TCom*> GetComs(const platform::NodePtr& tf) {
        std::vector<TCom*> out;
        for (const auto& n : GetTransforms(tf))
            if (auto* c = n->getComponent<TCom>()) out.push_back(c);
        return out;
    }

    // Every UI graphic of the subtree drawn with the material "UI-Grey" of Mats,
    // or with the default UI material again.
    static void greyAll(const platform::NodePtr& tf);
    static void normalAll(const platform::NodePtr& tf);
};
