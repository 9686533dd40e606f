#include "ui/editor/PluginEditor.h"

#include "processor/AudioPluginAudioProcessor.h"
#include "processor/files/DataFolder.h"

#include <algorithm>
#include <iostream>

namespace
{
const char* const productWord = "tessel";
}

PluginEditor::PluginEditor(AudioPluginAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), processor(owner), uiConfigProvider("plugin_ui.json"),
      editorConfig(loadEditorConfig(getBaseDataFolderPath(productWord), uiConfigProvider.config.initialWindowSize.width,
                                    uiConfigProvider.config.initialWindowSize.height)),
      topLevel(uiConfigProvider, owner.getPluginConfig(), owner.getApvtsInterface(), owner.getPresetManager(),
               openGLContext, owner)
{
    openGLContext.setOpenGLVersionRequired(juce::OpenGLContext::openGL4_1);
    openGLContext.setRenderer(this);
    // No component painting: with it, JUCE's render thread holds the message manager's lock from before the renderer
    // draws until the components are painted, so every frame would stop the host's message thread for as long as it
    // takes to draw. Everything the editor shows is drawn with OpenGL (the explanation text as a painted picture).
    openGLContext.setComponentPaintingEnabled(false);
    openGLContext.attachTo(*this);
    openGLContext.setSwapInterval(0);

    const int period = framePeriodMilliseconds(editorConfig.targetFrameRate);
    continuousRepainting = period == 0;
    openGLContext.setContinuousRepainting(continuousRepainting);
    if (period > 0)
        startTimer(period);

    setResizable(true, true);
    const auto initial = uiConfigProvider.config.initialWindowSize;
    if (auto* bounds = getConstrainer())
    {
        bounds->setFixedAspectRatio(
            static_cast<double>(static_cast<float>(initial.width) / static_cast<float>(initial.height)));
        bounds->setMinimumSize(initial.width, initial.height);
        // Every resize the constrainer sees (the corner, a VST3 host's size check, LV2's and CLAP's resizes) ends
        // within maximumWindowExtent a side at the same ratio.
        const auto largest = largestWindowSizeLike(initial);
        bounds->setMaximumSize(std::max(largest.width, initial.width), std::max(largest.height, initial.height));
    }
    setSize(editorConfig.currentWindowSize.width, editorConfig.currentWindowSize.height);
    setWantsKeyboardFocus(false);
    addAndMakeVisible(topLevel);

    try
    {
        uiConfigProvider.loadTheme(editorConfig.theme);
    }
    catch (const std::exception& e)
    {
        std::cerr << "editor: could not apply the theme: " << e.what() << std::endl;
    }
    uiConfigProvider.onThemeLoaded = [this](const std::string& path) { rememberTheme(path); };
}

PluginEditor::~PluginEditor()
{
    stopTimer();
    openGLContext.detach();
    saveEditorConfig(getBaseDataFolderPath(productWord), editorConfig);
}

int PluginEditor::framePeriodMilliseconds(int targetFrameRate)
{
    return targetFrameRate <= 0 ? 0 : std::max(1, 1000 / targetFrameRate);
}

void PluginEditor::resized()
{
    // A host may also set a size without asking the constrainer (a VST3 host's onSize): a larger one is constrained
    // here, so that nothing larger is laid out or drawn.
    if (auto* bounds = getConstrainer();
        bounds != nullptr && (getWidth() > bounds->getMaximumWidth() || getHeight() > bounds->getMaximumHeight()))
    {
        auto constrained = getLocalBounds();
        const juce::Rectangle<int> limits(0, 0, bounds->getMaximumWidth(), bounds->getMaximumHeight());
        bounds->checkBounds(constrained, constrained, limits, false, false, true, true);
        setSize(std::min(constrained.getWidth(), bounds->getMaximumWidth()),
                std::min(constrained.getHeight(), bounds->getMaximumHeight()));
        return;
    }
    topLevel.setBounds(0, 0, getWidth(), getHeight());
    editorConfig.currentWindowSize = { getWidth(), getHeight() };
}

void PluginEditor::parentSizeChanged()
{
    // A plug-in window that a host made larger than the largest editor (LV2's resize and a VST3 host's onSize pass
    // any size on to it) takes the editor's size again, so that no window of the plug-in is larger.
    auto* parent = getParentComponent();
    auto* bounds = getConstrainer();
    if (parent != nullptr && bounds != nullptr
        && (parent->getWidth() > bounds->getMaximumWidth() || parent->getHeight() > bounds->getMaximumHeight()))
        parent->setSize(getWidth(), getHeight());
}

void PluginEditor::newOpenGLContextCreated()
{
    try
    {
        topLevel.newOpenGLContextCreated();
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << std::endl;
    }
    // The new context is let go of on the render thread. JUCE makes it current there to create it and, after this
    // call, ends the pass without releasing it when no frame is pending yet (or, with component painting, when the
    // message thread is changing the list of contexts); detaching then makes the same context current on the message
    // thread and destroys it while the render thread still holds it, and the render thread's next glXMakeCurrent
    // crashes or hangs in Mesa. Each frame makes the context current again and releases it at its end.
    juce::OpenGLContext::deactivateCurrentContext();
}

void PluginEditor::renderOpenGL()
{
    try
    {
        topLevel.renderOpenGL();
        if (continuousRepainting)
            renderStatePublisher.triggerAsyncUpdate();
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << std::endl;
    }
}

void PluginEditor::openGLContextClosing()
{
    try
    {
        topLevel.openGLContextClosing();
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << std::endl;
    }
}

void PluginEditor::timerCallback()
{
    topLevel.publishRenderStates();
    openGLContext.triggerRepaint();
}

void PluginEditor::rememberTheme(const std::string& path)
{
    editorConfig.theme = path;
    std::cout << path << std::endl;
}

// The processor knows its editor only through this factory, which lives with the editor so that nothing below the
// interface includes it.
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new PluginEditor(*this);
}
