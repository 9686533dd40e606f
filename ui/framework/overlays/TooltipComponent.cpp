/*
 * Drives the tooltip overlay from hand-over to removal. show stores the info and either lays it
 * out at once, with elapsed at the end of the growth, or leaves elapsed at zero for the timer.
 * Each tick first drops the tooltip if pointerInside reports false, then advances elapsed and lays
 * out once elapsed reaches delay. While the growth runs, it shrinks the full-size panels with
 * growTooltipPanel and fades the text. laidOut, settled and lastTickTime carry this progress
 * between ticks, and show resets them; onShown fires from updateLayout, onHidden from hide.
 */
#include "ui/framework/overlays/TooltipComponent.h"

#include "ui/framework/basics/Easing.h"
#include "ui/framework/overlays/TooltipLayout.h"
#include "ui/framework/TopLevelComponentInterface.h"
#include "ui/framework/UIContext.h"

#include <algorithm>

namespace
{
constexpr float tick = 1.0f / 120.0f;

// Each text starts with zero bounds, so nothing shows until updateLayout places it.
void placeText(TextComponent& text, const char* name, const char* font, int alignment)
{
    text.setName(name);
    text.setFontName(font);
    text.setScale(1.0f);
    text.setHorizontalAlignment(alignment);
    text.setVerticalAlignment(1);
    text.setFitMode(2);
    text.setBounds(0, 0, 0, 0);
}
} // namespace

TooltipComponent::TooltipComponent(TopLevelComponentInterface& top)
    : topLevel(top), border(top.getUIContext()), background(top.getUIContext()), labelText(top.getUIContext(), {}),
      leftActionText(top.getUIContext(), {}), rightActionText(top.getUIContext(), {})
{
    for (juce::Component* part :
         { static_cast<juce::Component*>(&border), static_cast<juce::Component*>(&background),
           static_cast<juce::Component*>(&labelText), static_cast<juce::Component*>(&leftActionText),
           static_cast<juce::Component*>(&rightActionText) })
        part->setInterceptsMouseClicks(false, false);
    startTimer(8);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
    onHidden = nullptr;
    onShown = nullptr;
}

void TooltipComponent::addComponents()
{
    for (auto* panel : { &border, &background })
    {
        topLevel.addComponent(*panel, panel == &border ? "tooltip_border" : "tooltip_background",
                              Color(0.0f, 0.0f, 0.0f, 0.0f));
        panel->setShaderName("tooltip_flat_color");
        panel->setBounds(0, 0, 0, 0);
    }
    placeText(labelText, "tooltip_label", "OpenSansSemiBold", 1);
    topLevel.addComponent(labelText);
    placeText(leftActionText, "tooltip_lmb_action", "OpenSansRegularCustom", 0);
    topLevel.addComponent(leftActionText);
    placeText(rightActionText, "tooltip_rmb_action", "OpenSansRegularCustom", 2);
    topLevel.addComponent(rightActionText);
}

void TooltipComponent::show(std::unique_ptr<TooltipInfo> next, bool immediate)
{
    if (next == nullptr)
        return;
    info = std::move(next);
    laidOut = false;
    settled = false;
    // The first tick's real step is measured from this hand-over, not from an earlier tooltip's
    // last tick, which could be long ago.
    lastTickTime = now();
    if (immediate)
    {
        // This puts t at exactly 1, so no growth step runs; the first tick afterwards sees t above
        // 1 and settles the panel.
        elapsed = delay + tweenTime;
        updateLayout();
    }
    else
    {
        elapsed = 0.0f;
    }
}

double TooltipComponent::now() const
{
    // An injected clock replaces the system counter, so the animation can run on controlled time.
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

void TooltipComponent::hide()
{
    for (juce::Component* part :
         { static_cast<juce::Component*>(&border), static_cast<juce::Component*>(&background),
           static_cast<juce::Component*>(&labelText), static_cast<juce::Component*>(&leftActionText),
           static_cast<juce::Component*>(&rightActionText) })
        part->setBounds(0, 0, 0, 0);
    info.reset();
    laidOut = false;
    if (onHidden)
        onHidden();
}

void TooltipComponent::updateLayout()
{
    if (info == nullptr)
        return;
    const auto layout = computeTooltipLayout(*info, topLevel.getTopLevelWidth());
    backgroundBounds = layout.background;
    borderBounds = layout.border;
    background.setBounds(backgroundBounds);
    border.setBounds(borderBounds);

    labelText.setTextUtf8(info->text);
    labelText.setBounds(layout.label);
    if (info->lmbAction.has_value())
        leftActionText.setText(info->lmbIcon.value_or(std::wstring(1, wchar_t(0x0700))) + *info->lmbAction);
    leftActionText.setBounds(layout.leftAction);
    if (info->rmbAction.has_value())
        rightActionText.setText(*info->rmbAction + info->rmbIcon.value_or(std::wstring(1, wchar_t(0x0701))));
    rightActionText.setBounds(layout.rightAction);

    laidOut = true;
    updateTextAlpha();
    if (onShown)
        onShown(*info);
}

void TooltipComponent::updateTextAlpha()
{
    const float a = tweenProgress(elapsed, delay + tweenTime / 2.0f, tweenTime / 2.0f);
    textAlpha = a;
    labelText.setColor(Color(labelColor.red, labelColor.green, labelColor.blue, a));
    const Color action(actionColor.red, actionColor.green, actionColor.blue, a);
    leftActionText.setColor(action);
    rightActionText.setColor(action);
}

void TooltipComponent::timerCallback()
{
    if (info == nullptr)
        return;
    if (pointerInside && !pointerInside())
    {
        hide();
        topLevel.repaint();
        return;
    }
    // A step of 1/120 s per tick while the timer keeps time; when the message thread is busy and the ticks come
    // late, the step is the time that really passed, so that the tooltip does not appear (and its text fade in)
    // seconds after the delay.
    const double time = now();
    // Ticks 8 ms apart each add 1/120 s (8.33 ms), while a tick arriving 0.5 s after the last one
    // adds 0.5 s.
    elapsed += std::max(tick, static_cast<float>(time - lastTickTime));
    lastTickTime = time;
    // laidOut makes this run once per tooltip; an immediate show has already set it.
    if (!laidOut && elapsed >= delay)
    {
        updateLayout();
        topLevel.repaint();
    }
    // A tween of no length has nothing to grow: the layout is already full size.
    if (!(tweenTime > 0.0f) || elapsed <= delay)
        return;
    // Delay 0.5, tweenTime 0.2 and elapsed 0.6 give t 0.5.
    const float t = (elapsed - delay) / tweenTime;
    if (t > 1.0f)
    {
        // The fixed steps rarely land on the tween's end: the first tick past it settles the panel at full size
        // and the text fully opaque.
        if (!settled)
        {
            settled = true;
            background.setBounds(backgroundBounds);
            border.setBounds(borderBounds);
            updateTextAlpha();
            topLevel.repaint();
        }
        return;
    }
    // The eased value can pass 1 on the way, so the panels briefly exceed their full bounds before
    // the settling tick restores them.
    const float e = easeOutBack(std::clamp(t, 0.0f, 1.0f));
    background.setBounds(growTooltipPanel(backgroundBounds, info->facing, e));
    border.setBounds(growTooltipPanel(borderBounds, info->facing, e));
    updateTextAlpha();
    topLevel.repaint();
}
