#pragma once
// RunStats: figures of one run of the game, for the --stats line at exit. The
// board counts its events here as they happen; the shell adds the frame times,
// the currencies and the save writes and prints one JSON line.
#include <cstdint>
#include <string>
#include <vector>

#include "data/dict.h"

namespace platform {
class FrameTimes;
}

class RunStats {
public:
    static inline int64_t coinsFired = 0;      // coins the launcher fired
    static inline int64_t coinsCollected = 0;  // coins that fell over the front edge
    static inline int64_t itemsLost = 0;       // coins and prizes that fell off a side
    static inline Dict<std::string, int64_t> prizes;  // prize items collected, by kind
    static inline int64_t rolesKilled = 0;
    static inline int64_t drumsStruck = 0;
    static inline int64_t lotteries = 0;  // points lotteries played to their prize
    // Items on the board, taken once a board frame: their sum, frames and most.
    static inline int64_t boardItemFrames = 0, boardItemSum = 0, boardItemsMost = 0;
    static void boardItems(int64_t n) {
        ++boardItemFrames;
        boardItemSum += n;
        if (n > boardItemsMost) boardItemsMost = n;
    }

    // Milliseconds from the program's start (markStart) to the first frame that
    // shows the menu; negative until then.
    static inline double firstMenuMs = -1;
    // The program's start, as early as main() can take it.
    static void markStart();
    static double sinceStartMs();

    static void prize(const std::string& kind) {
        if (int64_t* n = prizes.find(kind)) ++*n;
        else prizes.add(kind, 1);
    }
    static void reset();

    // The JSON line: the counters above, `frames`, the items on the board (mean
    // and most, over the board's frames), the currency amounts of the save, the
    // save writes, the frame time median and 99th percentile (ms) and
    // the peak resident memory (MB).
    static std::string json(int64_t frames, const platform::FrameTimes& frameTimes);
};
