#include "support/WindowCapture.h"

#include <cstdlib>

namespace window_capture
{
unsigned long x11WindowOf(HWND window)
{
    // Wine keeps the X11 window of a window with its own drawable (a GL child) as the "client" window, and that of
    // a top-level window as the "whole" window.
    for (const char* property : { "__wine_x11_client_window", "__wine_x11_whole_window" })
        if (const auto id = reinterpret_cast<ULONG_PTR>(GetPropA(window, property)); id != 0)
            return static_cast<unsigned long>(id);
    return 0;
}

std::string screenshotFolder()
{
    const char* folder = std::getenv("TESSEL_SCREENSHOT_DIR");
    return folder != nullptr && *folder != 0 ? std::string(folder) : std::string("/tmp");
}

std::string windowsPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (auto& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string capture(HWND window, const std::string& fileName)
{
    const auto x11Window = x11WindowOf(window);
    if (x11Window == 0)
        return {};
    const std::string path = screenshotFolder() + "/" + fileName;
    DeleteFileA(windowsPath(path).c_str());
    char id[32];
    wsprintfA(id, "0x%lx", x11Window);
    std::string command = "/usr/bin/import -window " + std::string(id) + " \"" + path + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return {};
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExA(windowsPath(path).c_str(), GetFileExInfoStandard, &attributes)
        || attributes.nFileSizeLow == 0)
        return {};
    return path;
}

namespace
{
BOOL CALLBACK addChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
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
