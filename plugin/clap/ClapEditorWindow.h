#pragma once

#include "plugin/clap/ClapExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The processor's editor inside the host's window (X11, or Win32 on Windows): a borderless component, embedded as a
// child of the window the host hands over, that follows the editor's size and passes the host's sizes on to the editor.
class ClapEditorWindow : public juce::Component
{
public:
    // Creates the editor. onEditorResized is called when the editor changes its own size. [message thread]
    ClapEditorWindow(juce::AudioProcessor& processor, std::function<void(int, int)> onEditorResized);
    ~ClapEditorWindow() override;

    bool hasEditor() const { return editor != nullptr; }
#ifdef _WIN32
    bool attachTo(void* win32Window);
#else
    bool attachTo(unsigned long x11Window);
#endif

    bool canResize() const;
    bool getResizeHints(clap_gui_resize_hints_t& hints) const;
    void adjustSize(uint32_t& width, uint32_t& height) const;
    bool setHostSize(uint32_t width, uint32_t height);

    // Opaque: the editor covers the window, black shows only before the editor has its size.
    void paint(juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::function<void(int, int)> editorResized;
    bool settingHostSize = false;
};
