#pragma once
// A private X display for render tests and benchmarks: starts Xvfb on a free
// display number, points DISPLAY at it and asks Mesa for its software
// rasteriser (llvmpipe), so that GL output is the same on every machine.
// The server is stopped when the object goes away.
#include <string>

namespace platform {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts the server; false with a message in `error` when Xvfb is missing or
    // does not come up within a few seconds.
    bool start(std::string& error, int width = 1280, int height = 1024);
    bool running() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    int pid_ = -1;
    std::string display_;
    std::string oldDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace platform
