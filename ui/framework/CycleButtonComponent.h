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

// A multi-state button: each click steps to the next of the states 0..maxState and wraps to 0. Bound to a choice
// or integer parameter whose range starts at 0, the parameter is the state: clicks set it as complete gestures
// and its changes (clicks, host, presets) come back through the attachment. It draws only its label.
class CycleButtonComponent : public BaseComponent
{
public:
    explicit CycleButtonComponent(UIContext& context);
    ~CycleButtonComponent() override;

    // Throws std::invalid_argument "cannot bind cycle button to parameter with name '<id>'" when there is no such
    // parameter, and "currently no support for cycle buttons with start value != 0" for a range that starts
    // elsewhere (the attachment then stays).
    void connectToApvtsParameter(const APVTSInterface& apvts, const std::string& parameterId);
    void setTooltip(const std::string& text);
    void setOnStateChange(std::function<void(int)> function);
    void setLabelForState(std::function<std::string(int)> function);
    void setColourForState(std::function<Color(int)> function);

    void mouseUp(const juce::MouseEvent& event) override;
    // Draws the label (none when `label` is empty). Render thread.
    void renderOpenGL() override;

    std::atomic<int> state{ 0 };
    std::atomic<int> maxState{ 1 };
    std::unique_ptr<EditorParameterAttachment> attachment; // marks every change and gesture as an editor change
    GuardedValue<std::string> label;
    GuardedValue<Color> backgroundColour{ Color(0.0f, 0.0f, 0.0f, 0.0f) }; // for subclasses' programs
    GuardedValue<Color> labelColour{ Color(0.0f, 0.0f, 0.0f, 1.0f) };
    // Called with the new state whenever the bound parameter changes. Message thread.
    std::function<void(int)> onStateChange = [](int) {};
    // Called after every click. Message thread.
    std::function<void()> onClick = [] {};

protected:
    // The per-state functions run on the render thread.
    GuardedValue<std::function<std::string(int)>> labelForState;
    GuardedValue<std::function<Color(int)>> colourForState;
};
