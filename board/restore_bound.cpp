/*
 * Chooses the saved items to rebuild in one greedy pass: each admitted visible centre enters a
 * grid, and later candidates are tested against it. Earlier items therefore win over later ones,
 * so changing the order of the passes changes what is dropped. Flag i answers for the saved values
 * 6i to 6i+5.
 */
#include "board/restore_bound.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

using platform::Vec3;

namespace {

// The placed centres by cell of the crowd's reach: a crowd is counted in the
// cell of a centre and the 26 around it.
class Crowds {
public:
    int around(Vec3 p) const {
        int n = 0;
        const Cell c = cellOf(p);
        // Cells are one reach wide, so a centre nearer than kReach is at most one cell away on
        // each axis.
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = cells_.find(key({c.x + dx, c.y + dy, c.z + dz}));
                    if (it == cells_.end()) continue;
                    for (const Vec3& q : it->second)
                        if (distanceSquared(p, q) < kReach * kReach) ++n;
                }
        return n;
    }
    void add(Vec3 p) { cells_[key(cellOf(p))].push_back(p); }

private:
    static constexpr float kReach = RestoreBound::kCrowdRadius;
    struct Cell {
        int64_t x, y, z;
    };
    static Cell cellOf(Vec3 p) {
        auto f = [](float v) { return static_cast<int64_t>(std::floor(v / kReach)); };
        return {f(p.x), f(p.y), f(p.z)};
    }
    // Saved places are within ±214,749 units: 21 bits of cells a coordinate.
    static int64_t key(Cell c) {
        // The 2^20 shift keeps negative cells positive: -214,749 / 0.3 is about cell -715,830,
        // stored as 332,746.
        auto bits = [](int64_t v) { return static_cast<uint64_t>(v + (int64_t{1} << 20)) & 0x1FFFFF; };
        return static_cast<int64_t>(bits(c.x) | bits(c.y) << 21 | bits(c.z) << 42);
    }
    static float distanceSquared(Vec3 a, Vec3 b) {
        const Vec3 d = a - b;
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }
    std::unordered_map<int64_t, std::vector<Vec3>> cells_;
};

}  // namespace

Vec3 RestoreBound::placeOf(const std::vector<int32_t>& list, size_t first) {
    // Saved in ten-thousandths: 12345 reads as 1.2345.
    auto f = [&](size_t k) { return static_cast<float>(list[first + k]) * 0.0001f; };
    return {f(0), f(1), f(2)};
}

Dict<std::string, std::vector<bool>> RestoreBound::admitted(const Dict<std::string, std::vector<int32_t>>& layout,
                                                           const std::string& coin,
                                                           const std::function<bool(Vec3)>& hidden) {
    Dict<std::string, std::vector<bool>> out;
    // Flags exist for every kind up front, so at() below finds them and kinds past the limit stay
    // all false.
    for (const auto& [kind, list] : layout) out.set(kind, std::vector<bool>(list.size() / 6, false));
    Crowds crowds;
    size_t placed = 0;
    auto admit = [&](const std::string& kind, const std::vector<int32_t>& list) {
        std::vector<bool>& flags = out.at(kind);
        for (size_t i = 0; i < flags.size() && placed < kMostRestoredItems; ++i) {
            const Vec3 p = placeOf(list, i * 6);
            if (!hidden(p)) {
                // Of 40 visible items on one spot, the first 32 find 0 to 31 neighbours and stay;
                // the other 8 are refused without using up the total.
                if (crowds.around(p) >= kMostCrowded) continue;
                crowds.add(p);
            }
            flags[i] = true;
            ++placed;
        }
    };
    for (const auto& [kind, list] : layout)
        if (kind != coin) admit(kind, list);
    if (const auto* coins = layout.find(coin)) admit(coin, *coins);
    return out;
}
