/*
 * Implements the drop-down menu: a left column of four buttons, a presets view (a groups column
 * and a names column) or a themes view, and a scroll slider. Message-thread code groups the
 * presets and copies everything drawing needs into an immutable DrawState, published through a
 * shared pointer. renderOpenGL draws from that snapshot plus the hover and scroll fields. A timer
 * runs while the menu is open and republishes when the current preset path or theme changes
 * elsewhere. Clicks act on the row and column recorded by the last mouse move.
 */
#include "ui/editor/header/MenuComponent.h"

#include "processor/presets/PresetManager.h"
#include "ui/editor/TopLevelLayout.h"
#include "ui/editor/header/MenuRows.h"
#include "ui/framework/text/TextComponent.h"
#include "ui/framework/text/TextEncoding.h"
#include "ui/framework/TopLevelComponentInterface.h"

#include <algorithm>

namespace
{

// Used to give the buttons a fully transparent fill in the background's colour.
Color withAlpha(Color colour, float alpha)
{
    colour.alpha = alpha;
    return colour;
}

// How often an open menu looks for a preset or theme change that reached it from elsewhere (the host, the header).
constexpr int refreshIntervalMs = 100;
} // namespace

MenuComponent::MenuComponent(UIContext& c, TopLevelComponentInterface& top, PresetManager& presets,
                             UIConfigProviderInterface& themes, const MenuConfig& config)
    : BaseComponent(c, {}), background(c), backgroundLeft(c), backgroundPresetGroups(c), backgroundPresets(c),
      backgroundThemes(c), crossout(c), presetsButton(c), savePresetButton(c), themesButton(c), openFolderButton(c),
      slider(c), topLevel(top), presetManager(presets), themeProvider(themes), menuConfig(config)
{
    // A snapshot exists from construction onward, before any layout, with empty lists and the
    // bounds the panels have at that point.
    publishDrawState();
}

MenuComponent::~MenuComponent()
{
    // The timer is stopped and the chooser destroyed first, ending both asynchronous sources,
    // before the hover listener is detached from each button.
    stopTimer();
    fileChooser.reset();
    for (auto* button : { &presetsButton, &savePresetButton, &themesButton, &openFolderButton })
        button->removeMouseListener(&hoverListener);
}

void MenuComponent::addComponents()
{
    background.setName("Menu Background");
    backgroundLeft.setName("Menu Background Left");
    backgroundPresetGroups.setName("Menu Background Presets Groups");
    backgroundPresets.setName("Menu Background Presets");
    backgroundThemes.setName("Menu Background Themes");
    crossout.setName("Menu Crossout");
    for (auto* panel : { &background, &backgroundLeft, &backgroundPresetGroups, &backgroundPresets, &backgroundThemes })
    {
        // The panels' own predicate always says visible; the menu decides whether they appear by
        // calling their renderOpenGL only while it is open.
        panel->visibilityPredicate = [] { return true; };
        panel->publishRenderState();
    }

    presetsButton.setName("Menu Presets Button");
    presetsButton.setLabel("PRESETS");
    presetsButton.onClick = [this] { showPresetsList(); };
    savePresetButton.setName("Menu Save Presets Button");
    savePresetButton.setLabel("Save Preset");
    savePresetButton.onClick = [this] { saveCurrentSettingsAsPreset(); };
    themesButton.setName("Menu Themes Button");
    themesButton.setLabel("THEMES");
    themesButton.onClick = [this] { showThemesList(); };
    openFolderButton.setName("Open Folder Button");
    openFolderButton.setLabel("Open Folder");
    openFolderButton.onClick = [this] { openPresetsFolder(); };

    for (auto* button : { &presetsButton, &savePresetButton, &themesButton, &openFolderButton })
    {
        topLevel.addComponent(*button);
        // Each button also sends its mouse events to the shared hoverListener.
        button->addMouseListener(&hoverListener, false);
    }
    topLevel.addComponent(slider);
    slider.onValueChanged = [this] { onScrollSliderChanged(); };
}

void MenuComponent::applyConfig(const MenuConfig& config)
{
    // The config is copied, and later layout, colouring and snapshots all use this copy. The outer
    // background takes the separator colour, while the four inner panels take the background
    // colour.
    menuConfig = config;
    background.componentColor = config.separatorColor;
    for (auto* panel : { &backgroundLeft, &backgroundPresetGroups, &backgroundPresets, &backgroundThemes })
        panel->componentColor = config.background;
    for (auto* panel : { &background, &backgroundLeft, &backgroundPresetGroups, &backgroundPresets, &backgroundThemes })
        panel->publishRenderState();
    slider.componentColor = config.menuSlider;
    slider.backgroundColor = config.background;
    slider.railColor = config.menuSliderRail;
    slider.publishRenderState();
    updateButtonColours();
}

void MenuComponent::updateButtonColours()
{
    // A hovered button takes the plain button colour over its selected or disabled colour. Only
    // PRESETS and THEMES can be selected, by listMode 0 and 1 respectively.
    const auto colourOf = [this](ButtonComponent& button, bool selected)
    {
        if (&button == hoveredButton)
            return menuConfig.button;
        return selected ? menuConfig.buttonSelected : menuConfig.buttonDisabled;
    };
    const std::pair<ButtonComponent*, bool> buttons[] = { { &presetsButton, listMode == 0 },
                                                          { &themesButton, listMode == 1 },
                                                          { &savePresetButton, false },
                                                          { &openFolderButton, false } };
    for (const auto& [button, selected] : buttons)
    {
        const auto colour = colourOf(*button, selected);
        // Buttons get a fully transparent fill, so only their labels are visible.
        button->componentColor = withAlpha(menuConfig.background, 0.0f);
        button->labelColorOff = colour;
        button->labelColorOn = colour;
        button->publishRenderState();
    }

    // The timer follows isOpen only here, so polling starts or stops when updateButtonColours runs
    // after isOpen changes; resized ends with this call.
    if (isOpen && !isTimerRunning())
        startTimer(refreshIntervalMs);
    else if (!isOpen && isTimerRunning())
        stopTimer();
    // Republishing carries listMode and the other current fields into the snapshot that
    // renderOpenGL reads.
    publishDrawState();
}

void MenuComponent::rebuildPresetGroups()
{
    // The manager's list is refreshed and then regrouped: each entry goes under its group in list
    // order, and groupNames takes the map's iteration order.
    presetManager.refreshPresetList();
    presetsByGroup.clear();
    groupNames.clear();
    if (const auto list = presetManager.getPresets())
        for (const auto& entry : *list)
            presetsByGroup[entry.group].push_back(entry);
    for (const auto& [name, entries] : presetsByGroup)
        groupNames.push_back(name);
    publishDrawState();
}

void MenuComponent::resized()
{
    BaseComponent::resized();
    const auto menu = getBounds();
    // The outer background fills the menu and the panels are fractions of it, while the slider is
    // placed against the menu bounds.
    background.setRelativeBoundsInParent({ 0.0f, 0.0f, 1.0f, 1.0f }, menu);
    const auto reference = background.getBounds();
    backgroundLeft.setRelativeBoundsInParent(TopLevelLayout::fractionsOf(menuConfig.leftMenu), reference);
    backgroundPresetGroups.setRelativeBoundsInParent(TopLevelLayout::fractionsOf(menuConfig.presetsGroupsBackground),
                                                     reference);
    backgroundPresets.setRelativeBoundsInParent(TopLevelLayout::fractionsOf(menuConfig.presetsNamesBackground),
                                                reference);
    backgroundThemes.setRelativeBoundsInParent(TopLevelLayout::fractionsOf(menuConfig.themesBackground), reference);
    slider.setRelativeBoundsInParent(TopLevelLayout::fractionsOf(menuConfig.scrollSlider), menu);

    const auto left = backgroundLeft.getBounds();
    const std::pair<ButtonComponent*, const ComponentBounds*> buttons[] = {
        { &presetsButton, &menuConfig.presetsButton },
        { &savePresetButton, &menuConfig.savePresetsButton },
        { &themesButton, &menuConfig.themesButton },
        { &openFolderButton, &menuConfig.openFolderButton }
    };
    for (const auto& [button, rectangle] : buttons)
    {
        // While the menu is closed the buttons shrink to zero size; they regain their bounds only
        // in a later resized after the menu opens.
        if (isOpen)
            button->setRelativeBoundsInParent(TopLevelLayout::fractionsOf(*rectangle), left);
        else
            button->setBounds(0, 0, 0, 0);
    }
    for (auto* panel : { &background, &backgroundLeft, &backgroundPresetGroups, &backgroundPresets, &backgroundThemes })
        panel->publishRenderState();
    crossout.publishRenderState();
    updateButtonColours();
}

void MenuComponent::publishDrawState()
{
    // Every field is copied into a fresh snapshot that is never changed after publishing; any
    // reader still holding the old snapshot keeps it alive.
    auto state = std::make_shared<DrawState>();
    state->groupNames = groupNames;
    state->presetsByGroup = presetsByGroup;
    state->selectedGroup = selectedGroup;
    state->listMode = listMode;
    const auto current = presetManager.getCurrentPresetInfo();
    state->currentPresetName = current.name;
    state->themes = themeProvider.getThemeInfos();
    state->currentTheme = themeProvider.getCurrentThemeName();
    state->config = menuConfig;
    state->groupsColumn = backgroundPresetGroups.getBounds();
    state->presetsColumn = backgroundPresets.getBounds();
    state->themesColumn = backgroundThemes.getBounds();
    state->menuWidth = getWidth();
    state->topLevelWidth = getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth();
    // timerCallback compares against the path and theme recorded here.
    publishedPresetPath = presetManager.getCurrentPresetPath();
    publishedTheme = state->currentTheme;
    published = std::shared_ptr<const DrawState>(std::move(state));
}

std::shared_ptr<const MenuComponent::DrawState> MenuComponent::currentDrawState() const
{
    // The caller receives its own shared pointer, which keeps that snapshot alive while it is in
    // use.
    return published.get();
}

void MenuComponent::timerCallback()
{
    // Only a change of the current preset path or theme name triggers a republish; the preset
    // groups themselves are rebuilt only by rebuildPresetGroups.
    if (presetManager.getCurrentPresetPath() != publishedPresetPath
        || themeProvider.getCurrentThemeName() != publishedTheme)
        publishDrawState();
}

int MenuComponent::shownListSize() const
{
    // listMode 1 counts themes; any other value counts the selected group's presets, and an
    // unknown group counts 0.
    if (listMode == 1)
    {
        const auto themes = themeProvider.getThemeInfos();
        return themes != nullptr ? static_cast<int>(themes->size()) : 0;
    }
    const auto group = presetsByGroup.find(selectedGroup);
    return group != presetsByGroup.end() ? static_cast<int>(group->second.size()) : 0;
}

void MenuComponent::onScrollSliderChanged()
{
    // The range counts the entries shown; an empty list does not scroll.
    scrollOffset = menuScrollOffset(slider.currentValue, std::max(shownListSize(), 1));
    repaint();
}

void MenuComponent::showPresetsList()
{
    listMode = 0;
    // Every list switch sets the slider to 1 and republishes through updateButtonColours.
    slider.setValue(1.0f);
    updateButtonColours();
    repaint();
}

void MenuComponent::showThemesList()
{
    listMode = 1;
    slider.setValue(1.0f);
    updateButtonColours();
    repaint();
}

void MenuComponent::makePresetSaveChooser()
{
    const juce::File folder(presetManager.getPresetIO().getPresetFolder());
    // The chooser is kept in fileChooser so it lives as long as the asynchronous dialog, and a new
    // one replaces any earlier one. The final true asks for the operating system's native dialog
    // where one exists.
    fileChooser =
        std::make_unique<juce::FileChooser>("Please enter the name of the preset to save", folder, "*.preset", true);
}

void MenuComponent::saveCurrentSettingsAsPreset()
{
    makePresetSaveChooser();
    // The SafePointer becomes null if the menu is deleted, so a dialog that completes afterwards
    // does nothing.
    juce::Component::SafePointer<MenuComponent> self(this);
    fileChooser->launchAsync(juce::FileBrowserComponent::saveMode,
                             [self](const juce::FileChooser& chooser)
                             {
                                 if (self != nullptr)
                                     self->onPresetSaveChosen(chooser);
                             });
}

void MenuComponent::onPresetSaveChosen(const juce::FileChooser& chooser)
{
    // A dismissed dialog completes with no file: nothing is saved and nothing changes.
    const auto chosen = chooser.getResult();
    if (chosen == juce::File())
        return;
    presetManager.savePreset(chosen);
    // The groups are rebuilt so the new file shows up in its group at once.
    rebuildPresetGroups();
    repaint();
}

void MenuComponent::openPresetsFolder()
{
    if (revealFolder)
        revealFolder(juce::File(presetManager.getPresetIO().getPresetFolder()).getParentDirectory());
}

void MenuComponent::mouseMove(const juce::MouseEvent& event)
{
    BaseComponent::mouseMove(event);
    if (listMode == 1)
    {
        updateHoveredItem(event);
        return;
    }
    // Both values are reset first, so a pointer outside both columns leaves no row hovered.
    hoveredRow = -1;
    hoveredColumn = 0;
    // The pointer's x in the top level's coordinates, where the columns' bounds are.
    const int px = getX() + event.x;
    const float y = static_cast<float>(event.y);
    // The row height comes from the top level's width, the same value drawPresetList gets through
    // topLevelWidth.
    const float rowHeight =
        menuRowHeight(getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth());
    const auto groups = backgroundPresetGroups.getBounds();
    const auto presets = backgroundPresets.getBounds();
    // Strict comparisons leave the column edges unhovered. The groups column never scrolls (offset
    // 0), while the presets column uses scrollOffset.
    if (groups.getX() < px && px < groups.getRight())
    {
        hoveredColumn = 1;
        hoveredRow = menuRowAt(y, rowHeight, 0.0f);
    }
    else if (presets.getX() < px && px < presets.getRight())
    {
        hoveredColumn = 2;
        hoveredRow = menuRowAt(y, rowHeight, scrollOffset);
    }
    repaint();
}

void MenuComponent::updateHoveredItem(const juce::MouseEvent& event)
{
    hoveredRow = -1;
    const int px = getX() + event.x;
    const float rowHeight =
        menuRowHeight(getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth());
    // A theme row counts as hovered only right of the themes panel's left edge and left of 90 % of
    // the menu's width.
    if (backgroundThemes.getX() < px && event.x < static_cast<int>(0.9f * static_cast<float>(getWidth())))
        hoveredRow = menuRowAt(static_cast<float>(event.y), rowHeight, scrollOffset);
    repaint();
}

void MenuComponent::mouseExit(const juce::MouseEvent& event)
{
    BaseComponent::mouseExit(event);
    // Clearing the hover means a mouseUp with no later move selects nothing.
    hoveredRow = -1;
    hoveredColumn = 0;
}

void MenuComponent::mouseUp(const juce::MouseEvent& event)
{
    BaseComponent::mouseUp(event);
    if (!isOpen)
        return;
    // The handler table is indexed by list mode: 1 picks the theme handler, and any other value
    // picks the preset handler.
    static constexpr void (MenuComponent::*handlers[])(const juce::MouseEvent&) = { &MenuComponent::onPresetClicked,
                                                                                    &MenuComponent::onThemeClicked };
    (this->*handlers[listMode == 1 ? 1 : 0])(event);
}

void MenuComponent::onPresetClicked(const juce::MouseEvent&)
{
    // The click acts on the row hovered at the last move, not on the event's own position.
    const int row = hoveredRow;
    if (hoveredColumn == 1)
    {
        if (row >= 0 && row < static_cast<int>(groupNames.size()))
        {
            // Choosing a group only changes selectedGroup; the names column then lists that
            // group's entries.
            selectedGroup = groupNames[static_cast<size_t>(row)];
            publishDrawState();
            topLevel.repaint();
        }
        return;
    }
    if (hoveredColumn != 2)
        return;
    const auto group = presetsByGroup.find(selectedGroup);
    if (group == presetsByGroup.end() || row < 0 || row >= static_cast<int>(group->second.size()))
        return;
    const auto entry = group->second[static_cast<size_t>(row)];
    // Incompatible presets are listed but not loaded; the snapshot is republished in both cases.
    if (entry.compatible)
        presetManager.loadPreset(entry);
    publishDrawState();
    topLevel.repaint();
}

void MenuComponent::onThemeClicked(const juce::MouseEvent&)
{
    const auto themes = themeProvider.getThemeInfos();
    const int row = hoveredRow;
    if (themes == nullptr || row < 0 || row >= static_cast<int>(themes->size()))
        return;
    const auto entry = (*themes)[static_cast<size_t>(row)];
    // Incompatible themes are ignored and trigger no republish.
    if (!entry.compatible)
        return;
    themeProvider.loadTheme(entry.path);
    publishDrawState();
    topLevel.repaint();
}

void MenuComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The wheel event is passed to the slider in the slider's own coordinates, so scrolling goes
    // through onScrollSliderChanged.
    if (isOpen)
        slider.mouseWheelMove(event.getEventRelativeTo(&slider), wheel);
}

void MenuComponent::newOpenGLContextCreated()
{
    // The panels and the crossout are not added to the top level in addComponents, so the menu
    // hands each of them the new context itself.
    BaseComponent::newOpenGLContextCreated();
    for (auto* panel : { &background, &backgroundLeft, &backgroundPresetGroups, &backgroundPresets, &backgroundThemes })
        panel->newOpenGLContextCreated();
    crossout.newOpenGLContextCreated();
}

void MenuComponent::renderOpenGL()
{
    if (!isOpen)
        return;
    // One snapshot is held for the whole frame, so lists, bounds and colours stay consistent even
    // if a new one is published meanwhile.
    const auto state = currentDrawState();
    if (state == nullptr)
        return;
    background.renderOpenGL();
    backgroundLeft.renderOpenGL();
    // The themes view draws only its own panel, while the presets view draws both column panels.
    if (state->listMode == 1)
    {
        backgroundThemes.renderOpenGL();
        drawThemeList(*state);
    }
    else
    {
        backgroundPresetGroups.renderOpenGL();
        backgroundPresets.renderOpenGL();
        drawPresetList(*state);
    }
}

void MenuComponent::drawRow(const std::string& name, juce::Rectangle<int> box, Color colour, bool crossedOut)
{
    // Every text setting is set for each row, so nothing carries over from earlier use of the
    // shared renderer.
    auto& text = *context.textRenderer;
    text.setFontName("OpenSansRegular");
    text.setHorizontalAlignment(0);
    text.setVerticalAlignment(1);
    text.setFitMode(1);
    text.setScale(1.0f);
    text.setColor(colour);
    const auto wide = utf8ToWideReplacing(name, L'\uFFFD');
    text.setText(wide);
    text.setDrawBounds(box);
    text.renderAndPark();
    // The crossout is sized from the measured text width, so it covers just the drawn name.
    if (crossedOut)
        crossout.drawAt(menuCrossoutBounds(box, text.measureText(wide, 0.0f)), colour);
}

void MenuComponent::drawPresetList(const DrawState& state)
{
    const float rowHeight = menuRowHeight(state.topLevelWidth);
    const int hoverColumn = hoveredColumn;
    const int hoverRow = hoveredRow;
    const float offset = scrollOffset;
    const auto& config = state.config;

    // The text width is the column's width factor times the menu width, less 30 pixels; an
    // 800-pixel menu with factor 0.25 gives 170.
    const int groupWidth =
        static_cast<int>(static_cast<float>(state.menuWidth) * config.presetsGroupsBackground.widthFactor) - 30;
    for (size_t i = 0; i < state.groupNames.size(); ++i)
    {
        const auto& name = state.groupNames[i];
        Color colour = name == state.selectedGroup ? config.buttonSelected : config.buttonDisabled;
        if (hoverColumn == 1 && hoverRow == static_cast<int>(i))
            colour = config.button;
        drawRow(name,
                menuRowBox(state.groupsColumn.getX(), state.groupsColumn.getY(), groupWidth, static_cast<int>(i),
                           rowHeight, 0.0f),
                colour, false);
    }

    const auto group = state.presetsByGroup.find(state.selectedGroup);
    if (group == state.presetsByGroup.end())
        return;
    const int presetWidth =
        static_cast<int>(static_cast<float>(state.menuWidth) * config.presetsNamesBackground.widthFactor) - 30;
    for (size_t i = 0; i < group->second.size(); ++i)
    {
        const auto& entry = group->second[i];
        // The current preset is matched by name. Incompatible rows are crossed out and never
        // highlighted on hover, in line with onPresetClicked, which does not load them.
        Color colour = entry.name == state.currentPresetName ? config.buttonSelected : config.buttonDisabled;
        if (entry.compatible && hoverColumn == 2 && hoverRow == static_cast<int>(i))
            colour = config.button;
        drawRow(entry.name,
                menuRowBox(state.presetsColumn.getX(), state.presetsColumn.getY(), presetWidth, static_cast<int>(i),
                           rowHeight, offset),
                colour, !entry.compatible);
    }
}

void MenuComponent::drawThemeList(const DrawState& state)
{
    if (state.themes == nullptr)
        return;
    const float rowHeight = menuRowHeight(state.topLevelWidth);
    const int hoverRow = hoveredRow;
    const float offset = scrollOffset;
    const auto& config = state.config;
    // Theme rows are half the menu width less 10 pixels; an 800-pixel menu gives 390.
    const int width = state.menuWidth / 2 - 10;
    for (size_t i = 0; i < state.themes->size(); ++i)
    {
        const auto& entry = (*state.themes)[i];
        // Each entry's path is compared with the snapshot's currentTheme; hovered compatible rows
        // take the button colour, and incompatible rows are crossed out.
        Color colour = entry.path == state.currentTheme ? config.buttonSelected : config.buttonDisabled;
        if (entry.compatible && hoverRow == static_cast<int>(i))
            colour = config.button;
        drawRow(entry.name,
                menuRowBox(state.themesColumn.getX(), state.themesColumn.getY(), width, static_cast<int>(i), rowHeight,
                           offset),
                colour, !entry.compatible);
    }
}
