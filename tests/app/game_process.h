#pragma once
// The game's executable in a process of its own: started with arguments, its
// standard output and error collected, stopped by a signal or awaited.
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

class GameProcess {
public:
    // `asOtherUser`: when the tests run as root, the game runs as "nobody", whom
    // file modes bind as they bind a player.
    explicit GameProcess(std::vector<std::string> args, bool asOtherUser = false) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            if (asOtherUser && ::geteuid() == 0) {
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
            }
            std::vector<char*> argv;
            static std::string exe = SG_GAME_EXE;
            argv.push_back(exe.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
        reader_ = std::thread([this] {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(out_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<size_t>(n));
        });
    }
    ~GameProcess() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (reader_.joinable()) reader_.join();
        if (out_ >= 0) ::close(out_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    void signal(int sig) { if (pid_ > 0) ::kill(pid_, sig); }
    pid_t pid() const { return pid_; }
    // The exit status, or -signal when a signal ended it.
    int wait() {
        if (waited_) return status_;
        int s = 0;
        ::waitpid(pid_, &s, 0);
        waited_ = true;
        status_ = WIFEXITED(s) ? WEXITSTATUS(s) : WIFSIGNALED(s) ? -WTERMSIG(s) : -1;
        if (reader_.joinable()) reader_.join();
        return status_;
    }
    // Waits at most `limit`; a run still going then is killed and reported as
    // kTimedOut, so that a game that has slowed to a crawl fails its test
    // instead of holding it for hours.
    static constexpr int kTimedOut = -1000;
    int waitFor(std::chrono::seconds limit) {
        if (waited_) return status_;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int s = 0;
            const pid_t r = ::waitpid(pid_, &s, WNOHANG);
            if (r == pid_) {
                waited_ = true;
                status_ = WIFEXITED(s) ? WEXITSTATUS(s) : WIFSIGNALED(s) ? -WTERMSIG(s) : -1;
                if (reader_.joinable()) reader_.join();
                return status_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid_, SIGKILL);
        wait();
        return status_ = kTimedOut;
    }
    const std::string& output() const { return output_; }

    // Runs the game to its end and returns its status; the output stays readable.
    static int run(std::vector<std::string> args, std::string* output = nullptr) {
        GameProcess p(std::move(args));
        const int status = p.wait();
        if (output) *output = p.output();
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::thread reader_;
    std::string output_;
    bool waited_ = false;
    int status_ = -1;
};
