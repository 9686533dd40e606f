/*
 * Wraps an existing OpenGL renderer so tests can watch it. interpose makes the probe the context's
 * renderer, and each of the three renderer callbacks then forwards to the wrapped renderer and
 * drains glGetError into a mutex-guarded error list, which the GL debug callback also feeds. When
 * readBack is set, each frame is copied into a ReadBackFrame under the same mutex. On the message
 * thread, renderFrame matches a request number against the one the render thread last finished,
 * and lastFrame and takeGLErrors collect the results.
 */
#include "support/GLFrameProbe.h"

#include "support/GLTestWindow.h"

using namespace juce::gl;

namespace
{
void debugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message, const void* user)
{
    // Only errors and high-severity messages get through; a medium-severity performance message,
    // for example, returns here.
    if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH)
        return;
    // The user pointer is the std::function handed to installGLDebugCallback; a null pointer or an
    // empty function records nothing.
    auto* onError = static_cast<std::function<void(const std::string&)>*>(const_cast<void*>(user));
    if (onError != nullptr && *onError)
        (*onError)(message != nullptr ? message : "?");
}
} // namespace

void installGLDebugCallback(std::function<void(const std::string&)>* onError)
{
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output makes the driver call back during the failing GL call on the same thread,
    // so each message is recorded next to the step that caused it.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(debugMessage, onError);
}

void removeGLDebugCallback()
{
    // Clearing the user pointer as well keeps the driver from calling a function that may be gone
    // after the context closes.
    glDebugMessageCallback(nullptr, nullptr);
}

std::array<int, 3> ReadBackFrame::rgb(int x, int yFromTop) const
{
    if (x < 0 || yFromTop < 0 || x >= width || yFromTop >= height)
        return { -1, -1, -1 };
    // Rows are stored bottom-up, so y from the top is flipped: in a 4x3 frame, (1, 0) reads row 2
    // at index ((3-1-0)*4+1)*4 = 36.
    const auto i = static_cast<size_t>(((height - 1 - yFromTop) * width + x) * 4);
    // A pixel vector shorter than width*height*4 gives {-1,-1,-1} instead of reading past its end.
    if (i + 2 >= pixels.size())
        return { -1, -1, -1 };
    return { pixels[i], pixels[i + 1], pixels[i + 2] };
}

bool writeFramePng(const ReadBackFrame& frame, const juce::File& file)
{
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    juce::Image image(juce::Image::RGB, frame.width, frame.height, false);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            // rgb already flips the rows, so y here runs downwards like the juce::Image rows.
            const auto c = frame.rgb(x, y);
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint8>(c[0]), static_cast<juce::uint8>(c[1]),
                                          static_cast<juce::uint8>(c[2])));
        }
    // juce::FileOutputStream opens an existing file at its end, so the old file is removed to keep
    // the PNG from being appended to it.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}

GLFrameProbe::GLFrameProbe(juce::OpenGLRenderer& renderer) : inner(renderer)
{
    // The debug callback gets a pointer to this member, so driver messages go into the same list
    // as glGetError codes, with a prefix.
    onDebugMessage = [this](const std::string& message) { record("GL debug: " + message); };
}

GLFrameProbe::~GLFrameProbe() = default;

void GLFrameProbe::interpose(juce::OpenGLContext& context, juce::Component& target)
{
    // After detaching, attaching again creates a new context, so the probe receives
    // newOpenGLContextCreated and sets up its debug callback from the start.
    context.detach();
    context.setRenderer(this);
    context.attachTo(target);
}

void GLFrameProbe::record(const std::string& message)
{
    const std::lock_guard<std::mutex> guard(lock);
    errors.push_back(message);
}

void GLFrameProbe::collectGLErrors(const char* where)
{
    // glGetError reports one flag per call, so it is called until GL_NO_ERROR and each code is
    // recorded in decimal.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        record(std::string("glGetError ") + where + ": " + std::to_string(e));
}

void GLFrameProbe::newOpenGLContextCreated()
{
    // Installed before the inner renderer sets up, so errors during its setup also reach the list.
    installGLDebugCallback(&onDebugMessage);
    inner.newOpenGLContextCreated();
    collectGLErrors("after context creation");
    ++createdCount;
}

void GLFrameProbe::renderOpenGL()
{
    // The request number is read before drawing, so a frame that started before a renderFrame call
    // never satisfies that call.
    const int request = frameRequests.load();
    inner.renderOpenGL();
    collectGLErrors("after a frame");
    if (readBack)
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        ReadBackFrame next;
        next.width = viewport[2];
        next.height = viewport[3];
        next.pixels = GLTestWindow::readPixels(next.width, next.height);
        collectGLErrors("reading the frame back");
        const std::lock_guard<std::mutex> guard(lock);
        // The lock is held only for the move, so lastFrame never copies a half-written frame.
        frame = std::move(next);
    }
    ++frameCount;
    // Published last, after the frame is stored, so a waiter that sees its request done finds that
    // frame in place.
    framesDoneFor.store(request);
}

void GLFrameProbe::openGLContextClosing()
{
    inner.openGLContextClosing();
    collectGLErrors("at context closing");
    // Removed only after the inner renderer has closed, so errors from its teardown are still
    // reported.
    removeGLDebugCallback();
    ++closedCount;
}

bool GLFrameProbe::renderFrame(juce::OpenGLContext& context, int timeoutMs)
{
    // Each call takes a new number: if frames were done for request 3, this call takes 4 and waits
    // for a frame that read 4 when it started.
    const int request = ++frameRequests;
    return pumpMessagesUntil(
        [&]
        {
            if (framesDoneFor.load() >= request)
                return true;
            // A repaint is asked for again on every check until the frame completes, not only
            // once.
            context.triggerRepaint();
            return false;
        },
        timeoutMs);
}

ReadBackFrame GLFrameProbe::lastFrame() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return frame;
}

std::vector<std::string> GLFrameProbe::takeGLErrors()
{
    const std::lock_guard<std::mutex> guard(lock);
    auto taken = std::move(errors);
    errors.clear();
    return taken;
}
