/*
 * Drives the PitchShifter's spectral steps one at a time on hand-filled spectra, checking the peak
 * search, the monotone bin map and its weights, the fundamental estimate, the energy smoothing and
 * envelope bridging against plain bin-by-bin recurrences, and the rebuilt output bins. A
 * SpectralFixture configures one shifter and exposes its PitchSpectralState; each test writes
 * inputs, energies or an envelope there, calls the step it targets, and reads the state back.
 * computeEnergy and processFormants take a stage index, and the tests always call them from 0
 * upward, as later stages read what earlier ones left in the state.
 */
#include "dsp/pitch/PitchShifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using Complex = PitchSpectralState::Complex;

// A shifter sized as at 48 kHz (N 2560, 1280 bins), ready for its spectral steps to be driven one by one.
struct SpectralFixture
{
    // The sweep test's smoothing coefficient uses the same 600, so changing it here changes that
    // expectation too.
    explicit SpectralFixture(int channels = 1) : shifter(42u) { shifter.configure(channels, 2400, 600); }

    PitchSpectralState& state() { return shifter.getSpectralState(); }
    // Every per-bin loop in these tests runs below this count, over binMap, envelope and each
    // channel's records.
    size_t bins() const { return shifter.getBinCount(); }

    // Peaks at the given input bins, moved by the ratio as the peak search does.
    void setPeaks(const std::vector<float>& inputBins, float ratio)
    {
        // Settings are {pitch ratio, formant ratio, stretch}, in the order the last test names
        // them.
        shifter.setIntervalSettings({ ratio, 1.0f, 1.0f });
        // Resetting the count first makes each call replace the peaks rather than append to them.
        state().peakCount = 0;
        // The output bin maps bin centres: input 100 at ratio 2 gives 2 · 100.5 − 0.5 = 200.5.
        for (const float in : inputBins)
            state().addPeak(in, ratio * (in + 0.5f) - 0.5f);
    }

    PitchShifter shifter;
};

float argument(Complex z)
{
    // Phase in radians, in [−π, π].
    return std::atan2(z.imag(), z.real());
}

float wrappedDifference(float a, float b)
{
    // std::remainder rounds to the nearest multiple of 2π, so the result lies in [−π, π] and a
    // difference of 2π − 0.001 counts as −0.001.
    return std::remainder(a - b, 2.0f * static_cast<float>(M_PI));
}
} // namespace

TEST(PitchShifterSpectrum, BinMapIsMonotoneAndItsWeightIsItsSlope)
{
    const std::vector<float> widePeaks = { 12.3f, 80.0f, 190.5f, 330.0f, 600.2f };
    const std::vector<float> closePeaks = { 10.0f, 11.6f, 14.0f, 15.2f, 60.0f, 61.5f };
    for (const float ratio : { 0.5f, 0.7071f, 1.0595f, 1.5f, 2.0f })
        for (const auto* peaks : { &widePeaks, &closePeaks })
        {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << (peaks == &widePeaks ? " wide" : " close"));
            SpectralFixture f;
            f.setPeaks(*peaks, ratio);
            f.shifter.buildBinMap();
            const auto& map = f.state().binMap;

            // Neighbouring sources may dip by at most 1e-3 float slack, so the map never folds
            // back, and no weight is negative.
            for (size_t j = 0; j + 1 < f.bins(); ++j)
            {
                ASSERT_GE(map[j + 1].source, map[j].source - 1e-3f) << "bin " << j;
                ASSERT_GE(map[j].weight, 0.0f) << "bin " << j;
            }

            // Below the first peak and above the last the offset is that peak's own.
            const auto& first = f.state().peaks[0];
            const auto& last = f.state().peaks[f.state().peakCount - 1];
            // E.g. peak 12.3 at ratio 2 lands at 2 · 12.8 − 0.5 = 25.1, so bins 0 to 24 must read
            // source − j = 12.3 − 25.1 = −12.8.
            for (size_t j = 0; static_cast<float>(j) < first.outputBin - 1.0f; ++j)
                EXPECT_NEAR(map[j].source - static_cast<float>(j), first.inputBin - first.outputBin, 1e-3f);
            // Starts past the last peak's truncated output bin, so that bin itself is not checked.
            for (auto j = static_cast<size_t>(last.outputBin) + 1; j < f.bins(); ++j)
                EXPECT_NEAR(map[j].source - static_cast<float>(j), last.inputBin - last.outputBin, 2e-3f);

            // Between widely spaced peaks the weight is the slope of the source (the slope's own slope jumps at
            // each peak, so the bins right beside one are left out).
            if (peaks == &widePeaks)
                for (size_t j = 1; j + 1 < f.bins(); ++j)
                {
                    bool besidePeak = false;
                    for (size_t k = 0; k < f.state().peakCount; ++k)
                        besidePeak =
                            besidePeak || std::abs(static_cast<float>(j) - f.state().peaks[k].outputBin) < 1.5f;
                    if (besidePeak)
                        continue;
                    // Central difference across j − 1 and j + 1, which is why the loop leaves out
                    // the first and last bins.
                    const float slope = (map[j + 1].source - map[j - 1].source) / 2.0f;
                    EXPECT_NEAR(map[j].weight, slope, 0.02f) << "bin " << j;
                }
        }
}

TEST(PitchShifterSpectrum, OnePeakGivesAConstantOffsetAndNoneTheIdentity)
{
    struct Case
    {
        float inputBin;
        float ratio;
    };
    for (const auto c : { Case{ 100.0f, 2.0f }, Case{ 37.4f, 0.5f }, Case{ 1000.0f, 1.5f }, Case{ 5.2f, 0.8f } })
    {
        SCOPED_TRACE(testing::Message() << "peak " << c.inputBin << " ratio " << c.ratio);
        SpectralFixture f;
        f.setPeaks({ c.inputBin }, c.ratio);
        f.shifter.buildBinMap();
        // For peak 100 at ratio 2: 100 − 200.5 = −100.5, so every bin reads from 100.5 bins lower,
        // with weight exactly 1.
        const float offset = c.inputBin - (c.ratio * (c.inputBin + 0.5f) - 0.5f);
        for (size_t j = 0; j < f.bins(); ++j)
        {
            ASSERT_NEAR(f.state().binMap[j].source - static_cast<float>(j), offset, 1e-3f) << "bin " << j;
            ASSERT_EQ(f.state().binMap[j].weight, 1.0f) << "bin " << j;
        }
    }

    // A silent spectrum has no bin above its smoothed energy: no peaks, and the identity map although the pitch
    // moves.
    SpectralFixture f;
    f.shifter.setIntervalSettings({ 1.5f, 1.0f, 1.0f });
    for (size_t step = 0; step < 3; ++step)
        f.shifter.computeEnergy(step);
    f.shifter.detectPeaks();
    EXPECT_EQ(f.state().peakCount, 0u);
    f.shifter.buildBinMap();
    for (size_t j = 0; j < f.bins(); ++j)
    {
        // Compared exactly: with no peaks, source and weight must carry no rounding at all.
        ASSERT_EQ(f.state().binMap[j].source, static_cast<float>(j));
        ASSERT_EQ(f.state().binMap[j].weight, 1.0f);
    }
}

TEST(PitchShifterSpectrum, PeaksSitAtTheCentreOfEachRunAboveTheSmoothedEnergy)
{
    SpectralFixture f(2);
    const float ratio = 1.25f;
    f.shifter.setIntervalSettings({ ratio, 1.0f, 1.0f });
    // One single-bin peak in each channel and a two-bin peak split over both channels.
    f.state().bin(0, 100).input = { 2.0f, 0.0f };
    f.state().bin(1, 400).input = { 0.0f, -3.0f };
    f.state().bin(0, 700).input = { 1.0f, 1.0f };
    // Energies 4, 9, 2 and 2; bins 700 and 701 hold their energy in different channels, so only
    // the sum across channels forms the two-bin run centred at 700.5.
    f.state().bin(1, 701).input = { -1.0f, 1.0f };
    for (size_t step = 0; step < 3; ++step)
        f.shifter.computeEnergy(step);
    f.shifter.detectPeaks();

    ASSERT_EQ(f.state().peakCount, 3u);
    const float expected[] = { 100.0f, 400.0f, 700.5f };
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(f.state().peaks[k].inputBin, expected[k], 1e-3f);
        // E.g. 700.5 at ratio 1.25: 1.25 · 701 − 0.5 = 875.75.
        EXPECT_NEAR(f.state().peaks[k].outputBin, ratio * (expected[k] + 0.5f) - 0.5f, 1e-3f);
    }
}

TEST(PitchShifterSpectrum, FundamentalIsFoundOnASyntheticEnvelope)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<size_t, float>> maxima;
        float expected;
    };
    const Case cases[] = {
        { "harmonics of 20, fundamental loudest", { { 20, 1.0f }, { 40, 0.8f }, { 60, 0.6f }, { 80, 0.4f } }, 20.0f },
        { "third harmonic loudest, bins rounded", { { 11, 0.5f }, { 23, 0.7f }, { 35, 1.0f } }, 11.0f },
        { "one maximum", { { 50, 1.0f } }, 50.0f },
        { "quiet neighbours are ignored", { { 90, 1.0f }, { 45, 0.05f }, { 30, 0.005f } }, 90.0f },
        { "nothing", {}, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpectralFixture f;
        auto& envelope = f.state().envelope;
        // Only the listed maxima and their shoulders are nonzero, so the estimate sees nothing
        // else.
        std::fill(envelope.begin(), envelope.end(), 0.0f);
        for (const auto& [bin, level] : c.maxima)
        {
            envelope[bin] = level;
            envelope[bin - 1] = 0.5f * level; // a little width, so the maximum is still a single bin
            envelope[bin + 1] = 0.4f * level;
        }
        const float found = f.shifter.estimateFundamental();
        EXPECT_TRUE(std::isfinite(found));
        // At 1e-3 the estimate must land on the expected bin itself; the empty case must give
        // exactly 0.
        EXPECT_NEAR(found, c.expected, 1e-3f);
    }
}

TEST(PitchShifterSpectrum, SweepsAcrossTheBinsGiveExactlyWhatOneBinByBinPassGives)
{
    // The energy smoothing and the envelope's bridging passes, against the same recurrences run bin by bin, bit
    // for bit. The spikes sit where long runs of the decaying maximum cross many bins, and the slow decay (a
    // fundamental of 400 bins) carries a spike's influence hundreds of bins on.
    struct Case
    {
        const char* name;
        float (*level)(size_t bin, std::mt19937& generator);
        float fundamental;
    };
    const Case cases[] = {
        { "noise", [](size_t, std::mt19937& g) { return std::exponential_distribution<float>()(g); }, 12.0f },
        { "lone spikes on a floor, slow decay",
          [](size_t j, std::mt19937&) { return j == 159 || j == 160 || j == 641 || j == 1279 ? 1e12f : 1e-3f; },
          400.0f },
        { "harmonics", [](size_t j, std::mt19937&) { return j % 37 == 5 ? 100.0f : 0.01f * static_cast<float>(j % 7); },
          37.0f },
        { "silence", [](size_t, std::mt19937&) { return 0.0f; }, 3.0f },
        { "rising ramp", [](size_t j, std::mt19937&) { return static_cast<float>(j * j); }, 90.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpectralFixture f;
        f.shifter.setIntervalSettings({ 1.5f, 1.2f, 1.0f });
        std::mt19937 generator(5);
        for (size_t j = 0; j < f.bins(); ++j)
            f.state().bin(0, j).input = Complex(std::sqrt(c.level(j, generator)), 0.0f);

        f.shifter.computeEnergy(0);
        auto expected = f.state().summedEnergy;
        // a = 1 / ((2560 / 600) / 2 + 1) = 1 / 3.133 ≈ 0.319, a one-pole step toward each bin's
        // value.
        const float a = 1.0f / ((2560.0f / 600.0f) / 2.0f + 1.0f);
        // Never reset between passes or at the turn at each end; its final value is what
        // smoothingState must equal.
        float state = 0.0f;
        for (int pass = 0; pass < 4; ++pass)
            for (size_t t = 0; t < expected.size(); ++t)
            {
                // Passes 0 and 2 run from the top bin down, 1 and 3 upward, so every bin is
                // smoothed from both sides twice.
                float& x = expected[pass % 2 == 0 ? expected.size() - 1 - t : t];
                x = state = state + (x - state) * a;
            }
        // Stage 0 alone yields summedEnergy, copied above; the smoothed result is expected only
        // after stages 1 and 2.
        f.shifter.computeEnergy(1);
        f.shifter.computeEnergy(2);
        for (size_t j = 0; j < f.bins(); ++j)
            ASSERT_EQ(f.state().smoothedEnergy[j], expected[j]) << "smoothed bin " << j;
        EXPECT_EQ(f.state().smoothingState, state);

        f.shifter.processFormants(0);
        // Overrides what stage 0 estimated, so stage 1 bridges with this case's fundamental; the
        // copy below is taken after stage 0 so both start from the same envelope.
        f.state().fundamentalBin = c.fundamental;
        auto envelope = f.state().envelope;
        // For fundamental 400: decay = 1 − 1/201 ≈ 0.995, so a spike still holds about 37 % of its
        // level 200 bins on; for fundamental 3 it is 0.6.
        const float decay = 1.0f - 1.0f / (c.fundamental / 2.0f + 1.0f);
        const float growth = 1.0f / decay;
        float v = 0.0f;
        for (int pass = 0; pass < 8; ++pass)
            for (size_t t = 0; t < f.bins(); ++t)
            {
                float& level = envelope[pass % 2 == 0 ? f.bins() - 1 - t : t];
                // Passes 0 to 3 raise each bin to the decayed carry, filling valleys below falling
                // maxima; passes 4 to 7 cap each bin at the previous one times 1/decay.
                const float carried = pass < 4 ? v * decay : v * growth;
                level = v = pass < 4 ? std::max(carried, level) : (carried < level ? carried : level);
            }
        f.shifter.processFormants(1);
        for (size_t j = 0; j < envelope.size(); ++j)
            ASSERT_EQ(f.state().envelope[j], envelope[j]) << "envelope bin " << j;
    }
}

TEST(PitchShifterSpectrum, NoFundamentalLeavesTheEnvelopeAndEnergiesFinite)
{
    // An envelope without a single interior maximum (falling from bin 0) and an all-silent one: the tracker's
    // estimate stays 0, the bridging passes must leave the envelope as it is, and the formant move must not
    // produce NaN.
    for (const bool silent : { false, true })
    {
        SCOPED_TRACE(silent ? "silent" : "falling");
        SpectralFixture f(2);
        f.shifter.setIntervalSettings({ 1.0f, 1.5f, 1.0f });
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t j = 0; j < f.bins(); ++j)
                f.state().bin(ch, j).energy = silent ? 0.0f : 1.0f / (1.0f + static_cast<float>(j));

        f.shifter.processFormants(0);
        // With 0 as the estimate, the envelope copied next must come through stage 1 unchanged.
        EXPECT_EQ(f.state().fundamentalBin, 0.0f);
        const auto before = f.state().envelope;
        f.shifter.processFormants(1);
        for (size_t j = 0; j < f.bins(); ++j)
            ASSERT_EQ(f.state().envelope[j], before[j]) << "bin " << j;
        // Stage 2 runs with the formant ratio 1.5 set above, and both channels' energies are then
        // checked to be finite, the silent case included.
        f.shifter.processFormants(2);
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t j = 0; j < f.bins(); ++j)
                ASSERT_TRUE(std::isfinite(f.state().bin(ch, j).energy)) << "bin " << j;
    }
}

TEST(PitchShifterSpectrum, RebuiltBinsCarryTheMappedEnergyAndTheChannelsPhaseRelation)
{
    struct Case
    {
        float pitchRatio, formantRatio, stretch;
    };
    // The last case also moves the third setting, stretch, far from 1.
    const Case cases[] = { { 1.0f, 1.0f, 1.0f }, { 1.26f, 1.0f, 1.0f }, { 0.8f, 1.19f, 1.0f }, { 1.5f, 0.7f, 600.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitchRatio << " formant " << c.formantRatio << " stretch "
                                        << c.stretch);
        SpectralFixture f(2);
        f.shifter.setIntervalSettings({ c.pitchRatio, c.formantRatio, c.stretch });
        std::mt19937 generator(17);
        std::normal_distribution<float> gaussian;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t j = 0; j < f.bins(); ++j)
            {
                auto& record = f.state().bin(ch, j);
                // A few tall harmonics over a noise floor, so that the peak search has something to find.
                const float level = j % 23 == 11 ? 40.0f : 1.0f;
                record.input = level * Complex(gaussian(generator), gaussian(generator));
                record.previous = level * Complex(gaussian(generator), gaussian(generator));
                // Output is filled with noise, so a bin the steps left unwritten would keep it and
                // almost surely fail the energy check below.
                record.output = Complex(gaussian(generator), gaussian(generator));
            }

        // All spectral steps in index order over one frame's data.
        for (size_t step = 0; step < f.shifter.getSpectralStepCount(); ++step)
            f.shifter.processSpectrum(step);

        for (size_t j = 0; j < f.bins(); ++j)
        {
            // The louder mapped channel is the phase reference; on a tie channel 0 is.
            const size_t loudest = f.state().mapped(1, j).energy > f.state().mapped(0, j).energy ? 1 : 0;
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const auto& mapped = f.state().mapped(ch, j);
                const Complex y = f.state().bin(ch, j).output;
                ASSERT_TRUE(std::isfinite(y.real()) && std::isfinite(y.imag())) << "bin " << j;
                // Magnitudes must follow the mapped energy within 0.1 % plus 1e-6, while phases
                // may be rebuilt.
                ASSERT_NEAR(std::norm(y), mapped.energy, 1e-3f * mapped.energy + 1e-6f) << "bin " << j;
            }
            const size_t other = 1 - loudest;
            const float expected =
                argument(f.state().mapped(other, j).value) - argument(f.state().mapped(loudest, j).value);
            const float actual = argument(f.state().bin(other, j).output) - argument(f.state().bin(loudest, j).output);
            // A quieter channel at or below 1e-6 has no phase worth comparing, so its relation is
            // skipped.
            if (f.state().mapped(other, j).energy > 1e-6f)
            {
                ASSERT_NEAR(wrappedDifference(actual, expected), 0.0f, 1e-3f) << "bin " << j;
            }
            // After the steps, previous must hold exactly this frame's input, checked here for
            // channel 0.
            ASSERT_EQ(f.state().bin(0, j).previous, f.state().bin(0, j).input);
        }
    }
}
