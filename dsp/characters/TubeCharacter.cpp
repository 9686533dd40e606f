#include "dsp/characters/TubeCharacter.h"

#include "dsp/DoublePair.h"
#include "dsp/characters/SmootherTargets.h"

#include <algorithm>
#include <cmath>

void TubeCharacter::prepare(double newSampleRate, int, int)
{
    sampleRate = newSampleRate;
    oversampled = sampleRate / 44100.0 > 1.9;
    const auto steps = static_cast<int>(std::floor(0.01 * sampleRate));
    inputGainSmoother.reset(steps);
    mixSmoother.reset(steps);
    crossfadePosition = 1.0f;
    orderInitialised = false;
    smoothersInitialised = false;
    clearChannels();
}

void TubeCharacter::reset()
{
    crossfadePosition = 1.0f;
    clearChannels();
    inputGainSmoother.setCurrentAndTargetValue(inputGainSmoother.getTargetValue());
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
}

void TubeCharacter::clearChannels()
{
    channels = ChannelState{};
}

void TubeCharacter::setParameters(float inputGain, float drive, float mix)
{
    inputGain = std::clamp(inputGain, 0.0f, 1.0f);
    drive = std::clamp(drive, 0.0f, 1.0f);
    mix = std::clamp(mix, 0.0f, 1.0f);

    jumpOrGlide(inputGainSmoother, inputGain, !smoothersInitialised);
    jumpOrGlide(mixSmoother, mix, !smoothersInitialised);
    smoothersInitialised = true;

    const auto newOrder = static_cast<int32_t>((1.0f - drive) * 9.0f + 1.0f);
    if (orderInitialised && newOrder != order)
    {
        oldOrder = order;
        oldCoefficient = coefficient;
        for (int ch = 0; ch < 2; ++ch)
        {
            channels.oldS1[ch] = channels.s1[ch];
            channels.oldS2[ch] = channels.s2[ch];
        }
        crossfadePosition = 0.0f;
        crossfadeStep = static_cast<float>(1.0 / std::max(0.02 * sampleRate, 1.0));
    }
    order = newOrder;
    coefficient = 1.0 / (order + 1);
    orderInitialised = true;
}

void TubeCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = static_cast<int>(std::min<size_t>(block.getNumChannels(), 2));
    if (numChannels == 0)
        return;
    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        float frame[2] = { block.getSample(0, static_cast<int>(i)), 0.0f };
        if (numChannels > 1)
            frame[1] = block.getSample(1, static_cast<int>(i));
        processChannels(frame, numChannels);
        for (int ch = 0; ch < numChannels; ++ch)
            block.setSample(ch, static_cast<int>(i), frame[ch]);
    }
}

void TubeCharacter::processFrame(float frame[2]) noexcept
{
    processChannels(frame, 2);
}

void TubeCharacter::processChannels(float* frame, int numChannels) noexcept
{
    const auto gain = inputGainSmoother.getNextValue();
    const auto mix = mixSmoother.getNextValue();
    const auto position = crossfadePosition;

    // Both channels are always worked out; a channel the block lacks keeps its history.
    ChannelState before;
    if (numChannels < 2)
        before = channels;
    float u[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        u[ch] = frame[ch] * gain;
        if (oversampled)
        {
            const auto current = static_cast<double>(u[ch]);
            u[ch] = static_cast<float>((current + channels.previousInput[ch]) / 2.0);
            channels.previousInput[ch] = current;
        }
    }

    float y[2];
    shapeFrame(u, order, coefficient, oversampled, channels.s1, channels.s2, y);
    if (position < 1.0f)
    {
        float old[2];
        shapeFrame(u, oldOrder, oldCoefficient, oversampled, channels.oldS1, channels.oldS2, old);
        for (int ch = 0; ch < 2; ++ch)
            y[ch] = old[ch] * (1.0f - position) + y[ch] * position;
    }

    for (int ch = 0; ch < numChannels; ++ch)
        frame[ch] = mix * y[ch] + (1.0f - mix) * frame[ch];
    if (numChannels < 2)
    {
        channels.previousInput[1] = before.previousInput[1];
        channels.s1[1] = before.s1[1];
        channels.s2[1] = before.s2[1];
        channels.oldS1[1] = before.oldS1[1];
        channels.oldS2[1] = before.oldS2[1];
    }

    if (crossfadePosition < 1.0f)
        crossfadePosition = std::min(crossfadePosition + crossfadeStep, 1.0f);
}

namespace
{
// The shaper's arithmetic on plain doubles; DoublePair brings the same operations for two lanes.
double both(double x, double) noexcept { return x; }
DoublePair both(double x, DoublePair) noexcept { return DoublePair::both(x); }
double abs(double x) noexcept { return std::abs(x); }
double signedSqrt(double x) noexcept { return std::copysign(std::sqrt(std::abs(x)), x); }
double clamp(double x, double low, double high) noexcept { return x > low ? (x < high ? x : high) : low; }
double roundedToFloat(double x) noexcept { return static_cast<double>(static_cast<float>(x)); }

template <typename T>
T integerPower(T base, int32_t n) noexcept
{
    T result = both(1.0, base);
    for (; n > 0; n >>= 1)
    {
        if ((n & 1) != 0)
            result = result * base;
        if (n > 1)
            base = base * base;
    }
    return result;
}

template <typename T>
T shapeLanes(T u, int32_t n, double c, bool averaging, T& s1, T& s2) noexcept
{
    const auto one = both(1.0, u);
    const auto order = both(static_cast<double>(n), u);
    const auto w = clamp(u, -1.0, 1.0) / order;
    // 1 - sqrt(w) for w >= 0, 1 + sqrt(-w) below.
    const auto g = one - signedSqrt(w);
    const auto shaped = order * (w - abs(w) * w * g * both(0.25, u));
    const auto power = integerPower(abs(shaped), n);
    const auto y = roundedToFloat((shaped - power / both(static_cast<double>(n + 1), u))
                                  * both(1.0 / static_cast<double>(n) + 1.0, u));

    auto y2 = y;
    auto r = y;
    if (averaging)
    {
        y2 = roundedToFloat((y + s1) / both(2.0, u));
        s1 = y;
        r = (y2 + s2) / both(2.0, u);
    }

    const auto delta = s2 - y2;
    s2 = y2;
    // 1 + sqrt(delta) / 2 for delta > 0, 1 - sqrt(-delta) / 2 otherwise.
    const auto k = one + signedSqrt(delta) / both(2.0, u);
    r = r - abs(r) * r * k * both(c, u);
    return clamp(r, -0.52, 0.52) * both(1.923076923076923, u);
}
} // namespace

float TubeCharacter::shape(float u, int32_t n, double c, bool averaging, double& s1, double& s2)
{
    return static_cast<float>(shapeLanes(static_cast<double>(u), n, c, averaging, s1, s2));
}

void TubeCharacter::shapeFrame(const float u[2], int32_t n, double c, bool averaging, double s1[2], double s2[2],
                               float y[2]) noexcept
{
    auto h1 = DoublePair::load(s1);
    auto h2 = DoublePair::load(s2);
    const auto r = shapeLanes(DoublePair::make(u[0], u[1]), n, c, averaging, h1, h2);
    h1.store(s1);
    h2.store(s2);
    y[0] = static_cast<float>(r.lane(0));
    y[1] = static_cast<float>(r.lane(1));
}
