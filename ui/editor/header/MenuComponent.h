#pragma once

#include "processor/presets/LoadableFileInfo.h"
#include "processor/settings/UIConfig.h"
#include "processor/settings/UIConfigProviderInterface.h"
#include "ui/editor/header/FolderReveal.h"
#include "ui/editor/header/MenuCrossout.h"
#include "ui/editor/header/MenuSliderComponent.h"
#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/BaseComponent.h"
#include "ui/framework/ButtonComponent.h"
#include "ui/framework/GuardedValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PresetManager;
class TopLevelComponentInterface;

// The preset and theme menu over the display area: a left column of four text buttons ("PRESETS", "THEMES",
// "Save Preset", "Open Folder"), the preset groups and the presets of the selected group, or the theme files, and a
// scroll slider along the right edge. The menu draws its backgrounds and every list row itself; the buttons and the
// slider are controls of their own that the top level registers and draws after it.
//
// Threads: everything runs on the message thread but the drawing. What the drawing reads (the lists, the selected
// group, the list mode, the current preset and theme, the colours and the column rectangles) is published as one
// immutable snapshot whenever it changes; the open flag, hover state and scroll position cross as atomics. The
// render thread writes nothing the message thread also writes.
class MenuComponent : public BaseComponent, private juce::Timer
{
public:
    using PresetGroups = std::map<std::string, std::vector<LoadableFileInfo>>;

    MenuComponent(UIContext& context, TopLevelComponentInterface& topLevel, PresetManager& presetManager,
                  UIConfigProviderInterface& themeProvider, const MenuConfig& menuConfig);
    ~MenuComponent() override;

    void addComponents();
    // The configuration listener's part: takes a new copy of the menu's section and recolours.
    void applyConfig(const MenuConfig& config);
    void updateButtonColours();
    void rebuildPresetGroups();

    void resized() override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;

    void showPresetsList();
    void showThemesList();
    void saveCurrentSettingsAsPreset();
    void openPresetsFolder();
    void onScrollSliderChanged();

    // What "Open Folder" does with the data folder; shows it in the system's file browser unless replaced.
    std::function<void(const juce::File&)> revealFolder = [](const juce::File& folder) { revealFolderToUser(folder); };

    std::atomic<bool> isOpen{ false };

    // Message-thread state.
    std::vector<std::string> groupNames;
    PresetGroups presetsByGroup;
    int listMode = 0; // 0 presets, 1 themes
    std::string selectedGroup = "Factory";
    std::atomic<float> scrollOffset{ 0.0f };
    std::atomic<int> hoveredRow{ 0 };
    std::atomic<int> hoveredColumn{ 0 };

    // The children, in declaration order.
    BackgroundComponent background;
    BackgroundComponent backgroundLeft;
    BackgroundComponent backgroundPresetGroups;
    BackgroundComponent backgroundPresets;
    BackgroundComponent backgroundThemes;
    MenuCrossout crossout;
    ButtonComponent presetsButton;
    ButtonComponent savePresetButton;
    ButtonComponent themesButton;
    ButtonComponent openFolderButton;
    MenuSliderComponent slider;

    // The save dialog while it is in use.
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    // Everything the drawing needs besides the atomics; replaced as a whole.
    struct DrawState
    {
        std::vector<std::string> groupNames;
        PresetGroups presetsByGroup;
        std::string selectedGroup;
        int listMode = 0;
        std::string currentPresetName;
        std::shared_ptr<const UIConfigProviderInterface::ThemeList> themes;
        std::string currentTheme;
        MenuConfig config;
        juce::Rectangle<int> groupsColumn, presetsColumn, themesColumn;
        int menuWidth = 0;
        int topLevelWidth = 0;
    };

    // Re-reads the current preset and theme and publishes a fresh draw state. Message thread.
    void publishDrawState();
    std::shared_ptr<const DrawState> currentDrawState() const;
    void timerCallback() override;

    void onPresetClicked(const juce::MouseEvent& event);
    void onThemeClicked(const juce::MouseEvent& event);
    void updateHoveredItem(const juce::MouseEvent& event);
    void onPresetSaveChosen(const juce::FileChooser& chooser);
    void makePresetSaveChooser();
    int shownListSize() const;

    void drawPresetList(const DrawState& state);
    void drawThemeList(const DrawState& state);
    void drawRow(const std::string& name, juce::Rectangle<int> box, Color colour, bool crossedOut);

    // Gives the buttons' hover changes to the menu, so their colours follow the pointer.
    class ButtonHoverListener : public juce::MouseListener
    {
    public:
        explicit ButtonHoverListener(MenuComponent& menu) : owner(menu) {}
        void mouseEnter(const juce::MouseEvent& event) override
        {
            owner.hoveredButton = event.eventComponent;
            owner.updateButtonColours();
        }
        void mouseExit(const juce::MouseEvent& event) override
        {
            if (owner.hoveredButton == event.eventComponent)
                owner.hoveredButton = nullptr;
            owner.updateButtonColours();
        }

    private:
        MenuComponent& owner;
    };

    TopLevelComponentInterface& topLevel;
    PresetManager& presetManager;
    UIConfigProviderInterface& themeProvider;
    MenuConfig menuConfig;
    ButtonHoverListener hoverListener{ *this };
    const juce::Component* hoveredButton = nullptr; // the button under the pointer
    GuardedValue<std::shared_ptr<const DrawState>> published;
    std::string publishedPresetPath;
    std::string publishedTheme;
};
