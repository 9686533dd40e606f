/*
 * Tests the slider, button, cycle button and background controls in a GL scene, checking parameter
 * values, gesture pairing, tooltips and the pixels that are drawn. The ControlsGL fixture builds a
 * ControlScene for each test and skips the test when there is no display. It stops the tooltip and
 * explanation timers so the tests can step them, and at teardown it detaches the window and
 * requires an empty GL error list. Controls come from scene->make, are bound to named parameters
 * in scene->parameters and are driven by the mouse helpers. The unbound slider test runs on
 * ControlTestServices alone, without the fixture.
 */
#include "support/ControlScene.h"
#include "support/ControlTestContext.h"

#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/ButtonComponent.h"
#include "ui/framework/CycleButtonComponent.h"
#include "ui/framework/SliderComponent.h"

#include <initializer_list>

#include <gtest/gtest.h>

namespace
{
class ControlsGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a display no GL window can be made, so the test is skipped and scene stays null,
        // which TearDown checks for.
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        scene = std::make_unique<ControlScene>();
        scene->tooltip.stopTimer(); // the tests drive the animation themselves
        scene->explanation.stopTimer();
        // A nonzero delay lets the tooltip test tell a hover tooltip that is still waiting apart
        // from a value tooltip that appears at full size at once.
        scene->tooltip.delay = 0.25f;
        scene->tooltip.tweenTime = 0.15f;
    }

    void TearDown() override
    {
        // A skipped SetUp leaves scene null, so there is nothing to detach or check.
        if (scene == nullptr)
            return;
        // Detaching first closes the context, so takeGLErrors sees every error from every frame
        // drawn, including any raised while closing.
        scene->window.detach();
        EXPECT_EQ(scene->window.takeGLErrors(), std::vector<std::string>{});
        scene.reset();
    }

    // Every gesture that reached the parameter was opened and closed in pairs and carried every value change.
    void expectCompleteGestures(const std::string& id, int pairs)
    {
        // The record counts the gestures begun and ended, whether one is still open, whether an
        // end came without a begin, and how many value changes arrived with no gesture open.
        const auto g = scene->parameters.gesturesOf(id);
        EXPECT_EQ(g.begun, pairs) << id;
        EXPECT_EQ(g.ended, pairs) << id;
        EXPECT_FALSE(g.open) << id;
        EXPECT_FALSE(g.unpaired) << id;
        EXPECT_EQ(g.changesOutside, 0) << id << ": a value arrived outside a gesture";
    }

    std::unique_ptr<ControlScene> scene;
};

// Runs f and returns the message of any std::invalid_argument it throws. Other exception types are
// not caught and pass through. If nothing is thrown it returns the fixed text "nothing thrown", so
// a missing throw shows up as a readable mismatch.
std::string thrownText(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const std::invalid_argument& e)
    {
        return e.what();
    }
    return "nothing thrown";
}
} // namespace

TEST_F(ControlsGL, SliderMovesItsParameterByDragFineDragWheelAndDoubleClickInCompleteGestures)
{
    // The slider is 200 px wide over the range 0 to 10 and starts at 5, so every 50 px of normal
    // drag moves the value by 2.5.
    auto& slider = scene->make<SliderComponent>("slider");
    slider.setBounds(100, 100, 200, 40);
    slider.connectToApvtsParameter(scene->parameters.apvts, "Level");
    EXPECT_FLOAT_EQ(slider.currentValue, 5.0f);
    EXPECT_FLOAT_EQ(slider.normalisedValue, 0.5f);
    EXPECT_FLOAT_EQ(slider.minimum, 0.0f);
    EXPECT_FLOAT_EQ(slider.maximum, 10.0f);
    EXPECT_FLOAT_EQ(slider.wheelStep, 0.1f);
    EXPECT_EQ(slider.label.get(), "Level");
    int changes = 0;
    // Counts onChange calls, which are checked against the expected total once every step has run.
    slider.onChange = [&] { ++changes; };

    struct Step
    {
        const char* what;
        std::function<void()> act;
        float value;
        int gestures; // complete gestures that reached the parameter so far
    };
    // Left button with the third flag set, which the steps and cases below treat as fine movement.
    const auto shift = mouse::buttons(true, false, true);
    // Each drag arrives as several events; the parameter snaps every value to its 0.1 grid, which must neither
    // lose nor add travel.
    const std::vector<Step> steps{
        { "drag 50 px right",
          [&]
          {
              mouse::press(slider, { 10, 20 });
              mouse::drag(slider, { 10, 20 }, { 60, 20 });
              // From 5: 50 px over 200 px of a range of 10 gives 5 + 2.5 = 7.5.
              mouse::release(slider, { 60, 20 });
          },
          7.5f, 1 },
        { "fine drag 40 px right",
          [&]
          {
              mouse::press(slider, { 10, 20 }, shift);
              mouse::drag(slider, { 10, 20 }, { 50, 20 }, shift);
              // At normal speed 40 px would be 2.0, but the fine drag moves a quarter as far, so
              // the value goes from 7.5 to 8.0.
              mouse::release(slider, { 50, 20 }, shift);
          },
          8.0f, 2 },
        { "drag past the end, then back",
          [&]
          {
              mouse::press(slider, { 10, 20 });
              // 400 px of travel would add 20, so the value clamps at 10. The 20 px back then give
              // 9.0, which shows that travel past the end is not saved up.
              mouse::drag(slider, { 10, 20 }, { 410, 20 });
              mouse::drag(slider, { 410, 20 }, { 390, 20 });
              mouse::release(slider, { 390, 20 });
          },
          9.0f, 3 },
        { "slow drag left, one pixel at a time",
          [&]
          {
              mouse::press(slider, { 30, 20 });
              // Each 1 px step is 0.05 of value, half a grid step, yet the 20 steps together must
              // give exactly -1.0, from 9.0 to 8.0.
              for (int x = 29; x >= 10; --x)
                  mouse::drag(slider, { x + 1, 20 }, { x, 20 });
              mouse::release(slider, { 10, 20 });
          },
          8.0f, 4 },
        { "right-button drag",
          [&]
          {
              const auto right = mouse::buttons(false, true);
              // A right-button drag leaves the value at 8.0, but the gesture count still rises to
              // 5, so the press and release still open and close a gesture.
              mouse::press(slider, { 10, 20 }, right);
              mouse::drag(slider, { 10, 20 }, { 110, 20 }, right);
              mouse::release(slider, { 110, 20 }, right);
          },
          8.0f, 5 },
        { "wheel up",
          [&] {
              // One notch up adds 0.3 here, from 8.0 to 8.3, even though wheelStep reads 0.1.
              mouse::wheel(slider, { 10, 20 }, 1.0f);
          },
          8.3f, 6 },
        { "wheel down",
          [&] {
              mouse::wheel(slider, { 10, 20 }, -1.0f);
          },
          8.0f, 7 },
        { "fine wheel down",
          [&] {
              // The fine notch moves 0.1, a third of the normal 0.3.
              mouse::wheel(slider, { 10, 20 }, -1.0f, mouse::buttons(false, false, true));
          },
          7.9f, 8 },
        { "double-click",
          [&]
          {
              slider.doubleClickValue = 5.0f;
              // The gesture count jumps from 8 to 11, so a double-click records three complete
              // gestures while it sets the value to doubleClickValue.
              mouse::doubleClick(slider, { 10, 20 });
          },
          5.0f, 11 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        // valueOf returns the value in parameter units (7.5, not 0.75), while normalisedValue is
        // that value divided by the range of 10.
        EXPECT_NEAR(scene->parameters.valueOf("Level"), step.value, 1e-4f);
        EXPECT_NEAR(slider.currentValue, step.value, 1e-4f);
        EXPECT_NEAR(slider.normalisedValue, step.value / 10.0f, 1e-4f);
        expectCompleteGestures("Level", step.gestures);
    }
    // The sum counts four onChange calls for each mouse::drag call: one call in each of the first
    // two steps, two in the past-the-end step and twenty in the slow step, plus one for the
    // double-click. The wheel steps and the right-button drag add nothing.
    EXPECT_EQ(changes, 4 + 4 + 8 + 20 * 4 + 1) << "every left-button drag event, and the double-click";

    // A host change moves the slider without a gesture or a tooltip.
    scene->parameters.setFromHost("Level", 0.2f);
    // setFromHost takes a normalised value, so 0.2 gives 2.0 on the 0 to 10 range.
    EXPECT_NEAR(slider.currentValue, 2.0f, 1e-4f);
    EXPECT_NEAR(slider.normalisedValue, 0.2f, 1e-4f);
    EXPECT_EQ(scene->tooltip.info, nullptr);

    // Binding to a name the parameter tree lacks throws std::invalid_argument with this exact
    // message.
    EXPECT_EQ(thrownText([&] { slider.connectToApvtsParameter(scene->parameters.apvts, "Nope"); }),
              "cannot bind slider to parameter with name 'Nope'");
}

TEST(SliderComponent, UnboundSliderMovesByItsOwnSettings)
{
    // Each case builds its own slider on these services with no parameter behind it, so the range
    // is 0 to 1 and every case starts from 0.
    ControlTestServices services;
    struct Case
    {
        const char* what;
        int dragMode;
        float deadFraction;
        std::function<void(SliderComponent&)> act;
        float expected;
    };
    const auto shift = mouse::buttons(true, false, true);
    const std::vector<Case> cases{
        { "50 px right", 0, 0.0f,
          [](auto& s)
          {
              mouse::press(s, { 0, 5 });
              mouse::drag(s, { 0, 5 }, { 50, 5 });
          },
          0.25f },
        { "50 px right, fine", 0, 0.0f,
          [&](auto& s)
          {
              mouse::press(s, { 0, 5 }, shift);
              mouse::drag(s, { 0, 5 }, { 50, 5 }, shift);
          },
          0.0625f },
        { "40 px up, dead fraction 0.2", 1, 0.2f,
          [](auto& s)
          {
              mouse::press(s, { 5, 80 });
              // The expected 0.5 equals 40 px over the 80 px that remain of the 100 px height once
              // the 0.2 dead fraction is taken off.
              mouse::drag(s, { 5, 80 }, { 5, 40 });
          },
          0.5f },
        { "past the end and back", 0, 0.0f,
          [](auto& s)
          {
              mouse::press(s, { 0, 5 });
              mouse::drag(s, { 0, 5 }, { 400, 5 });
              mouse::drag(s, { 400, 5 }, { 380, 5 });
          },
          0.9f },
        { "wheel notch", 0, 0.0f,
          [](auto& s) {
              mouse::wheel(s, { 0, 5 }, 1.0f);
          },
          0.075f },
        { "fine wheel notch", 0, 0.0f,
          [](auto& s) {
              mouse::wheel(s, { 0, 5 }, 1.0f, mouse::buttons(false, false, true));
          },
          0.01875f },
        { "right-button double-click", 0, 0.0f,
          [](auto& s)
          {
              s.doubleClickValue = 0.7f;
              mouse::doubleClick(s, { 0, 5 }, mouse::buttons(false, true));
          },
          0.0f },
        { "double-click", 0, 0.0f,
          [](auto& s)
          {
              s.doubleClickValue = 0.7f;
              mouse::doubleClick(s, { 0, 5 });
          },
          0.7f },
    };
    for (const auto& c : cases)
    {
        // Made inside the loop so that no case starts from the value another case left behind.
        SliderComponent slider(services.context);
        slider.setBounds(0, 0, 200, 100);
        slider.dragMode = c.dragMode;
        slider.deadFraction = c.deadFraction;
        c.act(slider);
        EXPECT_NEAR(slider.normalisedValue, c.expected, 1e-5f) << c.what;
        EXPECT_NEAR(slider.currentValue, c.expected, 1e-5f) << c.what;
    }
}

TEST_F(ControlsGL, SliderShowsItsValueTooltipAtOnceWhilePressedAndAfterWheelAndDoubleClick)
{
    auto& slider = scene->make<SliderComponent>("slider");
    slider.setBounds(100, 100, 200, 40);
    slider.connectToApvtsParameter(scene->parameters.apvts, "Level");
    slider.setHoverTooltipFunction(
        [&] { return std::make_unique<TooltipInfo>("Level", juce::Rectangle<int>(100, 60, 200, 41), 0); });
    slider.setValueTooltipFunction(
        [&](float v) {
            // The value tooltip prints the value with one decimal place, so the checks below
            // compare strings such as "6.0".
            return std::make_unique<TooltipInfo>(juce::String(v, 1).toStdString(),
                                                 juce::Rectangle<int>(100, 60, 200, 41), 0);
        });

    mouse::enter(slider);
    ASSERT_NE(scene->tooltip.info, nullptr);
    EXPECT_EQ(scene->tooltip.info->text, "Level") << "hover alone shows the hover tooltip";
    // With the 0.25 delay set in SetUp and the timers stopped, the background has not yet grown.
    EXPECT_TRUE(scene->tooltip.background.getBounds().isEmpty()) << "not before its delay";

    mouse::press(slider, { 10, 20 });
    // 20 px over 200 px of a range of 10 moves the value from 5 to 6.
    mouse::drag(slider, { 10, 20 }, { 30, 20 });
    ASSERT_NE(scene->tooltip.info, nullptr);
    EXPECT_EQ(scene->tooltip.info->text, "6.0");
    // While pressed, the value tooltip skips the delay and the tween, and is shown at its full
    // target rectangle with opaque text.
    EXPECT_EQ(scene->tooltip.background.getBounds(), juce::Rectangle<int>(100, 60, 200, 41)) << "full size at once";
    EXPECT_FLOAT_EQ(scene->tooltip.getTextAlpha(), 1.0f);
    mouse::release(slider, { 30, 20 });

    mouse::wheel(slider, { 10, 20 }, 1.0f);
    // The drag left 6.0, and one notch adds 0.3.
    EXPECT_EQ(scene->tooltip.info->text, "6.3");
    slider.doubleClickValue = 1.0f;
    mouse::doubleClick(slider, { 10, 20 });
    EXPECT_EQ(scene->tooltip.info->text, "1.0");
    mouse::exit(slider);
    // Leaving the slider clears the tooltip and empties its background at once.
    EXPECT_EQ(scene->tooltip.info, nullptr);
    EXPECT_TRUE(scene->tooltip.background.getBounds().isEmpty());
}

TEST_F(ControlsGL, ButtonAndCycleButtonStepTheirParametersAndFollowTheHost)
{
    auto& toggle = scene->make<ButtonComponent>("toggle");
    toggle.setBounds(100, 100, 120, 40);
    int toggleChanges = 0, toggleClicks = 0;
    toggle.onStateChange = [&] { ++toggleChanges; };
    toggle.onClick = [&] { ++toggleClicks; };
    toggle.connectToApvtsParameter(scene->parameters.apvts, "Enabled");
    EXPECT_EQ(toggle.label.get(), "Enabled");
    // Binding alone fires onStateChange once, before any click.
    EXPECT_EQ(toggleChanges, 1);

    mouse::click(toggle, { 5, 5 });
    EXPECT_EQ(scene->parameters.valueOf("Enabled"), 1.0f);
    EXPECT_EQ(toggle.currentValue, 1.0f);
    // Press and release with the right button.
    mouse::click(toggle, { 5, 5 }, mouse::buttons(false, true)); // any button toggles
    EXPECT_EQ(scene->parameters.valueOf("Enabled"), 0.0f);
    EXPECT_EQ(toggleClicks, 2);
    // Each click makes one complete gesture, so two clicks make two pairs.
    expectCompleteGestures("Enabled", 2);
    scene->parameters.setFromHost("Enabled", 1.0f);
    EXPECT_EQ(toggle.currentValue, 1.0f);
    // One change from binding, two from clicks and one from the host. The host change moves the
    // button without a gesture.
    EXPECT_EQ(toggleChanges, 4);

    auto& cycle = scene->make<CycleButtonComponent>("cycle");
    cycle.setBounds(300, 100, 120, 40);
    std::vector<int> seen;
    // The callback receives the state number, and binding fires it once with state 0.
    cycle.setOnStateChange([&](int s) { seen.push_back(s); });
    cycle.connectToApvtsParameter(scene->parameters.apvts, "Shape");
    // The bound parameter gives three states, 0 to 2, and clicking wraps from 2 back to 0.
    EXPECT_EQ(cycle.maxState, 2);
    EXPECT_EQ(cycle.label.get(), "Shape");
    std::vector<float> values;
    for (int i = 0; i < 4; ++i)
    {
        mouse::click(cycle, { 5, 5 });
        values.push_back(scene->parameters.valueOf("Shape"));
    }
    EXPECT_EQ(values, (std::vector<float>{ 1, 2, 0, 1 }));
    EXPECT_EQ(seen, (std::vector<int>{ 0, 1, 2, 0, 1 }));
    expectCompleteGestures("Shape", 4);
    // The host value is normalised, so 1.0 picks the top state, 2.
    scene->parameters.setFromHost("Shape", 1.0f);
    EXPECT_EQ(cycle.state, 2);
    EXPECT_EQ(seen.back(), 2);

    // An unbound cycle button still steps and wraps; a bool-bound one toggles.
    auto& loose = scene->make<CycleButtonComponent>("loose");
    mouse::click(loose, { 1, 1 });
    mouse::click(loose, { 1, 1 });
    // The unbound button starts at 0 and is back at 0 after two clicks, so it has two states
    // before it wraps.
    EXPECT_EQ(loose.state, 0);

    EXPECT_EQ(thrownText([&] { toggle.connectToApvtsParameter(scene->parameters.apvts, "Nope"); }),
              "cannot bind button to parameter with name 'Nope'");
    EXPECT_EQ(thrownText([&] { cycle.connectToApvtsParameter(scene->parameters.apvts, "Nope"); }),
              "cannot bind cycle button to parameter with name 'Nope'");
    // Binding to "Offset" is refused with this message, while binding to an unknown name gives the
    // "cannot bind" messages above.
    EXPECT_EQ(thrownText([&] { loose.connectToApvtsParameter(scene->parameters.apvts, "Offset"); }),
              "currently no support for cycle buttons with start value != 0");

    // A button that is not interactive neither toggles nor offers a tooltip; the empty tooltip is ignored.
    toggle.setTooltip("Turns it on");
    toggle.interactive = false;
    mouse::enter(toggle);
    EXPECT_EQ(scene->tooltip.info, nullptr);
    // Sixty timer steps are far more than the 0.25 delay needs, so no tooltip appears late either.
    for (int i = 0; i < 60; ++i)
        scene->tooltip.timerCallback();
    mouse::click(toggle, { 5, 5 });
    // The value stays at 1.0 from the earlier host change, so the click did not toggle the button.
    EXPECT_EQ(scene->parameters.valueOf("Enabled"), 1.0f);
    mouse::exit(toggle);
}

TEST_F(ControlsGL, LabelsBrightenOnHoverAndPressAndTurnGreyWhenBypassed)
{
    scene->manualClock->time = 10.0f; // past every hover tween
    auto& toggle = scene->make<ButtonComponent>("toggle");
    toggle.setBounds(100, 100, 240, 80);
    toggle.setLabel("MMM");
    toggle.labelScale = 2.0f;
    // A red channel of 0.25 stays below the point where the bloom pass would glow, so the peak
    // pixel reads as the label colour itself.
    toggle.labelColorOff = Color(0.25f, 0.1f, 0.1f, 1.0f); // below the glow threshold
    toggle.labelColorOn = Color(0.25f, 0.1f, 0.1f, 1.0f);
    auto& cycle = scene->make<CycleButtonComponent>("cycle");
    cycle.setBounds(500, 100, 240, 80);
    // Here the colour is green, so the loop reads channel 1 for the cycle button and channel 0 for
    // the toggle.
    cycle.label = "MMM";
    cycle.labelColour = Color(0.1f, 0.25f, 0.1f, 1.0f);
    ASSERT_TRUE(scene->attach());
    ASSERT_EQ(scene->failedPrograms, std::vector<std::string>{});

    // Renders a frame and returns the brightest pixel in the area by channel sum. It also checks
    // that a pixel two in from the top-left corner stays black.
    const auto probe = [&](juce::Rectangle<int> area)
    {
        scene->render();
        const auto corner = scene->pixel(area.getX() + 2, area.getY() + 2);
        EXPECT_EQ(corner, (std::array<int, 3>{ 0, 0, 0 })) << "the label stays inside its box";
        std::array<int, 3> peak{};
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = scene->pixel(x, y);
                if (p[0] + p[1] + p[2] > peak[0] + peak[1] + peak[2])
                    peak = p;
            }
        return peak;
    };

    struct Case
    {
        BaseComponent* control;
        int channel;
        float level;
    };
    for (const auto& c : { Case{ &toggle, 0, 0.25f }, Case{ &cycle, 1, 0.25f } })
    {
        const auto area = c.control->getBounds();
        SCOPED_TRACE(c.control->getName());
        const auto idle = probe(area);
        // Idle, the label draws at its own colour, 0.25 × 255 ≈ 64, within 3.
        EXPECT_NEAR(idle[size_t(c.channel)], c.level * 255, 3);
        mouse::enter(*c.control);
        // The clock is moved on by 10 s so that the hover tween has finished before the next
        // probe.
        scene->manualClock->time = 20.0f;
        const auto hovered = probe(area);
        // Hover brightens the label by 1.25 times, to about 80.
        EXPECT_NEAR(hovered[size_t(c.channel)], c.level * 1.25f * 255, 3);
        mouse::press(*c.control, { 3, 3 }, mouse::buttons(false, true));
        const auto pressed = probe(area);
        // Pressing, here with the right button, brightens it by 1.1 times instead.
        EXPECT_NEAR(pressed[size_t(c.channel)], c.level * 1.1f * 255, 3);
        // Releases the press by calling mouseUp directly, with an event built by hand at the press
        // point.
        c.control->mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 3, 3 }, {}, 1, 0, 0, 0,
                                            0, c.control, c.control, juce::Time(), { 3, 3 }, juce::Time(), 1, false));
        mouse::exit(*c.control);
        scene->manualClock->time = 30.0f;

        scene->parameters.setFromHost("Bypass", 1.0f);
        const auto grey = probe(area);
        // While bypassed, the label turns grey: all three channels are equal within 1, and not
        // dark.
        EXPECT_GT(grey[0], 10);
        EXPECT_NEAR(grey[0], grey[1], 1);
        EXPECT_NEAR(grey[1], grey[2], 1);
        // Bypass is turned off again so that the next control starts from its normal colour.
        scene->parameters.setFromHost("Bypass", 0.0f);
    }
}

TEST_F(ControlsGL, BrightControlGlowsBeyondItsRectangleWhileABackgroundDoesNot)
{
    auto& bright = scene->make<BaseComponent>("bright", BaseComponent::VertexFunction{});
    bright.setShaderName("flat_color");
    bright.componentColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    bright.setBounds(200, 120, 60, 60);
    auto& background = scene->make<BackgroundComponent>("background");
    background.componentColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    background.setBounds(700, 120, 60, 60);
    ASSERT_TRUE(scene->attach());
    scene->render();

    // Both centres are full white, so the glow test and the no-glow test start from the same
    // brightness.
    EXPECT_EQ(scene->pixel(230, 150), (std::array<int, 3>{ 255, 255, 255 }));
    EXPECT_EQ(scene->pixel(730, 150), (std::array<int, 3>{ 255, 255, 255 }));
    for (const auto& [dx, dy] : { std::pair{ -6, 0 }, std::pair{ 6, 0 }, std::pair{ 0, -6 }, std::pair{ 0, 6 } })
    {
        // ±6 picks a pixel 6 px outside the nearest edge of the 60 px square, at 194 or 265 across
        // and 114 or 185 down. A zero offset keeps the centre line.
        const int x = dx < 0 ? 200 + dx : (dx > 0 ? 259 + dx : 230);
        const int y = dy < 0 ? 120 + dy : (dy > 0 ? 179 + dy : 150);
        EXPECT_GT(scene->pixel(x, y)[0], 15) << "glow at " << x << ", " << y;
        // The background sits 500 px to the right, so the same offsets test the pixels around it.
        EXPECT_EQ(scene->pixel(x + 500, y)[0], 0) << "no glow around the background at " << x + 500 << ", " << y;
    }
    // This corner region is well over 100 px from the bright square, so no glow reaches it.
    EXPECT_EQ(scene->brightest({ 0, 0, 100, 60 }), 0) << "far from both";

    // Nothing drawn: the frame stays black through the bloom pass.
    bright.setVisible(false);
    background.setVisible(false);
    scene->render();
    // Even the whole window stays black when nothing is drawn.
    EXPECT_EQ(scene->brightest({ 0, 0, 1030, 300 }), 0);

    // The pass's levels follow the window: full, half, quarter, eighth.
    EXPECT_EQ(scene->bloom.getLevelWidth(0), 1030);
    // The levels use integer division: 300 / 8 = 37 and 1030 / 8 = 128.
    EXPECT_EQ(scene->bloom.getLevelHeight(3), 300 / 8);
    EXPECT_EQ(scene->bloom.getLevelWidth(3), 1030 / 8);
}

// Under the thread sanitizer this is the check that the message thread's changes reach the render thread without
// races: the window keeps drawing frames while the message thread moves, hovers, presses and re-colours
// controls, steps parameters from the host and animates the tooltip.
TEST_F(ControlsGL, MessageThreadDrivesControlsWhileTheRenderThreadDraws)
{
    // Unlike the other tests, the timers run here, so the tooltip and explanation animate on their
    // own while the loop drives the controls.
    scene->tooltip.startTimer(8);
    scene->explanation.startTimer(8);
    scene->tooltip.addComponents();
    scene->explanation.addComponents();
    scene->explanation.backgroundTarget = { 20, 20, 300, 100 };
    auto& slider = scene->make<SliderComponent>("slider");
    slider.setShaderName("flat_color");
    slider.setBounds(100, 150, 200, 40);
    slider.connectToApvtsParameter(scene->parameters.apvts, "Level");
    slider.setHoverTooltipFunction(
        [] { return std::make_unique<TooltipInfo>("Level", juce::Rectangle<int>(100, 100, 200, 41), 0); });
    slider.setValueTooltipFunction(
        [](float v)
        { return std::make_unique<TooltipInfo>(std::to_string(v), juce::Rectangle<int>(100, 100, 200, 41), 0); });
    auto& toggle = scene->make<ButtonComponent>("toggle");
    toggle.setBounds(400, 150, 120, 40);
    toggle.connectToApvtsParameter(scene->parameters.apvts, "Enabled");
    toggle.setTooltip("Enabled");
    toggle.setExplanation("Enabled\n\nSwitches it.");
    auto& cycle = scene->make<CycleButtonComponent>("cycle");
    cycle.setBounds(600, 150, 120, 40);
    cycle.connectToApvtsParameter(scene->parameters.apvts, "Shape");
    cycle.setLabelForState([](int s) { return "state " + std::to_string(s); });
    ASSERT_TRUE(scene->attach());

    // At least a second and at least 20 frames drawn meanwhile (an instrumented build draws far fewer per second).
    const int before = scene->window.renderedCount;
    const auto start = juce::Time::getMillisecondCounter();
    const auto framesSoFar = [&] { return scene->window.renderedCount - before; };
    // The loop is capped at 60 s. It stops once more than a second has passed and at least 20
    // frames have been drawn since the start.
    for (int i = 0; juce::Time::getMillisecondCounter() - start < 60000u; ++i)
    {
        if (juce::Time::getMillisecondCounter() - start > 1000u && framesSoFar() >= 20)
            break;
        // The slider moves by up to 49 px each time, so the render thread keeps seeing a new
        // position.
        slider.setTopLeftPosition(100 + i % 50, 150);
        mouse::enter(slider);
        mouse::press(slider, { 10, 10 });
        mouse::drag(slider, { 10, 10 }, { 10 + (i % 7) * 4, 10 });
        mouse::release(slider, { 30, 10 });
        mouse::wheel(slider, { 5, 5 }, i % 2 == 0 ? 1.0f : -1.0f);
        mouse::exit(slider);
        // Help mode is on in every third pass.
        scene->helpMode = i % 3 == 0;
        mouse::enter(toggle);
        mouse::click(toggle, { 5, 5 });
        toggle.labelColorOn = Color(0.5f, float(i % 10) / 10.0f, 0.5f, 1.0f);
        toggle.setLabel("on " + std::to_string(i));
        mouse::exit(toggle);
        mouse::click(cycle, { 5, 5 });
        // Bypass is on in every fourth pass, switching the grey drawing on and off while frames
        // are drawn.
        scene->parameters.setFromHost("Bypass", i % 4 == 0 ? 1.0f : 0.0f);
        scene->manualClock->time = float(i) * 0.01f;
        scene->bloom.threshold = 0.4f + float(i % 3) * 0.1f;
        // As the editor's frame timer does: publish, then ask for a frame without waiting for it.
        for (auto* c : std::initializer_list<BaseComponent*>{ &slider, &toggle, &cycle })
            c->publishRenderState();
        scene->window.context.triggerRepaint();
        // The predicate never returns true, so this always pumps messages up to its limit, which
        // lets the render thread draw in between.
        pumpMessagesUntil([] { return false; }, 2);
    }
    EXPECT_GE(framesSoFar(), 20) << "the render thread drew meanwhile";
    const auto g = scene->parameters.gesturesOf("Level");
    // The number of passes varies from run to run, so only the pairing of the gestures is checked,
    // not how many there were.
    EXPECT_EQ(g.begun, g.ended);
    EXPECT_FALSE(g.unpaired);
}
