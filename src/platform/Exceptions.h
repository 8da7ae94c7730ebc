#pragma once
#include <exception>
#include <functional>

namespace platform {

// Ends an operation after the operator has already been told why; never shown again.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The process-wide handler for exceptions that escape a window handler or an entry point of
// the module. Qt does not carry exceptions through its event loop, so handlers route them here.
using ExceptionHandler = std::function<void(std::exception_ptr)>;
void setExceptionHandler(ExceptionHandler handler);
void handleException(std::exception_ptr error);

// Runs fn and routes anything it throws to the handler; returns false when it threw.
bool guarded(const std::function<void()>& fn);

}  // namespace platform
