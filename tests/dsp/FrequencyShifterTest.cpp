/*
 * Tests the complex filter behind the frequency shifter, then the stereo shifter built on it. The
 * filter must pass positive frequencies and reject negative ones at several rates, with every pole
 * inside the unit circle. The shifter must move a tone and suppress its image, spread the two
 * channels' shifts apart, follow its dry/wet mix law, and ramp changes over 20 ms. Its frame-run
 * path must match two one-channel shifters bit for bit. Levels are read with toneAmplitude over
 * the part of each signal left after settling.
 */
#include "support/CharacterTestSupport.h"

#include "dsp/characters/FrequencyShifter.h"
#include "dsp/characters/StereoFrequencyShifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

using namespace charactertest;

namespace
{
// Steady-state magnitude of the filter's response to a complex tone (negative frequencies included).
double filterResponse(double rate, double frequency)
{
    // Feeds a unit complex exponential, which turns clockwise for a negative frequency, and
    // ignores the first half second while the filter settles.
    auto filter = FrequencyShifter::designFilter(static_cast<float>(rate), 1, 1.0f);
    const auto length = static_cast<size_t>(rate);
    std::complex<double> sum;
    size_t count = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const auto x = std::polar(1.0, 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
        const auto y = filter.step(std::complex<float>(static_cast<float>(x.real()), static_cast<float>(x.imag())), 0);
        if (i >= length / 2)
        {
            // Demodulate: a steady response is a constant complex gain.
            sum += std::complex<double>(y.real(), y.imag()) * std::conj(x);
            ++count;
        }
    }
    // Multiplying by conj(x) turns a steady output into a constant complex gain. Averaging over
    // the second half (24000 samples at 48 kHz) gives its magnitude.
    return std::abs(sum) / static_cast<double>(count);
}

// setParameters comes before reset, so the shifter starts on these settings. The mix-law test
// expects output identical to the input at mix 0 from the first sample.
StereoFrequencyShifter makeShifter(double rate, float shift, float spread, float mix, int channels = 2)
{
    StereoFrequencyShifter shifter;
    shifter.prepare(rate, 512, channels);
    shifter.setParameters(shift, spread, mix);
    shifter.reset();
    return shifter;
}

void runShifter(StereoFrequencyShifter& shifter, Signal& left, Signal& right)
{
    runFrames(left, right, [&](float* frame) { shifter.processFrame(frame); });
}
} // namespace

TEST(ComplexPoleFilter12, PassesPositiveFrequenciesOnly)
{
    struct Case
    {
        double frequency, low, high;
    };
    for (const auto rate : { 32000.0, 44100.0, 48000.0, 96000.0 })
    {
        // 0.46 × 43478 ≈ 20000, so from 44100 Hz up the edge is 20 kHz, while at 32000 Hz it is
        // 14720 Hz.
        const auto edge = std::min(20000.0, 0.46 * rate);
        // Passband tones keep 0.95 to 1.02 of their level. 20 Hz keeps about 0.6 and DC about
        // 0.18. Negative tones fall below 0.002, about -54 dB.
        for (const auto& c : { Case{ 100.0, 0.95, 1.02 }, Case{ 1000.0, 0.95, 1.02 }, Case{ 10000.0, 0.95, 1.02 },
                               Case{ edge, 0.95, 1.02 }, Case{ 20.0, 0.55, 0.63 }, Case{ 0.0, 0.15, 0.21 },
                               Case{ -100.0, 0.0, 0.002 }, Case{ -1000.0, 0.0, 0.002 }, Case{ -edge, 0.0, 0.002 } })
        {
            // Below 43478 Hz the band edge follows the rate, and the low end moves up with it.
            if (rate < 43478.0 && c.frequency >= 0.0 && c.frequency < 100.0)
                continue;
            SCOPED_TRACE(testing::Message() << rate << " Hz rate, tone " << c.frequency);
            const auto response = filterResponse(rate, c.frequency);
            EXPECT_GE(response, c.low);
            EXPECT_LE(response, c.high);
        }

        // All poles inside the unit circle means the two-channel design is stable.
        auto filter = FrequencyShifter::designFilter(static_cast<float>(rate), 2, 2.0f);
        EXPECT_EQ(filter.getNumChannels(), 2);
        for (int k = 0; k < ComplexPoleFilter12::numSections; ++k)
            EXPECT_LT(std::abs(filter.getPole(k)), 1.0f);
    }
}

TEST(StereoFrequencyShifter, MovesTheToneAndSuppressesTheImage)
{
    struct Case
    {
        float shift;
        double tone;
    };
    for (const auto rate : { 44100.0, 48000.0, 352800.0 })
        for (const auto& c : { Case{ 200.0f, 1000.0 }, Case{ -300.0f, 1000.0 }, Case{ 1000.0f, 3000.0 },
                               Case{ -1000.0f, 2500.0 }, Case{ 37.0f, 5000.0 } })
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz rate, shift " << c.shift << " of " << c.tone);
            auto shifter = makeShifter(rate, c.shift, 0.0f, 1.0f);
            // 0.6 s per case; the measurement uses only the last two thirds.
            const auto length = static_cast<size_t>(rate * 0.6);
            auto left = sine(c.tone, rate, length, 0.5);
            auto right = sine(c.tone, rate, length, 0.25);
            runShifter(shifter, left, right);
            const auto start = length / 3;
            const auto span = length - start;
            // For example, shift -300 of 1000 Hz wants 700 Hz and must suppress the 1300 Hz image.
            const auto wanted = c.tone + c.shift;
            const auto image = std::abs(c.tone - c.shift);
            EXPECT_GE(toneAmplitude(left, wanted, rate, start, span), 0.95 * 0.5);
            EXPECT_LE(toneAmplitude(left, wanted, rate, start, span), 1.02 * 0.5);
            // The right input is half the left one, so its shifted tone must also be half.
            EXPECT_NEAR(toneAmplitude(right, wanted, rate, start, span),
                        toneAmplitude(left, wanted, rate, start, span) / 2, 1e-3);
            // At least 50 dB down: the image and what is left at the input frequency.
            EXPECT_LT(toneAmplitude(left, image, rate, start, span), 0.5 * std::pow(10.0, -50.0 / 20.0));
            // 0.5 × 10^(-50/20) ≈ 0.00158.
            EXPECT_LT(toneAmplitude(left, c.tone, rate, start, span), 0.5 * std::pow(10.0, -50.0 / 20.0));
        }
}

TEST(StereoFrequencyShifter, SpreadShiftsTheChannelsApart)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float shift, spread;
        int channels;
        double left, right;
    };
    // The expected targets fit shift − 50 × spread on the left and shift + 50 × spread on the
    // right, held within ±1000 Hz. 1000 with spread 1 would give 1050 on the right, held at 1000.
    // With one channel the left takes the plain shift and the right output must equal its input.
    for (const auto& c : { Case{ 300.0f, 1.0f, 2, 250.0, 350.0 }, Case{ 1000.0f, 1.0f, 2, 950.0, 1000.0 },
                           Case{ -1000.0f, 0.4f, 2, -1000.0, -980.0 }, Case{ 0.0f, 0.5f, 2, -25.0, 25.0 },
                           Case{ 300.0f, 1.0f, 1, 300.0, 0.0 } })
    {
        SCOPED_TRACE(testing::Message() << c.shift << " spread " << c.spread << " channels " << c.channels);
        auto shifter = makeShifter(rate, c.shift, c.spread, 1.0f, c.channels);
        EXPECT_EQ(shifter.getNumChannels(), c.channels);
        // Exact equality on the shift's target, before any ramp has moved.
        EXPECT_EQ(shifter.getShifter(0).getShift().target, c.left);
        const auto length = static_cast<size_t>(rate * 0.5);
        const auto input = sine(2000.0, rate, length, 0.5);
        auto left = input, right = input;
        runShifter(shifter, left, right);
        const auto start = length / 3, span = length - start;
        EXPECT_NEAR(toneAmplitude(left, 2000.0 + c.left, rate, start, span), 0.5, 0.025);
        if (c.channels == 2)
        {
            EXPECT_EQ(shifter.getShifter(1).getShift().target, c.right);
            EXPECT_NEAR(toneAmplitude(right, 2000.0 + c.right, rate, start, span), 0.5, 0.025);
        }
        else
            EXPECT_EQ(right, input);
    }
}

TEST(StereoFrequencyShifter, MixLawKeepsDryAndWetGains)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float mix;
        double dry, wet;
    };
    // The expected gains fit dry = 1 − mix² and wet = 1 − (1 − mix)²: mix 0.25 gives 0.9375 and
    // 0.4375, and mix 0.5 gives 0.75 for both.
    for (const auto& c :
         { Case{ 0.0f, 1.0, 0.0 }, Case{ 0.5f, 0.75, 0.75 }, Case{ 1.0f, 0.0, 1.0 }, Case{ 0.25f, 0.9375, 0.4375 } })
    {
        SCOPED_TRACE(c.mix);
        auto shifter = makeShifter(rate, 500.0f, 0.0f, c.mix);
        const auto length = static_cast<size_t>(rate * 0.5);
        const auto input = sine(3000.0, rate, length, 0.5);
        auto left = input, right = input;
        runShifter(shifter, left, right);
        const auto start = length / 3, span = length - start;
        EXPECT_NEAR(toneAmplitude(left, 3000.0, rate, start, span), 0.5 * c.dry, 0.002);
        EXPECT_NEAR(toneAmplitude(left, 3500.0, rate, start, span), 0.5 * c.wet, 0.025 * c.wet + 0.001);
        // At mix 0 the left output must equal the input exactly, not just nearly.
        if (c.mix == 0.0f)
        {
            EXPECT_EQ(left, input);
        }
    }
}

TEST(StereoFrequencyShifter, ChangesRunAsTwentyMillisecondTransitions)
{
    constexpr double rate = 48000.0;
    // 960 samples at 48 kHz.
    const auto rampLength = 0.02 * rate;

    // A mix step from 0 to 1: the dry part falls and the wet part rises linearly over 960 single-sample calls. A
    // second shifter held at mix 1 gives the wet part.
    auto stepped = makeShifter(rate, 700.0f, 0.0f, 0.0f);
    auto wetOnly = makeShifter(rate, 700.0f, 0.0f, 1.0f);
    const auto input = sine(1500.0, rate, 4800, 0.5);
    // Raises the mix target after creation, so the output ramps; wetOnly started at mix 1 and
    // gives the fully wet signal on each sample.
    stepped.setParameters(700.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < input.size(); ++i)
    {
        float frame[2] = { input[i], input[i] };
        float wetFrame[2] = { input[i], input[i] };
        stepped.processFrame(frame);
        wetOnly.processFrame(wetFrame);
        // t rises by 1/960 per sample and holds at 1; the output must be the linear blend of dry
        // and wet at that t.
        const auto t = std::min(static_cast<double>(i) / rampLength, 1.0);
        ASSERT_NEAR(frame[0], (1.0 - t) * input[i] + t * wetFrame[0], 2e-4) << i;
    }

    // A shift step: 20 ms later the new shift is what comes out.
    auto shifter = makeShifter(rate, 100.0f, 0.0f, 1.0f);
    const auto length = static_cast<size_t>(rate);
    auto left = sine(2000.0, rate, length, 0.5), right = left;
    for (size_t i = 0; i < length; ++i)
    {
        // Halfway through, the shift steps from +100 to -400, so the 2000 Hz tone should move from
        // 2100 to 1600 Hz.
        if (i == length / 2)
            shifter.setParameters(-400.0f, 0.0f, 1.0f);
        float frame[2] = { left[i], right[i] };
        shifter.processFrame(frame);
        left[i] = frame[0];
    }
    // Measures only after the 960-sample transition, where 2100 Hz must be gone.
    const auto settled = length / 2 + static_cast<size_t>(rampLength);
    EXPECT_NEAR(toneAmplitude(left, 1600.0, rate, settled, length - settled), 0.5, 0.025);
    EXPECT_LT(toneAmplitude(left, 2100.0, rate, settled, length - settled), 0.002);
    // Before the step, from length/8 over a quarter of the signal, only 2100 Hz is expected.
    EXPECT_NEAR(toneAmplitude(left, 2100.0, rate, length / 8, length / 4), 0.5, 0.025);
}

TEST(StereoFrequencyShifter, RunsOfFramesMatchOneChannelShiftersBitForBit)
{
    // The stereo unit runs both channels side by side over runs of frames; each channel must give exactly what a
    // one-channel shifter gives when called one sample at a time, through steady stretches, transitions, 0 Hz and
    // shifts of either sign.
    struct Setting
    {
        float shift, spread, mix;
    };
    // Cover zero shift, both signs of shift, spread, and mix steps that force transitions in each
    // direction, including mix 0.
    const Setting settings[] = { { 0.0f, 0.0f, 0.8f },   { 25.0f, 0.5f, 0.8f }, { 0.0f, 0.0f, 1.0f },
                                 { -30.0f, 0.2f, 0.5f }, { 0.0f, 0.0f, 0.5f },  { 700.0f, 1.0f, 0.0f } };
    // Run lengths cycle through single samples, odd counts and runs longer than a stretch, so runs
    // cross setting changes.
    const size_t runLengths[] = { 64, 1, 37, 500, 3 };
    for (const double rate : { 44100.0, 384000.0 })
    {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        auto stereo = makeShifter(rate, settings[0].shift, settings[0].spread, settings[0].mix);
        std::array<FrequencyShifter, 2> reference;
        for (size_t channel = 0; channel < 2; ++channel)
        {
            reference[channel].configure({ rate, 1, 512 });
            // Takes each channel's target from the stereo unit itself, so spread is applied
            // identically to the reference.
            reference[channel].setShiftTarget(stereo.getShifter(static_cast<int>(channel)).getShift().target);
            reference[channel].setMixTarget(settings[0].mix);
            reference[channel].reset();
        }

        // Each of the six settings gets 50 ms: 2205 samples at 44100 Hz.
        const auto length = static_cast<size_t>(0.05 * rate) * std::size(settings);
        Signal left = sine(1500.0, rate, length, 0.5), right = sine(400.0, rate, length, 0.3);
        size_t position = 0;
        for (size_t run = 0; position < length; ++run)
        {
            // Picks the setting for the stretch this run starts in; parameters are set again on
            // every run, even unchanged.
            const auto& setting = settings[position * std::size(settings) / length];
            stereo.setParameters(setting.shift, setting.spread, setting.mix);
            for (size_t channel = 0; channel < 2; ++channel)
            {
                reference[channel].setShiftTarget(stereo.getShifter(static_cast<int>(channel)).getShift().target);
                reference[channel].setMixTarget(setting.mix);
            }
            // Clips the last run so it ends at the signal's length.
            const auto count = std::min(runLengths[run % std::size(runLengths)], length - position);
            Signal expected[2] = { Signal(left.begin() + static_cast<std::ptrdiff_t>(position),
                                          left.begin() + static_cast<std::ptrdiff_t>(position + count)),
                                   Signal(right.begin() + static_cast<std::ptrdiff_t>(position),
                                          right.begin() + static_cast<std::ptrdiff_t>(position + count)) };
            // The reference handles one sample per call on its copy of the same input.
            for (size_t channel = 0; channel < 2; ++channel)
                for (auto& sample : expected[channel])
                {
                    float* samples[] = { &sample };
                    reference[channel].process(samples, samples, 1);
                }
            stereo.processFrames(left.data() + position, right.data() + position, count);
            for (size_t i = 0; i < count; ++i)
            {
                // Compares raw bits, so even a sign of zero or a rounding difference fails.
                ASSERT_EQ(std::bit_cast<uint32_t>(left[position + i]), std::bit_cast<uint32_t>(expected[0][i]))
                    << "left, sample " << position + i;
                ASSERT_EQ(std::bit_cast<uint32_t>(right[position + i]), std::bit_cast<uint32_t>(expected[1][i]))
                    << "right, sample " << position + i;
            }
            position += count;
        }
    }
}
