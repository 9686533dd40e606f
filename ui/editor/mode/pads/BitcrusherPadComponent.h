#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

// The bitcrusher pad: amount on x (drawn squared), skew on y (drawn from -1 to 1).
class BitcrusherPadComponent : public CharacterPadBase
{
public:
    explicit BitcrusherPadComponent(UIContext& c) : CharacterPadBase(c) { setShaderName("bitcrusher_shader"); }

    void setUniforms(juce::OpenGLShaderProgram& shader) override
    {
        CharacterPadBase::setUniforms(shader);
        const float x = normalisedX;
        shader.setUniform("u_amount", x * x);
        shader.setUniform("u_skew", 2.0f * normalisedY - 1.0f);
    }
};
