#pragma once
#include <exception>
#include <memory>

// Base of the plain single-instance services: T is built with its parameterless constructor on
// first use. A constructor that throws leaves the type failed: every later use throws the same
// error. A T with a private constructor befriends Singleton<T>.
template <class T>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& Instance() {
        if (s_failure) std::rethrow_exception(s_failure);
        if (!s_instance) {
            try {
                s_instance.reset(new T());
            } catch (...) {
                s_failure = std::current_exception();
                throw;
            }
        }
        return *s_instance;
    }

    // Drops the instance and any remembered failure, so the next use builds T afresh.
    static void ResetForTests() {
        s_instance.reset();
        s_failure = nullptr;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline std::unique_ptr<T> s_instance;
    static inline std::exception_ptr s_failure;
};
