#include "support/ControlScene.h"
#include "support/GLFrameProbe.h"
#include "support/MessagePump.h"
#include "tests/ui/editor/EditorHarness.h"

#include "processor/AudioPluginAudioProcessor.h"
#include "processor/files/DataFolder.h"
#include "processor/presets/PresetManager.h"
#include "processor/settings/UIConfigProvider.h"
#include "ui/editor/header/HeaderGroup.h"
#include "ui/editor/header/MenuComponent.h"
#include "ui/editor/header/MenuRows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool sameColour(const std::array<int, 3>& pixel, Color expected, int tolerance = 1)
{
    return nearRgb(pixel, rgbOf(expected), tolerance);
}

// The header and the menu of the real editor at its built-in size of 512 x 456, over its processor's preset manager
// and its theme provider, with a theme without glow (colours exact) loaded from outside the themes folder, so that
// the menu does not list it. The open menu covers the display area; the top level fills the window.
class HeaderMenuGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        removeEditorSettings();
        presets = editorDataFolder().getChildFile("presets");
        themes = editorDataFolder().getChildFile("themes");
        presets.deleteRecursively();
        themes.deleteRecursively();
        presets.createDirectory();
        themes.createDirectory();
        harness = std::make_unique<EditorHarness>();
        ASSERT_TRUE(harness->open()) << "the editor got no OpenGL 4.1 context";
        ASSERT_EQ(top().getBounds(), juce::Rectangle<int>(0, 0, 512, 456));
        auto document = builtInConfigDocument();
        document["bloom"]["intensity"] = 0.0;
        const auto withoutGlow = editorDataFolder().getChildFile("header-menu-bloom0.json");
        withoutGlow.replaceWithText(document.dump());
        provider().loadTheme(withoutGlow.getFullPathName().toStdString());
    }

    void TearDown() override
    {
        if (harness == nullptr)
            return;
        harness->close();
        if (harness->probe != nullptr)
        {
            EXPECT_EQ(harness->probe->takeGLErrors(), std::vector<std::string>{});
        }
        harness.reset();
        presets.deleteRecursively();
        themes.deleteRecursively();
        removeEditorSettings();
    }

    PresetManager& manager() { return harness->processor.getPresetManager(); }
    OpenGLTopLevelComponent& top() { return harness->top(); }
    HeaderGroup& header() { return harness->view().header(); }
    MenuComponent& menu() { return harness->view().menu(); }
    UIConfigProvider& provider() { return harness->editor->getUIConfigProvider(); }
    std::array<int, 3> pixel(int x, int y) const { return frame.rgb(x, y); }
    void render() { frame = harness->render(); }

    // Saves the current settings as a preset, then gives it a group and a version of its own.
    juce::File writePreset(const std::string& fileName, const std::string& group, bool compatible = true)
    {
        const auto file = presets.getChildFile(fileName + ".preset");
        manager().savePreset(file);
        auto document = nlohmann::json::parse(file.loadFileAsString().toStdString());
        document["group"] = group;
        if (!compatible)
            document["version"] = "v0.0.1";
        file.replaceWithText(document.dump());
        manager().refreshPresetList();
        return file;
    }

    // A theme in the themes folder (at a path relative to it) with its own colour between the menu's columns.
    juce::File writeMenuTheme(const std::string& relativePath, const char* separator)
    {
        auto document = builtInConfigDocument();
        document["menu"]["colors"]["separatorColor"] = { separator };
        document["bloom"]["intensity"] = 0.0;
        return juce::File(writeTheme(relativePath, document));
    }

    std::wstring label() { return header().getPresetLabelText(); }

    // The centre of row `row` of a menu column, in the window.
    juce::Point<int> rowCentre(const BaseComponent& column, int row, float scroll = 0.0f) const
    {
        const auto box = menuRowBox(column.getX(), column.getY(), 60, row, menuRowHeight(512), scroll);
        return { box.getX() + 10, box.getCentreY() };
    }

    // Moves the pointer onto a point of the window over the open menu and clicks there.
    void clickMenuAt(juce::Point<int> inWindow)
    {
        const auto local = inWindow - menu().getPosition();
        mouse::enter(menu());
        mouse::move(menu(), local);
        mouse::click(menu(), local);
    }

    bool rowHasColour(const BaseComponent& column, int row, Color colour)
    {
        return areaHasColour(
            menuRowBox(column.getX(), column.getY(), column.getWidth() - 30, row, menuRowHeight(512), 0.0f), colour);
    }

    // Whether some pixel of the area has the colour of a text drawn in it (glyph interiors come within a few steps
    // of it; the theme's other text colours are far from each other).
    bool areaHasColour(juce::Rectangle<int> box, Color colour)
    {
        render();
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (sameColour(pixel(x, y), colour, 12))
                    return true;
        return false;
    }

    // The display area at the built-in size, which the open menu covers.
    const juce::Rectangle<int> displayArea{ 44, 32, 423, 192 };
    juce::File presets, themes;
    std::unique_ptr<EditorHarness> harness;
    ReadBackFrame frame;
};
} // namespace

TEST_F(HeaderMenuGL, HeaderShowsTheTitleAndTheCurrentPresetWithItsModifiedMark)
{
    writePreset("Bright", "Factory");
    EXPECT_EQ(label(), L"Bright");
    EXPECT_EQ(header().titleLabel.getText(), L"TESSEL");

    auto* feedback = harness->processor.getApvtsInterface().getParameter("Mode A Feedback");
    feedback->setValueNotifyingHost(feedback->getValue() * 0.5f + 0.1f);
    ASSERT_TRUE(pumpMessagesUntil([this] { return label() == L"*Bright"; })) << juce::String(label().c_str());

    header().selectNextPreset(); // the only preset: loaded again, which clears the mark
    ASSERT_TRUE(pumpMessagesUntil([this] { return label() == L"Bright"; }));

    // Layout at 512 x 456: the field's middle line carries the label.
    EXPECT_EQ(header().presetField.getBounds(), juce::Rectangle<int>(360, 6, 128, 19));
    EXPECT_EQ(header().presetLabel.getBounds(), juce::Rectangle<int>(368, 15, 112, 0));
    EXPECT_EQ(header().background.getX(), 0);
    EXPECT_EQ(header().background.getWidth(), 512);

    // The header's background and the preset field in their theme colours.
    render();
    EXPECT_TRUE(sameColour(pixel(100, 3), provider().config.header.colors.background));
    EXPECT_TRUE(sameColour(pixel(470, 8), provider().config.header.colors.presetNameBackground));
}

TEST_F(HeaderMenuGL, ArrowsStepThroughCompatiblePresetsWithWrapAround)
{
    writePreset("a", "Factory");
    writePreset("b", "Factory", false);
    writePreset("c", "Factory");
    manager().loadPreset(manager().getPresets()->at(0));
    ASSERT_EQ(label(), L"a");

    const auto clickArrow = [this](ButtonComponent& arrow) { mouse::click(arrow, { 2, 2 }); };
    clickArrow(header().nextArrow);
    EXPECT_EQ(label(), L"c"); // "b" is of an unsupported version
    clickArrow(header().nextArrow);
    EXPECT_EQ(label(), L"a"); // wraps around
    clickArrow(header().previousArrow);
    EXPECT_EQ(label(), L"c");
    clickArrow(header().previousArrow);
    EXPECT_EQ(label(), L"a");

    // A current preset of an unsupported version is passed over, not reloaded; it shows no name.
    manager().loadPreset(manager().getPresets()->at(1));
    EXPECT_EQ(label(), L"");
    clickArrow(header().nextArrow);
    EXPECT_EQ(label(), L"c");
}

TEST_F(HeaderMenuGL, StateRestoredOnAnotherThreadReachesTheLabelOnTheMessageThreadOnly)
{
    writePreset("Restored", "Factory");
    writePreset("Other", "Factory");
    juce::MemoryBlock state;
    manager().loadPreset(manager().getPresets()->at(1));
    harness->processor.getStateInformation(state);
    manager().loadPreset(manager().getPresets()->at(0));
    ASSERT_EQ(label(), L"Other");

    const auto restoreOnHostThread = [&]
    {
        std::thread host(
            [&] { harness->processor.setStateInformation(state.getData(), static_cast<int>(state.getSize())); });
        host.join();
    };
    restoreOnHostThread();
    EXPECT_EQ(label(), L"Other"); // nothing touched the label off the message thread
    ASSERT_TRUE(pumpMessagesUntil([this] { return label() == L"Restored"; }));

    // A restore whose report is still on its way when the editor closes calls nothing into the destroyed header.
    manager().loadPreset(manager().getPresets()->at(0));
    restoreOnHostThread();
    harness->close();
    EXPECT_FALSE(static_cast<bool>(manager().onPresetChanged));
    EXPECT_FALSE(static_cast<bool>(manager().onModifiedChanged));
    EXPECT_TRUE(deliverPostedMessages());
    EXPECT_EQ(manager().getCurrentPresetInfo().name, "Restored");
}

TEST_F(HeaderMenuGL, MenuListsGroupsAndPresetsAndLoadsTheOneClicked)
{
    writePreset("Alpha", "Factory");
    writePreset("Beta", "Factory", false);
    writePreset("Gamma", "User");
    manager().loadPreset(manager().getPresets()->at(0));

    mouse::click(header().menuButton, { 3, 3 });
    ASSERT_TRUE(menu().isOpen.load());
    EXPECT_EQ(menu().getBounds(), displayArea);
    EXPECT_EQ(header().menuButton.currentValue.load(), 0.0f); // never stays on
    EXPECT_EQ(menu().groupNames, (std::vector<std::string>{ "Factory", "User" }));

    const auto& config = provider().config.menu;
    auto& groups = menu().backgroundPresetGroups;
    auto& names = menu().backgroundPresets;
    EXPECT_TRUE(rowHasColour(groups, 0, config.buttonSelected)); // "Factory" is the selected group
    EXPECT_TRUE(rowHasColour(names, 0, config.buttonSelected));  // "Alpha" is current

    // "Beta" is struck through in its text colour: a bar across the row's middle.
    render();
    const auto beta = menuRowBox(names.getX(), names.getY(), 60, 1, menuRowHeight(512), 0.0f);
    const int barY = beta.getY() + static_cast<int>(0.51675f * static_cast<float>(beta.getHeight()));
    int barPixels = 0;
    for (int x = beta.getX(); x < beta.getX() + 25; ++x)
        barPixels += sameColour(pixel(x, barY), config.buttonDisabled) ? 1 : 0;
    EXPECT_GE(barPixels, 20);

    // A click on an incompatible entry loads nothing; on the other group, then on its preset, loads that one.
    clickMenuAt(rowCentre(names, 1));
    EXPECT_EQ(manager().getCurrentPresetInfo().name, "Alpha");
    clickMenuAt(rowCentre(groups, 1));
    EXPECT_EQ(menu().selectedGroup, "User");
    clickMenuAt(rowCentre(names, 0));
    EXPECT_EQ(manager().getCurrentPresetInfo().name, "Gamma");
    EXPECT_EQ(label(), L"Gamma");
    EXPECT_TRUE(menu().isOpen.load()); // the menu stays open after a click
    mouse::exit(menu());               // the row under the pointer shows the pointer colour
    EXPECT_TRUE(rowHasColour(names, 0, config.buttonSelected));

    mouse::click(header().presetField, { 3, 3 }); // a second click closes it
    EXPECT_FALSE(menu().isOpen.load());
    EXPECT_EQ(menu().getBounds(), juce::Rectangle<int>());
    EXPECT_EQ(menu().presetsButton.getBounds(), juce::Rectangle<int>());
}

TEST_F(HeaderMenuGL, ThemesAreListedMarkedAndApplied)
{
    const auto red = writeMenuTheme("Red.json", "#FF0000");
    writeMenuTheme("more/Green.json", "#00FF00");
    mouse::click(header().menuButton, { 3, 3 });
    mouse::click(menu().themesButton, { 5, 5 });
    ASSERT_EQ(menu().listMode, 1);
    const auto& config = provider().config.menu;
    EXPECT_TRUE(areaHasColour(menu().themesButton.getBounds(), config.buttonSelected)); // the shown list's button
    EXPECT_FALSE(areaHasColour(menu().presetsButton.getBounds(), config.buttonSelected));

    auto infos = *provider().getThemeInfos();
    ASSERT_EQ(infos.size(), 2u); // the theme in the subfolder is listed too
    int redRow = infos[0].path == red.getFullPathName().toStdString() ? 0 : 1;
    clickMenuAt(rowCentre(menu().backgroundThemes, redRow));
    EXPECT_EQ(provider().getCurrentThemeName(), red.getFullPathName().toStdString());

    // The new theme's colour shows between the columns, and the current theme is marked.
    mouse::exit(menu());
    render();
    EXPECT_TRUE(sameColour(pixel(menu().backgroundThemes.getX() - 2, 100), Color(1.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(rowHasColour(menu().backgroundThemes, redRow, config.buttonSelected));

    // The scroll range counts both entries: the bottom of the slider moves the list up by one row.
    menu().slider.setValue(0.0f);
    EXPECT_FLOAT_EQ(menu().scrollOffset.load(), 1.0f);
    mouse::click(menu().presetsButton, { 5, 5 });
    EXPECT_FLOAT_EQ(menu().scrollOffset.load(), 0.0f); // choosing a list scrolls to the top
    menu().slider.setValue(0.0f);
    EXPECT_FLOAT_EQ(menu().scrollOffset.load(), 0.0f); // no presets: never a negative range
}

TEST_F(HeaderMenuGL, SavePresetGoesThroughTheChooserAndOpenFolderRevealsTheDataFolder)
{
    mouse::click(header().menuButton, { 3, 3 });
    // Completes the save dialog as a person would: types the name into its browser and confirms or dismisses it.
    const auto completeChooser = [](const juce::String& name, int result)
    {
        juce::FileChooserDialogBox* dialog = nullptr;
        const bool shown = pumpMessagesUntil(
            [&]
            {
                auto& desktop = juce::Desktop::getInstance();
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                    if (auto* d = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(i)))
                        dialog = d;
                return dialog != nullptr;
            });
        if (!shown)
            return false;
        std::function<void(juce::Component&)> typeName = [&](juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (auto* browser = dynamic_cast<juce::FileBrowserComponent*>(child))
                    browser->setFileName(name);
                typeName(*child);
            }
        };
        typeName(*dialog);
        dialog->exitModalState(result);
        return true;
    };

    // Cancelled: nothing saved, nothing listed, the current preset unchanged.
    mouse::click(menu().savePresetButton, { 5, 5 });
    ASSERT_TRUE(completeChooser("Ignored", 0));
    EXPECT_TRUE(deliverPostedMessages());
    EXPECT_FALSE(presets.getChildFile("Ignored.preset").exists());
    EXPECT_EQ(manager().getCurrentPresetPath(), "");

    mouse::click(menu().savePresetButton, { 5, 5 });
    ASSERT_TRUE(completeChooser("Saved Here", 1));
    ASSERT_TRUE(pumpMessagesUntil([this] { return presets.getChildFile("Saved Here.preset").existsAsFile(); }));
    ASSERT_TRUE(pumpMessagesUntil([this] { return !menu().groupNames.empty(); }));
    EXPECT_EQ(menu().groupNames, std::vector<std::string>{ "User" }); // saved presets are the user's
    EXPECT_EQ(menu().presetsByGroup["User"].at(0).name, "Saved Here");
    EXPECT_EQ(label(), L"Saved Here");

    std::vector<juce::File> revealed;
    menu().revealFolder = [&](const juce::File& f) { revealed.push_back(f); };
    mouse::click(menu().openFolderButton, { 5, 5 });
    EXPECT_EQ(revealed, std::vector<juce::File>{ getBaseDataFolder("tessel") });
}

namespace
{
// The processes whose parent is this process and that have ended without being waited for.
std::vector<std::string> deadChildren()
{
    std::vector<std::string> dead;
    const auto self = std::to_string(getpid());
    for (const auto& entry : juce::File("/proc").findChildFiles(juce::File::findDirectories, false))
    {
        const auto stat = entry.getChildFile("stat").loadFileAsString().toStdString();
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state, parent;
        rest >> state >> parent;
        if (state == "Z" && parent == self)
            dead.push_back(stat.substr(0, close + 1));
    }
    return dead;
}
} // namespace

TEST_F(HeaderMenuGL, OpenFolderStartsTheFileBrowserAndLeavesNoDeadProcessBehind)
{
    // A file browser that writes the folder it was asked to show, found first on the search path, and nothing
    // else there: the fallbacks after it are not found, as on a machine without a file browser. It writes the
    // folder beside the file and then renames it (by its full path: the search path holds nothing else), so the
    // file never shows before its text.
    const juce::File bin = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tessel-no-browser");
    bin.deleteRecursively();
    ASSERT_TRUE(bin.createDirectory());
    const auto shown = bin.getChildFile("shown.txt");
    const auto browser = bin.getChildFile("xdg-open");
    browser.replaceWithText("#!/bin/sh\nprintf '%s' \"$1\" > '" + shown.getFullPathName() + ".part' && /bin/mv '"
                                + shown.getFullPathName() + ".part' '" + shown.getFullPathName() + "'\nexit 3\n",
                            false, false, "\n");
    ASSERT_EQ(chmod(browser.getFullPathName().toRawUTF8(), 0755), 0);
    const juce::String oldPath = juce::SystemStats::getEnvironmentVariable("PATH", {});
    setenv("PATH", bin.getFullPathName().toRawUTF8(), 1);

    // (JUCE's look and feel leaves dead "gsettings" children of its own; only new ones count.)
    top().toggleMenu();
    const auto before = deadChildren();
    mouse::click(menu().openFolderButton, { 5, 5 });
    const bool ran = pumpMessagesUntil([&] { return shown.existsAsFile(); }, 10000);
    setenv("PATH", oldPath.toRawUTF8(), 1);
    ASSERT_TRUE(ran) << "the file browser was not started";
    EXPECT_EQ(shown.loadFileAsString(), getBaseDataFolder("tessel").getFullPathName());

    // The browser fails and the shell that tries the fallbacks ends at once; none of it may be left to the host
    // (JUCE's own shell stays behind as a dead child within milliseconds; two seconds are watched).
    pumpMessagesUntil([&] { return deadChildren() != before; }, 2000);
    EXPECT_EQ(deadChildren(), before);
    bin.deleteRecursively();
}
