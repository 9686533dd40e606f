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

// The generic one-value control: a normalised position 0..1 and a real value in a range, changed by relative
// horizontal or vertical dragging, the wheel and a double-click. Bound to a parameter it follows the parameter in
// both directions through a juce::ParameterAttachment: a press opens a gesture that its drags belong to; a wheel
// step and a double-click each reach the parameter as a complete gesture of their own (the double-click arrives
// after the second press's gesture has ended). It draws nothing itself; its program receives `u_value`.
//
// Everything runs on the message thread but setUniforms; normalisedValue and label cross to the render thread.
class SliderComponent : public BaseComponent
{
public:
    explicit SliderComponent(UIContext& c);
    ~SliderComponent() override;

    // Throws std::invalid_argument "cannot bind slider to parameter with name '<id>'" when there is no such
    // parameter; the slider then stays unbound.
    void connectToApvtsParameter(const APVTSInterface& apvts, const std::string& parameterId);
    // Clamps to the range, updates the normalised position and calls onValueChanged; the parameter is not touched.
    void setValue(float value);
    void setLabel(std::string text);

    void onMouseDown(const MouseEventInfo& event) override;
    void onMouseDoubleClick(const MouseEventInfo& event) override;
    void onMouseDrag(const MouseEventInfo& event) override;
    void onMouseUp(const MouseEventInfo& event) override;
    void onMouseWheel(const MouseEventInfo& event) override;
    void setUniforms(juce::OpenGLShaderProgram& shader) override;
    // Moves the normalised position by the distance since the previous drag event and derives the value.
    virtual void updateValueFromDrag(const MouseEventInfo& event);
    // The plain value that the normalised position shows, on the parameter's grid when bound. Any thread.
    float plainValueOfPosition() const;

    std::atomic<float> normalisedValue{ 0.0f };
    float currentValue = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float wheelStep = 0.025f;
    float doubleClickValue = 0.0f;
    float wheelMultiplier = 3.0f;
    float sensitivity = 1.0f; // normalised change per control width (or height) dragged
    float fineFactor = 0.25f; // with Shift, Ctrl or Alt held
    int lastMouseX = 0;
    int lastMouseY = 0;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<EditorParameterAttachment> attachment; // marks every change and gesture as an editor change
    int dragMode = 0;                                      // 0 horizontal, 1 vertical
    GuardedValue<std::string> label;
    float deadFraction = 0.0f; // share of the height that a vertical drag leaves out
    // Called after every change of the value; must always hold a callable. The default shows the value tooltip at
    // once while a button is held on the slider.
    std::function<void()> onValueChanged;
    // Called after a change made by dragging or double-clicking.
    std::function<void()> onChange;

protected:
    // The position that drags move, taken from normalisedValue at each press.
    float dragPosition = 0.0f;

private:
    void showValueTooltip();
    float normalise(float value) const;
};
