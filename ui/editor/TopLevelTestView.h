#pragma once

#include "ui/editor/OpenGLTopLevelComponent.h"

#include <array>
#include <string>
#include <vector>

// What the editor's tests and tools reach inside the top level: its controls, groups, overlays and services, the
// list it draws and the configuration listeners it installed. The controls are driven as a user or a host would
// drive them (mouse events, parameter changes); the top level's own wiring, layout and listeners do the rest.
// The product itself never uses it.
class TopLevelTestView
{
public:
    explicit TopLevelTestView(OpenGLTopLevelComponent& topLevel) : top(topLevel) {}

    OpenGLTopLevelComponent& component() { return top; }

    // The registered controls in registration (= drawing) order.
    const std::vector<BaseComponent*>& renderList() const { return top.renderList; }
    // What each configuration listener applies, in the order they were installed.
    std::vector<std::string> configListenerNames() const
    {
        std::vector<std::string> names;
        for (const auto& listener : top.uiConfigListeners)
            names.push_back(listener.applies);
        return names;
    }

    BackgroundComponent& background() { return top.background; }
    BackgroundComponent& backgroundDisplay() { return top.backgroundDisplay; }
    BackgroundComponent& backgroundLowerHalf() { return top.backgroundLowerHalf; }
    DisplayComponent& display() { return top.display; }
    BackgroundComponent& inputBackground() { return top.inputBackground; }
    GainSliderComponent& inputFader() { return top.inputFader; }
    PeakTextDisplayComponent& inputPeak() { return top.inputPeak; }
    BackgroundComponent& outputBackground() { return top.outputBackground; }
    GainSliderComponent& outputFader() { return top.outputFader; }
    PeakTextDisplayComponent& outputPeak() { return top.outputPeak; }
    CycleButtonComponent& clipButton() { return top.clipButton; }
    LinkButtonComponent& linkButton() { return top.linkButton; }
    HeaderGroup& header() { return top.header; }
    MenuComponent& menu() { return top.menu; }
    KeytrackingGroup& keytracking() { return top.keytracking; }
    // The mode panels A, B and C by index 0, 1 and 2.
    ModeComponent& mode(size_t index) { return *std::array{ &top.modeA, &top.modeB, &top.modeC }.at(index); }
    FooterGroup& footer() { return top.footer; }
    TooltipComponent& tooltip() { return top.tooltip; }
    ExplanationComponent& explanation() { return top.explanation; }
    const ExplanationConfig& explanations() const { return top.explanations; }
    BloomPass& bloom() { return top.bloom; }
    const ShaderCache& shaderCache() const { return top.shaderCache; }
    const FontCache& fonts() const { return top.fonts; }

    // The clip button's label and colour for a state.
    static std::string clipButtonLabel(int state) { return OpenGLTopLevelComponent::clipButtonLabel(state); }
    Color clipButtonStateColour(int state) const { return top.clipButtonStateColour(state); }

private:
    OpenGLTopLevelComponent& top;
};
