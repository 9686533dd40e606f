/*
 * Tests the editor's footer strip, first through static helpers that need no window, then through
 * a GL fixture that builds a FooterGroup on an EditorControlScene. The helpers cover the mix and
 * oversampling texts, the oversampling bar fraction and the processing-mode button's cell split.
 * The fixture's tests drive the controls with simulated mouse events and host parameter changes.
 * They then check parameter values, counts of complete gestures, tooltip and explanation texts,
 * layout bounds and rendered pixels. SetUp builds the group, registers its components, hooks the
 * bypass look and the state-restore source, applies colours and lays it out at 512 x 456.
 */
#include "support/EditorControlScene.h"

#include "processor/ProductTexts.h"
#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/UIConfig.h"
#include "ui/editor/footer/FooterGroup.h"
#include "ui/editor/footer/MixSliderComponent.h"
#include "ui/editor/footer/OversamplingSliderComponent.h"
#include "ui/editor/footer/ProcessingModeButtonComponent.h"

#include <gtest/gtest.h>

#include <thread>

TEST(FooterSliders, TextsAndBarSteps)
{
    EXPECT_EQ(MixSliderComponent::mixText("MIX", 0.5f), "MIX  50%");
    EXPECT_EQ(MixSliderComponent::mixText("MIX", 0.0f), "MIX  0%");
    EXPECT_EQ(MixSliderComponent::mixText("MIX", 1.0f), "MIX  100%");
    EXPECT_EQ(MixSliderComponent::percentText(0.07f), "7%");
    // Step n reads as factor 2^n. 2.9 still reads x4, so a fractional value falls to its lower
    // step instead of rounding up.
    const std::vector<std::pair<float, std::string>> factors{
        { 0.0f, "x1" }, { 1.0f, "x2" }, { 2.0f, "x4" }, { 3.0f, "x8" }, { 2.9f, "x4" }
    };
    for (const auto& [value, text] : factors)
        EXPECT_EQ(oversamplingFactorText(value), text) << value;
    // barValue divides the step by the top step, so step 2 of 3 fills 2/3 of the bar.
    for (int step = 0; step <= 3; ++step)
        EXPECT_NEAR(OversamplingSliderComponent::barValue(static_cast<float>(step), 3.0f),
                    static_cast<float>(step) / 3.0f, 1e-6f)
            << step;
}

TEST(ProcessingModeButtonComponent, CellsSplitTheButtonIntoLetterBarLetter)
{
    // A 40 px button at x 100 splits 17 + 6 + 17: letter cells start at 100 and 123 and the bar at
    // 117. Every cell keeps the button's y and height.
    const auto cells = ProcessingModeButtonComponent::cells({ 100, 5, 40, 20 });
    EXPECT_EQ(cells[0], juce::Rectangle<int>(100, 5, 17, 20));
    EXPECT_EQ(cells[1], juce::Rectangle<int>(117, 5, 6, 20));
    EXPECT_EQ(cells[2], juce::Rectangle<int>(123, 5, 17, 20));
}

namespace
{
class FooterGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and leaves editor null, which is why TearDown checks it
        // before touching the window.
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        editor = std::make_unique<EditorControlScene>();
        footer = std::make_unique<FooterGroup>(editor->scene, config.footer, explanations, getVersionString());
        footer->addComponents(getVersionString(), getBuildCommitId());
        // Records every bypassed flag the hook receives, so a test can check the look follows each
        // Bypass change, host changes included.
        footer->getBypassButton().bypassLookHook = [this](bool bypassed) { looks.push_back(bypassed); };
        auto& processor = editor->processor;
        // These two callbacks let the processing-mode button see the processor's restore count and
        // whether a restore is running. That is how it can tell a state restore apart from a user
        // or host mode change.
        footer->getProcessingModeButton().setStateRestoreSource([&processor]
                                                                { return processor.getStateRestoreCount(); },
                                                                [&processor] { return processor.isRestoringState(); });
        footer->applyColours(config.footer.colors);
        // The bounds expected by the layout test are those of this 512 x 456 size.
        footer->resized({ 0, 0, 512, 456 });
    }

    void TearDown() override
    {
        if (editor == nullptr)
            return;
        // Any GL errors gathered up to the detach must be empty. The footer is released before the
        // editor whose scene it was constructed with.
        editor->scene.window.detach();
        EXPECT_EQ(editor->scene.window.takeGLErrors(), std::vector<std::string>{});
        footer.reset();
        editor.reset();
    }

    juce::Point<int> middleOf(const juce::Component& c) const { return { c.getWidth() / 2, c.getHeight() / 2 }; }

    UIConfig config = getDefaultUIConfig();
    ExplanationConfig explanations = loadExplanationConfig();
    std::unique_ptr<EditorControlScene> editor;
    std::unique_ptr<FooterGroup> footer;
    std::vector<bool> looks;
};
} // namespace

TEST_F(FooterGL, RegistersItsControlsInOrderAndLaysThemOutAt512By456)
{
    std::vector<std::string> names;
    for (auto* child : editor->scene.window.getChildren())
        names.push_back(child->getName().toStdString());
    // Children are listed in registration order. The sixth has an empty name and is the version
    // button, as the next line checks.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "text_renderer", "background_footer", "button_question", "button_processing_mode",
                         "footer_filler1", "", "slider_mix", "footer_filler2", "footer_slider_oversampling",
                         "button_phase", "button_diff", "button_bypass", "button_bypass_L", "button_bypass_R" }));
    EXPECT_EQ(editor->scene.window.getChildren()[5], &footer->getVersionButton());

    const auto background = editor->scene.window.getChildren()[1];
    const auto filler = editor->scene.window.getChildren()[7];
    struct Case
    {
        const juce::Component* control;
        juce::Rectangle<int> bounds;
    };
    // Controls are 23 px high in the 24 px panel, except the filler, which takes the panel's full
    // height. The processing-mode filler and the version button share the bounds 63, 433, 97, 23.
    for (const auto& c :
         { Case{ background, { 0, 433, 512, 24 } }, Case{ &footer->getHelpButton(), { 0, 433, 23, 23 } },
           Case{ editor->scene.window.getChildren()[4], { 63, 433, 97, 23 } },
           Case{ &footer->getVersionButton(), { 63, 433, 97, 23 } },
           Case{ &footer->getMixSlider(), { 200, 433, 92, 23 } }, Case{ filler, { 317, 433, 44, 24 } },
           Case{ &footer->getBypassRightButton(), { 474, 433, 19, 23 } } })
        EXPECT_EQ(c.control->getBounds(), c.bounds) << c.control->getName();
    // The panel runs under the window's resize grip in the bottom-right corner (18 x 18); the controls share the
    // panel up to the grip's left edge.
    EXPECT_EQ(FooterGroup::controlArea(background->getBounds(), { 0, 0, 512, 456 }),
              juce::Rectangle<int>(0, 433, 494, 24));
    EXPECT_EQ(FooterGroup::controlArea({ 0, 0, 512, 30 }, { 0, 0, 512, 456 }), juce::Rectangle<int>(0, 0, 512, 30))
        << "a panel away from the grip keeps its width";

    // The layout scales with the window.
    footer->resized({ 0, 0, 1024, 912 });
    // The panel doubles exactly (y 433 to 866, height 24 to 48). The mix slider moves from x 200
    // to 408 and widens from 92 to 188, which is not an exact doubling, so these values pin the
    // layout's own arithmetic.
    EXPECT_EQ(background->getBounds(), juce::Rectangle<int>(0, 866, 1024, 48));
    EXPECT_EQ(footer->getMixSlider().getBounds(), juce::Rectangle<int>(408, 866, 188, 46));
}

TEST_F(FooterGL, EveryButtonAndSliderChangesItsParameterInCompleteGestures)
{
    auto& scene = editor->scene;
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* parameter;
        float value;
        int gestures;
    };
    auto& mix = footer->getMixSlider();
    auto& oversampling = footer->getOversamplingSlider();
    // The mix starts at 0.5, the oversampling at 0 (x1).
    const std::vector<Step> steps{
        { "processing mode",
          [&] {
              mouse::click(footer->getProcessingModeButton(), { 5, 5 });
          },
          "Processing Mode", 1, 1 },
        { "phase",
          [&] {
              mouse::click(footer->getPhaseButton(), { 5, 5 });
          },
          "Phase", 1, 1 },
        { "phase again",
          [&] {
              mouse::click(footer->getPhaseButton(), { 5, 5 });
          },
          "Phase", 2, 2 },
        { "diff",
          [&] {
              mouse::click(footer->getDiffButton(), { 5, 5 });
          },
          "Diff", 1, 1 },
        { "bypass",
          [&] {
              mouse::click(footer->getBypassButton(), { 5, 5 });
          },
          "Bypass", 1, 1 },
        { "bypass off",
          [&] {
              mouse::click(footer->getBypassButton(), { 5, 5 });
          },
          "Bypass", 0, 2 },
        { "left channel",
          [&] {
              mouse::click(footer->getBypassLeftButton(), { 5, 5 });
          },
          "Bypass ChA", 1, 1 },
        { "right channel",
          [&] {
              mouse::click(footer->getBypassRightButton(), { 5, 5 });
          },
          "Bypass ChB", 1, 1 },
        { "mix: drag a quarter of the width left",
          [&]
          {
              // A quarter of the width to the left takes Mix from 0.5 to 0.25, so the slider's
              // full width spans the whole 0 to 1 range.
              const int quarter = mix.getWidth() / 4;
              mouse::press(mix, { 60, 10 });
              mouse::drag(mix, { 60, 10 }, { 60 - quarter, 10 });
              mouse::release(mix, { 60 - quarter, 10 });
          },
          "Mix", 0.25f, 1 },
        { "mix: wheel notch down",
          [&] {
              // One notch down from 0.25 lands at 0.22, a step of 0.03, and adds one gesture.
              mouse::wheel(mix, { 36, 10 }, -1.0f);
          },
          "Mix", 0.22f, 2 },
        { "mix: double-click",
          [&] {
              // The double-click sets Mix to 1.0 and adds three gestures, taking the count from 2
              // to 5: one for each press and one for the reset.
              mouse::doubleClick(mix, { 36, 10 });
          },
          "Mix", 1.0f, 5 },
        { "oversampling: wheel notch up",
          [&] {
              // A plain notch up jumps from step 0 straight to step 3 (x8). The fine notch below,
              // with the third button flag set, moves a single step from 0 to 1.
              mouse::wheel(oversampling, { 5, 5 }, 1.0f);
          },
          "Oversampling", 3, 1 },
        { "oversampling: double-click",
          [&] {
              // The double-click resets to step 0 and adds three gestures, taking the count from 1
              // to 4.
              mouse::doubleClick(oversampling, { 5, 5 });
          },
          "Oversampling", 0, 4 },
        { "oversampling: fine wheel notch up",
          [&] {
              mouse::wheel(oversampling, { 5, 5 }, 1.0f, mouse::buttons(false, false, true));
          },
          "Oversampling", 1, 5 },
        { "oversampling: drag two thirds of the width right",
          [&]
          {
              // The same 28 px drag moves step 1 to step 3 here and step 0 to step 2 in the
              // tooltip test, so the drag is relative to the starting value.
              mouse::press(oversampling, { 2, 5 });
              mouse::drag(oversampling, { 2, 5 }, { 30, 5 });
              mouse::release(oversampling, { 30, 5 });
          },
          "Oversampling", 3, 6 },
    };
    // SCOPED_TRACE tags every failure with the step's name. Values are compared within 1e-5
    // because Mix lands on fractions.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_NEAR(editor->valueOf(step.parameter), step.value, 1e-5f);
        editor->expectCompleteGestures(step.parameter, step.gestures);
    }
    // The two Bypass clicks give true, then false. The host change below must also reach the hook.
    EXPECT_EQ(looks, (std::vector<bool>{ true, false })) << "the look hook follows every change of Bypass";
    editor->setFromHost("Bypass", 1.0f);
    EXPECT_EQ(looks.back(), true);

    // The help button is bound to nothing: it only toggles its own value.
    auto& help = footer->getHelpButton();
    mouse::click(help, { 5, 5 });
    EXPECT_EQ(help.currentValue, 1.0f);
    mouse::click(help, { 5, 5 });
    EXPECT_EQ(help.currentValue, 0.0f);
    EXPECT_EQ(help.label.get(), "?");

    // Labels from binding and texts.
    EXPECT_EQ(footer->getDiffButton().label.get(), "DIFF");
    EXPECT_EQ(footer->getBypassButton().label.get(), "BYPASS");
    EXPECT_EQ(mix.label.get(), "MIX");
    EXPECT_EQ(footer->getVersionButton().label.get(), "v1.0.0");
    (void)scene;
}

TEST_F(FooterGL, TooltipsNameTheStateAndChannelAndThePhaseTooltipShowsAtOnceOnClick)
{
    auto& scene = editor->scene;
    auto& phase = footer->getPhaseButton();
    // Entering first puts the pointer over the button. The click then moves the phase from state 0
    // to 1, and the tooltip for state 1 reads "Pre Phase Flip".
    mouse::enter(phase);
    mouse::click(phase, { 5, 5 });
    ASSERT_NE(scene.tooltip.info, nullptr);
    EXPECT_EQ(scene.tooltip.info->text, "Pre Phase Flip");
    EXPECT_FALSE(scene.tooltip.background.getBounds().isEmpty()) << "without the hover delay";
    // In help mode this click still advances the phase, to state 2, but the tooltip is not
    // refreshed and keeps its old text.
    scene.helpMode = true;
    mouse::click(phase, { 5, 5 });
    EXPECT_EQ(scene.tooltip.info->text, "Pre Phase Flip") << "help mode drops it";
    scene.helpMode = false;

    // The release of a click reaches the button after the pointer has moved on to DIFF: the phase's tooltip does
    // not come up over DIFF, whose own tooltip is the one waiting for its delay.
    auto& diff = footer->getDiffButton();
    // This is the third click, so the phase wraps from state 2 back to 0. The release arrives
    // after the pointer has left, and the tooltip must stay DIFF's.
    mouse::press(phase, { 5, 5 });
    mouse::exit(phase);
    mouse::enter(diff);
    mouse::release(phase, { 5, 5 });
    EXPECT_EQ(phase.state, 0) << "the click went through";
    ASSERT_NE(scene.tooltip.info, nullptr);
    EXPECT_EQ(scene.tooltip.info->text, "Diff");
    mouse::exit(diff);

    struct Case
    {
        BaseComponent* control;
        float processingMode;
        const char* text;
    };
    // Each case sets the processing mode from the host before hovering. Channel bypasses read L
    // and R in mode 0 and M and S in mode 1.
    for (const auto& c :
         { Case{ &footer->getBypassLeftButton(), 0, "Bypass L" },
           Case{ &footer->getBypassRightButton(), 0, "Bypass R" },
           Case{ &footer->getBypassLeftButton(), 1, "Bypass M" },
           Case{ &footer->getBypassRightButton(), 1, "Bypass S" }, Case{ &phase, 0, "No Phase Flip" },
           Case{ &footer->getProcessingModeButton(), 0, "Processing Mode" }, Case{ &footer->getMixSlider(), 0, "Mix" },
           Case{ &footer->getOversamplingSlider(), 0, "Oversampling" }, Case{ &footer->getDiffButton(), 0, "Diff" },
           Case{ &footer->getBypassButton(), 0, "Bypass" }, Case{ &footer->getHelpButton(), 0, "Help" } })
    {
        editor->setFromHost("Processing Mode", c.processingMode);
        mouse::enter(*c.control);
        ASSERT_NE(scene.tooltip.info, nullptr) << c.text;
        EXPECT_EQ(scene.tooltip.info->text, c.text);
        mouse::exit(*c.control);
    }

    // Dragging a slider shows its value at once.
    auto& oversampling = footer->getOversamplingSlider();
    // The oversampling is at step 0 here, so the 28 px drag reaches step 2, shown as x4.
    mouse::enter(oversampling);
    mouse::press(oversampling, { 2, 5 });
    mouse::drag(oversampling, { 2, 5 }, { 30, 5 });
    EXPECT_EQ(scene.tooltip.info->text, "x4");
    mouse::release(oversampling, { 30, 5 });
    mouse::exit(oversampling);
    auto& mix = footer->getMixSlider();
    mouse::enter(mix);
    const int quarter = mix.getWidth() / 4;
    // A quarter of the width to the right from the default 0.5 gives 0.75, shown as "75%".
    mouse::press(mix, { 50, 5 });
    mouse::drag(mix, { 50, 5 }, { 50 + quarter, 5 });
    EXPECT_EQ(scene.tooltip.info->text, "75%") << "from the default, 50 %";
    mouse::release(mix, { 50 + quarter, 5 });
    mouse::exit(mix);

    // Help mode shows the version and the build's commit in the version's explanation.
    scene.helpMode = true;
    mouse::enter(footer->getVersionButton());
    ASSERT_NE(scene.explanation.info, nullptr);
    // The version's explanation is the version text, a blank line, then the commit id passed to
    // addComponents.
    EXPECT_EQ(scene.explanation.info->text, "v1.0.0\n\n" + getBuildCommitId());
    mouse::exit(footer->getVersionButton());
    mouse::enter(footer->getBypassButton());
    ASSERT_NE(scene.explanation.info, nullptr);
    EXPECT_EQ(scene.explanation.info->text, explanations.bypass);
    mouse::exit(footer->getBypassButton());
}

TEST_F(FooterGL, ProcessingModeChangesSwitchTheChannelBypassesOffUnlessARestoreBringsThem)
{
    auto& mode = footer->getProcessingModeButton();
    auto& left = footer->getBypassLeftButton();
    auto& right = footer->getBypassRightButton();
    auto& processor = editor->processor;

    // A click resets the bypasses that are on, each as one complete gesture, and relabels everything.
    editor->setFromHost("Bypass ChA", 1.0f);
    // Clearing the gestures makes the counts below cover only what the click triggers.
    editor->gestures.clear();
    mouse::click(mode, { 5, 5 });
    EXPECT_EQ(editor->valueOf("Processing Mode"), 1.0f);
    EXPECT_EQ(editor->valueOf("Bypass ChA"), 0.0f);
    editor->expectCompleteGestures("Bypass ChA", 1);
    // ChB was already off, so resetting it needs no gesture.
    editor->expectCompleteGestures("Bypass ChB", 0);
    EXPECT_EQ(mode.leftText.get(), "M");
    EXPECT_EQ(mode.rightText.get(), "S");
    EXPECT_EQ(left.channelName(), "M");
    EXPECT_EQ(right.channelName(), "S");

    // So does the host's change of the mode, but not its setting of the same mode again.
    editor->setFromHost("Bypass ChB", 1.0f);
    editor->gestures.clear();
    editor->setFromHost("Processing Mode", 0.0f);
    EXPECT_EQ(editor->valueOf("Bypass ChB"), 0.0f);
    editor->expectCompleteGestures("Bypass ChB", 1);
    EXPECT_EQ(mode.leftText.get(), "L");
    editor->setFromHost("Bypass ChA", 1.0f);
    // Mode is already 0, so setting it again is not a change and ChA stays on.
    editor->setFromHost("Processing Mode", 0.0f);
    EXPECT_EQ(editor->valueOf("Bypass ChA"), 1.0f) << "the mode did not change";

    // A state with mid/side processing and both channels bypassed.
    editor->setFromHost("Processing Mode", 1.0f);
    editor->setFromHost("Bypass ChA", 1.0f);
    editor->setFromHost("Bypass ChB", 1.0f);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    // The saved state holds mode 1 with both channel bypasses on. bypassesOff moves the mode to 0,
    // which clears both, so every restore starts from a visibly different state.
    const auto restore = [&] { processor.setStateInformation(state.getData(), static_cast<int>(state.getSize())); };
    const auto bypassesOff = [&]
    {
        editor->setFromHost("Processing Mode", 0.0f);
        ASSERT_EQ(editor->valueOf("Bypass ChA") + editor->valueOf("Bypass ChB"), 0.0f);
    };
    const auto expectRestored = [&](const char* how)
    {
        EXPECT_EQ(editor->valueOf("Processing Mode"), 1.0f) << how;
        EXPECT_EQ(editor->valueOf("Bypass ChA"), 1.0f) << how;
        EXPECT_EQ(editor->valueOf("Bypass ChB"), 1.0f) << how;
        EXPECT_EQ(mode.leftText.get(), "M") << how;
    };

    // Restored on the message thread, where the notifications arrive during the restore.
    bypassesOff();
    // Run on the message thread, the mode's notification arrives while a restore is running, and
    // the bypasses it brings must survive.
    restore();
    expectRestored("restore on the message thread");
    // A later change of the host's is not mistaken for the restore.
    editor->setFromHost("Processing Mode", 0.0f);
    EXPECT_EQ(editor->valueOf("Bypass ChA") + editor->valueOf("Bypass ChB"), 0.0f) << "host change after a restore";

    // Restored on another thread: the notifications reach the message thread after the restore has ended.
    std::thread host(restore);
    host.join();
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return mode.currentValue >= 0.5f && left.currentValue >= 0.5f && right.currentValue >= 0.5f; }));
    expectRestored("restore on another thread");
    editor->setFromHost("Processing Mode", 0.0f);
    EXPECT_EQ(editor->valueOf("Bypass ChA") + editor->valueOf("Bypass ChB"), 0.0f) << "host change after a restore";

    // A preset file brings its own channel bypasses too.
    restore();
    // createTempFile only yields an unused path, which is then made into a directory. The preset
    // is saved straight after restore(), so it holds mode 1 and both bypasses.
    const auto folder = juce::File::createTempFile("footer-presets");
    ASSERT_TRUE(folder.createDirectory());
    processor.getPresetManager().savePreset(folder.getChildFile("Bypassed.preset"));
    bypassesOff();
    LoadableFileInfo preset;
    preset.path = folder.getChildFile("Bypassed.preset").getFullPathName().toStdString();
    processor.getPresetManager().loadPreset(preset);
    expectRestored("preset load");
    folder.deleteRecursively();

    // A click always resets them, also right after a restore.
    std::thread again(restore);
    again.join();
    ASSERT_TRUE(pumpMessagesUntil([&] { return left.currentValue >= 0.5f; }));
    editor->gestures.clear();
    // The two clicks take the mode from 1 to 0 and back to 1. The first clears both bypasses with
    // one gesture each; the second finds them off and adds none.
    mouse::click(mode, { 5, 5 });
    mouse::click(mode, { 5, 5 });
    EXPECT_EQ(editor->valueOf("Processing Mode"), 1.0f);
    EXPECT_EQ(editor->valueOf("Bypass ChA") + editor->valueOf("Bypass ChB"), 0.0f);
    editor->expectCompleteGestures("Bypass ChA", 1);
    editor->expectCompleteGestures("Bypass ChB", 1);
}

TEST_F(FooterGL, DrawsItsControlsInTheThemeColoursAndGreysTheSliderTextsWhenBypassed)
{
    auto& scene = editor->scene;
    const auto& colours = config.footer.colors;
    // Everything is drawn once before any pixel is read.
    editor->attachAndRender();

    // The panel between the help and processing-mode buttons, and the filler.
    EXPECT_EQ(scene.pixel(23, 440), toPixel(colours.background));
    EXPECT_EQ(scene.pixel(340, 445), toPixel(colours.filler));
    // The help button's quad around its "?".
    EXPECT_EQ(scene.pixel(2, 435), toPixel(colours.filler));

    // The phase icon in the colour of each state.
    auto& phase = footer->getPhaseButton();
    const auto phaseArea = phase.getBounds();
    // The clicks take the phase from 0 to 1, then to 2. The brightest pixel in the button's area
    // is compared per channel within 3 to each state's colour.
    for (const auto& [state, colour] :
         { std::pair{ 1, colours.buttonPhasePre }, std::pair{ 2, colours.buttonPhasePost } })
    {
        mouse::click(phase, { 5, 5 });
        ASSERT_EQ(phase.state, state);
        scene.render();
        const auto drawn = editor->brightestPixel(phaseArea);
        const auto expected = toPixel(colour);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(drawn[i], expected[i], 3) << "state " << state << " channel " << i;
    }
    // A host change of Phase, with no click, sets the component's colour to the off colour.
    editor->setFromHost("Phase", 0.0f);
    EXPECT_EQ(phase.componentColor, colours.buttonPhaseOff) << "the host's change recolours it";

    // The mix slider's text in "sliderMix" (yellow), grey while bypassed; the bypass button keeps its colour.
    const auto mixArea = footer->getMixSlider().getBounds();
    // Only red and blue are compared against the mix colour.
    const auto yellow = editor->brightestPixel(mixArea);
    EXPECT_NEAR(yellow[0], toPixel(colours.sliderMix)[0], 3);
    EXPECT_NEAR(yellow[2], toPixel(colours.sliderMix)[2], 3);
    const auto bypassArea = footer->getBypassButton().getBounds();
    const auto onBefore = editor->brightestPixel(bypassArea);

    mouse::click(footer->getBypassButton(), { 5, 5 });
    scene.render();
    const auto grey = editor->brightestPixel(mixArea);
    // Grey here means bright (above 100) with all three channels within 2 of each other.
    EXPECT_GT(grey[0], 100);
    EXPECT_NEAR(grey[0], grey[1], 2);
    EXPECT_NEAR(grey[1], grey[2], 2);
    const auto overArea = footer->getOversamplingSlider().getBounds();
    const auto overGrey = editor->brightestPixel(overArea);
    EXPECT_NEAR(overGrey[0], overGrey[2], 2) << "the oversampling factor too";
    const auto bypassLabel = editor->brightestPixel(bypassArea);
    const auto red = toPixel(colours.buttonBypass);
    EXPECT_NEAR(bypassLabel[0], red[0], 3) << "the bypass label is on, in its own colour";
    EXPECT_NEAR(bypassLabel[2], red[2], 3);
    // The bypass label's brightest pixel changes on the click, yet it keeps the red and blue of
    // buttonBypass.
    EXPECT_NE(bypassLabel, onBefore);
}

TEST_F(FooterGL, OversamplingBarFillsTheStepItsTextNames)
{
    auto& scene = editor->scene;
    auto& oversampling = footer->getOversamplingSlider();
    const auto area = oversampling.getBounds();
    editor->attachAndRender();

    // The filled length of the bar, read along a row under the text: pixels brighter than the slider's background.
    const auto filledLength = [&]
    {
        // The sampled row is 3 px above the slider's bottom. Its reference is the pixel 1 px in
        // from the left, and a pixel counts as filled when its channel sum exceeds the reference's
        // by more than 15.
        const int y = area.getBottom() - 3;
        const auto empty = scene.pixel(area.getX() + 1, y);
        int filled = 0;
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = scene.pixel(x, y);
            if (p[0] + p[1] + p[2] > empty[0] + empty[1] + empty[2] + 15)
                ++filled;
        }
        return filled;
    };
    // The bar of each step as the host sets it.
    std::vector<int> stepLengths;
    for (int step = 0; step <= 3; ++step)
    {
        editor->setFromHost("Oversampling", static_cast<float>(step));
        scene.render();
        stepLengths.push_back(filledLength());
    }
    // Step 0 draws no bar, and every later step must be strictly longer than the one before.
    ASSERT_EQ(stepLengths.front(), 0) << "x1: no bar";
    for (size_t i = 1; i < stepLengths.size(); ++i)
        ASSERT_GT(stepLengths[i], stepLengths[i - 1]) << "the bar grows with each step";
    editor->setFromHost("Oversampling", 0.0f);

    // 55 % of the width to the right from x1 ends between x2 and x4, nearer x4: the value is that step. One pixel
    // further keeps x4, so the parameter does not answer that move; the bar must still show x4 under the text x4,
    // also after the release.
    const int distance = area.getWidth() * 55 / 100;
    mouse::enter(oversampling);
    mouse::press(oversampling, { 2, 5 });
    mouse::drag(oversampling, { 2, 5 }, { 2 + distance, 5 });
    // The drag has already reached step 2, so this extra pixel changes nothing in the parameter.
    // The bar still has to show step 2 afterwards.
    mouse::drag(oversampling, { 2 + distance, 5 }, { 3 + distance, 5 });
    ASSERT_EQ(editor->valueOf("Oversampling"), 2.0f) << "x4";
    mouse::release(oversampling, { 3 + distance, 5 });
    mouse::exit(oversampling);
    scene.render();
    EXPECT_EQ(filledLength(), stepLengths[2]) << "the bar of x4 under the text x4";
}
