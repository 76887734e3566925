#include "platform/scene/read_pixels.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "platform/core/threads.h"

namespace platform {
namespace {
constexpr size_t kReaders = kHasThreads ? 3 : 1;
}  // namespace

void readPixelsTogether(const std::vector<Texture*>& textures) {
    std::vector<Texture*> todo;
    for (Texture* t : textures)
        if (t && t->pixels.empty() && t->reload && std::find(todo.begin(), todo.end(), t) == todo.end())
            todo.push_back(t);
    auto read = [](Texture* t) {
        std::string why;
        if (!t->reload(*t, why)) std::vector<uint8_t>().swap(t->pixels);
    };
    if (todo.size() < 2) {
        for (Texture* t : todo) read(t);
        return;
    }
    // Three at once: every decoded image is held until it is uploaded, so more
    // readers would raise the process's peak memory more than they save in time.
    const size_t workers = std::min<size_t>(todo.size(), kReaders);
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    auto work = [&] {
        for (size_t i = next++; i < todo.size(); i = next++) read(todo[i]);
    };
    for (size_t i = 1; i < workers; ++i) threads.emplace_back(work);
    work();  // this thread takes its share too
    for (std::thread& th : threads) th.join();
}

}  // namespace platform
