#pragma once

#include "processor/presets/LoadableFileInfo.h"
#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/UIConfig.h"
#include "ui/editor/header/MenuButtonComponent.h"
#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/ButtonComponent.h"
#include "ui/framework/text/TextComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class TopLevelComponentInterface;

// The strip along the top: the title, the menu button, and the preset selector (previous arrow, the current
// preset's name with a leading "*" while modified, next arrow). Owns its seven controls; the top level registers
// them through addComponents and lays them out through resized.
//
// Message thread only: the preset manager delivers its two callbacks on the message thread (a state restored on
// the host's thread is posted there), and the label's text crosses to the render thread through the text
// component's own guarded settings.
class HeaderGroup
{
public:
    HeaderGroup(TopLevelComponentInterface& topLevel, const HeaderConfig& headerConfig,
                const ExplanationConfig& explanations, const std::string& title);
    ~HeaderGroup();

    HeaderGroup(const HeaderGroup&) = delete;
    HeaderGroup& operator=(const HeaderGroup&) = delete;

    void addComponents();
    void resized(juce::Rectangle<int> area);
    // The header's colours from the configuration's "header" section.
    void applyColours(const HeaderColors& colours);

    void onPresetChanged(const LoadableFileInfo& info);
    void updatePresetLabel();
    void selectNextPreset();
    void selectPreviousPreset();
    void onMenuButtonClicked();

    std::wstring getPresetLabelText() const { return presetLabel.getText(); }

    // The controls, in declaration order.
    BackgroundComponent background;
    TextComponent titleLabel;
    MenuButtonComponent menuButton;
    ButtonComponent previousArrow;
    ButtonComponent presetField;
    TextComponent presetLabel;
    ButtonComponent nextArrow;

private:
    void stepPreset(bool forward);

    TopLevelComponentInterface& topLevel;
    const HeaderConfig& headerConfig;
    const ExplanationConfig& explanations;
    std::wstring title;
    std::string currentPresetName;
    bool callbacksInstalled = false;
};
