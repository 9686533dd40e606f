/*
 * Drives the tooltip and explanation overlays of a 1000 x 400 ControlScene by calling their timer
 * callbacks by hand, and checks their bounds, text alpha and rendered pixels. A hover starts the
 * tooltip; it waits for its delay, then grows from the control's edge with an overshoot while its
 * text fades in over the second half of the tween. Explanations appear only in help mode and
 * unroll over a set duration, and their text appears only after half of that time. The tests also
 * cover timings of zero, null tooltips, mouse pass-through and a scene clock that jumps further
 * than one tick.
 */
#include "support/ControlScene.h"

#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/ButtonComponent.h"
#include "ui/framework/basics/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class OverlaysGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        // A 1000 px wide top level gives 41 px tooltip lines and a 3 px border, the values used in
        // the expected rectangles below.
        scene = std::make_unique<ControlScene>(1000, 400);
        // The tests drive both animations tick by tick.
        scene->tooltip.stopTimer();
        scene->explanation.stopTimer();
        scene->tooltip.addComponents();
        scene->explanation.addComponents();
        // These timings are the 0.25 s and 0.15 s used throughout the tests' tick targets.
        scene->tooltip.delay = 0.25f;
        scene->tooltip.tweenTime = 0.15f;
        scene->tooltip.labelColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        scene->tooltip.border.componentColor = Color(0.2f, 0.2f, 0.2f, 1.0f);
        scene->tooltip.background.componentColor = Color(0.1f, 0.1f, 0.4f, 1.0f);
    }

    void TearDown() override
    {
        if (scene == nullptr)
            return;
        scene->window.detach();
        EXPECT_EQ(scene->window.takeGLErrors(), std::vector<std::string>{});
        scene.reset();
    }

    // Ticks the tooltip until its elapsed time reaches `seconds` (within one tick).
    void tickTooltipTo(float seconds)
    {
        // Stops at the first tick that brings elapsed within half of 1/120 s of the target, or
        // past it, so float drift cannot add one tick too many.
        while (scene->tooltip.elapsed + 0.5f / 120.0f < seconds)
            scene->tooltip.timerCallback();
    }

    ButtonComponent& makeButton(juce::Rectangle<int> bounds, int facing)
    {
        // The counter gives every button made in a test its own name.
        auto& button = scene->make<ButtonComponent>("button" + std::to_string(count++));
        button.setBounds(bounds);
        // With no offsets and a width factor of 2, a 100 px wide button gets a 200 px wide panel.
        button.setTooltipPlacement(facing, 2.0f, 1.0f, 0.0f, 0.0f);
        button.setTooltip("Turns the thing on");
        return button;
    }

    std::unique_ptr<ControlScene> scene;
    int count = 0;
};
} // namespace

TEST_F(OverlaysGL, HoverTooltipWaitsForItsDelayThenGrowsAndFadesIn)
{
    auto& button = makeButton({ 400, 200, 100, 40 }, 0);
    mouse::enter(button);
    ASSERT_NE(scene->tooltip.info, nullptr);
    const auto full = scene->tooltip.info->bounds;
    // Facing 0 puts the panel above the button: x = 400 + 50 - 100 = 350 and y = 200 - 41 = 159.
    EXPECT_EQ(full, juce::Rectangle<int>(350, 159, 200, 41));

    // Stops one tick short of the delay, when the panel must still have empty bounds.
    tickTooltipTo(0.25f - 1.0f / 120.0f);
    EXPECT_TRUE(scene->tooltip.background.getBounds().isEmpty()) << "nothing before the delay";
    scene->tooltip.timerCallback(); // the tick that passes 0.25 s lays it out
    EXPECT_EQ(scene->tooltip.backgroundBounds, full);
    // The border target is the panel expanded by the 3 px thickness for this width.
    EXPECT_EQ(scene->tooltip.borderBounds, full.expanded(3));
    EXPECT_LT(scene->tooltip.background.getHeight(), full.getHeight()) << "growing from nothing";
    EXPECT_EQ(scene->tooltip.labelText.getText(), L"Turns the thing on");
    EXPECT_EQ(scene->tooltip.getTextAlpha(), 0.0f);

    // 0.25 + 0.1125 is three quarters of the 0.15 s tween after the delay.
    tickTooltipTo(0.25f + 0.075f + 0.0375f); // three quarters of the tween
    // The text starts fading at half the tween, so at three quarters it is halfway in.
    EXPECT_NEAR(scene->tooltip.getTextAlpha(), 0.5f, 0.06f) << "fading in over the second half";
    tickTooltipTo(0.40f);
    EXPECT_EQ(scene->tooltip.background.getBounds(), full);
    EXPECT_NEAR(scene->tooltip.getTextAlpha(), 1.0f, 1e-4f);
    for (int i = 0; i < 30; ++i)
        scene->tooltip.timerCallback();
    EXPECT_EQ(scene->tooltip.background.getBounds(), full) << "settled at full size";
    EXPECT_EQ(scene->tooltip.border.getBounds(), full.expanded(3));
    EXPECT_EQ(scene->tooltip.getTextAlpha(), 1.0f) << "and fully opaque";

    // On screen: the panel's colour, the text over it, both above the button.
    ASSERT_TRUE(scene->attach());
    scene->render();
    // (The white text glows a little over the panel.)
    EXPECT_NEAR(scene->pixel(352, 162)[2], 0.4 * 255, 12) << "inside the panel, away from the text";
    EXPECT_NEAR(scene->pixel(352, 162)[0], 0.1 * 255, 12);
    EXPECT_GT(scene->brightest(full.reduced(40, 8)), 200) << "white text on the panel";
    // Row 157 lies in the border band between the border's top at 156 and the panel's top at 159;
    // the border colour 0.2 gives about 51 on every channel.
    const auto border = scene->pixel(450, 157);
    EXPECT_NEAR(border[0], 51, 12) << "the border";
    EXPECT_NEAR(border[0], border[2], 2);
    EXPECT_EQ(scene->pixel(450, 100), (std::array<int, 3>{ 0, 0, 0 }));

    mouse::exit(button);
    // Leaving the button drops the tooltip's info at once, with no fade-out.
    EXPECT_EQ(scene->tooltip.info, nullptr);
    scene->render();
    EXPECT_EQ(scene->brightest(full.expanded(4)), 0) << "hidden";
}

TEST_F(OverlaysGL, PanelGrowsFromTheControlsEdgeForEveryFacing)
{
    struct Case
    {
        int facing;
        std::function<bool(juce::Rectangle<int>, juce::Rectangle<int>)> edgeKept;
    };
    const Case cases[] = {
        // The far edge moves by truncated products, so the kept edge may wander by one pixel.
        { 0, [](auto r, auto f)
          { return std::abs(r.getBottom() - f.getBottom()) <= 1 && r.getHeight() < f.getHeight(); } },
        { 1, [](auto r, auto f) { return std::abs(r.getRight() - f.getRight()) <= 1 && r.getWidth() < f.getWidth(); } },
        { 2, [](auto r, auto f) { return r.getX() == f.getX() && r.getWidth() < f.getWidth(); } },
        { 3, [](auto r, auto f) { return r.getY() == f.getY() && r.getHeight() < f.getHeight(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.facing);
        auto& button = makeButton({ 400, 200, 100, 40 }, c.facing);
        mouse::enter(button);
        // 20 % into the tween: the panel is partly grown and the text is still invisible.
        tickTooltipTo(0.25f + 0.15f * 0.2f);
        const auto full = scene->tooltip.backgroundBounds;
        ASSERT_FALSE(full.isEmpty());
        EXPECT_TRUE(c.edgeKept(scene->tooltip.background.getBounds(), full))
            << scene->tooltip.background.getBounds().toString() << " of " << full.toString();
        EXPECT_TRUE(c.edgeKept(scene->tooltip.border.getBounds(), scene->tooltip.borderBounds));
        EXPECT_EQ(scene->tooltip.getTextAlpha(), 0.0f);
        // The overshoot carries the panel past its full size before it settles.
        tickTooltipTo(0.25f + 0.15f * 0.6f);
        const auto over = scene->tooltip.background.getBounds();
        // Comparing areas works for every facing, whichever axis grows.
        EXPECT_GT(over.getWidth() * over.getHeight(), full.getWidth() * full.getHeight());
        tickTooltipTo(0.45f);
        EXPECT_EQ(scene->tooltip.background.getBounds(), full);
        // Leaving resets the tooltip, so the next case's button starts from a fresh delay.
        mouse::exit(button);
    }
}

TEST_F(OverlaysGL, ActionLineDoublesTheHeightAndZeroTimingsShowAtOnce)
{
    // Facing 0 (above) with a 41 px line; the action line doubles the height.
    auto info = std::make_unique<TooltipInfo>("Level", juce::Rectangle<int>(300, 200, 200, 41), 2);
    info->lmbAction = L"drag to change";
    info->rmbAction = L"reset";
    scene->showTooltip(std::move(info), true);
    // The extra 41 px line is added upwards: y = 200 - 41 = 159 and the height is 82.
    EXPECT_EQ(scene->tooltip.background.getBounds(), juce::Rectangle<int>(300, 159, 200, 82));
    // The label sits in the middle of the upper line, 159 + 20 = 179. The left action sits in the
    // middle of the lower line, 200 + 20 = 220, and both have zero height.
    EXPECT_EQ(scene->tooltip.labelText.getBounds(), juce::Rectangle<int>(300, 179, 200, 0));
    EXPECT_EQ(scene->tooltip.leftActionText.getBounds(), juce::Rectangle<int>(300, 220, 200, 0));
    EXPECT_EQ(scene->tooltip.leftActionText.getText(), std::wstring(1, wchar_t(0x0700)) + L"drag to change");
    EXPECT_EQ(scene->tooltip.rightActionText.getText(), L"reset" + std::wstring(1, wchar_t(0x0701)));
    EXPECT_FLOAT_EQ(scene->tooltip.getTextAlpha(), 1.0f);

    // A theme may set the delay and the tween to 0: a hover tooltip then shows whole on the first tick, and an
    // immediate one at once, without any division by zero.
    scene->tooltip.delay = 0.0f;
    scene->tooltip.tweenTime = 0.0f;
    // Both a hover show and an immediate show must reach full size and full alpha on the first
    // tick.
    for (bool immediate : { false, true })
    {
        SCOPED_TRACE(immediate);
        scene->hideTooltip();
        scene->showTooltip(std::make_unique<TooltipInfo>("Now", juce::Rectangle<int>(100, 100, 120, 41), 0), immediate);
        scene->tooltip.timerCallback();
        EXPECT_EQ(scene->tooltip.background.getBounds(), juce::Rectangle<int>(100, 100, 120, 41));
        EXPECT_FLOAT_EQ(scene->tooltip.getTextAlpha(), 1.0f);
        for (int i = 0; i < 5; ++i)
            scene->tooltip.timerCallback();
        EXPECT_EQ(scene->tooltip.background.getBounds(), juce::Rectangle<int>(100, 100, 120, 41));
        EXPECT_TRUE(std::isfinite(scene->tooltip.getTextAlpha()));
    }
    // A null tooltip is ignored.
    scene->showTooltip(nullptr, false);
    scene->showTooltip(nullptr, true);
    ASSERT_NE(scene->tooltip.info, nullptr);
    EXPECT_EQ(scene->tooltip.info->text, "Now");
}

TEST_F(OverlaysGL, OverlayPartsNeverTakeTheMouse)
{
    auto& button = makeButton({ 400, 200, 100, 40 }, 0);
    auto& other = makeButton({ 350, 150, 200, 45 }, 3); // lies under the first button's tooltip
    mouse::enter(button);
    tickTooltipTo(0.5f);
    ASSERT_TRUE(scene->tooltip.background.getBounds().contains(juce::Point<int>(450, 170)));
    // The tooltip covers (450, 170), yet the hit test returns the button beneath it.
    EXPECT_EQ(scene->window.getComponentAt(450, 170), &other) << "a shown tooltip lets the mouse through";

    scene->explanation.backgroundTarget = { 350, 150, 200, 45 };
    scene->explanation.borderTarget = { 348, 148, 204, 49 };
    scene->helpMode = true;
    // Only in help mode does showExplanation show anything.
    scene->showExplanation(std::make_unique<ExplanationInfo>(ExplanationInfo{ "Title\n\nBody" }));
    for (int i = 0; i < 30; ++i)
        scene->explanation.timerCallback();
    // Hidden after fully unrolling, so the panel still has its full bounds while it lets the mouse
    // through.
    scene->hideExplanation();
    ASSERT_EQ(scene->explanation.backgroundPanel.getBounds(), scene->explanation.backgroundTarget)
        << "a hidden panel keeps its bounds";
    EXPECT_EQ(scene->window.getComponentAt(450, 170), &other) << "the hidden panel lets the mouse through";
}

TEST_F(OverlaysGL, ExplanationUnrollsAndFadesItsTextIn)
{
    auto& button = makeButton({ 100, 300, 100, 40 }, 0);
    button.setExplanation("Menu\n\nOpens the preset and theme menu.");
    auto& explanation = scene->explanation;
    explanation.backgroundTarget = { 500, 20, 400, 200 };
    explanation.borderTarget = { 498, 18, 404, 204 };
    explanation.backgroundColour = Color(0.0f, 0.0f, 0.3f, 1.0f);
    explanation.textColour = Color(1.0f, 1.0f, 1.0f, 1.0f);
    // With 0.2 s over 24 ticks, each tick adds 1/120 s, and the text waits for the twelfth.
    explanation.duration = 0.2f;

    mouse::enter(button);
    EXPECT_EQ(explanation.info, nullptr) << "explanations only in help mode";
    mouse::exit(button);
    scene->helpMode = true;
    mouse::enter(button);
    ASSERT_NE(explanation.info, nullptr);
    EXPECT_EQ(explanation.info->text, "Menu\n\nOpens the preset and theme menu.");
    EXPECT_EQ(scene->tooltip.info, nullptr) << "no tooltips in help mode";

    juce::Image image(juce::Image::ARGB, 1000, 400, true);
    // Counts the pixels with non-zero alpha that paintText draws into a freshly cleared 1000 x 400
    // image.
    const auto textPixels = [&]
    {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        explanation.paintText(g);
        int lit = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 1000; ++x)
                lit += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return lit;
    };

    explanation.timerCallback();
    // After one tick of 24 the panel has its target width and int(200 * easeOutQuart(1/24)) of its
    // height, unrolling from the top.
    EXPECT_EQ(explanation.backgroundPanel.getBounds(),
              juce::Rectangle<int>(500, 20, 400, int(200 * easeOutQuart(1.0f / 24.0f))));
    EXPECT_EQ(textPixels(), 0);
    for (int i = 1; i < 11; ++i)
        explanation.timerCallback();
    // After 11 ticks the progress is 11/24, still short of half.
    EXPECT_EQ(textPixels(), 0) << "the text waits for half the unroll";
    for (int i = 11; i < 24; ++i)
        explanation.timerCallback();
    EXPECT_EQ(explanation.backgroundPanel.getBounds(), explanation.backgroundTarget);
    EXPECT_EQ(explanation.borderPanel.getBounds(), explanation.borderTarget);
    const int lit = textPixels();
    EXPECT_GT(lit, 500);
    juce::Rectangle<int> inked;
    // Builds the bounding box of all inked pixels, to check the text stays 5 px inside the panel.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 1000; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                inked = inked.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : inked.getUnion({ x, y, 1, 1 });
    EXPECT_TRUE(explanation.backgroundTarget.reduced(5).contains(inked)) << inked.toString();

    // The panels are drawn in the frame in their colour.
    ASSERT_TRUE(scene->attach());
    scene->render();
    // (880, 200) lies inside the 400 x 200 panel at (500, 20); its blue 0.3 gives about 77.
    EXPECT_NEAR(scene->pixel(880, 200)[2], 0.3 * 255, 2);

    // Hidden: no text, transparent panels.
    mouse::exit(button);
    EXPECT_EQ(textPixels(), 0);
    scene->render();
    EXPECT_EQ(scene->pixel(880, 200), (std::array<int, 3>{ 0, 0, 0 }));

    // An unroll time of 0 shows everything on the first tick.
    explanation.duration = 0.0f;
    mouse::enter(button);
    explanation.timerCallback();
    EXPECT_EQ(explanation.backgroundPanel.getBounds(), explanation.backgroundTarget);
    // The same number of lit pixels shows the text laid out exactly as in the slow unroll.
    EXPECT_EQ(textPixels(), lit);
}

TEST(ExplanationComponent, FontHeightFollowsTheTopLevelWidth)
{
    // The three expected heights are not proportional to the width; each is checked within 1e-3.
    for (const auto& [width, height] :
         { std::pair{ 512, 14.45f }, std::pair{ 1000, 28.05f }, std::pair{ 2000, 42.5f } })
        EXPECT_NEAR(ExplanationComponent::fontHeightFor(width), height, 1e-3f) << width;
}

TEST_F(OverlaysGL, HoverTooltipKeepsTimeWhenTheTicksComeLate)
{
    // A busy message thread: the 8 ms timer's ticks arrive every 60 ms. The tooltip must still be there, grown and
    // with its text, once its delay and tween have passed in real time, not after twice as many ticks.
    auto& button = makeButton({ 400, 200, 100, 40 }, 0);
    ASSERT_TRUE(scene->attach());
    mouse::enter(button);
    const auto full = scene->tooltip.info->bounds;
    // Eight ticks of 60 ms bring the clock to 0.48 s, past the 0.4 s of delay and tween; ticks of
    // 1/120 s would need 48.
    for (float passed = 0.0f; passed < 0.25f + 0.15f + 0.06f; passed += 0.06f)
    {
        // The time is atomic, so it is read with load and written back as a whole.
        scene->manualClock->time = scene->manualClock->time.load() + 0.06f;
        scene->tooltip.timerCallback();
    }
    EXPECT_EQ(scene->tooltip.background.getBounds(), full);
    EXPECT_FLOAT_EQ(scene->tooltip.getTextAlpha(), 1.0f);
    scene->render();
    EXPECT_GT(scene->brightest(full.reduced(40, 8)), 200) << "the text is on the panel";
}
