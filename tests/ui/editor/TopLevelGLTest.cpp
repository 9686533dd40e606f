/*
 * Opens the real editor window with an OpenGL context before each test, at the initial 512 x 456
 * size and with no saved settings, then drives its top-level component through the parameters, the
 * mouse helpers and theme loads. The tests check the order in which controls are registered and
 * drawn, and the order of the configuration listeners. They also check greying under bypass and
 * solo, the colours of rendered frames, tooltips and help-mode explanations, the menu closing on
 * drags, failures of a single control and layout scaling. Each test closes the window and expects
 * the probe to have collected no GL errors.
 */
#include "processor/ProductTexts.h"
#include "processor/parameters/ModeParameterTable.h"
#include "support/ControlScene.h"
#include "support/GLTestWindow.h"
#include "tests/ui/editor/EditorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Settings are removed before opening and again after closing, because closing writes the window
// size and theme. Without the second removal, a size or theme saved by one test would open the
// next test's window.
class TopLevel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        removeEditorSettings();
        ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
    }

    void TearDown() override
    {
        // The window is closed before the GL errors are read, so that errors raised while the
        // context shuts down are also caught. The probe is read only when there is one.
        harness.close();
        if (harness.probe != nullptr)
        {
            EXPECT_EQ(harness.probe->takeGLErrors(), std::vector<std::string>{});
        }
        removeEditorSettings();
    }

    OpenGLTopLevelComponent& top() { return harness.top(); }
    TopLevelTestView view() { return harness.view(); }

    // Returns the control's position in the render list, or the list's size when it is absent,
    // because std::find then yields end(). A check that an index is less than list.size()
    // therefore also checks that the control is present.
    size_t indexOf(const juce::Component& control)
    {
        const auto& list = view().renderList();
        return static_cast<size_t>(std::find(list.begin(), list.end(), &control) - list.begin());
    }

    // The centre is taken from local bounds, which are in the control's own coordinates and so
    // ignore where its parent places it.
    static juce::Point<int> centreOf(const juce::Component& c) { return c.getLocalBounds().getCentre(); }

    EditorHarness harness;
};

// A control whose draw always fails.
class ThrowingControl : public BaseComponent
{
public:
    explicit ThrowingControl(UIContext& services) : BaseComponent(services, {}) {}
    // This throws on the render thread at every frame. The failing-control test draws at least two
    // frames and expects the message exactly once.
    void renderOpenGL() override { throw std::runtime_error("this control cannot draw"); }
};
} // namespace

TEST_F(TopLevel, RegistersTheControlsInDrawingOrder)
{
    auto& t = top();
    auto v = view();
    const auto& list = v.renderList();
    // At least 20 entries keep the fixed indices below in range: 7 at the head, 5 menu parts, 7
    // strip elements and 5 keytracking controls, with 7 overlays at the tail.
    ASSERT_GE(list.size(), 20u);

    // Positions 1 to 6: the shared text renderer, the backgrounds, the display, the clip and link buttons, the menu.
    const juce::Component* head[] = { t.getUIContext().textRenderer.get(),
                                      &v.background(),
                                      &v.backgroundDisplay(),
                                      &v.display(),
                                      &v.clipButton(),
                                      &v.linkButton(),
                                      &v.menu() };
    for (size_t i = 0; i < std::size(head); ++i)
        EXPECT_EQ(list[i], head[i]) << "position " << i;

    // Position 7 goes on with the menu's four buttons and its slider.
    const juce::Component* menuParts[] = { &v.menu().presetsButton, &v.menu().savePresetButton, &v.menu().themesButton,
                                           &v.menu().openFolderButton, &v.menu().slider };
    for (size_t i = 0; i < std::size(menuParts); ++i)
        EXPECT_EQ(list[std::size(head) + i], menuParts[i]) << "menu part " << i;
    const char* menuNames[] = { "Menu Presets Button", "Menu Save Presets Button", "Menu Themes Button",
                                "Open Folder Button", "slider_presets" };
    for (size_t i = 0; i < std::size(menuNames); ++i)
        EXPECT_EQ(list[std::size(head) + i]->getName(), menuNames[i]);

    // Positions 8 to 14, one after the other: the lower half and the two gain strips.
    const juce::Component* strips[] = { &v.backgroundLowerHalf(), &v.inputBackground(), &v.inputFader(), &v.inputPeak(),
                                        &v.outputBackground(),    &v.outputFader(),     &v.outputPeak() };
    // The lower half is found by search and must sit at index 7 + 5 = 12. The strips then fill 12
    // to 18 and the keytracking group fills 19 to 23. at() is used so that a list that is too
    // short fails loudly instead of reading past its end.
    const size_t lowerHalf = indexOf(v.backgroundLowerHalf());
    EXPECT_EQ(lowerHalf, std::size(head) + std::size(menuParts));
    for (size_t i = 0; i < std::size(strips); ++i)
        EXPECT_EQ(list.at(lowerHalf + i), strips[i]) << "strip element " << i;
    const char* stripNames[] = { "backgroundLowerHalf", "background_slider_drive",    "slider_drive",
                                 "peakTextDisplayIn",   "background_slider_out_gain", "slider_out_gain",
                                 "peakTextDisplayOut" };
    for (size_t i = 0; i < std::size(stripNames); ++i)
        EXPECT_EQ(list.at(lowerHalf + i)->getName(), stripNames[i]);

    // Position 15: the keytracking group right after the output read-out.
    const juce::Component* keytracking[] = { &v.keytracking().getButton(), &v.keytracking().getNoteOffset(),
                                             &v.keytracking().getPitchBendDown(), &v.keytracking().getColon(),
                                             &v.keytracking().getPitchBendUp() };
    for (size_t i = 0; i < std::size(keytracking); ++i)
        EXPECT_EQ(list.at(lowerHalf + std::size(strips) + i), keytracking[i]) << "keytracking control " << i;

    // Positions 16 to 18: mode panels, header and footer, in that order, after the keytracking group.
    const size_t footerStart = indexOf(v.footer().getHelpButton());
    const size_t headerStart = indexOf(v.header().background);
    EXPECT_GT(headerStart, indexOf(v.keytracking().getPitchBendUp()));
    EXPECT_LT(indexOf(v.header().nextArrow), footerStart);
    EXPECT_LT(headerStart, footerStart);
    EXPECT_LT(indexOf(v.footer().getBypassButton()), list.size());

    // Positions 19 and 20 close the list: the tooltip's five parts, then the explanation's two panels.
    const juce::Component* overlays[] = { &v.tooltip().border,
                                          &v.tooltip().background,
                                          &v.tooltip().labelText,
                                          &v.tooltip().leftActionText,
                                          &v.tooltip().rightActionText,
                                          &v.explanation().borderPanel,
                                          &v.explanation().backgroundPanel };
    // The overlays take the last seven positions, list.size() - 7 onward, so the tooltip and the
    // explanation are drawn after, and over, every other control.
    for (size_t i = 0; i < std::size(overlays); ++i)
        EXPECT_EQ(list.at(list.size() - std::size(overlays) + i), overlays[i]) << "overlay part " << i;
    EXPECT_GT(list.size() - std::size(overlays), indexOf(v.footer().getBypassButton()));

    // Every registered control is a visible child that carries the scaling factor and the shared clock's time.
    for (auto* control : list)
    {
        // A scaling of exactly 1 holds only at the initial size, which the fixture guarantees.
        EXPECT_EQ(control->getParentComponent(), &t);
        EXPECT_FLOAT_EQ(control->customUiScaling, 1.0f);
    }
}

TEST_F(TopLevel, NineteenConfigurationListenersInOrder)
{
    const auto applies = view().configListenerNames();
    const std::vector<std::string> expected = { "background",
                                                "display",
                                                "link button and clip states",
                                                "menu",
                                                "backgroundLowerHalf",
                                                "background_slider_drive",
                                                "slider_drive",
                                                "peakTextDisplayIn",
                                                "background_slider_out_gain",
                                                "slider_out_gain",
                                                "peakTextDisplayOut",
                                                "keytracking",
                                                "mode panels",
                                                "header",
                                                "footer",
                                                "tooltip and explanation",
                                                "bypassed look",
                                                "layout",
                                                "bloom" };
    // The whole vector is compared, so an added, missing or reordered listener fails this test.
    EXPECT_EQ(applies, expected);

    // Listener 17 runs after those of the strips and the footer: a theme loaded while bypassed ends grey.
    harness.parameter("Bypass").setValueNotifyingHost(1.0f);
    // The theme's four colours are distinct, so any control that kept or took a wrong colour
    // stands out: the faders and read-outs must end at the greyscale of the loaded sliderInOut
    // colour, not at that colour itself.
    const auto theme =
        writeTheme("bypassed.json", testThemeDocument("#102030FF", "#405060FF", "#708090FF", "#A0B0C0FF"));
    harness.editor->getUIConfigProvider().loadTheme(theme);
    const auto& config = harness.editor->getUIConfigProvider().config;
    EXPECT_EQ(view().inputFader().componentColor, config.colors.sliderInOut.toGreyscale());
    EXPECT_EQ(view().outputPeak().componentColor, config.colors.sliderInOut.toGreyscale());
    EXPECT_EQ(view().footer().getMixSlider().textColour.get(), config.footer.colors.sliderMix.toGreyscale());
    // Bloom is off while bypassed, even right after a theme load that may set it.
    EXPECT_EQ(view().bloom().intensity.load(), 0.0f);
    // Bypass does not grey the background, which takes the theme's first colour as usual.
    EXPECT_EQ(view().background().componentColor, Color::fromHexString("#102030FF"));
}

TEST_F(TopLevel, BypassGreysTheFadersReadoutsAndFooterSliders)
{
    auto v = view();
    const auto& config = harness.editor->getUIConfigProvider().config;
    const auto sliderInOut = config.colors.sliderInOut;
    const auto& footerColours = config.footer.colors;

    // The colours are read straight after the call, with no messages pumped, so the bypassed look
    // is applied within the parameter's notification.
    harness.parameter("Bypass").setValueNotifyingHost(1.0f);
    for (BaseComponent* c :
         std::initializer_list<BaseComponent*>{ &v.inputFader(), &v.outputFader(), &v.inputPeak(), &v.outputPeak() })
        EXPECT_EQ(c->componentColor, sliderInOut.toGreyscale()) << c->getName();
    EXPECT_EQ(v.footer().getMixSlider().textColour.get(), footerColours.sliderMix.toGreyscale());
    EXPECT_EQ(v.footer().getMixSlider().barColour.get(), footerColours.backgroundHighlighted.toGreyscale());
    EXPECT_EQ(v.footer().getOversamplingSlider().textColour.get(), footerColours.sliderOversampling.toGreyscale());
    EXPECT_EQ(v.footer().getOversamplingSlider().barColour.get(), footerColours.backgroundHighlighted.toGreyscale());

    // Switching bypass off restores the configuration's exact colours rather than undoing the
    // greyscale.
    harness.parameter("Bypass").setValueNotifyingHost(0.0f);
    EXPECT_EQ(v.inputFader().componentColor, sliderInOut);
    EXPECT_EQ(v.footer().getOversamplingSlider().textColour.get(), footerColours.sliderOversampling);
}

TEST_F(TopLevel, FrameShowsThePanelsInTheThemeColoursAndRecolours)
{
    auto& provider = harness.editor->getUIConfigProvider();
    struct Probe
    {
        const char* what;
        juce::Point<int> at; // where the layout leaves the panel uncovered at 512 x 456
        std::array<int, 3> first, second;
    };
    // The four theme colours are passed in order: background, display background, lower half, then
    // the colour that both slider backgrounds share. For example, "#708090FF" must appear at (172,
    // 300) as (0x70, 0x80, 0x90).
    const Probe probes[] = {
        { "background", { 42, 150 }, { 0x10, 0x20, 0x30 }, { 0x21, 0x43, 0x65 } },
        { "Background Display", { 55, 150 }, { 0x40, 0x50, 0x60 }, { 0x32, 0x54, 0x76 } },
        { "backgroundLowerHalf", { 172, 300 }, { 0x70, 0x80, 0x90 }, { 0x43, 0x65, 0x87 } },
        { "background_slider_drive", { 20, 45 }, { 0xA0, 0xB0, 0xC0 }, { 0x54, 0x76, 0x98 } },
        { "background_slider_out_gain", { 490, 45 }, { 0xA0, 0xB0, 0xC0 }, { 0x54, 0x76, 0x98 } },
    };
    provider.loadTheme(writeTheme("first.json", testThemeDocument("#102030FF", "#405060FF", "#708090FF", "#A0B0C0FF")));
    auto frame = harness.render();
    // A picture of the frame for a person to look at, on request.
    if (const char* picture = std::getenv("TESSEL_EDITOR_FRAME_PNG"))
    {
        EXPECT_TRUE(writeFramePng(frame, juce::File(picture)));
    }
    for (const auto& p : probes)
        EXPECT_TRUE(nearRgb(frame.rgb(p.at.x, p.at.y), p.first)) << p.what;

    // Each channel of the second theme differs from the first, so a frame that still shows the
    // first theme fails at every probe.
    provider.loadTheme(
        writeTheme("second.json", testThemeDocument("#214365FF", "#325476FF", "#436587FF", "#547698FF")));
    frame = harness.render();
    for (const auto& p : probes)
        EXPECT_TRUE(nearRgb(frame.rgb(p.at.x, p.at.y), p.second)) << p.what;
}

TEST_F(TopLevel, ClipButtonStateChangesItsTooltipColourAndLabel)
{
    auto& t = top();
    auto v = view();
    harness.parameter("True Peak Clip").setValueNotifyingHost(0.0f); // on by default
    t.hideTooltip();
    // From here on, the click on the clip button must be logged as one complete gesture on True
    // Peak Clip.
    GestureLog gestures(harness.processor, { "True Peak Clip" });
    const auto& colours = harness.editor->getUIConfigProvider().config.colors;
    ASSERT_EQ(v.clipButton().state.load(), 0);
    EXPECT_EQ(v.clipButtonStateColour(0), colours.buttonDisabled);
    EXPECT_EQ(TopLevelTestView::clipButtonLabel(0), "CLIP");

    mouse::click(v.clipButton(), centreOf(v.clipButton()));
    EXPECT_EQ(harness.value("True Peak Clip"), 1.0f);
    EXPECT_TRUE(gestures.onlyCompleteGestures("True Peak Clip", 1));
    ASSERT_NE(v.tooltip().info, nullptr);
    EXPECT_EQ(v.tooltip().info->text, "Output Clip On");
    // A tooltip raised by a click starts fully shown: its elapsed time is already past both the
    // delay and the tween.
    EXPECT_FLOAT_EQ(v.tooltip().elapsed, v.tooltip().delay + v.tooltip().tweenTime); // shown at once
    EXPECT_EQ(v.clipButtonStateColour(v.clipButton().state), colours.buttonEnabled);
    EXPECT_EQ(TopLevelTestView::clipButtonLabel(1), "CLIP");

    // A state that sets the value the button already shows brings no tooltip.
    t.hideTooltip();
    // Saving the state and restoring it writes back the value the button already shows. The pump
    // gives any asynchronous update time to arrive, and none may bring a tooltip.
    juce::MemoryBlock state;
    harness.processor.getStateInformation(state);
    harness.processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    pumpMessagesUntil([] { return false; }, 100);
    EXPECT_EQ(v.tooltip().info, nullptr);

    // The host switching it off shows the new state.
    harness.parameter("True Peak Clip").setValueNotifyingHost(0.0f);
    // A host change reaches the tooltip through the message thread, hence the wait, unlike the
    // click above.
    pumpMessagesUntil([&] { return v.tooltip().info != nullptr; }, 2000);
    ASSERT_NE(v.tooltip().info, nullptr);
    EXPECT_EQ(v.tooltip().info->text, "Output Clip Off");
}

TEST_F(TopLevel, HelpModeUnrollsTheExplanationOfTheHoveredControl)
{
    auto& t = top();
    auto v = view();
    auto& help = v.footer().getHelpButton();
    EXPECT_EQ(help.getName(), "button_question");
    mouse::click(help, centreOf(help));
    ASSERT_TRUE(t.isHelpModeOn());

    // In help mode, entering a control sets the explanation at once. Only the panel's growth to
    // its target is animated, which the wait below covers.
    mouse::enter(v.inputFader());
    ASSERT_NE(v.explanation().info, nullptr);
    EXPECT_EQ(v.explanation().info->text, v.explanations().gainIn);
    EXPECT_EQ(v.tooltip().info, nullptr); // no tooltips in help mode
    const auto target = v.explanation().backgroundTarget;
    EXPECT_EQ(target, juce::Rectangle<int>(123, 65, 262, 115));
    EXPECT_TRUE(pumpMessagesUntil([&] { return v.explanation().backgroundPanel.getBounds() == target; }, 5000))
        << v.explanation().backgroundPanel.getBounds().toString();
    // The border frames the background panel by one pixel on every side: 123 - 1 = 122, 65 - 1 =
    // 64, 262 + 2 = 264 and 115 + 2 = 117.
    EXPECT_EQ(v.explanation().borderPanel.getBounds(), juce::Rectangle<int>(122, 64, 264, 117));

    // The text, faded in, is part of the frame the editor draws with OpenGL: inside the panel, apart from the panel's
    // own colour, there are the glyphs.
    EXPECT_TRUE(pumpMessagesUntil(
        [&] { return v.explanation().elapsed >= v.explanation().delay + v.explanation().duration; }, 5000));
    const auto frame = harness.render();
    // The panel's own colour is sampled 2 pixels inside its bottom-right corner.
    const auto panel = frame.rgb(target.getRight() - 2, target.getBottom() - 2);
    int glyphPixels = 0;
    // The scan stays 5 pixels inside the panel, which is 252 x 105 = 26460 pixels. A pixel more
    // than 40 away from the panel's colour counts as glyph, and more than 300 such pixels are
    // required.
    for (int y = target.getY() + 5; y < target.getBottom() - 5; ++y)
        for (int x = target.getX() + 5; x < target.getRight() - 5; ++x)
            if (!nearRgb(frame.rgb(x, y), panel, 40))
                ++glyphPixels;
    EXPECT_GT(glyphPixels, 300) << "the explanation's text is drawn";

    mouse::exit(v.inputFader());
    EXPECT_EQ(v.explanation().info, nullptr);

    // With the menu open nothing explains itself, and the keytracking controls give way to the menu.
    t.toggleMenu();
    ASSERT_TRUE(t.isMenuOpen());
    // The open menu takes the display background's rectangle, and the keytracking controls are
    // given empty bounds so that they neither draw nor take the mouse there.
    EXPECT_EQ(v.menu().getBounds(), juce::Rectangle<int>(44, 32, 423, 192));
    EXPECT_EQ(v.keytracking().getButton().getBounds(), juce::Rectangle<int>());
    EXPECT_EQ(v.keytracking().getPitchBendUp().getBounds(), juce::Rectangle<int>());
    // With the menu open, entering a control explains nothing even though help mode is still on.
    mouse::enter(v.outputFader());
    EXPECT_EQ(v.explanation().info, nullptr);
    mouse::exit(v.outputFader());
    t.closeMenu();
    EXPECT_FALSE(t.isMenuOpen());
    EXPECT_EQ(v.menu().getBounds(), juce::Rectangle<int>());
    EXPECT_FALSE(v.keytracking().getButton().getBounds().isEmpty());

    // The second click on the help button turns help mode off, after which entering a control
    // explains nothing.
    mouse::click(help, centreOf(help));
    EXPECT_FALSE(t.isHelpModeOn());
    mouse::enter(v.inputFader());
    EXPECT_EQ(v.explanation().info, nullptr);
    mouse::exit(v.inputFader());
}

TEST_F(TopLevel, DraggingAFaderClosesTheMenuHoveringDoesNot)
{
    auto& t = top();
    auto v = view();
    // Hovering leaves the menu open. The press, a 20-pixel upward drag and the release must close
    // it, make one complete InGain gesture, and raise InGain above 0.
    GestureLog gestures(harness.processor, { "InGain" });
    t.toggleMenu();
    mouse::enter(v.inputFader());
    EXPECT_TRUE(t.isMenuOpen());
    const auto c = centreOf(v.inputFader());
    mouse::press(v.inputFader(), c);
    mouse::drag(v.inputFader(), c, c.translated(0, -20));
    mouse::release(v.inputFader(), c.translated(0, -20));
    mouse::exit(v.inputFader());
    EXPECT_FALSE(t.isMenuOpen());
    EXPECT_TRUE(gestures.onlyCompleteGestures("InGain", 1));
    EXPECT_GT(harness.value("InGain"), 0.0f);
}

TEST_F(TopLevel, AFailingControlIsReportedOnceAndTheRestIsDrawn)
{
    auto& t = top();
    // Both controls are built on the top level's own context. The second names a program that the
    // cache does not hold, so it fails in a different way from the first.
    ThrowingControl throwing(t.getUIContext());
    BackgroundComponent unknownProgram(t.getUIContext());
    unknownProgram.setShaderName("no_such_program");
    // The render list only changes while no context runs.
    harness.editor->getOpenGLContext().detach();
    // Both get a name and a default colour and cover the top-left corner, over the background, so
    // they are in the frames that are drawn.
    t.addComponent(throwing, "throwing", Color());
    t.addComponent(unknownProgram, "unknown", Color());
    throwing.setBounds(0, 0, 10, 10);
    unknownProgram.setBounds(0, 0, 10, 10);
    // Frames may start as soon as the context is back: everything they report is captured.
    ::testing::internal::CaptureStderr();
    // stderr is captured before reattaching, because frames, and their error reports, may begin as
    // soon as the context is attached.
    const bool reattached = harness.reattach();
    harness.editor->getUIConfigProvider().loadTheme(
        writeTheme("failing.json", testThemeDocument("#102030FF", "#405060FF", "#708090FF", "#A0B0C0FF")));

    // Two frames are drawn, so a control reported at every frame would show at least twice in the
    // count below.
    harness.render();
    const auto frame = harness.render();
    const auto errors = ::testing::internal::GetCapturedStderr();
    // The assertion comes after the capture has ended, so an early return never leaves stderr
    // captured.
    ASSERT_TRUE(reattached);
    // The lower half is drawn in the theme's colour: the frame goes on past both failures.
    EXPECT_TRUE(nearRgb(frame.rgb(172, 300), { 0x70, 0x80, 0x90 }));

    const auto count = [&errors](const std::string& text)
    {
        size_t n = 0;
        // Searching on from at + 1 counts every occurrence, including overlapping ones.
        for (auto at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("this control cannot draw"), 1u) << errors;
    EXPECT_EQ(count("shader 'no_such_program' not found in ShaderCache"), 1u) << errors;

    // Both leave the render list with the context: the window closes before they go.
    harness.close();
}

TEST_F(TopLevel, VersionButtonCopiesTheBuildIdWhileItsExplanationShows)
{
    auto& t = top();
    auto v = view();
    auto& help = v.footer().getHelpButton();
    mouse::click(help, centreOf(help));
    ASSERT_TRUE(t.isHelpModeOn());
    auto& version = v.footer().getVersionButton();
    // The clipboard is first set to a known text that differs from the build id, so an old build
    // id left in it cannot pass the check.
    juce::SystemClipboard::copyTextToClipboard("before");
    mouse::enter(version);
    // The click comes only once the explanation's delay has passed, because the copy is tied to
    // the explanation showing.
    ASSERT_TRUE(pumpMessagesUntil([&] { return v.explanation().elapsed >= v.explanation().delay; }, 5000));
    mouse::click(version, centreOf(version));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard().toStdString(), getBuildCommitId());
    mouse::exit(version);
    // The second click turns help mode off again before the fixture closes the window.
    mouse::click(help, centreOf(help));
}

TEST_F(TopLevel, AModeSoloedByTheHostGreysTheOtherPanels)
{
    auto v = view();
    const auto& config = harness.editor->getUIConfigProvider().config.mode;
    // Index 0 is mode A, so 1 and 2 are B and C. B's own colour is kept so that its return can be
    // checked once the solo ends.
    const auto own = v.mode(1).activeColour;
    ASSERT_NE(own, config.silencedColor);
    harness.parameter(modeParameterId("A", ModeParameterId::solo)).setValueNotifyingHost(1.0f);
    // A solo set by the host reaches the panels asynchronously, hence the wait, after which C and
    // B's feedback slider must be grey too.
    EXPECT_TRUE(pumpMessagesUntil([&] { return v.mode(1).activeColour == config.silencedColor; }, 2000));
    EXPECT_EQ(v.mode(2).activeColour, config.silencedColor);
    EXPECT_EQ(v.mode(1).feedbackSlider.componentColor, config.silencedColor);
    // The soloed mode itself keeps its colour.
    EXPECT_NE(v.mode(0).activeColour, config.silencedColor);

    harness.parameter(modeParameterId("A", ModeParameterId::solo)).setValueNotifyingHost(0.0f);
    EXPECT_TRUE(pumpMessagesUntil([&] { return v.mode(1).activeColour == own; }, 2000));
    EXPECT_EQ(v.mode(1).feedbackSlider.componentColor, own);
}

TEST_F(TopLevel, DraggingACurveOfTheDisplayClosesTheMenu)
{
    auto& t = top();
    auto v = view();
    t.toggleMenu();
    ASSERT_TRUE(t.isMenuOpen());
    const auto c = centreOf(v.display());
    mouse::press(v.display(), c);
    // A press on the display is not enough: only the drag that follows closes the menu.
    EXPECT_TRUE(t.isMenuOpen()) << "a press alone leaves the menu";
    mouse::drag(v.display(), c, c.translated(10, -10));
    mouse::release(v.display(), c.translated(10, -10));
    EXPECT_FALSE(t.isMenuOpen());
}

// Under pitch shift the synced time slider shows a note value shorter than 50 ms in grey; other characters show it
// in the mode's colour.
TEST_F(TopLevel, SyncedTimeIsGreyUnderPitchShiftBelowTheShortestDelay)
{
    auto v = view();
    auto& noteValue = harness.parameter(modeParameterId("A", ModeParameterId::noteValue));
    noteValue.setValueNotifyingHost(noteValue.convertTo0to1(6.0f)); // 1/64: 31 ms at 120 bpm
    harness.parameter(modeParameterId("A", ModeParameterId::timeMode)).setValueNotifyingHost(0.0f);
    auto& character = harness.parameter(modeParameterId("A", ModeParameterId::character));
    // Each frame is rendered after a short pump, and pixels are counted inside the synced time
    // slider whose brightest and darkest channels differ by more than 60. For example, (200, 80,
    // 40) differs by 160 and counts, while a grey (120, 120, 120) differs by 0 and does not.
    const auto colourfulPixels = [&]
    {
        pumpMessagesUntil([] { return false; }, 100);
        const auto frame = harness.render();
        const auto area = v.mode(0).syncedTimeSlider.getBounds();
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = frame.rgb(x, y);
                if (*std::max_element(p.begin(), p.end()) - *std::min_element(p.begin(), p.end()) > 60)
                    ++n;
            }
        return n;
    };
    ASSERT_FALSE(v.mode(0).syncedTimeSlider.getBounds().isEmpty());
    // Character 0 is the one the messages call tube, and 3 the one they call pitch shift. The
    // slider is grey only under the latter and only while the note is short.
    character.setValueNotifyingHost(character.convertTo0to1(0.0f));
    EXPECT_GT(colourfulPixels(), 20) << "tube: the mode's colour";
    character.setValueNotifyingHost(character.convertTo0to1(3.0f));
    EXPECT_EQ(colourfulPixels(), 0) << "pitch shift: grey";
    // A quarter note at 120 bpm lasts 500 ms, well above 50 ms, so the colour returns even under
    // pitch shift.
    noteValue.setValueNotifyingHost(noteValue.convertTo0to1(2.0f)); // 1/4
    EXPECT_GT(colourfulPixels(), 20) << "pitch shift, a long note: the mode's colour";
}

// The top level's own elements where its resized puts them at the built-in size, and about twice that at twice the
// size (give or take the truncation of each product).
TEST_F(TopLevel, LaysOutItsElementsAtTheInitialSizeAndScalesWithTheWindow)
{
    using R = juce::Rectangle<int>;
    auto& t = top();
    auto v = view();
    struct Element
    {
        const juce::Component& component;
        R atInitialSize;
    };
    const Element elements[] = {
        { v.background(), { 0, 0, 512, 456 } },      { v.backgroundDisplay(), { 44, 32, 423, 192 } },
        { v.display(), { 67, 56, 375, 144 } },       { v.backgroundLowerHalf(), { 0, 224, 512, 232 } },
        { v.inputBackground(), { 0, 32, 40, 192 } }, { v.inputPeak(), { 0, 32, 40, 31 } },
        { v.inputFader(), { 0, 56, 40, 168 } },      { v.outputBackground(), { 471, 32, 40, 192 } },
        { v.outputPeak(), { 471, 32, 40, 31 } },     { v.outputFader(), { 471, 56, 40, 168 } },
        { v.clipButton(), { 417, 200, 25, 20 } },    { v.linkButton(), { 204, 200, 102, 20 } },
    };
    // The expected rectangles hold only at 512 wide, the size the fixture opens at.
    ASSERT_EQ(harness.editor->getBounds().getWidth(), 512);
    std::vector<R> small;
    for (const auto& e : elements)
    {
        EXPECT_EQ(e.component.getBounds(), e.atInitialSize) << e.component.getName();
        // The bounds at the initial size are kept so that the doubled size can be compared against
        // each of them.
        small.push_back(e.component.getBounds());
    }
    // The mode panels (160 x 192 at x 8, 176 and 344, y 232) begin with their band-pass background.
    const juce::Point<int> panels[] = { { 8, 232 }, { 176, 232 }, { 344, 232 } };
    const ModeComponent* modes[] = { &v.mode(0), &v.mode(1), &v.mode(2) };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(modes[i]->backgroundBandpass.getPosition(), panels[i]) << "mode panel " << i;
    // The menu, when open, takes exactly the display background's rectangle.
    t.toggleMenu();
    EXPECT_EQ(v.menu().getBounds(), R(44, 32, 423, 192));
    t.closeMenu();

    harness.editor->setSize(1024, 912);
    ASSERT_EQ(t.getWidth(), 1024);
    // Each of the four edges may be off by up to the tolerance, which allows for the truncation of
    // each scaled coordinate.
    const auto within = [](R a, R b, int d)
    {
        return std::abs(a.getX() - b.getX()) <= d && std::abs(a.getY() - b.getY()) <= d
               && std::abs(a.getRight() - b.getRight()) <= d && std::abs(a.getBottom() - b.getBottom()) <= d;
    };
    for (size_t i = 0; i < std::size(elements); ++i)
    {
        const auto s = small[i];
        // For example, the display's (67, 56, 375, 144) doubles to (134, 112, 750, 288), so its
        // right edge is expected near 884 and its bottom near 400.
        const R twice(s.getX() * 2, s.getY() * 2, s.getWidth() * 2, s.getHeight() * 2);
        EXPECT_TRUE(within(elements[i].component.getBounds(), twice, 3))
            << elements[i].component.getName() << ": " << elements[i].component.getBounds().toString();
    }
    // The background alone has no rounding to absorb: it fills the window exactly.
    EXPECT_EQ(v.background().getBounds(), R(0, 0, 1024, 912));
}
