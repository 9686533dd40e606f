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

// A two-state toggle (off 0, on 1): a "flat_color" quad with a label over it drawn by the shared text renderer.
// Bound to a boolean or two-choice parameter, every click reaches the parameter as one complete gesture and the
// parameter's changes come back through the attachment. The label brightens while hovered or pressed and turns
// grey while the plug-in is bypassed.
//
// The settings below are written on the message thread and read by the render thread while it draws.
class ButtonComponent : public BaseComponent
{
public:
    explicit ButtonComponent(UIContext& context);
    ~ButtonComponent() override;

    // Throws std::invalid_argument "cannot bind button to parameter with name '<id>'" when there is no such
    // parameter; the button then stays unbound.
    void connectToApvtsParameter(const APVTSInterface& apvts, const std::string& parameterId);
    // Sets the state as a click would: through the parameter when bound.
    void setToggleState(bool on);
    void setLabel(std::string text);
    // A hover tooltip with this text while the button is interactive.
    void setTooltip(std::string text);

    void mouseUp(const juce::MouseEvent& event) override;
    void renderOpenGL() override;

    std::atomic<float> currentValue{ 0.0f };               // read as on when >= 0.5
    std::unique_ptr<EditorParameterAttachment> attachment; // marks every change and gesture as an editor change
    GuardedValue<std::string> label;
    GuardedValue<Color> backgroundColor{ Color(0.0f, 0.0f, 0.0f, 0.0f) }; // for subclasses' programs
    GuardedValue<Color> labelColorOff{ Color(0.0f, 0.0f, 0.0f, 1.0f) };
    GuardedValue<Color> labelColorOn{ Color(0.0f, 0.0f, 0.0f, 1.0f) };
    std::function<void()> onStateChange = [] {};
    std::function<void()> onClick = [] {};
    std::atomic<float> labelScale{ 1.0f };
    std::atomic<bool> interactive{ true }; // false: no clicks, no hover tooltip, no label
};
