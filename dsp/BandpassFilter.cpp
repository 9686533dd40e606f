#include "dsp/BandpassFilter.h"

#include "dsp/FourLanes.h"
#include "dsp/ProcessorFeatures.h"
#include "dsp/SampleChecks.h"
#include "dsp/StereoLanes.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if TESSEL_STEREO_LANES_SSE && defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
// Not for Windows builds, whose compiler does not keep eight-lane values on the stack aligned.
#define TESSEL_BANDPASS_AVX 1
#endif

const float bandpassStageQFactor2 = std::sqrt(std::pow(2.0f, 1.0f / 2.0f) - 1.0f);
const float bandpassStageQFactor4 = std::sqrt(std::pow(2.0f, 1.0f / 4.0f) - 1.0f);

std::string bandpassSlopeName(uint8_t slope, bool withPerOctave)
{
    const char* unit = withPerOctave ? "dB/oct" : "dB";
    switch (slope)
    {
    case SlopeType::wide:
        return "WIDE";
    case SlopeType::db6:
        return std::string("6") + unit;
    case SlopeType::db12:
        return std::string("12") + unit;
    case SlopeType::db24:
        return std::string("24") + unit;
    default:
        return {};
    }
}

namespace
{
// Extra gain at high Q: 0 dB up to Q 1, 12 dB at Q 15.
float highQBoostDecibels(float q)
{
    return 12.0f * std::clamp((q - 1.0f) / 14.0f, 0.0f, 1.0f);
}
} // namespace

void BandpassFilter::Cascade::setResonance(float resonance) noexcept
{
    r2 = 1.0f / resonance;
    tune(g);
}

void BandpassFilter::Cascade::tune(float tangent) noexcept
{
    g = tangent;
    h = 1.0f / (1.0f + r2 * g + g * g);
}

void BandpassFilter::Cascade::clear() noexcept
{
    clearStages(maxStages);
}

void BandpassFilter::Cascade::clearStages(int count) noexcept
{
    for (int stage = 0; stage < count; ++stage)
        for (int channel = 0; channel < 2; ++channel)
            s1[stage][channel] = s2[stage][channel] = 0.0f;
}

float BandpassFilter::Cascade::process(int stages, int channel, float x) noexcept
{
    for (int stage = 0; stage < stages; ++stage)
    {
        float& z1 = s1[stage][channel];
        float& z2 = s2[stage][channel];
        const float hp = (x - (g + r2) * z1 - z2) * h;
        const float bp = hp * g + z1;
        z1 = bp + hp * g;
        const float lp = bp * g + z2;
        z2 = lp + bp * g;
        x = bp;
    }
    return x;
}

void BandpassFilter::Cascade::processStereo(int stages, float& left, float& right) noexcept
{
    // The two channels are independent chains; interleaving them lets both run at once.
    float x0 = left, x1 = right;
    for (int stage = 0; stage < stages; ++stage)
    {
        float* z1 = s1[stage];
        float* z2 = s2[stage];
        const float hp0 = (x0 - (g + r2) * z1[0] - z2[0]) * h;
        const float hp1 = (x1 - (g + r2) * z1[1] - z2[1]) * h;
        const float bp0 = hp0 * g + z1[0];
        const float bp1 = hp1 * g + z1[1];
        z1[0] = bp0 + hp0 * g;
        z1[1] = bp1 + hp1 * g;
        const float lp0 = bp0 * g + z2[0];
        const float lp1 = bp1 * g + z2[1];
        z2[0] = lp0 + bp0 * g;
        z2[1] = lp1 + bp1 * g;
        x0 = bp0;
        x1 = bp1;
    }
    left = x0;
    right = x1;
}

template <int Stages>
bool BandpassFilter::Cascade::runStereo(float* left, float* right, size_t numFrames, float gain) noexcept
{
    // The arithmetic of processStereo, followed by the make-up gain and the finiteness check of processFrame; the
    // two channels sit in the first two lanes of one register.
    constexpr size_t held = Stages > 0 ? static_cast<size_t>(Stages) : 1;
    StereoLanes z1[held], z2[held];
    for (size_t stage = 0; stage < static_cast<size_t>(Stages); ++stage)
    {
        z1[stage] = StereoLanes::make(s1[stage][0], s1[stage][1]);
        z2[stage] = StereoLanes::make(s2[stage][0], s2[stage][1]);
    }
    const auto coefficient = StereoLanes::both(g);
    const auto damping = StereoLanes::both(g + r2);
    const auto normaliser = StereoLanes::both(h);
    const auto makeUp = StereoLanes::both(gain);
    bool cleared = false;
    for (size_t i = 0; i < numFrames; ++i)
    {
        auto x = StereoLanes::make(left[i], right[i]);
        for (size_t stage = 0; stage < static_cast<size_t>(Stages); ++stage)
        {
            const auto hp = (x - damping * z1[stage] - z2[stage]) * normaliser;
            const auto bp = hp * coefficient + z1[stage];
            z1[stage] = bp + hp * coefficient;
            const auto lp = bp * coefficient + z2[stage];
            z2[stage] = lp + bp * coefficient;
            x = bp;
        }
        x = x * makeUp;
        float x0 = x.first();
        float x1 = x.second();
        if (!isFiniteSample(x0) || !isFiniteSample(x1))
        {
            for (size_t stage = 0; stage < static_cast<size_t>(Stages); ++stage)
                z1[stage] = z2[stage] = StereoLanes::both(0.0f);
            cleared = true;
            x0 = isFiniteSample(x0) ? x0 : 0.0f;
            x1 = isFiniteSample(x1) ? x1 : 0.0f;
        }
        left[i] = x0;
        right[i] = x1;
    }
    for (size_t stage = 0; stage < static_cast<size_t>(Stages); ++stage)
    {
        s1[stage][0] = z1[stage].first();
        s1[stage][1] = z1[stage].second();
        s2[stage][0] = z2[stage].first();
        s2[stage][1] = z2[stage].second();
    }
    // A failure clears the whole cascade, the stages this slope leaves unused included.
    if (cleared)
        for (int stage = Stages; stage < maxStages; ++stage)
            s1[stage][0] = s1[stage][1] = s2[stage][0] = s2[stage][1] = 0.0f;
    return cleared;
}

#if TESSEL_STEREO_LANES_SSE
namespace
{
// The wavefront's steady part, frames begin to n - 1: the stages' states (stage 0's left and right first) and the
// last output of each stage are read from memory and written back at the end.
struct WavefrontRun
{
    const float* left;
    const float* right;
    float* out;
    float coefficient, damping, normaliser;
    float* z1;
    float* z2;
    float* last;
};

// Two registers of four lanes: stages 0 and 1 in one, 2 and 3 in the other.
void runWavefrontPaired(const WavefrontRun& run, size_t begin, size_t n) noexcept
{
    const __m128 coefficient = _mm_set1_ps(run.coefficient);
    const __m128 damping = _mm_set1_ps(run.damping);
    const __m128 normaliser = _mm_set1_ps(run.normaliser);
    __m128 z1a = _mm_loadu_ps(run.z1);
    __m128 z2a = _mm_loadu_ps(run.z2);
    __m128 z1b = _mm_loadu_ps(run.z1 + 4);
    __m128 z2b = _mm_loadu_ps(run.z2 + 4);
    __m128 outA = _mm_loadu_ps(run.last);
    __m128 outB = _mm_loadu_ps(run.last + 4);
    const auto stage = [&](__m128 x, __m128& z1, __m128& z2)
    {
        const __m128 hp = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(x, _mm_mul_ps(damping, z1)), z2), normaliser);
        const __m128 hpg = _mm_mul_ps(hp, coefficient);
        const __m128 bp = _mm_add_ps(hpg, z1);
        z1 = _mm_add_ps(bp, hpg);
        const __m128 bpg = _mm_mul_ps(bp, coefficient);
        z2 = _mm_add_ps(_mm_add_ps(bpg, z2), bpg);
        return bp;
    };
    for (size_t t = begin; t < n; ++t)
    {
        const __m128 input = _mm_unpacklo_ps(_mm_load_ss(run.left + t), _mm_load_ss(run.right + t));
        const __m128 xa = _mm_movelh_ps(input, outA);
        const __m128 xb = _mm_shuffle_ps(outA, outB, _MM_SHUFFLE(1, 0, 3, 2));
        outA = stage(xa, z1a, z2a);
        outB = stage(xb, z1b, z2b);
        _mm_storeh_pi(reinterpret_cast<__m64*>(run.out + 2 * (t - 3)), outB);
    }
    _mm_storeu_ps(run.z1, z1a);
    _mm_storeu_ps(run.z2, z2a);
    _mm_storeu_ps(run.z1 + 4, z1b);
    _mm_storeu_ps(run.z2 + 4, z2b);
    _mm_storeu_ps(run.last, outA);
    _mm_storeu_ps(run.last + 4, outB);
}

#if TESSEL_BANDPASS_AVX
#pragma GCC push_options
#pragma GCC target("avx")
// The whole wavefront in one register of eight lanes (AVX, chosen at run time): all four stages, both channels, at
// once, with the same operations as the stage steps and runWavefrontPaired in the same order on every lane. The
// stages that have no frame yet (at the start) or any more (at the end) are worked on too, and keep their states.
void runWavefrontWide(const WavefrontRun& run, size_t n) noexcept
{
    const __m256 coefficient = _mm256_set1_ps(run.coefficient);
    const __m256 damping = _mm256_set1_ps(run.damping);
    const __m256 normaliser = _mm256_set1_ps(run.normaliser);
    __m256 z1 = _mm256_loadu_ps(run.z1);
    __m256 z2 = _mm256_loadu_ps(run.z2);
    __m256d last = _mm256_setzero_pd();
    const float* __restrict left = run.left;
    const float* __restrict right = run.right;
    float* __restrict out = run.out;
    // Stage 0 takes the frame's two channels, stages 1 to 3 the last outputs of the stage before (each pair of lanes
    // taken as one double).
    const auto step = [&](__m128 input)
    {
        const __m256d inputAndFirst = _mm256_permute2f128_pd(last, _mm256_castpd128_pd256(_mm_castps_pd(input)), 0x02);
        const __m256 x = _mm256_castpd_ps(_mm256_shuffle_pd(inputAndFirst, last, 0x4));
        const __m256 hp = _mm256_mul_ps(_mm256_sub_ps(_mm256_sub_ps(x, _mm256_mul_ps(damping, z1)), z2), normaliser);
        const __m256 hpg = _mm256_mul_ps(hp, coefficient);
        const __m256 bp = _mm256_add_ps(hpg, z1);
        z1 = _mm256_add_ps(bp, hpg);
        const __m256 bpg = _mm256_mul_ps(bp, coefficient);
        z2 = _mm256_add_ps(_mm256_add_ps(bpg, z2), bpg);
        last = _mm256_castps_pd(bp);
        return bp;
    };
    const auto frame = [&](size_t t) { return _mm_unpacklo_ps(_mm_load_ss(left + t), _mm_load_ss(right + t)); };
    // A step in which the stages of the lanes set in Idle keep their states.
    const auto idle = [&]<int Idle>(std::integral_constant<int, Idle>, __m128 input)
    {
        const __m256 held1 = z1, held2 = z2;
        const __m256 bp = step(input);
        z1 = _mm256_blend_ps(z1, held1, Idle);
        z2 = _mm256_blend_ps(z2, held2, Idle);
        return bp;
    };
    const auto store = [&](size_t t, __m256 bp)
    { _mm_storeh_pi(reinterpret_cast<__m64*>(out + 2 * t), _mm256_extractf128_ps(bp, 1)); };

    idle(std::integral_constant<int, 0xfc>{}, frame(0)); // stage 0 alone
    idle(std::integral_constant<int, 0xf0>{}, frame(1)); // stages 0 and 1
    idle(std::integral_constant<int, 0xc0>{}, frame(2)); // stages 0 to 2
    for (size_t t = 3; t < n; ++t)
        store(t - 3, step(frame(t)));
    const __m128 none = _mm_setzero_ps();
    store(n - 3, idle(std::integral_constant<int, 0x03>{}, none)); // stages 1 to 3
    store(n - 2, idle(std::integral_constant<int, 0x0f>{}, none)); // stages 2 and 3
    store(n - 1, idle(std::integral_constant<int, 0x3f>{}, none)); // stage 3 alone
    _mm256_storeu_ps(run.z1, z1);
    _mm256_storeu_ps(run.z2, z2);
}

// applyMakeUp with eight lanes.
bool applyMakeUpWide(float* raw, size_t n, float gain, float* left, float* right) noexcept
{
    const __m256 makeUp = _mm256_set1_ps(gain);
    // y - y is 0 for a finite y and not a number otherwise, so the sum of them stays 0 while every result is finite.
    __m256 differences = _mm256_setzero_ps();
    const size_t values = 2 * n;
    size_t k = 0;
    for (; k + 8 <= values; k += 8)
    {
        const __m256 y = _mm256_mul_ps(_mm256_loadu_ps(raw + k), makeUp);
        differences = _mm256_add_ps(differences, _mm256_sub_ps(y, y));
        _mm256_storeu_ps(raw + k, y);
    }
    bool finite = _mm256_movemask_ps(_mm256_cmp_ps(differences, differences, _CMP_UNORD_Q)) == 0;
    for (; k < values; ++k)
    {
        raw[k] *= gain;
        finite = finite && isFiniteSample(raw[k]);
    }
    if (!finite)
        return false;

    size_t j = 0;
    for (; j + 8 <= n; j += 8)
    {
        const __m256 earlier = _mm256_loadu_ps(raw + 2 * j); // frames j to j + 3
        const __m256 later = _mm256_loadu_ps(raw + 2 * j + 8);
        const __m256 firstHalves = _mm256_permute2f128_ps(earlier, later, 0x20);
        const __m256 secondHalves = _mm256_permute2f128_ps(earlier, later, 0x31);
        _mm256_storeu_ps(left + j, _mm256_shuffle_ps(firstHalves, secondHalves, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm256_storeu_ps(right + j, _mm256_shuffle_ps(firstHalves, secondHalves, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; j < n; ++j)
    {
        left[j] = raw[2 * j];
        right[j] = raw[2 * j + 1];
    }
    return true;
}
#pragma GCC pop_options
#endif
} // namespace

bool BandpassFilter::Cascade::runFourStagesStereo(float* left, float* right, size_t numFrames, float gain) noexcept
{
    // The four stages of runStereo<4> as a wavefront (see wavefront), a piece at a time; the make-up gain and the
    // check for a non-finite output follow for the whole piece. A non-finite output (which clears the cascade
    // there) sends the piece back through runStereo<4> from the state it started in.
    constexpr size_t piece = 64;
    bool cleared = false;
    for (size_t start = 0; start < numFrames; start += piece)
    {
        const size_t n = std::min(piece, numFrames - start);
        float* l = left + start;
        float* r = right + start;
        float raw[2 * piece];
        float heldS1[maxStages][2], heldS2[maxStages][2];
        std::copy(&s1[0][0], &s1[0][0] + 2 * maxStages, &heldS1[0][0]);
        std::copy(&s2[0][0], &s2[0][0] + 2 * maxStages, &heldS2[0][0]);
        if (n < 3)
        {
            cleared = runStereo<4>(l, r, n, gain) || cleared;
            continue;
        }
        wavefront(l, r, n, raw);
        if (!applyMakeUp(raw, n, gain, l, r))
        {
            std::copy(&heldS1[0][0], &heldS1[0][0] + 2 * maxStages, &s1[0][0]);
            std::copy(&heldS2[0][0], &heldS2[0][0] + 2 * maxStages, &s2[0][0]);
            cleared = runStereo<4>(l, r, n, gain) || cleared;
        }
    }
    return cleared;
}

StereoLanes BandpassFilter::Cascade::stageStep(int stage, StereoLanes x) noexcept
{
    // One stage of runStereo on one frame, with its state in memory.
    const auto coefficient = StereoLanes::both(g);
    auto z1 = StereoLanes::load(s1[stage]);
    auto z2 = StereoLanes::load(s2[stage]);
    const auto hp = (x - StereoLanes::both(g + r2) * z1 - z2) * StereoLanes::both(h);
    const auto bp = hp * coefficient + z1;
    z1 = bp + hp * coefficient;
    z2 = bp * coefficient + z2 + bp * coefficient;
    z1.store(s1[stage]);
    z2.store(s2[stage]);
    return bp;
}

void BandpassFilter::Cascade::wavefront(const float* left, const float* right, size_t n, float* out) noexcept
{
    // While stage 0 takes frame t, stage 1 takes frame t - 1, stage 2 frame t - 2 and stage 3 frame t - 3, so the
    // stages of several frames share a register and each operation works for several stages at once. Every lane does
    // the arithmetic of the stage it holds, so the outputs are those of runStereo<4> before its make-up gain. out
    // receives stage 3's output of each frame, both channels side by side; n is at least 3.
    float last[2 * maxStages] = {};
    const WavefrontRun run{ left, right, out, g, g + r2, h, &s1[0][0], &s2[0][0], last };
#if TESSEL_BANDPASS_AVX
    if (processorHasAvx)
    {
        runWavefrontWide(run, n);
        return;
    }
#endif

    // The stages that run ahead at the start (and behind at the end) take their frames one stage at a time.
    const auto frame = [&](size_t t) { return StereoLanes::make(left[t], right[t]); };
    const StereoLanes first0 = stageStep(0, frame(0));
    const StereoLanes first1 = stageStep(0, frame(1));
    const StereoLanes first2 = stageStep(0, frame(2));
    const StereoLanes second0 = stageStep(1, first0);
    const StereoLanes second1 = stageStep(1, first1);
    const StereoLanes third0 = stageStep(2, second0);

    // The last output of each stage, stage 0 first (stage 3 has none yet).
    first2.store(last);
    second1.store(last + 2);
    third0.store(last + 4);
    runWavefrontPaired(run, 3, n);

    // Left waiting: stage 1's frame n - 1, stage 2's frames n - 2 and n - 1, stage 3's frames n - 3 to n - 1.
    const StereoLanes firstLast = StereoLanes::load(last);
    const StereoLanes secondLast = StereoLanes::load(last + 2);
    const StereoLanes thirdLast = StereoLanes::load(last + 4);
    const StereoLanes secondFinal = stageStep(1, firstLast);
    const StereoLanes thirdBeforeFinal = stageStep(2, secondLast);
    const StereoLanes thirdFinal = stageStep(2, secondFinal);
    stageStep(3, thirdLast).store(out + 2 * (n - 3));
    stageStep(3, thirdBeforeFinal).store(out + 2 * (n - 2));
    stageStep(3, thirdFinal).store(out + 2 * (n - 1));
}

bool BandpassFilter::Cascade::applyMakeUp(float* raw, size_t n, float gain, float* left, float* right) noexcept
{
    // The make-up gain on the cascade's outputs (both channels of each frame side by side); only when every result
    // is finite are they written out, one channel to each array.
#if TESSEL_BANDPASS_AVX
    if (processorHasAvx)
        return applyMakeUpWide(raw, n, gain, left, right);
#endif
    using namespace fourLanes;
    const Lanes makeUp = all(gain);
    // Lanes of a result that is not finite (all exponent bits set) are marked, and the marks gathered.
    Mask notFinite = Mask{ 0, 0, 0, 0 };
    const size_t values = 2 * n;
    size_t k = 0;
    for (; k + count <= values; k += count)
    {
        const Lanes y = load(raw + k) * makeUp;
        notFinite |= (reinterpret_cast<Mask>(y) & 0x7f800000) == 0x7f800000;
        store(raw + k, y);
    }
    bool finite = (notFinite[0] | notFinite[1] | notFinite[2] | notFinite[3]) == 0;
    for (; k < values; ++k)
    {
        raw[k] *= gain;
        finite = finite && isFiniteSample(raw[k]);
    }
    if (!finite)
        return false;

    size_t j = 0;
    for (; j + count <= n; j += count)
    {
        const Lanes earlier = load(raw + 2 * j);
        const Lanes later = load(raw + 2 * j + count);
        store(left + j, __builtin_shuffle(earlier, later, Mask{ 0, 2, 4, 6 }));
        store(right + j, __builtin_shuffle(earlier, later, Mask{ 1, 3, 5, 7 }));
    }
    for (; j < n; ++j)
    {
        left[j] = raw[2 * j];
        right[j] = raw[2 * j + 1];
    }
    return true;
}
#endif

BandpassFilter::BandpassFilter()
    : response(new std::atomic<float>[numResponseValues]), displayCosines(new double[numResponseValues])
{
    for (size_t i = 0; i < numResponseValues; ++i)
        response[i].store(0.0f, std::memory_order_relaxed);
    current.setResonance(0.70710677f);
    previous.setResonance(0.70710677f);
    prepare(sampleRate);
}

double BandpassFilter::displayFrequency(size_t index)
{
    const double low = std::log10(20.0);
    const double high = std::log10(20000.0);
    return std::pow(10.0, low + (static_cast<double>(index) / static_cast<double>(numResponseValues)) * (high - low));
}

int BandpassFilter::stageCount(uint8_t slope) noexcept
{
    switch (slope)
    {
    case SlopeType::db6:
        return 1;
    case SlopeType::db12:
        return 2;
    case SlopeType::db24:
        return 4;
    default:
        return 0;
    }
}

float BandpassFilter::stageQ(float q, uint8_t slope) noexcept
{
    switch (slope)
    {
    case SlopeType::db12:
        return q * bandpassStageQFactor2;
    case SlopeType::db24:
        return q * bandpassStageQFactor4;
    default:
        return q;
    }
}

float BandpassFilter::makeUpGain(float q, uint8_t slope) noexcept
{
    if (slope == SlopeType::wide)
        return 1.0f;
    const float boost = std::pow(10.0f, highQBoostDecibels(q) * 0.05f);
    const float s = stageQ(q, slope);
    float cascadePeak = 1.0f;
    for (int stage = 0; stage < stageCount(slope); ++stage)
        cascadePeak *= s;
    return std::max(boost / cascadePeak, 0.000001f);
}

void BandpassFilter::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    numChannels = 2;
    current.clear();
    previous.clear();
    tunedFrequency = -1.0f;
    // At low rates the glides take at least minimumGlideSteps samples: a sweep over the whole range in fewer throws
    // the cascade's state about faster than it settles, and at low Q the large make-up gain turns that into a burst
    // (thousands of times the input at 8 kHz).
    const auto steps = [this](double seconds)
    { return std::max(minimumGlideSteps, static_cast<int>(std::floor(seconds * sampleRate))); };
    makeUp.reset(steps(0.03));
    resonanceSmoother.reset(steps(0.03));
    frequencySmoother.reset(steps(0.01));
    lastFrequency = -1.0f;
    lastQ = -1.0f;
    crossfade = 1.0f;
    for (size_t i = 0; i < numResponseValues; ++i)
        displayCosines[i] = std::cos(2.0 * juce::MathConstants<double>::pi * displayFrequency(i) / sampleRate);
}

void BandpassFilter::reset()
{
    current.clear();
    previous.clear();
    crossfade = 1.0f;
}

void BandpassFilter::retune(float frequency) noexcept
{
    const auto g = static_cast<float>(std::tan(juce::MathConstants<double>::pi * frequency / sampleRate));
    current.tune(g);
    previous.tune(g);
    tunedFrequency = frequency;
}

void BandpassFilter::setParameters(float frequency, float q, uint8_t slope)
{
    // Keep the centre below 0.49 of the rate (the filter stays stable at any rate) and Q positive.
    if (!isFiniteSample(frequency))
        frequency = 1000.0f;
    frequency = std::clamp(frequency, 1.0f, static_cast<float>(0.49 * sampleRate));
    if (!isFiniteSample(q))
        q = 0.70710677f;
    q = std::max(q, 0.01f);

    const float resonance = stageQ(q, slope);

    if (lastFrequency < 0.0f)
        frequencySmoother.setCurrentAndTargetValue(frequency);
    else
        frequencySmoother.setTargetValue(frequency);

    if (frequency != lastFrequency || q != lastQ || slope != currentSlope)
        computeMagnitudeResponse(frequency, q, slope);

    const float gain = makeUpGain(q, slope);

    if (lastQ < 0.0f || slope == currentSlope)
    {
        // The resonance glides with the make-up gain, multiplicatively over the same ramp, so that the cascade's
        // peak gain times the make-up moves smoothly from the old boost to the new one. Changed at once, a rise of
        // Q would meet the large make-up gain of the low Q (up to about +100 dB between the ends of Q's range).
        if (lastQ < 0.0f)
        {
            resonanceSmoother.setCurrentAndTargetValue(resonance);
            current.setResonance(resonance);
            makeUp.setCurrentAndTargetValue(gain);
        }
        else
        {
            resonanceSmoother.setTargetValue(resonance);
            makeUp.setTargetValue(gain);
        }
    }
    else
    {
        previous = current;
        previousSlope = currentSlope;
        previousMakeUp = makeUp.getCurrentValue();
        current.clearStages(stageCount(slope));
        resonanceSmoother.setCurrentAndTargetValue(resonance);
        current.setResonance(resonance);
        makeUp.setCurrentAndTargetValue(gain);
        crossfade = 0.0f;
        crossfadeStep = 1.0f / std::max(0.02f * static_cast<float>(sampleRate), 1.0f);
    }

    lastFrequency = frequency;
    lastQ = q;
    currentSlope = slope;
}

float BandpassFilter::processSample(int channel, float x) noexcept
{
    // The last channel advances the glides; the others use the values of the frame before.
    // The resonance moves on at the first channel, so that both channels of a frame use the same, as in processFrame.
    if (channel == 0 && resonanceSmoother.isSmoothing())
        current.setResonance(resonanceSmoother.getNextValue());
    const bool lastChannel = channel + 1 == numChannels;
    const float frequency = lastChannel ? frequencySmoother.getNextValue() : frequencySmoother.getCurrentValue();
    const float gain = lastChannel ? makeUp.getNextValue() : makeUp.getCurrentValue();
    return processWith(channel, x, frequency, gain);
}

void BandpassFilter::processFrame(float& left, float& right) noexcept
{
    if (resonanceSmoother.isSmoothing())
        current.setResonance(resonanceSmoother.getNextValue());
    const float frequency0 = frequencySmoother.getCurrentValue();
    const float gain0 = makeUp.getCurrentValue();
    const float frequency1 = frequencySmoother.getNextValue();
    const float gain1 = makeUp.getNextValue();

    if (frequency0 != frequency1 || crossfade < 1.0f || numChannels != 2)
    {
        left = processWith(0, left, frequency0, gain0);
        right = processWith(1, right, frequency1, gain1);
        return;
    }

    if (frequency0 != tunedFrequency)
        retune(frequency0);
    current.processStereo(stageCount(currentSlope), left, right);
    left *= gain0;
    right *= gain1;
    if (!isFiniteSample(left) || !isFiniteSample(right))
    {
        current.clear();
        previous.clear();
        left = isFiniteSample(left) ? left : 0.0f;
        right = isFiniteSample(right) ? right : 0.0f;
    }
}

void BandpassFilter::processFrames(float* left, float* right, size_t numFrames) noexcept
{
    size_t i = 0;
    while (i < numFrames)
    {
        // While nothing glides or crossfades, the rest of the run has fixed tuning and gain.
        if (!frequencySmoother.isSmoothing() && !makeUp.isSmoothing() && !resonanceSmoother.isSmoothing()
            && crossfade >= 1.0f && numChannels == 2)
        {
            runSteady(left + i, right + i, numFrames - i);
            return;
        }
        processFrame(left[i], right[i]);
        ++i;
    }
}

bool BandpassFilter::runSteady(float* left, float* right, size_t numFrames) noexcept
{
    const float frequency = frequencySmoother.getCurrentValue();
    if (frequency != tunedFrequency)
        retune(frequency);
    const float gain = makeUp.getCurrentValue();
    bool cleared = false;
    switch (stageCount(currentSlope))
    {
    case 1:
        cleared = current.runStereo<1>(left, right, numFrames, gain);
        break;
    case 2:
        cleared = current.runStereo<2>(left, right, numFrames, gain);
        break;
    case 4:
#if TESSEL_STEREO_LANES_SSE
        cleared = current.runFourStagesStereo(left, right, numFrames, gain);
#else
        cleared = current.runStereo<4>(left, right, numFrames, gain);
#endif
        break;
    default:
        cleared = current.runStereo<0>(left, right, numFrames, gain);
        break;
    }
    if (cleared)
        previous.clear();
    return cleared;
}

float BandpassFilter::processWith(int channel, float x, float frequency, float gain) noexcept
{
    if (frequency != tunedFrequency)
        retune(frequency);

    float y = current.process(stageCount(currentSlope), channel, x) * gain;
    if (crossfade < 1.0f)
    {
        const float z = previous.process(stageCount(previousSlope), channel, x) * previousMakeUp;
        y = z * (1.0f - crossfade) + y * crossfade;
        if (channel + 1 == numChannels)
            crossfade = std::min(crossfade + crossfadeStep, 1.0f);
    }

    if (!isFiniteSample(y))
    {
        // A non-finite input or an overflow must not leave the filter stuck: start it again from silence.
        current.clear();
        previous.clear();
        return 0.0f;
    }
    return y;
}

void BandpassFilter::computeMagnitudeResponse(float frequency, float q, uint8_t slope)
{
    if (slope == SlopeType::wide)
    {
        for (size_t i = 0; i < numResponseValues; ++i)
            response[i].store(1.0f, std::memory_order_relaxed);
        return;
    }

    // Band-pass biquad with a constant 0 dB peak; its magnitude squared at angle w is
    // (b0^2 + b2^2 + 2 b0 b2 cos 2w) / (1 + a1^2 + a2^2 + 2 (a1 + a1 a2) cos w + 2 a2 cos 2w), with b1 = 0.
    const double sq = static_cast<double>(stageQ(q, slope));
    const double k = 1.0 / std::tan(juce::MathConstants<double>::pi * static_cast<double>(frequency) / sampleRate);
    const double c = 1.0 / (1.0 + k / sq + k * k);
    const double b0 = c * k / sq;
    const double b2 = -b0;
    const double a1 = 2.0 * c * (1.0 - k * k);
    const double a2 = c * (1.0 - k / sq + k * k);
    const int stages = stageCount(slope);
    const double displayBoost = std::pow(10.0, (static_cast<double>(highQBoostDecibels(q)) * 0.5) * 0.05);

    for (size_t i = 0; i < numResponseValues; ++i)
    {
        const double cosW = displayCosines[i];
        const double cos2W = 2.0 * cosW * cosW - 1.0;
        const double numerator = b0 * b0 + b2 * b2 + 2.0 * b0 * b2 * cos2W;
        const double denominator = 1.0 + a1 * a1 + a2 * a2 + 2.0 * (a1 + a1 * a2) * cosW + 2.0 * a2 * cos2W;
        const double magnitude = denominator > 0.0 ? std::sqrt(std::max(numerator, 0.0) / denominator) : 0.0;
        double value = displayBoost;
        for (int stage = 0; stage < stages; ++stage)
            value *= magnitude;
        response[i].store(static_cast<float>(value), std::memory_order_relaxed);
    }
}

float BandpassFilter::getResponseValue(size_t index) const noexcept
{
    return response[std::min(index, numResponseValues - 1)].load(std::memory_order_relaxed);
}
