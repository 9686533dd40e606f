#pragma once

#include "support/ClapTestHost.h"

// GoogleTest before Xlib: Xlib's macros (None, Bool) break GoogleTest's headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <thread>
#include <vector>

// A host window made with Xlib, as a host would give the plug-in to embed its editor in. An undecorated one is
// left alone by the window manager (no frame, no title bar).
class HostWindow
{
public:
    explicit HostWindow(bool decorated = true)
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = decorated ? False : True;
        window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 900, 700, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(display, window);
        XSync(display, False);
        // A managed window is mapped by the window manager, some time after the request: wait until it shows.
        for (int i = 0; i < 500 && this->attributes(window).map_state != IsViewable; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    bool isOpen() const { return display != nullptr; }
    Window id() const { return window; }

    std::vector<Window> children() const
    {
        XSync(display, False);
        Window root = 0, parent = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(display, window, &root, &parent, &list, &count) != 0)
        {
            result.assign(list, list + count);
            if (list != nullptr)
                XFree(list);
        }
        return result;
    }

    XWindowAttributes attributes(Window child) const
    {
        XWindowAttributes result{};
        XGetWindowAttributes(display, child, &result);
        return result;
    }

private:
    Display* display = nullptr;
    Window window = 0;
};

// Runs the host's side of the message loop until the condition holds (or for at most the given time): the
// registered timers fire and readable file descriptors are reported, as a host's event loop would. Window changes
// reach the X server asynchronously, so tests wait for what they expect instead of for a fixed time.
inline bool pumpUntil(ClapTestHost& host, const clap_plugin_t* plugin, const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    const auto* timers =
        static_cast<const clap_plugin_timer_support_t*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    const auto* fds =
        static_cast<const clap_plugin_posix_fd_support_t*>(plugin->get_extension(plugin, CLAP_EXT_POSIX_FD_SUPPORT));
    const auto until = std::chrono::steady_clock::now() + limit;
    while (true)
    {
        std::vector<pollfd> watched;
        for (const auto& [fd, flags] : host.fds)
            watched.push_back({ fd, POLLIN, 0 });
        if (!watched.empty() && ::poll(watched.data(), watched.size(), 5) > 0)
            for (const auto& entry : watched)
                if ((entry.revents & POLLIN) != 0)
                    fds->on_fd(plugin, entry.fd, CLAP_POSIX_FD_READ);
        const auto ids = host.timers; // a callback may change the list
        for (const auto& [id, period] : ids)
            timers->on_timer(plugin, id);
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}
