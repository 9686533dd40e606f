#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Screenshots of Win32 windows under Wine. Wine's virtual screen is the X display's root window, so the picture is
// the window's rectangle cut from the root window by ImageMagick's import, which Wine starts as the Unix program it
// is.
namespace window_capture
{
// Writes a PNG of the window's client area into the screenshot folder under the given name; returns the file's Unix
// path, empty when no picture was written.
std::string capture(HWND window, const std::string& fileName);

// The folder for screenshots as a Unix path: $TESSEL_SCREENSHOT_DIR, else /tmp.
std::string screenshotFolder();

// The same path as a Windows program sees it (Wine's drive Z: is the Unix root).
std::string windowsPath(const std::string& unixPath);

// Every child window of the window, at any depth.
std::vector<HWND> descendants(HWND window);

// Whether the window's device context has an OpenGL pixel format set.
bool hasOpenGLPixelFormat(HWND window);

// Runs Win32 messages of this thread until the condition holds or the time is up; returns whether it holds.
template <typename Condition>
bool pumpUntil(Condition condition, DWORD timeoutMilliseconds = 20000)
{
    const DWORD start = GetTickCount();
    while (!condition())
    {
        if (GetTickCount() - start > timeoutMilliseconds)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    return true;
}
} // namespace window_capture
