#include "ui/editor/OpenGLTopLevelComponent.h"

#include "processor/AudioPluginAudioProcessor.h"
#include "processor/ProductTexts.h"
#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "processor/parameters/ModeParameterTable.h"
#include "processor/settings/UIConfigProvider.h"
#include "ui/framework/MasterClock.h"
#include "ui/framework/RequiredParameter.h"
#include "ui/framework/text/ControlLabel.h"
#include "ui/framework/text/EmbeddedFonts.h"
#include "ui/framework/text/TextComponent.h"

#include <iostream>

namespace
{
// Runs one construction step that the editor can do without; an exception it throws is written to the error stream
// and the editor is built without that step. Bindings are not such steps: a control whose parameter is missing
// throws out of the constructor.
template <typename Step>
void guarded(const char* what, Step&& step)
{
    try
    {
        step();
    }
    catch (const std::exception& e)
    {
        std::cerr << "editor: could not " << what << ": " << e.what() << std::endl;
    }
}

using Placement = TopLevelTooltipPlacement;
constexpr Placement clipPlacement{ 0, 4.5f, 1.0f, 0.0f, 0.0f };
constexpr Placement linkPlacement{ 0, 1.3f, 1.0f, 0.0f, 0.0f };
constexpr Placement inputFaderPlacement{ 2, 2.5f, 1.0f, 0.0f, 0.0f };
constexpr Placement outputFaderPlacement{ 1, 2.5f, 1.0f, 0.0f, 0.0f };
constexpr Placement inputPeakPlacement{ 2, 1.75f, 1.0f, 0.0f, 0.0f };
constexpr Placement outputPeakPlacement{ 1, 1.75f, 1.0f, 0.0f, 0.0f };

void place(BaseComponent& control, const Placement& p)
{
    control.setTooltipPlacement(p.facing, p.widthFactor, p.heightFactor, p.xOffsetFactor, p.yOffsetFactor);
}

// The page the version button opens outside help mode.
const char* productPageAddress()
{
    return JucePlugin_ManufacturerWebsite "/tessel";
}
} // namespace

OpenGLTopLevelComponent::OpenGLTopLevelComponent(UIConfigProvider& provider, const PluginConfig& constants,
                                                 APVTSInterface& parameters, PresetManager& presets,
                                                 juce::OpenGLContext& openGLContext, AudioPluginAudioProcessor& owner)
    : context(openGLContext), apvts(parameters), glInterface(&openGLContext),
      masterClock(std::make_shared<MasterClock>()), uiContext{ context,   shaderCache, apvts,       *this,       *this,
                                                               typefaces, fonts,       glInterface, masterClock, {} },
      processor(owner), presetManager(presets), uiConfig(&provider.config), uiConfigProvider(provider),
      pluginConfig(constants), explanations(loadExplanationConfig()),
      muteSoloTable(findModeMuteSoloParameters(parameters)), background(uiContext), backgroundDisplay(uiContext),
      display(uiContext), inputBackground(uiContext), inputPeak(uiContext), inputFader(uiContext),
      outputBackground(uiContext), outputPeak(uiContext), outputFader(uiContext),
      header(*this, provider.config.header, explanations, "TESSEL"), clipButton(uiContext), linkButton(uiContext),
      backgroundLowerHalf(uiContext),
      modeA(*this, provider.config.mode, constants.mode, explanations, owner.getDelayEngine().getMode(0)),
      modeB(*this, provider.config.mode, constants.mode, explanations, owner.getDelayEngine().getMode(1)),
      modeC(*this, provider.config.mode, constants.mode, explanations, owner.getDelayEngine().getMode(2)),
      keytracking(*this, explanations), footer(*this, provider.config.footer, explanations, getVersionString()),
      tooltip(*this), explanation(*this), menu(uiContext, *this, presets, provider, provider.config.menu),
      bloom(uiContext), explanationText(context)
{
    const auto& colours = uiConfig->colors;
    clipStateColours = std::array<Color, 2>{ colours.buttonDisabled, colours.buttonEnabled };

    guarded("load the typefaces", [this] { registerEmbeddedTypefaces(typefaces, juce::Component::getLookAndFeel()); });

    uiContext.textRenderer = createTextRenderer(uiContext);
    addComponent(*uiContext.textRenderer);

    addComponent(background, "background", colours.background);
    clearColour = colours.background;
    addConfigListener("background",
                      [this](const UIConfig& c)
                      {
                          background.componentColor = c.colors.background;
                          clearColour = c.colors.background;
                      });

    addComponent(backgroundDisplay, "Background Display", colours.displayBackground);

    display.setName("Display Component");
    display.setSources([this](std::uint64_t bin) { return displaySource(0, bin); },
                       [this](std::uint64_t bin) { return displaySource(1, bin); },
                       [this](std::uint64_t bin) { return displaySource(2, bin); });
    display.muteSoloTable = &muteSoloTable;
    addComponent(display);
    addConfigListener("display",
                      [this](const UIConfig& c)
                      {
                          backgroundDisplay.componentColor = c.colors.displayBackground;
                          const auto& d = c.displayColors;
                          display.backgroundColor = d.background;
                          display.gridLineColor = d.gridLines;
                          display.modeColors[0] = d.modeA;
                          display.modeColors[1] = d.modeB;
                          display.modeColors[2] = d.modeC;
                          display.silencedColor = d.silenced;
                      });

    clipButton.setName("Output Clip Button");
    clipButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::truePeakClip));
    clipButton.setLabelForState(&OpenGLTopLevelComponent::clipButtonLabel);
    place(clipButton, clipPlacement);
    clipButton.setTooltip("Output Clip Off");
    clipButton.setExplanation(explanations.clip);
    lastClipState = clipButton.state.load();
    clipButton.setOnStateChange([this](int state) { outputClipTooltipText(state); });
    clipButton.setColourForState([this](int state) { return clipButtonStateColour(state); });
    addComponent(clipButton);

    linkButton.setName("button_link");
    addComponent(linkButton);
    place(linkButton, linkPlacement);
    linkButton.setTooltip("Link Modes");
    linkButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::allModesLink));
    linkButton.setLabel("Link");
    linkButton.setExplanation(explanations.linkModes);
    addConfigListener("link button and clip states",
                      [this](const UIConfig& c)
                      {
                          clipStateColours = std::array<Color, 2>{ c.colors.buttonDisabled, c.colors.buttonEnabled };
                          linkButton.labelColorOn = c.colors.buttonEnabled;
                          linkButton.labelColorOff = c.colors.buttonDisabled;
                          linkButton.componentColor =
                              linkButton.currentValue >= 0.5f ? c.colors.buttonEnabled : c.colors.buttonDisabled;
                      });

    display.setBandpassComponents(modeA.getBandpassComponent(), modeB.getBandpassComponent(),
                                  modeC.getBandpassComponent());
    display.onInteraction = [this] { closeMenuAction(); };

    addComponent(menu);
    menu.addComponents();
    addConfigListener("menu", [this](const UIConfig& c) { menu.applyConfig(c.menu); });

    addComponent(backgroundLowerHalf, "backgroundLowerHalf", colours.backgroundLowerHalf);
    addConfigListener("backgroundLowerHalf",
                      [this](const UIConfig& c) { backgroundLowerHalf.componentColor = c.colors.backgroundLowerHalf; });

    addGainStrip({ inputBackground, inputFader, inputPeak, GlobalParameterId::inGain, processor.getInputLevelMeters(),
                   "background_slider_drive", "slider_drive", "peakTextDisplayIn", "In Gain", "Peak In",
                   inputFaderPlacement, inputPeakPlacement, explanations.gainIn, explanations.peakIn });
    addGainStrip({ outputBackground, outputFader, outputPeak, GlobalParameterId::outGain,
                   processor.getOutputLevelMeters(), "background_slider_out_gain", "slider_out_gain",
                   "peakTextDisplayOut", "Out Gain", "Peak Out", outputFaderPlacement, outputPeakPlacement,
                   explanations.gainOut, explanations.peakOut });

    keytracking.addComponents();
    // The numbers look enabled or disabled from the first frame.
    keytracking.onKeytrackingChanged();
    addConfigListener("keytracking", [this](const UIConfig& c) { keytracking.applyColours(c.keytracking.colors); });

    ModeComponent* panels[] = { &modeA, &modeB, &modeC };
    for (int i = 0; i < 3; ++i)
    {
        auto& panel = *panels[i];
        panel.setModeName(modeLetters[static_cast<size_t>(i)]);
        panel.addComponents();
        panel.muteSoloTable = &muteSoloTable;
        panel.modeIndex = i;
        panel.getBandpassComponent().muteSoloTable = &muteSoloTable;
        panel.getBandpassComponent().modeIndex = i;
        panel.setTempoSource([this] { return processor.getHostBpm(); });
    }
    addConfigListener("mode panels",
                      [this](const UIConfig& c)
                      {
                          modeA.applyColours(c.mode);
                          modeB.applyColours(c.mode);
                          modeC.applyColours(c.mode);
                      });

    for (const char* letter : modeLetters)
        for (const auto which : { ModeParameterId::solo, ModeParameterId::mute })
            muteSoloAttachments.push_back(std::make_unique<DeferredParameterAttachment>(
                requireParameter(apvts, modeParameterId(letter, which)),
                [this](float)
                {
                    modeA.applyColours(uiConfig->mode);
                    modeB.applyColours(uiConfig->mode);
                    modeC.applyColours(uiConfig->mode);
                },
                apvts.getUndoManager()));

    header.addComponents();
    addConfigListener("header", [this](const UIConfig& c) { header.applyColours(c.header.colors); });

    footer.addComponents(getVersionString(), getBuildCommitId());
    footer.getVersionButton().onClick = [this] { onVersionButtonClicked(); };
    // Restored channel bypasses stand: a processing-mode change that a state or preset brings resets nothing.
    footer.getProcessingModeButton().setStateRestoreSource([this] { return processor.getStateRestoreCount(); },
                                                           [this] { return processor.isRestoringState(); });
    oversamplingValueHook = footer.getOversamplingSlider().onValueChanged;
    footer.getOversamplingSlider().onValueChanged = [this] { showOversamplingValueTooltip(); };
    addConfigListener("footer", [this](const UIConfig& c) { footer.applyColours(c.footer.colors); });

    tooltip.addComponents();
    tooltip.onShown = [](const TooltipInfo&) {};
    tooltip.onHidden = [] {};
    tooltip.pointerInside = [this]
    { return isShowing() && getScreenBounds().contains(juce::Desktop::getInstance().getMousePosition()); };

    explanation.addComponents();
    addConfigListener("tooltip and explanation", [this](const UIConfig& c) { applyOverlayConfig(c); });

    footer.getBypassButton().bypassLookHook = [this](bool bypassed) { setBypassedLook(bypassed); };
    addConfigListener("bypassed look", [this](const UIConfig& c) { reapplyBypassedLook(c); });
    addConfigListener("layout", [this](const UIConfig&) { relayout(); });

    bloom.threshold = uiConfig->bloom.threshold;
    bloom.knee = uiConfig->bloom.knee;
    bloom.intensity = uiConfig->bloom.intensity;
    addConfigListener("bloom",
                      [this](const UIConfig& c)
                      {
                          bloom.threshold = c.bloom.threshold;
                          bloom.knee = c.bloom.knee;
                          bloom.intensity = c.bloom.intensity;
                      });
}

void OpenGLTopLevelComponent::addGainStrip(const GainStrip& strip)
{
    addComponent(strip.background, strip.backgroundName, uiConfig->colors.sliderInOutBackground);
    addConfigListener(strip.backgroundName, [&background = strip.background](const UIConfig& c)
                      { background.componentColor = c.colors.sliderInOutBackground; });

    auto& fader = strip.fader;
    fader.setName(strip.faderName);
    addComponent(fader);
    fader.setTooltip(strip.faderTooltip);
    place(fader, strip.faderPlacement);
    fader.connectToApvtsParameter(apvts, parameterId(strip.gain));
    fader.setExplanation(strip.faderExplanation);
    fader.doubleClickValue = pluginConfig.gainConfig.initial;
    fader.onChange = [this] { closeMenuAction(); };
    fader.meterLeft = &strip.meters[0];
    fader.meterRight = &strip.meters[1];
    addConfigListener(strip.faderName,
                      [&fader](const UIConfig& c)
                      {
                          fader.componentColor = c.colors.sliderInOut;
                          fader.backgroundColor = c.colors.sliderInOutBackground;
                          fader.gridLineColor = c.colors.gridLines;
                      });

    auto& peak = strip.peak;
    peak.setName(strip.peakName);
    addComponent(peak);
    peak.meterLeft = &strip.meters[0];
    peak.meterRight = &strip.meters[1];
    place(peak, strip.peakPlacement);
    peak.setTooltip(strip.peakTooltip);
    peak.setExplanation(strip.peakExplanation);
    addConfigListener(strip.peakName, [&peak](const UIConfig& c) { peak.componentColor = c.colors.sliderInOut; });
}

void OpenGLTopLevelComponent::addConfigListener(std::string applies, std::function<void(const UIConfig&)> apply)
{
    uiConfigListeners.push_back({ std::move(applies), apply });
    uiConfigProvider.addListener(std::move(apply));
}

void OpenGLTopLevelComponent::outputClipTooltipText(int state)
{
    const std::string text = state == 0 ? "Output Clip Off" : state == 1 ? "Output Clip On" : "Err";
    clipButton.setTooltip(text);
    // A preset or state that sets the value the button already shows changes nothing on screen.
    const bool changed = state != lastClipState;
    lastClipState = state;
    if (changed)
        showTooltip(makeFixedTooltip(clipButton, text, clipPlacement.facing, clipPlacement.widthFactor,
                                     clipPlacement.heightFactor, clipPlacement.xOffsetFactor,
                                     clipPlacement.yOffsetFactor),
                    true);
}

std::string OpenGLTopLevelComponent::clipButtonLabel(int)
{
    return "CLIP";
}

Color OpenGLTopLevelComponent::clipButtonStateColour(int state) const
{
    const auto colours = clipStateColours.get();
    return state == 0 ? colours[0] : colours[1];
}

float OpenGLTopLevelComponent::displaySource(size_t mode, std::uint64_t bin) const
{
    return modeDisplayValue(processor.getDelayEngine().getMode(mode), bin);
}

void OpenGLTopLevelComponent::closeMenuAction()
{
    closeMenu();
}

void OpenGLTopLevelComponent::onVersionButtonClicked()
{
    const bool explanationOnScreen = explanation.info != nullptr && explanation.elapsed >= explanation.delay;
    if (explanationOnScreen)
    {
        std::cout << "copy hash to clipboard\n" << std::flush;
        juce::SystemClipboard::copyTextToClipboard(getBuildCommitId());
    }
    else
    {
        juce::URL(productPageAddress()).launchInDefaultBrowser();
    }
}

void OpenGLTopLevelComponent::showOversamplingValueTooltip()
{
    if (oversamplingValueHook)
        oversamplingValueHook();
}

void OpenGLTopLevelComponent::setBypassedLook(bool bypassed)
{
    const auto grey = [bypassed](Color c) { return bypassed ? c.toGreyscale() : c; };
    const auto& colours = uiConfig->colors;
    const auto& footerColours = uiConfig->footer.colors;
    for (BaseComponent* control :
         std::initializer_list<BaseComponent*>{ &inputFader, &outputFader, &inputPeak, &outputPeak })
        control->componentColor = grey(colours.sliderInOut);
    auto& mix = footer.getMixSlider();
    mix.textColour = grey(footerColours.sliderMix);
    mix.barColour = grey(footerColours.backgroundHighlighted);
    auto& oversampling = footer.getOversamplingSlider();
    oversampling.textColour = grey(footerColours.sliderOversampling);
    oversampling.barColour = grey(footerColours.backgroundHighlighted);
    repaint();
}

void OpenGLTopLevelComponent::reapplyBypassedLook(const UIConfig&)
{
    auto& bypass = footer.getBypassButton();
    if (bypass.bypassLookHook)
        bypass.bypassLookHook(bypass.currentValue >= 0.5f);
    repaint();
}
