/*
 * Binds real framework controls (slider, button, cycle button) to mode A parameters of a real
 * processor with no editor, then acts on them with synthetic mouse events. A GestureRecorder
 * listens to the processor and counts gesture begins and ends per parameter index. The suite runs
 * once with "All Modes Link" on and once with it off. Each case sets the start values of modes A,
 * B and C as a host would, clears the counts, builds the control and acts on it. It then checks
 * mode A's change and gestures, and how B and C followed.
 */
#include "support/ControlScene.h"
#include "support/ControlTestContext.h"
#include "support/GestureRecorder.h"

#include "processor/AudioPluginAudioProcessor.h"
#include "processor/parameters/ModeParameterTable.h"
#include "ui/framework/ButtonComponent.h"
#include "ui/framework/CycleButtonComponent.h"
#include "ui/framework/SliderComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

// The framework's controls bound to the plug-in's own parameters: what the user does with a mode A control
// reaches modes B and C through "All Modes Link" exactly as the link groups promise.
namespace
{
enum class Control
{
    slider,
    button,
    cycleButton
};

struct Case
{
    const char* what;
    const char* suffix;
    Control control;
    std::function<void(juce::Component&)> act;
    // A double-click counts 3: one gesture for each of its two presses and one for setting the
    // value.
    int gestures; // on mode A's parameter
    // Normalised start values of modes A, B and C, apart (where the parameter has more than two states) so that
    // a copied value is told from an equal move.
    float a0, b0, c0;
};

class ControlModeLinking : public ::testing::TestWithParam<bool>
{
protected:
    ControlModeLinking() { processor.addListener(&gestures); }
    ~ControlModeLinking() override { processor.removeListener(&gestures); }

    juce::RangedAudioParameter& mode(const char* letter, const char* suffix)
    {
        auto* found = processor.getApvtsInterface().getParameter(modeParameterId(letter, suffix));
        // Throws rather than returning null, so a mistyped suffix fails the test with its name.
        if (found == nullptr)
            throw std::runtime_error(std::string("no parameter for ") + suffix);
        return *found;
    }

    // A control of the given kind bound to mode A's parameter, 200 x 40 pixels.
    std::unique_ptr<juce::Component> makeControl(Control kind, const char* suffix)
    {
        const auto id = modeParameterId("A", suffix);
        auto& apvts = processor.getApvtsInterface();
        std::unique_ptr<juce::Component> control;
        if (kind == Control::slider)
        {
            auto slider = std::make_unique<SliderComponent>(services.context);
            slider->connectToApvtsParameter(apvts, id);
            control = std::move(slider);
        }
        else if (kind == Control::button)
        {
            auto button = std::make_unique<ButtonComponent>(services.context);
            button->connectToApvtsParameter(apvts, id);
            control = std::move(button);
        }
        else
        {
            auto cycle = std::make_unique<CycleButtonComponent>(services.context);
            cycle->connectToApvtsParameter(apvts, id);
            control = std::move(cycle);
        }
        // Every action below presses inside this 200 × 40 box, at (20, 20).
        control->setBounds(0, 0, 200, 40);
        return control;
    }

    AudioPluginAudioProcessor processor;
    ControlTestServices services;
    GestureRecorder gestures;
};

const std::vector<Case>& cases()
{
    // Built once and shared by both link settings.
    static const std::vector<Case> all{
        { "slider drag", "Feedback", Control::slider,
          [](auto& c)
          {
              mouse::press(c, { 20, 20 });
              // A drag of 50 pixels to the right, which must move Feedback by more than 0.01.
              mouse::drag(c, { 20, 20 }, { 70, 20 });
              mouse::release(c, { 70, 20 });
          },
          1, 0.3f, 0.2f, 0.5f },
        // Three steps of the choice's grid: half its range.
        { "slider wheel", "Note Value", Control::slider,
          [](auto& c) {
              mouse::wheel(c, { 20, 20 }, 1.0f);
          },
          1, 1.0f / 6.0f, 0.0f, 2.0f / 6.0f },
        // The two clicks' presses are gestures too.
        { "slider double-click", "Feedback", Control::slider,
          [](auto& c)
          {
              static_cast<SliderComponent&>(c).doubleClickValue = 0.55f;
              mouse::doubleClick(c, { 20, 20 });
          },
          3, 0.9f, 0.5f, 0.95f },
        { "button click", "TimeMode", Control::button,
          [](auto& c) {
              mouse::click(c, { 20, 20 });
          },
          1, 0.0f, 0.0f, 0.0f },
        { "cycle button click", "Slope", Control::cycleButton,
          [](auto& c) {
              mouse::click(c, { 20, 20 });
          },
          1, 1.0f / 3.0f, 0.0f, 2.0f / 3.0f },
    };
    return all;
}
} // namespace

TEST_P(ControlModeLinking, AModeAControlMovesTheOtherModesByTheSameAmountOnlyWhileLinked)
{
    const bool linked = GetParam();
    // Set once before the cases; the parameters each case sets afterwards are set from the host
    // side.
    processor.getApvtsInterface().getParameter("All Modes Link")->setValueNotifyingHost(linked ? 1.0f : 0.0f);

    for (const auto& c : cases())
    {
        SCOPED_TRACE(c.what);
        auto& a = mode("A", c.suffix);
        auto& b = mode("B", c.suffix);
        auto& cc = mode("C", c.suffix);
        // Host-side settings: never linked.
        a.setValueNotifyingHost(c.a0);
        b.setValueNotifyingHost(c.b0);
        cc.setValueNotifyingHost(c.c0);
        // Read back after setting, because values that snap to a grid may not hold exactly what
        // was set.
        const float a0 = a.getValue(), b0 = b.getValue(), c0 = cc.getValue();
        // Only what the control's action does from here on is counted.
        gestures.begins.clear();
        gestures.ends.clear();

        auto control = makeControl(c.control, c.suffix);
        c.act(*control);

        const float moved = a.getValue() - a0;
        // ASSERT ends the whole test at this point, so any cases left in the list do not run.
        ASSERT_GT(std::abs(moved), 0.01f) << "the control moved its own parameter";
        EXPECT_EQ(gestures.begins[a.getParameterIndex()], c.gestures);
        EXPECT_EQ(gestures.ends[a.getParameterIndex()], c.gestures);
        for (auto* other : { &b, &cc })
        {
            const float start = other == &b ? b0 : c0;
            const int index = other->getParameterIndex();
            if (linked)
            {
                // Linked modes move by the same delta, within 1e-3, and in as many gestures as A.
                EXPECT_NEAR(other->getValue() - start, moved, 1e-3f) << other->getName(64);
                EXPECT_EQ(gestures.begins[index], c.gestures) << other->getName(64);
                EXPECT_EQ(gestures.ends[index], c.gestures) << other->getName(64);
            }
            else
            {
                // Unlinked modes keep their exact start values and see no gestures.
                EXPECT_EQ(other->getValue(), start) << other->getName(64);
                EXPECT_EQ(gestures.begins[index], 0) << other->getName(64);
                EXPECT_EQ(gestures.ends[index], 0) << other->getName(64);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Link, ControlModeLinking, ::testing::Values(true, false),
                         [](const auto& link) { return link.param ? std::string("On") : std::string("Off"); });

TEST(ControlModeLinkingSoloMute, SoloAndMuteButtonsNeverLink)
{
    AudioPluginAudioProcessor processor;
    ControlTestServices services;
    GestureRecorder gestures;
    processor.addListener(&gestures);
    auto& apvts = processor.getApvtsInterface();
    // The link is on for both buttons, yet neither solo nor mute may be copied to B or C.
    apvts.getParameter("All Modes Link")->setValueNotifyingHost(1.0f);

    for (const char* suffix : { "Solo", "Mute" })
    {
        SCOPED_TRACE(suffix);
        ButtonComponent button(services.context);
        button.setBounds(0, 0, 60, 30);
        button.connectToApvtsParameter(apvts, modeParameterId("A", suffix));
        mouse::click(button, { 10, 10 });
        // A click turns A's button from 0 to 1.
        EXPECT_EQ(apvts.getParameter(modeParameterId("A", suffix))->getValue(), 1.0f);
        for (const char* letter : { "B", "C" })
        {
            auto* other = apvts.getParameter(modeParameterId(letter, suffix));
            EXPECT_EQ(other->getValue(), 0.0f) << letter;
            EXPECT_EQ(gestures.begins[other->getParameterIndex()], 0) << letter;
        }
    }
    // The recorder is destroyed before the processor, so the processor must not keep a pointer to
    // it.
    processor.removeListener(&gestures);
}
