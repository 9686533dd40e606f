// Every recursive unit of a voice stays stable at every host rate the processor accepts and every oversampling factor,
// at the ends of its parameters' ranges and with glides between them: noise and then an impulse through the whole
// processor, the output measured sample by sample. The disperser's group delay is checked against the response of
// its all-pass chain, and a unit that made a value that is not a number starts clean again by itself.

#include "support/ProcessorHarness.h"

#include "dsp/EngineChoices.h"
#include "dsp/characters/CharacterUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::string modeA(const char* suffix)
{
    return std::string("Mode A ") + suffix;
}

// A parameter of mode A at a position in its normalised range (0 and 1 are the ends).
struct Setting
{
    const char* suffix;
    float position;
};
using Point = std::vector<Setting>;

struct UnitCase
{
    const char* name;
    uint8_t character;
    // With the simple delay and feedback, the voice's DC blockers are in the loop; otherwise the mode has no delay.
    bool inLoop;
    // Set once before the run.
    Point fixed;
    // Visited in turn, each held while its glides run out.
    std::vector<Point> points;
    // The largest output peak allowed, as a multiple of the input's peak: while the values glide between the ends of
    // their ranges, and once they have settled (the impulse after the last point).
    float glidingPeakRatio;
    float settledPeakRatio;
};

// The four corners of two parameters' ranges, visited so that each edge and both diagonals are glided along, then an
// inner point.
std::vector<Point> corners(const char* first, const char* second, float innerFirst, float innerSecond)
{
    return { { { first, 0.0f }, { second, 0.0f } },
             { { first, 0.0f }, { second, 1.0f } },
             { { first, 1.0f }, { second, 1.0f } },
             { { first, 1.0f }, { second, 0.0f } },
             { { first, 0.0f }, { second, 0.0f } },
             { { first, 1.0f }, { second, 1.0f } },
             { { first, innerFirst }, { second, innerSecond } } };
}

std::vector<UnitCase> unitCases()
{
    std::vector<UnitCase> cases;
    // A glide of 48 sections from 12 kHz down to 50 Hz or back changes the chain's group delay by up to a second
    // within 25 ms, and what the chain held comes out compressed in time: up to about 26 times the input's peak. After
    // the glides, the chain still rings with what it held for a while.
    cases.push_back({ "Disperser",
                      CharacterType::disperser,
                      false,
                      { { "Disperser Amount", 1.0f }, { "Disperser Mix", 1.0f } },
                      corners("Disperser Frequency", "Disperser Q", 0.2f, 0.6f),
                      40.0f,
                      8.0f });
    // The band-pass in front of a passing character, as four stages and as one.
    auto bandpass = corners("Freq", "Q", 0.3f, 0.7f);
    for (auto& point : bandpass)
        point.push_back({ "Slope", 1.0f });
    bandpass.push_back({ { "Freq", 0.0f }, { "Q", 1.0f }, { "Slope", 1.0f / 3.0f } });
    bandpass.push_back({ { "Freq", 1.0f }, { "Q", 1.0f }, { "Slope", 1.0f / 3.0f } });
    cases.push_back(
        { "Bandpass", CharacterType::bitcrusher, false, { { "Bitcrusher Mix", 0.0f } }, bandpass, 8.0f, 4.0f });
    cases.push_back({ "Bbd",
                      CharacterType::bbd,
                      false,
                      { { "BBD Mix", 1.0f } },
                      corners("BBD Tone", "BBD Noise", 0.5f, 0.2f),
                      16.0f,
                      16.0f });
    cases.push_back({ "FrequencyShifter",
                      CharacterType::frequencyShift,
                      false,
                      { { "Frequency Shift Mix", 1.0f } },
                      corners("Frequency Shift", "Frequency Shift Spread", 0.5f, 0.3f),
                      16.0f,
                      16.0f });
    cases.push_back({ "Tube",
                      CharacterType::tube,
                      false,
                      { { "Tube Mix", 1.0f } },
                      corners("Tube Input", "Tube Drive", 0.4f, 0.6f),
                      16.0f,
                      16.0f });
    cases.push_back({ "PitchShifter",
                      CharacterType::pitchShift,
                      false,
                      { { "Pitch Shift Mix", 1.0f } },
                      corners("Pitch Shift Semitones", "Pitch Shift Formant", 0.7f, 0.3f),
                      16.0f,
                      16.0f });
    // The DC blockers in the feedback loop, with the loop gain at 0.9, a passing character and the shortest delays.
    cases.push_back({ "DcBlockers",
                      CharacterType::bitcrusher,
                      true,
                      { { "Bitcrusher Mix", 0.0f } },
                      { { { "Free Time", 0.0f } }, { { "Free Time", 0.1f } } },
                      16.0f,
                      16.0f });
    return cases;
}

void setAt(ProcessorHarness& h, const std::string& id, float position)
{
    h.parameter(id).setValueNotifyingHost(position);
}

// Mode A with the unit under test; B and C muted with a character that passes its input.
void setUp(ProcessorHarness& h, const UnitCase& unit, int factor)
{
    for (const char* letter : { "B", "C" })
    {
        const auto id = [&](const char* suffix) { return std::string("Mode ") + letter + " " + suffix; };
        h.set(id("Mute"), 1.0f);
        h.set(id("Character"), CharacterType::bitcrusher);
        h.set(id("Bitcrusher Mix"), 0.0f);
        h.set(id("Slope"), SlopeType::wide);
        h.set(id("Delay Type"), DelayType::none);
    }
    h.set(modeA("Mute"), 0.0f);
    h.set(modeA("Character"), unit.character);
    h.set(modeA("Slope"), SlopeType::wide);
    h.set(modeA("Gain"), 0.0f);
    h.set(modeA("Balance"), 0.0f);
    h.set(modeA("TimeMode"), TimeMode::free);
    h.set(modeA("Free Time"), 5.0f);
    h.set(modeA("Feedback"), unit.inLoop ? 0.9f : 0.0f);
    h.set(modeA("Delay Type"), unit.inLoop ? DelayType::simple : DelayType::none);
    h.set("Mix", 1.0f);
    h.set("True Peak Clip", 0.0f);
    h.set("Oversampling", static_cast<float>(factor));
    for (const auto& setting : unit.fixed)
        setAt(h, modeA(setting.suffix), setting.position);
}

struct Grid
{
    double rate;
    int factor;
};

std::vector<Grid> grid()
{
    std::vector<Grid> list;
    for (const double rate : { 8000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 })
        for (int factor = 0; factor < 4; ++factor)
            list.push_back({ rate, factor });
    return list;
}

class RecursiveUnitStability : public testing::TestWithParam<UnitCase>
{
};

TEST_P(RecursiveUnitStability, StaysBoundedAtEveryRateAndFactor)
{
    const auto& unit = GetParam();
    constexpr int blockSize = 512;
    constexpr float inputPeak = 0.5f;
    for (const auto& [rate, factor] : grid())
    {
        SCOPED_TRACE(testing::Message() << unit.name << " at " << rate << " Hz, " << (1 << factor) << "x");
        ProcessorHarness h;
        setUp(h, unit, factor);
        h.prepare(rate, blockSize);

        // Each point is held for 30 ms, past the 25 ms glides of the coefficients.
        const auto hold = static_cast<size_t>(std::ceil(0.03 * rate));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-inputPeak, inputPeak);
        float peak = 0.0f;
        bool finite = true;
        const auto play = [&](ProcessorHarness::Stereo input)
        {
            const auto output = h.run(input);
            for (const auto* channel : { &output.left, &output.right })
                for (const float x : *channel)
                {
                    finite = finite && std::isfinite(x);
                    peak = std::max(peak, std::abs(x));
                }
        };
        for (const auto& point : unit.points)
        {
            for (const auto& setting : point)
                setAt(h, modeA(setting.suffix), setting.position);
            auto input = ProcessorHarness::silence(hold);
            for (size_t i = 0; i < hold; ++i)
            {
                input.left[i] = noise(random);
                input.right[i] = noise(random);
            }
            play(input);
        }
        EXPECT_LE(peak, unit.glidingPeakRatio * inputPeak);
        // Something came through: the unit did not silence the mode.
        EXPECT_GT(peak, 0.01f * inputPeak);

        // The last point again, settled, with an impulse after a moment of silence.
        peak = 0.0f;
        play(ProcessorHarness::impulse(hold, hold / 4, inputPeak, -inputPeak));
        EXPECT_LE(peak, unit.settledPeakRatio * inputPeak);
        EXPECT_TRUE(finite);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, RecursiveUnitStability, testing::ValuesIn(unitCases()),
                         [](const testing::TestParamInfo<UnitCase>& unit) { return std::string(unit.param.name); });

// The group delay of n identical sections H(z) = (A + B z^-1 + z^-2) / (1 + B z^-1 + A z^-2), in samples, from the
// section's phase in double precision.
double chainGroupDelay(double frequency, double q, int sections, double rate, double at)
{
    const double n = 1.0 / std::tan(juce::MathConstants<double>::pi * frequency / rate);
    const double e = n / q;
    const double c = 1.0 / (1.0 + e + n * n);
    const double a = c * (1.0 - e + n * n);
    const double b = 2.0 * c * (1.0 - n * n);
    const auto phase = [&](double w)
    {
        const std::complex<double> z1 = std::polar(1.0, -w);
        return std::arg((a + b * z1 + z1 * z1) / (1.0 + b * z1 + a * z1 * z1));
    };
    const double w = 2.0 * juce::MathConstants<double>::pi * at / rate;
    const double dw = 1.0e-4 * w;
    auto difference = phase(w + dw) - phase(w - dw);
    difference = std::remainder(difference, 2.0 * juce::MathConstants<double>::pi);
    return -static_cast<double>(sections) * difference / (2.0 * dw);
}

// The same from a measured impulse response.
double measuredGroupDelay(const std::vector<float>& response, double rate, double at)
{
    const auto spectrum = [&](double w)
    {
        std::complex<double> sum = 0.0;
        for (size_t i = 0; i < response.size(); ++i)
            sum += static_cast<double>(response[i]) * std::polar(1.0, -w * static_cast<double>(i));
        return sum;
    };
    const double w = 2.0 * juce::MathConstants<double>::pi * at / rate;
    const double dw = 1.0e-3 * w;
    const auto difference =
        std::remainder(std::arg(spectrum(w + dw)) - std::arg(spectrum(w - dw)), 2.0 * juce::MathConstants<double>::pi);
    return -difference / (2.0 * dw);
}

TEST(DisperserGroupDelay, FollowsTheAllPassChainInSingleAndDoublePrecision)
{
    struct Case
    {
        double rate;
        float frequency;
        float q;
        int sections;
    };
    // 48 kHz keeps the single-precision sections; at 192 kHz, 60 Hz puts the poles close enough to z = 1 for double
    // precision, and 2 kHz is back in single precision at the high rate.
    const Case cases[] = { { 48000.0, 300.0f, 0.5f, 8 },
                           { 48000.0, 2000.0f, 2.5f, 4 },
                           { 192000.0, 60.0f, 0.7f, 4 },
                           { 192000.0, 2000.0f, 0.125f, 8 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sections << " sections at " << c.frequency << " Hz, Q " << c.q << ", "
                                        << c.rate << " Hz");
        const auto length = static_cast<size_t>(0.5 * c.rate);
        const auto impulseResponse = [&](float mix)
        {
            ProcessorHarness h;
            const UnitCase unit{ "Disperser", CharacterType::disperser, false, {}, {}, 0.0f, 0.0f };
            setUp(h, unit, 0);
            h.set(modeA("Disperser Frequency"), c.frequency);
            h.set(modeA("Disperser Q"), c.q);
            h.set(modeA("Disperser Amount"), static_cast<float>(c.sections));
            h.set(modeA("Disperser Mix"), mix);
            h.prepare(c.rate, 512);
            // Silence while the coefficients and the section count glide to their values.
            h.run(ProcessorHarness::silence(static_cast<size_t>(0.1 * c.rate)));
            return h.run(ProcessorHarness::impulse(length, 0)).left;
        };
        // The rest of the path delays by whole samples: where the impulse comes out with the disperser mixed out.
        const auto passed = impulseResponse(0.0f);
        const auto pathDelay = static_cast<double>(std::distance(
            passed.begin(), std::max_element(passed.begin(), passed.end(),
                                             [](float x, float y) { return std::abs(x) < std::abs(y); })));
        const auto response = impulseResponse(1.0f);
        // The response has died away within the window.
        const auto tail = std::max_element(response.end() - static_cast<long>(length / 10), response.end(),
                                           [](float x, float y) { return std::abs(x) < std::abs(y); });
        ASSERT_LT(std::abs(*tail), 1.0e-5f);

        for (const double ratio : { 0.5, 1.0, 2.0 })
        {
            const double at = c.frequency * ratio;
            const double expected = pathDelay + chainGroupDelay(c.frequency, c.q, c.sections, c.rate, at);
            EXPECT_NEAR(measuredGroupDelay(response, c.rate, at), expected, 0.01 * expected + 0.5) << at << " Hz";
        }
    }
}

// A unit whose output stopped being a number is cleared by itself: the next frames are numbers again and carry the
// signal, instead of leaving the mode silent for good.
TEST(CharacterUnitsRecovery, AUnitThatMadeANonFiniteValueStartsClean)
{
    for (const uint8_t character :
         { CharacterType::tube, CharacterType::bbd, CharacterType::saturation, CharacterType::pitchShift,
           CharacterType::frequencyShift, CharacterType::bitcrusher, CharacterType::disperser, CharacterType::flanger,
           CharacterType::chorus, CharacterType::flutter })
    {
        SCOPED_TRACE(testing::Message() << "character " << static_cast<int>(character));
        constexpr double rate = 48000.0;
        CharacterUnits units;
        units.prepare(rate, 512, 2);
        ModeParameters parameters;
        parameters.character = character;
        units.setParameters(parameters);

        std::mt19937 random(3);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::vector<float> left(4800), right(4800);
        const auto fill = [&]
        {
            for (size_t i = 0; i < left.size(); ++i)
            {
                left[i] = noise(random);
                right[i] = noise(random);
            }
        };
        // A value that is not a number, and one that is infinite, in the middle of a run.
        fill();
        left[100] = std::numeric_limits<float>::quiet_NaN();
        right[101] = std::numeric_limits<float>::infinity();
        for (size_t start = 0; start < left.size(); start += 64)
            units.processFrames(character, left.data() + start, right.data() + start, 64);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;

        fill();
        for (size_t start = 0; start < left.size(); start += 64)
            units.processFrames(character, left.data() + start, right.data() + start, 64);
        float peak = 0.0f;
        for (size_t i = left.size() / 2; i < left.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
            peak = std::max({ peak, std::abs(left[i]), std::abs(right[i]) });
        }
        EXPECT_GT(peak, 0.05f);
    }
}
} // namespace
