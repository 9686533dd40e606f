#include "support/ControlScene.h"
#include "support/GLTestWindow.h"
#include "support/MessagePump.h"
#include "tests/ui/editor/EditorHarness.h"

#include "processor/files/DataFolder.h"
#include "processor/files/FileSystemPath.h"
#include "processor/presets/PresetManager.h"
#include "ui/editor/header/MenuRows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// A file name that is not UTF-8: a byte that starts no sequence, then a sequence cut off before its last byte.
const std::string malformedStem = "Bad\xFF"
                                  "Cut\xE2\x82"
                                  "End";
// What a label shows of it: the valid parts, with one replacement character for each byte that starts no
// well-formed sequence.
const std::wstring shownName = L"Bad\uFFFDCut\uFFFD\uFFFDEnd";

class MalformedName : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        removeEditorSettings();
        presets = getBaseDataFolder("tessel").getChildFile("presets");
        removePresets();
        ASSERT_TRUE(presets.createDirectory());
    }

    void TearDown() override
    {
        if (harness.editor != nullptr)
            harness.close();
        if (harness.probe != nullptr)
        {
            EXPECT_EQ(harness.probe->takeGLErrors(), std::vector<std::string>{});
        }
        removePresets();
        removeEditorSettings();
    }

    // Through std::filesystem: juce::File cannot name a file whose name is not UTF-8.
    void removePresets() const
    {
        std::filesystem::remove_all(toFileSystemPath(presets.getFullPathName().toStdString()));
    }

    PresetManager& manager() { return harness.processor.getPresetManager(); }

    // Saves the current settings as a preset under a file name given as bytes (the file system takes any).
    void writePreset(const std::string& stem)
    {
        const auto saved = presets.getChildFile("saved.preset");
        manager().savePreset(saved);
        const auto target = presets.getFullPathName().toStdString() + "/" + stem + ".preset";
        ASSERT_EQ(std::rename(saved.getFullPathName().toRawUTF8(), target.c_str()), 0) << target;
        manager().refreshPresetList();
    }

    // The text colour's pixels inside the area of the last frame.
    static int pixelsOfColour(const ReadBackFrame& frame, juce::Rectangle<int> area, Color colour)
    {
        const auto expected = rgbOf(colour);
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += nearRgb(frame.rgb(x, y), expected, 12) ? 1 : 0;
        return count;
    }

    juce::File presets;
    EditorHarness harness;
};
} // namespace

// A preset whose file name is not UTF-8 is listed under a name that leads back to its file, loads, and is shown in
// the header and in the menu with its valid parts and replacement characters; nothing fails while it is drawn.
TEST_F(MalformedName, APresetFileNameThatIsNotUtf8IsShownWithItsValidPartsInTheHeaderAndTheMenu)
{
    writePreset("Good");
    writePreset(malformedStem);
    const auto list = manager().getPresets();
    ASSERT_EQ(list->size(), 2u);
    // Byte order of the paths: "Bad..." before "Good"; both are in the group "User", so these are the menu's rows.
    ASSERT_EQ(list->at(1).name, "Good");
    const auto& entry = list->at(0);
    EXPECT_EQ(entry.name, malformedStem);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(entry.path))) << "the entry names its file";

    ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
    auto view = harness.view();
    auto document = builtInConfigDocument();
    document["bloom"]["intensity"] = 0.0; // the theme's exact colours in the frames
    auto& themes = harness.editor->getUIConfigProvider();
    themes.loadTheme(writeTheme("malformed-bloom0.json", document));
    ::testing::internal::CaptureStderr();
    manager().loadPreset(entry);
    pumpMessagesUntil([] { return false; }, 100);
    EXPECT_EQ(manager().getCurrentPresetInfo().path, entry.path);
    EXPECT_EQ(view.header().getPresetLabelText(), shownName);
    view.component().hideTooltip();
    const auto headerFrame = harness.render();

    mouse::click(view.header().menuButton, { 3, 3 });
    auto& menu = view.menu();
    ASSERT_TRUE(menu.isOpen.load());
    // The menu opens on the group "Factory"; both presets are in "User", its only group, which is chosen first.
    ASSERT_EQ(menu.groupNames, std::vector<std::string>{ "User" });
    const auto& groups = menu.backgroundPresetGroups;
    const auto userRow = menuRowBox(groups.getX(), groups.getY(), 60, 0, menuRowHeight(512), 0.0f);
    const auto inMenu = juce::Point<int>(userRow.getX() + 10, userRow.getCentreY()) - menu.getPosition();
    mouse::enter(menu);
    mouse::move(menu, inMenu);
    mouse::click(menu, inMenu);
    const auto menuFrame = harness.render();
    const auto logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged, "") << "nothing failed while loading or drawing";

    // The label's text is drawn in the header's preset text colour (the valid parts and the replacements).
    EXPECT_GT(
        pixelsOfColour(headerFrame, view.header().presetField.getBounds(), themes.config.header.colors.presetNameText),
        20);
    // The menu marks the current preset (the malformed name, first) in the selected colour, and only that one.
    const auto& names = menu.backgroundPresets;
    const auto row = [&names](int index)
    { return menuRowBox(names.getX(), names.getY(), names.getWidth() - 30, index, menuRowHeight(512), 0.0f); };
    EXPECT_GT(pixelsOfColour(menuFrame, row(0), themes.config.menu.buttonSelected), 5);
    EXPECT_EQ(pixelsOfColour(menuFrame, row(1), themes.config.menu.buttonSelected), 0);
}
