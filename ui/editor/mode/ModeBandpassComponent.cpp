/*
 * Implements the band-pass editor. It binds frequency, Q, gain and slope through
 * EditorParameterAttachment and turns drag, wheel, right click and double-click into parameter
 * changes. Every frame it fills a 1024 × 1 RGBA float texture with the response curve. Frequency,
 * Q and gain are each held as a plain value and as a normalised position: drags move the
 * normalised position and convert it back through the parameter's range, while the wheel steps the
 * plain frequency. Drag changes run between beginGestures and endGestures, while resets, slope
 * steps and wheel nudges are complete gestures of their own.
 */
#include "ui/editor/mode/ModeBandpassComponent.h"

#include "dsp/BandpassFilter.h"
#include "processor/parameters/APVTSInterface.h"
#include "ui/editor/MuteSoloTable.h"
#include "ui/framework/basics/NumberText.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/text/ControlLabel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace juce::gl;

namespace
{
// Fine mode needs Shift alone, because Ctrl is read during a drag to switch from Q to gain;
// Shift+Ctrl drags the gain at full speed.
bool shiftWithoutCtrl()
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    return mods.isShiftDown() && !mods.isCtrlDown();
}
} // namespace

float ModeBandpassComponent::curveHeight(float magnitude)
{
    // The negated test sends zero, negative and NaN magnitudes to 0.
    if (!(magnitude > 0.0f))
        return 0.0f;
    // The texel spans ±6 dB: m = 1 (0 dB) gives 0.5, +6 dB gives 1, −6 dB gives 0, and anything
    // beyond is clamped.
    return std::clamp(20.0f * std::log10(magnitude) / 12.0f + 0.5f, 0.0f, 1.0f);
}

std::uint8_t ModeBandpassComponent::nextSlope(std::uint8_t slope)
{
    // 3 and any larger value wrap to 0.
    return slope < 3 ? static_cast<std::uint8_t>(slope + 1) : 0;
}

// The default source returns 1 for every bin, a flat 0 dB curve at height 0.5, until an owner
// installs its own source.
ModeBandpassComponent::ModeBandpassComponent(UIContext& c)
    : BaseComponent(c, {}), positions(numBins), response(numBins, 0.0f), textureData(numBins * 4, 0.0f),
      responseSource([](std::uint64_t) { return 1.0f; })
{
    // Texel x positions are evenly spaced: bin i sits at i / 1024, so the last one is at
    // 1023/1024.
    for (size_t i = 0; i < numBins; ++i)
        positions[i] = static_cast<float>(i) / static_cast<float>(numBins);
    setShaderName("bandpassComponentShader");
    useHandCursor = true;
    // The value tooltip follows a change only while the mouse is down, so parameter changes from
    // elsewhere don't pop it up.
    valueChangedHook = [this]
    {
        if (hoverTooltipFunction && valueTooltipFunction && mouseIsDown)
            context.tooltipDisplay.showTooltip(valueTooltipFunction(frequency), true);
    };
}

ModeBandpassComponent::~ModeBandpassComponent()
{
    responseSource = nullptr;
    valueChangedHook = nullptr;
    frequencyAttachment.reset();
    qAttachment.reset();
    gainAttachment.reset();
    slopeAttachment.reset();
}

void ModeBandpassComponent::connectToApvtsParameters(APVTSInterface& apvts, const std::string& frequencyId,
                                                     const std::string& qId, const std::string& slopeId,
                                                     const std::string& gainId)
{
    // Holds references to the member fields of one continuous parameter, so that a single loop
    // binds all three. Exactly one of the two normalised pointers is set: frequency's is atomic
    // because setUniforms reads it on the render thread, while Q and gain use plain floats.
    struct Binding
    {
        const std::string& id;
        juce::RangedAudioParameter*& parameter;
        std::unique_ptr<EditorParameterAttachment>& attachment;
        std::atomic<float>* normalisedAtomic;
        float* normalised;
        float& value;
        float& min;
        float& max;
        float& step;
        float& defaultValue;
    };
    Binding bindings[] = {
        { frequencyId, frequencyParameter, frequencyAttachment, &frequencyNormalised, nullptr, frequency, frequencyMin,
          frequencyMax, frequencyStep, frequencyDefault },
        { qId, qParameter, qAttachment, nullptr, &qNormalised, q, qMin, qMax, qStep, qDefault },
        { gainId, gainParameter, gainAttachment, nullptr, &gainNormalised, gain, gainMin, gainMax, gainStep,
          gainDefault },
    };
    for (auto& b : bindings)
    {
        auto* parameter = apvts.getParameter(b.id);
        if (parameter == nullptr)
            throw std::invalid_argument("cannot bind slider to parameter with name '" + b.id + "'");
        b.parameter = parameter;
        // On each parameter change the callback stores the plain value and recomputes the
        // normalised position from the snapped value. It then runs the hook and repaints.
        b.attachment = std::make_unique<EditorParameterAttachment>(
            *parameter,
            [this, &value = b.value, normalisedAtomic = b.normalisedAtomic, normalised = b.normalised,
             parameter](float v)
            {
                value = v;
                const auto& range = parameter->getNormalisableRange();
                const float n = range.convertTo0to1(range.snapToLegalValue(v));
                if (normalisedAtomic != nullptr)
                    *normalisedAtomic = n;
                else
                    *normalised = n;
                valueChangedHook();
                repaint();
            },
            apvts.getUndoManager());
        const auto& range = parameter->getNormalisableRange();
        // min and max are sorted, so a reversed range still gives min below max for the clamps.
        b.min = std::min(range.start, range.end);
        b.max = std::max(range.start, range.end);
        // The range's interval replaces the preset step, so wheel nudges move in the parameter's
        // own steps; an interval of 0 makes nudges move nothing.
        b.step = range.interval;
        // getValue is normalised: the plain value comes through the range, while the normalised
        // fields take it as it is.
        b.value = range.convertFrom0to1(parameter->getValue());
        if (b.normalisedAtomic != nullptr)
            *b.normalisedAtomic = parameter->getValue();
        else
            *b.normalised = parameter->getValue();
        // The default is stored as a plain value for resetToDefaults.
        b.defaultValue = range.convertFrom0to1(parameter->getDefaultValue());
    }

    // Slope is bound on its own because it is an index kept in a uint8_t, with no normalised
    // position or limits.
    auto* slope = apvts.getParameter(slopeId);
    if (slope == nullptr)
        throw std::invalid_argument("cannot bind component to parameter with name '" + slopeId + "'");
    slopeParameter = slope;
    slopeAttachment = std::make_unique<EditorParameterAttachment>(
        *slope,
        [this](float v)
        {
            // The plain value is truncated to an index, so 2.0 gives slope 2.
            slopeIndex = static_cast<std::uint8_t>(static_cast<int>(v));
            valueChangedHook();
            repaint();
        },
        apvts.getUndoManager());
    slopeIndex = static_cast<std::uint8_t>(static_cast<int>(slope->convertFrom0to1(slope->getValue())));
    slopeDefaultIndex = static_cast<std::uint8_t>(static_cast<int>(slope->convertFrom0to1(slope->getDefaultValue())));
    // Runs the hook once after binding and repaints, so the view starts from the bound values.
    valueChangedHook();
    repaint();
}

std::string ModeBandpassComponent::valueText() const
{
    return formatFrequency(frequency) + " Q" + toStringWithPrecision(q, 1) + " " + bandpassSlopeName(slopeIndex, true);
}

void ModeBandpassComponent::setTooltip(const std::string& text)
{
    setHoverTooltipFunction(
        [this, text]
        {
            auto info = fixedTooltip(text);
            info->lmbAction = L"freq, q";
            info->rmbAction = L"slope";
            return info;
        });
    // The argument is ignored, and the tooltip text is built from the current members.
    setValueTooltipFunction(
        [this](float)
        {
            auto info = fixedTooltip(valueText());
            return info;
        });
}

void ModeBandpassComponent::showValueTooltipNow()
{
    if (hoverTooltipFunction && valueTooltipFunction)
        context.tooltipDisplay.showTooltip(valueTooltipFunction(frequency), true);
}

void ModeBandpassComponent::beginGestures()
{
    // Only the three continuous parameters take part in a drag gesture. Slope changes only through
    // complete gestures, and unbound attachments are skipped.
    for (auto* a : { frequencyAttachment.get(), qAttachment.get(), gainAttachment.get() })
        if (a != nullptr)
            a->beginGesture();
}

void ModeBandpassComponent::endGestures()
{
    for (auto* a : { frequencyAttachment.get(), qAttachment.get(), gainAttachment.get() })
        if (a != nullptr)
            a->endGesture();
}

void ModeBandpassComponent::resetToDefaults()
{
    {
        // The double-click arrives after the second release, whose gesture is over: each reset is a complete
        // gesture of its own.
        if (frequencyAttachment != nullptr)
            frequencyAttachment->setValueAsCompleteGesture(frequencyDefault);
        if (qAttachment != nullptr)
            qAttachment->setValueAsCompleteGesture(qDefault);
        if (slopeAttachment != nullptr)
        {
            // slopeIndex is set directly, so the text and curve show the default without waiting
            // for the attachment callback.
            slopeIndex = slopeDefaultIndex;
            slopeAttachment->setValueAsCompleteGesture(static_cast<float>(slopeDefaultIndex));
        }
    }
    // The plain values are updated at once so the tooltip shows the defaults; gain is left as it
    // is.
    frequency = frequencyDefault;
    q = qDefault;
    showValueTooltipNow();
}

void ModeBandpassComponent::cycleSlope()
{
    if (slopeAttachment == nullptr)
        return;
    const auto next = nextSlope(slopeIndex);
    slopeIndex = next;
    slopeAttachment->setValueAsCompleteGesture(static_cast<float>(next));
    showValueTooltipNow();
    repaint();
}

void ModeBandpassComponent::nudgeFrequency(float steps)
{
    // The step is in plain units. With an interval of 0.025 and the default wheelSteps of 3, one
    // wheel event moves 3 × 0.025 = 0.075, or 0.01875 with the fine factor 0.25, clamped to the
    // range.
    frequency = std::clamp(frequency + steps * frequencyStep, frequencyMin, frequencyMax);
    if (frequencyAttachment != nullptr)
    {
        frequencyAttachment->setValueAsCompleteGesture(frequency);
    }
    showValueTooltipNow();
}

void ModeBandpassComponent::setFrequencyInGesture(float hz)
{
    // No clamp here: callers pass a value taken from the parameter's range.
    frequency = hz;
    if (frequencyAttachment != nullptr)
    {
        frequencyAttachment->setValueAsPartOfGesture(hz);
    }
}

void ModeBandpassComponent::adjustQ(float delta)
{
    // Clamps the normalised position to 0–1. When unbound, it maps linearly between qMin and qMax,
    // so 0.5 gives 0.2 + 3.8 × 0.5 = 2.1.
    qNormalised = std::clamp(qNormalised + delta, 0.0f, 1.0f);
    if (qParameter != nullptr)
    {
        q = qParameter->convertFrom0to1(qNormalised);
        if (qAttachment != nullptr)
        {
            qAttachment->setValueAsPartOfGesture(q);
        }
    }
    else
    {
        q = std::clamp(qMin + (qMax - qMin) * qNormalised, qMin, qMax);
    }
}

void ModeBandpassComponent::adjustGain(float delta)
{
    // Same as adjustQ, but for the mode's gain, which Ctrl-drag reaches.
    gainNormalised = std::clamp(gainNormalised + delta, 0.0f, 1.0f);
    if (gainParameter != nullptr)
    {
        gain = gainParameter->convertFrom0to1(gainNormalised);
        if (gainAttachment != nullptr)
        {
            gainAttachment->setValueAsPartOfGesture(gain);
        }
    }
    else
    {
        gain = std::clamp(gainMin + (gainMax - gainMin) * gainNormalised, gainMin, gainMax);
    }
}

void ModeBandpassComponent::onMouseDown(const MouseEventInfo& event)
{
    // Only the left button starts a drag gesture; a right click acts on release in onMouseUp.
    if (!event.leftButton)
        return;
    setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
    beginGestures();
    lastMouseX = event.x;
    lastMouseY = event.y;
}

void ModeBandpassComponent::onMouseDrag(const MouseEventInfo& event)
{
    if (!event.leftButton)
        return;
    const float fine = shiftWithoutCtrl() ? fineFactor : 1.0f;
    // Movement is measured against the width. At 200 px wide, a 40 px move shifts the position by
    // 0.45 × 40 / 200 = 0.09, or 0.0225 fine. A zero width skips the division.
    if (getWidth() > 0)
        frequencyNormalised = std::clamp(frequencyNormalised
                                             + fine * dragFrequencyFactor * static_cast<float>(event.x - lastMouseX)
                                                   / static_cast<float>(getWidth()),
                                         0.0f, 1.0f);
    // Unbound, the frequency is mapped linearly from the normalised position.
    if (frequencyParameter != nullptr)
        setFrequencyInGesture(frequencyParameter->convertFrom0to1(frequencyNormalised));
    else
        frequency =
            std::clamp(frequencyMin + (frequencyMax - frequencyMin) * frequencyNormalised, frequencyMin, frequencyMax);
    if (getHeight() > 0)
    {
        // Dragging up gives a positive delta. At 100 px high, moving 10 px up adds 10 × 0.2 / 100
        // = 0.02 to Q's or gain's normalised position.
        const float delta =
            -static_cast<float>(event.y - lastMouseY) * fine * dragQFactor / static_cast<float>(getHeight());
        // Ctrl is checked on every drag event, so pressing or releasing it mid-drag switches
        // target within the already open gestures.
        if (juce::ModifierKeys::currentModifiers.isCtrlDown())
            adjustGain(delta);
        else
            adjustQ(delta);
    }
    // The hook runs once per drag event, after all of the event's changes.
    valueChangedHook();
    // Storing the last position makes every delta relative to the previous event, not to the
    // mouse-down point.
    lastMouseX = event.x;
    lastMouseY = event.y;
}

void ModeBandpassComponent::onMouseUp(const MouseEventInfo& event)
{
    if (event.leftButton)
    {
        endGestures();
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    else if (event.rightButton)
    {
        cycleSlope();
    }
}

void ModeBandpassComponent::onMouseDoubleClick(const MouseEventInfo& event)
{
    if (event.leftButton)
        resetToDefaults();
}

void ModeBandpassComponent::onMouseWheel(const MouseEventInfo& event)
{
    // Only the sign of the wheel counts: each event nudges by wheelSteps steps, 3 normally or 0.75
    // with the fine modifier.
    const float s = wheelSteps * (event.fineModifier ? fineFactor : 1.0f);
    if (event.wheelDeltaY > 0.0f)
        nudgeFrequency(s);
    else if (event.wheelDeltaY < 0.0f)
        nudgeFrequency(-s);
}

void ModeBandpassComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    shader.setUniform("u_value", frequencyNormalised.load());
    const Color b = backgroundColor;
    const Color g = gridLineColor;
    shader.setUniform("u_colorBackground", b.red, b.green, b.blue, b.alpha);
    shader.setUniform("u_colorGridLines", g.red, g.green, g.blue, g.alpha);
    // The curve takes the silenced colour when the mute/solo table silences this mode, and the
    // drawn state's colour otherwise.
    const Color curve =
        muteSoloTable != nullptr && isModeSilenced(*muteSoloTable, modeIndex) ? silencedColor.get() : drawState().color;
    shader.setUniform("u_color", curve.red, curve.green, curve.blue, curve.alpha);

    // The source is called for every bin, 0 to 1023, on every frame.
    for (size_t i = 0; i < numBins; ++i)
        response[i] = responseSource(i);
    // The texture created by the owner is re-uploaded in full every frame.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (size_t i = 0; i < numBins; ++i)
    {
        // Each texel holds R = x position, G = curve height, B = 0 and A = 1.
        textureData[i * 4] = std::clamp(positions[i], 0.0f, 1.0f);
        textureData[i * 4 + 1] = curveHeight(response[i]);
        textureData[i * 4 + 2] = 0.0f;
        textureData[i * 4 + 3] = 1.0f;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(numBins), 1, 0, GL_RGBA, GL_FLOAT,
                 textureData.data());
    // The sampler reads texture unit 0, where the texture was just bound.
    shader.setUniform("fftData", 0);
}
