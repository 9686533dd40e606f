/*
 * Tests the preset manager of the audio processor from end to end: saving, listing, loading,
 * restoring from host state, stepping through the list, and behaviour when threads meet. Most
 * tests share a fixture that owns a real processor, empties its preset folder before each test and
 * records each preset-changed and modified-changed callback. Assertions can therefore count
 * exactly which notifications one step produced. Standard output and error are captured wherever
 * the printed log line is part of the expected result. A strict mock of the parameter tree checks
 * listener registration, and the lifetime tests point HOME at a temporary folder to watch the data
 * folder being made.
 */
#include "processor/AudioPluginAudioProcessor.h"
#include "processor/files/FileSystemPath.h"
#include "processor/parameters/EditorChangeScope.h"
#include "processor/presets/PresetIOImpl.h"
#include "processor/presets/PresetManager.h"
#include "processor/presets/PresetNavigation.h"
#include "support/MessagePump.h"
#include "support/ScopedTemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
// Each test gets a fresh processor, a preset folder emptied of earlier files, and vectors that
// collect every callback the manager fires.
class Presets : public ::testing::Test
{
protected:
    // The folder comes from the processor's own preset IO rather than from a per-test temporary
    // folder, so files left by an earlier test would appear in the list unless removed here; the
    // ASSERT stops the test if there is no folder to scan.
    void SetUp() override
    {
        folder = juce::File(manager().getPresetIO().getPresetFolder());
        ASSERT_TRUE(folder.isDirectory());
        // Through std::filesystem: juce::File cannot name a file whose name is not UTF-8.
        for (const auto& child :
             std::filesystem::directory_iterator(toFileSystemPath(folder.getFullPathName().toStdString())))
            std::filesystem::remove_all(child.path());

        // Collecting the callbacks lets a test assert counts such as exactly one preset change per
        // save or load.
        manager().setOnPresetChanged([this](const LoadableFileInfo& info) { presetChanges.push_back(info); });
        manager().onModifiedChanged = [this](bool modified) { modifiedReports.push_back(modified); };
    }

    // The processor is declared before the vectors, so it is destroyed after them; clearing the
    // lambdas that capture this means nothing fired during that destruction can write into vectors
    // that are already gone.
    void TearDown() override
    {
        manager().setOnPresetChanged({});
        manager().onModifiedChanged = {};
    }

    PresetManager& manager() { return processor.getPresetManager(); }
    // Precondition: id must name a parameter of the processor, because the returned pointer is
    // dereferenced directly.
    juce::RangedAudioParameter& parameter(const std::string& id)
    {
        return *processor.getApvtsInterface().getParameter(id);
    }
    // The value as the tree interface reports it, compared with the numbers written in preset
    // files, for example 0.25 for "Mix".
    float raw(const std::string& id) { return processor.getApvtsInterface().getParameterValue(id); }

    // Reads the current info straight after saving; the tests take it as the info of the file just
    // written.
    LoadableFileInfo save(const juce::File& chosen)
    {
        manager().savePreset(chosen);
        return manager().getCurrentPresetInfo();
    }

    // Builds a minimal preset text: preset(R"("Mix":0.25)") gives {"Mix":0.25,"version":"v1.0.0"},
    // while preset("") gives {"version":"v1.0.0"} because no comma follows empty members.
    static std::string preset(const std::string& members, const std::string& version = "v1.0.0")
    {
        return "{" + members + (members.empty() ? "" : ",") + R"("version":")" + version + "\"}";
    }

    AudioPluginAudioProcessor processor;
    juce::File folder;
    std::vector<LoadableFileInfo> presetChanges;
    std::vector<bool> modifiedReports;
};
} // namespace

// The chosen name decides the written file: a foreign extension is replaced by .preset, a bare
// name gains .preset, and a subfolder or inner dots are kept; the printed and stored name is the
// stem of the written file.
TEST_F(Presets, SaveWritesTheIndentedCrlfFileAndMakesItCurrent)
{
    struct Case
    {
        const char* chosen;
        const char* written;
        const char* printedName;
    };
    for (const auto& c :
         { Case{ "My Delay.txt", "My Delay.preset", "My Delay" }, Case{ "Bright", "Bright.preset", "Bright" },
           Case{ "sub/Deep.Dark.preset", "sub/Deep.Dark.preset", "Deep.Dark" } })
    {
        // Gives the sub/ case a folder to write into; a save into a folder that does not exist
        // fails, as the failed-save test shows.
        folder.getChildFile("sub").createDirectory();
        // Cleared on each pass so that the size check counts only this save.
        presetChanges.clear();
        ::testing::internal::CaptureStdout();
        const auto info = save(folder.getChildFile(c.chosen));
        const auto out = ::testing::internal::GetCapturedStdout();

        const auto file = folder.getChildFile(c.written);
        ASSERT_TRUE(file.existsAsFile()) << c.chosen;
        EXPECT_EQ(out, std::string("saved preset: '") + c.printedName + "' in file '"
                           + file.getFullPathName().toStdString() + "'\n");
        EXPECT_EQ(info.path, file.getFullPathName().toStdString());
        EXPECT_EQ(info.name, c.printedName);
        EXPECT_EQ(info.group, "User");
        EXPECT_EQ(info.version, "v1.0.0");
        EXPECT_TRUE(info.compatible);
        ASSERT_EQ(presetChanges.size(), 1u);
        EXPECT_EQ(presetChanges[0].path, info.path);
        EXPECT_FALSE(manager().isModified());

        const auto bytes = ScopedTemporaryFolder::readFile(file);
        // rfind from position 0 is a prefix test: the first keys appear in sorted order, indented
        // by two spaces, with CRLF line ends.
        EXPECT_EQ(bytes.rfind("{\r\n  \"All Modes Link\": 0.0,\r\n  \"Bypass\": 0.0,\r\n", 0), 0u)
            << bytes.substr(0, 80);
        // The float 0.4 widened to double prints as 0.4000000059604645, showing that values are
        // written as the stored floats.
        EXPECT_NE(bytes.find("\r\n  \"Mode A Feedback\": 0.4000000059604645,\r\n"), std::string::npos);
        // group and version come last, and nothing follows the closing brace, not even a line end.
        const std::string ending = "  \"group\": \"User\",\r\n  \"version\": \"v1.0.0\"\r\n}";
        ASSERT_GE(bytes.size(), ending.size());
        EXPECT_EQ(bytes.substr(bytes.size() - ending.size()), ending);
        // Every line feed must be preceded by a carriage return; testing i > 0 first keeps bytes[i
        // - 1] in range.
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            if (bytes[i] == '\n')
            {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at " << i;
            }
        }
        // 164 top-level keys in all, and no __preset_name, which belongs to the processor's state
        // block and not to preset files.
        EXPECT_EQ(nlohmann::json::parse(bytes).size(), 164u);
        EXPECT_EQ(nlohmann::json::parse(bytes).count("__preset_name"), 0u);
    }
    // Nothing but the presets is left in the folders: the temporary files are gone.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, true, "*").size(), 3);
}

// Writes good, old, unversioned, wrongly typed, unparsable and non-preset files, then checks which
// ones the scan lists, their order and groups, and the errors printed.
TEST_F(Presets, ListIsRecursiveSortedAndReportsBadFiles)
{
    // Creates parent folders so nested paths work, and returns the full path for comparison with
    // list entries.
    const auto write = [this](const std::string& relative, const std::string& text)
    {
        const auto file = folder.getChildFile(juce::String(relative));
        file.getParentDirectory().createDirectory();
        file.replaceWithText(juce::String(text));
        return file.getFullPathName().toStdString();
    };
    const auto zeta = write("zeta.preset", preset(R"("group":"Bass")"));
    const auto alpha = write("b sub/alpha.preset", preset(R"("name":"Alpha Named")"));
    const auto old = write("a sub/deeper/old.preset", preset("", "v0.9.0"));
    // "{}" is listed but marked incompatible with a "No version found" error; typed.preset and
    // broken.preset are left out with errors, and other.json is ignored for its extension.
    const auto noVersion = write("noversion.preset", "{}");
    write("typed.preset", R"({"version":1})");
    write("broken.preset", "{ nope");
    write("other.json", preset(""));
    const auto stray = write("stray.preset", preset("") + " trailing words");
    // A link back to the top must not make the scan run forever.
    ASSERT_TRUE(folder.createSymbolicLink(folder.getChildFile("b sub/loop"), true));

    ::testing::internal::CaptureStderr();
    manager().refreshPresetList();
    const auto errors = ::testing::internal::GetCapturedStderr();

    const auto list = manager().getPresets();
    std::vector<std::string> paths;
    for (const auto& entry : *list)
        paths.push_back(entry.path);
    // The order follows full paths, so "a sub/…" < "b sub/…" < "noversion" < "stray" < "zeta":
    // files in subfolders mix with top-level ones alphabetically.
    EXPECT_EQ(paths, (std::vector<std::string>{ old, alpha, noVersion, stray, zeta }));
    // A "name" member overrides the file stem, and a file without a group lands in "Factory".
    EXPECT_EQ((*list)[1].name, "Alpha Named");
    EXPECT_EQ((*list)[1].group, "Factory");
    // Entry 0 (v0.9.0) and entry 2 (no version) are incompatible, while entry 3 stays compatible
    // despite its trailing text.
    EXPECT_FALSE((*list)[0].compatible);
    EXPECT_FALSE((*list)[2].compatible);
    EXPECT_TRUE((*list)[3].compatible);
    EXPECT_EQ((*list)[4].group, "Bass");
    EXPECT_THAT(errors, ::testing::HasSubstr("No version found in file " + noVersion));
    EXPECT_THAT(errors, ::testing::HasSubstr("type must be string"));
    EXPECT_THAT(errors, ::testing::HasSubstr("parse error"));

    // Groups iterate in key order here, "Bass" before "Factory", and each group keeps list order,
    // so old.preset leads "Factory".
    const auto groups = groupPresets(*list);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.begin()->first, "Bass");
    EXPECT_EQ(groups.at("Factory").size(), 4u);
    EXPECT_EQ(groups.at("Factory")[0].path, old);

    // The stray text after the preset does not stop it from loading.
    manager().loadPreset((*list)[3]);
    // Index 3 is stray.preset, so the current index follows the loaded entry.
    EXPECT_EQ(manager().getCurrentPresetIndex(), 3);
}

// File names are bytes to the file system and need not be UTF-8. Such a preset is listed by its own bytes (its path
// opens it, its name is its stem), sorted by them, loads, and leaves a state block that is still valid JSON.
TEST_F(Presets, FileNamesThatAreNotUtf8KeepTheirBytes)
{
    // A byte that starts no sequence, then a sequence cut off before its last byte.
    const std::string stem = "Bad\xFF"
                             "Cut\xE2\x82"
                             "End";
    // Paths are joined as raw strings and never pass through juce::String, so the odd bytes reach
    // the file system unchanged.
    const auto top = folder.getFullPathName().toStdString();
    // Binary mode writes the text byte for byte; parent folders are created first for the nested
    // case.
    const auto write = [](const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const auto malformed = write(top + "/" + stem + ".preset", preset(R"("Mix":0.25)"));
    // A folder named with an overlong encoding of "/".
    const auto inFolder = write(top + "/Sub\xC0\xAF/Deep.preset", preset(R"("Mix":0.5)"));
    const auto good = write(top + "/Good.preset", preset(R"("Mix":0.75)"));

    ::testing::internal::CaptureStderr();
    manager().refreshPresetList();
    const auto list = manager().getPresets();
    std::vector<std::string> paths, names;
    for (const auto& entry : *list)
    {
        paths.push_back(entry.path);
        names.push_back(entry.name);
    }
    // The list order follows the bytes of each path, and the listed path is the exact string that
    // created the file.
    EXPECT_EQ(paths, (std::vector<std::string>{ malformed, good, inFolder }));
    EXPECT_EQ(names, (std::vector<std::string>{ stem, "Good", "Deep" }));

    ::testing::internal::CaptureStdout();
    // Loads the nested file first and then the badly named one, so each step changes both the
    // current index and "Mix", proving each path opened its own file.
    for (const auto& [index, mix] : { std::pair{ 2, 0.5f }, std::pair{ 0, 0.25f } })
    {
        manager().loadPreset((*list)[static_cast<std::size_t>(index)]);
        EXPECT_EQ(raw("Mix"), mix) << paths[static_cast<std::size_t>(index)];
        EXPECT_EQ(manager().getCurrentPresetIndex(), index);
    }
    // The load log prints each path with its original bytes.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "load preset '" + inFolder + "'\nload preset '" + malformed + "'\n");

    // The state names the current file with a replacement character for each malformed sequence: the block stays
    // JSON that parses, and restoring it finds no such preset rather than the wrong one.
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    const std::string text(static_cast<const char*>(block.getData()), block.getSize());
    EXPECT_EQ(nlohmann::json::parse(text).at("__preset_name"), top + "/Bad\uFFFDCut\uFFFDEnd.preset") << text;
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_EQ(manager().getCurrentPresetIndex(), -1);
    // The files hold only "Mix", so the other parameters are reported missing; JUCE is given no malformed text.
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::Not(::testing::HasSubstr("JUCE Assertion")));
}

// With All Modes Link on, loading a preset must set each mode's feedback to its own value, clear
// the applying flag, and leave the marker off until a parameter really changes.
TEST_F(Presets, LoadAppliesEveryModeWithLinkingOnAndTracksTheMarker)
{
    // Linking is switched on first; a linked load would force the three feedbacks to one value
    // instead of 0.1, 0.5 and 0.9.
    parameter("All Modes Link").setValueNotifyingHost(1.0f);
    const auto file = folder.getChildFile("Modes.preset");
    file.replaceWithText(preset(R"("Mode A Feedback":0.1,"Mode B Feedback":0.5,"Mode C Feedback":0.9,"Mix":0.25)"));
    // Refreshing makes the new file appear in getPresets; being the only file, it is entry 0.
    manager().refreshPresetList();
    // Cleared so that only reports caused by the steps below are counted.
    modifiedReports.clear();

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        // Even inside an editor change, applying a preset is never linked.
        const EditorChangeScope editorChange;
        manager().loadPreset((*manager().getPresets())[0]);
    }
    const auto out = ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(out, "load preset '" + file.getFullPathName().toStdString() + "'\n");
    EXPECT_FLOAT_EQ(raw("Mode A Feedback"), 0.1f);
    EXPECT_FLOAT_EQ(raw("Mode B Feedback"), 0.5f);
    EXPECT_FLOAT_EQ(raw("Mode C Feedback"), 0.9f);
    EXPECT_FLOAT_EQ(raw("Mix"), 0.25f);
    EXPECT_FALSE(manager().isApplyingPreset());
    EXPECT_EQ(manager().getCurrentPresetIndex(), 0);
    ASSERT_EQ(presetChanges.size(), 1u);
    EXPECT_EQ(presetChanges[0].name, "Modes");
    EXPECT_FALSE(manager().isModified());

    // The parameter tree's periodic flush reports each transition once.
    auto& mix = parameter("Mix");
    // Keeps the exact loaded value so that writing it back can be expected to clear the marker
    // again.
    const float loaded = mix.getValue();
    mix.setValueNotifyingHost(0.75f);
    EXPECT_TRUE(manager().isModified());
    // isModified changes at once, but the report reaches the callback only through the message
    // loop, so the test pumps until it appears.
    EXPECT_TRUE(pumpMessagesUntil([this] { return !modifiedReports.empty(); }));
    mix.setValueNotifyingHost(loaded);
    EXPECT_FALSE(manager().isModified());
    EXPECT_TRUE(pumpMessagesUntil([this] { return modifiedReports.size() >= 2; }));
    // Flushes any remaining posts, so a duplicate report would show up as a third element.
    EXPECT_TRUE(deliverPostedMessages());
    EXPECT_EQ(modifiedReports, (std::vector<bool>{ true, false }));
}

// After a good load and a change to "Mix", each failing load (missing file, truncated JSON,
// top-level array, the folder itself) must print only an error and leave the value, the current
// path and the marker as they were.
TEST_F(Presets, FailedLoadsKeepEverythingAsItWas)
{
    const auto good = folder.getChildFile("Good.preset");
    good.replaceWithText(preset(R"("Mix":0.25)"));
    manager().refreshPresetList();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    manager().loadPreset((*manager().getPresets())[0]);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    // Turning the marker on also checks that a failed load does not clear it.
    parameter("Mix").setValueNotifyingHost(0.9f); // modified
    const float mix = raw("Mix");

    // Empty text leaves the file uncreated, which gives the missing-file case.
    const auto bad = [this](const std::string& name, const std::string& text)
    {
        const auto file = folder.getChildFile(juce::String(name));
        if (!text.empty())
            file.replaceWithText(juce::String(text));
        return file.getFullPathName().toStdString();
    };
    for (const auto& path : { bad("missing.preset", ""), bad("broken.preset", "{\"Mix\": 0.1,"),
                              bad("array.preset", "[0.1, 0.2]"), folder.getFullPathName().toStdString() })
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The entry claims a compatible v1.0.0 preset, so each failure must come from reading the
        // file, not from list data.
        manager().loadPreset(LoadableFileInfo{ path, "x", "v1.0.0", true, "User" });
        const auto out = ::testing::internal::GetCapturedStdout();
        const auto errors = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(out, "") << path;
        // The error starts with this line, and the reason follows on the next line.
        EXPECT_EQ(errors.rfind("error loading preset file '" + path + "'. Error:\n", 0), 0u) << errors;
        EXPECT_EQ(raw("Mix"), mix) << path;
        EXPECT_EQ(manager().getCurrentPresetPath(), good.getFullPathName().toStdString()) << path;
        EXPECT_TRUE(manager().isModified()) << path;
    }
}

// After one good save, three saves must fail: a parent folder that does not exist, a name whose
// .preset form is an existing folder, and a default juce::File. Each must leave one error line and
// no state change.
TEST_F(Presets, FailedSavesKeepEverythingAsItWas)
{
    const auto first = save(folder.getChildFile("First.preset"));
    ASSERT_FALSE(first.path.empty());
    parameter("Mix").setValueNotifyingHost(0.9f);
    ASSERT_TRUE(manager().isModified());
    // "Taken" gains .preset when saved, as in the first test, so the target is this folder.
    folder.getChildFile("Taken.preset").createDirectory();
    presetChanges.clear();

    for (const auto& chosen :
         { folder.getChildFile("no such folder/New.preset"), folder.getChildFile("Taken"), juce::File() })
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        manager().savePreset(chosen);
        const auto out = ::testing::internal::GetCapturedStdout();
        const auto errors = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(out, "") << chosen.getFullPathName();
        // Exactly one line feed: each failure prints a single error line.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(errors.rfind("error saving preset file '", 0), 0u) << errors;
        EXPECT_EQ(manager().getCurrentPresetPath(), first.path);
        EXPECT_TRUE(manager().isModified());
        EXPECT_TRUE(presetChanges.empty());
    }
    EXPECT_FALSE(folder.getChildFile("no such folder").exists());
    // Only First.preset is left: the failed saves leave no temporary or partial files.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, true, "*").size(), 1);
}

TEST_F(Presets, RestoredStateNamesItsPresetAndMarker)
{
    const auto saved = save(folder.getChildFile("Named.preset"));
    const auto other = save(folder.getChildFile("Other.preset"));
    presetChanges.clear();
    modifiedReports.clear();

    struct Case
    {
        nlohmann::json state;
        std::string expectedPath;
        bool expectedModified;
        std::vector<bool> reports;
    };
    // The cases run in order and each starts from the previous one's state; the last shows that a
    // modified flag without a preset name is dropped and not reported.
    const std::vector<Case> cases{
        { { { "__preset_name", saved.path }, { "__preset_modified", true } }, saved.path, true, { true } },
        { { { "__preset_name", other.path }, { "__preset_modified", false } }, other.path, false, { false } },
        // Without a name the current preset stays; without the marker it is off.
        { nlohmann::json::object(), other.path, false, { false } },
        // A modified state with no preset: the marker stays off and is not reported.
        { { { "__preset_name", "" }, { "__preset_modified", true } }, "", false, {} },
    };
    for (const auto& c : cases)
    {
        presetChanges.clear();
        modifiedReports.clear();
        manager().restoreFromState(c.state);
        EXPECT_EQ(manager().getCurrentPresetPath(), c.expectedPath) << c.state.dump();
        EXPECT_EQ(manager().isModified(), c.expectedModified) << c.state.dump();
        ASSERT_EQ(presetChanges.size(), 1u);
        EXPECT_EQ(presetChanges[0].path, c.expectedPath.empty() ? "" : c.expectedPath);
        EXPECT_EQ(modifiedReports, c.reports) << c.state.dump();
    }

    // Wrong types are refused before anything changes.
    manager().restoreFromState({ { "__preset_name", saved.path } });
    // An array, a number, a string marker and a numeric name must each throw, leaving the path and
    // the callbacks untouched.
    for (const auto& bad : { nlohmann::json::array(), nlohmann::json(3),
                             nlohmann::json{ { "__preset_name", other.path }, { "__preset_modified", "yes" } },
                             nlohmann::json{ { "__preset_name", 5 }, { "__preset_modified", false } } })
    {
        presetChanges.clear();
        EXPECT_ANY_THROW(manager().restoreFromState(bad)) << bad.dump();
        EXPECT_EQ(manager().getCurrentPresetPath(), saved.path);
        EXPECT_TRUE(presetChanges.empty());
    }
}

// A restore on a worker thread changes the current path at once, while its callbacks wait for the
// message thread.
TEST_F(Presets, CallbacksOfARestoreOnAnotherThreadRunOnTheMessageThread)
{
    const auto saved = save(folder.getChildFile("Threaded.preset"));
    presetChanges.clear();
    modifiedReports.clear();
    std::vector<bool> onMessageThread;
    manager().onModifiedChanged = [&](bool modified)
    {
        modifiedReports.push_back(modified);
        onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
    };

    std::thread(
        [this, &saved] {
            manager().restoreFromState({ { "__preset_name", saved.path }, { "__preset_modified", true } });
        })
        .join();
    // The thread has been joined, yet nothing was recorded: the callbacks were posted rather than
    // called on the worker.
    EXPECT_TRUE(presetChanges.empty());
    EXPECT_EQ(manager().getCurrentPresetPath(), saved.path);
    EXPECT_TRUE(deliverPostedMessages());
    ASSERT_EQ(presetChanges.size(), 1u);
    EXPECT_EQ(presetChanges[0].path, saved.path);
    EXPECT_EQ(modifiedReports, std::vector<bool>{ true });
    // Recorded inside the callback itself, so it shows where the report actually ran.
    EXPECT_EQ(onMessageThread, std::vector<bool>{ true });

    // Callbacks cleared before the posted report arrives are never called.
    std::thread(
        [this, &saved] {
            manager().restoreFromState({ { "__preset_name", saved.path }, { "__preset_modified", false } });
        })
        .join();
    // The callbacks are cleared after the restore posted its work but before delivery, and the
    // test expects delivery to call nothing.
    manager().setOnPresetChanged({});
    manager().onModifiedChanged = {};
    presetChanges.clear();
    modifiedReports.clear();
    EXPECT_TRUE(deliverPostedMessages());
    EXPECT_TRUE(presetChanges.empty());
    EXPECT_TRUE(modifiedReports.empty());
}

// findSteppedPresetIndex(list, current, forward) walks from current to the next compatible entry,
// wrapping at either end, and gives nullopt when there is none; current -1 means no listed preset
// is current.
TEST(PresetStepping, WalksToTheNextCompatibleEntryWithWrapAround)
{
    // Paths are numbered by the list size before each push: "0.preset", "1.preset" and so on.
    const auto entries = [](std::initializer_list<bool> compatible)
    {
        std::vector<LoadableFileInfo> list;
        for (bool c : compatible)
            list.push_back(LoadableFileInfo{ std::to_string(list.size()) + ".preset", "", "", c, "Factory" });
        return list;
    };
    struct Case
    {
        std::vector<LoadableFileInfo> list;
        int current;
        bool forward;
        std::optional<size_t> expected;
    };
    const std::vector<Case> cases{
        { {}, -1, true, std::nullopt },
        { entries({ true }), 0, true, 0 }, // the only preset loads again
        { entries({ true }), 0, false, 0 },
        { entries({ true, true, true }), -1, true, 0 },  // not listed: next starts at the first
        { entries({ true, true, true }), -1, false, 2 }, // and previous at the last
        { entries({ true, false, true }), 0, true, 2 },  // incompatible ones are skipped
        { entries({ true, false, true }), 2, false, 0 },
        { entries({ true, false, true }), 2, true, 0 },  // wrap after the last
        { entries({ true, false, true }), 0, false, 2 }, // and before the first
        { entries({ false, false }), -1, true, std::nullopt },
        { entries({ false, false }), -1, false, std::nullopt },
        { entries({ false, true, false }), 1, true, 1 },
    };
    // In the last case the only compatible entry is the current one, so stepping returns it again.
    for (const auto& c : cases)
        EXPECT_EQ(findSteppedPresetIndex(c.list, c.current, c.forward), c.expected)
            << "size " << c.list.size() << " current " << c.current << " forward " << c.forward;
}

namespace
{
// Every interface method is mocked; under StrictMock any call without an expectation fails the
// test.
class MockTree : public APVTSInterface
{
public:
    MOCK_METHOD(juce::RangedAudioParameter*, getParameter, (const std::string&), (const, override));
    MOCK_METHOD(float, getParameterValue, (const std::string&), (const, override));
    MOCK_METHOD(std::atomic<float>*, getRawParameterValue, (const std::string&), (const, override));
    MOCK_METHOD(juce::UndoManager*, getUndoManager, (), (const, override));
    MOCK_METHOD(void, addStateListener, (juce::ValueTree::Listener*), (override));
    MOCK_METHOD(void, addParameterListener, (const std::string&, juce::AudioProcessorValueTreeState::Listener*),
                (override));
    MOCK_METHOD(void, removeParameterListener, (const std::string&, juce::AudioProcessorValueTreeState::Listener*),
                (override));
    MOCK_METHOD(void, removeStateListener, (juce::ValueTree::Listener*), (override));
};
} // namespace

// The constructor registers the manager itself as state listener, and the destructor removes that
// same pointer.
TEST(PresetManagerLifetime, RegistersAndRemovesItsStateListener)
{
    ScopedTemporaryFolder folder;
    ::testing::StrictMock<MockTree> tree;
    juce::ValueTree::Listener* added = nullptr;
    // Stores the pointer passed in so it can be compared with the manager's address.
    EXPECT_CALL(tree, addStateListener(::testing::_)).WillOnce(::testing::SaveArg<0>(&added));
    {
        PresetManager manager(&tree, "tessel", std::make_unique<PresetConverter>(),
                              std::make_shared<PresetIOImpl>(folder.get().getFullPathName()));
        EXPECT_EQ(added, &manager);
        // Set before the closing brace, because the destructor runs there and the strict mock
        // would reject an unexpected removal.
        EXPECT_CALL(tree, removeStateListener(&manager));
    }
}

// HOME points at a temporary folder so the processor builds its data folder there; HOME is
// restored at the end.
TEST(PresetManagerLifetime, CreatesTheDataFolderWhenNoFileAccessIsGiven)
{
    ScopedTemporaryFolder home;
    const auto previousHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
    ::setenv("HOME", home.path().c_str(), 1);
    {
        AudioPluginAudioProcessor processor;
        const auto presets = juce::File(processor.getPresetManager().getPresetIO().getPresetFolder());
        EXPECT_TRUE(presets.isDirectory());
        EXPECT_EQ(presets.getFileName(), "presets");
        EXPECT_EQ(presets.getParentDirectory().getFileName(), "tessel");
    }
    // A presets folder that cannot be made (a file is in the way) leaves the plug-in without preset storage.
    home.get().getChildFile("Documents/Hollowmere Studio/tessel").deleteRecursively();
    // A plain file now takes the data folder's name, so the presets folder cannot be created
    // beneath it.
    home.get().getChildFile("Documents/Hollowmere Studio/tessel").replaceWithText("in the way");
    {
        ::testing::internal::CaptureStderr();
        AudioPluginAudioProcessor processor;
        const auto errors = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(errors, ::testing::HasSubstr("Can not create preset folder"));
        // Refreshing with no preset storage must still succeed and leave the list empty.
        processor.getPresetManager().refreshPresetList();
        EXPECT_TRUE(processor.getPresetManager().getPresets()->empty());
    }
    ::setenv("HOME", previousHome.toRawUTF8(), 1);
}

// The state block carries the current preset and its marker; a new processor restored from it
// reports one preset change and the same marker.
TEST_F(Presets, StateBlockCarriesTheCurrentPresetAndItsMarkerToANewInstance)
{
    ::testing::internal::CaptureStdout();
    const auto saved = save(folder.getChildFile("Carried.preset"));
    ::testing::internal::GetCapturedStdout();

    for (const bool modified : { false, true })
    {
        // When not modified, "Mix" is set to its own value and the preset reloaded, clearing the
        // marker; otherwise 0.9 turns it on.
        parameter("Mix").setValueNotifyingHost(modified ? 0.9f : parameter("Mix").getValue());
        if (!modified)
            manager().loadPreset(saved);
        ASSERT_EQ(manager().isModified(), modified);
        juce::MemoryBlock block;
        processor.getStateInformation(block);
        const auto state = nlohmann::json::parse(block.toString().toStdString());
        EXPECT_EQ(state.at("__preset_name"), saved.path);
        EXPECT_EQ(state.at("__preset_modified"), modified);

        AudioPluginAudioProcessor restored;
        std::vector<LoadableFileInfo> restoredChanges;
        restored.getPresetManager().setOnPresetChanged([&](const LoadableFileInfo& info)
                                                       { restoredChanges.push_back(info); });
        restored.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        // The loading flag must be down again after the restore returns.
        EXPECT_FALSE(restored.isLoadingState.load());
        EXPECT_EQ(restored.getPresetManager().getCurrentPresetInfo().name, "Carried");
        EXPECT_EQ(restored.getPresetManager().isModified(), modified);
        ASSERT_EQ(restoredChanges.size(), 1u);
        EXPECT_EQ(restoredChanges[0].path, saved.path);
        restored.getPresetManager().setOnPresetChanged({});
    }

    // A refused block leaves the flag down and the manager untouched.
    ::testing::internal::CaptureStderr();
    // "{]" is two bytes that do not parse, so the whole block is refused.
    processor.setStateInformation("{]", 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("Error when loading state information: ", 0), 0u);
    EXPECT_FALSE(processor.isLoadingState.load());
    EXPECT_EQ(manager().getCurrentPresetPath(), saved.path);
}

// A host thread restores state, a render thread reads the list and current info, and the main
// thread loads, refreshes and dispatches messages, all at once. Every read must see a whole entry:
// an empty path or one of the three names.
TEST_F(Presets, StaysConsistentWhenRestoreLoadAndDrawingMeet)
{
    for (const char* name : { "One", "Two", "Three" })
        folder.getChildFile(juce::String(name) + ".preset").replaceWithText(preset(R"("Mix":0.25)"));
    manager().refreshPresetList();
    const auto list = manager().getPresets();
    ASSERT_EQ(list->size(), 3u);

    // The render loop keeps reading until both the host thread and the main loop are done.
    std::atomic<bool> running{ true };
    std::thread host(
        [&]
        {
            // Cycles through the three presets and flips the marker on each step.
            for (int i = 0; i < 100; ++i)
                manager().restoreFromState({ { "__preset_name", (*list)[static_cast<size_t>(i) % 3].path },
                                             { "__preset_modified", i % 2 == 0 } });
        });
    std::thread render(
        [&]
        {
            while (running)
            {
                const auto presets = manager().getPresets();
                const auto current = manager().getCurrentPresetInfo();
                EXPECT_TRUE(current.path.empty() || current.name == "One" || current.name == "Two"
                            || current.name == "Three");
                for (const auto& entry : *presets)
                    EXPECT_FALSE(entry.path.empty());
            }
        });
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 100; ++i)
    {
        manager().loadPreset((*list)[static_cast<size_t>(i) % 3]);
        manager().refreshPresetList();
        // Drains the system queue so callbacks posted by the host's restores run here, between
        // loads.
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
    }
    host.join();
    // Cleared only after the host has joined, so the render thread overlaps every restore.
    running = false;
    render.join();
    EXPECT_TRUE(deliverPostedMessages());
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();

    // Afterwards everything agrees again: a load leaves the named preset current and unmodified.
    manager().loadPreset((*list)[1]);
    EXPECT_EQ(manager().getCurrentPresetIndex(), 1);
    EXPECT_FALSE(manager().isModified());
    EXPECT_EQ(manager().getPresets()->size(), 3u);
}
