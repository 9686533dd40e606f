/*
 * Takes pictures of OpenGL child windows under Wine by starting a Unix script through Wine's Z:
 * drive, then running this thread's messages until the script leaves a marker file. It also lists
 * a window's descendants and tells whether a window has an OpenGL pixel format, which together
 * find the window to photograph.
 */
#include "support/WindowCapture.h"

#include <cstdlib>

namespace window_capture
{
std::string screenshotFolder()
{
    const char* folder = std::getenv("TESSEL_SCREENSHOT_DIR");
    // An empty variable counts as unset.
    return folder != nullptr && *folder != 0 ? std::string(folder) : std::string("/tmp");
}

std::string windowsPath(const std::string& unixPath)
{
    // For example, /tmp/a.png becomes Z:\tmp\a.png.
    std::string path = "Z:" + unixPath;
    for (auto& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

namespace
{
bool fileExists(const std::string& unixPath)
{
    return GetFileAttributesA(windowsPath(unixPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Starts the Unix script; false when it could not be started.
bool startCapture(const RECT& client, const std::string& path)
{
    char size[64];
    // The client size, for example "320 240", goes to the script as two arguments ahead of the
    // path.
    wsprintfA(size, "%ld %ld", client.right - client.left, client.bottom - client.top);
    std::string command = "/bin/sh \"" TESSEL_CAPTURE_SCRIPT "\" " + std::string(size) + " \"" + path + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles are closed at once, since nothing waits on them.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
} // namespace

std::string captureOpenGLWindow(HWND window, const std::string& fileName, DWORD timeoutMilliseconds)
{
    RECT client{};
    // A window with no client area gives no picture.
    if (!GetClientRect(window, &client) || client.right <= client.left || client.bottom <= client.top)
        return {};
    const std::string path = screenshotFolder() + "/" + fileName;
    const DWORD start = GetTickCount();
    // Wine's handle of a Unix process says nothing about its end: the script marks the end with a file of its own.
    for (DWORD elapsed = 0; elapsed < timeoutMilliseconds; elapsed = GetTickCount() - start)
    {
        // Any old marker is removed before each start, so a marker left by an earlier run cannot
        // end the wait for this one.
        DeleteFileA(windowsPath(path + ".done").c_str());
        if (!startCapture(client, path))
            return {};
        // Waits at most for the time left. If the marker comes but no picture does, the loop
        // starts the script again until the time is up.
        pumpUntil([&] { return fileExists(path + ".done"); }, timeoutMilliseconds - elapsed);
        if (fileExists(path))
        {
            DeleteFileA(windowsPath(path + ".done").c_str());
            return path;
        }
    }
    return {};
}

namespace
{
BOOL CALLBACK addChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    // Returning TRUE keeps the enumeration going.
    return TRUE;
}
} // namespace

std::vector<HWND> descendants(HWND window)
{
    std::vector<HWND> children;
    EnumChildWindows(window, addChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

bool hasOpenGLPixelFormat(HWND window)
{
    HDC dc = GetDC(window);
    if (dc == nullptr)
        return false;
    bool openGL = false;
    // GetPixelFormat gives 0 when no format is set, so such a window counts as not OpenGL.
    if (const int format = GetPixelFormat(dc); format > 0)
    {
        PIXELFORMATDESCRIPTOR descriptor{};
        if (DescribePixelFormat(dc, format, sizeof(descriptor), &descriptor) != 0)
            openGL = (descriptor.dwFlags & PFD_SUPPORT_OPENGL) != 0;
    }
    ReleaseDC(window, dc);
    return openGL;
}
} // namespace window_capture
