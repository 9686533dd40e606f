#include "ui/editor/mode/pads/CharacterPadBase.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/text/ControlLabel.h"

#include <stdexcept>

CharacterPadBase::CharacterPadBase(UIContext& c) : BaseComponent(c, {}) {}

CharacterPadBase::~CharacterPadBase()
{
    xAttachment.reset();
    yAttachment.reset();
    valueChangedHook = nullptr;
}

void CharacterPadBase::connectToApvtsParameters(const APVTSInterface& apvts, const std::string& xId,
                                                const std::string& yId)
{
    const auto bind = [&](const std::string& id, juce::RangedAudioParameter*& parameter,
                          std::unique_ptr<juce::ParameterAttachment>& attachment, std::atomic<float>& normalised,
                          float& defaultValue) {
        parameter = apvts.getParameter(id);
        if (parameter == nullptr)
            throw std::invalid_argument("cannot bind XY pad to parameter with name '" + id + "'");
        auto* p = parameter;
        attachment = std::make_unique<juce::ParameterAttachment>(
            *p,
            [this, p, &normalised](float) {
                normalised = p->getValue();
                valueChangedHook();
                repaint();
            },
            apvts.getUndoManager());
        normalised = p->getValue();
        defaultValue = p->convertFrom0to1(p->getDefaultValue());
    };
    bind(xId, xParameter, xAttachment, normalisedX, xDefault);
    if (!yId.empty())
        bind(yId, yParameter, yAttachment, normalisedY, yDefault);
    repaint();
}

void CharacterPadBase::setTooltip(const std::string& xLabel, const std::string& yLabel)
{
    setHoverTooltipFunction([this, text = yLabel.empty() ? xLabel : xLabel + " / " + yLabel] {
        return makeFixedTooltip(*this, text, tooltipFacing, tooltipWidthFactor, tooltipHeightFactor,
                                tooltipXOffsetFactor, tooltipYOffsetFactor);
    });
}

void CharacterPadBase::setUniforms(juce::OpenGLShaderProgram& shader)
{
    const Color b = backgroundColor;
    const Color g = gridLineColor;
    shader.setUniform("u_valueX", normalisedX.load());
    shader.setUniform("u_valueY", normalisedY.load());
    shader.setUniform("u_colorBackground", b.red, b.green, b.blue, b.alpha);
    shader.setUniform("u_colorGridLines", g.red, g.green, g.blue, g.alpha);
}
