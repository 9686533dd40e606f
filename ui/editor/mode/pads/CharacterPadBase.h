#pragma once

#include "ui/framework/BaseComponent.h"
#include "ui/framework/GuardedValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class APVTSInterface;

// The XY pad of one delay character: two of the character's parameters on the pad's two axes, drawn by the
// character's own program from the normalised position and two colours.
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

    void setUniforms(juce::OpenGLShaderProgram& program) override;

    std::function<void()> valueChangedHook = [] {};
    std::atomic<float> normalisedX {0.0f};
    std::atomic<float> normalisedY {0.0f};
    GuardedValue<Color> backgroundColor {Color(0.0f, 0.0f, 0.0f, 1.0f)};
    GuardedValue<Color> gridLineColor {Color(1.0f, 1.0f, 1.0f, 1.0f)};
    float xDefault = 0.0f;
    float yDefault = 0.0f;
    juce::RangedAudioParameter* xParameter = nullptr;
    juce::RangedAudioParameter* yParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> xAttachment;
    std::unique_ptr<juce::ParameterAttachment> yAttachment;
};
