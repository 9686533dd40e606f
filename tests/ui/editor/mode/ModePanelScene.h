#pragma once

#include "support/ControlScene.h"

#include "processor/AudioPluginAudioProcessor.h"
#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/UIConfig.h"
#include "ui/editor/MuteSoloTable.h"
#include "ui/editor/display/DisplayComponent.h"
#include "ui/editor/mode/ModeComponent.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Counts the gestures that reach each of a processor's parameters, as a host sees them.
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter(juce::AudioProcessor& processor);
    ~GestureCounter() override;

    struct Gestures
    {
        int begun = 0;
        int ended = 0;
        bool open = false;
        bool unpaired = false;  // a begin inside an open gesture or an end outside one
        int changesOutside = 0; // value changes outside any gesture that the host did not make
        int changes = 0;
    };
    Gestures of(const std::string& id) const;
    void reset();
    // Every parameter that was touched: its gestures balanced and every change inside one.
    std::string unbalanced() const;
    bool hostChange = false;

private:
    void parameterValueChanged(int index, float) override;
    void parameterGestureChanged(int index, bool starting) override;
    std::string idOf(int index) const;

    juce::AudioProcessor& processor;
    mutable std::mutex lock;
    std::map<std::string, Gestures> gestures;
};

// The three mode panels and the display of the three band-passes on a real processor, in a real window with an
// OpenGL context: display across the top, panels A, B and C side by side below it. Bloom is off, so colours are
// exact.
class ModePanelScene
{
public:
    static constexpr int width = 1200;
    static constexpr int height = 660;

    ModePanelScene();
    ~ModePanelScene();

    bool attach();
    void render() { scene->render(); }
    // Sets a parameter as a host would and lets the attachments deliver it.
    void setFromHost(const std::string& id, float normalised);
    float valueOf(const std::string& id) const;
    float normalisedOf(const std::string& id) const;
    // Runs the engine on a block, so that its band-pass responses and mode gains follow the parameters.
    void runAudio();
    void layout();
    // Writes the last rendered frame as a PNG file.
    void saveFrame(const std::string& path) const;
    ModeComponent& panel(int k) { return *panels[static_cast<size_t>(k)]; }
    juce::Rectangle<int> panelArea(int k) const { return { k * 400, 200, 400, height - 200 }; }

    std::unique_ptr<AudioPluginAudioProcessor> processor;
    UIConfig config;
    ExplanationConfig explanations;
    std::unique_ptr<ControlScene> scene;
    MuteSoloTable table;
    std::unique_ptr<DisplayComponent> display;
    std::array<std::unique_ptr<ModeComponent>, 3> panels;
    std::unique_ptr<GestureCounter> gestures;
};

// Mouse events through the window's peer, as the operating system delivers them: hit-testing, enter and exit, and
// the desktop's global mouse listeners all take part. Positions in the window's coordinates.
namespace peerMouse
{
void move(juce::Component& window, juce::Point<int> at);
void press(juce::Component& window, juce::Point<int> at, juce::ModifierKeys mods);
void release(juce::Component& window, juce::Point<int> at);
void click(juce::Component& window, juce::Point<int> at, bool right = false);
} // namespace peerMouse
