#pragma once

#include "processor/AudioPluginAudioProcessor.h"
#include "support/GLFrameProbe.h"
#include "ui/editor/PluginEditor.h"
#include "ui/editor/TopLevelTestView.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>

// Counts the gestures and value changes that reach parameters, as a host sees them.
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    struct Counts
    {
        int begun = 0;
        int ended = 0;
        int changes = 0;
        int changesOutside = 0; // value changes while no gesture was open
        bool unpaired = false;  // a begin inside an open gesture or an end outside one
        bool open = false;
    };

    GestureLog(AudioPluginAudioProcessor& processor, std::initializer_list<const char*> ids);
    ~GestureLog() override;
    Counts of(const std::string& id) const;
    // Every watched parameter saw exactly `gestures` complete gestures, each change inside one.
    bool onlyCompleteGestures(const std::string& id, int gestures) const;

private:
    void parameterValueChanged(int index, float) override;
    void parameterGestureChanged(int index, bool starting) override;

    std::map<int, std::string> idsByIndex;
    std::map<std::string, juce::AudioProcessorParameter*> parameters;
    mutable std::mutex lock;
    std::map<std::string, Counts> counts;
};

// The data folder the editor reads and writes ("editor.json", "themes").
juce::File editorDataFolder();
void removeEditorSettings();

// The built-in interface configuration as one complete document (the built-in theme merged over the built-in
// layout), which a theme file can be made from.
nlohmann::json builtInConfigDocument();
// Writes a complete theme into the data folder's "themes" folder and returns its full path.
std::string writeTheme(const std::string& fileName, const nlohmann::json& document);
// A theme with bloom intensity 0, so that read-back colours are exactly the theme's, and distinct panel colours.
nlohmann::json testThemeDocument(const std::string& background, const std::string& displayBackground,
                                 const std::string& lowerHalf, const std::string& stripBackground);

// A processor with its editor put on the desktop as a host does, drawn through a frame probe that reads frames back
// and fails on GL errors.
class EditorHarness
{
public:
    EditorHarness();
    ~EditorHarness();

    // Creates the editor and shows it on the desktop; false when no OpenGL context came up.
    bool open();
    // Attaches the editor's context again (through the probe) and waits for the new context.
    bool reattach();
    // Deletes the editor as a host does when it closes the window; the probe stays for its GL error record.
    void close();
    // Renders one frame (after publishing the controls' state as the frame timer does) and returns it.
    ReadBackFrame render();

    OpenGLTopLevelComponent& top() { return editor->getTopLevel(); }
    TopLevelTestView view() { return TopLevelTestView(top()); }
    juce::RangedAudioParameter& parameter(const std::string& id)
    {
        return *processor.getApvtsInterface().getParameter(id);
    }
    float value(const std::string& id) { return processor.getApvtsInterface().getParameterValue(id); }

    AudioPluginAudioProcessor processor;
    std::unique_ptr<GLFrameProbe> probe;
    std::unique_ptr<PluginEditor> editor;
};

// RGB of a colour as 8-bit values.
std::array<int, 3> rgbOf(Color colour);
// Each channel within the tolerance.
bool nearRgb(std::array<int, 3> actual, std::array<int, 3> expected, int tolerance = 1);
