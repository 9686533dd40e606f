#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A desktop window with an OpenGL 4.1 core context for tests. The context-created, render and closing steps call
// the installed functions on the render thread. A GL debug callback records every error the driver reports.
class GLTestWindow : public juce::Component, public juce::OpenGLRenderer
{
public:
    GLTestWindow(int width, int height);
    ~GLTestWindow() override;

    // Attaches the context and waits until the context-created step has run. False (with the reason on stderr)
    // when no context came up or when it is not an OpenGL 4.1 (or later) core profile context.
    bool attach();
    // Detaches the context (the closing step runs on the render thread before this returns).
    void detach();

    // Runs `work` on the render thread with the context current and waits for it; an exception thrown there is
    // rethrown here.
    void runOnRenderThread(const std::function<void()>& work);

    // Renders one frame through the render step and waits for it.
    void renderFrame();

    // The pixels of the default framebuffer in RGBA, rows bottom-up, after glFinish. Render thread only.
    static std::vector<std::uint8_t> readPixels(int width, int height);

    // Draws the rectangle (pixels, y downwards, in a target of the given size) with the program in use, as a
    // triangle fan from a temporary buffer. Render thread only.
    static void drawPixelQuad(juce::Rectangle<float> area, int targetWidth, int targetHeight);

    // GL errors reported through the debug callback or glGetError since the last call.
    std::vector<std::string> takeGLErrors();
    void recordError(const std::string& message);

    std::function<void()> onCreated, onRender, onClosing;
    juce::OpenGLContext context;
    std::atomic<int> createdCount{ 0 }, closedCount{ 0 }, renderedCount{ 0 };

    // The GL frame covers the whole (opaque) window: nothing to paint.
    void paint(juce::Graphics&) override {}

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

private:
    std::atomic<int> frameRequests{ 0 }, framesCompletedFor{ 0 };
    std::atomic<int> createdVersion{ 0 }; // major * 100 + minor of the last context created
    std::atomic<bool> createdCoreProfile{ false };
    std::mutex errorLock;
    std::vector<std::string> errors;
};

// Whether tests that need a display can run (DISPLAY is set).
bool hasDisplay();
