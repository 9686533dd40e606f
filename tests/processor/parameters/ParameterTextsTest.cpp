/*
 * Checks the text shown for parameter values and the parsing of typed text back into values. A
 * table of formatter, value and expected text fixes the display of each unit, and formatFrequency
 * and toStringWithPrecision are checked directly. Two tests on a live processor then check that
 * typed text parses to the value it shows. They also check that every parameter's text survives a
 * round trip through getValueForText at six points of its range.
 */
#include "processor/AudioPluginAudioProcessor.h"
#include "processor/parameters/ParameterTexts.h"
#include "ui/framework/basics/NumberText.h"

#include <gtest/gtest.h>

#include <functional>

TEST(ParameterTexts, ValueToTextTable)
{
    // One row pairs a formatter with an input value and its expected string.
    struct Case
    {
        std::function<juce::String(float, int)> toText;
        float value;
        const char* text;
    };
    // A gain formatter with its floor at -100. The floor itself shows as -inf dB, while -99.99
    // still shows as a number.
    const auto gain = makeGainValueToText(-100.0f);
    // Halves round to even in the integer and free-time rows: 2.5 gives 2, 3.5 gives 4, 10.5 gives
    // 10 and 11.5 gives 12. Pan within ±0.004 shows as C; other pan values show a side letter and
    // a percentage, for example -0.5 as L50.
    const Case cases[] = {
        { percentValueToText, 0.4f, "40.0 %" },
        { percentValueToText, 1.1f, "110.0 %" },
        { percentFineValueToText, 0.015f, "1.50 %" },
        { millisecondsValueToText, 2.0f, "2.00 ms" },
        { hertzValueToText, 0.5f, "0.5 Hz" },
        { integerValueToText, 8.0f, "8" },
        { integerValueToText, 2.5f, "2" },
        { integerValueToText, 3.5f, "4" },
        { plainValueToText, 1.5f, "1.50" },
        { semitonesValueToText, 0.0f, "0.00 st" },
        { semitonesValueToText, -7.25f, "-7.25 st" },
        { frequencyValueToText, 150.0f, "150Hz" },
        { frequencyValueToText, 6500.0f, "6.5kHz" },
        { gain, -100.0f, "-inf dB" },
        { gain, -99.99f, "-99.99 dB" },
        { gain, 0.0f, "0.00 dB" },
        { freeTimeValueToText, 375.0f, "375ms" },
        { freeTimeValueToText, 11.5f, "12ms" },
        { freeTimeValueToText, 10.5f, "10ms" },
        { freeTimeValueToText, 12.5f, "12ms" },
        { freeTimeValueToText, 10.0f, "10.0ms" },
        { freeTimeValueToText, 0.1f, "0.1ms" },
        { panValueToText, 0.0f, "C" },
        { panValueToText, 0.004f, "C" },
        { panValueToText, -0.004f, "C" },
        { panValueToText, -0.5f, "L50" },
        { panValueToText, 1.0f, "R100" },
        { panValueToText, 0.333f, "R33.3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.toText(c.value, 3).toStdString(), c.text) << "value " << c.value;
}

TEST(NumberText, FormatFrequencyAndPrecision)
{
    // The rows show the switch to kHz at 2000: 1999.6 stays in Hz and rounds to 2000Hz, while 2000
    // becomes 2.0kHz. Magnitudes under 100 Hz keep one decimal, as do kHz values below 15 kHz, so
    // 14999 gives 15.0kHz but 15000 gives 15kHz.
    const std::pair<float, const char*> cases[] = {
        { 150.0f, "150Hz" },     { 99.94f, "99.9Hz" },  { 25.0f, "25.0Hz" },   { 2000.0f, "2.0kHz" },
        { 14999.0f, "15.0kHz" }, { 15000.0f, "15kHz" }, { 20000.0f, "20kHz" }, { -50.0f, "-50.0Hz" },
        { -250.0f, "-250Hz" },   { 0.0f, "0.0Hz" },     { 1999.6f, "2000Hz" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ(formatFrequency(hz), text) << hz;
    EXPECT_EQ(toStringWithPrecision(0.5f, 2), "0.50");
    EXPECT_EQ(toStringWithPrecision(3.14159f, 0), "3");
    // -1.25 at one decimal shows as -1.2, not -1.3.
    EXPECT_EQ(toStringWithPrecision(-1.25f, 1), "-1.2");
}

TEST(ParameterTexts, TypedTextMeansWhatTheDisplayShows)
{
    AudioPluginAudioProcessor processor;
    auto& apvts = processor.getApvtsInterface();
    struct Case
    {
        const char* id;
        const char* typed;
        float value;
    };
    // Typed text may drop the unit or the spacing ("440", "40 %"). Choice parameters accept their
    // shown label: "24 dB/oct" gives Slope index 3 and "FLANGER" gives Character index 7.
    const Case cases[] = {
        { "Mode A Feedback", "40 %", 0.4f },
        { "Mode A Feedback", "110.0 %", 1.1f },
        { "Mode A Freq", "6.5kHz", 6500.0f },
        { "Mode A Freq", "150Hz", 150.0f },
        { "Mode A Freq", "440", 440.0f },
        { "Mode B Balance", "L50", -0.5f },
        { "Mode B Balance", "R33.3", 0.333f },
        { "Mode B Balance", "C", 0.0f },
        { "Mode C Gain", "-inf dB", -100.0f },
        { "Mode C Gain", "-6.5 dB", -6.5f },
        { "Mode A Free Time", "375ms", 375.0f },
        { "Mode A Flutter Depth", "1.50 %", 0.015f },
        { "Mode A Chorus Depth", "1.00 ms", 1.0f },
        { "Mode A Flanger Rate", "0.5 Hz", 0.5f },
        { "Mode A Frequency Shift", "-250Hz", -250.0f },
        { "Mode A Pitch Shift Semitones", "7.00 st", 7.0f },
        { "Mode A Disperser Amount", "12", 12.0f },
        { "Mix", "0.25", 0.25f },
        { "Mode A Slope", "24 dB/oct", 3.0f },
        { "Mode A Character", "FLANGER", 7.0f },
    };
    for (const auto& c : cases)
    {
        auto* parameter = apvts.getParameter(c.id);
        ASSERT_NE(parameter, nullptr) << c.id;
        // getValueForText returns a normalised position, so it is mapped back to plain units
        // before the comparison.
        const float value = parameter->convertFrom0to1(parameter->getValueForText(c.typed));
        // A relative tolerance plus a small absolute floor, so that zero targets such as a centred
        // balance still get a margin.
        EXPECT_NEAR(value, c.value, std::abs(c.value) * 1e-4f + 1e-4f) << c.id << " typed " << c.typed;
    }
}

TEST(ParameterTexts, EveryParameterRoundTripsThroughItsText)
{
    AudioPluginAudioProcessor processor;
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(p);
        ASSERT_NE(parameter, nullptr);
        const auto& range = parameter->getNormalisableRange();
        for (float position : { 0.0f, 0.1f, 0.37f, 0.5f, 0.81f, 1.0f })
        {
            // Snapping first makes the starting value one the parameter can hold, so stepped,
            // integer and choice ranges start on a step.
            const float value = range.snapToLegalValue(range.convertFrom0to1(position));
            const auto text = parameter->getText(range.convertTo0to1(value), 0);
            // back may differ from value because the text rounds it; that is why the texts are
            // compared below rather than the numbers.
            const float back = range.convertFrom0to1(parameter->getValueForText(text));
            // The text carries the displayed precision; reading it back must land on the same text.
            EXPECT_EQ(parameter->getText(range.convertTo0to1(back), 0), text)
                << parameter->getParameterID() << " at " << value << " shown as " << text;
        }
    }
}
