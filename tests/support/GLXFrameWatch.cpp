/*
 * Defines the process's own glXMakeCurrent and glXSwapBuffers; each forwards to the libGL.so.1
 * function found through dlopen and dlsym, and the GL calls made inside come from libGL's
 * glXGetProcAddressARB. Making a context current installs a debug callback that prints GL errors
 * to stderr and stores them in one shared state. Every swap is counted there, and if a frame was
 * requested, the back buffer is copied into that state just before the swap. GLXFrameWatch reads
 * the state: requestFrame arms one copy, frameReady and takeFrame collect it, takeErrors drains
 * the errors and isWatching checks that symbol lookup reaches these definitions.
 */
#include "support/GLXFrameWatch.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <utility>

namespace
{
using MakeCurrentFunction = Bool (*)(Display*, GLXDrawable, GLXContext);
using SwapBuffersFunction = void (*)(Display*, GLXDrawable);
using QueryDrawableFunction = void (*)(Display*, GLXDrawable, int, unsigned int*);
using GetProcAddressFunction = void* (*)(const GLubyte*);
using DebugMessageCallbackFunction = void (*)(GLDEBUGPROC, const void*);
using EnableFunction = void (*)(GLenum);
using GetIntegervFunction = void (*)(GLenum, GLint*);
using BindFramebufferFunction = void (*)(GLenum, GLuint);
using ReadBufferFunction = void (*)(GLenum);
using PixelStoreiFunction = void (*)(GLenum, GLint);
using ReadPixelsFunction = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
using GetErrorFunction = GLenum (*)();

// libGL's own entry points, looked up once.
struct LibGL
{
    LibGL()
    {
        // Lookups through this handle find libGL's own definitions, not the ones this file exports
        // under the same names.
        handle = ::dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
        // If libGL cannot be opened, every pointer stays null: glXMakeCurrent then returns False,
        // and swaps are only counted.
        if (handle == nullptr)
            return;
        makeCurrent = reinterpret_cast<MakeCurrentFunction>(::dlsym(handle, "glXMakeCurrent"));
        swapBuffers = reinterpret_cast<SwapBuffersFunction>(::dlsym(handle, "glXSwapBuffers"));
        queryDrawable = reinterpret_cast<QueryDrawableFunction>(::dlsym(handle, "glXQueryDrawable"));
        getProcAddress = reinterpret_cast<GetProcAddressFunction>(::dlsym(handle, "glXGetProcAddressARB"));
    }

    template <typename Function>
    Function get(const char* name) const
    {
        // Null when glXGetProcAddressARB was not found, so each caller checks its function before
        // use.
        return getProcAddress != nullptr
                   ? reinterpret_cast<Function>(getProcAddress(reinterpret_cast<const GLubyte*>(name)))
                   : nullptr;
    }

    void* handle = nullptr;
    MakeCurrentFunction makeCurrent = nullptr;
    SwapBuffersFunction swapBuffers = nullptr;
    QueryDrawableFunction queryDrawable = nullptr;
    GetProcAddressFunction getProcAddress = nullptr;
};

const LibGL& libGL()
{
    // A function-local static is built once, on first use from whichever thread comes first.
    static const LibGL library;
    return library;
}

struct WatchState
{
    std::atomic<int> swaps{ 0 };
    // Exchanged to false by the swap that serves it, so one request copies one frame.
    std::atomic<bool> frameRequested{ false };
    std::mutex lock;
    std::vector<std::string> errors;
    SwappedFrame frame;
    // Set when a copy has been stored; frameReady reports it.
    bool frameTaken = false;
};

WatchState& state()
{
    static WatchState watch;
    return watch;
}

void GLAPIENTRY onDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                               const GLchar* message, const void*)
{
    // Only the error type is kept; unlike the window's and probe's callbacks, high-severity
    // messages of other types are ignored.
    if (type != GL_DEBUG_TYPE_ERROR)
        return;
    char prefix[96];
    std::snprintf(prefix, sizeof(prefix), "GL error (source 0x%x, id %u, severity 0x%x): ", source, id, severity);
    std::string text(prefix);
    // A negative length means the message is NUL-terminated.
    text += length >= 0 ? std::string(message, static_cast<size_t>(length)) : std::string(message);
    std::fprintf(stderr, "%s\n", text.c_str());
    // Debug callbacks can come from any context's render thread, so the shared list is locked.
    const std::scoped_lock guard(state().lock);
    state().errors.push_back(std::move(text));
}

void installDebugCallback()
{
    // Looked up on the first install and reused for every later context.
    static const auto enable = libGL().get<EnableFunction>("glEnable");
    static const auto callback = libGL().get<DebugMessageCallbackFunction>("glDebugMessageCallback");
    if (enable == nullptr || callback == nullptr)
        return;
    enable(GL_DEBUG_OUTPUT);
    enable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // No user pointer is needed: messages go to the shared state.
    callback(onDebugMessage, nullptr);
}

// Copies the back buffer of the drawable, leaving the read state as it was.
SwappedFrame readBackBuffer(Display* display, GLXDrawable drawable)
{
    static const auto getIntegerv = libGL().get<GetIntegervFunction>("glGetIntegerv");
    static const auto bindFramebuffer = libGL().get<BindFramebufferFunction>("glBindFramebuffer");
    static const auto readBuffer = libGL().get<ReadBufferFunction>("glReadBuffer");
    static const auto pixelStorei = libGL().get<PixelStoreiFunction>("glPixelStorei");
    static const auto readPixels = libGL().get<ReadPixelsFunction>("glReadPixels");
    SwappedFrame frame;
    // A missing function or an unqueryable drawable yields an empty frame, so empty() is true.
    if (getIntegerv == nullptr || bindFramebuffer == nullptr || readBuffer == nullptr || pixelStorei == nullptr
        || readPixels == nullptr || libGL().queryDrawable == nullptr)
        return frame;

    unsigned int width = 0, height = 0;
    libGL().queryDrawable(display, drawable, GLX_WIDTH, &width);
    libGL().queryDrawable(display, drawable, GLX_HEIGHT, &height);
    if (width == 0 || height == 0)
        return frame;

    // The read framebuffer, read buffer, pack alignment and pack buffer are saved so the
    // renderer's state is restored after the copy.
    GLint framebuffer = 0, buffer = 0, alignment = 0, packBuffer = 0;
    getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    getIntegerv(GL_READ_BUFFER, &buffer);
    getIntegerv(GL_PACK_ALIGNMENT, &alignment);
    getIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    static const auto bindBuffer = libGL().get<BindFramebufferFunction>("glBindBuffer");
    // With a pixel pack buffer bound, glReadPixels would write into that buffer instead of client
    // memory, so it is unbound for the read.
    if (packBuffer != 0 && bindBuffer != nullptr)
        bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // The default framebuffer's back buffer holds the frame about to be shown.
    bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    readBuffer(GL_BACK);
    pixelStorei(GL_PACK_ALIGNMENT, 1);

    // The size is computed in size_t from the drawable's unsigned width and height.
    std::vector<std::uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    readPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
               bottomUp.data());

    pixelStorei(GL_PACK_ALIGNMENT, alignment);
    bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    readBuffer(static_cast<GLenum>(buffer));
    if (packBuffer != 0 && bindBuffer != nullptr)
        bindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));

    frame.width = static_cast<int>(width);
    frame.height = static_cast<int>(height);
    frame.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (size_t y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + (height - 1 - y) * row, row, frame.rgba.data() + y * row);
    return frame;
}
} // namespace

std::uint32_t SwappedFrame::rgb(int x, int y) const
{
    // Outside the frame the result is 0, the same value as a black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const auto* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    // Red lands in the high byte: (255, 128, 0) gives 0xFF8000; alpha is dropped.
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[2]);
}

extern "C" __attribute__((visibility("default"))) Bool glXMakeCurrent(Display* display, GLXDrawable drawable,
                                                                      GLXContext context)
{
    if (libGL().makeCurrent == nullptr)
        return False;
    const Bool made = libGL().makeCurrent(display, drawable, context);
    // A null context releases the current one, so only a successful make with a context installs
    // the callback, again on every such call.
    if (made && context != nullptr)
        installDebugCallback();
    return made;
}

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    // The exchange clears the request atomically, so only one swap copies even if several threads
    // swap at once.
    if (state().frameRequested.exchange(false))
    {
        // The copy runs before forwarding, because the back buffer's contents are undefined after
        // the swap.
        auto frame = readBackBuffer(display, drawable);
        const std::scoped_lock guard(state().lock);
        state().frame = std::move(frame);
        state().frameTaken = true;
    }
    if (libGL().swapBuffers != nullptr)
        libGL().swapBuffers(display, drawable);
    // Counted even when libGL's swap was not found.
    state().swaps.fetch_add(1);
}

namespace GLXFrameWatch
{
int swappedFrames()
{
    return state().swaps.load();
}

std::vector<std::string> takeErrors()
{
    const std::scoped_lock guard(state().lock);
    // The list is left empty for the next call.
    return std::exchange(state().errors, {});
}

void requestFrame()
{
    {
        const std::scoped_lock guard(state().lock);
        // Any earlier copy is cleared first, so frameReady turns true only for a frame copied
        // after this call.
        state().frameTaken = false;
        state().frame = {};
    }
    // Armed only after the reset, so a swap that copies in between cannot have its frame wiped.
    state().frameRequested.store(true);
}

bool frameReady()
{
    const std::scoped_lock guard(state().lock);
    return state().frameTaken;
}

SwappedFrame takeFrame()
{
    const std::scoped_lock guard(state().lock);
    state().frameTaken = false;
    // Hands over the copy and clears it; with no copy ready, it returns an empty frame.
    return std::exchange(state().frame, {});
}

bool isWatching()
{
    // RTLD_DEFAULT gives the first definition in global lookup order; matching addresses show that
    // the process resolves both names here, and the libGL pointers show the calls can be passed
    // on.
    return ::dlsym(RTLD_DEFAULT, "glXMakeCurrent") == reinterpret_cast<void*>(&glXMakeCurrent)
           && ::dlsym(RTLD_DEFAULT, "glXSwapBuffers") == reinterpret_cast<void*>(&glXSwapBuffers)
           && libGL().makeCurrent != nullptr && libGL().swapBuffers != nullptr;
}
} // namespace GLXFrameWatch
