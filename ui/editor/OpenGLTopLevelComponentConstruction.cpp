/*
 * Builds the editor's root component: the constructor initialises the shared services and every
 * control, then runs the add steps, which register controls with addComponent, wire each to its
 * parameter, tooltip and explanation, and give each a configuration listener that recolours it.
 * Listeners are kept in uiConfigListeners and also handed to the provider, so each later
 * configuration delivery re-runs them. The bypass, layout and bloom listeners are added last. The
 * private callbacks at the end are what those listeners, buttons and parameter attachments call;
 * several read the current configuration through uiConfig rather than their argument.
 */
#include "ui/editor/OpenGLTopLevelComponent.h"

#include "processor/AudioPluginAudioProcessor.h"
#include "processor/ProductTexts.h"
#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "processor/parameters/ModeParameterTable.h"
#include "processor/settings/UIConfigProvider.h"
#include "ui/framework/MasterClock.h"
#include "ui/framework/RequiredParameter.h"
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
    // Only std::exception and its subclasses are caught here; anything else thrown still leaves
    // the constructor.
    try
    {
        step();
    }
    catch (const std::exception& e)
    {
        std::cerr << "editor: could not " << what << ": " << e.what() << std::endl;
    }
}

// The top level's own controls that show a tooltip and explain themselves in help mode.
enum class Described
{
    clip,
    link,
    inputFader,
    inputPeak,
    outputFader,
    outputPeak,
};

// What one of them tells: its tooltip's text, where the tooltip shows (facing, width, height, x offset and y offset
// factors) and its help-mode explanation.
struct TooltipDescription
{
    // Indexes nothing itself; rowsInOrder checks it against the row's position so that describe,
    // which indexes the table by this value, reads the right row.
    Described control;
    const char* text;
    int facing;
    float widthFactor, heightFactor, xOffsetFactor, yOffsetFactor;
    // A pointer to one string member of ExplanationConfig, so each row picks its explanation
    // without copying text at compile time.
    std::string ExplanationConfig::*explanation;
};

// One row per control, in the order of Described.
constexpr TooltipDescription tooltipDescriptions[] = {
    { Described::clip, "Output Clip Off", 0, 4.5f, 1.0f, 0.0f, 0.0f, &ExplanationConfig::clip },
    { Described::link, "Link Modes", 0, 1.3f, 1.0f, 0.0f, 0.0f, &ExplanationConfig::linkModes },
    { Described::inputFader, "In Gain", 2, 2.5f, 1.0f, 0.0f, 0.0f, &ExplanationConfig::gainIn },
    { Described::inputPeak, "Peak In", 2, 1.75f, 1.0f, 0.0f, 0.0f, &ExplanationConfig::peakIn },
    { Described::outputFader, "Out Gain", 1, 2.5f, 1.0f, 0.0f, 0.0f, &ExplanationConfig::gainOut },
    { Described::outputPeak, "Peak Out", 1, 1.75f, 1.0f, 0.0f, 0.0f, &ExplanationConfig::peakOut },
};

// True only when row i names the i-th Described value and there is exactly one row per value; for
// example, swapping the clip and link rows gives row 0 the value 1 and fails the build.
constexpr bool rowsInOrder()
{
    for (size_t i = 0; i < std::size(tooltipDescriptions); ++i)
        if (static_cast<size_t>(tooltipDescriptions[i].control) != i)
            return false;
    return std::size(tooltipDescriptions) == static_cast<size_t>(Described::outputPeak) + 1;
}
static_assert(rowsInOrder(), "one row per described control, in the order of Described");

// Gives the control its tooltip, the tooltip's place and its explanation from its row of the table.
template <typename Control>
void describe(Control& control, Described which, const ExplanationConfig& explanations)
{
    // Indexes by the enum's value, which the static_assert above ties to the row's position.
    const auto& d = tooltipDescriptions[static_cast<size_t>(which)];
    control.setTooltip(d.text);
    control.setTooltipPlacement(d.facing, d.widthFactor, d.heightFactor, d.xOffsetFactor, d.yOffsetFactor);
    // Reads the member that the row's pointer names from the loaded explanations.
    control.setExplanation(explanations.*d.explanation);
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
    // Each step registers its controls through addComponent, so this call order is the drawing
    // order; the text renderer from bindServices comes first.
    bindServices();
    addDisplayArea();
    addMenu();
    addGainStrips();
    addKeytracking();
    addModes();
    addHeader();
    addFooter();
    addOverlays();
    listenToBypassLayoutAndBloom();
}

// The typefaces and the shared text renderer, which is drawn first.
void OpenGLTopLevelComponent::bindServices()
{
    // A typeface failure is only logged; the text renderer is still created and registered below.
    guarded("load the typefaces", [this] { registerEmbeddedTypefaces(typefaces, juce::Component::getLookAndFeel()); });

    uiContext.textRenderer = createTextRenderer(uiContext);
    addComponent(*uiContext.textRenderer);
}

// The window's background, the display's background, the display of the three band-passes, and the clip and link
// buttons on the display.
void OpenGLTopLevelComponent::addDisplayArea()
{
    const auto& colours = uiConfig->colors;
    addComponent(background, "background", colours.background);
    // Seeds the colour a freshly created context clears to before the first delivery arrives.
    clearColour = colours.background;
    addConfigListener("background",
                      [this](const UIConfig& c)
                      {
                          background.componentColor = c.colors.background;
                          clearColour = c.colors.background;
                      });

    addComponent(backgroundDisplay, "Background Display", colours.displayBackground);

    display.setName("Display Component");
    // The display reads the three mode panels' sources, so the panels must already be constructed,
    // which member initialisation guarantees.
    display.setSources(modeA.displaySource(), modeB.displaySource(), modeC.displaySource());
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

    // Stored in a guarded value because clipButtonStateColour reads it on the render thread while
    // this listener writes it on the message thread.
    clipStateColours = std::array<Color, 2>{ colours.buttonDisabled, colours.buttonEnabled };
    clipButton.setName("Output Clip Button");
    clipButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::truePeakClip));
    clipButton.setLabelForState(&OpenGLTopLevelComponent::clipButtonLabel);
    describe(clipButton, Described::clip, explanations);
    // Taken before the state-change callback is installed, so the first real change is compared
    // with the value restored at binding, not with zero.
    lastClipState = clipButton.state.load();
    clipButton.setOnStateChange([this](int state) { outputClipTooltipText(state); });
    clipButton.setColourForState([this](int state) { return clipButtonStateColour(state); });
    addComponent(clipButton);

    linkButton.setName("button_link");
    addComponent(linkButton);
    describe(linkButton, Described::link, explanations);
    linkButton.connectToApvtsParameter(apvts, parameterId(GlobalParameterId::allModesLink));
    linkButton.setLabel("Link");
    addConfigListener("link button and clip states",
                      [this](const UIConfig& c)
                      {
                          clipStateColours = std::array<Color, 2>{ c.colors.buttonDisabled, c.colors.buttonEnabled };
                          linkButton.labelColorOn = c.colors.buttonEnabled;
                          linkButton.labelColorOff = c.colors.buttonDisabled;
                          // The fill follows the current value: 1.0 counts as on and gets
                          // buttonEnabled, 0.0 gets buttonDisabled; the same 0.5 threshold is used
                          // for the bypass button.
                          linkButton.componentColor =
                              linkButton.currentValue >= 0.5f ? c.colors.buttonEnabled : c.colors.buttonDisabled;
                      });

    display.setBandpassComponents(modeA.getBandpassComponent(), modeB.getBandpassComponent(),
                                  modeC.getBandpassComponent());
    // Any interaction with the display closes the preset menu.
    display.onInteraction = [this] { closeMenu(); };
}

// The preset and theme menu, over the display while it is open.
void OpenGLTopLevelComponent::addMenu()
{
    addComponent(menu);
    // The menu is registered before its own children, so it is drawn beneath them.
    menu.addComponents();
    addConfigListener("menu", [this](const UIConfig& c) { menu.applyConfig(c.menu); });
}

// The lower half's background, then the input and the output strip.
void OpenGLTopLevelComponent::addGainStrips()
{
    addComponent(backgroundLowerHalf, "backgroundLowerHalf", uiConfig->colors.backgroundLowerHalf);
    addConfigListener("backgroundLowerHalf",
                      [this](const UIConfig& c) { backgroundLowerHalf.componentColor = c.colors.backgroundLowerHalf; });

    // The input strip is registered before the output strip, and each strip registers background,
    // fader, then peak.
    addGainStrip({ inputBackground, inputFader, inputPeak, GlobalParameterId::inGain, processor.getInputLevelMeters(),
                   "background_slider_drive", "slider_drive", "peakTextDisplayIn" });
    // Tooltips are given after addGainStrip so that the strip's registration does not precede the
    // control's own setup order it relies on.
    describe(inputFader, Described::inputFader, explanations);
    describe(inputPeak, Described::inputPeak, explanations);
    addGainStrip({ outputBackground, outputFader, outputPeak, GlobalParameterId::outGain,
                   processor.getOutputLevelMeters(), "background_slider_out_gain", "slider_out_gain",
                   "peakTextDisplayOut" });
    describe(outputFader, Described::outputFader, explanations);
    describe(outputPeak, Described::outputPeak, explanations);
}

void OpenGLTopLevelComponent::addKeytracking()
{
    keytracking.addComponents();
    // The numbers look enabled or disabled from the first frame.
    keytracking.onKeytrackingChanged();
    addConfigListener("keytracking", [this](const UIConfig& c) { keytracking.applyColours(c.keytracking.colors); });
}

// The three mode panels, which recolour on every delivery and whenever a mode's Solo or Mute changes.
void OpenGLTopLevelComponent::addModes()
{
    ModeComponent* panels[] = { &modeA, &modeB, &modeC };
    // Index i is used for the mode letter, the panel's modeIndex and its band-pass's modeIndex, so
    // panel A is index 0 in the shared mute/solo table.
    for (size_t i = 0; i < 3; ++i)
    {
        auto& panel = *panels[i];
        panel.setModeName(modeLetters[i]);
        panel.addComponents();
        panel.muteSoloTable = &muteSoloTable;
        panel.modeIndex = i;
        panel.getBandpassComponent().muteSoloTable = &muteSoloTable;
        panel.getBandpassComponent().modeIndex = i;
        // Reads the host tempo from the processor each time the panel asks, rather than a copied
        // value.
        panel.setTempoSource([this] { return processor.getHostBpm(); });
    }
    addConfigListener("mode panels",
                      [this](const UIConfig& c)
                      {
                          modeA.applyColours(c.mode);
                          modeB.applyColours(c.mode);
                          modeC.applyColours(c.mode);
                      });

    // One attachment per mode letter for each of solo and mute; the attached callback ignores the
    // new value and recolours all three panels from the current configuration.
    for (const char* letter : modeLetters)
        for (const auto which : { ModeParameterId::solo, ModeParameterId::mute })
            muteSoloAttachments.push_back(std::make_unique<DeferredParameterAttachment>(
                requireParameter(apvts, modeParameterId(letter, which)), [this](float) { recolourModePanels(); },
                apvts.getUndoManager()));
}

void OpenGLTopLevelComponent::addHeader()
{
    header.addComponents();
    addConfigListener("header", [this](const UIConfig& c) { header.applyColours(c.header.colors); });
}

void OpenGLTopLevelComponent::addFooter()
{
    // The version button's click and the processing-mode restore checks are wired after the footer
    // has created its children.
    footer.addComponents(getVersionString(), getBuildCommitId());
    footer.getVersionButton().onClick = [this] { onVersionButtonClicked(); };
    // Restored channel bypasses stand: a processing-mode change that a state or preset brings resets nothing.
    footer.getProcessingModeButton().setStateRestoreSource([this] { return processor.getStateRestoreCount(); },
                                                           [this] { return processor.isRestoringState(); });
    // Saved before replacing it; swapping these two lines would store the new handler, and calling
    // it would call itself without end.
    oversamplingValueHook = footer.getOversamplingSlider().onValueChanged;
    footer.getOversamplingSlider().onValueChanged = [this] { showOversamplingValueTooltip(); };
    addConfigListener("footer", [this](const UIConfig& c) { footer.applyColours(c.footer.colors); });
}

// The tooltip and the help-mode explanation, drawn over everything else.
void OpenGLTopLevelComponent::addOverlays()
{
    tooltip.addComponents();
    // Empty handlers are installed so the tooltip has callables to invoke.
    tooltip.onShown = [](const TooltipInfo&) {};
    tooltip.onHidden = [] {};
    // True only while the top level is showing and the mouse's screen position lies inside its
    // screen bounds.
    tooltip.pointerInside = [this]
    { return isShowing() && getScreenBounds().contains(juce::Desktop::getInstance().getMousePosition()); };

    explanation.addComponents();
    addConfigListener("tooltip and explanation", [this](const UIConfig& c) { applyOverlayConfig(c); });
}

// The bypassed look (after the strips' and the footer's listeners, so that a theme delivered while bypassed ends
// grey), the layout and the glow.
void OpenGLTopLevelComponent::listenToBypassLayoutAndBloom()
{
    footer.getBypassButton().bypassLookHook = [this](bool bypassed) { setBypassedLook(bypassed); };
    addConfigListener("bypassed look", [this](const UIConfig& c) { reapplyBypassedLook(c); });
    addConfigListener("layout", [this](const UIConfig&) { relayout(); });

    // Initial bloom values come from the configuration present at construction; the listener below
    // overwrites them on each delivery.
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
    // The lambdas capture the strip's controls by reference, not the GainStrip argument, which is
    // a temporary that is gone once addGainStrip returns.
    addConfigListener(strip.backgroundName, [&background = strip.background](const UIConfig& c)
                      { background.componentColor = c.colors.sliderInOutBackground; });

    auto& fader = strip.fader;
    fader.setName(strip.faderName);
    addComponent(fader);
    fader.connectToApvtsParameter(apvts, parameterId(strip.gain));
    // Double-clicking the fader resets it to the configured initial gain.
    fader.doubleClickValue = pluginConfig.gainConfig.initial;
    fader.onChange = [this] { closeMenu(); };
    // The fader and the peak read-out point at the same two meters, left then right, so both show
    // the same levels.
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
    addConfigListener(strip.peakName, [&peak](const UIConfig& c) { peak.componentColor = c.colors.sliderInOut; });
}

void OpenGLTopLevelComponent::addConfigListener(std::string applies, std::function<void(const UIConfig&)> apply)
{
    // apply is copied into the local list first, then moved into the provider; moving first would
    // leave the stored copy empty.
    uiConfigListeners.push_back({ std::move(applies), apply });
    uiConfigProvider.addListener(std::move(apply));
}

void OpenGLTopLevelComponent::outputClipTooltipText(int state)
{
    // State 0 gives "Output Clip Off", 1 gives "Output Clip On", and any other value gives "Err".
    const std::string text = state == 0 ? "Output Clip Off" : state == 1 ? "Output Clip On" : "Err";
    clipButton.setTooltip(text);
    // A preset or state that sets the value the button already shows changes nothing on screen.
    const bool changed = state != lastClipState;
    lastClipState = state;
    if (changed)
        showTooltip(clipButton.fixedTooltip(text), true);
}

std::string OpenGLTopLevelComponent::clipButtonLabel(int)
{
    // The label is the same for every state; only the colour tells states apart.
    return "CLIP";
}

Color OpenGLTopLevelComponent::clipButtonStateColour(int state) const
{
    const auto colours = clipStateColours.get();
    // State 0 uses the disabled colour and every other state the enabled one, so an error state of
    // 2 shows as enabled.
    return state == 0 ? colours[0] : colours[1];
}

void OpenGLTopLevelComponent::onVersionButtonClicked()
{
    // The explanation counts as on screen only when it has content and its delay has elapsed;
    // before that a click still opens the page.
    const bool explanationOnScreen = explanation.info != nullptr && explanation.elapsed >= explanation.delay;
    if (explanationOnScreen)
    {
        std::cout << "copy hash to clipboard\n" << std::flush;
        // In help mode the click copies the build commit id instead of opening the product page.
        juce::SystemClipboard::copyTextToClipboard(getBuildCommitId());
    }
    else
    {
        juce::URL(productPageAddress()).launchInDefaultBrowser();
    }
}

void OpenGLTopLevelComponent::showOversamplingValueTooltip()
{
    // Forwards to the slider's original handler; if the slider had none, nothing happens.
    if (oversamplingValueHook)
        oversamplingValueHook();
}

void OpenGLTopLevelComponent::recolourModePanels()
{
    // Uses the configuration held through uiConfig, since the parameter callbacks that call this
    // carry no configuration.
    modeA.applyColours(uiConfig->mode);
    modeB.applyColours(uiConfig->mode);
    modeC.applyColours(uiConfig->mode);
}

void OpenGLTopLevelComponent::setBypassedLook(bool bypassed)
{
    // Greyed copies are always made from the configuration colours, not from the controls' current
    // colours, so switching bypass off restores the theme exactly.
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
    // The repaint publishes the new colours into the render snapshots.
    repaint();
}

void OpenGLTopLevelComponent::reapplyBypassedLook(const UIConfig&)
{
    auto& bypass = footer.getBypassButton();
    // Runs the hook that listenToBypassLayoutAndBloom installs, if one is set, with the button's
    // current value; at or above 0.5 counts as bypassed. The delivered configuration is not read
    // here, because setBypassedLook reads uiConfig.
    if (bypass.bypassLookHook)
        bypass.bypassLookHook(bypass.currentValue >= 0.5f);
    repaint();
}
