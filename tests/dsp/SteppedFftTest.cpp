/*
 * Tests a real transform whose bins sit at half-integer frequencies k + 1/2 against
 * double-precision reference sums. A size N is planned as N/2 = p·q, with p a power of two and q
 * odd. Forward followed by inverse gives N times the input. The forward and inverse are each
 * checked against direct sums, and a cosine centred on a bin must fill only that bin. Running the
 * steps one at a time through `forwardStep`, in order, must match one whole `forward` bit for bit,
 * even with another object's transform run in between.
 */
#include "dsp/pitch/SteppedFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
using Complex = SteppedFft::Complex;

// Sizes the pitch shifter uses at 44.1 to 384 kHz, and small sizes of every odd-factor form.
const size_t shifterSizes[] = { 2560, 5120, 10240, 20480 };
// By the odd factor of N/2: powers of two, then q = 3, 5, 7, and 9, 15, 21, 33 (18, 30, 42, 66).
const size_t smallSizes[] = { 2, 4, 8, 16, 32, 64, 6, 12, 24, 48, 10, 20, 40, 80, 14, 28, 18, 30, 42, 66 };

// Uniform in [-1, 1] and repeatable for a given seed.
std::vector<float> randomFrame(size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> frame(n);
    for (auto& x : frame)
        x = distribution(generator);
    return frame;
}

// X[k] = sum x[n] e^(-2 pi i n (k + 1/2) / N), in double precision.
std::vector<std::complex<double>> naiveForward(const std::vector<float>& x)
{
    // Only N/2 bins are needed: for real input with the half-bin offset, X[N-1-k] is the conjugate
    // of X[k], and there is no lone DC or Nyquist bin.
    const size_t n = x.size();
    std::vector<std::complex<double>> bins(n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        for (size_t i = 0; i < n; ++i)
        {
            const double angle = -2.0 * M_PI * static_cast<double>(i) * (static_cast<double>(k) + 0.5) / n;
            bins[k] += static_cast<double>(x[i]) * std::polar(1.0, angle);
        }
    return bins;
}

// y[n] = 2 Re sum X[k] e^(2 pi i n (k + 1/2) / N), in double precision.
std::vector<double> naiveInverse(const std::vector<Complex>& bins)
{
    // The factor 2 on the real part stands in for the conjugate half of the bins, so forward
    // followed by this gives N times the input.
    const size_t n = bins.size() * 2;
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i)
    {
        std::complex<double> sum;
        for (size_t k = 0; k < n / 2; ++k)
        {
            const double angle = 2.0 * M_PI * static_cast<double>(i) * (static_cast<double>(k) + 0.5) / n;
            sum += std::complex<double>(bins[k]) * std::polar(1.0, angle);
        }
        y[i] = 2.0 * sum.real();
    }
    return y;
}

// The forward transform in double precision for large sizes: e^(-2 pi i n (k + 1/2) / N) = e^(-2 pi i n (2k + 1) / 2N)
// comes from one table of the 2N-th roots of unity.
std::vector<std::complex<double>> tabulatedForward(const std::vector<float>& x)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> roots(2 * n);
    for (size_t i = 0; i < 2 * n; ++i)
        roots[i] = std::polar(1.0, -M_PI * static_cast<double>(i) / static_cast<double>(n));
    std::vector<std::complex<double>> bins(n / 2);
    for (size_t k = 0; k < n / 2; ++k)
    {
        std::complex<double> sum;
        // For example, with N = 4 and k = 1 the index steps by 3: 0, 3, 6, then 9 wraps to 1.
        size_t index = 0; // i * (2k + 1) mod 2N
        for (size_t i = 0; i < n; ++i)
        {
            sum += static_cast<double>(x[i]) * roots[index];
            // Adding and wrapping keeps the index below 2N and avoids multiplying i by 2k+1.
            index += 2 * k + 1;
            if (index >= 2 * n)
                index -= 2 * n;
        }
        bins[k] = sum;
    }
    return bins;
}

// The relative RMS error of the round trip, measured against N·input because the pair does not
// divide by N.
double roundTripRelativeError(size_t n, unsigned seed)
{
    SteppedFft fft;
    fft.setSize(n);
    const auto input = randomFrame(n, seed);
    std::vector<Complex> bins(n / 2);
    std::vector<float> output(n);
    fft.forward(input.data(), bins.data());
    fft.inverse(bins.data(), output.data());

    double error = 0.0;
    double reference = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double expected = static_cast<double>(n) * input[i];
        error += (output[i] - expected) * (output[i] - expected);
        reference += expected * expected;
    }
    return std::sqrt(error / reference);
}
} // namespace

// In these cases the step count depends only on q: N = 2 and N = 8 both take 3 steps, and N = 20
// and N = 2560 both take 10. For N = 2560, N/2 = 1280 = 256·5.
TEST(SteppedFft, PlanFollowsTheOddFactor)
{
    struct Case
    {
        size_t n, p, q, steps;
    };
    const Case cases[] = {
        { 2, 1, 1, 3 },       { 8, 4, 1, 3 },   { 12, 2, 3, 8 },   { 20, 2, 5, 10 },
        { 2560, 256, 5, 10 }, { 14, 1, 7, 12 }, { 30, 1, 15, 20 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.n);
        SteppedFft fft;
        fft.setSize(c.n);
        EXPECT_EQ(fft.getPowerOfTwoSize(), c.p);
        EXPECT_EQ(fft.getOddFactor(), c.q);
        EXPECT_EQ(fft.getStepCount(), c.steps);
    }

    // A default-constructed object has size 0 and an empty plan.
    SteppedFft empty;
    EXPECT_EQ(empty.getSize(), 0u);
    EXPECT_TRUE(empty.getPlan().empty());
}

TEST(SteppedFft, ForwardThenInverseScalesByTheSize)
{
    for (const auto n : shifterSizes)
    {
        SCOPED_TRACE(n);
        EXPECT_LE(roundTripRelativeError(n, static_cast<unsigned>(n)), 1e-5);
    }
    for (const auto n : smallSizes)
    {
        SCOPED_TRACE(n);
        EXPECT_LE(roundTripRelativeError(n, static_cast<unsigned>(n) + 7), 1e-5);
    }
}

TEST(SteppedFft, AgreesWithANaiveTransformOnRandomInput)
{
    std::vector<size_t> sizes(std::begin(smallSizes), std::end(smallSizes));
    sizes.push_back(160);
    sizes.push_back(2560);
    for (const auto n : sizes)
    {
        SCOPED_TRACE(n);
        SteppedFft fft;
        fft.setSize(n);
        const auto input = randomFrame(n, 99u + static_cast<unsigned>(n));
        std::vector<Complex> bins(n / 2);
        fft.forward(input.data(), bins.data());
        const auto expected = naiveForward(input);
        // The tolerance grows with size, as in a rounding-error bound; for N = 2560 it is 1e-5 ·
        // 50.6 · 12.32, about 6.2e-3.
        const double tolerance = 1e-5 * std::sqrt(static_cast<double>(n)) * std::log2(2.0 * n);
        for (size_t k = 0; k < n / 2; ++k)
        {
            EXPECT_NEAR(bins[k].real(), expected[k].real(), tolerance) << "bin " << k;
            EXPECT_NEAR(bins[k].imag(), expected[k].imag(), tolerance) << "bin " << k;
        }

        // The inverse on its own, on arbitrary (not conjugate-related) bins.
        std::vector<Complex> randomBins(n / 2);
        const auto parts = randomFrame(n, 5u + static_cast<unsigned>(n));
        for (size_t k = 0; k < n / 2; ++k)
            randomBins[k] = { parts[2 * k], parts[2 * k + 1] };
        std::vector<float> output(n);
        fft.inverse(randomBins.data(), output.data());
        const auto expectedOutput = naiveInverse(randomBins);
        for (size_t i = 0; i < n; ++i)
            EXPECT_NEAR(output[i], expectedOutput[i], 2.0 * tolerance) << "sample " << i;
    }
}

TEST(SteppedFft, AgreesWithADirectTransformAtTheShifterSizes)
{
    // Every power-of-two pass shape the shifter meets from 44.1 to 384 kHz (a leading radix-2 pass or none,
    // radix-4 passes of every stride) against a direct double-precision sum.
    for (const auto n : shifterSizes)
    {
        SCOPED_TRACE(n);
        SteppedFft fft;
        fft.setSize(n);
        const auto input = randomFrame(n, 31u + static_cast<unsigned>(n));
        std::vector<Complex> bins(n / 2);
        fft.forward(input.data(), bins.data());
        const auto expected = tabulatedForward(input);
        double error = 0.0;
        double reference = 0.0;
        for (size_t k = 0; k < n / 2; ++k)
        {
            // A relative error over all bins at 1e-6, tighter than the per-bin tolerance used
            // above.
            error += std::norm(std::complex<double>(bins[k]) - expected[k]);
            reference += std::norm(expected[k]);
        }
        EXPECT_LE(std::sqrt(error / reference), 1e-6);
    }
}

TEST(SteppedFft, CosineAtABinCentreFillsOnlyThatBin)
{
    struct Case
    {
        size_t n, bin;
        double phase;
    };
    const Case cases[] = {
        { 8, 0, 0.0 },     { 8, 3, 0.0 },       { 12, 1, 0.0 },     { 20, 7, 0.0 },       { 24, 11, 0.0 },
        { 2, 0, 0.0 },     { 6, 1, 0.0 },       { 10, 2, 0.0 },     { 14, 5, 0.0 },       { 2560, 0, 0.0 },
        { 2560, 37, 0.0 }, { 2560, 1279, 0.0 }, { 2560, 640, 1.0 }, { 5120, 2047, -2.0 }, { 40, 9, 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " bin " << c.bin << " phase " << c.phase);
        SteppedFft fft;
        fft.setSize(c.n);
        std::vector<float> input(c.n);
        for (size_t i = 0; i < c.n; ++i)
            input[i] = static_cast<float>(
                std::cos(2.0 * M_PI * static_cast<double>(i) * (static_cast<double>(c.bin) + 0.5) / c.n + c.phase));
        std::vector<Complex> bins(c.n / 2);
        fft.forward(input.data(), bins.data());

        const double half = static_cast<double>(c.n) / 2.0;
        // The tolerance grows linearly with N: 1e-5 at the smallest sizes, about 5.1e-3 at 2560.
        const double tolerance = 2e-6 * static_cast<double>(c.n) + 1e-5;
        for (size_t k = 0; k < c.n / 2; ++k)
        {
            const auto expected = k == c.bin ? std::polar(half, c.phase) : std::complex<double>();
            EXPECT_NEAR(bins[k].real(), expected.real(), tolerance) << "bin " << k;
            EXPECT_NEAR(bins[k].imag(), expected.imag(), tolerance) << "bin " << k;
        }
    }
}

TEST(SteppedFft, StepsRunOneByOneGiveTheWholeTransform)
{
    // A transform spread over separate calls, with an unrelated forward transform of another object in
    // between, gives the same bins as one run back to back.
    SteppedFft spread;
    SteppedFft other;
    spread.setSize(2560);
    other.setSize(2560);
    const auto input = randomFrame(2560, 3);
    const auto noise = randomFrame(2560, 4);
    std::vector<Complex> binsSpread(1280);
    std::vector<Complex> binsWhole(1280);
    std::vector<Complex> scratch(1280);
    // The steps are called in order, with a full transform of other data on a second object after
    // each.
    for (size_t step = 0; step < spread.getStepCount(); ++step)
    {
        spread.forwardStep(step, input.data(), binsSpread.data());
        other.forward(noise.data(), scratch.data());
    }
    other.forward(input.data(), binsWhole.data());
    // Exact equality: the stepwise run must give the same bits as one whole transform.
    for (size_t k = 0; k < binsWhole.size(); ++k)
        EXPECT_EQ(binsSpread[k], binsWhole[k]) << "bin " << k;
}
