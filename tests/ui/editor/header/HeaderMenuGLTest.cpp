#include "support/ControlScene.h"
#include "support/MessagePump.h"

#include "processor/AudioPluginAudioProcessor.h"
#include "processor/files/DataFolder.h"
#include "processor/presets/PresetManager.h"
#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/UIConfig.h"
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
// The header and the menu as the editor holds them, over a real processor (its preset manager) and a real theme
// provider, in a 512 x 456 window: the menu covers the display area while it is open.
class HeaderMenuScene : public ControlScene
{
public:
    explicit HeaderMenuScene(AudioPluginAudioProcessor& owner) : ControlScene(512, 456), processor(owner)
    {
        bloom.intensity = 0.0f; // exact colours in the frames read back
        addComponent(menu);
        menu.addComponents();
        header.addComponents();
        provider.addListener(
            [this](const UIConfig& c)
            {
                menu.applyConfig(c.menu);
                header.applyColours(c.header.colors);
                relayout();
            });
        provider.loadTheme("");
    }

    ~HeaderMenuScene() override { window.detach(); }

    PresetManager& getPresetManager() override { return processor.getPresetManager(); }
    void relayout() override
    {
        menu.setBounds(menu.isOpen ? displayArea : juce::Rectangle<int>());
        header.resized(window.getLocalBounds());
    }
    void toggleMenu() override
    {
        menu.isOpen = !menu.isOpen;
        relayout();
        if (menu.isOpen)
        {
            menu.rebuildPresetGroups();
            provider.rescanThemes();
        }
        menu.updateButtonColours();
    }
    void closeMenu() override
    {
        if (!menu.isOpen)
            return;
        menu.isOpen = false;
        relayout();
        menu.updateButtonColours();
    }

    const juce::Rectangle<int> displayArea{ 44, 32, 423, 192 };
    AudioPluginAudioProcessor& processor;
    UIConfigProvider provider;
    ExplanationConfig explanations = loadExplanationConfig();
    MenuComponent menu{ context, *this, processor.getPresetManager(), provider, provider.config.menu };
    HeaderGroup header{ *this, provider.config.header, explanations, "TESSEL" };
};

Color colourOf(const std::array<int, 3>& p)
{
    return { static_cast<float>(p[0]) / 255.0f, static_cast<float>(p[1]) / 255.0f, static_cast<float>(p[2]) / 255.0f,
             1.0f };
}

bool sameColour(const std::array<int, 3>& pixel, Color expected, int tolerance = 1)
{
    const int r = juce::roundToInt(expected.red * 255.0f), g = juce::roundToInt(expected.green * 255.0f),
              b = juce::roundToInt(expected.blue * 255.0f);
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance
           && std::abs(pixel[2] - b) <= tolerance;
}

class HeaderMenuGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        presets = juce::File(getBaseDataFolder("tessel").getChildFile("presets"));
        themes = getBaseDataFolder("tessel").getChildFile("themes");
        presets.deleteRecursively();
        themes.deleteRecursively();
        presets.createDirectory();
        themes.createDirectory();
        processor = std::make_unique<AudioPluginAudioProcessor>();
        scene = std::make_unique<HeaderMenuScene>(*processor);
        ASSERT_TRUE(scene->attach()) << "no OpenGL 4.1 context";
        scene->relayout();
    }

    void TearDown() override
    {
        if (scene == nullptr)
            return;
        scene->window.detach();
        EXPECT_EQ(scene->window.takeGLErrors(), std::vector<std::string>{});
        scene.reset();
        presets.deleteRecursively();
        themes.deleteRecursively();
    }

    PresetManager& manager() { return processor->getPresetManager(); }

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

    juce::File writeTheme(const std::string& relativePath, const char* menuBackground)
    {
        auto document = getDefaultLayoutJson();
        document.merge_patch(nlohmann::json::parse(getBuiltInThemeText()));
        document["menu"]["colors"]["separatorColor"] = { menuBackground };
        document["bloom"]["intensity"] = 0.0;
        const auto file = themes.getChildFile(juce::String(relativePath));
        file.getParentDirectory().createDirectory();
        file.replaceWithText(document.dump());
        return file;
    }

    std::wstring label() const { return scene->header.getPresetLabelText(); }

    // The centre of row `row` of a menu column, in the window.
    juce::Point<int> rowCentre(const BaseComponent& column, int row, float scroll = 0.0f) const
    {
        const auto box = menuRowBox(column.getX(), column.getY(), 60, row, menuRowHeight(512), scroll);
        return { box.getX() + 10, box.getCentreY() };
    }

    // Moves the pointer onto a point of the window over the open menu and clicks there.
    void clickMenuAt(juce::Point<int> inWindow)
    {
        const auto local = inWindow - scene->menu.getPosition();
        mouse::enter(scene->menu);
        mouse::move(scene->menu, local);
        mouse::click(scene->menu, local);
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
        scene->render();
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (sameColour(scene->pixel(x, y), colour, 12))
                    return true;
        return false;
    }

    juce::File presets, themes;
    std::unique_ptr<AudioPluginAudioProcessor> processor;
    std::unique_ptr<HeaderMenuScene> scene;
};
} // namespace

TEST_F(HeaderMenuGL, HeaderShowsTheTitleAndTheCurrentPresetWithItsModifiedMark)
{
    writePreset("Bright", "Factory");
    EXPECT_EQ(label(), L"Bright");
    EXPECT_EQ(scene->header.titleLabel.getText(), L"TESSEL");

    auto* feedback = scene->processor.getApvtsInterface().getParameter("Mode A Feedback");
    feedback->setValueNotifyingHost(feedback->getValue() * 0.5f + 0.1f);
    ASSERT_TRUE(pumpMessagesUntil([this] { return label() == L"*Bright"; })) << juce::String(label().c_str());

    scene->header.selectNextPreset(); // the only preset: loaded again, which clears the mark
    ASSERT_TRUE(pumpMessagesUntil([this] { return label() == L"Bright"; }));

    // Layout at 512 x 456: the field's middle line carries the label.
    EXPECT_EQ(scene->header.presetField.getBounds(), juce::Rectangle<int>(360, 6, 128, 19));
    EXPECT_EQ(scene->header.presetLabel.getBounds(), juce::Rectangle<int>(368, 15, 112, 0));
    EXPECT_EQ(scene->header.background.getX(), 0);
    EXPECT_EQ(scene->header.background.getWidth(), 512);

    // The header's background and the preset field in their theme colours.
    scene->render();
    EXPECT_TRUE(sameColour(scene->pixel(100, 3), scene->provider.config.header.colors.background));
    EXPECT_TRUE(sameColour(scene->pixel(470, 8), scene->provider.config.header.colors.presetNameBackground));
}

TEST_F(HeaderMenuGL, ArrowsStepThroughCompatiblePresetsWithWrapAround)
{
    writePreset("a", "Factory");
    writePreset("b", "Factory", false);
    writePreset("c", "Factory");
    manager().loadPreset(manager().getPresets()->at(0));
    ASSERT_EQ(label(), L"a");

    const auto clickArrow = [this](ButtonComponent& arrow) { mouse::click(arrow, { 2, 2 }); };
    clickArrow(scene->header.nextArrow);
    EXPECT_EQ(label(), L"c"); // "b" is of an unsupported version
    clickArrow(scene->header.nextArrow);
    EXPECT_EQ(label(), L"a"); // wraps around
    clickArrow(scene->header.previousArrow);
    EXPECT_EQ(label(), L"c");
    clickArrow(scene->header.previousArrow);
    EXPECT_EQ(label(), L"a");

    // A current preset of an unsupported version is passed over, not reloaded; it shows no name.
    manager().loadPreset(manager().getPresets()->at(1));
    EXPECT_EQ(label(), L"");
    clickArrow(scene->header.nextArrow);
    EXPECT_EQ(label(), L"c");
}

TEST_F(HeaderMenuGL, StateRestoredOnAnotherThreadReachesTheLabelOnTheMessageThreadOnly)
{
    writePreset("Restored", "Factory");
    writePreset("Other", "Factory");
    juce::MemoryBlock state;
    manager().loadPreset(manager().getPresets()->at(1));
    processor->getStateInformation(state);
    manager().loadPreset(manager().getPresets()->at(0));
    ASSERT_EQ(label(), L"Other");

    const auto restoreOnHostThread = [&]
    {
        std::thread host([&] { processor->setStateInformation(state.getData(), static_cast<int>(state.getSize())); });
        host.join();
    };
    restoreOnHostThread();
    EXPECT_EQ(label(), L"Other"); // nothing touched the label off the message thread
    ASSERT_TRUE(pumpMessagesUntil([this] { return label() == L"Restored"; }));

    // A restore whose report is still on its way when the editor closes calls nothing into the destroyed header.
    manager().loadPreset(manager().getPresets()->at(0));
    restoreOnHostThread();
    scene.reset();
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

    mouse::click(scene->header.menuButton, { 3, 3 });
    ASSERT_TRUE(scene->menu.isOpen.load());
    EXPECT_EQ(scene->menu.getBounds(), scene->displayArea);
    EXPECT_EQ(scene->header.menuButton.currentValue.load(), 0.0f); // never stays on
    EXPECT_EQ(scene->menu.groupNames, (std::vector<std::string>{ "Factory", "User" }));

    const auto& config = scene->provider.config.menu;
    auto& groups = scene->menu.backgroundPresetGroups;
    auto& names = scene->menu.backgroundPresets;
    EXPECT_TRUE(rowHasColour(groups, 0, config.buttonSelected)); // "Factory" is the selected group
    EXPECT_TRUE(rowHasColour(names, 0, config.buttonSelected));  // "Alpha" is current

    // "Beta" is struck through in its text colour: a bar across the row's middle.
    scene->render();
    const auto beta = menuRowBox(names.getX(), names.getY(), 60, 1, menuRowHeight(512), 0.0f);
    const int barY = beta.getY() + static_cast<int>(0.51675f * static_cast<float>(beta.getHeight()));
    int barPixels = 0;
    for (int x = beta.getX(); x < beta.getX() + 25; ++x)
        barPixels += sameColour(scene->pixel(x, barY), config.buttonDisabled) ? 1 : 0;
    EXPECT_GE(barPixels, 20);

    // A click on an incompatible entry loads nothing; on the other group, then on its preset, loads that one.
    clickMenuAt(rowCentre(names, 1));
    EXPECT_EQ(manager().getCurrentPresetInfo().name, "Alpha");
    clickMenuAt(rowCentre(groups, 1));
    EXPECT_EQ(scene->menu.selectedGroup, "User");
    clickMenuAt(rowCentre(names, 0));
    EXPECT_EQ(manager().getCurrentPresetInfo().name, "Gamma");
    EXPECT_EQ(label(), L"Gamma");
    EXPECT_TRUE(scene->menu.isOpen.load()); // the menu stays open after a click
    mouse::exit(scene->menu);               // the row under the pointer shows the pointer colour
    EXPECT_TRUE(rowHasColour(names, 0, config.buttonSelected));

    mouse::click(scene->header.presetField, { 3, 3 }); // a second click closes it
    EXPECT_FALSE(scene->menu.isOpen.load());
    EXPECT_EQ(scene->menu.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ(scene->menu.presetsButton.getBounds(), juce::Rectangle<int>());
}

TEST_F(HeaderMenuGL, ThemesAreListedMarkedAndApplied)
{
    const auto red = writeTheme("Red.json", "#FF0000");
    writeTheme("more/Green.json", "#00FF00");
    mouse::click(scene->header.menuButton, { 3, 3 });
    mouse::click(scene->menu.themesButton, { 5, 5 });
    ASSERT_EQ(scene->menu.listMode, 1);
    const auto& config = scene->provider.config.menu;
    EXPECT_TRUE(areaHasColour(scene->menu.themesButton.getBounds(), config.buttonSelected)); // the shown list's button
    EXPECT_FALSE(areaHasColour(scene->menu.presetsButton.getBounds(), config.buttonSelected));

    auto infos = *scene->provider.getThemeInfos();
    ASSERT_EQ(infos.size(), 2u); // the theme in the subfolder is listed too
    int redRow = infos[0].path == red.getFullPathName().toStdString() ? 0 : 1;
    clickMenuAt(rowCentre(scene->menu.backgroundThemes, redRow));
    EXPECT_EQ(scene->provider.getCurrentThemeName(), red.getFullPathName().toStdString());

    // The new theme's colour shows between the columns, and the current theme is marked.
    mouse::exit(scene->menu);
    scene->render();
    EXPECT_TRUE(sameColour(scene->pixel(scene->menu.backgroundThemes.getX() - 2, 100), Color(1.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(rowHasColour(scene->menu.backgroundThemes, redRow, config.buttonSelected));

    // The scroll range counts both entries: the bottom of the slider moves the list up by one row.
    scene->menu.slider.setValue(0.0f);
    EXPECT_FLOAT_EQ(scene->menu.scrollOffset.load(), 1.0f);
    mouse::click(scene->menu.presetsButton, { 5, 5 });
    EXPECT_FLOAT_EQ(scene->menu.scrollOffset.load(), 0.0f); // choosing a list scrolls to the top
    scene->menu.slider.setValue(0.0f);
    EXPECT_FLOAT_EQ(scene->menu.scrollOffset.load(), 0.0f); // no presets: never a negative range
}

TEST_F(HeaderMenuGL, SavePresetGoesThroughTheChooserAndOpenFolderRevealsTheDataFolder)
{
    mouse::click(scene->header.menuButton, { 3, 3 });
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
    mouse::click(scene->menu.savePresetButton, { 5, 5 });
    ASSERT_TRUE(completeChooser("Ignored", 0));
    EXPECT_TRUE(deliverPostedMessages());
    EXPECT_FALSE(presets.getChildFile("Ignored.preset").exists());
    EXPECT_EQ(manager().getCurrentPresetPath(), "");

    mouse::click(scene->menu.savePresetButton, { 5, 5 });
    ASSERT_TRUE(completeChooser("Saved Here", 1));
    ASSERT_TRUE(pumpMessagesUntil([this] { return presets.getChildFile("Saved Here.preset").existsAsFile(); }));
    ASSERT_TRUE(pumpMessagesUntil([this] { return !scene->menu.groupNames.empty(); }));
    EXPECT_EQ(scene->menu.groupNames, std::vector<std::string>{ "User" }); // saved presets are the user's
    EXPECT_EQ(scene->menu.presetsByGroup["User"].at(0).name, "Saved Here");
    EXPECT_EQ(label(), L"Saved Here");

    std::vector<juce::File> revealed;
    scene->menu.revealFolder = [&](const juce::File& f) { revealed.push_back(f); };
    mouse::click(scene->menu.openFolderButton, { 5, 5 });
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
    scene->toggleMenu();
    const auto before = deadChildren();
    mouse::click(scene->menu.openFolderButton, { 5, 5 });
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
