/*
 * Formats parameter values as the texts a host shows and parses such texts back into values.
 * Fixed-decimal texts go through toStringWithPrecision with a unit appended, and whole numbers go
 * through roundHalfEven. The parsers trim and lower-case the text and rely on
 * juce::String::getFloatValue, which reads the leading number and ignores what follows it. The
 * gain pair is made for one minimum, so each gain parameter gets a formatter and a parser that
 * agree on its silence value.
 */
#include "processor/parameters/ParameterTexts.h"

#include "ui/framework/basics/NumberText.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace
{
juce::String fixed(float value, int decimals, const char* unit = "")
{
    return juce::String(toStringWithPrecision(value, decimals) + unit);
}

juce::String normalise(const juce::String& text)
{
    return text.trim().toLowerCase();
}
} // namespace

double roundHalfEven(double value)
{
    // Works on the fraction above the floor. 2.5 has fraction 0.5 and an even floor, so it stays
    // 2; 3.5 goes to 4; for -2.5 the floor is -3, fmod gives -1, so the result is -2.
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5)
        return lower + 1.0;
    if (fraction < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

juce::String percentValueToText(float value, int)
{
    return fixed(value * 100.0f, 1, " %");
}

juce::String percentFineValueToText(float value, int)
{
    return fixed(value * 100.0f, 2, " %");
}

juce::String millisecondsValueToText(float value, int)
{
    return fixed(value, 2, " ms");
}

juce::String hertzValueToText(float value, int)
{
    return fixed(value, 1, " Hz");
}

juce::String integerValueToText(float value, int)
{
    return juce::String(static_cast<long long>(roundHalfEven(value)));
}

juce::String plainValueToText(float value, int)
{
    return fixed(value, 2);
}

juce::String semitonesValueToText(float value, int)
{
    return fixed(value, 2, " st");
}

juce::String frequencyValueToText(float value, int)
{
    return juce::String(formatFrequency(value));
}

juce::String freeTimeValueToText(float value, int)
{
    // Above 10 the text has no decimals and at or below it has one: 375.4 gives "375ms", 10.0
    // gives "10.0ms"; unlike millisecondsValueToText there is no space.
    if (value > 10.0f)
        return juce::String(static_cast<long long>(roundHalfEven(value))) + "ms";
    return fixed(value, 1, "ms");
}

juce::String panValueToText(float value, int)
{
    const float magnitude = std::abs(value);
    // Magnitudes under half a hundredth show as centre, so 0.004 gives "C" rather than "R0.4".
    if (magnitude < 0.005f)
        return "C";
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot whatever the global locale, so
    // panTextToValue can read it back; the stream's default precision allows up to six significant
    // digits.
    out.imbue(std::locale::classic());
    out << magnitude * 100.0f;
    return juce::String(value < 0.0f ? "L" : "R") + juce::String(out.str());
}

std::function<juce::String(float, int)> makeGainValueToText(float minimum)
{
    return [minimum](float value, int) -> juce::String
    {
        // At or below the minimum the value reads as silence, and makeGainTextToValue maps that
        // text back to the same minimum.
        if (value <= minimum)
            return "-inf dB";
        return fixed(value, 2, " dB");
    };
}

float numberTextToValue(const juce::String& text)
{
    return text.trim().getFloatValue();
}

float percentTextToValue(const juce::String& text)
{
    return numberTextToValue(text) / 100.0f;
}

float frequencyTextToValue(const juce::String& text)
{
    const auto t = normalise(text);
    const float number = t.getFloatValue();
    // Any "khz" or a trailing k multiplies by 1000: "6.5kHz" gives 6500, "6.5k" gives 6500, "150
    // Hz" stays 150.
    return t.contains("khz") || t.endsWithChar('k') ? number * 1000.0f : number;
}

float panTextToValue(const juce::String& text)
{
    const auto t = normalise(text);
    if (t.isEmpty() || t.startsWithChar('c'))
        return 0.0f;
    // The side letter sets the sign and the number's own sign is dropped, so "L-50" and "L50" both
    // give -0.5; text without a letter is read as a signed percent.
    if (t.startsWithChar('l'))
        return -std::abs(t.substring(1).trim().getFloatValue()) / 100.0f;
    if (t.startsWithChar('r'))
        return std::abs(t.substring(1).trim().getFloatValue()) / 100.0f;
    return t.getFloatValue() / 100.0f;
}

std::function<float(const juce::String&)> makeGainTextToValue(float minimum)
{
    return [minimum](const juce::String& text)
    {
        const auto t = normalise(text);
        // Both spellings of infinity return the minimum, so the formatter's "-inf dB" round-trips.
        if (t.startsWith("-inf") || t.startsWith("inf"))
            return minimum;
        return t.getFloatValue();
    };
}
