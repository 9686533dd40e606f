#include "dsp/characters/Lfo.h"

#include <cmath>

void Lfo::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();
}

void Lfo::reset()
{
    phase = 0.0f;
}

float Lfo::getValue(float p) const
{
    switch (shape)
    {
    case triangle:
        if (p < 0.25f)
            return 4.0f * p;
        if (p < 0.75f)
            return 2.0f - 4.0f * p;
        return 4.0f * p - 4.0f;
    case saw:
        return 2.0f * p - 1.0f;
    default:
        return std::sin(6.2831855f * p);
    }
}

void Lfo::advance()
{
    phase += static_cast<float>(rate / sampleRate);
    // Wrapping by the whole part keeps the phase in 0..1 for negative or very high rates too; for ordinary rates
    // this is the same as taking one off when the phase reaches 1.
    if (phase >= 1.0f || phase < 0.0f)
        phase -= std::floor(phase);
}
