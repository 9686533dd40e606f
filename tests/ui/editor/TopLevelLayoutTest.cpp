#include "processor/settings/UIConfig.h"
#include "ui/editor/TopLevelLayout.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

struct Expected
{
    const char* element;
    R TopLevelLayout::Rectangles::*member;
    R atDefaultSize;
};

const Expected layoutExamples[] = {
    { "background", &TopLevelLayout::Rectangles::background, { 0, 0, 512, 456 } },
    { "Background Display", &TopLevelLayout::Rectangles::backgroundDisplay, { 44, 32, 423, 192 } },
    { "Display Component", &TopLevelLayout::Rectangles::display, { 67, 56, 375, 144 } },
    { "backgroundLowerHalf", &TopLevelLayout::Rectangles::backgroundLowerHalf, { 0, 224, 512, 232 } },
    { "background_slider_drive", &TopLevelLayout::Rectangles::inputBackground, { 0, 32, 40, 192 } },
    { "peakTextDisplayIn", &TopLevelLayout::Rectangles::inputPeak, { 0, 32, 40, 31 } },
    { "slider_drive", &TopLevelLayout::Rectangles::inputFader, { 0, 56, 40, 168 } },
    { "background_slider_out_gain", &TopLevelLayout::Rectangles::outputBackground, { 471, 32, 40, 192 } },
    { "peakTextDisplayOut", &TopLevelLayout::Rectangles::outputPeak, { 471, 32, 40, 31 } },
    { "slider_out_gain", &TopLevelLayout::Rectangles::outputFader, { 471, 56, 40, 168 } },
    { "Output Clip Button", &TopLevelLayout::Rectangles::clipButton, { 417, 200, 25, 20 } },
    { "button_link", &TopLevelLayout::Rectangles::linkButton, { 204, 200, 102, 20 } },
    { "open menu", &TopLevelLayout::Rectangles::openMenu, { 44, 32, 423, 192 } },
    { "explanation background target",
      &TopLevelLayout::Rectangles::explanationBackgroundTarget,
      { 123, 65, 262, 115 } },
    { "explanation border target", &TopLevelLayout::Rectangles::explanationBorderTarget, { 122, 64, 264, 117 } },
};
} // namespace

TEST(TopLevelLayout, BuiltInLayoutAtTheInitialSize)
{
    const auto layout = TopLevelLayout::compute(getDefaultUIConfig(), 512, 456, 512);
    for (const auto& e : layoutExamples)
        EXPECT_EQ(layout.*(e.member), e.atDefaultSize) << e.element;
    const R panels[] = { { 8, 232, 160, 192 }, { 176, 232, 160, 192 }, { 344, 232, 160, 192 } };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(layout.modePanels[i], panels[i]) << "mode panel " << i;
}

TEST(TopLevelLayout, ScalesWithTheWindow)
{
    // At twice the size every rectangle is twice as large, give or take the truncation of each product.
    const auto small = TopLevelLayout::compute(getDefaultUIConfig(), 512, 456, 512);
    const auto large = TopLevelLayout::compute(getDefaultUIConfig(), 1024, 912, 1024);
    const auto twice = [](R r) { return R(r.getX() * 2, r.getY() * 2, r.getWidth() * 2, r.getHeight() * 2); };
    const auto within = [](R a, R b, int d)
    {
        return std::abs(a.getX() - b.getX()) <= d && std::abs(a.getY() - b.getY()) <= d
               && std::abs(a.getRight() - b.getRight()) <= d && std::abs(a.getBottom() - b.getBottom()) <= d;
    };
    for (const auto& e : layoutExamples)
    {
        if (std::string(e.element) == "explanation border target")
            continue; // its border width does not double (1 px at 512, 3 px at 1024)
        EXPECT_TRUE(within(large.*(e.member), twice(small.*(e.member)), 3))
            << e.element << ": " << (large.*(e.member)).toString() << " against " << (small.*(e.member)).toString();
    }
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(within(large.modePanels[i], twice(small.modePanels[i]), 2)) << "mode panel " << i;
    EXPECT_EQ(large.background, R(0, 0, 1024, 912));
    EXPECT_EQ(large.explanationBorderTarget.getX(), large.explanationBackgroundTarget.getX() - 3);
}

TEST(TopLevelLayout, ExplanationBorderWidth)
{
    const std::pair<int, int> cases[] = { { 512, 1 }, { 1024, 3 }, { 1600, 5 }, { 200, 1 }, { 0, 1 }, { 10000, 5 } };
    for (const auto& [width, border] : cases)
        EXPECT_EQ(TopLevelLayout::explanationBorderWidth(width), border) << width;
}

TEST(TopLevelLayout, PlacementRulesTruncateAndApplyInsets)
{
    const ComponentBounds half{ 0.25f, 0.5f, 0.5f, 0.25f };
    // 333 x 0.25 = 83.25, 333 x 0.5 = 166.5: truncated toward zero.
    EXPECT_EQ(TopLevelLayout::inWindow(half, 333, 101), R(83, 50, 166, 25));
    EXPECT_EQ(TopLevelLayout::inWindow(half, 333, 101, { 1, 2, 3, 4 }), R(84, 52, 163, 21));
    // Of a rectangle: its origin is added before truncation.
    EXPECT_EQ(TopLevelLayout::inRectangle(half, R(10, 20, 333, 101)), R(93, 70, 166, 25));
    EXPECT_EQ(TopLevelLayout::inRectangle(half, R(10, 20, 333, 101), { 1, 2, 3, 4 }), R(94, 72, 163, 21));
    EXPECT_EQ(TopLevelLayout::inWindow({}, 512, 456, { 0, 0, 0, 0 }), R(0, 0, 0, 0));
}
