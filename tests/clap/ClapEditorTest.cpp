/*
 * Tests the plug-in's gui extension: which window APIs it accepts, that calls fail before create,
 * that create needs host timers or file-descriptor support, and the full embedding cycle as a
 * child of an Xlib host window. Also covers hide and show, resizing and the cleanup of timers and
 * file descriptors on destroy, two instances with editors at once, and the bounds on sizes a host
 * may request. Tests that need X skip when DISPLAY is empty; the first two run without a display.
 * Window state is read back through Xlib queries on the host window, and pumpUntil drives the
 * host's timers and file descriptors until the expected state appears.
 */
#include "ClapHostWindow.h"
#include "support/ClapTestHost.h"
#include "support/GLXFrameWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

TEST(ClapEditor, OffersEmbeddedX11Only)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    const auto* plugin = instance.plugin();
    // Only embedded X11 is accepted: floating X11, Wayland and a null API are refused.
    EXPECT_TRUE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->is_api_supported(plugin, CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE(gui->is_api_supported(plugin, nullptr, false));
    const char* api = nullptr;
    bool floating = true;
    // The preferred API must agree with what is_api_supported accepts: X11, not floating.
    ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);

    // Calls before create have no editor to work on.
    uint32_t width = 0, height = 0;
    // With no editor, get_size fails and leaves the outputs as they were.
    EXPECT_FALSE(gui->get_size(plugin, &width, &height));
    EXPECT_FALSE(gui->show(plugin));
    // destroy without an editor must be harmless, since the test goes on to tear down normally.
    gui->destroy(plugin);
}

// A host that can neither run timers nor watch file descriptors cannot run the editor's message loop.
TEST(ClapEditor, CreateNeedsTimersOrFileDescriptors)
{
    ClapTestHost host;
    // With both host facilities switched off, create is refused for X11 as well as for the
    // unsupported Wayland.
    host.offersTimers = false;
    host.offersFds = false;
    ClapInstance instance(host);
    const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    EXPECT_FALSE(gui->create(instance.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->create(instance.plugin(), CLAP_WINDOW_API_WAYLAND, false));
}

// The editor embedded in a host window under X: create, size, set_parent, show, hide and destroy, twice over,
// with the host's timer and file-descriptor watch driving JUCE's message loop.
TEST(ClapEditor, EmbedsInHostWindow)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no X display";
    HostWindow window;
    ASSERT_TRUE(window.isOpen());

    ClapTestHost host;
    ClapInstance instance(host);
    const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    const auto* plugin = instance.plugin();
    // Activated so process can be checked once the editors are gone.
    ASSERT_TRUE(instance.activate(48000.0, 512));

    // The second round shows that destroy leaves the instance ready for a new create.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
        EXPECT_FALSE(gui->create(plugin, CLAP_WINDOW_API_X11, false)) << "one editor at a time";
        // One timer per editor; a second create that failed must not have added another.
        EXPECT_EQ(host.timers.size(), 1u);
        EXPECT_FALSE(host.fds.empty()) << "JUCE's file descriptors are watched by the host";

        uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui->get_size(plugin, &width, &height));
        EXPECT_GT(width, 100u);
        EXPECT_GT(height, 100u);

        clap_window_t wrongApi{};
        wrongApi.api = CLAP_WINDOW_API_WIN32;
        wrongApi.x11 = window.id();
        // An API mismatch is refused even though the X11 id names a real window.
        EXPECT_FALSE(gui->set_parent(plugin, &wrongApi));
        EXPECT_FALSE(gui->set_parent(plugin, nullptr));

        clap_window_t parent{};
        parent.api = CLAP_WINDOW_API_X11;
        parent.x11 = window.id();
        ASSERT_TRUE(gui->set_parent(plugin, &parent));
        ASSERT_TRUE(gui->show(plugin));
        // Mapping happens asynchronously, so this waits until the host window has exactly one
        // viewable child.
        EXPECT_TRUE(pumpUntil(host, plugin,
                              [&]
                              {
                                  const auto shown = window.children();
                                  return shown.size() == 1 && window.attributes(shown[0]).map_state == IsViewable;
                              }));

        auto children = window.children();
        ASSERT_EQ(children.size(), 1u) << "the editor's window is a child of the host's window";
        auto attributes = window.attributes(children[0]);
        // The X window's size must match what get_size reported before embedding.
        EXPECT_EQ(static_cast<uint32_t>(attributes.width), width);
        EXPECT_EQ(static_cast<uint32_t>(attributes.height), height);
        EXPECT_EQ(attributes.map_state, IsViewable);

        // Captures this round's child window, which stays the same across hide and show.
        const auto viewable = [&] { return window.attributes(children[0]).map_state == IsViewable; };
        ASSERT_TRUE(gui->hide(plugin));
        EXPECT_TRUE(pumpUntil(host, plugin, [&] { return !viewable(); })) << "hidden";
        ASSERT_TRUE(gui->show(plugin));
        EXPECT_TRUE(pumpUntil(host, plugin, viewable)) << "shown again";

        if (gui->can_resize(plugin))
        {
            clap_gui_resize_hints_t hints{};
            ASSERT_TRUE(gui->get_resize_hints(plugin, &hints));
            // One and a half times each side with integer division: 512 x 456 becomes 768 x 684,
            // which adjust_size may change.
            uint32_t newWidth = width * 3 / 2, newHeight = height * 3 / 2;
            ASSERT_TRUE(gui->adjust_size(plugin, &newWidth, &newHeight));
            ASSERT_TRUE(gui->set_size(plugin, newWidth, newHeight));
            // The result is ignored; the get_size check that follows reports a mismatch.
            pumpUntil(host, plugin,
                      [&]
                      {
                          uint32_t w = 0, h = 0;
                          return gui->get_size(plugin, &w, &h) && w == newWidth && h == newHeight;
                      });
            uint32_t nowWidth = 0, nowHeight = 0;
            ASSERT_TRUE(gui->get_size(plugin, &nowWidth, &nowHeight));
            EXPECT_EQ(nowWidth, newWidth);
            EXPECT_EQ(nowHeight, newHeight);
            // With the ratio preserved, the new size must be within 0.02 of the hinted ratio.
            if (hints.preserve_aspect_ratio)
                EXPECT_NEAR(double(nowWidth) / nowHeight, double(hints.aspect_ratio_width) / hints.aspect_ratio_height,
                            0.02);
        }
        else
        {
            // A fixed-size editor must accept its own size and refuse any other.
            EXPECT_TRUE(gui->set_size(plugin, width, height)) << "the editor's own size is accepted";
            EXPECT_FALSE(gui->set_size(plugin, width + 10, height)) << "a fixed-size editor keeps its size";
        }

        gui->destroy(plugin);
        EXPECT_TRUE(pumpUntil(host, plugin, [&] { return window.children().empty(); }))
            << "the editor's window is gone";
        // destroy must unregister the timer and every file descriptor the editor registered with
        // this host.
        EXPECT_TRUE(host.timers.empty()) << "the timer is unregistered";
        EXPECT_TRUE(host.fds.empty()) << "the file descriptors are unregistered";
        // After destroy the editor is gone, so get_size fails as it did before create.
        EXPECT_FALSE(gui->get_size(plugin, &width, &height));
    }

    // The processor keeps working after the editor is gone.
    std::vector<float> left(512, 0.1f), right(512, 0.1f);
    ClapEventList events;
    ClapOutputEvents out;
    // Processing still returns CONTINUE after two editors were made and destroyed.
    EXPECT_EQ(instance.process(left.data(), right.data(), 512, events, out), CLAP_PROCESS_CONTINUE);
}

// A host that only offers timers (no file-descriptor watch) can still run the editor.
TEST(ClapEditor, RunsOnTimersAlone)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no X display";
    HostWindow window;
    ASSERT_TRUE(window.isOpen());
    ClapTestHost host;
    // Without file-descriptor support, the editor must run on the timer alone.
    host.offersFds = false;
    ClapInstance instance(host);
    const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    const auto* plugin = instance.plugin();
    ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
    clap_window_t parent{};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = window.id();
    ASSERT_TRUE(gui->set_parent(plugin, &parent));
    ASSERT_TRUE(gui->show(plugin));
    EXPECT_TRUE(pumpUntil(host, plugin,
                          [&]
                          {
                              const auto shown = window.children();
                              return shown.size() == 1 && window.attributes(shown[0]).map_state == IsViewable;
                          }));
    const auto children = window.children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(window.attributes(children[0]).map_state, IsViewable);
    gui->destroy(plugin);
    // fdRegistrations counts registration attempts, so zero shows that none were tried on a host
    // that does not offer them.
    EXPECT_EQ(host.fdRegistrations, 0);
}

// Two instances share JUCE's message loop: each has its own editor, closing one leaves the other running, and an
// instance destroyed with its editor still open takes the editor down with it.
TEST(ClapEditor, TwoEditorsShareTheMessageLoop)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no X display";
    HostWindow firstWindow, secondWindow;
    ASSERT_TRUE(firstWindow.isOpen() && secondWindow.isOpen());
    ClapTestHost firstHost, secondHost;
    auto first = std::make_unique<ClapInstance>(firstHost);
    auto second = std::make_unique<ClapInstance>(secondHost);
    // Each instance is opened through its own gui extension into its own host window.
    const auto open = [](ClapInstance& instance, const HostWindow& window)
    {
        const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        clap_window_t parent{};
        parent.api = CLAP_WINDOW_API_X11;
        parent.x11 = window.id();
        return gui->create(instance.plugin(), CLAP_WINDOW_API_X11, false) && gui->set_parent(instance.plugin(), &parent)
               && gui->show(instance.plugin());
    };
    ASSERT_TRUE(open(*first, firstWindow));
    ASSERT_TRUE(open(*second, secondWindow));
    // Each host pumps only its own instance's timers and file descriptors.
    pumpUntil(firstHost, first->plugin(), [&] { return firstWindow.children().size() == 1; });
    pumpUntil(secondHost, second->plugin(), [&] { return secondWindow.children().size() == 1; });
    EXPECT_EQ(firstWindow.children().size(), 1u);
    EXPECT_EQ(secondWindow.children().size(), 1u);

    first->extension<clap_plugin_gui_t>(CLAP_EXT_GUI)->destroy(first->plugin());
    // Only the second host is pumped here, yet the condition also needs the first window to be
    // empty, which the test name attributes to the shared message loop.
    pumpUntil(secondHost, second->plugin(),
              [&]
              {
                  const auto shown = secondWindow.children();
                  return firstWindow.children().empty() && shown.size() == 1
                         && secondWindow.attributes(shown[0]).map_state == IsViewable;
              });
    EXPECT_TRUE(firstWindow.children().empty());
    const auto children = secondWindow.children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(secondWindow.attributes(children[0]).map_state, IsViewable);
    // Destroying the first editor must not remove the second instance's timer.
    EXPECT_FALSE(secondHost.timers.empty());

    // No pumping follows, so the child window, timer and file descriptors must already be gone
    // when the instance's destruction returns.
    second.reset(); // destroyed with its editor open
    EXPECT_TRUE(secondWindow.children().empty());
    EXPECT_TRUE(secondHost.timers.empty());
    EXPECT_TRUE(secondHost.fds.empty());
}

// Sizes a host may ask for, down to nothing and up to the largest number it can pass: adjust_size answers a size of
// the editor's aspect ratio between its minimum and 8192 a side, set_size takes such a size whatever it is given, and
// the editor goes on drawing at the size it took.
TEST(ClapEditor, HostSizesStayWithinTheLargestEditor)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no X display";
    HostWindow window;
    ASSERT_TRUE(window.isOpen());
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    const auto* plugin = instance.plugin();
    ASSERT_TRUE(instance.activate(48000.0, 512));
    ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
    clap_window_t parent{};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = window.id();
    ASSERT_TRUE(gui->set_parent(plugin, &parent));
    ASSERT_TRUE(gui->show(plugin));
    ASSERT_TRUE(pumpUntil(host, plugin, [&] { return window.children().size() == 1; }));
    ASSERT_TRUE(gui->can_resize(plugin));
    // The built-in layout's size is the smallest (the editor may open at a larger saved size).
    const uint32_t minimumWidth = 512, minimumHeight = 456;
    uint32_t openedWidth = 0, openedHeight = 0;
    ASSERT_TRUE(gui->get_size(plugin, &openedWidth, &openedHeight));

    // Besides the minimum and 8192 bounds, the ratio test is the same as keeping the width within
    // 1.5 pixels of the exact ratio: at height 456 the allowed ratio error is 1.5 / 456, about
    // 0.0033.
    const auto keepsLimits = [&](uint32_t width, uint32_t height)
    {
        return width >= minimumWidth && height >= minimumHeight && width <= 8192 && height <= 8192
               && std::abs(double(width) / height - double(minimumWidth) / minimumHeight) < 1.5 / height;
    };
    // Zero, one, just above 8192, and larger values up to the largest uint32_t. Each of the 36
    // pairs must be adjusted into the limits.
    const uint32_t asked[] = { 0, 1, 8193, 32768, 100000, UINT32_MAX };
    for (const auto width : asked)
        for (const auto height : asked)
        {
            uint32_t adjustedWidth = width, adjustedHeight = height;
            ASSERT_TRUE(gui->adjust_size(plugin, &adjustedWidth, &adjustedHeight));
            EXPECT_TRUE(keepsLimits(adjustedWidth, adjustedHeight))
                << width << " x " << height << " -> " << adjustedWidth << " x " << adjustedHeight;
        }

    // Starts at the opened size, so a side that leaves the size unchanged does not wait for a new
    // frame.
    uint32_t drawnWidth = openedWidth, drawnHeight = openedHeight;
    for (const auto side : asked)
    {
        SCOPED_TRACE(side);
        // set_size is given the unadjusted square and must still succeed, taking a size within the
        // limits.
        ASSERT_TRUE(gui->set_size(plugin, side, side));
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui->get_size(plugin, &width, &height));
        EXPECT_TRUE(keepsLimits(width, height)) << width << " x " << height;
        const auto child = window.children();
        ASSERT_EQ(child.size(), 1u);
        // Waits until the X child window has taken the size the editor reports.
        EXPECT_TRUE(pumpUntil(host, plugin,
                              [&]
                              {
                                  const auto attributes = window.attributes(child[0]);
                                  return uint32_t(attributes.width) == width && uint32_t(attributes.height) == height;
                              }));
        // A frame at every size the editor took (a frame at the largest size takes a software renderer seconds).
        if (width == drawnWidth && height == drawnHeight)
            continue;
        // Frames already under way may still have the size before.
        SwappedFrame frame;
        // Requests copies until one has the new size, asking again after each stale one, for up to
        // two minutes.
        GLXFrameWatch::requestFrame();
        EXPECT_TRUE(pumpUntil(
            host, plugin,
            [&]
            {
                if (!GLXFrameWatch::frameReady())
                    return false;
                frame = GLXFrameWatch::takeFrame();
                if (uint32_t(frame.width) == width && uint32_t(frame.height) == height)
                    return true;
                GLXFrameWatch::requestFrame();
                return false;
            },
            std::chrono::milliseconds(120000)))
            << "the editor draws at " << width << " x " << height << ", last frame " << frame.width << " x "
            << frame.height;
        // Records the size drawn, so a later side that leads to the same size skips the frame
        // wait.
        drawnWidth = width;
        drawnHeight = height;
    }
    EXPECT_TRUE(GLXFrameWatch::takeErrors().empty());
    // Back to the smallest size, which the editor saves for the next one.
    EXPECT_TRUE(gui->set_size(plugin, minimumWidth, minimumHeight));
    // Destroyed at the minimum size just set, so that is the size saved.
    gui->destroy(plugin);

    std::vector<float> left(512, 0.1f), right(512, 0.1f);
    ClapEventList events;
    ClapOutputEvents out;
    // The processor keeps working after sizes at every extreme.
    EXPECT_EQ(instance.process(left.data(), right.data(), 512, events, out), CLAP_PROCESS_CONTINUE);
}
