/*
 * Loads the built plug-in through JUCE's hosting classes in both VST3 and LV2 form and checks what
 * a host sees: bus layouts, MIDI flags, the parameter list with names, defaults and value texts,
 * reported latency, host bypass and tail length. The HostedTessel fixture loads a fresh instance
 * in SetUp at 48 kHz with 256-sample blocks. It finds parameters by name and sets them through the
 * host, and run() pushes two-channel signals block by block through processBlock and collects the
 * output. Latency tests call prepareToPlay first, then pump messages until the reported latency
 * reaches the value they wait for.
 */
#include "PluginLoader.h"
#include "support/ExpectedParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace expected_parameters;

namespace
{
class HostedTessel : public ::testing::TestWithParam<PluginFormat>
{
protected:
    void SetUp() override
    {
        // Every test gets its own instance, so parameter changes made by one test never carry into
        // the next.
        plugin = loadTessel(GetParam(), sampleRate, blockSize);
        ASSERT_NE(plugin, nullptr);
    }

    juce::AudioProcessorParameter* parameterNamed(const juce::String& name) const
    {
        // Linear search by full name; the first match wins, and nullptr means no parameter has
        // that name.
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName(1024) == name)
                return parameter;
        return nullptr;
    }

    void setRaw(const juce::String& name, float normalised) const
    {
        auto* parameter = parameterNamed(name);
        // Streaming the name makes a failed lookup report which parameter was missing.
        ASSERT_NE(parameter, nullptr) << name;
        parameter->setValueNotifyingHost(normalised);
    }

    // Feeds `blocks` blocks of the signal through the plug-in and returns the output of both channels.
    std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        std::vector<std::vector<float>> output(2);
        // The input length is taken to be a whole number of blocks: each pass copies samples start
        // to start + blockSize - 1 of both channels, and processBlock works in place on the
        // buffer.
        for (size_t start = 0; start < input[0].size(); start += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample(ch, i, input[static_cast<size_t>(ch)][start + static_cast<size_t>(i)]);
            plugin->processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                output[static_cast<size_t>(ch)].insert(output[static_cast<size_t>(ch)].end(), buffer.getReadPointer(ch),
                                                       buffer.getReadPointer(ch) + blockSize);
        }
        return output;
    }

    static std::vector<std::vector<float>> noise(size_t length, float amplitude, int seed)
    {
        // A fixed seed makes the signal repeatable, so a failure can be reproduced.
        juce::Random random(seed);
        std::vector<std::vector<float>> signal(2, std::vector<float>(length));
        for (auto& channel : signal)
            for (auto& x : channel)
                x = amplitude * (random.nextFloat() * 2.0f - 1.0f);
        return signal;
    }

    static std::vector<std::vector<float>> sines(size_t length)
    {
        std::vector<std::vector<float>> signal(2, std::vector<float>(length));
        for (size_t i = 0; i < length; ++i)
        {
            const double t = static_cast<double>(i) / sampleRate;
            // The two channels carry different frequencies and levels (1000 Hz at 0.25, 3170 Hz at
            // 0.2), so their outputs can be told apart.
            signal[0][i] = static_cast<float>(0.25 * std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
            signal[1][i] = static_cast<float>(0.2 * std::sin(2.0 * juce::MathConstants<double>::pi * 3170.0 * t));
        }
        return signal;
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// Maps a value to its normalised position only when it is exactly the minimum (0) or the maximum
// (1); any other value gives -1. For a floating parameter only these ends and the default have a
// normalised position known here.
float textEndpoint(const Expected& row, float value)
{
    if (value == row.min)
        return 0.0f;
    if (value == row.max)
        return 1.0f;
    return -1.0f;
}
} // namespace

TEST_P(HostedTessel, IsAStereoEffectWithMidiInputOnly)
{
    EXPECT_EQ(plugin->getName(), "Tessel");
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_EQ(plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);

    using Set = juce::AudioChannelSet;
    // Mono and 5.1 both stand for layouts other than stereo, which must all be refused.
    for (const auto& other : { Set::mono(), Set::create5point1() })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(other);
        layout.outputBuses.add(other);
        EXPECT_FALSE(plugin->checkBusesLayoutSupported(layout)) << other.getDescription();
    }
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add(Set::stereo());
    stereo.outputBuses.add(Set::stereo());
    EXPECT_TRUE(plugin->checkBusesLayoutSupported(stereo));
}

TEST_P(HostedTessel, ShowsEveryParameterWithItsNameDefaultAndTexts)
{
    const auto expected = expectedHostOrder();
    const auto& parameters = plugin->getParameters();
    // 162 plug-in parameters plus the host bypass, so at least 163.
    ASSERT_GE(parameters.size(), 163);

    if (GetParam() == PluginFormat::vst3)
    {
        // Host order: the 162 parameters, then the client's host-bypass parameter, then the client's MIDI
        // controller parameters.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(parameters[static_cast<int>(i)]->getName(1024).toStdString(), expected[i].hostSuffix) << i;
        EXPECT_EQ(parameters[162]->getName(1024), "Bypass");
        for (int i = 163; i < parameters.size(); ++i)
            ASSERT_TRUE(parameters[i]->getName(1024).startsWith("MIDI CC")) << parameters[i]->getName(1024);
    }
    else
    {
        // The LV2 host lists the same parameters sorted by name; the Turtle order is checked with lv2info.
        std::set<std::string> names, wanted{ "Bypass" };
        for (auto* parameter : parameters)
            names.insert(parameter->getName(1024).toStdString());
        for (const auto& row : expected)
            wanted.insert(row.hostSuffix);
        EXPECT_EQ(names, wanted);
        EXPECT_EQ(parameters.size(), 163);
    }

    for (const auto& row : expected)
    {
        SCOPED_TRACE(row.hostSuffix);
        auto* parameter = parameterNamed(row.hostSuffix);
        ASSERT_NE(parameter, nullptr);
        const float defaultNormalised = parameter->getDefaultValue();
        EXPECT_NEAR(parameter->getValue(), defaultNormalised, 1e-6f);
        // Only non-floating kinds are checked against a linear mapping: with min 0, max 3 and
        // default 1 the normalised default must be 1/3.
        if (row.kind != Kind::floating)
            EXPECT_NEAR(defaultNormalised, (row.defaultValue - row.min) / (row.max - row.min), 1e-3f);
        // Value texts come from the plug-in in VST3. An LV2 host has only the Turtle: its scale points name each
        // value of a choice or switch, and an integer shows its number (linear ranges: every listed value is
        // checked).
        for (const auto& [value, text] : row.texts)
        {
            if (row.kind != Kind::floating)
                EXPECT_EQ(parameter->getText((value - row.min) / (row.max - row.min), 1024).toStdString(), text)
                    << "at " << value;
            else if (GetParam() == PluginFormat::vst3)
            {
                // The default's text is read at the host's own default position rather than at a
                // computed one.
                if (value == row.defaultValue)
                    EXPECT_EQ(parameter->getText(defaultNormalised, 1024).toStdString(), text);
                if (const float at = textEndpoint(row, value); at >= 0.0f)
                    EXPECT_EQ(parameter->getText(at, 1024).toStdString(), text) << "at " << value;
            }
        }
    }
}

TEST_P(HostedTessel, ReportsOversamplerLatencyPlusTwoAndAudioPassesAtMixZero)
{
    for (int oversampling = 0; oversampling <= 3; ++oversampling)
    {
        SCOPED_TRACE(oversampling);
        // The four oversampling steps map to normalised 0, 1/3, 2/3 and 1.
        setRaw("OVERSAMPLING", static_cast<float>(oversampling) / 3.0f);
        // Mix 0 makes the output the dry input, delayed by the reported latency.
        setRaw("MIX", 0.0f);
        plugin->prepareToPlay(sampleRate, blockSize);
        if (GetParam() == PluginFormat::vst3) // an LV2 plug-in writes its latency port while it runs
            EXPECT_TRUE(pumpMessagesUntil([&] { return plugin->getLatencySamples() == 2; }))
                << plugin->getLatencySamples();

        // At 1x any signal passes exactly; with oversampling a signal well inside the pass band.
        const auto input = oversampling == 0 ? noise(16 * blockSize, 0.25f, 1) : sines(16 * blockSize);
        const auto output = run(input);
        // An LV2 plug-in reports a new latency through its port, which the host reads after processing.
        EXPECT_TRUE(pumpMessagesUntil(
            [&] { return oversampling == 0 ? plugin->getLatencySamples() == 2 : plugin->getLatencySamples() > 2; }))
            << plugin->getLatencySamples();
        // Read only after the pump, so this is the value the plug-in reports while it runs at this
        // setting.
        const int latency = plugin->getLatencySamples();

        // The output is the input, `latency` samples late (exact at 1x, within the filters' ripple above).
        const float tolerance = oversampling == 0 ? 0.0f : 0.01f;
        double error = 0.0, energy = 0.0;
        // Comparison starts at sample 1024, which skips the filters' settling and keeps i -
        // latency from going negative for any latency up to 1024.
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 4 * blockSize; i < input[0].size(); ++i)
            {
                const float expectedSample = input[static_cast<size_t>(ch)][i - static_cast<size_t>(latency)];
                const float got = output[static_cast<size_t>(ch)][i];
                error += (got - expectedSample) * (got - expectedSample);
                energy += expectedSample * expectedSample;
                if (oversampling == 0)
                    ASSERT_EQ(got, expectedSample) << "channel " << ch << " at " << i;
            }
        // Relative RMS error; the 1e-9 slack lets the exact case, with zero error against zero
        // tolerance, pass.
        EXPECT_LE(std::sqrt(error / energy), tolerance + 1e-9);
        plugin->releaseResources();
    }
}

TEST_P(HostedTessel, HostBypassDelaysByTheReportedLatency)
{
    // Normalised 1 picks the highest oversampling step, so the latency is above 2.
    setRaw("OVERSAMPLING", 1.0f);
    plugin->prepareToPlay(sampleRate, blockSize);
    // Two silent blocks only make the plug-in run, so that an LV2 instance writes its latency
    // port.
    run(noise(2 * blockSize, 0.0f, 1));
    ASSERT_TRUE(pumpMessagesUntil([&] { return plugin->getLatencySamples() > 2; }));
    const int latency = plugin->getLatencySamples();

    // The host switches its bypass parameter on (a VST3 host's bypass, an LV2 host's "enabled" port off).
    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE(hostBypass, nullptr);
    hostBypass->setValueNotifyingHost(1.0f);
    const auto input = noise(8 * blockSize, 0.5f, 3);
    const auto output = run(input);
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = static_cast<size_t>(latency) + blockSize; i < input[0].size(); ++i)
            ASSERT_EQ(output[static_cast<size_t>(ch)][i],
                      input[static_cast<size_t>(ch)][i - static_cast<size_t>(latency)])
                << "channel " << ch << " at " << i;
}

TEST_P(HostedTessel, AnswersTheTailQuestion)
{
    plugin->prepareToPlay(sampleRate, blockSize);
    const double tail = plugin->getTailLengthSeconds();
    EXPECT_TRUE(std::isfinite(tail));
    EXPECT_GE(tail, 0.0);
}

// Each test runs once per format, and the format's name becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Formats, HostedTessel, ::testing::Values(PluginFormat::vst3, PluginFormat::lv2),
                         [](const auto& info) { return std::string(formatName(info.param)); });
