#pragma once

#include "support/GLTestWindow.h"
#include "support/SilentProcessor.h"

#include "processor/parameters/APVTSWrapper.h"
#include "ui/framework/BaseComponent.h"
#include "ui/framework/gl/BloomPass.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/overlays/ExplanationComponent.h"
#include "ui/framework/text/FontCache.h"
#include "ui/framework/MasterClockInterface.h"
#include "ui/framework/gl/OpenGLContextWrapper.h"
#include "ui/framework/gl/RenderErrorLog.h"
#include "ui/framework/gl/ShaderCache.h"
#include "ui/framework/text/TextComponent.h"
#include "ui/framework/overlays/TooltipComponent.h"
#include "ui/framework/TopLevelComponentInterface.h"
#include "ui/framework/text/TypefaceRegistry.h"
#include "ui/framework/UIContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A clock whose time the test sets; safe to read on the render thread.
class ManualClock : public MasterClockInterface
{
public:
    float getTime() const override { return time.load(); }
    void addPeriodicCallback(const PeriodicCallback&) override {}
    std::atomic<float> time{ 0.0f };
};

// A small real parameter tree: "Level" (float 0..10 in steps of 0.1, default 5), "Enabled" (bool), "Shape" (three
// choices), "Offset" (integer 1..4) and "Bypass" (bool), with counters of the begin and end gestures that reach each parameter.
class SceneParameters : public SilentProcessor, private juce::AudioProcessorParameter::Listener
{
public:
    SceneParameters();
    ~SceneParameters() override;

    struct Gestures
    {
        int begun = 0;
        int ended = 0;
        bool open = false;      // a gesture is under way
        bool unpaired = false;  // a begin inside an open gesture or an end outside one was seen
        int changesOutside = 0; // value changes that arrived while no gesture was open
    };
    Gestures gesturesOf(const std::string& id) const;
    void resetGestures();
    // Sets a parameter as the host would (no gesture), from the normalised value.
    void setFromHost(const std::string& id, float normalised);
    float valueOf(const std::string& id) const; // unnormalised

    juce::AudioProcessorValueTreeState tree;
    APVTSWrapper apvts{ tree };

private:
    void parameterValueChanged(int index, float) override;
    void parameterGestureChanged(int index, bool starting) override;
    std::string idOf(int index) const;

    mutable std::mutex gestureLock;
    std::map<std::string, Gestures> gestures;
    bool hostChange = false;
};

// A stand-in for the editor's top level: a real window with an OpenGL 4.1 core context, the shared services of
// every control, the tooltip and explanation overlays, and the frame as the editor draws it (every registered
// control in registration order into the scene with its glow target, then the bloom pass).
class ControlScene : public TopLevelComponentInterface,
                     public TooltipDisplayInterface,
                     public ExplanationDisplayInterface
{
public:
    explicit ControlScene(int width = 1030, int height = 300);
    // The controls reach the given parameters (a real processor's, for instance) instead of the scene's own.
    ControlScene(APVTSInterface& parameterAccess, int width, int height);
    ~ControlScene() override;

    UIContext& getUIContext() override { return context; }
    PresetManager& getPresetManager() override;
    void addComponent(BaseComponent& component, const std::string& name, Color colour) override;
    void addComponent(BaseComponent& component) override;
    void relayout() override {}
    void repaint() override { ++repaints; }
    void toggleMenu() override {}
    void closeMenu() override {}
    int getTopLevelWidth() override { return window.getWidth(); }
    juce::LookAndFeel& getLookAndFeel() override { return window.getLookAndFeel(); }

    // Tooltips are dropped in help mode; explanations are taken only in help mode.
    void showTooltip(std::unique_ptr<TooltipInfo> info, bool immediate) override;
    void hideTooltip() override;
    void showExplanation(std::unique_ptr<ExplanationInfo> info) override;
    void hideExplanation() override;

    // Makes a control owned by the scene and registers it.
    template <typename Control, typename... Args>
    Control& make(const std::string& name, Args&&... args)
    {
        auto control = std::make_unique<Control>(context, std::forward<Args>(args)...);
        auto& ref = *control;
        owned.push_back(std::move(control));
        addComponent(ref, name, ref.componentColor);
        return ref;
    }

    bool attach() { return window.attach(); }
    // The registered controls in registration (drawing) order; the shared text renderer first.
    const std::vector<BaseComponent*>& registered() const { return controls; }
    // Publishes every control's state (as the editor's frame timer does) and renders one frame.
    void render();
    // The frame's pixel at (x, y) from the top-left corner, RGB.
    std::array<int, 3> pixel(int x, int yFromTop) const;
    // The brightest red, green or blue value inside the rectangle.
    int brightest(juce::Rectangle<int> area) const;

    SceneParameters parameters;
    GLTestWindow window;
    OpenGLContextWrapper glInterface{ &window.context };
    ShaderCache shaderCache;
    TypefaceRegistry typefaces;
    FontCache fonts;
    std::shared_ptr<ManualClock> manualClock = std::make_shared<ManualClock>();
    std::shared_ptr<MasterClockInterface> clock = manualClock;
    UIContext context;
    TooltipComponent tooltip;
    ExplanationComponent explanation;
    BloomPass bloom;
    bool helpMode = false;
    int repaints = 0;
    std::vector<std::string> failedPrograms{ "not built" };
    int failedFonts = -1;

private:
    std::vector<BaseComponent*> controls;
    std::vector<std::unique_ptr<BaseComponent>> owned;
    RenderErrorLog errors;
    mutable std::mutex frameLock;
    std::vector<std::uint8_t> frame;
};

// Mouse input as JUCE delivers it to a component (positions in the component's coordinates).
namespace mouse
{
juce::ModifierKeys buttons(bool left, bool right = false, bool shift = false);
void enter(juce::Component& c);
void move(juce::Component& c, juce::Point<int> at);
void exit(juce::Component& c);
void press(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods = buttons(true));
void drag(juce::Component& c, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods = buttons(true));
void release(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods = buttons(true));
// A click: press and release.
void click(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods = buttons(true));
// Two clicks, then the double-click, which JUCE delivers after the second release.
void doubleClick(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods = buttons(true));
void wheel(juce::Component& c, juce::Point<int> at, float deltaY, juce::ModifierKeys mods = {});
} // namespace mouse
