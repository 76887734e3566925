/*
 * Forks an Xvfb child and learns its display number through a pipe, which also serves as the sign
 * that the server is ready. Success is then published through the process environment, so code
 * that reads those variables must run after start(). pid_ is set only on success, and it decides
 * whether the destructor has anything to undo.
 */
#include "platform/engine/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {

bool VirtualDisplay::start(std::string& error, int width, int height) {
    if (running()) return true;
    int fds[2];
    if (pipe(fds) != 0) {
        error = "cannot make a pipe for Xvfb";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The child inherits the pipe's write end across exec under the same descriptor number, so the
    // number can be passed as text.
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        error = "cannot start Xvfb (fork failed)";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        // -displayfd: the server picks a free display and writes its number to fd.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit keeps the forked copy from running the parent's exit
        // handlers or flushing its buffers.
        _exit(127);
    }
    // With the parent's write end closed, read() reports end of file once the child's end is gone
    // too.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (int waited = 0; waited < 100; ++waited) {  // up to ten seconds
        if (poll(&p, 1, 100) > 0) {
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
            // The number may arrive in pieces; the newline marks it complete.
            if (number.find('\n') != std::string::npos) break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;  // the server died
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    pid_ = pid;
    display_ = ":" + number;
    if (const char* d = std::getenv("DISPLAY")) {
        // Copied before setenv, which may invalidate the pointer from getenv.
        hadDisplay_ = true;
        oldDisplay_ = d;
    }
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    if (!running()) return;
    kill(pid_, SIGTERM);
    // Waits for the server to exit and reaps it, so no zombie is left.
    waitpid(pid_, nullptr, 0);
    if (hadDisplay_) setenv("DISPLAY", oldDisplay_.c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace platform
