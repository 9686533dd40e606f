#include "support/WindowCapture.h"

#include <cstdlib>

namespace window_capture
{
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
    RECT client{};
    POINT origin{ 0, 0 };
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin) || client.right <= 0 || client.bottom <= 0)
        return {};
    const std::string path = screenshotFolder() + "/" + fileName;
    DeleteFileA(windowsPath(path).c_str());
    char geometry[96];
    wsprintfA(geometry, "%ldx%ld+%ld+%ld", client.right, client.bottom, origin.x, origin.y);
    std::string command = "/usr/bin/import -window root -crop " + std::string(geometry) + " +repage \"" + path + "\"";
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
