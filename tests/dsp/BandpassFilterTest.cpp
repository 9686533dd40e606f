/*
 * Checks the band-pass filter against sine measurements and a closed-form model of its cascade:
 * for each slope and Q, the gain measured by correlating a settled sine with its reference must
 * match expectedGain, and the editor's response curve must match the measurement. Further tests
 * pin the bit-exact wide slope, the log-spaced display frequencies, frequency glides and slope
 * crossfades, recovery after non-finite input, stability when the centre is set above what the
 * sample rate can hold, the slope names, and that per-sample, per-frame and run processing give
 * identical results. Each filter is prepare()d before setParameters() and before any processing.
 */
#include "dsp/BandpassFilter.h"
#include "dsp/EngineChoices.h"

#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
// One rate for the filters and for expectedGain's tan() prewarping, so model and filter share the
// same frequency mapping.
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// Amplitude of a steady sine of the given frequency after the filter, measured over whole periods once
// the filter has settled.
double measureGain(BandpassFilter& filter, double frequency)
{
    // Clears the state left by the previous frequency so that each measurement starts from rest.
    filter.reset();
    // Settling time is at least 0.25 s or 40 periods: at 1000 Hz that is max(0.25, 0.04) = 0.25 s
    // (12000 samples), at 20 Hz it is 2 s (96000 samples), so the narrow low bands have time to
    // settle.
    const double settle = std::max(0.25, 40.0 / frequency);
    const auto settleSamples = static_cast<size_t>(settle * rate);
    // At least 50 ms of whole periods: 1000 Hz gives 50 periods, round(50 × 48) = 2400 samples; 20
    // Hz gives one period, also 2400 samples. Whole periods keep the sine and cosine sums from
    // leaking into each other.
    const auto periods = std::max(1.0, std::ceil(0.05 * frequency));
    const auto measureSamples = static_cast<size_t>(std::round(periods * rate / frequency));
    double sinSum = 0.0, cosSum = 0.0;
    for (size_t i = 0; i < settleSamples + measureSamples; ++i)
    {
        const double phase = 2.0 * pi * frequency * static_cast<double>(i) / rate;
        const auto x = static_cast<float>(std::sin(phase));
        // Channel 1 gets the same input so that both channels advance together; only the left
        // output is measured.
        const float left = filter.processSample(0, x);
        filter.processSample(1, x);
        if (i >= settleSamples)
        {
            // Correlating with the reference sine and cosine keeps only the component at the test
            // frequency, whatever its phase.
            sinSum += left * std::sin(phase);
            cosSum += left * std::cos(phase);
        }
    }
    // Over whole periods sin² sums to N/2, so an output A·sin(phase + φ) gives sinSum ≈ A·N/2·cos
    // φ and cosSum ≈ A·N/2·sin φ; twice their hypot over N returns A.
    return 2.0 * std::hypot(sinSum, cosSum) / static_cast<double>(measureSamples);
}

// The cascade's magnitude from the filter's arithmetic: each stage is the bilinear image of an analogue
// band-pass whose peak equals its resonance; the make-up gain divides that out and adds up to 12 dB at Q 15.
double expectedGain(double frequency, double centre, double q, uint8_t slope)
{
    // Slope 1 is one stage, slope 2 two, and any other value four.
    const int stages = slope == 1 ? 1 : slope == 2 ? 2 : 4;
    // Each stage's resonance is Q scaled by a factor that depends on the slope; at slope 1 it is Q
    // itself.
    const double r = q * (slope == 1 ? 1.0 : slope == 2 ? 0.6435943 : 0.4349794);
    // g and w are the prewarped centre and test frequencies, as in the bilinear transform.
    const double g = std::tan(pi * centre / rate);
    const double w = std::tan(pi * frequency / rate);
    const std::complex<double> s(0.0, w);
    // At w = g the denominator reduces to j·g²/r and the numerator is j·g², so each stage has
    // magnitude r at the centre and less elsewhere.
    const double stage = std::abs(s * g / (s * s + s * (g / r) + g * g));
    const double boost = std::pow(10.0, 12.0 * std::clamp((q - 1.0) / 14.0, 0.0, 1.0) / 20.0);
    // r^−stages cancels the per-stage peak so that the cascade is unity at the centre; the boost
    // is 1 at Q 0.707 (clamp gives 0) and 10^(12/20) ≈ 3.98 at Q 15.
    return std::pow(stage, stages) * std::pow(r, -stages) * boost;
}

double toDecibels(double gain)
{
    return signal_analysis::decibels(gain, 1e-12);
}
} // namespace

TEST(BandpassFilter, SinesFollowTheSlopeAndQAndTheEditorCurveMatchesThem)
{
    // Q 0.707 lies below 1 and gets no boost; Q 15 gets the full 12 dB.
    for (uint8_t slope : { SlopeType::db6, SlopeType::db12, SlopeType::db24 })
    {
        for (float q : { 0.70710677f, 15.0f })
        {
            BandpassFilter filter;
            filter.prepare(rate);
            const float centre = 1000.0f;
            filter.setParameters(centre, q, slope);
            // The editor's curve carries half of the boost in dB, so half is added back before
            // comparing: 6 dB at Q 15, 0 dB at Q 0.707.
            const double displayBoostDb = 12.0 * std::clamp((q - 1.0) / 14.0, 0.0, 1.0) * 0.5;
            // Every 48th display index, so the checks spread across the whole displayed range.
            for (size_t index = 0; index < BandpassFilter::numResponseValues; index += 48)
            {
                const double f = BandpassFilter::displayFrequency(index);
                const double expected = toDecibels(expectedGain(f, centre, q, slope));
                if (expected < -90.0)
                    continue; // below what a float sine measurement resolves
                const double measured = toDecibels(measureGain(filter, f));
                const double curve = toDecibels(filter.getResponseValue(index)) + displayBoostDb;
                EXPECT_NEAR(measured, expected, 0.05) << int(slope) << " Q " << q << " at " << f << " Hz";
                EXPECT_NEAR(curve, measured, 0.05) << int(slope) << " Q " << q << " at " << f << " Hz";
            }
            // The peak: unity at low Q, +12 dB at Q 15 (the editor's curve shows half of that).
            EXPECT_NEAR(toDecibels(measureGain(filter, centre)), q > 1.0f ? 12.0 : 0.0, 0.05);
            // Starting at 0 works because the curve holds magnitudes; every index is scanned for
            // the maximum.
            float curvePeak = 0.0f;
            for (size_t index = 0; index < BandpassFilter::numResponseValues; ++index)
                curvePeak = std::max(curvePeak, filter.getResponseValue(index));
            EXPECT_NEAR(toDecibels(curvePeak), q > 1.0f ? 6.0 : 0.0, 0.05);
        }
    }
}

TEST(BandpassFilter, WideIsBitExactAndItsCurveIsFlat)
{
    BandpassFilter filter;
    filter.prepare(rate);
    filter.setParameters(300.0f, 8.0f, SlopeType::wide);
    // A fixed seed gives the same input sequence on every run.
    juce::Random random(3);
    for (int i = 0; i < 10000; ++i)
    {
        // Inputs in [−1, 1); channel 1 gets the negated value, so each channel is checked with its
        // own data.
        const float x = random.nextFloat() * 2.0f - 1.0f;
        ASSERT_EQ(filter.processSample(0, x), x);
        ASSERT_EQ(filter.processSample(1, -x), -x);
    }
    // Every curve value must be exactly 1.
    for (size_t i = 0; i < filter.getNumResponseValues(); ++i)
        ASSERT_EQ(filter.getResponseValue(i), 1.0f);
    EXPECT_EQ(filter.getResponseValue(5000), 1.0f); // indexes past the end read the last value
}

TEST(BandpassFilter, DisplayFrequenciesSpanTwentyHertzToTwentyKilohertz)
{
    // The three points agree with 20·1000^(index/1024): index 512 is the geometric middle,
    // 20·√1000 ≈ 632.5 Hz, and index 1023 falls one step short of 20 kHz.
    EXPECT_NEAR(BandpassFilter::displayFrequency(0), 20.0, 1e-9);
    EXPECT_NEAR(BandpassFilter::displayFrequency(512), 20.0 * std::sqrt(1000.0), 1e-6);
    EXPECT_NEAR(BandpassFilter::displayFrequency(1023), 19865.5, 0.1);
}

TEST(BandpassFilter, FrequencyGlidesMultiplicativelyAndSlopeChangesCrossfade)
{
    // Compare with a filter that jumps straight to the new setting: during the 10 ms glide the two differ,
    // afterwards they agree (both settle on the same coefficients).
    BandpassFilter gliding, jumping;
    // The gliding filter starts at 100 Hz and is then moved to 1000 Hz; the jumping filter is set
    // to 1000 Hz only.
    gliding.prepare(rate);
    gliding.setParameters(100.0f, 0.7f, SlopeType::db12);
    gliding.setParameters(1000.0f, 0.7f, SlopeType::db12);
    jumping.prepare(rate);
    jumping.setParameters(1000.0f, 0.7f, SlopeType::db12);
    double differenceDuringGlide = 0.0;
    // 480 samples are the 10 ms glide at 48 kHz.
    for (int i = 0; i < 480; ++i)
    {
        const float x = std::sin(static_cast<float>(i) * 0.1f);
        differenceDuringGlide += std::abs(gliding.processSample(1, x) - jumping.processSample(1, x));
    }
    // The summed absolute difference over the glide must exceed 1.0, so the glide is actually
    // audible.
    EXPECT_GT(differenceDuringGlide, 1.0);

    // A slope change: both cascades run for 0.02 s, then only the new one.
    BandpassFilter changing;
    changing.prepare(rate);
    changing.setParameters(1000.0f, 2.0f, SlopeType::db6);
    // 4800 samples (0.1 s) let the 6 dB cascade settle on channel 1 before the change; channel 0
    // is fed silence.
    for (int i = 0; i < 4800; ++i)
        changing.processSample(0, 0.0f), changing.processSample(1, std::sin(static_cast<float>(i) * 0.13f));
    // The switch to 24 dB is compared with a filter that has run at 24 dB from the start.
    changing.setParameters(1000.0f, 2.0f, SlopeType::db24);
    BandpassFilter settled;
    settled.prepare(rate);
    settled.setParameters(1000.0f, 2.0f, SlopeType::db24);
    float lastDifference = 0.0f;
    for (int i = 0; i < 4800; ++i)
    {
        const float x = std::sin(static_cast<float>(i) * 0.13f);
        changing.processSample(0, 0.0f);
        settled.processSample(0, 0.0f);
        const float difference = std::abs(changing.processSample(1, x) - settled.processSample(1, x));
        // Sample 100 is about 2 ms in, well inside the 0.02 s (960-sample) crossfade.
        if (i == 100)
        {
            EXPECT_GT(difference, 1e-3f) << "the old cascade is still heard";
        }
        lastDifference = difference;
    }
    // After 4800 samples the old cascade is gone and the outputs agree to within 1e-6.
    EXPECT_LT(lastDifference, 1e-6f);
}

TEST(BandpassFilter, RecoversFromNonFiniteInput)
{
    BandpassFilter filter;
    filter.prepare(rate);
    filter.setParameters(1000.0f, 15.0f, SlopeType::db24);
    // NaN, infinity and a finite but huge value are each tried in turn on the same filter.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f })
    {
        // Ten bad samples in a row, and every output must already be finite.
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(std::isfinite(filter.processSample(0, bad))) << bad;
        filter.processSample(1, 0.0f);
        double energy = 0.0;
        // One second of a 1 kHz sine at the centre; energy counts only after sample 40000, so the
        // filter has time to recover first.
        for (int i = 0; i < 48000; ++i)
        {
            const float y = filter.processSample(0, std::sin(2.0f * 3.1415927f * 1000.0f * i / 48000.0f));
            filter.processSample(1, 0.0f);
            ASSERT_TRUE(std::isfinite(y));
            if (i > 40000)
                energy += y * y;
        }
        EXPECT_GT(energy, 100.0) << "the filter passes audio again after " << bad;
    }
}

TEST(BandpassFilter, CentreStaysBelowTheNyquistLimitAtLowRates)
{
    BandpassFilter filter;
    // At 32 kHz the Nyquist frequency is 16 kHz, so the requested 20 kHz centre lies above it, and
    // at Q 15 with 24 dB.
    filter.prepare(32000.0);
    filter.setParameters(20000.0f, 15.0f, SlopeType::db24);
    juce::Random random(5);
    for (int i = 0; i < 32000; ++i)
    {
        const float y = filter.processSample(0, random.nextFloat() - 0.5f);
        filter.processSample(1, 0.0f);
        ASSERT_TRUE(std::isfinite(y));
        // Noise in [−0.5, 0.5) must give a bounded output, not merely a finite one.
        ASSERT_LT(std::abs(y), 100.0f);
    }
}

TEST(BandpassSlopeName, NamesEachSlope)
{
    // The second argument selects the long form with "/oct" for the sloped settings; WIDE reads
    // the same either way, and an unknown index gives an empty string.
    EXPECT_EQ(bandpassSlopeName(0, true), "WIDE");
    EXPECT_EQ(bandpassSlopeName(0, false), "WIDE");
    EXPECT_EQ(bandpassSlopeName(1, true), "6dB/oct");
    EXPECT_EQ(bandpassSlopeName(2, false), "12dB");
    EXPECT_EQ(bandpassSlopeName(3, true), "24dB/oct");
    EXPECT_EQ(bandpassSlopeName(7, true), "");
}

TEST(BandpassFilter, FrameRunAndPerChannelProcessingAgree)
{
    // The voice processes whole frames, mostly in runs; they must equal channel 0 then channel 1, through glides,
    // Q changes and slope crossfades. Runs must also equal single frames when non-finite input clears the filter.
    BandpassFilter frames, channels, runs;
    // One seeded generator feeds both the signals and the run lengths, so the whole test repeats
    // exactly.
    juce::Random random(17);
    for (auto* filter : { &frames, &channels, &runs })
        filter->prepare(rate);
    // The settings are applied in order to the same filters without preparing them again, so each
    // change starts from the previous state and passes through glides, Q changes and slope
    // crossfades; the last three settings add non-finite samples.
    const struct
    {
        float frequency, q;
        uint8_t slope;
        bool nonFinite;
    } settings[] = { { 500.0f, 0.7f, 3, false }, { 2000.0f, 4.0f, 3, false }, { 2000.0f, 4.0f, 1, false },
                     { 80.0f, 15.0f, 2, false }, { 80.0f, 15.0f, 0, false },  { 9000.0f, 1.0f, 2, false },
                     { 9000.0f, 1.0f, 2, true }, { 700.0f, 2.0f, 3, true },   { 700.0f, 2.0f, 0, true } };
    for (const auto& s : settings)
    {
        SCOPED_TRACE(testing::Message() << s.frequency << " Hz, slope " << int(s.slope));
        for (auto* filter : { &frames, &channels, &runs })
            filter->setParameters(s.frequency, s.q, s.slope);
        std::vector<float> left(3000), right(3000);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = random.nextFloat() - 0.5f;
            right[i] = random.nextFloat() - 0.5f;
        }
        if (s.nonFinite)
        {
            // Bad values at 1500 on the left, 2100 on the right, and 2600 on both channels.
            left[1500] = std::numeric_limits<float>::quiet_NaN();
            right[2100] = std::numeric_limits<float>::infinity();
            left[2600] = 1e38f;
            right[2600] = -1e38f;
        }

        auto runLeft = left, runRight = right;
        for (size_t start = 0; start < runLeft.size();)
        {
            // Run lengths of 1 to 90 frames, cut short at the end of the buffer.
            const auto length = std::min<size_t>(1 + static_cast<size_t>(random.nextInt(90)), runLeft.size() - start);
            // The runs are processed in place, so runLeft and runRight then hold the output.
            runs.processFrames(runLeft.data() + start, runRight.data() + start, length);
            start += length;
        }
        for (size_t i = 0; i < left.size(); ++i)
        {
            float frameLeft = left[i], frameRight = right[i];
            frames.processFrame(frameLeft, frameRight);
            ASSERT_EQ(runLeft[i], frameLeft) << i;
            ASSERT_EQ(runRight[i], frameRight) << i;
            // Per-channel processing is compared only when the input is finite.
            if (!s.nonFinite)
            {
                ASSERT_EQ(channels.processSample(0, left[i]), frameLeft) << i;
                ASSERT_EQ(channels.processSample(1, right[i]), frameRight) << i;
            }
        }
    }
}
