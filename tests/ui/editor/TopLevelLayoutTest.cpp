#include "processor/settings/UIConfig.h"
#include "ui/editor/TopLevelLayout.h"

#include <gtest/gtest.h>

using R = juce::Rectangle<int>;

// The layout of the real top level is tested on it (TopLevelGLTest.cpp); here the placement rules alone.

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
