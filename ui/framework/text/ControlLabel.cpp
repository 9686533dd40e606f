/*
 * Holds helpers that controls share for their labels and tooltips. labelBrightness and brightened
 * compute the colour handed to drawButtonLabel or drawControlText. Those two functions configure
 * the context's one text renderer and then render. Settings stay on that shared renderer between
 * calls, so each function sets every property it relies on, and it leaves the rest as the previous
 * caller left them. makeFixedTooltip turns the control's geometry into a TooltipPlacement.
 */
#include "ui/framework/text/ControlLabel.h"

#include "ui/framework/text/TextComponent.h"
#include "ui/framework/UIContext.h"

float labelBrightness(bool mouseDown, bool mouseOver)
{
    if (mouseDown)
        return 1.1f;
    return mouseOver ? 1.25f : 1.0f;
}

// Nothing is clamped here: with a factor of 1.25, a channel of 0.9 becomes 1.125.
Color brightened(Color colour, float factor)
{
    colour.red *= factor;
    colour.green *= factor;
    colour.blue *= factor;
    return colour;
}

void drawButtonLabel(UIContext& context, juce::Rectangle<int> bounds, const std::string& utf8Text, Color colour,
                     float scale, bool dimWhenBypassed)
{
    auto& text = *context.textRenderer;
    text.setFontName("OpenSansSemiBold");
    // The fit mode is set explicitly because drawControlText leaves it untouched, so a value from
    // an earlier call would otherwise carry over.
    text.setFitMode(0);
    text.setDimWhenBypassed(dimWhenBypassed);
    text.setScale(scale);
    text.setHorizontalAlignment(1);
    text.setVerticalAlignment(1);
    text.setDrawBounds(bounds);
    text.setTextUtf8(utf8Text);
    text.setColor(colour);
    // All settings must be made before this call, since they are what it draws with.
    text.renderAndPark();
}

std::unique_ptr<TooltipInfo> makeFixedTooltip(const juce::Component& control, const std::string& text, int facing,
                                              float widthFactor, float heightFactor, float xOffsetFactor,
                                              float yOffsetFactor)
{
    // getBounds is relative to the parent, so the placement is given in the parent's coordinates,
    // and the parent's width serves as the top level's.
    const auto* parent = control.getParentComponent();
    const auto b = control.getBounds();
    TooltipPlacement placement;
    placement.topLevelWidth = parent != nullptr ? parent->getWidth() : control.getWidth();
    placement.x = b.getX();
    placement.y = b.getY();
    placement.width = b.getWidth();
    placement.height = b.getHeight();
    placement.facing = facing;
    placement.widthFactor = widthFactor;
    placement.heightFactor = heightFactor;
    placement.xOffsetFactor = xOffsetFactor;
    placement.yOffsetFactor = yOffsetFactor;
    // The tooltip's name is filled in after construction, from the control's JUCE component name.
    auto info = std::make_unique<TooltipInfo>(text, computeTooltipBounds(placement), facing);
    info->componentName = control.getName().toStdString();
    return info;
}

void drawControlText(UIContext& context, juce::Rectangle<int> bounds, const std::string& utf8Text, Color colour,
                     float scale, bool dimWhenBypassed, int horizontalAlignment)
{
    auto& text = *context.textRenderer;
    text.setFontName("OpenSansSemiBold");
    text.setDimWhenBypassed(dimWhenBypassed);
    text.setScale(scale);
    text.setHorizontalAlignment(horizontalAlignment);
    text.setVerticalAlignment(1);
    text.setDrawBounds(bounds);
    text.setTextUtf8(utf8Text);
    text.setColor(colour);
    text.renderAndPark();
}
