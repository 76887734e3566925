#pragma once
// HeapBuilder: makes the board's built-in layout the way an operator fills a real
// machine. It runs the whole game headless, enters the game on an empty board,
// rains coins onto the running machine so that the pushers shingle them towards
// the front edge, lays the prizes on the heap near the front, stops the machine
// in the pose a new game starts in (turntable at 0 degrees, blocks drawn back),
// lets everything come to rest, trims the heap to its stated composition and
// extent, and writes the layout in the save record's `_items` form, once new
// games on three seeds, each started afresh on it with the machine held still,
// have all held it still.
//
// The same seed gives the same layout, byte for byte.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct HeapSpec {
    // How many of each kind the layout holds.
    std::map<std::string, int> counts{{"金币", 473}, {"钻石", 4}, {"宝箱10", 1}, {"宝箱50", 2}, {"如意", 1}, {"炸弹", 1}};
    // The box every item lies in.
    float minX = -2.69f, maxX = 2.67f, minY = -0.05f, maxY = 2.84f, minZ = -6.90f, maxZ = 2.45f;
    // Where along the board the prizes lie: near the front edge.
    float prizeMinZ = -6.55f, prizeMaxZ = -4.95f;
};

struct HeapResult {
    bool ok = false;
    std::string error;
    std::string layoutJson;  // the `_items` text
    std::map<std::string, int> counts;
    int64_t frames = 0;
};

class HeapBuilder {
public:
    HeapBuilder(std::string assetsDir, uint64_t seed, HeapSpec spec = {});
    // Builds the heap; `progress` hears a line now and then.
    HeapResult build(const std::function<void(const std::string&)>& progress = {});

private:
    std::string assetsDir_;
    uint64_t seed_;
    HeapSpec spec_;
};
