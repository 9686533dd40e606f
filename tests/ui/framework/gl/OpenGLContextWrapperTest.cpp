/*
 * Checks OpenGLContextWrapper first against a context with no target, then against one attached to
 * a child component of a test window. Values read on the render thread in newOpenGLContextCreated
 * are handed back through an atomic flag, while the message loop is pumped until that flag is set.
 */
#include "support/GLTestWindow.h"

#include "ui/framework/gl/OpenGLContextWrapper.h"

#include <gtest/gtest.h>

TEST(OpenGLContextWrapper, AnswersForTheAttachedTargetOnly)
{
    juce::OpenGLContext detached;
    // With no attached component, getTargetBounds throws invalid_argument and isCoreProfile is
    // false.
    OpenGLContextWrapper unattached(&detached);
    try
    {
        unattached.getTargetBounds();
        ADD_FAILURE() << "no error";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "Invalid target component");
    }
    EXPECT_FALSE(unattached.isCoreProfile());

    if (!hasDisplay())
        GTEST_SKIP() << "no display";

    // The context attached to a component placed at (10, 20), 300 x 200, inside a window.
    GLTestWindow window(400, 300);
    struct Target : juce::Component
    {
    } target;
    window.addAndMakeVisible(target);
    target.setBounds(10, 20, 300, 200);
    juce::OpenGLContext context;
    context.setOpenGLVersionRequired(juce::OpenGLContext::openGL4_1);
    bool core = false;
    float scale = 0.0f;
    struct Renderer : juce::OpenGLRenderer
    {
        std::function<void()> created;
        void newOpenGLContextCreated() override { created(); }
        void renderOpenGL() override {}
        void openGLContextClosing() override {}
    } renderer;
    OpenGLContextWrapper wrapper(&context);
    std::atomic<bool> done{ false };
    // Runs on the render thread, where the context is current. done is atomic because the message
    // thread polls it.
    renderer.created = [&]
    {
        core = wrapper.isCoreProfile();
        scale = wrapper.getRenderingScale();
        done = true;
    };
    context.setRenderer(&renderer);
    context.attachTo(target);
    ASSERT_TRUE(pumpMessagesUntil([&] { return done.load(); }));
    // The bounds are the component's own, relative to the window, not the window's size.
    EXPECT_EQ(wrapper.getTargetBounds(), juce::Rectangle<int>(10, 20, 300, 200));
    EXPECT_TRUE(core) << "a 4.1 core context reports the core profile";
    EXPECT_FALSE(wrapper.isCoreProfile()) << "not current on the message thread";
    EXPECT_EQ(scale, static_cast<float>(context.getRenderingScale()));
    // The wrapper throws again after detach, so its bounds follow the context's current target.
    context.detach();
    EXPECT_THROW(wrapper.getTargetBounds(), std::invalid_argument);
    window.removeChildComponent(&target);
}
