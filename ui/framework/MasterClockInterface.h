#pragma once

#include <functional>
#include <string>

// A callback that the animation clock calls every `period` seconds.
struct PeriodicCallback
{
    std::string name;
    float period = 0.0f;
    std::function<void()> callback;
    float remaining = 0.0f;
};

// The time base of every animation: seconds since the clock started, readable from any thread.
class MasterClockInterface
{
public:
    virtual float getTime() const = 0;
    virtual ~MasterClockInterface() = default;
    virtual void addPeriodicCallback(const PeriodicCallback& callback) = 0;
};
