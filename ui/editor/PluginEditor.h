#pragma once

#include "processor/settings/EditorConfig.h"
#include "processor/settings/UIConfigProvider.h"
#include "ui/editor/OpenGLTopLevelComponent.h"
#include "ui/editor/XErrorGuard.h"
#include "ui/editor/XEventQueueWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <string>

class AudioPluginAudioProcessor;

// The editor window: it owns the interface configuration, the editor settings ("editor.json" in the data folder),
// the OpenGL context and the top level, which fills the window. It forwards the context's callbacks to the top
// level, paces frames with its timer, keeps the window's aspect ratio and minimum size from the configuration's
// initial size, and saves the size, the theme chosen last and the frame rate when it closes.
class PluginEditor : public juce::AudioProcessorEditor, public juce::OpenGLRenderer, public juce::Timer
{
public:
    explicit PluginEditor(AudioPluginAudioProcessor& owner);
    ~PluginEditor() override;

    void resized() override;
    void parentSizeChanged() override;
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    void timerCallback() override;

    // Installed as the provider's theme callback once the saved theme is applied.
    void rememberTheme(const std::string& path);

    const EditorConfig& getEditorConfig() const { return editorConfig; }
    juce::OpenGLContext& getOpenGLContext() { return openGLContext; }
    OpenGLTopLevelComponent& getTopLevel() { return topLevel; }
    UIConfigProvider& getUIConfigProvider() { return uiConfigProvider; }

    // The timer period for a target frame rate: max(1, 1000 / rate) ms; 0 for continuous repainting (rate <= 0).
    static int framePeriodMilliseconds(int targetFrameRate);

private:
    // First in, last out: it outlives the context and the windows.
    XErrorGuard xErrorGuard;
    XEventQueueWatch xEventQueueWatch;
    AudioPluginAudioProcessor& processor;
    UIConfigProvider uiConfigProvider;
    EditorConfig editorConfig;
    juce::OpenGLContext openGLContext;
    OpenGLTopLevelComponent topLevel;

    // With continuous repainting no timer runs: each frame asks the message thread to publish the controls'
    // render states for the frames that follow, as the timer does before each frame it triggers.
    struct RenderStatePublisher : juce::AsyncUpdater
    {
        explicit RenderStatePublisher(OpenGLTopLevelComponent& t) : top(t) {}
        ~RenderStatePublisher() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { top.publishRenderStates(); }
        OpenGLTopLevelComponent& top;
    };
    RenderStatePublisher renderStatePublisher{ topLevel };
    bool continuousRepainting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginEditor)
};
