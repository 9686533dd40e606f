/*
 * Provides test doubles for building a UIContext without an editor or a window. The parameter
 * access knows only "Bypass", the displays record each request as a string, and the GL interface
 * makes no GL calls and reports a fixed target. ControlTestServices owns one of each, plus the
 * caches, and wires them into its context.
 */
#pragma once

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/text/FontCache.h"
#include "ui/framework/MasterClockInterface.h"
#include "ui/framework/gl/OpenGLContextInterface.h"
#include "ui/framework/gl/OpenGLContextWrapper.h"
#include "ui/framework/gl/ShaderCache.h"
#include "ui/framework/text/TextComponent.h"
#include "ui/framework/text/TypefaceRegistry.h"
#include "ui/framework/UIContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

// A parameter access with only the plug-in's "Bypass" parameter.
class BypassOnlyParameters : public APVTSInterface
{
public:
    // Only "Bypass" resolves, so a control bound to any other ID gets nullptr.
    juce::RangedAudioParameter* getParameter(const std::string& id) const override
    {
        return id == "Bypass" ? bypass.get() : nullptr;
    }
    // Returns the normalised value, 0 or 1 for this bool; any other ID gives 0.
    float getParameterValue(const std::string& id) const override { return id == "Bypass" ? bypass->getValue() : 0.0f; }
    // There is no raw value for any ID.
    std::atomic<float>* getRawParameterValue(const std::string&) const override { return nullptr; }
    juce::UndoManager* getUndoManager() const override { return nullptr; }
    // Listener registration is ignored, so no state or parameter callbacks ever arrive.
    void addStateListener(juce::ValueTree::Listener*) override {}
    void addParameterListener(const std::string&, juce::AudioProcessorValueTreeState::Listener*) override {}
    void removeParameterListener(const std::string&, juce::AudioProcessorValueTreeState::Listener*) override {}

    std::unique_ptr<juce::RangedAudioParameter> bypass =
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{ "Bypass", 1 }, "Bypass", false);
};

// Records what controls ask of the tooltip and explanation displays.
class RecordingDisplays : public TooltipDisplayInterface, public ExplanationDisplayInterface
{
public:
    void showTooltip(std::unique_ptr<TooltipInfo> info, bool immediate) override
    {
        // Example: info with text "Mix" shown immediately is recorded as "show tooltip Mix now"; a
        // null info is recorded with "none".
        events.push_back(std::string("show tooltip ") + (info ? info->text : "none") + (immediate ? " now" : ""));
    }
    void hideTooltip() override { events.emplace_back("hide tooltip"); }
    void showExplanation(std::unique_ptr<ExplanationInfo> info) override
    {
        events.push_back("show explanation " + (info ? info->text : std::string("none")));
    }
    void hideExplanation() override { events.emplace_back("hide explanation"); }

    std::vector<std::string> events;
};

// An OpenGL call interface that only answers the target's bounds (no GL calls are made through it in unit tests).
class FixedTargetGL : public OpenGLContextInterface
{
public:
    // The buffer calls are no-ops and nothing is allocated, so no buffer name is written into the
    // array passed in.
    void genBuffers(GLsizei, GLuint*) override {}
    void bindBuffer(GLenum, GLuint) override {}
    void bindVertexArray(GLuint) override {}
    void bufferData(GLenum, GLsizeiptr, const void*, GLenum) override {}
    void vertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) override {}
    void enableVertexAttribArray(GLuint) override {}
    // Reports a 400 x 200 target at the origin, a core profile and a rendering scale of 1.
    juce::Rectangle<int> getTargetBounds() override { return target; }
    bool isCoreProfile() override { return true; }
    float getRenderingScale() override { return 1.0f; }

    juce::Rectangle<int> target{ 0, 0, 400, 200 };
};

// Everything a UIContext refers to. The GL interface is the given one (a FixedTargetGL for unit tests, the
// wrapper of a test window's context for GL tests).
struct ControlTestServices
{
    // With no GL interface given, the services use the owned fixedGL, which is declared before the
    // glInterface reference that binds to it. With no context given, they use the never-attached
    // unattachedContext. context is declared last, so every member it refers to already exists.
    explicit ControlTestServices(OpenGLContextInterface* gl = nullptr, juce::OpenGLContext* glContext = nullptr)
        : glInterface(gl != nullptr ? *gl : fixedGL), context{ glContext != nullptr ? *glContext : unattachedContext,
                                                               shaderCache,
                                                               parameters,
                                                               displays,
                                                               displays,
                                                               typefaces,
                                                               fonts,
                                                               glInterface,
                                                               clock,
                                                               {} }
    {
    }

    juce::OpenGLContext unattachedContext;
    ShaderCache shaderCache;
    BypassOnlyParameters parameters;
    RecordingDisplays displays;
    TypefaceRegistry typefaces;
    FontCache fonts;
    FixedTargetGL fixedGL;
    OpenGLContextInterface& glInterface;
    // Starts empty unless a test assigns a clock.
    std::shared_ptr<MasterClockInterface> clock;
    UIContext context;
};

// A clock whose time the test sets.
class SetClock : public MasterClockInterface
{
public:
    // getTime returns time exactly as the test set it; periodic callbacks are dropped.
    float getTime() const override { return time; }
    void addPeriodicCallback(const PeriodicCallback&) override {}
    float time = 0.0f;
};
