#pragma once
// Runs a step on a thread of its own, as a label job does: the print system's client keeps its
// server per thread, so each call here sees the server the test has just set.
#include <exception>
#include <type_traits>

#include "support/BoundedThread.h"

template <class F>
auto emThread(F&& f) -> std::invoke_result_t<F> {
    std::exception_ptr erro;
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        BoundedThread t([&] {
            try {
                f();
            } catch (...) {
                erro = std::current_exception();
            }
        });
        t.join(kTestWaitBound, "step on its own thread");
        if (erro) std::rethrow_exception(erro);
    } else {
        std::invoke_result_t<F> r{};
        BoundedThread t([&] {
            try {
                r = f();
            } catch (...) {
                erro = std::current_exception();
            }
        });
        t.join(kTestWaitBound, "step on its own thread");
        if (erro) std::rethrow_exception(erro);
        return r;
    }
}
