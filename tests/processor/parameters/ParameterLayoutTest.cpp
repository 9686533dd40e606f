/*
 * Checks the plug-in's parameter layout as a host sees it. A fresh processor's parameter list is
 * compared row by row with the expected table from expected_parameters. The keytracking identifier
 * list, the logarithmic range helper and the identifier-based access wrapper are then checked on
 * their own. Each test builds its own processor, so no state carries over between them.
 */
#include "processor/AudioPluginAudioProcessor.h"
#include "processor/parameters/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/ExpectedParameters.h"

namespace
{
using namespace expected_parameters;

// Classifies a parameter by trying the concrete JUCE types in turn. Anything that is not float,
// int or bool falls through to choice, so any other ranged type is reported as a choice.
Kind kindOf(juce::AudioProcessorParameter* p)
{
    if (dynamic_cast<juce::AudioParameterFloat*>(p) != nullptr)
        return Kind::floating;
    if (dynamic_cast<juce::AudioParameterInt*>(p) != nullptr)
        return Kind::integer;
    if (dynamic_cast<juce::AudioParameterBool*>(p) != nullptr)
        return Kind::boolean;
    return Kind::choice;
}

} // namespace

TEST(ParameterLayout, EveryParameterInHostOrderWithItsNameKindRangeDefaultAndTexts)
{
    AudioPluginAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    const auto expected = expectedHostOrder();
    // Both sizes are asserted first, so indexing the expected table by parameter position cannot
    // run past its end.
    ASSERT_EQ(parameters.size(), 162);
    ASSERT_EQ(expected.size(), 162u);

    // Collecting identifiers in a set catches duplicates: 162 parameters with one identifier
    // repeated would leave 161 entries and fail the final check.
    std::set<juce::String> ids;
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr);
        const auto& row = expected[static_cast<size_t>(i)];
        // Tags every failure in this iteration with the row's identifier, so a mismatch names its
        // parameter.
        SCOPED_TRACE(row.suffix);
        ids.insert(parameter->getParameterID());
        EXPECT_EQ(parameter->getParameterID().toStdString(), row.suffix);
        EXPECT_EQ(parameter->getName(1024).toStdString(), row.hostSuffix);
        EXPECT_EQ(kindOf(parameter), row.kind);
        EXPECT_TRUE(parameter->isAutomatable());
        // Only "All Modes Link" may report itself as a meta parameter; every other row must report
        // false.
        EXPECT_EQ(parameter->isMetaParameter(), row.suffix == "All Modes Link");

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, row.min);
        EXPECT_FLOAT_EQ(range.end, row.max);
        EXPECT_FLOAT_EQ(range.interval, row.interval);
        // The default is stored normalised, so it is mapped back to plain units before the
        // comparison. The tolerance absorbs the round trip through 0..1.
        EXPECT_NEAR(parameter->convertFrom0to1(parameter->getDefaultValue()), row.defaultValue, 1e-4f);

        // getText takes a 0..1 position, so each listed plain value is normalised first.
        for (const auto& [value, text] : row.texts)
            EXPECT_EQ(parameter->getText(parameter->convertTo0to1(value), 0).toStdString(), text) << "at " << value;
    }
    EXPECT_EQ(ids.size(), 162u);
}

TEST(ParameterLayout, KeytrackingIdentifiersInLayoutOrder)
{
    const std::vector<std::string> expected{
        "Keytracking",       "KeytrackingPitchBendUp", "KeytrackingPitchBendDown",
        "KeytrackingOffset", "KeytrackingNoteOffset",  "KeytrackingNotesPerOctave"
    };
    EXPECT_EQ(getKeytrackingParameterIds(), expected);
}

TEST(ParameterLayout, LogarithmicRangeMapsEndpointsAndKnownPoints)
{
    const auto range = getNormalisableRangeLog(25.0f, 20000.0f, 7.6875f, 1.0f);
    EXPECT_FLOAT_EQ(range.convertFrom0to1(0.0f), 25.0f);
    EXPECT_FLOAT_EQ(range.convertFrom0to1(1.0f), 20000.0f);
    // Interior points pin the curve. For example, 1000 Hz sits at about 0.45 of the travel, where
    // a linear range would put it near 0.049.
    EXPECT_NEAR(range.convertTo0to1(150.0f), 0.15498f, 1e-5f);
    EXPECT_NEAR(range.convertTo0to1(1000.0f), 0.45023f, 1e-5f);
    EXPECT_NEAR(range.convertTo0to1(6500.0f), 0.79047f, 1e-5f);
    for (float v : { 25.0f, 100.0f, 777.0f, 12345.0f, 20000.0f })
        EXPECT_NEAR(range.convertFrom0to1(range.convertTo0to1(v)), v, v * 1e-5f);
    // Snapping rounds to a whole step, so 150.4 becomes 150.
    EXPECT_FLOAT_EQ(range.snapToLegalValue(150.4f), 150.0f);
    // Values outside the range map to the ends instead of to NaN.
    EXPECT_FLOAT_EQ(range.convertTo0to1(-5.0f), 0.0f);
    EXPECT_FLOAT_EQ(range.convertTo0to1(1.0e6f), 1.0f);
}

TEST(ParameterAccess, WrapperAnswersByIdentifier)
{
    AudioPluginAudioProcessor processor;
    auto& apvts = processor.getApvtsInterface();
    // Unknown identifiers give null pointers and a plain value of 0 rather than an error.
    EXPECT_EQ(apvts.getParameter("No Such Parameter"), nullptr);
    EXPECT_EQ(apvts.getRawParameterValue("No Such Parameter"), nullptr);
    EXPECT_EQ(apvts.getParameterValue("No Such Parameter"), 0.0f);
    EXPECT_EQ(apvts.getUndoManager(), nullptr);

    // getParameterValue answers in plain units. A normalised 1.0 on Processing Mode reads back as
    // 1, and the untouched Freq parameters report their defaults in Hz.
    apvts.getParameter("Processing Mode")->setValueNotifyingHost(1.0f);
    EXPECT_EQ(apvts.getParameterValue("Processing Mode"), 1.0f);
    EXPECT_EQ(apvts.getParameterValue("Mode A Freq"), 150.0f);
    EXPECT_EQ(apvts.getParameterValue("Mode C Freq"), 6500.0f);
}
