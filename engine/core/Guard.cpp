/*
 * Turns a captured exception into log text by rethrowing it, and swallows whatever formatting or
 * logging throws, so that Report can be noexcept.
 */
#include "engine/core/Guard.h"

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace eng {

std::string Guard::Describe(std::exception_ptr error) {
    try {
        // Rethrowing a null exception_ptr is undefined behaviour, hence the test.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
    return "no exception";
}

void Guard::Report(std::string_view where, std::exception_ptr error) noexcept {
    try {
        Log::Error(fmt::format("Exception in {}: {}", where, Describe(error)));
    } catch (...) {}
}

}  // namespace eng
