#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

#include <cmath>

// The saturation pad: drive on x, bias on y; its picture gets the drive and the bias it stands for.
class SaturatedPadComponent : public CharacterPadBase
{
public:
    explicit SaturatedPadComponent(UIContext& c) : CharacterPadBase(c) { setShaderName("saturation_shader"); }

    void setUniforms(juce::OpenGLShaderProgram& shader) override
    {
        CharacterPadBase::setUniforms(shader);
        const float drive = driveMinimum + (driveMaximum - driveMinimum) * normalisedX;
        shader.setUniform("u_drive", std::pow(1.5f * drive, 1.5f));
        shader.setUniform("u_bias", (2.0f * normalisedY - 1.0f) * -0.15f);
    }

    // Set before the context is attached.
    float driveMinimum = 0.1f;
    float driveMaximum = 4.0f;
};
