#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Screenshots of Win32 OpenGL windows under Wine. Wine draws an OpenGL child window into an X window that it keeps
// off the screen (the root window shows nothing of it there), so the picture is taken of that X window itself by
// tests/windows/support/capture-gl-window.sh, which Wine starts as the Unix program it is.
namespace window_capture
{
// Writes a PNG of the OpenGL window into the screenshot folder under the given name, as soon as the window shows
// more than one colour, running this thread's messages while it waits; returns the file's Unix path, empty when no
// drawn picture came within the time.
std::string captureOpenGLWindow(HWND window, const std::string& fileName, DWORD timeoutMilliseconds = 30000);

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
