/*
 * Draws the footer's mix slider as a shader bar with the label and percentage written over it, and
 * supplies its hover and value tooltips. Both tooltips share one placement, and the value tooltip
 * only changes the text.
 */
#include "ui/editor/footer/MixSliderComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/basics/NumberText.h"
#include "ui/framework/text/ControlLabel.h"

MixSliderComponent::MixSliderComponent(UIContext& c) : SliderComponent(c)
{
    // The quad itself is transparent; the shader's uniforms draw the background and the bar.
    componentColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    setTooltipPlacement(0, 1.0f, 1.0f, 0.0f, 0.2f);
    setHoverTooltipFunction([this] { return hoverTooltip(); });
    setValueTooltipFunction([this](float value) { return valueTooltip(value); });
    // The slider's own hook shows the value tooltip while the mouse button is held; the mix repaints as well.
    onValueChanged = [this, showValueTooltip = onValueChanged]
    {
        showValueTooltip();
        repaint();
    };
    setName("slider_mix");
}

void MixSliderComponent::resized()
{
    updateVertices();
    // This slider uses the same bar shader as the oversampling slider.
    setShaderName("oversamplingBackground");
}

void MixSliderComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    const auto background = backgroundColour.get();
    const auto bar = barColour.get();
    // The bar is filled by the slider's normalised position, which runs from 0 to 1.
    shader.setUniform("u_value", normalisedValue.load());
    shader.setUniform("u_color_bg", background.red, background.green, background.blue, background.alpha);
    shader.setUniform("u_color_bg_slider", bar.red, bar.green, bar.blue, bar.alpha);
}

std::string MixSliderComponent::percentText(float value)
{
    // The percentage has no decimals: 0.5 gives "50%" and 0.333 gives "33%".
    return toStringWithPrecision(value * 100.0f, 0) + "%";
}

std::string MixSliderComponent::mixText(const std::string& text, float value)
{
    return text + "  " + percentText(value);
}

void MixSliderComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
    const auto& state = drawState();
    if (!state.visible || state.shaderName.empty())
        return;

    Color colour = textColour.get();
    // Without hover effects, the text is turned to greyscale instead of being greyed by the bypass
    // state.
    colour = state.hoverEffects ? greyedWhenBypassed(colour, state) : colour.toGreyscale();
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    drawControlText(context, state.bounds, mixText(label.get(), plainValueOfPosition()), colour,
                    getHoverScale() * textScale, state.dimWhenBypassed);
}

std::unique_ptr<TooltipInfo> MixSliderComponent::hoverTooltip()
{
    return fixedTooltip(tooltipText);
}

std::unique_ptr<TooltipInfo> MixSliderComponent::valueTooltip(float value)
{
    // The value tooltip starts from the hover tooltip, so it keeps the same placement. If the
    // hover function returns null, no value tooltip is shown.
    auto info = hoverTooltipFunction();
    if (info != nullptr)
        info->text = percentText(value);
    return info;
}
