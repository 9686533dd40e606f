#include "support/ClapTestHost.h"
#include "support/EchoMeasurement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace echo_measurement;

namespace
{
constexpr uint32_t blockSize = 256;

// Runs a mono signal through both channels of the instance and returns the channels' mean.
std::vector<float> process(ClapInstance& instance, const std::vector<float>& input, const ClapEventList& first)
{
    std::vector<float> output;
    std::vector<float> left(blockSize), right(blockSize);
    ClapEventList none;
    for (size_t start = 0; start + blockSize <= input.size(); start += blockSize)
    {
        std::copy(input.begin() + static_cast<long>(start), input.begin() + static_cast<long>(start + blockSize),
                  left.begin());
        right = left;
        ClapOutputEvents out;
        EXPECT_EQ(instance.process(left.data(), right.data(), blockSize, start == 0 ? first : none, out),
                  CLAP_PROCESS_CONTINUE);
        for (uint32_t i = 0; i < blockSize; ++i)
            output.push_back(0.5f * (left[i] + right[i]));
    }
    return output;
}

clap_id idNamed(const ClapInstance& instance, const char* name)
{
    for (const auto& info : instance.parameterInfos())
        if (std::strcmp(info.name, name) == 0)
            return info.id;
    return CLAP_INVALID_ID;
}

uint32_t latencyOf(const ClapInstance& instance)
{
    return instance.extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY)->get(instance.plugin());
}
} // namespace

// At 1x with the mix at zero the output is the input, exactly as late as the reported latency.
TEST(ClapAudio, DelayEqualsTheReportedLatency)
{
    ClapTestHost host;
    ClapInstance instance(host);
    ASSERT_TRUE(instance.activate(sampleRate, blockSize));
    EXPECT_EQ(latencyOf(instance), 2u);
    const clap_id mix = idNamed(instance, "MIX");
    ASSERT_NE(mix, CLAP_INVALID_ID);
    ClapEventList events;
    events.addParameter(0, mix, 0.0);

    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    std::vector<float> input(16 * blockSize);
    for (auto& x : input)
        x = noise(random);
    const auto output = process(instance, input, events);
    const uint32_t latency = latencyOf(instance);
    EXPECT_EQ(latency, 2u);
    for (size_t i = 4 * blockSize; i < input.size(); ++i)
        ASSERT_EQ(output[i], input[i - latency]) << "at " << i;
}

// With every parameter at its default, a burst comes back one quarter note later, at 120 BPM without a host tempo.
TEST(ClapAudio, DefaultEchoComesBackAtTheSetTime)
{
    ClapTestHost host;
    ClapInstance instance(host);
    ASSERT_TRUE(instance.activate(sampleRate, blockSize));
    const auto input = burst(static_cast<size_t>(1.0 * sampleRate));
    const auto output = process(instance, input, ClapEventList());
    const size_t latency = latencyOf(instance);
    const auto echo =
        bestLag(input, output, static_cast<size_t>(0.1 * sampleRate), static_cast<size_t>(0.9 * sampleRate));
    EXPECT_GT(echo.strength, 0.05) << "an echo is heard";
    // The best match may sit a cycle of the burst (6.7 ms) away; any other note value is 125 ms away or more.
    EXPECT_NEAR(static_cast<double>(echo.lag), defaultEchoSeconds * sampleRate + static_cast<double>(latency),
                0.010 * sampleRate);
}
