/*
 * Quantises the magnitude of each stereo sample to a grid set by setParameters, optionally bent by
 * a power curve, and crossfades the result with the dry sample by a smoothed mix.
 */
#include "dsp/characters/BitcrusherCharacter.h"

#include "dsp/characters/SmootherTargets.h"

#include <algorithm>
#include <cmath>

float BitcrusherCharacter::amountToBits(float amount)
{
    // Chosen so that amount 0 gives exactly 4 bits: 0.75 * lowest raised to 3.5 is 3/31, and 1 +
    // 31 * 3/31 = 4. Amount 1 gives 1 + 31 * 0.9375^3.5, about 25.7.
    const auto lowest = std::pow((std::log2(16.0f) - 1.0f) / 31.0f, 0.2857143f) / 0.75f;
    return std::clamp(1.0f + 31.0f * std::pow(0.75f * (lowest + (1.25f - lowest) * amount), 3.5f), 1.0f, 32.0f);
}

void BitcrusherCharacter::prepare(double sampleRate, int, int)
{
    mixSmoother.reset(static_cast<int>(std::floor(0.01 * sampleRate)));
    smoothersInitialised = false;
}

void BitcrusherCharacter::reset()
{
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
}

void BitcrusherCharacter::setParameters(float amount, float skew, float mix)
{
    amount = std::clamp(amount, 0.0f, 1.0f);
    skew = std::clamp(skew, -1.0f, 1.0f);
    mix = std::clamp(mix, 0.0f, 1.0f);

    levels = std::exp2(amountToBits(amount));
    inverseLevels = 1.0f / levels;
    // Skew -1 gives exponent 0.45 and skew 1 gives 1.75.
    exponent = skew < 0.0f ? 1.0f + skew * 0.55f : 1.0f + skew * 0.75f;
    inverseExponent = 1.0f / exponent;
    levelsPowered = std::pow(levels, exponent);

    jumpOrGlide(mixSmoother, mix, !smoothersInitialised);
    smoothersInitialised = true;
}

void BitcrusherCharacter::processFrame(float* frame)
{
    const auto mix = mixSmoother.getNextValue();
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& x = frame[ch];
        const auto magnitude = std::abs(x);
        // With 16 levels, 0.3 becomes floor(4.8) / 16 = 0.25. The floor acts on the magnitude, so
        // it rounds toward zero for either sign.
        const auto quantised =
            exponent == 1.0f
                ? std::floor(magnitude * levels) * inverseLevels
                : std::pow(std::floor(std::pow(magnitude * levels, exponent)) / levelsPowered, inverseExponent);
        x = (1.0f - mix) * x + mix * std::copysign(quantised, x);
    }
}
