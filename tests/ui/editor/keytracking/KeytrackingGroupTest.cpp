/*
 * Tests the editor's keytracking row: a button, three number sliders, and a colon between the two
 * pitch-bend numbers. Plain tests fix the layout and the value-text arithmetic. The KeytrackingGL
 * fixture then builds the group on a real OpenGL scene, lays it out in a 512 x 456 window and
 * drives it with simulated mouse input and host parameter changes. The checks cover registration
 * order, bounds, parameter values with their gesture counts, tooltips and rendered pixels. The
 * fixture's teardown checks for OpenGL errors.
 */
#include "support/EditorControlScene.h"

#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/UIConfig.h"
#include "ui/editor/keytracking/KeytrackingGroup.h"

#include <gtest/gtest.h>

TEST(KeytrackingGroup, LayoutOfTheBuiltInRectangle)
{
    // The rectangles come from the built-in UI configuration, so these expectations move whenever
    // those defaults do.
    const auto group = getDefaultUIConfig().keytracking.keytrackingGroup;
    struct Case
    {
        juce::Rectangle<int> window;
        std::array<juce::Rectangle<int>, 5> expected; // button, note offset, pitch-bend down, up, colon
    };
    // Doubling the window only roughly doubles each rectangle, because of rounding: the button's x
    // goes from 66 to 132, its width from 34 to 69 and y from 200 to 401. The colon fills the gap
    // between pitch-bend down and up, from 143 (123 + 20) to 148, where up begins.
    const std::vector<Case> cases{
        { { 0, 0, 512, 456 },
          { { { 66, 200, 34, 20 },
              { 97, 200, 28, 20 },
              { 123, 200, 20, 20 },
              { 148, 200, 19, 20 },
              { 143, 200, 5, 20 } } } },
        { { 0, 0, 1024, 912 },
          { { { 132, 401, 69, 41 },
              { 194, 401, 57, 41 },
              { 247, 401, 41, 41 },
              { 297, 401, 39, 41 },
              { 288, 401, 9, 41 } } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeytrackingGroup::layout(c.window, group), c.expected) << c.window.toString();
}

TEST(NumberSliderComponent, ValueTexts)
{
    struct Case
    {
        float value;
        bool plus;
        bool minus;
        const char* text;
    };
    // The text is the value rounded to a whole number, halves away from zero (2.5 gives "+3", -2.5
    // gives "-3", 4.4 gives "4"). plus puts "+" before positive values, and minus puts "-" before
    // a positive value, as with the pitch-bend-down default of 12 shown as "-12". Zero stays "0"
    // under either flag.
    for (const auto& c : { Case{ 5, true, false, "+5" }, Case{ -7, true, false, "-7" }, Case{ 0, true, false, "0" },
                           Case{ 12, false, true, "-12" }, Case{ 0, false, true, "0" }, Case{ 12, false, false, "12" },
                           Case{ 2.5f, true, false, "+3" }, Case{ -2.5f, true, false, "-3" },
                           Case{ 4.4f, false, false, "4" }, Case{ 1, true, true, "-+1" } })
        EXPECT_EQ(NumberSliderComponent::valueTextFor(c.value, c.plus, c.minus), c.text) << c.value;
}

namespace
{
class KeytrackingGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skipped test returns before anything is created, which leaves editor null for
        // TearDown.
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        // The group is built on the editor's scene. It is registered, coloured and then laid out
        // in the same 512 x 456 window as the first layout case, so the bounds checked below match
        // that case.
        editor = std::make_unique<EditorControlScene>();
        group = std::make_unique<KeytrackingGroup>(editor->scene, explanations);
        group->addComponents();
        group->applyColours(config.keytracking.colors);
        group->resized({ 0, 0, 512, 456 }, config.keytracking);
    }

    void TearDown() override
    {
        // A skipped SetUp never created the scene, so there is nothing to detach or check.
        if (editor == nullptr)
            return;
        // Any OpenGL error recorded during the test, including while detaching, fails it.
        editor->scene.window.detach();
        EXPECT_EQ(editor->scene.window.takeGLErrors(), std::vector<std::string>{});
        // The group is released before the scene it was built on.
        group.reset();
        editor.reset();
    }

    UIConfig config = getDefaultUIConfig();
    // The explanations are handed to the group; the tooltip checks below read texts such as "KT
    // Note Offset".
    ExplanationConfig explanations = loadExplanationConfig();
    std::unique_ptr<EditorControlScene> editor;
    std::unique_ptr<KeytrackingGroup> group;
};
} // namespace

TEST_F(KeytrackingGL, RegistersLaysOutAndSetsUpItsFiveControls)
{
    std::vector<std::string> names;
    for (auto* child : editor->scene.window.getChildren())
        names.push_back(child->getName().toStdString());
    // The colon is registered between the two pitch-bend numbers, and text_renderer comes before
    // all the group's controls.
    EXPECT_EQ(names, (std::vector<std::string>{ "text_renderer", "buttonKeytracking", "sliderNoteOffset",
                                                "sliderPitchBendDown", "textColonSeparator", "sliderPitchBendUp" }));
    EXPECT_EQ(group->getButton().getBounds(), juce::Rectangle<int>(66, 200, 34, 20));
    EXPECT_EQ(group->getNoteOffset().getBounds(), juce::Rectangle<int>(97, 200, 28, 20));
    EXPECT_EQ(group->getPitchBendDown().getBounds(), juce::Rectangle<int>(123, 200, 20, 20));
    EXPECT_EQ(group->getColon().getBounds(), juce::Rectangle<int>(143, 200, 5, 20));
    EXPECT_EQ(group->getPitchBendUp().getBounds(), juce::Rectangle<int>(148, 200, 19, 20));
    // Default value texts: note offset 0, pitch-bend down 12 shown with the minus flag as "-12",
    // and pitch-bend up 12.
    EXPECT_EQ(group->getNoteOffset().valueText(), "0");
    EXPECT_EQ(group->getPitchBendDown().valueText(), "-12");
    EXPECT_EQ(group->getPitchBendUp().valueText(), "12");
    EXPECT_EQ(group->getColon().getText(), L":");

    // "Keytracking" starts off: the numbers look disabled from the start.
    for (auto* number : { &group->getNoteOffset(), &group->getPitchBendDown(), &group->getPitchBendUp() })
        EXPECT_FALSE(number->enabled) << number->getName();

    group->setBoundsEmpty();
    for (auto* child : editor->scene.window.getChildren())
    {
        if (child->getName() != "text_renderer")
        {
            EXPECT_TRUE(child->getBounds().isEmpty()) << child->getName();
        }
    }
}

TEST_F(KeytrackingGL, TheButtonAndTheThreeNumbersSetTheirParametersInCompleteGestures)
{
    auto& scene = editor->scene;
    auto& note = group->getNoteOffset();
    auto& down = group->getPitchBendDown();
    auto& up = group->getPitchBendUp();
    const auto shift = mouse::buttons(true, false, true);
    // The expected gesture count grows across steps that touch the same parameter (note offset
    // goes 1, 2, then 5). It is therefore a running total since the test began, not the count for
    // one step.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* parameter;
        float value;
        int gestures;
    };
    // A 20 px upward drag, the control's full height, takes note offset from 0 to 12. An 8 px
    // Shift drag down then moves it only to 11. Double-clicking returns it to 0 and adds three
    // gestures (2 to 5). One wheel notch moves pitch-bend down by 3 (12 to 15), and a fine notch
    // by 1 (15 to 14).
    const std::vector<Step> steps{
        { "button on",
          [&] {
              mouse::click(group->getButton(), { 5, 5 });
          },
          "Keytracking", 1, 1 },
        { "note offset: the full height up",
          [&]
          {
              mouse::press(note, { 5, 15 });
              mouse::drag(note, { 5, 15 }, { 5, -5 });
              mouse::release(note, { 5, -5 });
          },
          "KeytrackingNoteOffset", 12, 1 },
        { "note offset: 8 px down with Shift",
          [&]
          {
              mouse::press(note, { 5, 5 }, shift);
              mouse::drag(note, { 5, 5 }, { 5, 13 }, shift);
              mouse::release(note, { 5, 13 }, shift);
          },
          "KeytrackingNoteOffset", 11, 2 },
        { "note offset: double-click",
          [&] {
              mouse::doubleClick(note, { 5, 5 });
          },
          "KeytrackingNoteOffset", 0, 5 },
        { "pitch-bend down: wheel notch up",
          [&] {
              mouse::wheel(down, { 5, 5 }, 1.0f);
          },
          "KeytrackingPitchBendDown", 15, 1 },
        { "pitch-bend down: fine wheel notch down",
          [&] {
              mouse::wheel(down, { 5, 5 }, -1.0f, mouse::buttons(false, false, true));
          },
          "KeytrackingPitchBendDown", 14, 2 },
        { "pitch-bend up: dragged down",
          [&]
          {
              // A 20 px downward drag from the default 12 lands between 7 and 8, hence the 7.5
              // target.
              mouse::press(up, { 5, 5 });
              mouse::drag(up, { 5, 5 }, { 5, 25 });
              mouse::release(up, { 5, 25 });
          },
          "KeytrackingPitchBendUp", 7.5f, 1 },
        { "pitch-bend up: double-click",
          [&] {
              mouse::doubleClick(up, { 5, 5 });
          },
          "KeytrackingPitchBendUp", 12, 4 },
        { "button off",
          [&] {
              mouse::click(group->getButton(), { 5, 5 });
          },
          "Keytracking", 0, 2 },
        { "numbers still respond while off",
          [&] {
              // With the button off, one wheel notch down still moves pitch-bend up from 12 to 9,
              // as one more gesture.
              mouse::wheel(up, { 5, 5 }, -1.0f);
          },
          "KeytrackingPitchBendUp", 9, 5 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        // The 0.51 tolerance accepts either whole number next to a target such as 7.5, while the
        // following check demands that the value is whole.
        EXPECT_NEAR(editor->valueOf(step.parameter), step.value, 0.51f);
        EXPECT_EQ(editor->valueOf(step.parameter), std::round(editor->valueOf(step.parameter))) << "whole numbers";
        editor->expectCompleteGestures(step.parameter, step.gestures);
    }
    // The last double-click left note offset at 0, which is where the tooltip drag below starts.
    EXPECT_EQ(note.valueText(), "0");

    // Hovering shows the number's name; dragging shows its value text at once.
    mouse::enter(note);
    ASSERT_NE(scene.tooltip.info, nullptr);
    EXPECT_EQ(scene.tooltip.info->text, "KT Note Offset");
    // A 5 px upward drag from 0 shows "+3", the value text with the plus flag, while the button is
    // still held.
    mouse::press(note, { 5, 5 });
    mouse::drag(note, { 5, 5 }, { 5, 0 });
    EXPECT_EQ(scene.tooltip.info->text, "+3");
    mouse::release(note, { 5, 0 });
    mouse::exit(note);
    mouse::enter(group->getButton());
    EXPECT_EQ(scene.tooltip.info->text, "Keytracking");
    mouse::exit(group->getButton());
}

TEST_F(KeytrackingGL, NumbersColonAndButtonFollowKeytrackingInTheThemeColours)
{
    auto& scene = editor->scene;
    // The numbers and the colon are expected in the same colour as the button body: the theme's
    // keytracking colour when on and its disabled colour when off.
    const auto on = config.keytracking.colors.buttonKeytracking;
    const auto off = config.keytracking.colors.buttonDisabled;
    editor->attachAndRender();

    // Each channel may differ by up to 3 from the theme colour, to allow for blending and rounding
    // in the rendered image.
    const auto expectNear = [](std::array<int, 3> drawn, Color colour, const char* what)
    {
        const auto expected = toPixel(colour);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(drawn[i], expected[i], 3) << what << " channel " << i;
    };
    // The button's body between its first two keys, and the brightest pixel of each number and of the colon.
    const auto body = [&] { return scene.pixel(66 + 13, 210); };
    const auto probe = [&](Color colour, const char* state)
    {
        scene.render();
        SCOPED_TRACE(state);
        expectNear(body(), colour, "button");
        for (auto* control : std::initializer_list<juce::Component*>{
                 &group->getNoteOffset(), &group->getPitchBendDown(), &group->getPitchBendUp(), &group->getColon() })
            expectNear(editor->brightestPixel(control->getBounds()), colour, control->getName().toRawUTF8());
    };
    probe(off, "off at first");
    // Keytracking follows the host in both directions, and every probe renders again before
    // reading pixels.
    editor->setFromHost("Keytracking", 1.0f);
    probe(on, "switched on by the host");
    editor->setFromHost("Keytracking", 0.0f);
    probe(off, "switched off by the host");

    // Bypassed, the numbers turn grey.
    editor->setFromHost("Keytracking", 1.0f);
    // Keytracking stays on here, so the grey comes from Bypass alone. It counts as grey when red
    // is above 60 and the three channels are within 2 of each other.
    editor->setFromHost("Bypass", 1.0f);
    scene.render();
    const auto grey = editor->brightestPixel(group->getPitchBendUp().getBounds());
    EXPECT_GT(grey[0], 60);
    EXPECT_NEAR(grey[0], grey[1], 2);
    EXPECT_NEAR(grey[1], grey[2], 2);

    // While the menu is open the five controls draw nothing.
    group->setBoundsEmpty();
    scene.render();
    // The first rectangle spans the row around all five controls (x 60 to 175, y 195 to 225), and
    // the second is a corner away from it; both must read black.
    EXPECT_EQ(editor->brightestPixel({ 60, 195, 115, 30 }), (std::array<int, 3>{ 0, 0, 0 }));
    EXPECT_EQ(editor->brightestPixel({ 0, 0, 40, 40 }), (std::array<int, 3>{ 0, 0, 0 }));
    // Laying out again with the same window and config brings the drawing back.
    group->resized({ 0, 0, 512, 456 }, config.keytracking);
    scene.render();
    EXPECT_GT(editor->brightestPixel(group->getPitchBendUp().getBounds())[1], 60) << "laid out again";
}
