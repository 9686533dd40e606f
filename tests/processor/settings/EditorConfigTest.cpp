/*
 * Tests reading and writing editor.json in a data folder: defaults when the file is missing or
 * unusable, which field values are accepted, the exact bytes written, the older size key being
 * rewritten, and the cases where nothing is written. loadEditorConfig takes the folder and a
 * default width and height (512 by 456 in the fixture), which a missing or rejected file falls
 * back to. The folder name holds a double quote so the expected log lines show the escaped path.
 */
#include "processor/settings/EditorConfig.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// A data folder whose name holds a double quote, so that the log lines show the quoted form of the path.
struct EditorConfigFiles : ::testing::Test
{
    ScopedTemporaryFolder root;
    juce::File dataFolder = root.get().getChildFile("data \"q\"");
    std::string folderText = dataFolder.getFullPathName().toStdString();
    std::string filePath = folderText + "/editor.json";
    // The file path as the logs print it: wrapped in quotes, with each inner quote escaped, for
    // example "…/data \"q\"/editor.json".
    std::string quotedFilePath = std::string(1, '"').append(root.path()).append("/data \\\"q\\\"/editor.json\"");

    void SetUp() override { dataFolder.createDirectory(); }

    // Binary mode writes the test text byte for byte, including the empty file.
    void writeSettings(const std::string& text) const { std::ofstream(filePath, std::ios::binary) << text; }

    std::string fileText() const { return ScopedTemporaryFolder::readFile(juce::File(filePath)); }

    // Loads with the fixture's default size of 512 by 456 and returns whatever was printed.
    EditorConfig load(std::string& printed) const
    {
        ::testing::internal::CaptureStdout();
        auto config = loadEditorConfig(folderText, 512, 456);
        printed = ::testing::internal::GetCapturedStdout();
        return config;
    }
};

// Fields not set here keep the defaults of EditorConfig.
EditorConfig makeConfig(int width, int height, std::string theme, int frameRate)
{
    EditorConfig config;
    config.currentWindowSize = { width, height };
    config.theme = std::move(theme);
    config.targetFrameRate = frameRate;
    return config;
}

struct ReadCase
{
    const char* label;
    const char* text;
    EditorConfig expected;
};
} // namespace

// With no file the theme is empty and the frame rate 60; an empty folder string uses the given
// size, 300 by 200, and also prints nothing.
TEST_F(EditorConfigFiles, NoFileGivesTheDefaultsSilently)
{
    std::string printed;
    EXPECT_EQ(load(printed), makeConfig(512, 456, "", 60));
    EXPECT_EQ(printed, "");

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(loadEditorConfig("", 300, 200), makeConfig(300, 200, "", 60));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(EditorConfigFiles, ReadsUsableFiles)
{
    // Both size keys are read and the newer one wins; fractions are cut, so 800.9 becomes 800 and
    // 8192.9 becomes 8192; extra array elements and unknown keys are ignored; a frame rate of 0 is
    // kept.
    const ReadCase cases[] = {
        { "full", R"({"currentWindowSize": [800, 600], "theme": "/t/dark.json", "targetFrameRate": 144})",
          makeConfig(800, 600, "/t/dark.json", 144) },
        { "older size key", R"({"current_window_size": [800, 600]})", makeConfig(800, 600, "", 60) },
        { "both size keys", R"({"current_window_size": [1, 2], "currentWindowSize": [640, 570]})",
          makeConfig(640, 570, "", 60) },
        { "fractions and extra elements", R"({"currentWindowSize": [800.9, 600.2, 7], "targetFrameRate": 0})",
          makeConfig(800, 600, "", 0) },
        { "no size", R"({"theme": "x.json"})", makeConfig(512, 456, "x.json", 60) },
        { "largest size", R"({"currentWindowSize": [8192, 8192.9]})", makeConfig(8192, 8192, "", 60) },
        { "unknown keys", R"({"currentWindowSize": [700, 500], "other": {"a": 1}})", makeConfig(700, 500, "", 60) },
    };
    for (const auto& c : cases)
    {
        writeSettings(c.text);
        std::string printed;
        EXPECT_EQ(load(printed), c.expected) << c.label;
        EXPECT_EQ(printed, "successfully loaded editor config from '" + quotedFilePath + "'\n") << c.label;
    }
}

TEST_F(EditorConfigFiles, UnusableFilesGiveTheDefaultsWithAMessage)
{
    // Any bad field rejects the whole file: the zero-width case also holds a valid theme, yet the
    // result keeps the default empty theme. 8193 is refused where 8192 was accepted, and a comment
    // makes the JSON invalid.
    const std::pair<const char*, const char*> cases[] = {
        { "one size element", R"({"currentWindowSize": [800]})" },
        { "size not an array", R"({"currentWindowSize": 800})" },
        { "size not numbers", R"({"currentWindowSize": ["800", "600"]})" },
        { "size beyond int", R"({"currentWindowSize": [1e30, 600]})" },
        { "zero width", R"({"currentWindowSize": [0, 600], "theme": "x.json", "targetFrameRate": -1})" },
        { "negative height", R"({"currentWindowSize": [800, -600]})" },
        { "width beyond 8192", R"({"currentWindowSize": [8193, 600], "theme": "x.json"})" },
        { "height beyond 8192", R"({"current_window_size": [800, 100000]})" },
        { "size not numbers but booleans", R"({"currentWindowSize": [true, true]})" },
        { "theme not a string", R"({"theme": 3})" },
        { "frame rate not a number", R"({"targetFrameRate": "60"})" },
        { "array at the top", "[]" },
        { "syntax error", R"({"theme": )" },
        { "comment", "// settings\n{}" },
        { "empty file", "" },
    };
    for (const auto& [label, text] : cases)
    {
        writeSettings(text);
        std::string printed;
        EXPECT_EQ(load(printed), makeConfig(512, 456, "", 60)) << label;
        const std::string head = "error parsing json file at " + quotedFilePath + ".\n";
        const std::string tail = "\nUse default editor size.\n";
        // The message must hold a reason between the fixed head and tail, so it must be longer
        // than both together.
        ASSERT_GT(printed.size(), head.size() + tail.size()) << label;
        EXPECT_EQ(printed.substr(0, head.size()), head) << label;
        EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail) << label;
        EXPECT_EQ(fileText(), text) << label << ": the bad file must stay untouched";
    }
}

// Saving writes keys in sorted order, two-space indents, CRLF line ends and no final line end,
// with quotes and backslashes in the theme escaped.
TEST_F(EditorConfigFiles, SavesTheExactFormatAndReadsItBack)
{
    const auto config = makeConfig(800, 600, "C:\\themes\\Dark \"Blue\".json", 144);

    ::testing::internal::CaptureStdout();
    saveEditorConfig(folderText, config);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "successfully saved editor config to " + quotedFilePath + "\n");

    const std::string expected = "{\r\n"
                                 "  \"currentWindowSize\": [\r\n"
                                 "    800,\r\n"
                                 "    600\r\n"
                                 "  ],\r\n"
                                 "  \"targetFrameRate\": 144,\r\n"
                                 "  \"theme\": \"C:\\\\themes\\\\Dark \\\"Blue\\\".json\"\r\n"
                                 "}";
    EXPECT_EQ(fileText(), expected);

    std::string printed;
    EXPECT_EQ(load(printed), config);

    // A file loaded and saved again must come out byte for byte the same.
    const auto reloaded = load(printed);
    ::testing::internal::CaptureStdout();
    saveEditorConfig(folderText, reloaded);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(fileText(), expected) << "a second round trip must not change a byte";
}

// A file using the older size key is saved with the newer key, and the default frame rate of 60 is
// written although the input lacked it.
TEST_F(EditorConfigFiles, RewritesTheOlderKeyAsTheNewOne)
{
    writeSettings(R"({"current_window_size": [900, 800], "theme": "t.json"})");
    std::string printed;
    const auto loaded = load(printed);
    ::testing::internal::CaptureStdout();
    saveEditorConfig(folderText, loaded);
    ::testing::internal::GetCapturedStdout();

    const auto written = nlohmann::json::parse(fileText());
    EXPECT_EQ(written, nlohmann::json::parse(R"({"currentWindowSize": [900, 800], "theme": "t.json",
                                                 "targetFrameRate": 60})"));
}

// A zero width or height, a missing folder or an empty folder string writes nothing, prints
// nothing and creates no folder.
TEST_F(EditorConfigFiles, WritesNothingWithoutASizeOrAFolder)
{
    writeSettings("keep me");
    ::testing::internal::CaptureStdout();
    saveEditorConfig(folderText, makeConfig(0, 600, "x", 60));
    saveEditorConfig(folderText, makeConfig(800, 0, "x", 60));
    saveEditorConfig(folderText + "/missing", makeConfig(800, 600, "x", 60));
    saveEditorConfig("", makeConfig(800, 600, "x", 60));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fileText(), "keep me");
    EXPECT_FALSE(dataFolder.getChildFile("missing").exists());
    // The data folder still holds only editor.json.
    EXPECT_EQ(dataFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}
