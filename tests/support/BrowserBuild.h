#pragma once

#include <gtest/gtest.h>

// Skips the running test in the browser build (emscripten, run under node), saying why: that
// build has no threads and no processes, and writes stderr through the console.
#ifdef __EMSCRIPTEN__
#define SKIP_IN_BROWSER_BUILD(reason) GTEST_SKIP() << "not in the browser build: " << (reason)
#else
#define SKIP_IN_BROWSER_BUILD(reason) static_cast<void>(0)
#endif
