#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Installs a GL debug callback in the current context that hands every error (and every message of high severity)
// to the function. Render thread, context current. The function must outlive the context or be removed with
// removeGLDebugCallback.
void installGLDebugCallback(std::function<void(const std::string&)>* onError);
void removeGLDebugCallback();

// A rendered frame read back from the default framebuffer: RGBA, rows bottom-up.
struct ReadBackFrame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // The pixel at (x, y), y from the top, as RGB; {-1, -1, -1} outside the frame.
    std::array<int, 3> rgb(int x, int yFromTop) const;
};

// Writes the frame as a PNG file (for a person to look at); false when it cannot be written.
bool writeFramePng(const ReadBackFrame& frame, const juce::File& file);

// Sits between an OpenGL context and the renderer it drives (an editor, for instance): it forwards the three
// callbacks, installs a GL debug callback when a context is created, collects GL errors (debug callback and
// glGetError after each callback), counts frames and reads each frame back from the default framebuffer after the
// renderer drew it (before JUCE composites its 2D painting over it).
class GLFrameProbe : public juce::OpenGLRenderer
{
public:
    explicit GLFrameProbe(juce::OpenGLRenderer& inner);
    ~GLFrameProbe() override;

    // Detaches the context, makes the probe its renderer and attaches it to the component again. Message thread.
    void interpose(juce::OpenGLContext& context, juce::Component& target);

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // Asks the context for frames until one that started after this call has been drawn; false after the timeout.
    // Message thread (it runs the message loop while it waits).
    bool renderFrame(juce::OpenGLContext& context, int timeoutMs = 20000);
    ReadBackFrame lastFrame() const;
    std::vector<std::string> takeGLErrors();

    std::atomic<int> createdCount{ 0 }, closedCount{ 0 }, frameCount{ 0 };
    std::atomic<bool> readBack{ true };

private:
    void record(const std::string& message);
    void collectGLErrors(const char* where);

    juce::OpenGLRenderer& inner;
    std::function<void(const std::string&)> onDebugMessage;
    std::atomic<int> frameRequests{ 0 }, framesDoneFor{ 0 };
    mutable std::mutex lock;
    std::vector<std::string> errors;
    ReadBackFrame frame;
};
