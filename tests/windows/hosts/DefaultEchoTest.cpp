#include "PluginLoader.h"
#include "support/EchoMeasurement.h"

#include <gtest/gtest.h>

#include <shlobj.h>

using namespace echo_measurement;

namespace
{
class DefaultEcho : public ::testing::TestWithParam<PluginFormat>
{
};

std::vector<float> process(juce::AudioPluginInstance& plugin, const std::vector<float>& input, int blockSize)
{
    std::vector<float> output;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (size_t start = 0; start + static_cast<size_t>(blockSize) <= input.size();
         start += static_cast<size_t>(blockSize))
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, input.data() + start, blockSize);
        plugin.processBlock(buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            output.push_back(0.5f * (buffer.getSample(0, i) + buffer.getSample(1, i)));
    }
    return output;
}
} // namespace

// With every parameter at its default, a burst comes back one quarter note later, at 120 BPM without a host tempo.
// (The exact delay of the dry path is checked at mix 0 by the load tests.)
TEST_P(DefaultEcho, ComesBackAtTheSetTime)
{
    constexpr int blockSize = 256;
    auto plugin = loadTessel(GetParam(), sampleRate, blockSize);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(sampleRate, blockSize);
    const auto input = burst(static_cast<size_t>(1.0 * sampleRate));
    const auto output = process(*plugin, input, blockSize);
    // The latency reaches the host as a change notification.
    EXPECT_TRUE(pumpMessagesUntil([&] { return plugin->getLatencySamples() == 2; }))
        << "latency " << plugin->getLatencySamples();
    const int latency = plugin->getLatencySamples();

    const auto expected = static_cast<size_t>(defaultEchoSeconds * sampleRate) + static_cast<size_t>(latency);
    const auto echo =
        bestLag(input, output, static_cast<size_t>(0.1 * sampleRate), static_cast<size_t>(0.9 * sampleRate));
    EXPECT_GT(echo.strength, 0.05) << "an echo is heard";
    // The band-pass filter and the character stage reshape the echo: the best match may sit a cycle of the burst
    // (6.7 ms) away. Any other note value or the free time is at least 125 ms away.
    EXPECT_NEAR(static_cast<double>(echo.lag), static_cast<double>(expected), 0.010 * sampleRate)
        << "echo " << echo.lag << " samples after the burst";
}

INSTANTIATE_TEST_SUITE_P(Formats, DefaultEcho, ::testing::Values(PluginFormat::vst3, PluginFormat::lv2),
                         [](const auto& info) { return std::string(formatName(info.param)); });

// The data folder is made under the machine's common Documents folder, as the Windows shell names it.
TEST(DataFolder, LivesUnderTheCommonDocumentsFolder)
{
    auto plugin = loadTessel(PluginFormat::vst3);
    ASSERT_NE(plugin, nullptr);
    wchar_t documents[MAX_PATH + 1] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, documents, CSIDL_COMMON_DOCUMENTS, FALSE));
    const auto presets = juce::File(juce::String(documents)).getChildFile("Hollowmere Studio/tessel/presets");
    EXPECT_TRUE(presets.isDirectory()) << presets.getFullPathName();
}
