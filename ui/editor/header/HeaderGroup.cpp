/*
 * Builds and maintains the header strip. addComponents configures and registers the seven controls
 * and installs the preset manager's two callbacks. resized places each control from fractions of
 * the header config, and applyColours sets colours and then republishes render state. Preset state
 * flows from the manager into currentPresetName and on to the label through updatePresetLabel. The
 * arrows step through one snapshot of the preset list. The destructor clears the callbacks only if
 * addComponents installed them.
 */
#include "ui/editor/header/HeaderGroup.h"

#include "processor/presets/PresetManager.h"
#include "ui/editor/TopLevelLayout.h"
#include "ui/editor/header/PresetStepper.h"
#include "ui/framework/text/TextEncoding.h"
#include "ui/framework/TopLevelComponentInterface.h"

namespace
{

// Names are outside input: a malformed byte is shown as a replacement character instead of failing.
std::wstring displayText(const std::string& utf8)
{
    return utf8ToWideReplacing(utf8, L'\uFFFD');
}
} // namespace

HeaderGroup::HeaderGroup(TopLevelComponentInterface& top, const HeaderConfig& config,
                         const ExplanationConfig& explanationTexts, const std::string& titleText)
    : background(top.getUIContext()), titleLabel(top.getUIContext(), BaseComponent::defaultVertexFunction),
      menuButton(top.getUIContext()), previousArrow(top.getUIContext()), presetField(top.getUIContext()),
      presetLabel(top.getUIContext(), BaseComponent::defaultVertexFunction), nextArrow(top.getUIContext()),
      topLevel(top), headerConfig(config), explanations(explanationTexts), title(displayText(titleText))
{
}

HeaderGroup::~HeaderGroup()
{
    // The preset manager outlives the editor and calls back on the message thread only: once these are cleared
    // here, on that thread, no callback can reach the destroyed header.
    if (callbacksInstalled)
    {
        auto& presets = topLevel.getPresetManager();
        presets.setOnPresetChanged({});
        presets.onModifiedChanged = {};
    }
}

void HeaderGroup::addComponents()
{
    topLevel.addComponent(background, "background_header", headerConfig.colors.background);

    titleLabel.setName("header_title_label");
    titleLabel.setText(title);
    titleLabel.setFontName("OpenSansSemiBold");
    titleLabel.setScale(1.4f);
    titleLabel.setHorizontalAlignment(1);
    titleLabel.setVerticalAlignment(1);
    topLevel.addComponent(titleLabel);

    menuButton.setName("header_button_menu");
    topLevel.addComponent(menuButton);
    menuButton.setTooltipPlacement(2, 2.5f, 1.0f, 0.1f, 0.0f);
    menuButton.setTooltip("Menu");
    menuButton.setLabel("");
    // A menu-button click goes through onMenuButtonClicked, which resets the button before
    // toggling the menu; a click on the preset field toggles the menu directly.
    menuButton.onClick = [this] { onMenuButtonClicked(); };
    menuButton.setExplanation(explanations.menu);

    previousArrow.setLabel("");
    previousArrow.setName("header_preset_left_button");
    previousArrow.setShaderName("preset_left");
    topLevel.addComponent(previousArrow);
    previousArrow.onClick = [this] { selectPreviousPreset(); };
    previousArrow.setExplanation(explanations.prev);

    presetField.setName("header_preset_background");
    topLevel.addComponent(presetField);
    presetField.setLabel("");
    presetField.setShaderName("tooltip_flat_color");
    presetField.onClick = [this] { topLevel.toggleMenu(); };
    presetField.setExplanation(explanations.current);

    presetLabel.setName("header_preset_label");
    presetLabel.setFontName("OpenSansSemiBold");
    presetLabel.setScale(1.0f);
    presetLabel.setHorizontalAlignment(0);
    presetLabel.setVerticalAlignment(1);
    presetLabel.setFitMode(1);
    topLevel.addComponent(presetLabel);

    nextArrow.setLabel("");
    nextArrow.setShaderName("preset_right");
    nextArrow.setName("header_preset_right_button");
    topLevel.addComponent(nextArrow);
    nextArrow.onClick = [this] { selectNextPreset(); };
    nextArrow.setExplanation(explanations.next);

    auto& presets = topLevel.getPresetManager();
    // Both callbacks capture this, so callbacksInstalled is set straight after them for the
    // destructor to undo.
    presets.setOnPresetChanged([this](const LoadableFileInfo& info) { onPresetChanged(info); });
    presets.onModifiedChanged = [this](bool) { updatePresetLabel(); };
    callbacksInstalled = true;

    // The current name is read directly so the label is right before any change callback arrives.
    currentPresetName = presets.getCurrentPresetInfo().name;
    updatePresetLabel();
}

void HeaderGroup::resized(juce::Rectangle<int> area)
{
    background.setRelativeBounds(TopLevelLayout::fractionsOf(headerConfig.headerBackground), area);
    // The title label copies the background's bounds, so the background has to be placed first.
    titleLabel.setBounds(background.getBounds());
    menuButton.setRelativeBounds(TopLevelLayout::fractionsOf(headerConfig.menuIcon), area);
    previousArrow.setRelativeBounds(TopLevelLayout::fractionsOf(headerConfig.arrowLeftIcon), area);
    presetField.setRelativeBounds(TopLevelLayout::fractionsOf(headerConfig.presetName), area);
    nextArrow.setRelativeBounds(TopLevelLayout::fractionsOf(headerConfig.arrowRightIcon), area);

    const auto field = presetField.getBounds();
    // The label is inset 8 pixels on each side and placed at the field's vertical middle with zero
    // height. For example, a field at (100, 10, 200, 30) gives a label at (108, 25, 184, 0).
    presetLabel.setBounds(field.getX() + 8,
                          field.getY() + static_cast<int>(0.5f * static_cast<float>(field.getHeight())),
                          field.getWidth() - 16, 0);
}

void HeaderGroup::applyColours(const HeaderColors& colours)
{
    background.componentColor = colours.background;
    titleLabel.setColor(colours.titleText);
    menuButton.componentColor = colours.background;
    menuButton.backgroundColor = colours.background;
    menuButton.labelColorOn = colours.menuIcon;
    menuButton.labelColorOff = colours.menuIcon;
    previousArrow.componentColor = colours.arrowIcon;
    nextArrow.componentColor = colours.arrowIcon;
    presetField.componentColor = colours.presetNameBackground;
    presetField.labelColorOn = colours.presetNameBackground;
    presetField.labelColorOff = colours.presetNameBackground;
    presetLabel.setColor(colours.presetNameText);
    // Only these five controls are republished here; the two text labels receive their colours
    // through setColor.
    for (BaseComponent* control :
         { static_cast<BaseComponent*>(&background), static_cast<BaseComponent*>(&menuButton),
           static_cast<BaseComponent*>(&previousArrow), static_cast<BaseComponent*>(&presetField),
           static_cast<BaseComponent*>(&nextArrow) })
        control->publishRenderState();
}

void HeaderGroup::onPresetChanged(const LoadableFileInfo& info)
{
    // An incompatible preset leaves the name empty, so the label shows nothing, or only "*" while
    // modified.
    currentPresetName = info.compatible ? info.name : std::string();
    updatePresetLabel();
}

void HeaderGroup::updatePresetLabel()
{
    const auto name = displayText(currentPresetName);
    // isModified is queried on every update, so a preset change and a modified-flag change both
    // rebuild the whole text as "*" plus the name, or the name alone.
    presetLabel.setText(topLevel.getPresetManager().isModified() ? L"*" + name : name);
}

void HeaderGroup::selectNextPreset()
{
    stepPreset(true);
}

void HeaderGroup::selectPreviousPreset()
{
    stepPreset(false);
}

void HeaderGroup::stepPreset(bool forward)
{
    auto& presets = topLevel.getPresetManager();
    auto list = presets.getPresets();
    // A missing or empty list is refreshed once before giving up; the repaint at the end runs
    // either way.
    if (list == nullptr || list->empty())
    {
        presets.refreshPresetList();
        list = presets.getPresets();
    }
    if (list != nullptr && !list->empty())
    {
        // One snapshot of the list for the whole walk; the current index is found in that same snapshot.
        const int current = findPresetIndex(*list, presets.getCurrentPresetPath());
        const auto target = forward ? findNextPreset(*list, current) : findPreviousPreset(*list, current);
        // The helpers may return no target, and in that case nothing is loaded.
        if (target.has_value())
            presets.loadPreset((*list)[static_cast<size_t>(*target)]);
    }
    topLevel.repaint();
}

void HeaderGroup::onMenuButtonClicked()
{
    // The button is set to 0, its state hook is run directly and it is repainted, all before the
    // menu toggles, so it does not stay in its on state.
    menuButton.currentValue = 0.0f;
    menuButton.onStateChange();
    menuButton.repaint();
    topLevel.toggleMenu();
}
