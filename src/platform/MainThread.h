#pragma once
// Hands work to the main (user-interface) thread, the thread of the QCoreApplication.
#include <functional>

namespace platform {

bool isMainThread();

// Runs fn later on the main thread, in the order of the calls, and returns at once; never
// inline. An exception from fn goes to handleException(). Without an application the call is
// dropped with a warning.
void queue(std::function<void()> fn);

// Runs fn on the main thread and waits for it; inline when already there. An exception thrown
// by fn is rethrown here. Throws std::runtime_error when there is no application, it is
// shutting down, or it goes away before fn could run.
void synchronize(std::function<void()> fn);

// Refuses further synchronize() calls from other threads and releases the waiting ones that
// have not started (they throw std::runtime_error). Done automatically on aboutToQuit and when
// the application object is destroyed, so that threads joined at shutdown cannot deadlock.
// A call already running on the main thread is still waited for.
void stopAcceptingCalls();
// Accepts synchronize() calls again (a new event loop run; tests).
void resumeAcceptingCalls();

}  // namespace platform
