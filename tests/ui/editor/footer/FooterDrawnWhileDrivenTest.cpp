/*
 * Builds a scene of real editor controls (an output gain fader with its peak readout, the link
 * button, the keytracking group and the footer) on a GL window. The message thread then drives
 * them in a loop while a second thread feeds two shared level meters and the window's render
 * thread draws. Each pass swaps colour sets and widths, clicks, drags, turns wheels and sets host
 * parameters, then publishes every control's render state and asks for a repaint. The loop ends
 * once a second has passed and 20 frames are drawn, or after a minute. After that, gestures must
 * pair up and the window must report no GL errors.
 */
#include "support/EditorControlScene.h"

#include "dsp/LevelMeter.h"
#include "processor/ProductTexts.h"
#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/UIConfig.h"
#include "ui/editor/display/LinkButtonComponent.h"
#include "ui/editor/footer/FooterGroup.h"
#include "ui/editor/gain/GainSliderComponent.h"
#include "ui/editor/gain/PeakTextDisplayComponent.h"
#include "ui/editor/keytracking/KeytrackingGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Under the thread sanitizer this is the check that what these controls draw reaches the render thread without
// races: the window keeps drawing frames while the message thread clicks, drags, recolours and relays out the
// footer, the keytracking group, a gain strip and the link button, the host steps their parameters, and another
// thread feeds the meters as the audio thread does.
TEST(EditorControlsGL, MessageAndAudioThreadsDriveTheControlsWhileTheRenderThreadDraws)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    auto editor = std::make_unique<EditorControlScene>();
    auto& scene = editor->scene;
    const auto config = getDefaultUIConfig();
    auto theme = config;
    // The theme differs from the defaults only in the footer filler and the keytracking button
    // colour, so alternating passes really recolour those two groups.
    theme.footer.colors.filler = Color(0.3f, 0.1f, 0.1f, 1.0f);
    theme.keytracking.colors.buttonKeytracking = Color(0.9f, 0.9f, 0.1f, 1.0f);
    const auto explanations = loadExplanationConfig();
    // Left and right meters, read by both the fader and the readout and written only by the feeder
    // thread.
    std::array<LevelMeter, 2> meters;

    auto& fader = scene.make<GainSliderComponent>("slider_out_gain");
    fader.connectToApvtsParameter(editor->processor.getApvtsInterface(), "OutGain");
    fader.meterLeft = &meters[0];
    fader.meterRight = &meters[1];
    fader.setBounds(471, 56, 40, 168);
    auto& readout = scene.make<PeakTextDisplayComponent>("peakTextDisplayOut");
    readout.meterLeft = &meters[0];
    readout.meterRight = &meters[1];
    readout.setBounds(471, 32, 40, 31);
    auto& link = scene.make<LinkButtonComponent>("button_link");
    link.connectToApvtsParameter(editor->processor.getApvtsInterface(), "All Modes Link");
    link.setLabel("Link");
    link.setBounds(204, 200, 102, 20);
    auto keytracking = std::make_unique<KeytrackingGroup>(scene, explanations);
    keytracking->addComponents();
    auto footer = std::make_unique<FooterGroup>(scene, config.footer, explanations, getVersionString());
    footer->addComponents(getVersionString(), getBuildCommitId());
    // Runs when the bypass look changes: while bypassed it greys the fader and the mix text, then
    // republishes the fader's state so the new colour reaches the render thread.
    footer->getBypassButton().bypassLookHook = [&](bool bypassed)
    {
        fader.componentColor = bypassed ? config.colors.sliderInOut.toGreyscale() : config.colors.sliderInOut;
        footer->getMixSlider().textColour =
            bypassed ? config.footer.colors.sliderMix.toGreyscale() : config.footer.colors.sliderMix;
        fader.publishRenderState();
    };
    // A failed attach ends the test here, before the feeder thread is started.
    ASSERT_TRUE(scene.attach());

    std::atomic<bool> running{ true };
    std::thread audio(
        [&]
        {
            std::vector<float> block(64);
            for (int i = 0; running; ++i)
            {
                // Every sample in a block has the same level, stepping 0.00, 0.01 … 0.99 and
                // wrapping; for example, i = 137 gives 0.37.
                std::fill(block.begin(), block.end(), static_cast<float>(i % 100) / 100.0f);
                for (auto& meter : meters)
                    meter.process(block.data(), block.size(), 1.0f);
                std::this_thread::yield();
            }
        });

    // Counting from here leaves out frames drawn before the loop.
    const int before = scene.window.renderedCount;
    const auto start = juce::Time::getMillisecondCounter();
    const auto framesSoFar = [&] { return scene.window.renderedCount - before; };
    for (int i = 0; juce::Time::getMillisecondCounter() - start < 60000u; ++i)
    {
        // Both conditions are needed for an early exit; otherwise the 60000 ms bound ends the
        // loop.
        if (juce::Time::getMillisecondCounter() - start > 1000u && framesSoFar() >= 20)
            break;
        // Even passes use the default colours and odd passes use the theme.
        const auto& colours = i % 2 == 0 ? config : theme;
        footer->applyColours(colours.footer.colors);
        keytracking->applyColours(colours.keytracking.colors);
        link.labelColorOn = colours.colors.buttonEnabled;
        link.updateStateColour();
        // Widths cycle through 512, 612 and 712.
        const int width = 512 + (i % 3) * 100;
        footer->resized({ 0, 0, width, 456 });
        // On every fourth pass (i = 3, 7, …) the keytracking group gets empty bounds instead of a
        // layout.
        if (i % 4 == 3)
            keytracking->setBoundsEmpty();
        else
            keytracking->resized({ 0, 0, width, 456 }, colours.keytracking);

        mouse::click(footer->getProcessingModeButton(), { 5, 5 });
        mouse::click(footer->getPhaseButton(), { 5, 5 });
        mouse::click(footer->getBypassButton(), { 5, 5 });
        mouse::click(link, { 5, 5 });
        mouse::click(keytracking->getButton(), { 5, 5 });
        auto& mix = footer->getMixSlider();
        mouse::enter(mix);
        mouse::press(mix, { 10, 5 });
        mouse::drag(mix, { 10, 5 }, { 10 + i % 30, 5 });
        mouse::release(mix, { 10 + i % 30, 5 });
        mouse::exit(mix);
        mouse::wheel(keytracking->getNoteOffset(), { 5, 5 }, i % 2 == 0 ? 1.0f : -1.0f);
        mouse::wheel(fader, { 5, 5 }, i % 2 == 0 ? 1.0f : -1.0f);
        // Bypass ChA toggles between 0 and 1, Oversampling steps 0 to 3, and Keytracking flips
        // every two passes.
        editor->setFromHost("Bypass ChA", static_cast<float>(i % 2));
        editor->setFromHost("Oversampling", static_cast<float>(i % 4));
        editor->setFromHost("Keytracking", static_cast<float>((i / 2) % 2));
        scene.manualClock->time = static_cast<float>(i) * 0.01f;

        for (auto* child : scene.window.getChildren())
            if (auto* control = dynamic_cast<BaseComponent*>(child))
                control->publishRenderState();
        scene.window.context.triggerRepaint();
        // The predicate is never true, so this just pumps messages until its limit of 2.
        pumpMessagesUntil([] { return false; }, 2);
    }
    // The feeder is stopped and joined before the meters it writes leave scope.
    running = false;
    audio.join();
    EXPECT_GE(framesSoFar(), 20) << "the render thread drew meanwhile";
    for (const auto* id : { "Processing Mode", "Phase", "Bypass", "All Modes Link", "Keytracking", "Mix",
                            "KeytrackingNoteOffset", "OutGain", "Bypass ChA", "Bypass ChB" })
    {
        const auto g = editor->gestures.of(id);
        EXPECT_EQ(g.begun, g.ended) << id;
        EXPECT_FALSE(g.unpaired) << id;
    }

    // The window is detached first, so drawing stops before the groups and the editor are
    // destroyed.
    scene.window.detach();
    EXPECT_EQ(scene.window.takeGLErrors(), std::vector<std::string>{});
    footer.reset();
    keytracking.reset();
    editor.reset();
}
