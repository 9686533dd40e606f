/*
 * Builds the footer's controls, registers them with the top level, binds them to their parameters,
 * lays them out and colours them. The constructor makes every control on the top level's UI
 * context. addComponents then registers each one in draw order, binds it and gives it its tooltip
 * and explanation. resized places the background by fractions of the window and every other
 * control by fractions of the background's control area. applyColours writes the colours and
 * publishes each control's render state so the renderer picks them up.
 */
#include "ui/editor/footer/FooterGroup.h"

#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/TopLevelComponentInterface.h"

namespace
{
// Packs a ComponentBounds into a rectangle of factors: x offset, y offset, width and height.
// setRelativeBoundsInParent scales these by the parent rectangle.
juce::Rectangle<float> fractions(const ComponentBounds& b)
{
    return { b.offsetXFactor, b.offsetYFactor, b.widthFactor, b.heightFactor };
}
} // namespace

FooterGroup::FooterGroup(TopLevelComponentInterface& top, const FooterConfig& config,
                         const ExplanationConfig& explanations, const std::string& versionText)
    : topLevel(top), footerConfig(config), footerExplanations(explanations), background(top.getUIContext()),
      helpButton(top.getUIContext()), processingModeButton(top), versionFiller(top.getUIContext()),
      versionButton(top.getUIContext()), mixSlider(top.getUIContext()), filler(top.getUIContext()),
      oversamplingSlider(top.getUIContext()), phaseButton(top.getUIContext()), diffButton(top.getUIContext()),
      bypassButton(top.getUIContext()), bypassLeftButton(top.getUIContext()), bypassRightButton(top.getUIContext())
{
    // The version label is set at construction, before addComponents gives the button its
    // explanation.
    versionButton.setLabel(versionText);
}

void FooterGroup::addComponents(const std::string& versionText, const std::string& buildCommitId)
{
    auto& apvts = topLevel.getUIContext().apvts;
    const auto& colours = footerConfig.colors;

    // Registered first, so the top level draws the background beneath every control added after
    // it.
    topLevel.addComponent(background, "background_footer", colours.background);

    helpButton.setName("button_question");
    topLevel.addComponent(helpButton);
    helpButton.setTooltip("Help");
    helpButton.setTooltipPlacement(0, 2.0f, 1.0f, 0.3f, 0.25f);
    helpButton.setLabel("?");

    topLevel.addComponent(processingModeButton);
    // Binding to the processing-mode parameter is the same parameter that the channel bypass
    // buttons read to choose their letters.
    processingModeButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::processingMode));
    processingModeButton.setExplanation(footerExplanations.processingMode);
    processingModeButton.setTooltipPlacement(0, 3.0f, 1.0f, 0.125f, 0.25f);

    topLevel.addComponent(versionFiller, "footer_filler1", colours.filler);

    // The explanation puts the version text and the build id on separate paragraphs, with a blank
    // line between them.
    versionButton.setExplanation(versionText + "\n\n" + buildCommitId);
    topLevel.addComponent(versionButton);

    topLevel.addComponent(mixSlider);
    mixSlider.dragMode = 0;
    mixSlider.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::mix));
    mixSlider.setExplanation(footerExplanations.mix);
    mixSlider.setTooltipPlacement(0, 1.0f, 1.0f, 0.0f, 0.25f);
    // A double-click sets the mix to 1.0, which percentText shows as "100%".
    mixSlider.doubleClickValue = 1.0f;

    topLevel.addComponent(filler, "footer_filler2", colours.filler);

    topLevel.addComponent(oversamplingSlider);
    oversamplingSlider.dragMode = 0;
    oversamplingSlider.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::oversampling));
    oversamplingSlider.setExplanation(footerExplanations.oversample);
    oversamplingSlider.setTooltipPlacement(0, 2.5f, 1.0f, 0.0f, 0.25f);
    // A double-click sets oversampling to 0, which oversamplingFactorText shows as "x1".
    oversamplingSlider.doubleClickValue = 0.0f;

    topLevel.addComponent(phaseButton);
    phaseButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::phase));
    phaseButton.setExplanation(footerExplanations.phase);
    phaseButton.setTooltipPlacement(0, 4.5f, 1.0f, 0.0f, 0.25f);
    // After each click, the phase button's new state tooltip is shown at once instead of after the
    // usual hover delay.
    phaseButton.onClick = [this] { showPhaseTooltipNow(); };

    diffButton.setName("button_diff");
    topLevel.addComponent(diffButton);
    // The diff button's tooltip text is the parameter's id string itself.
    diffButton.setTooltip(parameterId(GlobalParameterId::diff));
    diffButton.setTooltipPlacement(0, 1.0f, 1.0f, 0.0f, 0.25f);
    diffButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::diff));
    diffButton.setExplanation(footerExplanations.diff);

    topLevel.addComponent(bypassButton);
    bypassButton.setTooltip(parameterId(GlobalParameterId::bypass));
    bypassButton.setTooltipPlacement(0, 1.0f, 1.0f, 0.0f, 0.25f);
    bypassButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::bypass));
    // The bypass button stays at full colour while bypassed; its state changes reach the look hook
    // instead.
    bypassButton.dimWhenBypassed = false;

    bypassLeftButton.setName("button_bypass_L");
    topLevel.addComponent(bypassLeftButton);
    bypassLeftButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::bypassChA));
    // Index 0 is the letter under left/right processing and index 1 the letter under mid/side
    // processing, as BypassChannelButtonComponent::channelName chooses.
    bypassLeftButton.channelNames = std::array<std::string, 2>{ "L", "M" };
    bypassLeftButton.setTooltipPlacement(0, 3.125f, 1.0f, -0.125f, 0.25f);
    bypassLeftButton.setExplanation(footerExplanations.bypassA);

    bypassRightButton.setName("button_bypass_R");
    topLevel.addComponent(bypassRightButton);
    bypassRightButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::bypassChB));
    bypassRightButton.channelNames = std::array<std::string, 2>{ "R", "S" };
    bypassRightButton.setTooltipPlacement(0, 3.0f, 1.0f, -0.5f, 0.25f);
    bypassRightButton.setExplanation(footerExplanations.bypassB);

    // Both channel bypass buttons are members of this group, so these pointers stay valid for as
    // long as the group lives.
    processingModeButton.bypassLeftButton = &bypassLeftButton;
    processingModeButton.bypassRightButton = &bypassRightButton;
}

juce::Rectangle<int> FooterGroup::controlArea(juce::Rectangle<int> panel, juce::Rectangle<int> window)
{
    // The editor window's resize grip lies over the bottom-right corner of the window, on top of everything.
    // Where the panel reaches under it, its controls share the panel up to the grip's left edge, so that the grip
    // covers none of them; the panel itself still runs under the grip.
    const auto grip =
        window.withTrimmedLeft(window.getWidth() - resizeGripSize).withTrimmedTop(window.getHeight() - resizeGripSize);
    // For example, in an 800 x 600 window the grip spans x 782..800 and y 582..600. A panel at (0,
    // 560, 800, 40) overlaps the grip and starts left of it, so it is cut to width 782. A panel
    // that ends above y 582 is returned whole. A panel that starts at x 782 or beyond is also
    // returned unchanged, because cutting it would leave it empty.
    if (!panel.intersects(grip) || panel.getX() >= grip.getX())
        return panel;
    return panel.withRight(grip.getX());
}

void FooterGroup::resized(juce::Rectangle<int> window)
{
    // The background must be placed first, because controlArea reads its new bounds on the next
    // line.
    background.setRelativeBoundsInParent(fractions(footerConfig.background), window);
    const auto panel = controlArea(background.getBounds(), window);
    // Each control is paired with its fractional rectangle, taken relative to the control area
    // rather than the window. The version button is left out of this table and is placed
    // afterwards.
    const std::pair<BaseComponent*, const ComponentBounds*> placements[]{
        { &helpButton, &footerConfig.question },
        { &processingModeButton, &footerConfig.processingMode },
        { &versionFiller, &footerConfig.version },
        { &mixSlider, &footerConfig.mix },
        { &filler, &footerConfig.filler },
        { &oversamplingSlider, &footerConfig.oversampling },
        { &phaseButton, &footerConfig.phase },
        { &diffButton, &footerConfig.diff },
        { &bypassButton, &footerConfig.bypass },
        { &bypassLeftButton, &footerConfig.bypassA },
        { &bypassRightButton, &footerConfig.bypassB },
    };
    for (const auto& [control, rectangle] : placements)
        control->setRelativeBoundsInParent(fractions(*rectangle), panel);
    // The version button takes its filler's bounds after the loop has moved the filler, so the two
    // stay aligned.
    versionButton.setBounds(versionFiller.getBounds());
}

void FooterGroup::applyColours(const FooterColors& colours)
{
    // Sets a button's quad colour and its on and off label colours, then publishes its render
    // state so the renderer sees the change.
    const auto setButton = [](ButtonComponent& button, Color quad, Color on, Color off)
    {
        button.componentColor = quad;
        button.labelColorOn = on;
        button.labelColorOff = off;
        button.publishRenderState();
    };

    background.componentColor = colours.background;
    setButton(helpButton, colours.filler, colours.buttonQuestion, colours.buttonDisabled);
    // The processing-mode label uses one colour for both states.
    setButton(processingModeButton, colours.filler, colours.buttonProcessingMode, colours.buttonProcessingMode);
    versionFiller.componentColor = colours.filler;
    filler.componentColor = colours.filler;
    versionButton.labelColorOn = colours.labelVersion;
    versionButton.labelColorOff = colours.labelVersion;

    mixSlider.componentColor = colours.filler;
    mixSlider.backgroundColour = colours.filler;
    mixSlider.barColour = colours.backgroundHighlighted;
    mixSlider.textColour = colours.sliderMix;
    oversamplingSlider.componentColor = colours.filler;
    oversamplingSlider.backgroundColour = colours.filler;
    oversamplingSlider.barColour = colours.backgroundHighlighted;
    oversamplingSlider.textColour = colours.sliderOversampling;

    phaseButton.componentColor = colours.filler;
    phaseButton.backgroundColour = colours.filler;
    phaseButton.stateColours = { colours.buttonPhaseOff, colours.buttonPhasePre, colours.buttonPhasePost };
    // The phase button's per-state colours are applied to its current state straight away.
    phaseButton.updateStateColour();

    setButton(diffButton, colours.filler, colours.buttonDiff, colours.buttonDisabled);
    setButton(bypassButton, colours.filler, colours.buttonBypass, colours.buttonDisabled);
    bypassButton.setExplanation(footerExplanations.bypass);
    setButton(bypassLeftButton, colours.filler, colours.buttonBypass, colours.buttonDisabled);
    setButton(bypassRightButton, colours.filler, colours.buttonBypass, colours.buttonDisabled);

    // These controls had their colours written directly rather than through setButton, so their
    // render state is published here.
    for (BaseComponent* control :
         { static_cast<BaseComponent*>(&background), static_cast<BaseComponent*>(&versionFiller),
           static_cast<BaseComponent*>(&filler), static_cast<BaseComponent*>(&mixSlider),
           static_cast<BaseComponent*>(&oversamplingSlider) })
        control->publishRenderState();
}

void FooterGroup::showPhaseTooltipNow()
{
    // The click's release can reach the button after the pointer has already moved on to a neighbour: the state's
    // tooltip is then no longer the one under the pointer.
    if (!phaseButton.isHovered())
        return;
    // A null state tooltip shows nothing.
    auto tooltip = phaseButton.stateTooltip();
    if (tooltip != nullptr)
        topLevel.getUIContext().tooltipDisplay.showTooltip(std::move(tooltip), true);
}
