/*
 * Checks computeTooltipBounds for each facing, with offsets, clamping at the left and right edges
 * and integer truncation. It also checks that facings outside 0 to 3 throw, and what a new
 * TooltipInfo holds. Panel width is widthFactor times the control's width, and line height comes
 * from the top level's width.
 */
#include "ui/framework/overlays/TooltipInfo.h"

#include <gtest/gtest.h>

TEST(TooltipPlacement, PlacesTheTooltipOnEachSideWithTheClamps)
{
    struct Case
    {
        const char* what;
        TooltipPlacement placement;
        juce::Rectangle<int> expected;
    };
    // topLevelWidth, x, y, width, height, facing, widthFactor, heightFactor, xOffsetFactor, yOffsetFactor
    const std::vector<Case> cases{
        { "above, centred", { 500, 200, 100, 40, 30, 0, 2.0f, 1.0f, 0.0f, 0.0f }, { 180, 80, 80, 20 } },
        { "above, clamped at the left edge", { 500, 10, 100, 40, 30, 0, 2.0f, 1.0f, 0.0f, 0.0f }, { 0, 80, 80, 20 } },
        { "above, clamped at the right edge",
          { 500, 470, 100, 40, 30, 0, 2.0f, 1.0f, 0.0f, 0.0f },
          { 420, 80, 80, 20 } },
        { "above, shifted by offsets", { 500, 200, 100, 40, 30, 0, 2.0f, 1.0f, 0.5f, 1.0f }, { 220, 60, 80, 20 } },
        { "below", { 500, 200, 100, 40, 30, 3, 2.0f, 1.0f, 0.0f, 0.0f }, { 180, 130, 80, 20 } },
        { "below, offset up", { 500, 200, 100, 40, 30, 3, 2.0f, 1.0f, 0.0f, 0.5f }, { 180, 120, 80, 20 } },
        { "below, clamped at the right edge",
          { 500, 480, 100, 40, 30, 3, 1.0f, 1.0f, 0.0f, 0.0f },
          { 460, 130, 40, 20 } },
        { "right", { 500, 200, 100, 40, 30, 2, 2.0f, 1.0f, 0.0f, 0.0f }, { 240, 105, 80, 20 } },
        { "right, offsets", { 500, 200, 100, 40, 30, 2, 2.0f, 1.0f, 0.25f, 1.0f }, { 260, 85, 80, 20 } },
        { "left", { 500, 200, 100, 40, 30, 1, 2.0f, 1.0f, 0.0f, 0.0f }, { 120, 105, 80, 20 } },
        { "left, offsets", { 500, 200, 100, 40, 30, 1, 2.0f, 1.0f, -0.25f, -1.0f }, { 100, 125, 80, 20 } },
        { "line height from the top level's width",
          { 1000, 0, 0, 10, 10, 2, 1.0f, 1.0f, 0.0f, 0.0f },
          { 10, -15, 10, 41 } },
        { "truncated products", { 513, 0, 0, 33, 10, 2, 1.5f, 1.0f, 0.0f, 0.0f }, { 33, -5, 49, 21 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(computeTooltipBounds(c.placement), c.expected) << c.what;

    // Any facing other than 0 to 3 must throw invalid_argument with this exact message.
    for (const int facing : { -1, 4, 5 })
    {
        try
        {
            computeTooltipBounds({ 500, 0, 0, 10, 10, facing, 1.0f, 1.0f, 0.0f, 0.0f });
            ADD_FAILURE() << "facing " << facing << " accepted";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), "invalid tooltip facing value");
        }
    }
}

TEST(TooltipInfo, StartsWithoutActionLines)
{
    const TooltipInfo info("Gain", { 1, 2, 3, 4 }, 3);
    EXPECT_EQ(info.text, "Gain");
    EXPECT_EQ(info.bounds, juce::Rectangle<int>(1, 2, 3, 4));
    EXPECT_EQ(info.facing, 3);
    // All four action fields must be empty or null on a new TooltipInfo.
    EXPECT_FALSE(info.lmbIcon || info.lmbAction || info.rmbIcon || info.rmbAction);
    EXPECT_TRUE(info.componentName.empty());
}
