#pragma once

#include "ui/framework/BaseComponent.h"
#include "ui/framework/EditorParameterAttachment.h"
#include "ui/framework/GuardedValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class APVTSInterface;

// The XY pad of one delay character: two of the character's parameters on the pad's two axes, moved together by
// relative drags (horizontal 0.75 and vertical 0.5 of the range over the pad's size, a quarter with Shift, Ctrl or
// Alt), reset by a double-click, and drawn by the character's own program from the normalised position and two
// colours. The wheel does nothing.
class CharacterPadBase : public BaseComponent
{
public:
    explicit CharacterPadBase(UIContext& context);
    ~CharacterPadBase() override;

    // Throws std::invalid_argument "cannot bind XY pad to parameter with name '<id>'"; an empty y identifier
    // leaves the vertical axis unbound.
    void connectToApvtsParameters(const APVTSInterface& apvts, const std::string& xParameterId,
                                  const std::string& yParameterId);
    void setTooltip(const std::string& xLabel, const std::string& yLabel);
    // Shows the value tooltip at once while the pad is pressed, or always when forced.
    void showValueTooltip(bool force);

    void onMouseDown(const MouseEventInfo& event) override;
    void onMouseDoubleClick(const MouseEventInfo& event) override;
    void onMouseDrag(const MouseEventInfo& event) override;
    void onMouseUp(const MouseEventInfo& event) override;
    void setUniforms(juce::OpenGLShaderProgram& shader) override;
    // The value (in the parameter's units) that a drag sends to the parameter.
    virtual float filterValue(juce::RangedAudioParameter* parameter, float value);

    std::function<void()> valueChangedHook;
    std::atomic<float> normalisedX{ 0.0f };
    std::atomic<float> normalisedY{ 0.0f };
    GuardedValue<Color> backgroundColor{ Color(0.0f, 0.0f, 0.0f, 1.0f) };
    GuardedValue<Color> gridLineColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    float xDefault = 0.0f;
    float yDefault = 0.0f;
    float horizontalSensitivity = 0.75f;
    float verticalSensitivity = 0.5f;
    float fineFactor = 0.25f;
    int lastMouseX = 0;
    int lastMouseY = 0;
    juce::RangedAudioParameter* xParameter = nullptr;
    juce::RangedAudioParameter* yParameter = nullptr;
    std::unique_ptr<EditorParameterAttachment> xAttachment;
    std::unique_ptr<EditorParameterAttachment> yAttachment;

private:
    bool leftPress = false;
};
