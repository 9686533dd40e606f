/*
 * Opens an X display and makes a 64×48 double-buffered RGBA GLX context current. It then checks
 * that GLXFrameWatch reports one deliberate GL error and captures the frame requested before a
 * swap. The test fails at once if the watch is not active, and is skipped only after that check
 * when no display is set. Everything is released in reverse order of creation at the end.
 */
#include "support/GLXFrameWatch.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
// True only when DISPLAY is set and not empty.
bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}
} // namespace

// The watch that the editor tests rely on: a context made current through GLX gets the debug callback, which sees a
// GL error; a requested frame is the back buffer just before the swap, top row first.
TEST(GLXFrameWatch, SeesErrorsAndCopiesFrames)
{
    ASSERT_TRUE(GLXFrameWatch::isWatching()) << "the program does not export the watch's GLX functions";
    if (!hasDisplay())
        GTEST_SKIP() << "no X display";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int attributes[] = { GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None };
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    ASSERT_NE(visual, nullptr);
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap =
        XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
    const Window window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 64, 48, 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap, &windowAttributes);
    XMapWindow(display, window);
    XSync(display, False);
    // Direct rendering is requested, with no shared context.
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(glXMakeCurrent(display, window, context));
    // Drains any errors left from setup, so the next count holds only the deliberate one.
    GLXFrameWatch::takeErrors();

    glEnable(0x7fff); // not a capability
    const auto errors = GLXFrameWatch::takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GL error"), std::string::npos);

    const int swapsBefore = GLXFrameWatch::swappedFrames();
    glViewport(0, 0, 64, 48);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, so y 40 with height 8 covers rows 40 to 47, the top eight of
    // 48.
    glScissor(0, 40, 64, 8); // the top eight rows
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Must come before the swap, where the watch copies the back buffer.
    GLXFrameWatch::requestFrame();
    glXSwapBuffers(display, window);
    EXPECT_EQ(GLXFrameWatch::swappedFrames(), swapsBefore + 1);
    ASSERT_TRUE(GLXFrameWatch::frameReady());
    const auto frame = GLXFrameWatch::takeFrame();
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 48);
    // Counting from the top, row 2 lies in the blue scissored strip and row 20 in the red rest.
    EXPECT_EQ(frame.rgb(10, 2), 0x0000ffu);
    EXPECT_EQ(frame.rgb(10, 20), 0xff0000u);
    EXPECT_TRUE(GLXFrameWatch::takeErrors().empty()) << "reading the frame back makes no error";

    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XFree(visual);
    XCloseDisplay(display);
}
