// The editor in a window on the desktop, driven with the X server's own pointer and keyboard, as a person drives
// it in a host: what the window system decides (which component is under the pointer, enter and leave, keyboard
// focus) is part of what is tested here.

#include "support/GLTestWindow.h"
#include "support/MessagePump.h"
#include "support/XPointer.h"
#include "tests/ui/editor/EditorHarness.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{
class EditorPointer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay() || !xinput::available())
            GTEST_SKIP() << "no display with XTEST";
        removeEditorSettings();
        ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
        // The window must be on screen where its peer says before the pointer can be aimed at it.
        ASSERT_TRUE(pumpMessagesUntil([this] { return harness.editor->isShowing(); }, 10000));
        settle();
    }

    void TearDown() override
    {
        xinput::moveTo({ 0, 0 });
        harness.close();
        removeEditorSettings();
    }

    // Lets the window system's events of the last actions arrive and be dispatched.
    static void settle(int milliseconds = 300)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
        pumpMessagesUntil([end] { return juce::Time::getMillisecondCounter() > end; }, milliseconds + 1000);
    }

    juce::Component* resizeCorner() const
    {
        for (auto* child : harness.editor->getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*>(child) != nullptr)
                return child;
        return nullptr;
    }

    EditorHarness harness;
};
} // namespace

TEST_F(EditorPointer, TheResizeGripCoversNoControlAtAnySize)
{
    auto& footer = harness.view().footer();
    const std::vector<BaseComponent*> footerControls{
        &footer.getHelpButton(),       &footer.getProcessingModeButton(), &footer.getVersionButton(),
        &footer.getMixSlider(),        &footer.getOversamplingSlider(),   &footer.getPhaseButton(),
        &footer.getDiffButton(),       &footer.getBypassButton(),         &footer.getBypassLeftButton(),
        &footer.getBypassRightButton()
    };
    auto& right = footer.getBypassRightButton();
    float expected = 0.0f;
    // Sizes that the virtual screen (1280 x 1024) shows whole.
    for (const auto size : { juce::Point<int>(512, 456), juce::Point<int>(700, 623), juce::Point<int>(900, 801),
                             juce::Point<int>(1024, 912) })
    {
        harness.editor->setSize(size.x, size.y);
        settle();
        const auto* corner = resizeCorner();
        ASSERT_NE(corner, nullptr) << "the editor has its resize grip";
        ASSERT_TRUE(corner->isVisible());
        for (const auto* control : footerControls)
            EXPECT_FALSE(control->getBounds().intersects(corner->getBounds()))
                << control->getName() << " " << control->getBounds().toString() << " under the grip at "
                << size.toString();

        // A click in the middle of the R button reaches it through the window system and toggles its bypass.
        xinput::click(right, right.getLocalBounds().getCentre());
        expected = expected < 0.5f ? 1.0f : 0.0f;
        EXPECT_TRUE(pumpMessagesUntil([&] { return harness.value("Bypass ChB") == expected; }, 5000))
            << "the click on R at " << size.toString() << " did not reach it";
        xinput::moveTo({ 0, 0 });
        settle(100);
    }
}

TEST_F(EditorPointer, EscapeClosesAnOpenDropDownList)
{
    for (auto* box : { &harness.view().mode(0).slopeComboBox, &harness.view().mode(1).characterComboBox })
    {
        xinput::click(*box, box->getLocalBounds().getCentre());
        ASSERT_TRUE(pumpMessagesUntil([box] { return box->isListOpen(); }, 5000)) << box->getName();
        settle();
        const int before = box->getSelectedIndex();
        xinput::key(XK_Escape);
        EXPECT_TRUE(pumpMessagesUntil([box] { return !box->isListOpen(); }, 5000))
            << box->getName() << ": Escape left the list open";
        EXPECT_EQ(box->getSelectedIndex(), before) << "Escape chooses nothing";
        EXPECT_FALSE(box->hasKeyboardFocus(true)) << "the closed list keeps no keyboard";
    }
}

TEST_F(EditorPointer, NoTooltipStaysOnceThePointerHasLeftTheEditor)
{
    // A value tooltip handed over while the pointer is already outside the window (a wheel step whose leave event
    // the control never got, as in a host that embeds the window) is dropped at once, and none is drawn.
    auto& top = harness.top();
    auto v = harness.view();
    auto& feedback = v.mode(0).feedbackSlider;
    xinput::moveTo(*harness.editor, { harness.editor->getWidth() / 2, harness.editor->getHeight() + 40 });
    settle();
    top.showTooltip(std::make_unique<TooltipInfo>("40.0%", feedback.getBounds().translated(0, -30), 0), true);
    ASSERT_NE(v.tooltip().info, nullptr);
    EXPECT_TRUE(pumpMessagesUntil([&] { return v.tooltip().info == nullptr; }, 2000)) << "the value box stays";
    EXPECT_TRUE(v.tooltip().background.getBounds().isEmpty());

    // With the pointer over the editor the same tooltip stays.
    xinput::moveTo(feedback, feedback.getLocalBounds().getCentre());
    settle();
    top.showTooltip(std::make_unique<TooltipInfo>("40.0%", feedback.getBounds().translated(0, -30), 0), true);
    settle(200);
    EXPECT_NE(v.tooltip().info, nullptr);
}
