#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Watches the OpenGL work of every GLX context in the process, also the contexts that a loaded plug-in makes on its
// own render thread, without the plug-in's help: the program defines glXMakeCurrent and glXSwapBuffers itself and
// exports them (see tessel_watch_gl_frames in tests/CMakeLists.txt), so that they come first in symbol lookup, also
// for modules loaded later, and passes every call on to libGL.
//
// Whenever a context is made current it gets a GL debug callback that records every error the driver reports. Every
// buffer swap is counted. A frame can be copied from the back buffer just before it is shown.

// One frame's pixels, rows top-down, four bytes per pixel in the order red, green, blue, alpha.
struct SwappedFrame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y), origin at the top left, as 0xRRGGBB.
    std::uint32_t rgb(int x, int y) const;
};

namespace GLXFrameWatch
{
// Frames swapped by any context since the program started.
int swappedFrames();

// Errors reported by the debug callbacks since the last call, oldest first.
std::vector<std::string> takeErrors();

// The next frame swapped after this call is copied; frameReady() turns true once it is there.
void requestFrame();
bool frameReady();
SwappedFrame takeFrame();

// Whether the program's own definitions are the ones in use (a program built without the exports never calls them).
bool isWatching();
} // namespace GLXFrameWatch
