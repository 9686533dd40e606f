#pragma once

#include "ui/framework/BaseComponent.h"
#include "ui/framework/EditorParameterAttachment.h"
#include "ui/framework/GuardedValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class APVTSInterface;
struct MuteSoloTable;

// The band-pass editor of a mode panel: draws the mode's band-pass magnitude curve and moves the band-pass with
// the mouse. A horizontal drag moves the centre frequency along the parameter's own scale, a vertical drag changes
// Q (with Ctrl the mode's gain), the wheel nudges the frequency, a right click steps the slope and a double-click
// resets frequency, Q and slope. The display of the three band-passes drives the same operations.
//
// Every frame the render thread samples the mode's response through responseSource into a 1024 x 1 float texture.
class ModeBandpassComponent : public BaseComponent
{
public:
    static constexpr size_t numBins = 1024;

    explicit ModeBandpassComponent(UIContext& context);
    ~ModeBandpassComponent() override;

    // Binds frequency, Q, gain and slope, in that order. Throws std::invalid_argument "cannot bind slider to
    // parameter with name '<id>'" (frequency, Q, gain) or "cannot bind component to parameter with name '<id>'"
    // (slope); the bindings made before stay.
    void connectToApvtsParameters(APVTSInterface& apvts, const std::string& frequencyId, const std::string& qId,
                                  const std::string& slopeId, const std::string& gainId);
    void setTooltip(const std::string& text);
    // "150Hz Q0.7 6dB/oct".
    std::string valueText() const;

    void beginGestures();
    void endGestures();
    // Each of these is a complete host gesture of its own.
    void resetToDefaults();
    void cycleSlope();
    void nudgeFrequency(float steps);
    // Part of a running drag gesture.
    void adjustQ(float delta);
    void adjustGain(float delta);
    // Sets the frequency as part of a running drag gesture.
    void setFrequencyInGesture(float hz);

    void onMouseDown(const MouseEventInfo& event) override;
    void onMouseDrag(const MouseEventInfo& event) override;
    void onMouseUp(const MouseEventInfo& event) override;
    void onMouseDoubleClick(const MouseEventInfo& event) override;
    void onMouseWheel(const MouseEventInfo& event) override;
    void setUniforms(juce::OpenGLShaderProgram& program) override;

    // The curve's texel for a linear magnitude: clamp(20 log10(m) / 12 + 0.5, 0, 1); 0 for 0.
    static float curveHeight(float magnitude);
    // The next slope of a right click: 0 -> 1 -> 2 -> 3 -> 0.
    static std::uint8_t nextSlope(std::uint8_t slope);

    std::atomic<float> frequencyNormalised{ 0.0f };
    float frequency = 0.0f;
    float frequencyMin = 0.0f;
    float frequencyMax = 0.0f;
    float frequencyStep = 0.025f;
    float frequencyDefault = 0.0f;
    float qNormalised = 0.0f;
    float q = 0.0f;
    float qMin = 0.2f;
    float qMax = 4.0f;
    float qStep = 0.01f;
    float qDefault = 1.0f;
    float gainNormalised = 0.0f;
    float gain = 0.0f;
    float gainMin = 0.0f;
    float gainMax = 0.0f;
    float gainStep = 0.1f;
    float gainDefault = 0.0f;
    float wheelSteps = 3.0f;
    float dragFrequencyFactor = 0.45f;
    float dragQFactor = 0.2f;
    float fineFactor = 0.25f;
    int lastMouseX = 0;
    int lastMouseY = 0;
    juce::RangedAudioParameter* frequencyParameter = nullptr;
    std::unique_ptr<EditorParameterAttachment> frequencyAttachment;
    juce::RangedAudioParameter* qParameter = nullptr;
    std::unique_ptr<EditorParameterAttachment> qAttachment;
    juce::RangedAudioParameter* gainParameter = nullptr;
    std::unique_ptr<EditorParameterAttachment> gainAttachment;
    juce::RangedAudioParameter* slopeParameter = nullptr;
    std::unique_ptr<EditorParameterAttachment> slopeAttachment;
    std::uint8_t slopeIndex = 1;
    std::uint8_t slopeDefaultIndex = 1;
    std::function<void()> valueChangedHook;
    GuardedValue<Color> backgroundColor{ Color(0.2f, 0.2f, 0.2f, 1.0f) };
    GuardedValue<Color> gridLineColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    GuardedValue<Color> silencedColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    std::vector<float> positions;
    std::vector<float> response;
    GLuint texture = 0;
    std::vector<float> textureData;
    // Called on the render thread; set before the context is attached.
    std::function<float(std::uint64_t)> responseSource;
    const MuteSoloTable* muteSoloTable = nullptr;
    std::uint64_t modeIndex = 0;

private:
    void showValueTooltipNow();
    void applyQ(float normalised, bool inGesture);
    void applyGain(float normalised, bool inGesture);
};
