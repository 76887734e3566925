#include "platform/engine/engine.h"

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/input/event_system.h"
#include "platform/input/input_components.h"
#include "platform/input/keys.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/res/image_file.h"
#include "platform/res/template.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

volatile std::sig_atomic_t gSignalled = 0;
extern "C" void onSignal(int) { gSignalled = 1; }

struct SignalGuard {
    using Handler = void (*)(int);
    Handler oldInt = SIG_DFL, oldTerm = SIG_DFL;
    int users = 0;
} gSignals;

void installSignals() {
    if (gSignals.users++ > 0) return;
    gSignalled = 0;
    gSignals.oldInt = std::signal(SIGINT, onSignal);
    gSignals.oldTerm = std::signal(SIGTERM, onSignal);
}

void restoreSignals() {
    if (gSignals.users == 0 || --gSignals.users > 0) return;
    std::signal(SIGINT, gSignals.oldInt);
    std::signal(SIGTERM, gSignals.oldTerm);
}

const char* const kInputStep = "engine window input";
const char* const kUiEventsStep = "engine ui events";
const char* const kRenderStep = "engine render";

// Large blocks (decoded images on their way to the GPU, sound files, the
// broadphase's tables) are mapped on their own, so that they go back to the
// system when freed. By default the C library raises that limit to the size of
// the largest block freed so far, after which such blocks come from the heap
// and stay counted in the process's memory long after they were let go.
void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace

const char* quitReasonName(QuitReason r) {
    switch (r) {
        case QuitReason::FrameLimit: return "frame limit";
        case QuitReason::WindowClosed: return "window closed";
        case QuitReason::Signal: return "signal";
        case QuitReason::Requested: return "quit requested";
    }
    return "?";
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {}

Engine::~Engine() {
    if (!started_) return;
    Frame::remove(kInputStep);
    Frame::remove(kUiEventsStep);
    Frame::remove(kRenderStep);
    // The audio device may still be opening on its helper thread: it is waited
    // for and closed before the window's subsystem shuts down.
    Audio::stop();
    renderer_.reset();  // needs the window's context
    window_.reset();
    restoreSignals();
}

bool Engine::start() {
    if (started_) return true;
    if (options_.headless && !options_.screenshot.empty()) {
        error_ = "--screenshot needs a display with OpenGL; it cannot be used with --headless";
        return false;
    }
    returnLargeBlocksToTheSystem();
    Screen::setSize(options_.width, options_.height);
    if (!options_.headless) {
        WindowOptions wo;
        wo.title = options_.title;
        wo.appId = options_.appId;
        wo.width = options_.width;
        wo.height = options_.height;
        wo.vsync = options_.vsync;
        wo.msaa = options_.msaa;
        window_ = Window::open(wo, error_);
        if (!window_) return false;
        try {
            renderer_ = std::make_unique<Renderer>();
        } catch (const std::exception& e) {
            error_ = std::string("cannot draw: ") + e.what();
            window_.reset();
            return false;
        }
        placePicture();
        if (!options_.icon.empty()) setWindowIcon();
    }
    if (options_.seed) Random::seed(*options_.seed);
    // Sound goes to the system's device, or, headless or without one, to the null
    // device, which keeps the same timing.
    Audio::start(options_.headless ? AudioOutput::Null : AudioOutput::System);
    registerBuiltinComponentLoaders();
    registerInputComponents();
    // The physics world's template components and its step in the Physics phase.
    Physics::install();
    Frame::add(FramePhase::Input, kInputStep, [this] { pollWindow(); });
    Frame::add(FramePhase::UiEvents, kUiEventsStep, [] {
        EventSystem::current().process(Scene::current());
        Keys::deliver();
    });
    if (renderer_)
        Frame::add(FramePhase::Render, kRenderStep,
                   [this] {
                       if (drawing_) draw();
                   });
    installSignals();
    Application::clearQuit();
    started_ = true;
    return true;
}

void Engine::setWindowIcon() {
    std::string why;
    const std::shared_ptr<Texture> icon = loadImageFile(options_.icon, &why);
    if (!icon || !icon->ensurePixels()) {
        Log::warn("no window icon: " + (why.empty() ? options_.icon : why));
        return;
    }
    window_->setIcon(icon->width, icon->height, icon->pixels.data());
}

void Engine::setShown(bool shown) {
    if (shown == shown_) return;
    if (!shown) {
        for (const auto& l : shownListeners_) l(false);
        Audio::setPaused(true);
        shown_ = false;
    } else {
        shown_ = true;
        paceFromNow_ = true;
        Audio::setPaused(false);
        for (const auto& l : shownListeners_) l(true);
    }
}

void Engine::pollWindow() {
    if (!window_) return;
    static thread_local std::vector<WindowEvent> events;
    events.clear();
    window_->pollEvents(events);
    EventSystem& es = EventSystem::current();
    for (const WindowEvent& e : events) {
        // Pointers are measured from the picture's corner (a press on a bar lies
        // outside the screen and reaches nothing; a release there still ends its press).
        const Vec2 at{e.position.x - static_cast<float>(picture_.x), e.position.y - static_cast<float>(picture_.y)};
        switch (e.kind) {
            case WindowEvent::Kind::Quit: windowClosed_ = true; break;
            case WindowEvent::Kind::PointerDown: es.post({PointerAction::Down, e.pointerId, at}); break;
            case WindowEvent::Kind::PointerMove: es.post({PointerAction::Move, e.pointerId, at}); break;
            case WindowEvent::Kind::PointerUp: es.post({PointerAction::Up, e.pointerId, at}); break;
            case WindowEvent::Kind::PointerCancel: es.post({PointerAction::Cancel, e.pointerId, at}); break;
            case WindowEvent::Kind::Scroll: es.post({PointerAction::Scroll, e.pointerId, at, e.delta}); break;
            case WindowEvent::Kind::Back: Keys::press(Key::Back); break;
            case WindowEvent::Kind::Menu: Keys::press(Key::Menu); break;
            case WindowEvent::Kind::Home: Keys::press(Key::Home); break;
            // Taken up between frames, so that the save flushed on leaving is
            // that of a whole frame.
            case WindowEvent::Kind::Hidden: windowShown_ = false; break;
            case WindowEvent::Kind::Shown: windowShown_ = true; break;
        }
    }
    placePicture();
}

void Engine::placePicture() {
    picture_ = uprightPicture(window_->pixelWidth(), window_->pixelHeight(), Screen::requestedOrientation());
    Screen::setSize(picture_.width, picture_.height);
}

void Engine::draw() {
    if (renderer_) renderer_->render(Scene::current(), picture_, window_->pixelWidth(), window_->pixelHeight());
}

bool Engine::pending(QuitReason& why) const {
    if (gSignalled) why = QuitReason::Signal;
    else if (windowClosed_) why = QuitReason::WindowClosed;
    else if (Application::quitRequested()) why = QuitReason::Requested;
    else return false;
    return true;
}

int64_t Engine::run(int64_t frameLimit) {
    if (!started_ && !start()) throw std::runtime_error(error_);
    if (frameLimit < 0) frameLimit = options_.frames;
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now();
    int64_t ran = 0;
    QuitReason why = QuitReason::FrameLimit;
    while (frameLimit < 0 || ran < frameLimit) {
        if (pending(why)) break;  // sets why
        if (!shown_) {
            // Off the screen: no frames, only the events that may bring it back.
            if (window_) {
                window_->waitForEvents(100);
                pollWindow();
                setShown(windowShown_);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            continue;
        }
        if (paceFromNow_) {
            paceFromNow_ = false;
            deadline = Clock::now();
        }
        timedFrame();
        ++ran;
        if (window_) setShown(windowShown_);
        if (window_ && drawing_) {
            window_->swap();
            // Pace to the target rate even where swaps do not wait (no vsync, Xvfb).
            const auto period = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / Application::targetFrameRate()));
            deadline += period;
            const auto now = Clock::now();
            if (deadline > now) std::this_thread::sleep_until(deadline);
            else if (now - deadline > period * 6) deadline = now;  // fell far behind: do not rush to catch up
        }
    }
    end(why);
    return ran;
}

void Engine::timedFrame() {
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    Frame::run();
    frameTimes_.add(std::chrono::duration<float, std::milli>(Clock::now() - begin).count());
}

bool Engine::runFrame(QuitReason& why) {
    if (!started_ && !start()) throw std::runtime_error(error_);
    if (pending(why)) return false;
    timedFrame();
    return true;
}

void Engine::end(QuitReason why) {
    if (!options_.screenshot.empty() && renderer_) {
        // Draw the final state again into the back buffer and read it back.
        draw();
        std::string err;
        screenshotWritten_ = renderer_->screenshot(options_.screenshot, &err);
        if (!screenshotWritten_) {
            error_ = "screenshot failed: " + err;
            Log::error(error_);
        }
    }
    if (onQuit_) onQuit_(why);
}

}  // namespace platform
