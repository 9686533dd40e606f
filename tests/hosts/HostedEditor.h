#pragma once

#include "PluginLoader.h"
#include "support/GLXFrameWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace juce
{
// JUCE's own step of its message loop (declared inside juce_events, not in its headers).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// Tessel's data folder as the plug-in finds it (the test process has a temporary home folder).
inline juce::File tesselDataFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("Hollowmere Studio")
        .getChildFile("tessel");
}

inline juce::File editorSettingsFile()
{
    return tesselDataFolder().getChildFile("editor.json");
}

// "editor.json" as JSON; an empty object when the file is missing or holds no JSON object.
inline nlohmann::json readEditorSettings()
{
    auto settings = nlohmann::json::parse(editorSettingsFile().loadFileAsString().toStdString(), nullptr, false);
    return settings.is_object() ? settings : nlohmann::json::object();
}

inline void writeEditorSettings(int width, int height, const std::string& theme)
{
    tesselDataFolder().createDirectory();
    const nlohmann::json settings{ { "currentWindowSize", { width, height } },
                                   { "theme", theme },
                                   { "targetFrameRate", 60 } };
    editorSettingsFile().replaceWithText(settings.dump());
}

// The plug-in's editor opened as a host opens it: the host's editor component straight on the desktop, with no title
// bar or border (the plug-in lays out against the size of its outermost window), closed by deleting it.
class HostedEditor
{
public:
    explicit HostedEditor(juce::AudioPluginInstance& instance) : editor(instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        editor->addToDesktop(0);
        editor->setVisible(false);
        editor->setVisible(true);
    }

    // The host's editor component inside a window of the host's (as a host lays its editor into a window of its own
    // size): sizes larger than any window are then only the component's, never a window's.
    HostedEditor(juce::AudioPluginInstance& instance, juce::Component& hostWindow)
        : editor(instance.createEditorIfNeeded())
    {
        if (editor != nullptr)
            hostWindow.addAndMakeVisible(*editor);
    }

    ~HostedEditor() { close(); }

    // JUCE's X11 embedding (the LV2 host editor) posts callbacks that hold the embedding component's address when
    // the plug-in's window changes size: every pending message is handled before the component goes.
    void close()
    {
        drainMessages();
        editor.reset();
        drainMessages();
    }

    juce::AudioProcessorEditor* get() const { return editor.get(); }

private:
    static void drainMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Pumps messages until `count` more frames have been swapped; false when they did not come.
inline bool waitForFrames(int count, int timeoutMilliseconds = 30000)
{
    const int target = GLXFrameWatch::swappedFrames() + count;
    return pumpMessagesUntil([&] { return GLXFrameWatch::swappedFrames() >= target; }, timeoutMilliseconds);
}

// Copies frames until one satisfies the condition (or the time is up) and returns the last one copied; empty when
// no frame came at all.
inline SwappedFrame captureFrameWhere(const std::function<bool(const SwappedFrame&)>& condition,
                                      int timeoutMilliseconds = 30000)
{
    SwappedFrame frame;
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        GLXFrameWatch::requestFrame();
        const auto left = static_cast<int>(end - juce::Time::getMillisecondCounter());
        if (!pumpMessagesUntil([] { return GLXFrameWatch::frameReady(); }, std::max(left, 1)))
            break;
        frame = GLXFrameWatch::takeFrame();
        if (condition(frame))
            break;
    }
    return frame;
}

inline SwappedFrame captureFrame()
{
    return captureFrameWhere([](const SwappedFrame&) { return true; });
}
