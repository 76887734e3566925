/*
 * Serves several separate jobs: the clock, number texts and splits, digests, and subtrees of
 * nodes. Strings, byte vectors and files feed the same digest classes, files block by block
 * through readFile. greyAll and normalAll gather their graphics by way of GetTransforms and share
 * the material table Mats, where getDefaultUIMaterial has to store the default material before the
 * graphics lose it.
 */
#include "data/utils.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "data/digest.h"
#include "data/hex.h"
#include "data/number_text.h"
#include "platform/core/clock.h"
#include "platform/scene/graphic.h"
#include "runtime/mats.h"

namespace {

template <class F>
void readFile(const std::filesystem::path& path, F&& consume) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("无法打开文件：" + path.string());
    char buf[65536];
    // The read that meets the end of the file sets the fail state, yet gcount still tells how many
    // bytes arrived, so they are passed on before the loop ends. An empty file gives one call with
    // 0 bytes.
    while (in) {
        in.read(buf, sizeof buf);
        consume(reinterpret_cast<const uint8_t*>(buf), static_cast<size_t>(in.gcount()));
    }
    // Reaching the end is normal; `bad` marks a real read failure, which must not pass as the
    // digest of a shorter file.
    if (in.bad()) throw std::runtime_error("读取文件失败：" + path.string());
}

std::string hexOf(const std::array<uint8_t, 16>& d) {
    std::string s;
    for (uint8_t b : d) s += Hex::hexArr()[b];
    return s;
}

constexpr const char* kDefaultUiMaterial = "Default UI Material";

// Makes sure "Default UI Material" is registered, from the first graphic that
// shows the default UI material (a graphic without a material of its own
// draws with it).
void getDefaultUIMaterial(const std::vector<platform::Graphic*>& gras) {
    if (Mats::s.containsKey(kDefaultUiMaterial)) return;
    for (auto* g : gras) {
        if (!g->material) {
            auto m = std::make_shared<platform::Material>();
            m->name = kDefaultUiMaterial;
            m->shader = platform::ShaderKind::UIDefault;
            Mats::s.set(kDefaultUiMaterial, m);
            return;
        }
        if (g->material->name == kDefaultUiMaterial) {
            Mats::s.set(kDefaultUiMaterial, g->material);
            return;
        }
    }
}

}  // namespace

int64_t Utils::getServerTicks(std::string_view) {
    const int64_t ms = platform::Clock::nowMs();
    const platform::LocalTime t = platform::Clock::local(ms);
    const DateTime d{t.year, t.month, t.day, t.hour, t.minute, t.second};
    // The second remainder keeps the result within 0 to 999 for times before 1970 too: -1 ms gives
    // -1, then 999.
    const int64_t subMs = ((ms % 1000) + 1000) % 1000;
    return d.ticks() + subMs * 10'000 + tickOffset;
}

std::string Utils::formatMoney(int64_t v, bool 要花的钱) {
    if (v <= 999) return std::to_string(v);
    struct Unit {
        int64_t upTo;
        int64_t per;  // the amount of one tenth of the unit
        const char* suffix;
        const char* carry;  // "1000" of this unit reads as one of the next
    };
    static constexpr Unit units[] = {{999'999, 100, "K", "1M"},
                                     {999'999'999, 100'000, "M", "1G"},
                                     {999'999'999'999, 100'000'000, "G", "1T"},
                                     {INT64_MAX, 100'000'000'000, "T", nullptr}};
    for (size_t i = 0; i < std::size(units); ++i) {
        const Unit& u = units[i];
        if (v > u.upTo) continue;
        std::string text;
        // Take 1050: as a price its 10.5 tenths go up to 11, giving "1.1K"; as a balance the
        // integer division gives 10, so "1K".
        if (要花的钱) {
            if (i == 0) text = numtext::ofFloat(std::ceil(static_cast<float>(v) / 100.f) / 10.f);
            else text = numtext::ofDouble(std::ceil(static_cast<double>(v) / static_cast<double>(u.per)) / 10.0);
            text += u.suffix;
            // Rounding up can reach 1000 of a unit: 999950 is 9999.5 tenths, which becomes 10000
            // and then "1000K", shown as "1M".
            if (u.carry && text == std::string("1000") + u.suffix) return u.carry;
        } else {
            text = numtext::ofFloat(static_cast<float>(v / u.per) / 10.f) + u.suffix;
        }
        return text;
    }
    return std::to_string(v);
}

std::vector<int32_t> Utils::getDDs(int32_t d, int32_t total, std::vector<int32_t> dds) {
    // 10 in 3 parts: q is 3, giving 3, 3, 3, and the remainder 1 makes it 4, 3, 3. For 2 in 5
    // parts q is 0, so two parts of 1 are made. A total of 0 gives d ones, and a negative d adds
    // nothing.
    const int32_t q = total != 0 ? d / total : 0;
    const int32_t part = q > 0 ? q : 1;
    const int32_t n = q > 0 ? total : d;
    for (int32_t i = 0; i < n; ++i) dds.push_back(part);
    const int64_t r = static_cast<int64_t>(d) - static_cast<int64_t>(part) * (n > 0 ? n : 0);
    for (int64_t i = 0; i < r && i < static_cast<int64_t>(dds.size()); ++i) dds[static_cast<size_t>(i)] += 1;
    return dds;
}

std::string Utils::md5(std::string_view str) {
    Md5 m;
    m.update(reinterpret_cast<const uint8_t*>(str.data()), str.size());
    return hexOf(m.finish());
}

std::string Utils::md5(const std::vector<uint8_t>& bytes) {
    Md5 m;
    m.update(bytes.data(), bytes.size());
    return hexOf(m.finish());
}

std::string Utils::md5file(const std::filesystem::path& filePath) {
    Md5 m;
    readFile(filePath, [&](const uint8_t* p, size_t n) { m.update(p, n); });
    return hexOf(m.finish());
}

uint32_t Utils::crc32(std::string_view str) {
    Crc32 c;
    c.update(reinterpret_cast<const uint8_t*>(str.data()), str.size());
    return c.finish();
}

uint32_t Utils::crc32(const std::vector<uint8_t>& bytes) {
    Crc32 c;
    c.update(bytes.data(), bytes.size());
    return c.finish();
}

uint32_t Utils::crc32file(const std::filesystem::path& filePath) {
    Crc32 c;
    readFile(filePath, [&](const uint8_t* p, size_t n) { c.update(p, n); });
    return c.finish();
}

std::vector<platform::NodePtr> Utils::GetTransforms(const platform::NodePtr& tf) {
    std::vector<platform::NodePtr> out;
    if (!tf) return out;
    std::vector<platform::NodePtr> stack{tf};
    while (!stack.empty()) {
        auto n = stack.back();
        stack.pop_back();
        out.push_back(n);
        const auto& ch = n->children();
        // Pushed in reverse, so the first child lies on top and comes out next, with its whole
        // subtree before its siblings.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

void Utils::greyAll(const platform::NodePtr& tf) {
    const auto gras = GetComs<platform::Graphic>(tf);
    if (gras.empty()) return;
    // Must run before the loop below: once these graphics are grey, none of them shows the default
    // material any more, and normalAll could not learn it from them.
    getDefaultUIMaterial(gras);
    const auto grey = Mats::s["UI-Grey"];
    for (auto* g : gras) g->material = grey;
}

void Utils::normalAll(const platform::NodePtr& tf) {
    const auto gras = GetComs<platform::Graphic>(tf);
    if (gras.empty()) return;
    getDefaultUIMaterial(gras);
    const auto* normal = Mats::s.find(kDefaultUiMaterial);
    if (!normal) return;
    for (auto* g : gras) g->material = *normal;
}
