/*
 * Binds one or two parameters to the pad's axes through attachments. Each attachment callback
 * stores its parameter's normalised value and calls valueChangedHook, which by default shows the
 * value tooltip while the pad is pressed. A left press opens a gesture on each bound axis, and
 * drags move the normalised positions by relative mouse steps and send filtered values. Release
 * ends the gestures, and a double-click writes the defaults as one gesture. leftPress ties drags
 * and the release to a left press that began on this pad.
 */
#include "ui/editor/mode/pads/CharacterPadBase.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/text/ControlLabel.h"

#include <algorithm>
#include <stdexcept>

CharacterPadBase::CharacterPadBase(UIContext& c) : BaseComponent(c, {})
{
    // Attachment callbacks and drags call this hook without checking it, so any replacement must
    // be callable.
    valueChangedHook = [this] { showValueTooltip(false); };
}

CharacterPadBase::~CharacterPadBase()
{
    // The attachments go first because their callbacks call the hook that is cleared next.
    xAttachment.reset();
    yAttachment.reset();
    valueChangedHook = nullptr;
}

void CharacterPadBase::connectToApvtsParameters(const APVTSInterface& apvts, const std::string& xId,
                                                const std::string& yId)
{
    const auto bind = [&](const std::string& id, juce::RangedAudioParameter*& parameter,
                          std::unique_ptr<EditorParameterAttachment>& attachment, std::atomic<float>& normalised,
                          float& defaultValue)
    {
        // x is bound completely before y is looked up, so a bad y identifier throws with x already
        // bound.
        parameter = apvts.getParameter(id);
        if (parameter == nullptr)
            throw std::invalid_argument("cannot bind XY pad to parameter with name '" + id + "'");
        auto* p = parameter;
        attachment = std::make_unique<EditorParameterAttachment>(
            *p,
            [this, p, &normalised](float)
            {
                // The callback ignores its argument and rereads the normalised value from the
                // parameter.
                normalised = p->getValue();
                valueChangedHook();
                repaint();
            },
            apvts.getUndoManager());
        normalised = p->getValue();
        // The default is kept in the parameter's units, like drag values. For a linear 0..10
        // range, a normalised default of 0.3 gives 3.
        defaultValue = p->convertFrom0to1(p->getDefaultValue());
    };
    bind(xId, xParameter, xAttachment, normalisedX, xDefault);
    // With an empty y identifier, yParameter stays null and normalisedY keeps its value.
    if (!yId.empty())
        bind(yId, yParameter, yAttachment, normalisedY, yDefault);
    repaint();
}

void CharacterPadBase::setTooltip(const std::string& xLabel, const std::string& yLabel)
{
    // For labels "A" and "B" the hover text is "A / B"; with an empty y label it is just "A".
    setHoverTooltipFunction([this, text = yLabel.empty() ? xLabel : xLabel + " / " + yLabel]
                            { return fixedTooltip(text); });
    setValueTooltipFunction(
        [this, xLabel, yLabel](float)
        {
            // Starting from the hover tooltip keeps its placement. Only the text is replaced with
            // each bound parameter's current text, and the float argument is unused.
            auto info = hoverTooltipFunction();
            if (xParameter == nullptr)
                return info;
            info->text = xLabel + ": " + xParameter->getCurrentValueAsText().toStdString();
            if (yParameter != nullptr)
                info->text += " / " + yLabel + ": " + yParameter->getCurrentValueAsText().toStdString();
            return info;
        });
}

void CharacterPadBase::showValueTooltip(bool force)
{
    // The tooltip needs both tooltip functions from setTooltip, a bound x axis, and either a press
    // or force.
    if (!hoverTooltipFunction || !valueTooltipFunction || xParameter == nullptr || !(mouseIsDown || force))
        return;
    context.tooltipDisplay.showTooltip(valueTooltipFunction(xParameter->convertFrom0to1(normalisedX)), true);
}

// The base pad sends values unchanged.
float CharacterPadBase::filterValue(juce::RangedAudioParameter*, float value)
{
    return value;
}

void CharacterPadBase::onMouseDown(const MouseEventInfo& event)
{
    if (!event.leftButton)
        return;
    // Only a left press arms drags and the release, so a drag from another button does nothing.
    leftPress = true;
    setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
    if (xAttachment != nullptr)
        xAttachment->beginGesture();
    if (yAttachment != nullptr)
        yAttachment->beginGesture();
    // The start point is stored because drags move by the difference from the last event, not to
    // the absolute position.
    lastMouseX = event.x;
    lastMouseY = event.y;
}

void CharacterPadBase::onMouseDrag(const MouseEventInfo& event)
{
    if (!event.leftButton || !leftPress)
        return;
    // With a width of 200 and a step of 40 px, x moves by 40 × 0.75 / 200 = 0.15, or 0.0375 with a
    // fine modifier.
    const float t = event.fineModifier ? fineFactor : 1.0f;
    const float s = horizontalSensitivity * t;
    if (getWidth() > 0)
        normalisedX = std::clamp(
            normalisedX + static_cast<float>(event.x - lastMouseX) * s / static_cast<float>(getWidth()), 0.0f, 1.0f);
    if (getHeight() > 0)
        normalisedY = std::clamp(normalisedY
                                     - static_cast<float>(event.y - lastMouseY) * verticalSensitivity * t
                                           / static_cast<float>(getHeight()),
                                 0.0f, 1.0f);
    // A non-null attachment implies its parameter was bound, because bind sets both together.
    if (xAttachment != nullptr)
        xAttachment->setValueAsPartOfGesture(filterValue(xParameter, xParameter->convertFrom0to1(normalisedX)));
    if (yAttachment != nullptr)
        yAttachment->setValueAsPartOfGesture(filterValue(yParameter, yParameter->convertFrom0to1(normalisedY)));
    // The hook runs on every drag step, so the value tooltip follows the drag.
    valueChangedHook();
    lastMouseX = event.x;
    lastMouseY = event.y;
    repaint();
}

void CharacterPadBase::onMouseUp(const MouseEventInfo&)
{
    // A release without a left press that began here changes nothing.
    if (!leftPress)
        return;
    leftPress = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    if (xAttachment != nullptr)
        xAttachment->endGesture();
    if (yAttachment != nullptr)
        yAttachment->endGesture();
}

void CharacterPadBase::onMouseDoubleClick(const MouseEventInfo& event)
{
    if (!event.leftButton)
        return;
    // The double-click arrives after the second release: both defaults go to the host as one gesture.
    if (xAttachment != nullptr)
        xAttachment->beginGesture();
    if (yAttachment != nullptr)
        yAttachment->beginGesture();
    // Both defaults are written between both begins and both ends, so they form one gesture.
    if (xAttachment != nullptr)
        xAttachment->setValueAsPartOfGesture(xDefault);
    if (yAttachment != nullptr)
        yAttachment->setValueAsPartOfGesture(yDefault);
    if (xAttachment != nullptr)
        xAttachment->endGesture();
    if (yAttachment != nullptr)
        yAttachment->endGesture();
    // The tooltip is forced because the mouse is already up after the double-click.
    showValueTooltip(true);
}

void CharacterPadBase::setUniforms(juce::OpenGLShaderProgram& shader)
{
    const Color b = backgroundColor;
    const Color g = gridLineColor;
    // These are the pad's own normalised positions, not the filtered values sent to the
    // parameters.
    shader.setUniform("u_valueX", normalisedX.load());
    shader.setUniform("u_valueY", normalisedY.load());
    shader.setUniform("u_colorBackground", b.red, b.green, b.blue, b.alpha);
    shader.setUniform("u_colorGridLines", g.red, g.green, g.blue, g.alpha);
}
