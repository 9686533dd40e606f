#include "tests/ui/editor/mode/GestureCounter.h"

#include "support/ControlScene.h"
#include "support/GLFrameProbe.h"
#include "support/MessagePump.h"
#include "support/XPointer.h"
#include "tests/ui/editor/EditorHarness.h"

#include <gtest/gtest.h>

namespace
{
// Mouse events through the window's peer, as the operating system delivers them: hit-testing, enter and exit, and
// the desktop's global mouse listeners all take part. Positions in the window's coordinates.
namespace peerMouse
{
void send(juce::Component& window, juce::Point<int> at, juce::ModifierKeys mods)
{
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}

void move(juce::Component& window, juce::Point<int> at)
{
    send(window, at, {});
}

void click(juce::Component& window, juce::Point<int> at)
{
    move(window, at);
    send(window, at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    send(window, at, {});
}
} // namespace peerMouse

// The mode panels and the display of the real editor at twice its built-in size, with a theme without glow (colours
// exact), every control on a clock the test sets, and the pointer resting inside the window over no control
// (tooltips stay only while it is inside). The top level fills the window, so its coordinates are the window's.
class ModeMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        if (!xinput::available())
            GTEST_SKIP() << "no XTEST";
        removeEditorSettings();
        ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
        auto document = builtInConfigDocument();
        document["bloom"]["intensity"] = 0.0;
        harness.editor->getUIConfigProvider().loadTheme(writeTheme("mode-mouse-bloom0.json", document));
        harness.editor->setSize(1024, 912);
        ASSERT_EQ(harness.top().getBounds(), harness.editor->getLocalBounds());
        for (auto* control : harness.view().renderList())
            control->setMasterClock(clock);
        xinput::moveTo(*harness.editor, emptyPoint());
        pumpMessagesUntil([] { return false; }, 200);
        gestures = std::make_unique<GestureCounter>(harness.processor);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        gestures.reset();
        harness.close();
        if (harness.probe != nullptr)
        {
            EXPECT_EQ(harness.probe->takeGLErrors(), std::vector<std::string>{});
        }
        removeEditorSettings();
    }

    void hold(int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(flags); }

    // Sets a parameter as a host would and lets the attachments deliver it.
    void setFromHost(const std::string& id, float normalised)
    {
        gestures->hostChange = true;
        harness.parameter(id).setValueNotifyingHost(normalised);
        gestures->hostChange = false;
        deliverPostedMessages();
    }
    float normalisedOf(const std::string& id) { return harness.parameter(id).getValue(); }
    float valueOf(const std::string& id) { return harness.value(id); }
    ModeComponent& panel(int k) { return harness.view().mode(static_cast<size_t>(k)); }
    TooltipComponent& tooltip() { return harness.view().tooltip(); }
    void render() { frame = harness.render(); }
    // Between panels A and B, on the lower half's background.
    juce::Point<int> emptyPoint()
    {
        const auto a = panel(0).backgroundDelayType.getBounds(), b = panel(1).backgroundDelayType.getBounds();
        return { (a.getRight() + b.getX()) / 2, a.getCentreY() };
    }

    EditorHarness harness;
    std::unique_ptr<GestureCounter> gestures;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ReadBackFrame frame;
};
} // namespace

TEST_F(ModeMouse, BandpassEditorDragsFrequencyAndQOrGainInOneGesture)
{
    auto& editor = panel(0).bandpass;
    const int w = editor.getWidth(), h = editor.getHeight();
    ASSERT_GT(w, 40);
    ASSERT_GT(h, 40);
    const juce::Point<int> start{ w / 4, h / 2 };
    struct Case
    {
        int modifiers;
        juce::Point<int> move;
        float frequencyChange, qChange, gainChange;
    };
    const int shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier;
    // Half the width moves the normalised frequency by 0.225 (a quarter of it with Shift alone); a tenth of the
    // height up raises Q by 0.02, or with Ctrl the gain; Shift with Ctrl is not fine.
    for (const auto& c :
         { Case{ 0, { w / 2, 0 }, 0.225f, 0.0f, 0.0f }, Case{ shift, { w / 2, 0 }, 0.05625f, 0.0f, 0.0f },
           Case{ 0, { 0, -h / 10 }, 0.0f, 0.02f * float(h / 10) / float(h) * 10.0f, 0.0f },
           Case{ shift, { 0, -h / 10 }, 0.0f, 0.005f * float(h / 10) / float(h) * 10.0f, 0.0f },
           Case{ ctrl, { 0, -h / 10 }, 0.0f, 0.0f, 0.02f * float(h / 10) / float(h) * 10.0f },
           Case{ shift | ctrl, { 0, -h / 10 }, 0.0f, 0.0f, 0.02f * float(h / 10) / float(h) * 10.0f } })
    {
        setFromHost("Mode A Freq", 0.3f);
        setFromHost("Mode A Q", 0.4f);
        setFromHost("Mode A Gain", 0.5f);
        gestures->reset();
        const float f0 = normalisedOf("Mode A Freq"), q0 = normalisedOf("Mode A Q"), g0 = normalisedOf("Mode A Gain");
        hold(c.modifiers);
        mouse::press(editor, start);
        mouse::drag(editor, start, start + c.move);
        mouse::release(editor, start + c.move);
        hold(0);
        EXPECT_NEAR(normalisedOf("Mode A Freq") - f0, c.frequencyChange, 1e-3f) << c.modifiers;
        EXPECT_NEAR(editor.frequencyNormalised.load() - f0, c.frequencyChange, 1e-3f);
        // Each step's value is snapped to the parameter's grid, which the next step starts from.
        EXPECT_NEAR(normalisedOf("Mode A Q") - q0, c.qChange, 1e-3f) << c.modifiers;
        EXPECT_NEAR(normalisedOf("Mode A Gain") - g0, c.gainChange, 1e-3f) << c.modifiers;
        EXPECT_EQ(gestures->unbalanced(), "");
        EXPECT_EQ(gestures->of("Mode A Freq").begun, 1);
        EXPECT_EQ(gestures->of("Mode A Q").begun, 1);
    }
    // The frequency stops at the top of its range.
    mouse::press(editor, start);
    mouse::drag(editor, start, start + juce::Point<int>{ 4 * w, 0 });
    mouse::release(editor, start + juce::Point<int>{ 4 * w, 0 });
    EXPECT_FLOAT_EQ(normalisedOf("Mode A Freq"), 1.0f);
}

TEST_F(ModeMouse, BandpassEditorWheelRightClickAndDoubleClick)
{
    auto& editor = panel(0).bandpass;
    const auto at = editor.getLocalBounds().getCentre();
    setFromHost("Mode A Freq",
                harness.processor.getApvtsInterface().getParameter("Mode A Freq")->convertTo0to1(150.0f));
    gestures->reset();
    mouse::wheel(editor, at, 0.1f);
    EXPECT_NEAR(valueOf("Mode A Freq"), 153.0f, 0.01f);
    mouse::wheel(editor, at, 0.1f, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR(valueOf("Mode A Freq"), 153.75f, 0.51f); // the parameter's step is 1 Hz
    mouse::wheel(editor, at, -0.1f);
    mouse::wheel(editor, at, 0.0f);
    EXPECT_EQ(gestures->of("Mode A Freq").begun, 3);
    EXPECT_EQ(gestures->unbalanced(), "");

    // Right clicks step the slope on release: 1 -> 2 -> 3 -> 0 -> 1.
    setFromHost("Mode A Slope", 1.0f / 3.0f);
    for (int expected : { 2, 3, 0, 1 })
    {
        mouse::press(editor, at, mouse::buttons(false, true));
        EXPECT_EQ(editor.slopeIndex, expected == 0 ? 3 : expected - 1) << "a right press alone changes nothing";
        mouse::release(editor, at, mouse::buttons(false, true));
        EXPECT_EQ(int(std::lround(valueOf("Mode A Slope"))), expected);
        EXPECT_EQ(panel(0).slopeComboBox.getSelectedIndex(), expected);
    }

    // A double-click restores frequency, Q and slope, not the gain.
    setFromHost("Mode A Freq", 0.8f);
    setFromHost("Mode A Q", 0.8f);
    setFromHost("Mode A Slope", 1.0f);
    setFromHost("Mode A Gain", 0.7f);
    const float gain = normalisedOf("Mode A Gain");
    gestures->reset();
    mouse::doubleClick(editor, at);
    auto* apvts = &harness.processor.getApvtsInterface();
    for (const char* id : { "Mode A Freq", "Mode A Q", "Mode A Slope" })
        EXPECT_FLOAT_EQ(normalisedOf(id), apvts->getParameter(id)->getDefaultValue()) << id;
    EXPECT_FLOAT_EQ(normalisedOf("Mode A Gain"), gain);
    EXPECT_EQ(gestures->unbalanced(), "");
    EXPECT_EQ(editor.valueText(), "150Hz Q0.7 6dB/oct");
}

TEST_F(ModeMouse, DisplayHighlightsAndDragsTheCurveUnderThePointer)
{
    auto& apvts = harness.processor.getApvtsInterface();
    const auto setHz = [&](const std::string& id, float hz)
    { setFromHost(id, apvts.getParameter(id)->convertTo0to1(hz)); };
    setHz("Mode A Freq", 150.0f);
    setHz("Mode B Freq", 1000.0f);
    setHz("Mode C Freq", 6500.0f);
    auto& display = harness.view().display();
    const int w = display.getWidth(), h = display.getHeight();
    const auto highlighted = [&]
    {
        return std::string{ display.highlighted[0] ? 'A' : '-', display.highlighted[1] ? 'B' : '-',
                            display.highlighted[2] ? 'C' : '-' };
    };
    struct Case
    {
        float u;
        const char* expected;
    };
    // The curves sit at 0.29 (A), 0.57 (B) and 0.84 (C) of the width.
    for (const auto c : { Case{ 0.0f, "A--" }, Case{ 0.45f, "-B-" }, Case{ 0.999f, "--C" } })
    {
        display.onMouseMove({ int(c.u * float(w)), h / 2 });
        EXPECT_EQ(highlighted(), c.expected) << c.u;
    }
    // WIDE, muted or soloed away: neither highlighted nor grabbed.
    setFromHost("Mode B Slope", 0.0f);
    display.onMouseMove({ int(0.45f * float(w)), h / 2 }); // nearer to B than to A
    EXPECT_EQ(highlighted(), "A--");
    setFromHost("Mode B Slope", 1.0f / 3.0f);
    setFromHost("Mode C Solo", 1.0f);
    display.onMouseMove({ 0, h / 2 });
    EXPECT_EQ(highlighted(), "--C");
    setFromHost("Mode C Mute", 1.0f);
    display.onMouseMove({ 0, h / 2 });
    EXPECT_EQ(highlighted(), "---");
    setFromHost("Mode C Solo", 0.0f);
    setFromHost("Mode C Mute", 0.0f);
    mouse::exit(display);
    EXPECT_EQ(highlighted(), "---");

    // Half the width to the right multiplies the grabbed frequency by 10^1.5 (10^0.375 with Shift); half the
    // height up raises the normalised Q by 0.25 (0.0625 with Shift), with Ctrl the gain instead.
    struct Drag
    {
        int modifiers;
        float factor, qChange, gainChange;
    };
    const int shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier;
    // The interactions are counted on their way to the top level's own handler.
    const auto topLevelsOwn = display.onInteraction;
    ASSERT_TRUE(static_cast<bool>(topLevelsOwn));
    int interactions = 0;
    display.onInteraction = [&]
    {
        ++interactions;
        topLevelsOwn();
    };
    for (const auto d :
         { Drag{ 0, std::pow(10.0f, 1.5f), 0.25f, 0.0f }, Drag{ shift, std::pow(10.0f, 0.375f), 0.0625f, 0.0f },
           Drag{ ctrl, std::pow(10.0f, 1.5f), 0.0f, 0.25f } })
    {
        setHz("Mode A Freq", 150.0f);
        setFromHost("Mode A Q", 0.3f);
        setFromHost("Mode A Gain", 0.3f);
        gestures->reset();
        interactions = 0;
        const float q0 = normalisedOf("Mode A Q"), g0 = normalisedOf("Mode A Gain");
        const juce::Point<int> from{ int(0.2917f * float(w)), h - 4 };
        const juce::Point<int> to = from + juce::Point<int>{ w / 2, -h / 2 };
        hold(d.modifiers);
        mouse::press(display, from);
        mouse::drag(display, from, to);
        mouse::release(display, to);
        hold(0);
        const float expectedHz = 150.0f * std::pow(d.factor, float(w / 2) * 2.0f / float(w));
        EXPECT_NEAR(valueOf("Mode A Freq") / expectedHz, 1.0f, 0.01f) << d.modifiers;
        EXPECT_NEAR(normalisedOf("Mode A Q") - q0, d.qChange * float(h / 2) * 2.0f / float(h), 2e-3f);
        EXPECT_NEAR(normalisedOf("Mode A Gain") - g0, d.gainChange * float(h / 2) * 2.0f / float(h), 2e-3f);
        EXPECT_EQ(valueOf("Mode B Freq"), 1000.0f);
        EXPECT_EQ(interactions, 4);
        EXPECT_EQ(gestures->unbalanced(), "");
        EXPECT_EQ(gestures->of("Mode A Freq").begun, 1);
    }
    display.onInteraction = topLevelsOwn;

    // A right click steps the slope of the curve under the pointer; the wheel nudges its frequency by 3 steps.
    gestures->reset();
    const juce::Point<int> overB{ int(0.5663f * float(w)), h / 2 };
    mouse::press(display, overB, mouse::buttons(false, true));
    mouse::release(display, overB, mouse::buttons(false, true));
    EXPECT_EQ(int(std::lround(valueOf("Mode B Slope"))), 2);
    mouse::wheel(display, overB, 0.2f);
    EXPECT_NEAR(valueOf("Mode B Freq"), 1003.0f, 0.01f);
    // A double-click resets the mode under the pointer.
    mouse::doubleClick(display, overB);
    EXPECT_FLOAT_EQ(normalisedOf("Mode B Freq"), apvts.getParameter("Mode B Freq")->getDefaultValue());
    EXPECT_FLOAT_EQ(normalisedOf("Mode B Slope"), apvts.getParameter("Mode B Slope")->getDefaultValue());
    EXPECT_EQ(gestures->unbalanced(), "");
}

TEST_F(ModeMouse, TimeButtonsActAsARadioGroupWithOneGesturePerParameter)
{
    auto& p = panel(1);
    const auto lit = [&]
    {
        std::string text;
        for (auto* b : { &p.freeTimeButton, &p.straightButton, &p.dottedButton, &p.tripletButton })
            text += b->currentValue >= 0.5f ? "1" : "0";
        return text;
    };
    setFromHost("Mode B TimeMode", 1.0f);
    EXPECT_EQ(lit(), "1000");
    struct Case
    {
        NoteModifierButtonComponent* button;
        const char* lit;
        float timeMode, modifier;
        int modifierGestures;
    };
    for (const auto& c :
         { Case{ &p.tripletButton, "0001", 0.0f, 0.5f, 1 }, Case{ &p.dottedButton, "0010", 0.0f, 1.0f, 1 },
           Case{ &p.straightButton, "0100", 0.0f, 0.0f, 1 },
           Case{ &p.straightButton, "0100", 0.0f, 0.0f, 1 }, // the lit one stays lit
           Case{ &p.freeTimeButton, "1000", 1.0f, 0.0f, 0 }, Case{ &p.freeTimeButton, "1000", 1.0f, 0.0f, 0 } })
    {
        gestures->reset();
        mouse::click(*c.button, c.button->getLocalBounds().getCentre());
        deliverPostedMessages();
        EXPECT_EQ(lit(), c.lit);
        EXPECT_FLOAT_EQ(normalisedOf("Mode B TimeMode"), c.timeMode);
        EXPECT_FLOAT_EQ(normalisedOf("Mode B Note Modifier"), c.modifier);
        EXPECT_EQ(gestures->of("Mode B TimeMode").begun, 1);
        EXPECT_EQ(gestures->of("Mode B Note Modifier").begun, c.modifierGestures);
        EXPECT_EQ(gestures->unbalanced(), "");
    }
}

TEST_F(ModeMouse, RightClicksOnThePanStripCycleTheDelayType)
{
    auto& p = panel(2);
    setFromHost("Mode C Balance", 0.75f);
    gestures->reset();
    BaseComponent* strips[] = { &p.balanceSlider, &p.pingPongPanSlider, &p.noneDelay };
    for (int i = 0; i < 3; ++i)
    {
        auto* strip = strips[i];
        ASSERT_FALSE(strip->getBounds().isEmpty()) << i;
        mouse::press(*strip, strip->getLocalBounds().getCentre(), mouse::buttons(false, true));
        mouse::release(*strip, strip->getLocalBounds().getCentre(), mouse::buttons(false, true));
        EXPECT_FLOAT_EQ(normalisedOf("Mode C Delay Type"), float((i + 1) % 3) * 0.5f);
        EXPECT_TRUE(strip->getBounds().isEmpty()) << i;
    }
    EXPECT_EQ(gestures->of("Mode C Delay Type").begun, 3);
    EXPECT_FLOAT_EQ(normalisedOf("Mode C Balance"), 0.75f);
    EXPECT_EQ(gestures->of("Mode C Balance").changes, 0);
    EXPECT_EQ(gestures->of("Mode C Ping Pan").changes, 0);
    // Left presses on the no-delay strip do nothing.
    setFromHost("Mode C Delay Type", 1.0f);
    mouse::click(p.noneDelay, p.noneDelay.getLocalBounds().getCentre());
    EXPECT_FLOAT_EQ(normalisedOf("Mode C Delay Type"), 1.0f);
    EXPECT_EQ(gestures->unbalanced(), "");
}

TEST_F(ModeMouse, PingPongStripGrabsTheNearerHandle)
{
    auto& p = panel(0);
    setFromHost("Mode A Delay Type", 0.5f);
    setFromHost("Mode A Ping Pan", 0.0f);
    setFromHost("Mode A Pong Pan", 1.0f);
    auto& strip = p.pingPongPanSlider;
    const int w = strip.getWidth(), h = strip.getHeight();
    gestures->reset();
    mouse::press(strip, { w / 2 - 20, h / 2 });
    mouse::drag(strip, { w / 2 - 20, h / 2 }, { w / 4, h / 2 });
    mouse::release(strip, { w / 4, h / 2 });
    EXPECT_NEAR(valueOf("Mode A Ping Pan"), -0.5f, 0.01f);
    EXPECT_FLOAT_EQ(valueOf("Mode A Pong Pan"), 1.0f);
    mouse::wheel(strip, { w / 2, h / 2 }, 0.3f);
    mouse::doubleClick(strip, { w - 2, h / 2 });
    EXPECT_FLOAT_EQ(valueOf("Mode A Pong Pan"), 1.0f);
    EXPECT_NEAR(valueOf("Mode A Ping Pan"), -0.5f, 0.01f);
    EXPECT_EQ(gestures->unbalanced(), "");
}

TEST_F(ModeMouse, ComboListsOpenSelectScrollAndCloseOnAnyClickElsewhere)
{
    auto& window = *harness.editor;
    auto& box = panel(0).characterComboBox;
    const auto closed = box.getBounds();
    ASSERT_FALSE(closed.isEmpty());
    gestures->reset();

    // A click opens the list upwards; the box's own row stays at the bottom of the clickable area.
    peerMouse::click(window, closed.getCentre());
    ASSERT_TRUE(box.isListOpen());
    EXPECT_EQ(box.getBounds(), closed.withTop(closed.getY() - 10 * closed.getHeight()));
    EXPECT_EQ(box.getClosedBounds(), closed);

    // The item under the pointer is drawn in the highlight colour, the others (but the selected one) in grey.
    const auto row = [&](int i)
    { return closed.withY(closed.getY() - 10 * closed.getHeight() + i * closed.getHeight()); };
    const auto pixelsOf = [&](juce::Rectangle<int> area, Color c)
    {
        int n = 0;
        for (int yy = area.getY(); yy < area.getBottom(); ++yy)
            for (int xx = area.getX(); xx < area.getRight(); ++xx)
                if (nearRgb(frame.rgb(xx, yy), rgbOf(c), 2))
                    ++n;
        return n;
    };
    peerMouse::move(window, row(5).getCentre());
    clock->time = 1.0f;
    render();
    EXPECT_GT(pixelsOf(row(5), modeColour("A")), 10);
    EXPECT_EQ(pixelsOf(row(7), modeColour("A")), 0);
    EXPECT_GT(pixelsOf(row(7), Color::fromHexString("62656a")), 10);
    peerMouse::move(window, row(7).getCentre());
    render();
    EXPECT_EQ(pixelsOf(row(5), modeColour("A")), 0);
    EXPECT_GT(pixelsOf(row(7), modeColour("A")), 10);
    clock->time = 5.0f;
    auto& otherBox = panel(1).slopeComboBox;
    peerMouse::click(window, otherBox.getBounds().getCentre());
    EXPECT_TRUE(otherBox.isListOpen());
    EXPECT_FALSE(box.isListOpen()) << "a press on another box closes this list";
    clock->time = 6.0f;
    render();
    if (const char* path = std::getenv("TESSEL_MODE_LISTS_PNG"))
        writeFramePng(frame, juce::File(path));
    peerMouse::click(window, otherBox.getClosedBounds().getCentre());
    EXPECT_FALSE(otherBox.isListOpen());
    peerMouse::click(window, closed.getCentre());
    ASSERT_TRUE(box.isListOpen());

    // A click on the third item selects it as one complete gesture and closes the list.
    const juce::Point<int> item2{ closed.getCentreX(), closed.getY() - 10 * closed.getHeight() + 2 * closed.getHeight()
                                                           + closed.getHeight() / 2 };
    peerMouse::click(window, item2);
    EXPECT_FALSE(box.isListOpen());
    EXPECT_EQ(box.getBounds(), closed);
    EXPECT_EQ(int(std::lround(valueOf("Mode A Character"))), 2);
    EXPECT_FALSE(panel(0).pad(2).getBounds().isEmpty());

    // Clicks on another control or on an empty part of the window close it without a change.
    for (const auto elsewhere : { harness.view().display().getBounds().getCentre(), emptyPoint() })
    {
        peerMouse::click(window, closed.getCentre());
        ASSERT_TRUE(box.isListOpen());
        peerMouse::click(window, elsewhere);
        EXPECT_FALSE(box.isListOpen());
        EXPECT_EQ(box.getBounds(), closed);
        EXPECT_EQ(int(std::lround(valueOf("Mode A Character"))), 2);
    }
    // A click on the box's own row while open closes it without a change.
    peerMouse::click(window, closed.getCentre());
    peerMouse::click(window, closed.getCentre());
    EXPECT_FALSE(box.isListOpen());
    EXPECT_EQ(int(std::lround(valueOf("Mode A Character"))), 2);

    // The wheel steps one item per event; the character box wraps, the slope box stops at the ends.
    setFromHost("Mode A Character", 1.0f);
    mouse::wheel(box, { 5, 5 }, -0.5f);
    EXPECT_EQ(int(std::lround(valueOf("Mode A Character"))), 0);
    mouse::wheel(box, { 5, 5 }, 0.5f);
    EXPECT_EQ(int(std::lround(valueOf("Mode A Character"))), 9);
    auto& slope = panel(0).slopeComboBox;
    setFromHost("Mode A Slope", 1.0f);
    mouse::wheel(slope, { 5, 5 }, -0.5f);
    EXPECT_EQ(int(std::lround(valueOf("Mode A Slope"))), 3);
    mouse::wheel(slope, { 5, 5 }, 0.5f);
    EXPECT_EQ(int(std::lround(valueOf("Mode A Slope"))), 2);

    // A vertical drag of one box height moves two items on and leaves the list closed.
    const auto h = closed.getHeight();
    setFromHost("Mode A Character", 2.0f / 9.0f);
    mouse::press(box, { 5, 2 });
    mouse::drag(box, { 5, 2 }, { 5, 2 + h });
    mouse::release(box, { 5, 2 + h });
    EXPECT_FALSE(box.isListOpen());
    EXPECT_EQ(int(std::lround(valueOf("Mode A Character"))), 4);
    EXPECT_EQ(gestures->unbalanced(), "");

    // A new layout that moves an open box (the window made lower) closes its list; the box takes its new place and
    // opens from there.
    peerMouse::click(window, closed.getCentre());
    ASSERT_TRUE(box.isListOpen());
    harness.editor->setSize(1024, 872);
    EXPECT_FALSE(box.isListOpen());
    const auto moved = box.getBounds();
    EXPECT_LT(moved.getY(), closed.getY());
    EXPECT_EQ(box.getClosedBounds(), moved);
    peerMouse::click(window, moved.getCentre());
    ASSERT_TRUE(box.isListOpen());
    EXPECT_EQ(box.getBounds(), moved.withTop(moved.getY() - 10 * moved.getHeight()));
    render();
}

TEST_F(ModeMouse, TooltipsOnHoverAndWhileDragging)
{
    auto& p = panel(0);
    setFromHost("Mode A TimeMode", 1.0f);
    // Hover tooltips: text and right-button line.
    struct Hover
    {
        BaseComponent* control;
        std::function<void()> prepare;
        const char* text;
        const wchar_t* rightAction;
        const wchar_t* leftAction;
    };
    const Hover hovers[] = {
        { &p.noneDelay, [&] { setFromHost("Mode A Delay Type", 1.0f); }, "No Delay", L"Toggle delay type", nullptr },
        { &p.balanceSlider, [&] { setFromHost("Mode A Delay Type", 0.0f); }, "Balance", L"Toggle delay type", nullptr },
        { &p.pingPongPanSlider, [&] { setFromHost("Mode A Delay Type", 0.5f); }, "Ping / Pong Pan",
          L"Toggle delay type", nullptr },
        { &p.bandpass, [] {}, "Bandpass", L"slope", L"freq, q" },
        { &p.feedbackSlider, [] {}, "Feedback", nullptr, nullptr },
        { &p.freeTimeSlider, [] {}, "Time", nullptr, nullptr },
        { &p.gainSlider, [] {}, "Gain", nullptr, nullptr },
        { &p.characterComboBox, [] {}, "Delay Character", nullptr, nullptr },
        { &p.pad(0), [] {}, "Drive / Input", nullptr, nullptr },
    };
    for (const auto& h : hovers)
    {
        h.prepare();
        harness.top().hideTooltip();
        mouse::enter(*h.control);
        ASSERT_NE(tooltip().info, nullptr) << h.text;
        const auto& info = *tooltip().info;
        EXPECT_EQ(info.text, h.text);
        EXPECT_EQ(info.rmbAction.value_or(L""), std::wstring(h.rightAction != nullptr ? h.rightAction : L""));
        EXPECT_EQ(info.lmbAction.value_or(L""), std::wstring(h.leftAction != nullptr ? h.leftAction : L""));
        mouse::exit(*h.control);
    }

    // Value tooltips while dragging or after a wheel step.
    const auto valueTooltip = [&] { return tooltip().info != nullptr ? tooltip().info->text : std::string("none"); };
    setFromHost("Mode A Feedback", 0.4f / 1.1f);
    auto& feedback = p.feedbackSlider;
    mouse::press(feedback, { 5, 5 });
    mouse::drag(feedback, { 5, 5 }, { 5, 5 });
    mouse::release(feedback, { 5, 5 });
    mouse::wheel(feedback, { 5, 5 }, 0.2f);
    EXPECT_EQ(valueTooltip(), "42.5%");
    mouse::doubleClick(feedback, { 5, 5 });
    EXPECT_FLOAT_EQ(valueOf("Mode A Feedback"), 0.0f);

    setFromHost("Mode A Character", 3.0f / 9.0f);
    auto& apvts = harness.processor.getApvtsInterface();
    setFromHost("Mode A Free Time", apvts.getParameter("Mode A Free Time")->convertTo0to1(20.0f));
    const float n = normalisedOf("Mode A Free Time");
    mouse::wheel(p.freeTimeSlider, { 5, 5 }, 0.2f);
    EXPECT_NEAR(normalisedOf("Mode A Free Time") - n, 0.0075f, 1e-4f);
    EXPECT_EQ(valueTooltip(), apvts.getParameter("Mode A Free Time")
                                  ->getText(apvts.getParameter("Mode A Free Time")->convertTo0to1(50.0f), 0)
                                  .toStdString())
        << "times under the pitch-shift limit show as 50 ms";

    auto& pan = p.pingPongPanSlider;
    setFromHost("Mode A Delay Type", 0.5f);
    setFromHost("Mode A Ping Pan", 0.0f);
    setFromHost("Mode A Pong Pan", 1.0f);
    mouse::press(pan, { pan.getWidth() / 4, 2 });
    EXPECT_EQ(valueTooltip(), "Ping L50  Pong R100");
    mouse::release(pan, { pan.getWidth() / 4, 2 });

    auto& editor = p.bandpass;
    setFromHost("Mode A Freq", apvts.getParameter("Mode A Freq")->convertTo0to1(6500.0f));
    setFromHost("Mode A Q", apvts.getParameter("Mode A Q")->convertTo0to1(2.0f));
    setFromHost("Mode A Slope", 1.0f);
    mouse::wheel(editor, { 5, 5 }, 0.0f);
    mouse::press(editor, { 5, 5 });
    mouse::drag(editor, { 5, 5 }, { 5, 5 });
    EXPECT_EQ(valueTooltip(), "6.5kHz Q2.0 24dB/oct");
    EXPECT_FALSE(tooltip().info->rmbAction.has_value());
    mouse::release(editor, { 5, 5 });
    EXPECT_EQ(gestures->unbalanced(), "");
}
