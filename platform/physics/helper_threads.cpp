#include "platform/physics/helper_threads.h"

#include <chrono>

namespace platform::physics_detail {
namespace {

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until done() or `limit` has passed; true if done. Spinning briefly saves
// the microseconds a sleeping thread takes to be woken, when the wait is short.
template <class Done>
bool spinFor(std::chrono::microseconds limit, Done done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (int i = 1;; ++i) {
        if (done()) return true;
        pause();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
    }
}

// A helper stays awake this long after a loop before it sleeps: long enough
// for loops that follow each other closely, short enough not to burn a core
// between the sub-steps' loops (the solver runs between them).
constexpr std::chrono::microseconds helperSpin{20};
// ... and this long after an alert, for the loop it announces.
constexpr std::chrono::microseconds alertSpin{500};
// The caller waits for helpers finishing their last piece.
constexpr std::chrono::microseconds callerSpin{50};

}  // namespace

HelperThreads::~HelperThreads() { stopAll(); }

void HelperThreads::resize(int helpers) {
    helpers = helpers < 0 ? 0 : helpers;
    if (helpers == this->helpers()) return;
    stopAll();
    stop_ = false;
    // A helper waits for the generation after this one: read here, not when the
    // thread starts, which may be after the first alert or even the stop.
    const uint32_t start = generation_.load();
    for (int lane = 1; lane <= helpers; ++lane) threads_.emplace_back([this, lane, start] { helperLoop(lane, start); });
}

void HelperThreads::stopAll() {
    if (threads_.empty()) return;
    stop_ = true;
    raiseGeneration();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void HelperThreads::alert() {
    if (threads_.empty()) return;
    // A new generation with no loop open: the helpers wake, find nothing to join
    // and wait awake for the next.
    raiseGeneration();
}

void HelperThreads::raiseGeneration() {
    generation_.fetch_add(1);
    if (helpersAsleep_.load() == 0) return;
    { const std::lock_guard<std::mutex> lock(sleep_); }
    helpersWake_.notify_all();
}

void HelperThreads::waitForGeneration(uint32_t seen, std::chrono::microseconds spin) {
    if (spinFor(spin, [&] { return generation_.load(std::memory_order_acquire) != seen; })) return;
    std::unique_lock<std::mutex> lock(sleep_);
    helpersAsleep_.fetch_add(1);
    helpersWake_.wait(lock, [&] { return generation_.load() != seen; });
    helpersAsleep_.fetch_sub(1);
}

void HelperThreads::waitForHelpers() {
    const auto done = [&] { return joined_.load() == closedBit; };
    if (spinFor(callerSpin, done)) return;
    std::unique_lock<std::mutex> lock(sleep_);
    callerAsleep_.store(true);
    callerWakes_.wait(lock, done);
    callerAsleep_.store(false);
}

void HelperThreads::run(int pieces, Call call, void* context) {
    if (threads_.empty() || pieces <= 1) {
        for (int p = 0; p < pieces; ++p) call(context, p, 0);
        return;
    }
    call_ = call;
    context_ = context;
    pieces_ = pieces;
    next_.store(0, std::memory_order_relaxed);
    // Opens the loop: a helper that joins it sees the fields above.
    joined_.store(0, std::memory_order_release);
    raiseGeneration();
    takePieces(0);
    // Every piece is taken: no helper may join any more; wait for those at work.
    if ((joined_.fetch_or(closedBit) | closedBit) != closedBit) waitForHelpers();
}

void HelperThreads::takePieces(int lane) {
    for (int p; (p = next_.fetch_add(1, std::memory_order_relaxed)) < pieces_;) call_(context_, p, lane);
}

void HelperThreads::helperLoop(int lane, uint32_t seen) {
    auto spin = helperSpin;
    for (;;) {
        waitForGeneration(seen, spin);
        seen = generation_.load(std::memory_order_acquire);
        if (stop_) return;
        spin = alertSpin;  // nothing to join: an alert
        int j = joined_.load(std::memory_order_acquire);
        while (!(j & closedBit)) {
            if (!joined_.compare_exchange_weak(j, j + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
            takePieces(lane);
            if (joined_.fetch_sub(1) - 1 == closedBit && callerAsleep_.load()) {
                { const std::lock_guard<std::mutex> lock(sleep_); }
                callerWakes_.notify_all();
            }
            spin = helperSpin;
            break;
        }
    }
}

}  // namespace platform::physics_detail
