/*
 * Tests ClapEditorWindow, which hosts a processor's editor for a CLAP host. It derives resize
 * hints from the editor's constrainer and clamps sizes the host proposes. It applies host sizes to
 * the editor and reports the editor's own size changes through a callback. ResizableProcessor's
 * editor is either constrained to 3:2 between 300x200 and 1200x800 or fixed, chosen by its
 * resizable field when createEditor runs.
 */
#include "plugin/clap/ClapEditorWindow.h"

#include "support/SilentProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A processor whose editor resizes with a fixed aspect ratio of 3:2, between 300x200 and 1200x800.
class ResizableProcessor : public SilentProcessor
{
public:
    ResizableProcessor() : SilentProcessor("resizable") {}
    bool hasEditor() const override { return true; }

    // Read only when the editor is created, so it must be set before the window is constructed.
    bool resizable = true;

    juce::AudioProcessorEditor* createEditor() override
    {
        struct Editor : juce::AudioProcessorEditor
        {
            Editor(juce::AudioProcessor& owner, bool canResize) : AudioProcessorEditor(owner)
            {
                if (canResize)
                {
                    // Resizable with no corner resizer. The ratio 1.5 is width over height, which
                    // the hints report as 3:2.
                    setResizable(true, false);
                    setResizeLimits(300, 200, 1200, 800);
                    getConstrainer()->setFixedAspectRatio(1.5);
                }
                // The starting size lies within the limits and on the ratio.
                setSize(600, 400);
            }
        };
        return new Editor(*this, resizable);
    }
};
} // namespace

TEST(ClapEditorWindow, ResizingKeepsTheEditorsAspectRatioAndLimits)
{
    ResizableProcessor processor;
    std::vector<std::pair<int, int>> reported;
    // Records every size the window reports to the host.
    ClapEditorWindow window(processor, [&](int width, int height) { reported.emplace_back(width, height); });
    ASSERT_TRUE(window.hasEditor());
    EXPECT_EQ(window.getWidth(), 600);
    EXPECT_EQ(window.getHeight(), 400);
    ASSERT_TRUE(window.canResize());

    clap_gui_resize_hints_t hints{};
    ASSERT_TRUE(window.getResizeHints(hints));
    EXPECT_TRUE(hints.can_resize_horizontally);
    EXPECT_TRUE(hints.can_resize_vertically);
    EXPECT_TRUE(hints.preserve_aspect_ratio);
    EXPECT_EQ(hints.aspect_ratio_width, 3u);
    EXPECT_EQ(hints.aspect_ratio_height, 2u);

    struct Case
    {
        uint32_t width, height;
    };
    // Cases are off the ratio, below and above the limits, and one pixel off 750x500. For example,
    // 5000x5000 must come back no larger than 1200x800.
    for (const auto& asked :
         { Case{ 900, 900 }, Case{ 2000, 300 }, Case{ 50, 50 }, Case{ 5000, 5000 }, Case{ 751, 500 } })
    {
        uint32_t width = asked.width, height = asked.height;
        window.adjustSize(width, height);
        SCOPED_TRACE(std::to_string(asked.width) + "x" + std::to_string(asked.height) + " -> " + std::to_string(width)
                     + "x" + std::to_string(height));
        // The 0.01 tolerance allows for rounding to whole pixels.
        EXPECT_NEAR(double(width) / height, 1.5, 0.01);
        EXPECT_GE(width, 300u);
        EXPECT_LE(width, 1200u);
        EXPECT_GE(height, 200u);
        EXPECT_LE(height, 800u);
    }

    // A size from the host goes to the editor and is not reported back as the editor's own change.
    ASSERT_TRUE(window.setHostSize(900, 600));
    // The editor is the window's first child.
    auto* editor = window.getChildComponent(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 600);
    // Still empty: a host-driven resize must not turn back into a resize request.
    EXPECT_TRUE(reported.empty());

    // The editor changing its own size resizes the window and asks the host.
    editor->setSize(750, 500);
    EXPECT_EQ(window.getWidth(), 750);
    EXPECT_EQ(window.getHeight(), 500);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], std::make_pair(750, 500));
}

TEST(ClapEditorWindow, FixedSizeEditorGivesNoHints)
{
    ResizableProcessor processor;
    processor.resizable = false;
    // An empty callback, since no resize is expected.
    ClapEditorWindow window(processor, {});
    ASSERT_TRUE(window.hasEditor());
    EXPECT_FALSE(window.canResize());
    clap_gui_resize_hints_t hints{};
    EXPECT_FALSE(window.getResizeHints(hints));
    // With no native window to attach to, attaching fails, and a fixed-size editor refuses host
    // sizes.
    EXPECT_FALSE(window.attachTo(0)) << "no window to attach to";
    EXPECT_FALSE(window.setHostSize(0, 10));
}
