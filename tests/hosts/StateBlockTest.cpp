/*
 * Checks the plug-in's own state block, for both VST3 and LV2, as a host sees it. loadPrepared
 * gives a prepared instance, rawStateOf pulls the block out of the host format's state, and
 * setRawState puts bytes back in. runOneBlock follows each change so that the LV2 host delivers
 * the values. The tests pin the block's exact compact, key-sorted JSON form and its round trip
 * into a new instance. They also check the refusal of malformed blocks, the handling of missing
 * and unknown keys, and a trailing zero byte, judging errors by what is captured from stderr
 * around each load.
 */
#include "PluginLoader.h"
#include "RawState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

namespace
{
// Every refused block must produce one stderr line that starts with this prefix.
const char* const stateErrorLine = "Error when loading state information: ";

// Runs one block so that values set through the host reach the plug-in (the LV2 host delivers them in run()).
void runOneBlock(juce::AudioPluginInstance& plugin)
{
    // At least two channels even when the plug-in reports fewer outputs. The buffer is cleared so
    // the block processes silence rather than uninitialised samples.
    juce::AudioBuffer<float> buffer(std::max(2, plugin.getTotalNumOutputChannels()), 256);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock(buffer, midi);
}

std::unique_ptr<juce::AudioPluginInstance> loadPrepared(PluginFormat format)
{
    auto plugin = loadTessel(format);
    if (plugin != nullptr)
    {
        // All buses are enabled and prepared at 48 kHz with 256-sample blocks, the same size
        // runOneBlock passes, so processBlock is never handed more samples than were prepared.
        plugin->enableAllBuses();
        plugin->prepareToPlay(48000.0, 256);
    }
    return plugin;
}

// The plug-in's own parameters, not what the clients add: the host bypass ("Bypass" in VST3, the "enabled"
// port in LV2) and VST3's MIDI controller stand-ins. The plug-in's own names are upper case.
bool isTesselParameter(const juce::AudioProcessorParameter& parameter)
{
    // Names are read up to 64 characters, and host-added parameters are told apart by name alone,
    // so a plug-in parameter named like one of them would be skipped too.
    const auto name = parameter.getName(64);
    return name != "Bypass" && !name.equalsIgnoreCase("enabled") && !name.startsWith("MIDI CC");
}

// Parameterised by host format: the instantiation at the end runs each test once for VST3 and once
// for LV2.
class StateBlock : public ::testing::TestWithParam<PluginFormat>
{
};
} // namespace

TEST_P(StateBlock, IsCompactSortedJsonOfEveryParameter)
{
    auto plugin = loadPrepared(GetParam());
    ASSERT_NE(plugin, nullptr);
    const auto text = rawStateOf(*plugin, GetParam());
    ASSERT_FALSE(text.empty());

    // Together these require a single line of text with no zero byte, and an object from the first
    // byte to the last, so nothing precedes or follows the JSON.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(text.back(), '}');

    // ordered_json keeps keys in the order they appear in the text, so the dump comparison and the
    // sort check see the plug-in's own order rather than a re-sorted one.
    const auto ordered = nlohmann::ordered_json::parse(text);
    ASSERT_TRUE(ordered.is_object());
    EXPECT_EQ(ordered.size(), 166u);
    // Written as the library writes it compactly: no spaces, numbers in their shortest round-trip form.
    EXPECT_EQ(ordered.dump(), text);

    std::vector<std::string> keys;
    for (const auto& [key, value] : ordered.items())
    {
        keys.push_back(key);
        if (value.is_number())
        {
            // Each number must equal itself after a trip through float, that is, be a float
            // written as a double: 0.4f widens to 0.4000000059604645 and passes, while a plain 0.4
            // would fail.
            const double number = value.get<double>();
            EXPECT_EQ(static_cast<double>(static_cast<float>(number)), number) << key << " is not a widened float";
        }
    }
    // Strings compare by byte, so the upper-case names come before the underscore and lower-case
    // keys: 'T' (0x54) < '_' (0x5F) < 'g' (0x67) puts True Peak Clip before __preset_modified
    // before group.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "keys are not in ascending byte order";
    EXPECT_EQ(keys.front(), "All Modes Link");
    // Bypass comes before Bypass ChA because a prefix sorts first.
    EXPECT_EQ(keys[1], "Bypass");
    EXPECT_EQ(keys[2], "Bypass ChA");
    EXPECT_EQ(std::vector<std::string>(keys.end() - 5, keys.end()),
              (std::vector<std::string>{ "True Peak Clip", "__preset_modified", "__preset_name", "group", "version" }));

    // These pin the exact text: a widened float with all its digits, and a whole number written
    // with a trailing .0.
    EXPECT_NE(text.find(R"("Mode A Feedback":0.4000000059604645,)"), std::string::npos);
    EXPECT_NE(text.find(R"("Mode A Free Time":375.0,)"), std::string::npos);
    // The tail of the block up to its closing brace, with the marker, name, group and version as a
    // new instance writes them.
    EXPECT_NE(
        text.find(
            R"("True Peak Clip":1.0,"__preset_modified":false,"__preset_name":"","group":"User","version":"v1.0.0"})"),
        std::string::npos);
}

TEST_P(StateBlock, RestoresEveryParameterInANewInstanceAndResavesTheSameBytes)
{
    auto original = loadPrepared(GetParam());
    ASSERT_NE(original, nullptr);
    const auto defaults = rawStateOf(*original, GetParam());

    // A fixed seed makes the random values, and so the saved bytes, the same on every run. Each of
    // the plug-in's own parameters gets a normalised value in [0, 1).
    std::mt19937 random(4);
    std::uniform_real_distribution<float> normalised(0.0f, 1.0f);
    for (auto* parameter : original->getParameters())
        if (isTesselParameter(*parameter))
            parameter->setValueNotifyingHost(normalised(random));
    // For LV2, host-set values reach the plug-in only in a processed block, so the block runs
    // before the state is read.
    runOneBlock(*original);
    const auto saved = rawStateOf(*original, GetParam());

    // Nearly every parameter moved away from its default.
    const auto savedJson = nlohmann::json::parse(saved);
    const auto defaultJson = nlohmann::json::parse(defaults);
    int changed = 0;
    for (const auto& [key, value] : savedJson.items())
        changed += value != defaultJson.at(key) ? 1 : 0;
    EXPECT_GT(changed, 140);

    auto restored = loadPrepared(GetParam());
    ASSERT_NE(restored, nullptr);
    ::testing::internal::CaptureStderr();
    setRawState(*restored, GetParam(), saved);
    runOneBlock(*restored);
    const auto errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "");
    // Resaving must give the same bytes, so the restore neither loses nor rounds any value.
    EXPECT_EQ(rawStateOf(*restored, GetParam()), saved);

    // The host sees the restored values too: the same as the original shows once its host view has been resynced
    // with the same state (the host keeps what it was told until then, before the plug-in snapped it).
    setRawState(*original, GetParam(), saved);
    runOneBlock(*original);
    const auto& before = original->getParameters();
    const auto& after = restored->getParameters();
    ASSERT_EQ(before.size(), after.size());
    int compared = 0;
    // Parameters are compared by position, which relies on both instances listing them in the same
    // order. The increment inside the condition is always true once it runs, so it only counts the
    // plug-in's own parameters.
    for (int i = 0; i < before.size(); ++i)
        if (isTesselParameter(*before[i]) && ++compared > 0)
            EXPECT_NEAR(after[i]->getValue(), before[i]->getValue(), 1e-6f) << before[i]->getName(64);
    EXPECT_EQ(compared, 162);
}

TEST_P(StateBlock, RefusesBadBlocksWithOneLineAndChangesNothing)
{
    auto plugin = loadPrepared(GetParam());
    ASSERT_NE(plugin, nullptr);
    // Every parameter is first moved to 0.3, so a refused load that fell back to defaults would
    // show up in the resaved bytes.
    for (auto* parameter : plugin->getParameters())
        if (isTesselParameter(*parameter))
            parameter->setValueNotifyingHost(0.3f);
    runOneBlock(*plugin);
    const auto before = rawStateOf(*plugin, GetParam());
    auto changed = nlohmann::json::parse(before);
    // A valid block with Mix changed: the two type-error cases below differ from it in one field
    // only, and accepting either would show as a new Mix.
    changed["Mix"] = 0.9;

    std::string random(300, '\0');
    std::mt19937 generator(7);
    // The low byte of each draw from a fixed seed gives the same 300 bytes on every run.
    for (auto& c : random)
        c = static_cast<char>(generator() & 0xff);

    struct Case
    {
        const char* label;
        std::string bytes;
    };
    const std::vector<Case> cases{
        { "empty", "" },
        { "random bytes", random },
        { "not JSON", "Tessel" },
        { "array", "[0.5, 1, 2]" },
        { "number", "0.5" },
        { "marker not a boolean",
          [&]
          {
              auto j = changed;
              j["__preset_modified"] = "yes";
              return j.dump();
          }() },
        { "name not a string",
          [&]
          {
              auto j = changed;
              j["__preset_name"] = 12;
              return j.dump();
          }() },
    };
    for (const auto& c : cases)
    {
        // A VST3 host hands over no empty component state: nothing reaches the plug-in then.
        const bool reachesPlugin = !(c.bytes.empty() && GetParam() == PluginFormat::vst3);
        ::testing::internal::CaptureStderr();
        setRawState(*plugin, GetParam(), c.bytes);
        runOneBlock(*plugin);
        const auto errors = ::testing::internal::GetCapturedStderr();
        // Counts newline characters, so the report must be exactly one newline-terminated line.
        const auto lines = std::count(errors.begin(), errors.end(), '\n');
        if (reachesPlugin)
        {
            // rfind at position 0 can only match at the start, so this checks that the output
            // begins with the prefix.
            EXPECT_EQ(errors.rfind(stateErrorLine, 0), 0u) << c.label << ": " << errors;
            EXPECT_EQ(lines, 1) << c.label << ": " << errors;
        }
        // In every case, including the empty VST3 one, the resaved block stays as it was before.
        EXPECT_EQ(rawStateOf(*plugin, GetParam()), before) << c.label;
    }
}

TEST_P(StateBlock, ReportsMissingKeysAndRestoresTheRest)
{
    auto plugin = loadPrepared(GetParam());
    ASSERT_NE(plugin, nullptr);
    auto state = nlohmann::json::parse(rawStateOf(*plugin, GetParam()));
    // Two parameters are removed, Mix is changed, a non-parameter key is added and Mode A Solo is
    // given as an integer.
    state.erase("Mode B Gain");
    state.erase("Keytracking");
    state["Mix"] = 0.25;
    state["Mode D Freq"] = 500.0; // not a parameter: ignored
    state["Mode A Solo"] = 1;

    ::testing::internal::CaptureStderr();
    setRawState(*plugin, GetParam(), state.dump());
    runOneBlock(*plugin);
    const auto errors = ::testing::internal::GetCapturedStderr();
    // Each missing key gets one line, in this order. The unknown key and the integer value report
    // nothing.
    EXPECT_EQ(errors, "no key 'Mode B Gain' found\nno key 'Keytracking' found\n");

    const auto after = nlohmann::json::parse(rawStateOf(*plugin, GetParam()));
    EXPECT_EQ(after["Mix"], 0.25);
    EXPECT_EQ(after["Mode A Solo"], 1.0);
    // The unknown key is dropped and the count stays at 166, so the two missing parameters are
    // still written out.
    EXPECT_EQ(after.count("Mode D Freq"), 0u);
    EXPECT_EQ(after.size(), 166u);
}

TEST_P(StateBlock, ToleratesATrailingZeroByte)
{
    auto plugin = loadPrepared(GetParam());
    ASSERT_NE(plugin, nullptr);
    auto state = nlohmann::json::parse(rawStateOf(*plugin, GetParam()));
    state["Mix"] = 0.75;
    ::testing::internal::CaptureStderr();
    // A single zero byte is appended after the JSON; it must load silently and still apply Mix.
    setRawState(*plugin, GetParam(), state.dump() + std::string(1, '\0'));
    runOneBlock(*plugin);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(nlohmann::json::parse(rawStateOf(*plugin, GetParam()))["Mix"], 0.75);
}

// The name generator uses formatName so the test names show each format.
INSTANTIATE_TEST_SUITE_P(Formats, StateBlock, ::testing::Values(PluginFormat::vst3, PluginFormat::lv2),
                         [](const auto& info) { return std::string(formatName(info.param)); });
