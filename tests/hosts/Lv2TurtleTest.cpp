#include "support/ExpectedParameters.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <regex>

using namespace expected_parameters;

// The bundle's dsp.ttl, written by JUCE's LV2 helper at build time, describes every parameter in host order
// with its label, default and range.
TEST(Lv2Turtle, DescribesEveryParameterInHostOrderWithDefaultAndRange)
{
    const auto text = juce::File(TESSEL_LV2_BUNDLE).getChildFile("dsp.ttl").loadFileAsString().toStdString();
    ASSERT_FALSE(text.empty());
    const std::regex parameter(
        R"re(a lv2:Parameter ;\s*rdfs:label "([^"]*)" ;\s*rdfs:range atom:\w+ ;\s*lv2:default ([-0-9.e+]+) ;\s*lv2:minimum ([-0-9.e+]+) ;\s*lv2:maximum ([-0-9.e+]+))re");
    const auto expected = expectedHostOrder();
    size_t index = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), parameter); it != std::sregex_iterator(); ++it, ++index)
    {
        ASSERT_LT(index, expected.size());
        const auto& row = expected[index];
        const auto& match = *it;
        EXPECT_EQ(match[1].str(), row.hostSuffix) << index;
        const float tolerance = std::max(1e-3f, std::abs(row.max - row.min) * 1e-5f);
        EXPECT_NEAR(std::stof(match[2].str()), row.defaultValue, tolerance) << row.hostSuffix;
        EXPECT_NEAR(std::stof(match[3].str()), row.min, tolerance) << row.hostSuffix;
        EXPECT_NEAR(std::stof(match[4].str()), row.max, tolerance) << row.hostSuffix;
    }
    EXPECT_EQ(index, expected.size());
}
