/*
 * Tests BaseComponent on its own, without a window or GL context, through the services that
 * ControlTestServices provides: a context, a fixed GL target, parameters including bypass, and
 * displays that record tooltip and explanation events as strings. ProbeComponent exposes the
 * protected render-state calls and records what reaches its mouse hooks. The state passes through
 * three stages: the component publishes it on the message thread (publishRenderState),
 * takeDrawState takes the latest published state, and getStandardUniformValues and copyRenderState
 * read what was taken. The tests check what each stage sees, and when.
 */
#include "support/ControlTestContext.h"

#include "ui/framework/BaseComponent.h"
#include "ui/framework/MasterClockNone.h"
#include "ui/framework/text/TextComponent.h"

#include <gtest/gtest.h>

namespace
{
// Opens the protected parts that the tests look at, and records the mouse hooks.
class ProbeComponent : public BaseComponent
{
public:
    // An empty vertex function leaves the default quad computation in place.
    explicit ProbeComponent(UIContext& c, VertexFunction f = {}) : BaseComponent(c, std::move(f)) {}

    using BaseComponent::copyRenderState;
    using BaseComponent::takeDrawState;

    // Keeps a copy of each event's info, so a test can inspect the buttons, modifiers and position
    // that arrived.
    void onMouseDown(const MouseEventInfo& info) override { events.push_back(info); }
    void onMouseWheel(const MouseEventInfo& info) override { events.push_back(info); }

    std::vector<MouseEventInfo> events;
};

// Each event sits at (3, 4) in the component's coordinates, with a click count of 1, and carries
// only the modifiers passed in.
juce::MouseEvent makeEvent(juce::Component& component, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, { 3.0f, 4.0f }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            juce::Time::getCurrentTime(), { 3.0f, 4.0f }, juce::Time::getCurrentTime(), 1, false);
}

void expectCorners(const std::array<Vertex, 4>& v, const std::array<Vertex, 4>& expected)
{
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i].y) << "corner " << i;
    }
}
} // namespace

TEST(BaseComponent, QuadCornersFollowTheBoundsInTheTarget)
{
    ControlTestServices services;
    ProbeComponent control(services.context);
    control.setBounds(0, 0, 400, 200);
    // The first case shows that the target is 400 × 200: bounds of the same size fill -1 to 1.
    expectCorners(control.copyRenderState().vertices, { { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } } });

    control.setBounds(0, 0, 100, 50);
    // A 100 × 50 box at the origin gives x from -1 to -1 + 2 × 100 / 400 = -0.5. Screen y grows
    // downward while GL y grows upward, so y runs from 1 at the top to 1 - 2 × 50 / 200 = 0.5. The
    // corners go bottom-left, bottom-right, top-right, top-left.
    expectCorners(control.copyRenderState().vertices, { { { -1, 0.5f }, { -0.5f, 0.5f }, { -0.5f, 1 }, { -1, 1 } } });

    control.setTopLeftPosition(200, 100); // a move without a size change moves the quad too
    // At (200, 100), x = 2 × 200 / 400 - 1 = 0 and the top is 1 - 2 × 100 / 200 = 0, so the quad
    // spans 0 to 0.5 across and -0.5 to 0 down.
    expectCorners(control.copyRenderState().vertices, { { { 0, -0.5f }, { 0.5f, -0.5f }, { 0.5f, 0 }, { 0, 0 } } });

    // The target's own position is not used.
    services.fixedGL.target = { 30, 40, 400, 200 };
    // Called by hand after the target changes; the result only shows that the target's size counts
    // and its position does not.
    control.updateVertices();
    expectCorners(control.copyRenderState().vertices, { { { 0, -0.5f }, { 0.5f, -0.5f }, { 0.5f, 0 }, { 0, 0 } } });

    // A vertex function of the control's own replaces the default one.
    ProbeComponent custom(
        services.context,
        [](const juce::Rectangle<int>&, const juce::Rectangle<int>& b)
        {
            // Receives the target and the bounds; it uses only the bounds' x, so each corner's
            // value shows which argument came through.
            const float x = static_cast<float>(b.getX());
            return std::array<Vertex, 4>{ Vertex{ x, 0 }, Vertex{ x, 1 }, Vertex{ x, 2 }, Vertex{ x, 3 } };
        });
    custom.setBounds(7, 0, 10, 10);
    expectCorners(custom.copyRenderState().vertices, { { { 7, 0 }, { 7, 1 }, { 7, 2 }, { 7, 3 } } });
}

TEST(BaseComponent, RelativeBoundsTruncateAndApplyInsets)
{
    ControlTestServices services;
    ProbeComponent control(services.context);

    control.setRelativeBounds({ 0.5f, 0.25f, 0.25f, 0.5f }, { 1000, 1000, 513, 301 });
    // Each value is truncated: 513 × 0.5 = 256.5 → 256, 301 × 0.25 = 75.25 → 75, 513 × 0.25 =
    // 128.25 → 128 and 301 × 0.5 = 150.5 → 150.
    EXPECT_EQ(control.getBounds(), juce::Rectangle<int>(256, 75, 128, 150)) << "the reference's origin is ignored";

    control.insets = { 2, 3, 4, 5 };
    control.setRelativeBounds({ 0.5f, 0.25f, 0.25f, 0.5f }, { 0, 0, 513, 301 });
    // From the same 256, 75, 128, 150: 256 + 2 = 258, 75 + 3 = 78, 128 - 4 = 124 and 150 - 5 =
    // 145.
    EXPECT_EQ(control.getBounds(), juce::Rectangle<int>(258, 78, 124, 145));

    control.insets = { 0, 0, 0, 0 };
    // 513 x 0.5 + 10.7 = 267.2 -> 267: the origin is added before the truncation.
    control.setRelativeBoundsInParent({ 0.5f, 0.5f, 0.5f, 0.5f }, { 10, 20, 513, 301 });
    // In y, 301 × 0.5 + 20 = 170.5 → 170; the size truncates the same way as before, to 256 × 150.
    EXPECT_EQ(control.getBounds(), juce::Rectangle<int>(266, 170, 256, 150));
    control.setRelativeBoundsInParent({ 0.5f, 0.0f, 0.5f, 0.5f }, { 0, 0, 513, 301 });
    // With no origin, 256.5 truncates to 256.
    EXPECT_EQ(control.getX(), 256);
}

TEST(BaseComponent, StandardUniformValuesComeFromTheSnapshot)
{
    ControlTestServices services;
    auto clock = std::make_shared<SetClock>();
    ProbeComponent control(services.context);
    juce::Component parent;
    parent.setBounds(0, 0, 400, 200);
    parent.addAndMakeVisible(control);
    control.setBounds(10, 20, 30, 40);
    control.componentColor = { 0.1f, 0.2f, 0.3f, 0.4f };
    control.bloomFactor = 0.5f;
    control.customUiScaling = 1.25f;
    control.setMasterClock(clock);
    clock->time = 3.0f;

    control.newOpenGLContextCreated(); // looks up "Bypass"
    // Nothing is read until the published state has been taken; getStandardUniformValues works on
    // what this call took.
    control.takeDrawState();
    auto v = control.getStandardUniformValues();
    // The bounds are left, top, right and bottom: 10 + 30 = 40 and 20 + 40 = 60. The resolution is
    // the parent's size.
    EXPECT_EQ(v.componentBounds, (std::array<float, 4>{ 10, 20, 40, 60 }));
    EXPECT_EQ(v.resolution, (std::array<float, 2>{ 400, 200 }));
    EXPECT_EQ(v.customUiScaling, 1.25f);
    EXPECT_EQ(v.time, 3.0f);
    EXPECT_EQ(v.color, (Color{ 0.1f, 0.2f, 0.3f, 0.4f }));
    EXPECT_EQ(v.isMouseOver, 0);
    // With the hover never changed, the time since the change is the clock's own 3.
    EXPECT_EQ(v.timeSinceMouseOverChanged, 3.0f);
    EXPECT_EQ(v.isMouseDown, 0);
    EXPECT_EQ(v.isBypassed, 0.0f);
    EXPECT_EQ(v.bloomFactor, 0.5f);

    // Hover and press, with the bypass on.
    control.mouseEnter(makeEvent(control, {}));
    control.mouseDown(makeEvent(control, juce::ModifierKeys::leftButtonModifier));
    services.parameters.bypass->setValue(1.0f);
    clock->time = 3.5f;
    control.takeDrawState();
    v = control.getStandardUniformValues();
    EXPECT_EQ(v.isMouseOver, 1);
    // Entered at 3.0 and read at 3.5, so 0.5.
    EXPECT_FLOAT_EQ(v.timeSinceMouseOverChanged, 0.5f);
    EXPECT_EQ(v.isMouseDown, 1);
    EXPECT_EQ(v.isBypassed, 1.0f);

    // Direct writes reach the render thread with the next publication, not before.
    control.dimWhenBypassed = false;
    control.hoverEffects = false;
    control.takeDrawState();
    EXPECT_EQ(control.getStandardUniformValues().isBypassed, 1.0f);
    // Until this publication the old flags still apply; after it, the bypass no longer dims and
    // the press no longer shows, while the hover flag stays set.
    control.publishRenderState();
    control.takeDrawState();
    v = control.getStandardUniformValues();
    EXPECT_EQ(v.isBypassed, 0.0f);
    EXPECT_EQ(v.isMouseOver, 1);
    EXPECT_EQ(v.isMouseDown, 0);
    // With hover effects off, the time since the hover changed reads 1000.
    EXPECT_EQ(v.timeSinceMouseOverChanged, 1000.0f);
    // Ends the press begun above, so the control is not left with its button down.
    control.mouseUp(makeEvent(control, {}));
}

TEST(BaseComponent, HoverShowsTooltipAndExplanationAndScales)
{
    ControlTestServices services;
    ProbeComponent control(services.context);
    control.setHoverTooltipFunction([]
                                    { return std::make_unique<TooltipInfo>("Feedback", juce::Rectangle<int>(), 0); });
    control.setExplanation("Sets the feedback.");

    // Before the shared clock arrives, time stands at 0 and the hover scale stays 1 even with the mouse over.
    control.mouseEnter(makeEvent(control, {}));
    EXPECT_EQ(control.getHoverScale(), 1.0f);
    control.mouseExit(makeEvent(control, {}));
    // Entering shows the tooltip and then the explanation, and leaving hides them in the same
    // order.
    EXPECT_EQ(services.displays.events,
              (std::vector<std::string>{ "show tooltip Feedback", "show explanation Sets the feedback.", "hide tooltip",
                                         "hide explanation" }));

    auto clock = std::make_shared<SetClock>();
    control.setMasterClock(clock);
    clock->time = 10.0f;
    control.mouseEnter(makeEvent(control, {}));
    float peak = 0.0f, peakAt = 0.0f;
    // Samples the scale every millisecond for 300 ms after entering.
    for (int ms = 0; ms <= 300; ++ms)
    {
        clock->time = 10.0f + static_cast<float>(ms) / 1000.0f;
        if (control.getHoverScale() > peak)
        {
            peak = control.getHoverScale();
            peakAt = static_cast<float>(ms) / 1000.0f;
        }
    }
    // The scale overshoots to about 1.055 near 116 ms and then settles at 1.05.
    EXPECT_NEAR(peak, 1.055, 0.001);
    EXPECT_NEAR(peakAt, 0.116, 0.005);
    EXPECT_FLOAT_EQ(control.getHoverScale(), 1.05f);
    control.mouseExit(makeEvent(control, {}));
    // Leaving drops the scale back to 1 at once, with no easing.
    EXPECT_EQ(control.getHoverScale(), 1.0f);

    // With hover effects off, entering shows nothing; leaving still hides both.
    services.displays.events.clear();
    control.hoverEffects = false;
    control.mouseEnter(makeEvent(control, {}));
    EXPECT_EQ(control.copyRenderState().mouseOver, false);
    control.mouseExit(makeEvent(control, {}));
    // The hide events still go out, so anything already shown is cleared.
    EXPECT_EQ(services.displays.events, (std::vector<std::string>{ "hide tooltip", "hide explanation" }));
}

TEST(BaseComponent, MouseEventsCarryButtonsAndTheFineModifier)
{
    ControlTestServices services;
    ProbeComponent control(services.context);
    struct Case
    {
        juce::ModifierKeys mods;
        bool fine, left, right;
    };
    // Shift, Ctrl and Alt each count as the fine modifier; Ctrl or Alt alone carries no button.
    const std::vector<Case> cases{
        { juce::ModifierKeys::leftButtonModifier, false, true, false },
        { juce::ModifierKeys::rightButtonModifier, false, false, true },
        { juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier, true, true, false },
        { juce::ModifierKeys::ctrlModifier, true, false, false },
        { juce::ModifierKeys::altModifier, true, false, false },
    };
    for (const auto& c : cases)
    {
        control.events.clear();
        control.mouseDown(makeEvent(control, c.mods));
        ASSERT_EQ(control.events.size(), 1u);
        const auto& info = control.events.front();
        EXPECT_EQ(info.fineModifier, c.fine);
        EXPECT_EQ(info.leftButton, c.left);
        EXPECT_EQ(info.rightButton, c.right);
        EXPECT_EQ(info.x, 3);
        EXPECT_EQ(info.y, 4);
        EXPECT_EQ(info.wheelDeltaY, 0.0f);
        // Each mouseDown marks the render state as pressed, and the following mouseUp clears it
        // before the next case.
        EXPECT_TRUE(control.copyRenderState().mouseDown);
        control.mouseUp(makeEvent(control, {}));
        EXPECT_FALSE(control.copyRenderState().mouseDown);
    }
    control.events.clear();
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.25f;
    // The wheel's vertical delta reaches the hook unchanged, with no button needed.
    control.mouseWheelMove(makeEvent(control, {}), wheel);
    ASSERT_EQ(control.events.size(), 1u);
    EXPECT_EQ(control.events.front().wheelDeltaY, 0.25f);
}

TEST(BaseComponent, VisibilityComesFromThePredicateOrTheComponent)
{
    ControlTestServices services;
    ProbeComponent control(services.context);
    // The component is not showing on any screen, so without a predicate it counts as invisible.
    EXPECT_FALSE(control.copyRenderState().visible) << "not on screen";
    bool shown = true;
    control.visibilityPredicate = [&] { return shown; };
    // The predicate is evaluated when the state is published, so a change to it shows only after
    // the next publication.
    control.publishRenderState();
    EXPECT_TRUE(control.copyRenderState().visible);
    shown = false;
    control.publishRenderState();
    EXPECT_FALSE(control.copyRenderState().visible);
}

TEST(BaseComponent, HandCursorWhileHovered)
{
    ControlTestServices services;
    ProbeComponent control(services.context);
    control.useHandCursor = true;
    control.mouseEnter(makeEvent(control, {}));
    // The pointing-hand cursor is set only while the mouse is over the control and goes back to
    // the normal cursor on exit.
    EXPECT_TRUE(control.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    control.mouseExit(makeEvent(control, {}));
    EXPECT_TRUE(control.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST(TextComponent, LetsClicksThroughToWhatLiesUnderIt)
{
    ControlTestServices services;
    juce::Component parent;
    parent.setBounds(0, 0, 400, 200);
    ProbeComponent below(services.context);
    TextComponent text(services.context, {});
    parent.addAndMakeVisible(below);
    parent.addAndMakeVisible(text); // in front
    below.setBounds(0, 0, 400, 200);
    text.setBounds(0, 0, 400, 200);
    parent.setVisible(true);
    // The text is in front and covers the same area, yet the hit test returns the control below
    // it.
    EXPECT_EQ(parent.getComponentAt(100, 100), &below);
    EXPECT_EQ(text.getText(), L"");
    // A text component created with no arguments starts empty, in OpenSansRegular.
    EXPECT_EQ(text.getFontName(), "OpenSansRegular");
    parent.removeAllChildren();
}
