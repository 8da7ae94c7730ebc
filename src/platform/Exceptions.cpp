#include "platform/Exceptions.h"

#include <QtGlobal>
#include <mutex>

namespace platform {
namespace {
std::mutex& handlerMutex() {
    static std::mutex m;
    return m;
}
ExceptionHandler& currentHandler() {
    static ExceptionHandler h;
    return h;
}
}  // namespace

void setExceptionHandler(ExceptionHandler handler) {
    std::lock_guard lock(handlerMutex());
    currentHandler() = std::move(handler);
}

void handleException(std::exception_ptr error) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return;
    } catch (...) {
    }
    ExceptionHandler h;
    {
        std::lock_guard lock(handlerMutex());
        h = currentHandler();
    }
    if (h) {
        h(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCritical("Unhandled error: %s", e.what());
    } catch (...) {
        qCritical("Unhandled error of unknown type");
    }
}

bool guarded(const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

}  // namespace platform
