/*
 * Draws a mode's feedback as a flat rectangle in the fill colour, with the value as whole-percent
 * text drawn on top by the shared text renderer. The constructor wraps the inherited
 * onValueChanged so that every value change first copies currentValue into shownValue.
 * renderOpenGL reads shownValue on the render thread. The value tooltip shows one decimal, while
 * the drawn text rounds to whole percent.
 */
#include "ui/editor/mode/FeedbackSliderComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/basics/NumberText.h"
#include "ui/framework/text/ControlLabel.h"
#include "ui/framework/text/TextComponent.h"

FeedbackSliderComponent::FeedbackSliderComponent(UIContext& c) : SliderComponent(c)
{
    setShaderName("flat_color");
    dragMode = 0;
    sensitivity = 0.5f;
    wheelMultiplier = 25.0f;
    setTooltipPlacement(0, 2.5f, 1.0f, 0.0f, 0.2f);
    setHoverTooltipFunction([this] { return fixedTooltip("Feedback"); });
    setValueTooltipFunction([this](float value)
                            { return fixedTooltip(toStringWithPrecision(value * 100.0f, 1) + "%"); });
    // The previous onValueChanged is captured by value and still runs after shownValue is updated,
    // so the base reaction to a change is kept.
    onValueChanged = [this, show = onValueChanged]
    {
        shownValue = currentValue;
        show();
    };
}

std::string FeedbackSliderComponent::valueText(float value)
{
    // Zero decimals here and one in the value tooltip, so 0.125 shows as "12.5%" in the tooltip.
    return toStringWithPrecision(value * 100.0f, 0) + "%";
}

void FeedbackSliderComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    // The guarded colour is read once, so both colour uniforms get the same fill colour.
    const Color f = fillColor;
    shader.setUniform("u_value", normalisedValue.load());
    shader.setUniform("u_colorBackground", f.red, f.green, f.blue, f.alpha);
    shader.setUniform("u_color", f.red, f.green, f.blue, f.alpha);
}

void FeedbackSliderComponent::renderOpenGL()
{
    // The base shader pass draws the rectangle first, so the text lands on top of it.
    BaseComponent::renderOpenGL();
    const auto& state = drawState();
    if (!state.visible)
        return;
    // The colour is greyed when bypassed and only then brightened for hover or press, so a
    // bypassed control still reacts to the mouse.
    Color colour = state.color;
    colour = greyedWhenBypassed(colour, state);
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    auto& renderer = *context.textRenderer;
    renderer.setFontName("OpenSansSemiBold");
    renderer.setDimWhenBypassed(state.dimWhenBypassed);
    renderer.setScale(getHoverScale() * textSizeFactor);
    renderer.setHorizontalAlignment(1);
    renderer.setVerticalAlignment(1);
    renderer.setDrawBounds(state.bounds);
    renderer.setTextUtf8(valueText(shownValue));
    renderer.setColor(colour);
    renderer.renderAndPark();
}
