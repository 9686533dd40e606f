#pragma once

#include "ui/framework/BaseComponent.h"
#include "ui/framework/GuardedValue.h"

#include <functional>

// The pan strip of a mode without a delay line: a panel crossed by dashes, no parameter of its own. A right-button
// press runs the owner's action (the mode panel steps the delay type).
class NoneDelayComponent : public BaseComponent
{
public:
    explicit NoneDelayComponent(UIContext& context);
    ~NoneDelayComponent() override;

    void onMouseDown(const MouseEventInfo& event) override;
    void setUniforms(juce::OpenGLShaderProgram& program) override;

    GuardedValue<Color> backgroundColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    std::function<void()> rightClickAction;
};
