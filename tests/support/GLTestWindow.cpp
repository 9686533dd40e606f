/*
 * A desktop test window that is its own OpenGL renderer. The constructor asks for a 4.1 core
 * context with component painting and continuous repainting off, and attach starts the context and
 * waits for the render thread's creation step. Tests supply onCreated, onRender and onClosing;
 * each step runs its function, drains glGetError into a mutex-guarded list fed also by a debug
 * callback, and bumps a counter that the message thread polls. runOnRenderThread and renderFrame
 * block the message thread by pumping messages until the render thread signals, and they throw
 * after 60 seconds.
 */
#include "support/GLTestWindow.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <thread>

using namespace juce::gl;

bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY counts as no display.
    return display != nullptr && *display != '\0';
}

namespace
{
void debugCallback(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message, const void* user)
{
    // The user pointer is the window that installed the callback; only errors and high-severity
    // messages are recorded.
    if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH)
        static_cast<GLTestWindow*>(const_cast<void*>(user))->recordError(message != nullptr ? message : "?");
}
} // namespace

GLTestWindow::GLTestWindow(int width, int height)
{
    setOpaque(true);
    setSize(width, height);
    addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    setVisible(true);
    context.setOpenGLVersionRequired(juce::OpenGLContext::openGL4_1);
    context.setComponentPaintingEnabled(false);
    // With continuous repainting off, frames are drawn only when asked for, so frame counts follow
    // renderFrame calls.
    context.setContinuousRepainting(false);
    context.setRenderer(this);
}

GLTestWindow::~GLTestWindow()
{
    // Detaching first runs the closing step while onClosing and the window's members still exist.
    detach();
    removeFromDesktop();
}

bool GLTestWindow::attach()
{
    // The count is taken before attaching, so a later attach waits for its own creation step, not
    // one from an earlier context.
    const int before = createdCount.load();
    context.attachTo(*this);
    // A generous limit: under ThreadSanitizer on a busy machine a context takes many seconds to come up.
    if (!pumpMessagesUntil([&] { return createdCount.load() > before; }, 60000))
    {
        std::cerr << "GLTestWindow: no OpenGL context came up\n";
        return false;
    }
    // JUCE falls back to a legacy context when the driver refuses the 4.1 core one; the editor needs the latter.
    const int version = createdVersion.load();
    // createdVersion holds major*100+minor: 4.1 is 401, 4.6 is 406, while 3.3 gives 303 and is
    // refused.
    if (version < 401 || !createdCoreProfile.load())
    {
        std::cerr << "GLTestWindow: the OpenGL context is " << version / 100 << "." << version % 100
                  << (createdCoreProfile.load() ? " core" : " (not core)") << ", not 4.1 core or later\n";
        return false;
    }
    return true;
}

void GLTestWindow::detach()
{
    if (context.isAttached())
        context.detach();
}

void GLTestWindow::runOnRenderThread(const std::function<void()>& work)
{
    // Shared ownership keeps the flag and exception slot alive if the wait times out and this
    // function returns before the work has run.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto failure = std::make_shared<std::exception_ptr>();
    context.executeOnGLThread(
        [this, work, finished, failure](juce::OpenGLContext&)
        {
            try
            {
                work();
            }
            catch (...)
            {
                *failure = std::current_exception();
            }
            // Any GL error left by the work is recorded, even when it threw.
            for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
                recordError("glGetError after render-thread work: " + std::to_string(e));
            finished->store(true);
        },
        false);
    if (!pumpMessagesUntil([&] { return finished->load(); }, 60000))
        throw std::runtime_error("render thread did not run the work");
    if (*failure)
        std::rethrow_exception(*failure);
}

void GLTestWindow::renderFrame()
{
    // Wait for a frame that started after this request, not one already under way.
    const int request = ++frameRequests;
    context.triggerRepaint();
    if (!pumpMessagesUntil([&] { return framesCompletedFor.load() >= request; }, 60000))
        throw std::runtime_error("no frame was rendered");
}

std::vector<std::uint8_t> GLTestWindow::readPixels(int width, int height)
{
    // Four bytes per RGBA pixel: 800x600 gives 1,920,000 bytes.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width * height * 4));
    // glFinish waits for all drawing issued so far before the read.
    glFinish();
    // Alignment 1 packs rows with no padding, matching the vector size; the setting stays in
    // effect afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GLTestWindow::drawPixelQuad(juce::Rectangle<float> r, int targetWidth, int targetHeight)
{
    const float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
    // Pixels are mapped to clip space: with w = 200, x = 50 gives 50/200*2-1 = -0.5. y is flipped,
    // so y = 0 with h = 100 gives t = 1, the top.
    const float l = r.getX() / w * 2 - 1, rt = r.getRight() / w * 2 - 1;
    const float t = 1 - r.getY() / h * 2, b = 1 - r.getBottom() / h * 2;
    // Bottom-left, bottom-right, top-right, top-left: the order the triangle fan needs to cover
    // the rectangle.
    const float corners[] = { l, b, rt, b, rt, t, l, t };
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    // Attribute 0 takes two floats per vertex with an 8-byte stride from the start of the bound
    // buffer, so the program must read its position at location 0.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The buffer lives only for this draw; attribute 0 stays enabled.
    glDeleteBuffers(1, &vbo);
}

std::vector<std::string> GLTestWindow::takeGLErrors()
{
    std::lock_guard<std::mutex> lock(errorLock);
    // Moving the list out and clearing it leaves it empty and usable for later errors.
    auto taken = std::move(errors);
    errors.clear();
    return taken;
}

void GLTestWindow::recordError(const std::string& message)
{
    std::lock_guard<std::mutex> lock(errorLock);
    errors.push_back(message);
}

void GLTestWindow::newOpenGLContextCreated()
{
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    createdVersion = major * 100 + minor;
    // Only the core-profile bit is tested; a compatibility context leaves it clear and attach
    // refuses it.
    createdCoreProfile = (static_cast<GLuint>(profile) & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // Installed before onCreated, so errors in the test's setup also come through the callback.
    glDebugMessageCallback(debugCallback, this);
    if (onCreated)
        onCreated();
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        recordError("glGetError after context creation: " + std::to_string(e));
    ++createdCount;
}

void GLTestWindow::renderOpenGL()
{
    // Read before drawing, so a renderFrame request made after this frame began waits for the next
    // one.
    const int request = frameRequests.load();
    if (onRender)
        onRender();
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        recordError("glGetError after frame: " + std::to_string(e));
    ++renderedCount;
    // Stored after drawing and error collection, so renderFrame returns only once they are done.
    framesCompletedFor.store(request);
}

void GLTestWindow::openGLContextClosing()
{
    if (onClosing)
        onClosing();
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        recordError("glGetError at context closing: " + std::to_string(e));
    // Removed because the callback's user pointer is this window, which may be destroyed after the
    // context closes.
    glDebugMessageCallback(nullptr, nullptr);
    ++closedCount;
}
