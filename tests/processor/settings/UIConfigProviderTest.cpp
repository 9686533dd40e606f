/*
 * Tests the provider that holds the current UI config, loads themes, lists theme files and
 * notifies listeners. Each test runs in a temporary working directory, so a plugin_ui.json there
 * is what the provider reads at construction. Each test also works against an emptied themes
 * folder inside the data folder. Themes are written as the built-in layout merged with the
 * built-in theme plus one background colour. Lists are sorted by path before checking, because the
 * scan order is not asserted. The tests cover listener order on loadTheme, fallback to the
 * built-in config, recursive listing, non-UTF-8 names, held lists and a concurrent reader.
 */
#include "processor/files/DataFolder.h"
#include "processor/files/FileSystemPath.h"
#include "processor/settings/UIConfigProvider.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
// Merging the built-in theme text over the default layout gives a document with every required
// key. The background is then set as a one-element hex array such as ["#102030"].
nlohmann::json completeTheme(const char* background)
{
    auto document = getDefaultLayoutJson();
    document.merge_patch(nlohmann::json::parse(getBuiltInThemeText()));
    document["colors"]["background"] = { background };
    return document;
}

// Works in a temporary working directory and an empty "themes" folder in the test process's own data folder.
struct UIConfigProviderTest : ::testing::Test
{
    // The order of these members matters. The folder exists before the working directory switches
    // into it. Members are destroyed in reverse order, so the switch is undone before the folder
    // is removed.
    ScopedTemporaryFolder workingFolder;
    ScopedWorkingDirectory workingDirectory{ workingFolder.get() };
    juce::File themes = getBaseDataFolder("tessel").getChildFile("themes");

    void SetUp() override
    {
        // Stops the test before anything is deleted when no data folder path is available.
        ASSERT_FALSE(getBaseDataFolder("tessel").getFullPathName().isEmpty());
        // Clearing first means themes left behind by an earlier failed run cannot show up in the
        // lists.
        removeThemes();
        ASSERT_TRUE(themes.createDirectory().wasOk());
    }

    void TearDown() override { removeThemes(); }

    // Through std::filesystem: juce::File cannot name a file whose name is not UTF-8.
    void removeThemes() const { std::filesystem::remove_all(toFileSystemPath(themes.getFullPathName().toStdString())); }

    juce::File writeTheme(const std::string& relativePath, const std::string& text) const
    {
        // relativePath may hold subfolders, such as "sub/Red.json", so the parent is created
        // before the write.
        const auto file = themes.getChildFile(juce::String(relativePath));
        file.getParentDirectory().createDirectory();
        std::ofstream(file.getFullPathName().toStdString(), std::ios::binary) << text;
        return file;
    }

    static std::vector<LoadableFileInfo> sortedList(const UIConfigProvider& provider)
    {
        // getThemeInfos returns a pointer-like handle to the list. Copying the list here means the
        // sort never touches the provider's own list.
        auto list = *provider.getThemeInfos();
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
        return list;
    }
};
} // namespace

TEST_F(UIConfigProviderTest, StartsFromPluginUiJsonInTheWorkingDirectory)
{
    {
        ::testing::internal::CaptureStdout();
        // With no plugin_ui.json in the working directory, the provider starts silently from the
        // built-in config and lists no themes before a scan.
        UIConfigProvider provider;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(provider.config == getDefaultUIConfig());
        EXPECT_TRUE(provider.getThemeInfos()->empty());
    }
    {
        // A complete document with a 600 x 500 window and a new background is taken field by
        // field.
        auto document = completeTheme("#102030");
        document["initialWindowSize"] = { 600, 500 };
        workingFolder.writeFile("plugin_ui.json", document.dump());
        UIConfigProvider provider;
        EXPECT_EQ(provider.config.initialWindowSize, (WindowSize{ 600, 500 }));
        EXPECT_EQ(provider.config.colors.background, Color::fromHexString("102030"));
    }
    {
        // A zero window size refuses the whole file. The error line names the relative path, and
        // the config stays built-in.
        workingFolder.writeFile("plugin_ui.json", R"({"initialWindowSize": [0, 0]})");
        ::testing::internal::CaptureStdout();
        UIConfigProvider provider;
        const auto printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.rfind("error parsing json file at \"plugin_ui.json\".\n", 0), 0u) << printed;
        EXPECT_TRUE(provider.config == getDefaultUIConfig());
    }
}

TEST_F(UIConfigProviderTest, LoadThemeNotifiesListenersInOrderThenReportsThePath)
{
    UIConfigProvider provider;
    std::vector<std::string> calls;
    // Listeners run in registration order, then onThemeLoaded runs. The second listener records
    // whether it was handed the provider's own config object, so "second 1" means the same address
    // and not a copy.
    provider.addListener([&](const UIConfig& c)
                         { calls.push_back("first " + std::to_string(c.colors.background.red)); });
    provider.addListener([&](const UIConfig& c)
                         { calls.push_back("second " + std::to_string(&c == &provider.config)); });
    provider.onThemeLoaded = [&](const std::string& path) { calls.push_back("loaded " + path); };

    const auto theme = writeTheme("sub/Red.json", completeTheme("#FF0000").dump());
    const auto path = theme.getFullPathName().toStdString();
    provider.loadTheme(path);
    // The red channel is 1.0 for #FF0000, which to_string prints as "1.000000".
    EXPECT_EQ(calls, (std::vector<std::string>{ "first 1.000000", "second 1", "loaded " + path }));
    EXPECT_EQ(provider.config.colors.background, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(provider.getCurrentThemeName(), path);

    // A missing theme: the built-in look reaches every listener, and the path is still reported.
    calls.clear();
    const auto missing = themes.getChildFile("gone.json").getFullPathName().toStdString();
    provider.loadTheme(missing);
    const auto builtInRed = std::to_string(getDefaultUIConfig().colors.background.red);
    EXPECT_EQ(calls, (std::vector<std::string>{ "first " + builtInRed, "second 1", "loaded " + missing }));
    EXPECT_TRUE(provider.config == getDefaultUIConfig());

    // A theme without every required key: the message, then the built-in look.
    calls.clear();
    // The partial file lacks required keys. Loading it prints the error line but still calls both
    // listeners and onThemeLoaded, three calls in all.
    const auto partial = writeTheme("partial.json", R"({"version": "v1.0.0", "colors": {}})");
    ::testing::internal::CaptureStdout();
    provider.loadTheme(partial.getFullPathName().toStdString());
    const auto printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("error parsing json file at \"" + partial.getFullPathName().toStdString() + "\".\n", 0), 0u)
        << printed;
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(provider.config == getDefaultUIConfig());

    // An empty path leaves the current theme name empty.
    provider.loadTheme("");
    EXPECT_EQ(provider.getCurrentThemeName(), "");
}

TEST_F(UIConfigProviderTest, ListsThemesAtAnyDepth)
{
    auto top = completeTheme("#111111");
    top["version"] = "v1.0.0";
    top["name"] = "Night";
    writeTheme("top.json", top.dump());
    auto inner = completeTheme("#222222");
    inner["group"] = "Mine";
    writeTheme("deeper/folder/inner.json", inner.dump());
    auto old = completeTheme("#333333");
    old["version"] = "v0.9.0";
    writeTheme("old.json", old.dump());
    // broken.json is left out of the info list, with a parse error on stderr, and notes.txt is not
    // listed at all. The plain name list further down still includes "broken".
    writeTheme("broken.json", "{\"version\": ");
    writeTheme("notes.txt", "{}");

    UIConfigProvider provider;
    ::testing::internal::CaptureStderr();
    provider.rescanThemes();
    const auto errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("parse error"), std::string::npos) << errors;

    const auto list = sortedList(provider);
    ASSERT_EQ(list.size(), 3u);
    const auto pathOf = [this](const char* relative)
    { return themes.getChildFile(relative).getFullPathName().toStdString(); };

    // Sorted by full path, "deeper/..." comes before "old.json" and "top.json". Without a "name"
    // key the file stem is the name. Without a "group" key the group is "Factory", as old.json
    // shows. An older version marks the entry as not compatible.
    EXPECT_EQ(list[0].path, pathOf("deeper/folder/inner.json"));
    EXPECT_EQ(list[0].name, "inner");
    EXPECT_EQ(list[0].group, "Mine");
    EXPECT_EQ(list[0].version, "v1.0.0");
    EXPECT_TRUE(list[0].compatible);

    EXPECT_EQ(list[1].path, pathOf("old.json"));
    EXPECT_EQ(list[1].group, "Factory");
    EXPECT_FALSE(list[1].compatible);

    EXPECT_EQ(list[2].path, pathOf("top.json"));
    EXPECT_EQ(list[2].name, "Night");
    EXPECT_TRUE(list[2].compatible);

    // Only the folder itself, not its subfolders, for the names.
    EXPECT_EQ(provider.getThemeNames(), (std::vector<std::string>{ "broken", "old", "top" }));

    // A listed theme loads and reaches the listeners.
    Color seen;
    provider.addListener([&seen](const UIConfig& c) { seen = c.colors.background; });
    provider.loadTheme(list[0].path);
    EXPECT_EQ(seen, Color::fromHexString("222222"));
    EXPECT_EQ(provider.getCurrentThemeName(), list[0].path);
}

// A theme file whose name is not UTF-8 is listed by its own bytes (its path loads it, its name is its stem), in the
// themes folder and below it.
TEST_F(UIConfigProviderTest, FileNamesThatAreNotUtf8KeepTheirBytes)
{
    // The stem holds bytes that are not valid UTF-8. Paths are therefore built as std::string and
    // written through std::filesystem, which keeps the bytes as they are.
    const auto top = themes.getFullPathName().toStdString();
    const std::string stem = "Bad\xFF"
                             "Cut\xE2\x82"
                             "End";
    const auto write = [](const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    auto theme = completeTheme("#123456");
    theme["version"] = "v1.0.0";
    const auto malformed = write(top + "/" + stem + ".json", theme.dump());
    const auto inFolder = write(top + "/Sub\xC0\xAF/Deep.json", theme.dump());

    UIConfigProvider provider;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Both streams are captured so the test can assert that scanning and loading these files
    // prints nothing at all.
    provider.rescanThemes();
    const auto list = sortedList(provider);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, malformed);
    EXPECT_EQ(list[0].name, stem);
    EXPECT_TRUE(list[0].compatible);
    EXPECT_EQ(list[1].path, inFolder);
    EXPECT_EQ(list[1].name, "Deep");
    // getThemeNames reads only the top folder, so the file inside the oddly named subfolder
    // appears in the info list alone.
    EXPECT_EQ(provider.getThemeNames(), std::vector<std::string>{ stem });

    provider.loadTheme(list[0].path);
    EXPECT_EQ(provider.config.colors.background, Color::fromHexString("123456"));
    EXPECT_EQ(provider.getCurrentThemeName(), malformed);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(UIConfigProviderTest, ARescanReplacesTheListWithoutTouchingAHeldOne)
{
    writeTheme("a.json", completeTheme("#111111").dump());
    UIConfigProvider provider;
    provider.rescanThemes();
    // held keeps the first scan's list alive. A rescan installs a new list instead of changing
    // this one, so held still reports one entry.
    const auto held = provider.getThemeInfos();
    ASSERT_EQ(held->size(), 1u);

    writeTheme("b.json", completeTheme("#222222").dump());
    provider.rescanThemes();
    EXPECT_EQ(held->size(), 1u);
    EXPECT_EQ(provider.getThemeInfos()->size(), 2u);

    // With the folder gone, a rescan leaves both lists empty.
    themes.deleteRecursively();
    provider.rescanThemes();
    EXPECT_TRUE(provider.getThemeInfos()->empty());
    EXPECT_TRUE(provider.getThemeNames().empty());
    EXPECT_FALSE(themes.exists()) << "a rescan never creates the folder";
}

TEST_F(UIConfigProviderTest, SymbolicLinkCyclesEndTheSearch)
{
    writeTheme("sub/one.json", completeTheme("#111111").dump());
    // sub/loop points back at the themes folder, so a scan that followed it would revisit sub
    // without end. Only one entry must come out.
    std::filesystem::create_directory_symlink(themes.getFullPathName().toStdString(),
                                              themes.getChildFile("sub/loop").getFullPathName().toStdString());

    UIConfigProvider provider;
    provider.rescanThemes();
    const auto list = sortedList(provider);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, themes.getChildFile("sub/one.json").getFullPathName().toStdString());
}

TEST_F(UIConfigProviderTest, TheListCanBeReadWhileItIsRebuilt)
{
    // Twenty small files give each rescan enough work for the reader thread to overlap it.
    for (int i = 0; i < 20; ++i)
        writeTheme(std::to_string(i).append(".json"), R"({"version": "v1.0.0", "name": "A fairly long theme name"})");

    UIConfigProvider provider;
    std::atomic<bool> done{ false };
    std::size_t seen = 0;
    // The reader keeps taking a list handle and walking it while the main thread rescans and
    // switches the current theme name between empty and "missing.json". seen only consumes the
    // values read. Each handle must stay usable for its whole walk.
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                const auto list = provider.getThemeInfos();
                for (const auto& info : *list)
                    seen += info.name.size() + provider.getCurrentThemeName().size();
            }
        });
    for (int i = 0; i < 50; ++i)
    {
        provider.rescanThemes();
        provider.loadTheme(i % 2 == 0 ? "" : "missing.json");
    }
    done = true;
    reader.join();
    // After the last rescan the list again holds all 20 files.
    EXPECT_EQ(provider.getThemeInfos()->size(), 20u);
}
