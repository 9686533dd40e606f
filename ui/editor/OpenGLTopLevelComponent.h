#pragma once

#include "processor/parameters/GlobalParameterTable.h"
#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/UIConfig.h"
#include "ui/editor/MuteSoloTable.h"
#include "ui/editor/display/DisplayComponent.h"
#include "ui/editor/display/LinkButtonComponent.h"
#include "ui/editor/footer/FooterGroup.h"
#include "ui/editor/gain/GainSliderComponent.h"
#include "ui/editor/gain/PeakTextDisplayComponent.h"
#include "ui/editor/header/HeaderGroup.h"
#include "ui/editor/header/MenuComponent.h"
#include "ui/editor/keytracking/KeytrackingGroup.h"
#include "ui/editor/mode/ModeComponent.h"
#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/CycleButtonComponent.h"
#include "ui/framework/DeferredParameterAttachment.h"
#include "ui/framework/GuardedValue.h"
#include "ui/framework/MasterClockInterface.h"
#include "ui/framework/TopLevelComponentInterface.h"
#include "ui/framework/UIContext.h"
#include "ui/framework/gl/BloomPass.h"
#include "ui/framework/gl/ImageLayer.h"
#include "ui/framework/gl/OpenGLContextWrapper.h"
#include "ui/framework/gl/RenderErrorLog.h"
#include "ui/framework/gl/ShaderCache.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/overlays/ExplanationComponent.h"
#include "ui/framework/overlays/TooltipComponent.h"
#include "ui/framework/text/FontCache.h"
#include "ui/framework/text/TypefaceRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class APVTSInterface;
class AudioPluginAudioProcessor;
class PresetManager;
class UIConfigProvider;
struct PluginConfig;

// The editor's one root component. It owns the services the controls share and every control and group of the
// interface, registers them in a fixed order (which is the drawing order), lays them out from the interface
// configuration, recolours them on every configuration delivery, and draws them on the OpenGL render thread into
// a scene with a glow target followed by the bloom pass.
//
// The three renderer callbacks never let an exception out: a program, a font, a texture or a control that fails is
// written to the error stream once and left out, and the rest of the frame is drawn. Everything they draw comes from
// the controls' published snapshots, atomics and guarded values written on the message thread; publishRenderStates
// (called by repaint and by the editor's frame timer) refreshes the snapshots.
//
// The construction is in OpenGLTopLevelComponentConstruction.cpp, the layout in OpenGLTopLevelComponentLayout.cpp,
// the frames in OpenGLTopLevelComponentRendering.cpp; this class's own .cpp holds the services and interfaces. The
// editor's tests and tools reach its controls through TopLevelTestView.
class OpenGLTopLevelComponent : public juce::Component,
                                public juce::OpenGLRenderer,
                                public TooltipDisplayInterface,
                                public ExplanationDisplayInterface,
                                public TopLevelComponentInterface
{
public:
    OpenGLTopLevelComponent(UIConfigProvider& uiConfigProvider, const PluginConfig& pluginConfig, APVTSInterface& apvts,
                            PresetManager& presetManager, juce::OpenGLContext& context,
                            AudioPluginAudioProcessor& processor);
    ~OpenGLTopLevelComponent() override;

    // juce::Component
    void resized() override;

    // juce::OpenGLRenderer (render thread)
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // TooltipDisplayInterface
    void showTooltip(std::unique_ptr<TooltipInfo> info, bool immediate) override;
    void hideTooltip() override;

    // ExplanationDisplayInterface
    void showExplanation(std::unique_ptr<ExplanationInfo> info) override;
    void hideExplanation() override;

    // TopLevelComponentInterface
    UIContext& getUIContext() override { return uiContext; }
    PresetManager& getPresetManager() override { return presetManager; }
    void addComponent(BaseComponent& component, const std::string& name, Color colour) override;
    void addComponent(BaseComponent& component) override;
    void relayout() override;
    // Publishes every control's render snapshot, then repaints the whole top level.
    void repaint() override;
    void toggleMenu() override;
    void closeMenu() override;
    int getTopLevelWidth() override;
    juce::LookAndFeel& getLookAndFeel() override;

    static std::unique_ptr<TextComponent> createTextRenderer(UIContext& context);

    // Copies every registered control's state into the snapshot its next draw reads, and paints the help-mode
    // explanation's text into the picture the next frame draws over everything. Message thread.
    void publishRenderStates();

    // Help mode: the footer's "?" button is on.
    bool isHelpModeOn();
    bool isMenuOpen() const { return menu.isOpen.load(); }

private:
    // The editor's tests and tools reach the controls through it.
    friend class TopLevelTestView;

    // One configuration listener: what it applies and the function given to the provider.
    struct ConfigListener
    {
        std::string applies;
        std::function<void(const UIConfig&)> apply;
    };

    // One of the two gain strips: a background, the fader of a gain parameter over the two level meters, and the
    // peak read-out of the same meters, registered in that order, each with its configuration listener.
    struct GainStrip
    {
        BackgroundComponent& background;
        GainSliderComponent& fader;
        PeakTextDisplayComponent& peak;
        GlobalParameterId gain;
        const std::array<LevelMeter, 2>& meters;
        const char* backgroundName;
        const char* faderName;
        const char* peakName;
    };

    // The construction steps, in the order the constructor runs them (which registers the controls in drawing
    // order).
    void bindServices();
    void addDisplayArea();
    void addMenu();
    void addGainStrips();
    void addGainStrip(const GainStrip& strip);
    void addKeytracking();
    void addModes();
    void addHeader();
    void addFooter();
    void addOverlays();
    void listenToBypassLayoutAndBloom();

    // The callbacks the construction installs.
    void outputClipTooltipText(int state);
    static std::string clipButtonLabel(int state);
    Color clipButtonStateColour(int state) const;
    void onVersionButtonClicked();
    void showOversamplingValueTooltip();
    void setBypassedLook(bool bypassed);
    void reapplyBypassedLook(const UIConfig& config);
    void recolourModePanels();

    void addConfigListener(std::string applies, std::function<void(const UIConfig&)> apply);
    void applyOverlayConfig(const UIConfig& config);
    void releaseDisplayTexture();
    void publishExplanationText();

    juce::OpenGLContext& context;
    ShaderCache shaderCache;
    TypefaceRegistry typefaces;
    FontCache fonts;
    APVTSInterface& apvts;
    OpenGLContextWrapper glInterface;
    std::shared_ptr<MasterClockInterface> masterClock;
    UIContext uiContext;
    AudioPluginAudioProcessor& processor;
    PresetManager& presetManager;
    const UIConfig* uiConfig;
    UIConfigProvider& uiConfigProvider;
    const PluginConfig& pluginConfig;
    ExplanationConfig explanations;
    MuteSoloTable muteSoloTable;

    BackgroundComponent background;
    BackgroundComponent backgroundDisplay;
    DisplayComponent display;
    BackgroundComponent inputBackground;
    PeakTextDisplayComponent inputPeak;
    GainSliderComponent inputFader;
    BackgroundComponent outputBackground;
    PeakTextDisplayComponent outputPeak;
    GainSliderComponent outputFader;
    HeaderGroup header;
    CycleButtonComponent clipButton;
    LinkButtonComponent linkButton;
    BackgroundComponent backgroundLowerHalf;
    ModeComponent modeA;
    ModeComponent modeB;
    ModeComponent modeC;
    KeytrackingGroup keytracking;
    FooterGroup footer;
    TooltipComponent tooltip;
    ExplanationComponent explanation;
    MenuComponent menu;
    BloomPass bloom;
    // The help-mode explanation's text, painted with JUCE's 2D graphics on the message thread and drawn over the
    // frame on the render thread (the context paints no components: JUCE would hold the message thread for each
    // frame it draws with component painting on).
    ImageLayer explanationText;

    std::vector<BaseComponent*> renderList;
    std::vector<std::unique_ptr<DeferredParameterAttachment>> muteSoloAttachments;

    std::vector<ConfigListener> uiConfigListeners;
    // The clip button's two state colours ("buttonDisabled", "buttonEnabled") of the configuration delivered last;
    // its colour function runs on the render thread.
    GuardedValue<std::array<Color, 2>> clipStateColours;
    // The theme's background colour, which a new context shows before it has built its programs.
    GuardedValue<Color> clearColour;
    // The oversampling slider's own value-change hook, which shows the value tooltip while the slider is pressed.
    std::function<void()> oversamplingValueHook;
    int lastClipState = 0; // the true-peak clip state the clip button showed last
    // What the explanation's text picture was painted from last (message thread).
    struct ExplanationTextKey
    {
        std::string text;
        juce::Rectangle<int> area;
        juce::uint32 colour = 0;
        float elapsed = 0.0f;
        int width = 0;
        float scale = 0.0f;
        bool operator==(const ExplanationTextKey&) const = default;
    };
    ExplanationTextKey explanationTextKey;
    RenderErrorLog renderErrors; // render thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OpenGLTopLevelComponent)
};
