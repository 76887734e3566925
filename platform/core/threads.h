#pragma once
// Whether this build can start threads. The browser build runs on the page's
// one thread: work that the desktop hands to helper threads runs in place.
namespace platform {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif
}  // namespace platform
