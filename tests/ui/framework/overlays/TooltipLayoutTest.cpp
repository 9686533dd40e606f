/*
 * Checks the pure tooltip geometry without any window: the panel rectangle for a control, the
 * layout of the label and action lines inside it, and the border thickness for a top-level width.
 * It also checks how growTooltipPanel scales the panel away from its control, and how
 * tweenProgress maps elapsed time to 0..1. The layout tests feed the result of
 * computeTooltipBounds into computeTooltipLayout, as the overlay does.
 */
#include "ui/framework/basics/Easing.h"
#include "ui/framework/overlays/TooltipLayout.h"

#include <gtest/gtest.h>

TEST(TooltipLayout, ActionLineDoublesThePanelUpwardsAndSplitsTheLines)
{
    // A control at (400, 300, 100, 30) in a top level 1000 wide: one line is 41 px high.
    const auto bounds = computeTooltipBounds({ 1000, 400, 300, 100, 30, 0, 2.0f, 1.0f, 0.0f, 0.0f });
    // The panel is centred over the control at twice its width: 400 + 50 - 100 = 350 and 300 - 41
    // = 259.
    ASSERT_EQ(bounds, juce::Rectangle<int>(350, 259, 200, 41));

    TooltipInfo plain("Gain", bounds, 0);
    const auto one = computeTooltipLayout(plain, 1000);
    EXPECT_FALSE(one.hasActions);
    EXPECT_EQ(one.background, juce::Rectangle<int>(350, 259, 200, 41));
    EXPECT_EQ(one.border, juce::Rectangle<int>(347, 256, 206, 47)) << "3 px border at width 1000";
    // The label is a zero-height line through the panel's middle, 259 + 20 = 279.
    EXPECT_EQ(one.label, juce::Rectangle<int>(350, 279, 200, 0));
    EXPECT_TRUE(one.leftAction.isEmpty() && one.leftAction.getPosition().isOrigin());
    EXPECT_TRUE(one.rightAction.isEmpty() && one.rightAction.getPosition().isOrigin());

    TooltipInfo both("Gain", bounds, 0);
    both.lmbAction = L"drag";
    both.rmbAction = L"reset";
    const auto two = computeTooltipLayout(both, 1000);
    EXPECT_TRUE(two.hasActions);
    // Adding any action line adds a second 41 px line above: 259 - 41 = 218.
    EXPECT_EQ(two.background, juce::Rectangle<int>(350, 218, 200, 82)) << "82 high, starting 41 higher";
    EXPECT_EQ(two.border, two.background.expanded(3));
    EXPECT_EQ(two.label, juce::Rectangle<int>(350, 238, 200, 0)) << "middle of the upper line";
    EXPECT_EQ(two.leftAction, juce::Rectangle<int>(350, 279, 200, 0)) << "middle of the lower line";
    EXPECT_EQ(two.rightAction, two.leftAction);

    TooltipInfo rightOnly("Gain", bounds, 0);
    rightOnly.rmbAction = L"reset";
    const auto right = computeTooltipLayout(rightOnly, 1000);
    EXPECT_TRUE(right.hasActions);
    EXPECT_EQ(right.background.getHeight(), 82);
    // A missing left action gets an empty rectangle at the origin, not a zero-size line.
    EXPECT_EQ(right.leftAction, juce::Rectangle<int>());
    EXPECT_EQ(right.rightAction, juce::Rectangle<int>(350, 279, 200, 0));
}

TEST(TooltipLayout, BorderThicknessFollowsTheTopLevelWidth)
{
    // The thickness is at least 1 px, steps from 1 to 2 between 606 and 607, and is 5 at both 2000
    // and 5000.
    const std::pair<int, int> cases[] = { { 0, 1 },    { 200, 1 },  { 606, 1 },  { 607, 2 },
                                          { 1000, 3 }, { 1500, 4 }, { 2000, 5 }, { 5000, 5 } };
    for (const auto& [width, thickness] : cases)
        EXPECT_EQ(tooltipBorderThickness(width), thickness) << width;
}

TEST(TooltipLayout, PanelGrowsAwayFromItsControlOnEverySide)
{
    const juce::Rectangle<int> full{ 100, 50, 80, 40 };
    struct Case
    {
        int facing;
        float e;
        juce::Rectangle<int> expected;
    };
    // At e = 0.5 facing 0 halves the height and keeps the bottom edge: 40 * 0.5 = 20 and y = 90 -
    // 20 = 70. At e = 1.1 the height is 44 and y = 90 - 44 = 46.
    const Case cases[] = {
        { 0, 0.5f, { 100, 70, 80, 20 } }, // above: bottom edge fixed
        { 1, 0.5f, { 140, 50, 40, 40 } }, // left: right edge fixed
        { 2, 0.5f, { 100, 50, 40, 40 } }, // right: left edge fixed
        { 3, 0.5f, { 100, 50, 80, 20 } }, // below: top edge fixed
        { 0, 0.0f, { 100, 90, 80, 0 } },  { 1, 0.0f, { 180, 50, 0, 40 } },
        { 0, 1.1f, { 100, 46, 80, 44 } },                    // the overshoot reaches past the full size
        { 2, 1.1f, { 100, 50, 88, 40 } }, { 7, 0.5f, full }, // an unknown facing is left whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(growTooltipPanel(full, c.facing, c.e), c.expected) << "facing " << c.facing << ", e " << c.e;
    // At e = 1 every valid facing returns the full rectangle.
    for (int facing = 0; facing < 4; ++facing)
        EXPECT_EQ(growTooltipPanel(full, facing, 1.0f), full) << facing;
}

TEST(TweenProgress, RisesLinearlyAndJumpsWhenTheTweenTakesNoTime)
{
    struct Case
    {
        float elapsed, start, duration, expected;
    };
    // The progress is (elapsed - start) / duration, clamped to 0..1, so (0.3 - 0.25) / 0.1 = 0.5.
    // A zero or negative duration gives 0 before start and 1 from start on.
    const Case cases[] = {
        { 0.0f, 0.25f, 0.1f, 0.0f }, { 0.3f, 0.25f, 0.1f, 0.5f }, { 0.35f, 0.25f, 0.1f, 1.0f },
        { 2.0f, 0.25f, 0.1f, 1.0f }, { 0.1f, 0.25f, 0.0f, 0.0f }, { 0.25f, 0.25f, 0.0f, 1.0f },
        { 0.0f, 0.0f, 0.0f, 1.0f },  { 0.5f, 0.0f, -1.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        const float p = tweenProgress(c.elapsed, c.start, c.duration);
        EXPECT_FLOAT_EQ(p, c.expected) << c.elapsed << " " << c.start << " " << c.duration;
        EXPECT_TRUE(std::isfinite(p));
    }
}
