/*
 * Checks the pure layout helpers behind the menu's rows: the row height taken from the top-level
 * width, each row's box at a scroll position, the row under a pointer, the scroll offset a slider
 * value gives, and the strike-through bar.
 */
#include "ui/editor/header/MenuRows.h"

#include <gtest/gtest.h>

TEST(MenuRows, RowHeightFollowsTheTopLevelWidthWithinItsLimits)
{
    // The height is 0.033 of the width, clamped to 17..50: 516 gives 17.028, 1024 gives 33.792.
    const std::pair<int, float> cases[] = { { 200, 17.0f },    { 512, 17.0f },    { 515, 17.0f },  { 516, 17.028f },
                                            { 1024, 33.792f }, { 1515, 49.995f }, { 1516, 50.0f }, { 3000, 50.0f } };
    for (const auto& [width, height] : cases)
        EXPECT_NEAR(menuRowHeight(width), height, 1e-3f) << width;
}

TEST(MenuRows, RowBoxesStackAtOneAndAHalfRowHeightsAndScrollUp)
{
    struct Case
    {
        int index;
        float rowHeight;
        float scroll;
        juce::Rectangle<int> box;
    };
    // Boxes start 20 right of the column and are 1.5 row heights tall, truncated: 25 for 17, and
    // 50 for 33.792 (50.688).
    const Case cases[] = {
        { 0, 17.0f, 0.0f, { 125 + 20, 32, 73, 25 } },      { 1, 17.0f, 0.0f, { 145, 32 + 25, 73, 25 } },
        { 3, 17.0f, 0.0f, { 145, 32 + 76, 73, 25 } },      // int(1.5 * 17 * 3) = 76
        { 3, 17.0f, 1.5f, { 145, 32 + 76 - 38, 73, 25 } }, // int(-1.5 * 17 * 1.5) = -38
        { 2, 33.792f, 0.0f, { 145, 32 + 101, 73, 50 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuRowBox(125, 32, 73, c.index, c.rowHeight, c.scroll), c.box) << c.index << " " << c.scroll;
}

TEST(MenuRows, PointerRowsAndScrollRange)
{
    EXPECT_EQ(menuRowAt(0.0f, 17.0f, 0.0f), 0);
    EXPECT_EQ(menuRowAt(25.4f, 17.0f, 0.0f), 0);
    // At a row height of 17, each row spans 25.5, so 25.6 is past row 0.
    EXPECT_EQ(menuRowAt(25.6f, 17.0f, 0.0f), 1);
    EXPECT_EQ(menuRowAt(0.0f, 17.0f, 2.0f), 2);

    EXPECT_FLOAT_EQ(menuScrollOffset(1.0f, 10), 0.0f);
    // Slider value 0 scrolls by one less than the count: 10 rows give 9.
    EXPECT_FLOAT_EQ(menuScrollOffset(0.0f, 10), 9.0f);
    EXPECT_FLOAT_EQ(menuScrollOffset(0.5f, 5), 2.0f);
    EXPECT_FLOAT_EQ(menuScrollOffset(0.0f, 1), 0.0f);

    // For a 25-high box, the bar sits 12 below its top, 1 pixel high, with its width of 40.7
    // truncated to 40.
    EXPECT_EQ(menuCrossoutBounds({ 145, 57, 73, 25 }, 40.7f), juce::Rectangle<int>(145, 57 + 12, 40, 1));
}
