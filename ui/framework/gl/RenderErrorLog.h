#pragma once

#include <functional>
#include <set>
#include <string>

// Keeps a failing step on the render thread (a control's draw, a program build, a font load) from ending the
// host process: the step's exception is caught and written to stderr once per key; later failures of the same
// key are silent. Render thread.
class RenderErrorLog
{
public:
    // Runs the step; false when it threw.
    bool run(const std::string& key, const std::function<void()>& step);

private:
    std::set<std::string> reported;
};
