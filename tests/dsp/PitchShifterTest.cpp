/*
 * Tests a seeded PitchShifter through its public interface: sizes derived from the sample rate,
 * window overlap, exact pass-through at zero shift, octave accuracy, formant shifting, silence
 * bypass, channel combinations, repeatability and finiteness under hostile input. Most tests call
 * setParameters, then prepare, then push stereo buffers through render and judge only the last
 * second of output with the signal_analysis helpers. The silence test instead uses configure and
 * per-frame process, and observes isActive and getIntervalPosition.
 */
#include "dsp/pitch/PitchShifter.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace signal_analysis;

namespace
{
// Both channels must be at least as long as left, because render sizes every block from left
// alone.
struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// Runs the character over whole buffers in blocks of 64 samples, as a host would hand them over.
Stereo render(PitchShifter& shifter, Stereo signal)
{
    // The signal is taken by value, so the caller's buffers stay untouched and the processed copy
    // is returned.
    const size_t length = signal.left.size();
    for (size_t start = 0; start < length; start += 64)
    {
        // The final block can be short: 12000 samples give 187 full blocks (11968 samples) and
        // then a block of 32.
        const size_t count = std::min<size_t>(64, length - start);
        float* channels[] = { signal.left.data() + start, signal.right.data() + start };
        // The block points into the vectors, so processBlock overwrites the samples in place.
        juce::dsp::AudioBlock<float> block(channels, 2, count);
        shifter.processBlock(block);
    }
    return signal;
}

// Harmonics of `frequency` up to `highest` Hz under one resonance (a formant) at `formant` Hz, with a small
// floor so that every harmonic is present.
std::vector<float> vowel(double frequency, double formant, double sampleRate, size_t length, double highest)
{
    std::vector<float> samples(length, 0.0f);
    // Only harmonics at or below highest are summed: for 220 Hz with highest 6000 that is k = 1 to
    // 27, since 27·220 = 5940.
    for (int k = 1; k * frequency <= highest; ++k)
    {
        const double distance = (k * frequency - formant) / 400.0;
        // Gaussian bump over the distance in 400 Hz steps: at 220 Hz with the formant at 1200,
        // harmonic 5 (1100 Hz) gets 0.005 + 0.3·exp(-0.0625) ≈ 0.287, while far harmonics keep
        // roughly the 0.005 floor.
        const double amplitude = 0.005 + 0.3 * std::exp(-distance * distance);
        for (size_t i = 0; i < length; ++i)
            samples[i] += static_cast<float>(
                amplitude * std::sin(2.0 * M_PI * k * frequency * static_cast<double>(i) / sampleRate));
    }
    return samples;
}

void expectAllFinite(const std::vector<float>& samples)
{
    // ASSERT_TRUE inside a helper returns only from this function on the first bad sample, so one
    // failure is reported instead of thousands.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_TRUE(std::isfinite(samples[i])) << "sample " << i;
}
} // namespace

TEST(PitchShifter, BlockIntervalAndFftSizeFollowTheRate)
{
    struct Case
    {
        double sampleRate;
        size_t block, interval, fftSize, bins;
    };
    // In the table the block is rate/20, the interval is block/4 rounded to nearest (551.25 → 551,
    // 1102.5 → 1103), each fftSize is the smallest 5·2^k not below the block, and bins is half the
    // fftSize.
    const Case cases[] = {
        { 44100.0, 2205, 551, 2560, 1280 },      { 48000.0, 2400, 600, 2560, 1280 },
        { 96000.0, 4800, 1200, 5120, 2560 },     { 192000.0, 9600, 2400, 10240, 5120 },
        { 384000.0, 19200, 4800, 20480, 10240 }, { 88200.0, 4410, 1103, 5120, 2560 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sampleRate);
        // The constructor argument is the seed; the repeatability test checks that the same seed
        // gives identical output.
        PitchShifter shifter(1u);
        shifter.prepare(c.sampleRate, 2);
        EXPECT_EQ(shifter.getChannelCount(), 2);
        EXPECT_EQ(shifter.getBlockSize(), c.block);
        EXPECT_EQ(shifter.getInterval(), c.interval);
        EXPECT_EQ(shifter.getFftSize(), c.fftSize);
        EXPECT_EQ(shifter.getBinCount(), c.bins);
        // The expected latency is exactly one block, e.g. 2400 samples at 48 kHz.
        EXPECT_EQ(shifter.getLatency(), static_cast<int>(c.block));
    }

    PitchShifter mono(1u);
    mono.prepare(48000.0, 1);
    EXPECT_EQ(mono.getChannelCount(), 1);
}

TEST(PitchShifter, WindowOverlapsToConstantPower)
{
    // The squared synthesis windows of frames one interval apart sum to 1 at every position.
    PitchShifter shifter(1u);
    shifter.prepare(48000.0, 2);
    const auto& window = shifter.getSynthesisWindow();
    const size_t interval = shifter.getInterval();
    // Positions r, r + interval, r + 2·interval… are the window values that frames spaced one
    // interval apart contribute to a single output sample.
    for (size_t r = 0; r < interval; ++r)
    {
        double sum = 0.0;
        for (size_t n = r; n < window.size(); n += interval)
            sum += static_cast<double>(window[n]) * window[n];
        EXPECT_NEAR(sum, 1.0, 1e-5) << "position " << r;
    }
    // Equal peak indices keep analysis and synthesis frames aligned in time, so a zero shift can
    // reproduce the input without a time offset.
    EXPECT_EQ(shifter.getAnalysisPeakIndex(), shifter.getSynthesisPeakIndex());
}

TEST(PitchShifter, NoShiftPassesTheInputDelayedByTheLatencyAtAnyMix)
{
    // Mix values include fully dry, fully wet and blends, so both paths must yield the same
    // delayed input for every sample to match bit for bit.
    for (const float mix : { 0.0f, 0.3f, 0.5f, 1.0f })
    {
        SCOPED_TRACE(mix);
        PitchShifter shifter(7u);
        shifter.setParameters(0.0f, 0.0f, mix);
        shifter.prepare(48000.0, 2);
        const size_t latency = static_cast<size_t>(shifter.getLatency());
        const Stereo input{ noise(12000, 1), noise(12000, 2) };
        const auto output = render(shifter, input);
        for (size_t i = 0; i < input.left.size(); ++i)
        {
            const float expectedLeft = i >= latency ? input.left[i - latency] : 0.0f;
            const float expectedRight = i >= latency ? input.right[i - latency] : 0.0f;
            // The comparison is exact rather than approximate; the first latency samples must be
            // exactly zero.
            ASSERT_EQ(output.left[i], expectedLeft) << "sample " << i;
            ASSERT_EQ(output.right[i], expectedRight) << "sample " << i;
        }
    }
}

TEST(PitchShifter, OctaveShiftsOfASineLandOnTheOctave)
{
    struct Case
    {
        double sampleRate;
        float semitones;
        double expected;
    };
    const Case cases[] = {
        { 48000.0, 12.0f, 880.0 },
        { 48000.0, -12.0f, 220.0 },
        { 44100.0, 12.0f, 880.0 },
        { 96000.0, -12.0f, 220.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, " << c.semitones << " semitones");
        PitchShifter shifter(11u);
        shifter.setParameters(c.semitones, 0.0f, 1.0f);
        shifter.prepare(c.sampleRate, 2);
        // Three seconds leaves the final second well past the one-block latency, so start-up
        // effects stay out of the analysis.
        const auto length = static_cast<size_t>(3.0 * c.sampleRate);
        const auto tone = sine(440.0, c.sampleRate, length, 0.5);
        const auto output = render(shifter, { tone, tone });

        const auto window = static_cast<size_t>(c.sampleRate);
        for (const auto* channel : { &output.left, &output.right })
        {
            const float* tail = channel->data() + length - window;
            // The peak search is restricted to 100–2000 Hz, which covers both the 220 Hz and 880
            // Hz targets as well as the 440 Hz source.
            const double found = dominantFrequency(tail, window, c.sampleRate, 100.0, 2000.0, 2.0);
            EXPECT_NEAR(found, c.expected, 10.0);
            // The output RMS must stay within 2 dB of the input's, so the shift neither drops nor
            // boosts the level.
            const double level = decibels(rms(tail, window) / rms(tone.data() + length - window, window));
            EXPECT_NEAR(level, 0.0, 2.0);
            const double shifted = amplitudeAt(tail, window, c.expected, c.sampleRate);
            const double original = amplitudeAt(tail, window, 440.0, c.sampleRate);
            // Whatever 440 Hz remains must be at least 25 dB below the shifted tone.
            EXPECT_LE(decibels(original / shifted), -25.0);
        }
    }
}

TEST(PitchShifter, FormantShiftKeepsTheFundamentalAndMovesTheCentroid)
{
    const double rate = 48000.0;
    const size_t length = 3 * 48000;
    const size_t window = 48000;
    // The vowel has a 220 Hz fundamental with harmonics up to 6 kHz and a formant at 1.2 kHz, so
    // pitch and spectral envelope can be judged separately.
    const auto voice = vowel(220.0, 1200.0, rate, length, 6000.0);
    const double inputCentroid = spectralCentroid(voice.data() + length - window, window, rate, 8000.0, 55.0);

    struct Case
    {
        float formant;
        bool centroidUp;
    };
    for (const auto c : { Case{ 12.0f, true }, Case{ -12.0f, false } })
    {
        SCOPED_TRACE(c.formant);
        PitchShifter shifter(3u);
        shifter.setParameters(0.0f, c.formant, 1.0f);
        shifter.prepare(rate, 2);
        const auto output = render(shifter, { voice, voice });
        const float* tail = output.left.data() + length - window;
        expectAllFinite(output.left);

        // Still a 220 Hz tone: periodic at 220 Hz, and every strong component sits on one of its harmonics.
        EXPECT_NEAR(periodicFrequency(tail, window, rate, 100.0, 1000.0), 220.0, 2.0);
        double harmonic = 0.0;
        double between = 0.0;
        // Harmonics 1 to 20 (up to 4400 Hz) are probed, together with the midpoints between them,
        // 110 Hz above each.
        for (int k = 1; k <= 20; ++k)
        {
            harmonic = std::max(harmonic, amplitudeAt(tail, window, 220.0 * k, rate));
            between = std::max(between, amplitudeAt(tail, window, 220.0 * k + 110.0, rate));
        }
        // Energy between harmonics would show that the formant shift smeared or moved the pitch;
        // it must stay 25 dB below the strongest harmonic.
        EXPECT_LE(decibels(between / harmonic), -25.0);

        const double centroid = spectralCentroid(tail, window, rate, 8000.0, 55.0);
        if (c.centroidUp)
        {
            // A formant shift of plus or minus 12 must move the centroid by more than a factor of
            // 1.25 in the matching direction.
            EXPECT_GT(centroid, inputCentroid * 1.25);
        }
        else
        {
            EXPECT_LT(centroid, inputCentroid / 1.25);
        }
    }
}

TEST(PitchShifter, LongSilencePassesThroughAndSoundRestartsAnInterval)
{
    PitchShifter shifter(5u);
    // Configures 2 channels directly, with a block of 2400 and an interval of 600, the sizes
    // prepare gives at 48 kHz.
    shifter.configure(2, 2400, 600);
    const size_t block = shifter.getBlockSize();

    float in[2];
    float out[2];
    // 4800 samples, two blocks of tone, make sure the shifter is running before the quiet part
    // starts.
    const auto tone = sine(440.0, 48000.0, 4800, 0.5);
    for (const float x : tone)
    {
        in[0] = in[1] = x;
        shifter.process(in, out);
    }

    // Quiet enough to count as silence (summed square below 1e-15), but not zero.
    const float quiet = 1e-9f;
    // For two blocks of near-silence the shifter stays active, because it still holds earlier
    // sound.
    for (size_t i = 0; i < 2 * block; ++i)
    {
        in[0] = in[1] = i % 2 == 0 ? quiet : -quiet;
        shifter.process(in, out);
        ASSERT_TRUE(shifter.isActive());
    }
    for (size_t i = 0; i < 3000; ++i)
    {
        // With opposite signs per channel, an exact match shows the bypass keeps the channels
        // apart and does not alter them.
        in[0] = i % 2 == 0 ? quiet : -quiet;
        in[1] = -in[0];
        shifter.process(in, out);
        ASSERT_FALSE(shifter.isActive());
        ASSERT_EQ(out[0], in[0]) << "sample " << i;
        ASSERT_EQ(out[1], in[1]) << "sample " << i;
    }

    in[0] = in[1] = 0.25f;
    shifter.process(in, out);
    EXPECT_TRUE(shifter.isActive());
    // One loud sample reactivates processing at interval position 1, so the shifter restarts at
    // the beginning of an interval rather than resuming its old phase.
    EXPECT_EQ(shifter.getIntervalPosition(), 1);
    EXPECT_TRUE(std::isfinite(out[0]) && std::isfinite(out[1]));
}

TEST(PitchShifter, ChannelCountsAndFrameWidthsCombine)
{
    // A mono shifter leaves the second sample of a stereo frame alone; a stereo shifter given one channel feeds
    // it to both of its inputs.
    struct Case
    {
        int shifterChannels;
        int frameChannels;
    };
    for (const auto c : { Case{ 1, 2 }, Case{ 2, 1 }, Case{ 1, 1 }, Case{ 2, 2 } })
    {
        SCOPED_TRACE(testing::Message() << c.shifterChannels << " channels, frame of " << c.frameChannels);
        PitchShifter shifter(9u);
        shifter.setParameters(5.0f, 2.0f, 1.0f);
        shifter.prepare(48000.0, c.shifterChannels);
        const auto tone = sine(330.0, 48000.0, 24000, 0.5);
        float peak = 0.0f;
        for (const float x : tone)
        {
            // The second sample is the negated tone, so an untouched second channel can be
            // recognised exactly.
            float frame[2] = { x, -x };
            shifter.processFrame(frame, c.frameChannels);
            ASSERT_TRUE(std::isfinite(frame[0]));
            if (c.frameChannels == 2 && c.shifterChannels == 1)
            {
                ASSERT_EQ(frame[1], -x);
            }
            peak = std::max(peak, std::abs(frame[0]));
        }
        // A peak above 0.1 shows that every combination yields sound, not only finite values.
        EXPECT_GT(peak, 0.1f);
    }
}

TEST(PitchShifter, FixedSeedGivesRepeatableOutput)
{
    const auto input = noise(20000, 4);
    std::vector<float> first;
    for (int run = 0; run < 2; ++run)
    {
        PitchShifter shifter(1234u);
        shifter.setParameters(7.0f, 3.0f, 1.0f);
        shifter.prepare(48000.0, 2);
        const auto output = render(shifter, { input, input });
        if (run == 0)
            first = output.left;
        else
            EXPECT_EQ(output.left, first);
    }
}

TEST(PitchShifter, HostileInputAndParameterSweepsStayFinite)
{
    PitchShifter shifter(77u);
    shifter.prepare(44100.0, 2);
    std::mt19937 generator(8);
    std::uniform_real_distribution<float> semitoneDistribution(-14.0f, 14.0f);
    Stereo signal{ noise(44100, 12, 1.0f), noise(44100, 13, 1.0f) };
    // Full-scale clicks, DC, silence and tiny values in turn.
    for (size_t i = 0; i < signal.left.size(); ++i)
    {
        // Every 4000 samples the input cycles through four sections: full-scale noise, a click
        // every 500 samples, DC at 0.9, and values of 1e-20.
        const size_t section = (i / 4000) % 4;
        if (section == 1)
            signal.left[i] = signal.right[i] = (i % 500 == 0) ? 1.0f : 0.0f;
        else if (section == 2)
            signal.left[i] = signal.right[i] = 0.9f;
        else if (section == 3)
            signal.left[i] = signal.right[i] = 1e-20f;
    }
    // Parameters change on every 441-sample block, 100 times per second at 44.1 kHz, across ±14
    // semitones, which goes past an octave both ways.
    for (size_t start = 0; start < signal.left.size(); start += 441)
    {
        shifter.setParameters(semitoneDistribution(generator), semitoneDistribution(generator), 1.0f);
        float* channels[] = { signal.left.data() + start, signal.right.data() + start };
        juce::dsp::AudioBlock<float> block(channels, 2, std::min<size_t>(441, signal.left.size() - start));
        shifter.processBlock(block);
        // Resetting halfway through, at 22050 = 50·441, checks that state cleared during a stream
        // does not produce non-finite output.
        if (start == 22050)
            shifter.reset();
    }
    expectAllFinite(signal.left);
    expectAllFinite(signal.right);
}
