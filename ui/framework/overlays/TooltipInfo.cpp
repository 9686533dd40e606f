/*
 * Builds the tooltip rectangle beside a control. The height follows the top-level width (0.041 x
 * width x heightFactor), the width follows the control's width, and both offsets are fractions of
 * the tooltip's own size. Above and below, the tooltip is centred on the control and pushed back
 * inside the top level's width.
 */
#include "ui/framework/overlays/TooltipInfo.h"

#include <algorithm>
#include <stdexcept>

TooltipInfo::TooltipInfo(std::string t, juce::Rectangle<int> b, int f) : text(std::move(t)), bounds(b), facing(f) {}

juce::Rectangle<int> computeTooltipBounds(const TooltipPlacement& p)
{
    // Products are taken in double precision and truncated towards zero.
    const auto truncated = [](double v) { return static_cast<int>(v); };
    const int w = truncated(static_cast<double>(p.width) * p.widthFactor);
    const int h = truncated(static_cast<double>(p.heightFactor) * 0.041 * static_cast<double>(p.topLevelWidth));
    const int yOffset = truncated(static_cast<double>(h) * p.yOffsetFactor);
    const int xOffset = truncated(static_cast<double>(w) * p.xOffsetFactor);

    const auto centredX = [&]
    {
        const int x0 = xOffset - truncated((w - p.width) * 0.5) + p.x;
        int x = std::max(x0, 0);
        // x0 900 and w 150 in a 1000-wide top level overlap the edge by 50, so x becomes 850.
        if (x0 + w >= p.topLevelWidth)
            x -= x0 + w - p.topLevelWidth;
        return x;
    };
    const int besideY = p.y + truncated((p.height - h) * 0.5) - yOffset;

    switch (p.facing)
    {
    case 0:
        return { centredX(), p.y - h - yOffset, w, h };
    case 3:
        return { centredX(), p.y + p.height - yOffset, w, h };
    case 2:
        return { p.x + p.width + xOffset, besideY, w, h };
    case 1:
        return { p.x - w + xOffset, besideY, w, h };
    default:
        throw std::invalid_argument("invalid tooltip facing value");
    }
}
