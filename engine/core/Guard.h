#pragma once
#include <exception>
#include <string>
#include <string_view>

namespace eng {

// The failure boundary: every call the engine makes into game code goes through here, so an
// exception is logged with its text and the frame goes on.
class Guard {
public:
    // Runs fn; returns false (after logging) if it threw.
    template <class F>
    static bool Run(std::string_view where, F&& fn) noexcept {
        try {
            fn();
            return true;
        } catch (...) {
            Report(where, std::current_exception());
            return false;
        }
    }

    static void Report(std::string_view where, std::exception_ptr error) noexcept;
    static std::string Describe(std::exception_ptr error);
};

}  // namespace eng
