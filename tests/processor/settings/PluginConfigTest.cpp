/*
 * Exercises loading of the plugin constants file from a temporary folder for each test. A missing
 * file yields the built-in constants with no output, and a valid file yields its values with a
 * success line. An unparsable or out-of-range file falls back to the whole built-in set and prints
 * an error report. The fixture writes plugin_config.json into its folder, and load() captures what
 * loadPluginConfig prints. Further tests check that the processor takes its gain parameter ranges
 * from the data folder copy, where that folder lives, and the product name, version and build id
 * texts.
 */
#include "processor/AudioPluginAudioProcessor.h"
#include "processor/files/DataFolder.h"
#include "processor/settings/PluginConfig.h"
#include "processor/ProductTexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace
{
namespace fs = std::filesystem;

class PluginConfigFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep the folders of parallel runs and of different tests
        // apart. TearDown removes the folder, so a file written by one test never reaches the
        // next.
        folder = fs::temp_directory_path()
                 / ("tessel-config-" + std::to_string(::getpid()) + "-"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string& text) const
    {
        // The temporary ofstream is flushed and closed at the end of the statement, so the file is
        // complete before load() reads it.
        std::ofstream(folder / "plugin_config.json", std::ios::binary) << text;
    }

    PluginConfig load(std::string& printed) const
    {
        ::testing::internal::CaptureStdout();
        // The built-in text is passed as the fallback, which is why expectBuiltIn holds after
        // every refused file.
        auto config = loadPluginConfig(folder.string(), getBuiltInPluginConfigText());
        printed = ::testing::internal::GetCapturedStdout();
        return config;
    }

    static nlohmann::json builtIn() { return nlohmann::json::parse(getBuiltInPluginConfigText()); }

    fs::path folder;
};

// Samples a few built-in constants, including an entry of the freqInitials array, a skew and an
// exponential flag, rather than every value.
void expectBuiltIn(const PluginConfig& c)
{
    EXPECT_FLOAT_EQ(c.gainConfig.min, -12.0f);
    EXPECT_FLOAT_EQ(c.gainConfig.max, 12.0f);
    EXPECT_FLOAT_EQ(c.gainConfig.inc, 0.05f);
    EXPECT_FLOAT_EQ(c.gainDisplayMindB, -40.0f);
    EXPECT_FLOAT_EQ(c.gainDisplayMaxdB, 5.0f);
    EXPECT_FLOAT_EQ(c.mode.freqInitials[2], 6500.0f);
    EXPECT_FLOAT_EQ(c.mode.flutterDepthConfig.max, 0.02f);
    EXPECT_FLOAT_EQ(c.mode.frequencyShiftConfig.skew, 0.4f);
    EXPECT_TRUE(c.mode.disperserQConfig.exponential);
}
} // namespace

TEST_F(PluginConfigFile, MissingFileGivesBuiltInConstantsSilently)
{
    std::string printed;
    expectBuiltIn(load(printed));
    EXPECT_EQ(printed, "");
}

TEST_F(PluginConfigFile, FileEqualToBuiltInTextLoadsWithSuccessLine)
{
    write(getBuiltInPluginConfigText());
    std::string printed;
    expectBuiltIn(load(printed));
    EXPECT_EQ(printed,
              "successfully loaded plugin constants from '\"" + (folder / "plugin_config.json").string() + "\"'\n");
}

TEST_F(PluginConfigFile, AcceptedVariations)
{
    auto j = builtIn();
    // A range without "exponential" still loads, and its flag reads back as true. The four-entry
    // freqInitials array replaces the built-in one.
    j["mode"]["freqConfig"].erase("exponential");
    j["mode"]["freeTimeConfig"]["exponential"] = false;
    j["mode"]["freqInitials"] = { 100.0, 200.0, 300.0, 400.0 };
    j["gainConfig"] = { { "min", -24.0 }, { "max", 6.0 }, { "inc", 0.1 }, { "skew", 1.0 }, { "initial", -3.0 } };
    write(j.dump());
    std::string printed;
    const auto c = load(printed);
    EXPECT_TRUE(c.mode.freqConfig.exponential);
    EXPECT_FLOAT_EQ(c.mode.freqInitials[0], 100.0f);
    EXPECT_FLOAT_EQ(c.mode.freqInitials[2], 300.0f);
    EXPECT_FLOAT_EQ(c.gainConfig.min, -24.0f);
    EXPECT_NE(printed.find("successfully loaded plugin constants"), std::string::npos);
}

// Every broken or unusable file ends in the whole built-in set and the one error line.
TEST_F(PluginConfigFile, BrokenOrUnusableFilesFallBackToBuiltIn)
{
    using Edit = std::function<void(nlohmann::json&)>;
    // Each case edits one key of a fresh built-in copy. The cases cover shape errors (missing key,
    // empty object, wrong type, only two initials, a non-bool flag) and range errors (min not
    // below max, a step wider than the span, zero skew, initial values outside their range).
    const std::vector<std::pair<std::string, Edit>> cases{
        { "missing key", [](auto& j) { j.erase("gainDisplayMaxdB"); } },
        { "empty object", [](auto& j) { j = nlohmann::json::object(); } },
        { "wrong type", [](auto& j) { j["mode"]["qConfig"]["min"] = "small"; } },
        { "short initials",
          [](auto& j) {
              j["mode"]["freqInitials"] = { 100.0, 200.0 };
          } },
        { "exponential not bool", [](auto& j) { j["mode"]["qConfig"]["exponential"] = 1; } },
        { "min not below max", [](auto& j) { j["gainConfig"]["min"] = 12.0; } },
        { "step wider than range", [](auto& j) { j["mode"]["flangerDepthConfig"]["inc"] = 9.0; } },
        { "zero skew on log range", [](auto& j) { j["mode"]["qConfig"]["skew"] = 0.0; } },
        { "zero skew on free time", [](auto& j) { j["mode"]["freeTimeConfig"]["skew"] = 0.0; } },
        { "initial outside", [](auto& j) { j["mode"]["modeGainConfig"]["initial"] = 20.0; } },
        { "frequency initial outside", [](auto& j) { j["mode"]["freqInitials"][1] = 5.0; } },
    };
    for (const auto& [name, edit] : cases)
    {
        // Labels any failure inside this iteration with the case name.
        SCOPED_TRACE(name);
        auto j = builtIn();
        edit(j);
        write(j.dump());
        std::string printed;
        expectBuiltIn(load(printed));
        const std::string prefix = "error parsing json file at \"" + (folder / "plugin_config.json").string() + "\".\n";
        // rfind(prefix, 0) == 0 holds only when the output starts with the prefix; the quoted file
        // path and the fallback line frame the library's message.
        EXPECT_EQ(printed.rfind(prefix, 0), 0u) << printed;
        EXPECT_TRUE(printed.ends_with("\nUse default plugin config.\n")) << printed;
    }
    // Text that is not JSON at all takes the same fallback.
    write("{ not json");
    std::string printed;
    expectBuiltIn(load(printed));
    EXPECT_NE(printed.find("error parsing json file at"), std::string::npos);
}

TEST_F(PluginConfigFile, ProcessorBuildsItsLayoutFromTheDataFolderConstants)
{
    // Uses the real data folder rather than the fixture's temporary one, because the processor
    // reads its constants from there. The file is deleted at the end so later runs see the
    // built-in set.
    const auto dataFolder = getBaseDataFolder("tessel");
    ASSERT_TRUE(dataFolder.createDirectory());
    auto j = builtIn();
    j["gainConfig"] = { { "min", -24.0 }, { "max", 6.0 }, { "inc", 0.5 }, { "skew", 1.0 }, { "initial", -3.0 } };
    std::ofstream(dataFolder.getChildFile("plugin_config.json").getFullPathName().toStdString()) << j.dump();

    ::testing::internal::CaptureStdout();
    // Constructing the processor loads the constants and builds its parameter layout; its stdout
    // output is discarded.
    AudioPluginAudioProcessor processor;
    ::testing::internal::GetCapturedStdout();
    for (const char* id : { "InGain", "OutGain" })
    {
        auto* gain = processor.getApvtsInterface().getParameter(id);
        EXPECT_FLOAT_EQ(gain->getNormalisableRange().start, -24.0f);
        EXPECT_FLOAT_EQ(gain->getNormalisableRange().end, 6.0f);
        // The default value is stored normalised, so convertFrom0to1 maps it back to the -3 dB
        // initial value written to the file.
        EXPECT_FLOAT_EQ(gain->convertFrom0to1(gain->getDefaultValue()), -3.0f);
    }
    dataFolder.getChildFile("plugin_config.json").deleteFile();
}

TEST(DataFolder, LivesUnderTheDocumentsFolderAndNeverAtTheRoot)
{
    const auto folder = getBaseDataFolder("tessel");
    // The folder is named after the argument, sits inside a fixed parent folder, and must lie
    // somewhere under the HOME directory.
    EXPECT_EQ(folder.getFileName(), "tessel");
    EXPECT_EQ(folder.getParentDirectory().getFileName(), "Hollowmere Studio");
    EXPECT_TRUE(folder.isAChildOf(juce::File(juce::SystemStats::getEnvironmentVariable("HOME", {}))));
}

TEST(ProductTexts, NamesVersionAndBuildIdentifier)
{
    // Indexes 3 and 9 of the display-name list are checked, and the build id must be exactly 40
    // lowercase hex digits.
    const auto names = getCharacterDisplayNames();
    EXPECT_EQ(names[3], "PITCH SHIFT");
    EXPECT_EQ(names[9], "FLUTTER");
    EXPECT_EQ(getVersionString(), "v1.0.0");
    EXPECT_TRUE(std::regex_match(getBuildCommitId(), std::regex("[0-9a-f]{40}")));
}
