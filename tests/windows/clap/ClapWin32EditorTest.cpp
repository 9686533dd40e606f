#include "support/ClapTestHost.h"
#include "support/WindowCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace window_capture;

namespace
{
// A plain Win32 top-level window, as a host gives the plug-in to embed its editor in.
class HostWindow
{
public:
    HostWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TesselClapHostWindow";
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, L"Tessel CLAP", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 60, 60, 900, 700, nullptr, nullptr, windowClass.hInstance, nullptr);
        ShowWindow(window, SW_SHOW);
    }

    ~HostWindow() { DestroyWindow(window); }

    HWND get() const { return window; }

    void setClientSize(uint32_t width, uint32_t height) const
    {
        RECT bounds{ 0, 0, static_cast<LONG>(width), static_cast<LONG>(height) };
        AdjustWindowRect(&bounds, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos(window, nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }

private:
    HWND window = nullptr;
};

std::vector<HWND> directChildren(HWND window)
{
    std::vector<HWND> children;
    for (HWND child : descendants(window))
        if (GetParent(child) == window)
            children.push_back(child);
    return children;
}
} // namespace

TEST(ClapWin32Editor, OffersEmbeddedWin32Only)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    const auto* plugin = instance.plugin();
    EXPECT_TRUE(gui->is_api_supported(plugin, CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE(gui->is_api_supported(plugin, CLAP_WINDOW_API_WIN32, true));
    EXPECT_FALSE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_WIN32);
    EXPECT_FALSE(floating);
}

// The editor embeds itself into the host's window as a child window of its own size, is drawn (a picture of its
// OpenGL window is taken), hides, shows and goes away with destroy. The host runs nothing but its Win32 message
// loop: JUCE's messages and timers need nothing else.
TEST(ClapWin32Editor, EmbedsIntoTheHostWindow)
{
    ClapTestHost host;
    host.offersTimers = false;
    host.offersFds = false;
    ClapInstance instance(host);
    const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    const auto* plugin = instance.plugin();
    // Active and fed a few blocks, as in a host: the displays show the modes' band-pass curves.
    ASSERT_TRUE(instance.activate(48000.0, 512));
    {
        std::vector<float> left(512), right(512);
        const ClapEventList none;
        for (int block = 0; block < 20; ++block)
        {
            ClapOutputEvents out;
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            EXPECT_EQ(instance.process(left.data(), right.data(), 512, none, out), CLAP_PROCESS_CONTINUE);
        }
    }
    HostWindow window;
    ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_WIN32, false));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(plugin, &width, &height));
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
    window.setClientSize(width, height);

    clap_window_t parent{};
    parent.api = CLAP_WINDOW_API_WIN32;
    parent.win32 = window.get();
    ASSERT_TRUE(gui->set_parent(plugin, &parent));
    ASSERT_TRUE(gui->show(plugin));
    HWND editor = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            const auto children = directChildren(window.get());
            editor = children.size() == 1 ? children[0] : nullptr;
            return editor != nullptr && IsWindowVisible(editor);
        }))
        << "the editor's window did not appear in the host's window";
    RECT bounds{};
    GetClientRect(editor, &bounds);
    EXPECT_EQ(static_cast<uint32_t>(bounds.right - bounds.left), width);
    EXPECT_EQ(static_cast<uint32_t>(bounds.bottom - bounds.top), height);

    // The editor draws through an OpenGL window of its own inside its window, driven by nothing but the host's
    // message loop; the picture of that window shows a drawn editor.
    HWND glWindow = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            for (HWND child : descendants(editor))
                if (hasOpenGLPixelFormat(child))
                    glWindow = child;
            return glWindow != nullptr;
        }))
        << "the editor has no OpenGL window";
    EXPECT_FALSE(captureOpenGLWindow(glWindow, "windows-editor-clap.png").empty()) << "the editor was not drawn";

    ASSERT_TRUE(gui->hide(plugin));
    EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(editor); }));
    ASSERT_TRUE(gui->show(plugin));
    EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(editor) != FALSE; }));
    gui->destroy(plugin);
    EXPECT_TRUE(pumpUntil([&] { return directChildren(window.get()).empty(); })) << "the editor's window stays";
}
