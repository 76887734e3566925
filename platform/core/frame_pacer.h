#pragma once
// Which of a display's refreshes run a game frame, when the display, not the
// engine, sets the pace (the browser's animation frames): one fixed step of
// game time per frame at the target rate. A display faster than the target
// runs a frame on some refreshes only (every other one at 120 Hz for 60); a
// slower one runs a frame on every refresh and the game slows down, never
// running extra frames to catch up; after a pause the next refresh runs at once.
namespace platform {

class FramePacer {
public:
    FramePacer() = default;
    explicit FramePacer(int targetFps) { setTarget(targetFps); }
    void setTarget(int fps) { stepMs_ = 1000.0 / (fps > 0 ? fps : 60); }

    // Called on every refresh with its time in milliseconds: whether it runs a frame.
    bool due(double nowMs) {
        if (!started_) owed_ = stepMs_;
        else owed_ += nowMs - last_;
        started_ = true;
        last_ = nowMs;
        // Refreshes jitter around the display's period: one a little early still runs.
        if (owed_ + kSlackMs < stepMs_) return false;
        owed_ -= stepMs_;
        if (owed_ > stepMs_) owed_ = 0;  // behind: slow down, do not catch up
        return true;
    }
    // The next refresh runs a frame at once, whatever time passed (a page shown again).
    void restart() { started_ = false; }

private:
    static constexpr double kSlackMs = 1.5;
    double stepMs_ = 1000.0 / 60;
    bool started_ = false;
    double last_ = 0;
    double owed_ = 0;
};

}  // namespace platform
