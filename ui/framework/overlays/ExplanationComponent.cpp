/*
 * Shows a help-mode explanation as two panels that unroll downwards, with text painted over them.
 * show stores the info, restarts elapsed and colours both panels. The timer runs from
 * construction; once elapsed passes delay, each tick sets each panel to its target rectangle
 * (backgroundTarget, borderTarget, set by the owner) with the height scaled by the eased progress.
 * paintText fades the text in from the middle of the unroll. hide drops the info and makes the
 * panels transparent but leaves their bounds, and ticks then return before moving them.
 */
#include "ui/framework/overlays/ExplanationComponent.h"

#include "ui/framework/basics/Easing.h"
#include "ui/framework/TopLevelComponentInterface.h"
#include "ui/framework/text/TypefaceRegistry.h"
#include "ui/framework/UIContext.h"

#include <algorithm>

namespace
{
// Each tick adds this fixed step whatever time really passed, so late ticks stretch the unroll;
// with duration 0.2 it takes 24 ticks.
constexpr float tick = 1.0f / 120.0f;
}

ExplanationComponent::ExplanationComponent(TopLevelComponentInterface& top)
    : topLevel(top), borderPanel(top.getUIContext()), backgroundPanel(top.getUIContext())
{
    borderPanel.setInterceptsMouseClicks(false, false);
    backgroundPanel.setInterceptsMouseClicks(false, false);
    startTimer(8);
}

ExplanationComponent::~ExplanationComponent()
{
    stopTimer();
}

void ExplanationComponent::addComponents()
{
    topLevel.addComponent(borderPanel, "explanation_border", Color(0.0f, 0.0f, 0.0f, 0.0f));
    topLevel.addComponent(backgroundPanel, "explanation_background", Color(0.0f, 0.0f, 0.0f, 0.0f));
    for (auto* panel : { &borderPanel, &backgroundPanel })
    {
        panel->setShaderName("tooltip_flat_color");
        panel->setBounds(0, 0, 0, 0);
    }
}

void ExplanationComponent::setPanelColours(Color border, Color background)
{
    borderPanel.componentColor = border;
    backgroundPanel.componentColor = background;
    borderPanel.publishRenderState();
    backgroundPanel.publishRenderState();
}

void ExplanationComponent::show(std::unique_ptr<ExplanationInfo> next)
{
    if (next == nullptr)
        return;
    info = std::move(next);
    elapsed = 0.0f;
    setPanelColours(borderColour, backgroundColour);
    topLevel.repaint();
}

void ExplanationComponent::hide()
{
    info.reset();
    setPanelColours(Color(0.0f, 0.0f, 0.0f, 0.0f), Color(0.0f, 0.0f, 0.0f, 0.0f));
    topLevel.repaint();
}

void ExplanationComponent::timerCallback()
{
    if (info == nullptr)
        return;
    elapsed += tick;
    if (elapsed <= delay)
        return;
    const float p = easeOutQuart(tweenProgress(elapsed, delay, duration));
    // The height is truncated, so with p 0.5 a 41-pixel target gets 20 pixels; the top edge and
    // the width stay, so the panel grows downwards.
    const auto unrolled = [p](juce::Rectangle<int> target)
    { return target.withHeight(static_cast<int>(static_cast<float>(target.getHeight()) * p)); };
    backgroundPanel.setBounds(unrolled(backgroundTarget));
    borderPanel.setBounds(unrolled(borderTarget));
    topLevel.repaint();
}

float ExplanationComponent::fontHeightFor(int topLevelWidth)
{
    // Width 1000 gives 0.85 x 33 = 28.05; width 400 clamps to 17, giving 14.45.
    return 0.85f * std::clamp(static_cast<float>(topLevelWidth) * 0.033f, 17.0f, 50.0f);
}

void ExplanationComponent::paintText(juce::Graphics& g)
{
    if (info == nullptr || info->text.empty())
        return;
    const auto typeface = topLevel.getUIContext().typefaces.getTypeface("semibold");
    juce::Font font = typeface != nullptr ? juce::Font(typeface) : juce::Font();

    // The text waits for half the unroll, then fades in over the other half.
    if (elapsed < delay + duration / 2.0f)
        return;
    const float a = tweenProgress(elapsed, delay + duration / 2.0f, duration / 2.0f);
    g.setColour(juce::Colour::fromFloatRGBA(textColour.red, textColour.green, textColour.blue, a));
    font.setHeight(fontHeightFor(topLevel.getTopLevelWidth()));
    g.setFont(font);
    const auto area = backgroundPanel.getBounds().reduced(5);
    g.drawFittedText(juce::String::fromUTF8(info->text.c_str()), area, juce::Justification::topLeft, 5, 0.0f);
}
