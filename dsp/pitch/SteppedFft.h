#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

// Real-signal FFT with half-bin-offset bins: the forward transform of N real samples gives N/2 complex bins,
// bin k centred on (k + 1/2) / N cycles per sample, so there is neither a 0 Hz nor a Nyquist bin. The inverse
// returns N times the frame that went in. Built on a mixed-radix complex FFT of size M = N/2 = P * Q (P a power
// of two, Q odd). Each transform is a fixed list of steps that a caller runs by number; tables and buffers are
// made by setSize, and running a step allocates nothing.
class SteppedFft
{
public:
    using Complex = std::complex<float>;

    enum class PlanKind : int32_t
    {
        wholeFft,
        reorder3,
        reorder5,
        reorderQ,
        firstColumn,
        column,
        twiddle,
        radix3,
        radix5,
        directDft
    };

    struct PlanEntry
    {
        PlanKind kind = PlanKind::wholeFft;
        uint64_t offset = 0;
    };

    SteppedFft();

    // Sets the real size N (even; 0 leaves an empty object that must not transform). Allocates.
    void setSize(size_t realSize);

    size_t getSize() const { return size; }
    size_t getPowerOfTwoSize() const { return powerOfTwoSize; }
    size_t getOddFactor() const { return oddFactor; }
    const std::vector<PlanEntry>& getPlan() const { return plan; }

    // Number of steps in one transform (plan entries + 2).
    size_t getStepCount() const { return plan.size() + 2; }

    // Step `step` of the forward transform of realInput (N floats) into output (N/2 bins).
    void forwardStep(size_t step, const float* realInput, Complex* output);

    // Step `step` of the inverse transform of input (N/2 bins) into realOutput (N floats).
    void inverseStep(size_t step, const Complex* input, float* realOutput);

    // One plan entry of the complex stage; input and output are split arrays (M real parts, then M imaginary).
    void complexForwardStep(const PlanEntry& entry, const float* input, float* output);
    void complexInverseStep(const PlanEntry& entry, const float* input, float* output);

    // All steps of one transform, back to back.
    void forward(const float* realInput, Complex* output);
    void inverse(const Complex* input, float* realOutput);

private:
    void planComplex(size_t complexSize);
    void fillTwiddles();
    void runPlanEntry(const PlanEntry& entry, const float* input, float* output, float sign);
    // Power-of-two FFT of P contiguous elements from (inRe, inIm) to (outRe, outIm); the input is not written.
    void pow2Fft(const float* inRe, const float* inIm, float* outRe, float* outIm, float sign);
    void forwardPow2Fft(const float* inRe, const float* inIm, float* outRe, float* outIm);
    void inversePow2Fft(const float* inRe, const float* inIm, float* outRe, float* outIm);
    // One radix-2 or radix-4 pass of the power-of-two FFT over n elements of the given stride.
    void runPow2Pass(size_t radix, size_t n, size_t stride, const float* xRe, const float* xIm, float* yRe, float* yIm,
                     float sign) const;
    void reorder(const float* input, size_t stride);
    void twiddlePass(float* output, float sign);
    void radix3Pass(float* output, float sign);
    void radix5Pass(float* output, float sign);
    void directDftPass(float* output, float sign);

    size_t size = 0;           // N
    size_t complexSize = 0;    // M = N / 2
    size_t powerOfTwoSize = 0; // P
    size_t oddFactor = 0;      // Q

    std::vector<Complex> preRotation;  // t[j] = e^(-2 pi i j / N), j < M
    std::vector<Complex> postRotation; // u[k] = e^(i (-2 pi (k + 1/2) / N - pi / 2)), k <= N / 4
    std::vector<float> crossTwiddles;  // e^(-2 pi i r j / M) at (j - 1) * P + r: all real parts, then imaginary
    std::vector<float> pow2TwiddleRe;  // e^(-2 pi i k / P), k < 3P / 4
    std::vector<float> pow2TwiddleIm;
    std::vector<float> oddTwiddleRe; // e^(-2 pi i k / Q), k < Q (Q of 7 or more)
    std::vector<float> oddTwiddleIm;
    std::vector<float> oddScratch; // 2Q floats

    std::vector<float> bufferA;     // M complex, split
    std::vector<float> bufferB;     // M complex, split
    std::vector<float> work;        // M complex, split
    std::vector<float> pow2Scratch; // P complex, split

    std::vector<PlanEntry> plan;
};
