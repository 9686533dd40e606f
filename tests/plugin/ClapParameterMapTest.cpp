/*
 * Checks ClapParameterMap, which presents the processor's parameters to a CLAP host. Ids come from
 * makeId on each parameter identifier, and indexOf maps an id back to the processor's parameter
 * index. getInfo, applyFromHost and plainValue all work by that index, in plain rather than
 * normalised values.
 */
#include "plugin/clap/ClapParameterMap.h"
#include "processor/AudioPluginAudioProcessor.h"

#include <gtest/gtest.h>

// Hosts store automation and modulation by parameter id: these ids must never change.
TEST(ClapParameterMap, IdsAreFixedByTheIdentifiers)
{
    AudioPluginAudioProcessor processor;
    const ClapParameterMap map(processor);
    // The expected ids are written out here, so any change in how makeId derives them fails this
    // test.
    const std::pair<const char*, clap_id> fixed[] = {
        { "Mix", 0x3c945c01u },
        { "Mode A Freq", 0x2a7bb571u },
        { "Keytracking", 0x0f273275u },
        { "Mode C Channel", 0x0063f2acu },
    };
    for (const auto& [identifier, id] : fixed)
    {
        SCOPED_TRACE(identifier);
        EXPECT_EQ(ClapParameterMap::makeId(identifier), id);
        const auto index = map.indexOf(id);
        ASSERT_TRUE(index.has_value());
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(processor.getParameters()[(int)*index]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getParameterID(), juce::String(identifier));
    }
    // CLAP_INVALID_ID never maps to a parameter.
    EXPECT_FALSE(map.indexOf(CLAP_INVALID_ID).has_value());
}

// Parameters are described in their own units and kinds: choices, whole numbers and switches are stepped, and
// values set from the host reach the processor's raw parameter values.
TEST(ClapParameterMap, DescribesAndSetsInTheParametersOwnUnits)
{
    AudioPluginAudioProcessor processor;
    const ClapParameterMap map(processor);
    // Map index and processor parameter index are the same, so one loop index serves both.
    ASSERT_EQ(map.count(), 162u);
    auto& apvts = processor.getApvtsInterface();

    for (uint32_t index = 0; index < map.count(); ++index)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(processor.getParameters()[(int)index]);
        ASSERT_NE(parameter, nullptr);
        SCOPED_TRACE(parameter->getParameterID());
        clap_param_info_t info{};
        ASSERT_TRUE(map.getInfo(index, info));
        const bool discrete = dynamic_cast<juce::AudioParameterChoice*>(parameter) != nullptr
                              || dynamic_cast<juce::AudioParameterInt*>(parameter) != nullptr
                              || dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr;
        // A parameter is stepped exactly when it is a choice, int or bool parameter.
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, discrete);
        // The range is in plain units, taken from the normalisable range rather than 0 to 1.
        EXPECT_EQ(info.min_value, parameter->getNormalisableRange().start);
        EXPECT_EQ(info.max_value, parameter->getNormalisableRange().end);

        // Setting the maximum from the host must reach the processor's raw float value and come
        // back unchanged from plainValue.
        map.applyFromHost(index, info.max_value);
        EXPECT_FLOAT_EQ(apvts.getRawParameterValue(parameter->getParameterID().toStdString())->load(),
                        static_cast<float>(info.max_value));
        EXPECT_DOUBLE_EQ(map.plainValue(index), info.max_value);
    }
}
