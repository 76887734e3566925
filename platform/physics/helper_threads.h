#pragma once
// Internal to platform/physics. Threads kept waiting beside the caller's to share
// the iterations of one loop at a time. A loop is handed out in pieces, each taken
// by whichever thread is free; the caller takes its share too and returns once
// every piece is done, without waiting for a helper that woke too late to take
// any.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::physics_detail {

class HelperThreads {
public:
    HelperThreads() = default;
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    // Keeps `helpers` threads besides the caller's (none: the caller does it all).
    void resize(int helpers);
    int helpers() const { return int(threads_.size()); }

    // Wakes the helpers ahead of a loop about to come: a sleeping thread takes
    // some tens of microseconds to wake, and the loop would be half done by then.
    void alert();

    // Calls work(piece, lane) once for every piece in [0, pieces): lane 0 is the
    // caller, lanes 1 to helpers() the helpers. Which lane does which piece is
    // left to chance; what a piece writes must not depend on it.
    template <class Work>
    void forEach(int pieces, Work&& work) {
        run(pieces, [](void* w, int piece, int lane) { (*static_cast<Work*>(w))(piece, lane); }, &work);
    }

private:
    using Call = void (*)(void*, int, int);
    void run(int pieces, Call call, void* context);
    void takePieces(int lane);
    void helperLoop(int lane, uint32_t seen);
    void stopAll();
    void raiseGeneration();
    void waitForGeneration(uint32_t seen, std::chrono::microseconds spin);
    void waitForHelpers();

    // A loop in progress: set by the caller before it raises generation_.
    Call call_ = nullptr;
    void* context_ = nullptr;
    int pieces_ = 0;
    std::atomic<int> next_{0};
    // The helpers working on the loop, and closedBit once the caller has found
    // every piece taken: a helper arriving after that takes none.
    static constexpr int closedBit = 1 << 30;
    std::atomic<int> joined_{closedBit};
    std::atomic<uint32_t> generation_{0};
    bool stop_ = false;
    std::vector<std::thread> threads_;
    // Sleeping after a while of spinning. (Not atomic::wait: libstdc++ 12's may
    // miss a wake-up.) A thread counts itself in before it looks a last time, and
    // the one that wakes it looks at the count after its change: one of the two
    // sees the other.
    std::mutex sleep_;
    std::condition_variable helpersWake_, callerWakes_;
    std::atomic<int> helpersAsleep_{0};
    std::atomic<bool> callerAsleep_{false};
};

}  // namespace platform::physics_detail
