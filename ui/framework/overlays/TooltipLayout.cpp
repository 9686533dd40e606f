/*
 * Turns a tooltip's one-line bounds into its full-size layout, and shrinks a panel for the growth
 * animation. With an action line, the background gains a line above the given bounds: the label
 * moves up a line and the actions take the given row. The border adds the width-dependent
 * thickness on every side.
 */
#include "ui/framework/overlays/TooltipLayout.h"

#include <algorithm>

int tooltipBorderThickness(int topLevelWidth)
{
    // Width 1000 gives 3.3, truncated to 3; width 200 clamps to 1 and width 2000 to 5.
    return static_cast<int>(std::clamp(static_cast<float>(topLevelWidth) * 0.0033f, 1.0f, 5.0f));
}

TooltipLayout computeTooltipLayout(const TooltipInfo& info, int topLevelWidth)
{
    const auto& b = info.bounds;
    TooltipLayout layout;
    layout.hasActions = info.lmbAction.has_value() || info.rmbAction.has_value();
    const int m = layout.hasActions ? b.getHeight() : 0;
    const int lines = layout.hasActions ? 2 : 1;

    layout.background = { b.getX(), b.getY() - m, b.getWidth(), b.getHeight() * lines };
    const int k = tooltipBorderThickness(topLevelWidth);
    layout.border = layout.background.expanded(k);

    const float halfLine = static_cast<float>(b.getHeight()) * 0.5f;
    // Bounds at y 100, 30 high, with actions give a background at y 70, 60 high, the label at y 85
    // and the actions at y 115.
    layout.label = { b.getX(), static_cast<int>(halfLine + static_cast<float>(b.getY() - m)), b.getWidth(), 0 };
    const juce::Rectangle<int> actionLine{ b.getX(), static_cast<int>(halfLine + static_cast<float>(b.getY())),
                                           b.getWidth(), 0 };
    if (info.lmbAction.has_value())
        layout.leftAction = actionLine;
    if (info.rmbAction.has_value())
        layout.rightAction = actionLine;
    return layout;
}

juce::Rectangle<int> growTooltipPanel(juce::Rectangle<int> r, int facing, float e)
{
    const auto scaled = [e](int size) { return static_cast<int>(static_cast<float>(size) * e); };
    switch (facing)
    {
    case 2: // right: grows rightwards from the left edge
        return r.withWidth(scaled(r.getWidth()));
    case 1: // left: the right edge stays
        // x 100, width 80 and e 0.5 give x 140 and width 40, so the right edge stays at 180.
        return { static_cast<int>(static_cast<float>(r.getX()) + (1.0f - e) * static_cast<float>(r.getWidth())),
                 r.getY(), scaled(r.getWidth()), r.getHeight() };
    case 3: // below: grows downwards
        return r.withHeight(scaled(r.getHeight()));
    case 0: // above: the bottom edge stays
        return { r.getX(),
                 static_cast<int>(static_cast<float>(r.getY()) + static_cast<float>(r.getHeight()) * (1.0f - e)),
                 r.getWidth(), scaled(r.getHeight()) };
    default:
        return r;
    }
}
