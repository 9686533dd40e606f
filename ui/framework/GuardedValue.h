#pragma once

#include <mutex>
#include <utility>

// A control setting that the message thread writes directly and the render thread reads while it draws: every
// read and write takes a short lock, so a draw always sees a whole value.
template <typename T>
class GuardedValue
{
public:
    GuardedValue() = default;
    GuardedValue(T initial) : value(std::move(initial)) {}
    GuardedValue(const GuardedValue&) = delete;
    GuardedValue& operator=(const GuardedValue&) = delete;

    GuardedValue& operator=(T next)
    {
        const std::lock_guard<std::mutex> guard(lock);
        value = std::move(next);
        return *this;
    }

    T get() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return value;
    }

    operator T() const { return get(); }

private:
    mutable std::mutex lock;
    T value{};
};
