#pragma once

#include <memory>

class APVTSInterface;
class ExplanationDisplayInterface;
class FontCache;
class MasterClockInterface;
class OpenGLContextInterface;
class ShaderCache;
class TextComponent;
class TooltipDisplayInterface;
class TypefaceRegistry;
namespace juce
{
class OpenGLContext;
}

// The shared services every control receives in its constructor. Filled once by the top level, before the first
// control is made; everything outlives the controls.
struct UIContext
{
    juce::OpenGLContext& openGLContext;
    ShaderCache& shaderCache;
    APVTSInterface& apvts;
    TooltipDisplayInterface& tooltipDisplay;
    ExplanationDisplayInterface& explanationDisplay;
    TypefaceRegistry& typefaces;
    FontCache& fonts;
    OpenGLContextInterface& glInterface;
    std::shared_ptr<MasterClockInterface>& masterClock;
    std::unique_ptr<TextComponent> textRenderer; // the one shared label renderer
};
