/*
 * Stores twelve complex poles and residues as split real and imaginary halves and runs one
 * recursion per channel. On each step every section updates its state as s = p s + r x in complex
 * arithmetic; the new states are summed, and the direct gain times the input is added.
 * setNumChannels must size the per-channel states before step reads a channel.
 */
#include "dsp/characters/ComplexPoleFilter12.h"

void ComplexPoleFilter12::setResidue(int k, std::complex<float> residue)
{
    // Section k keeps its real part at index k and its imaginary part at k + 12; for example,
    // section 3 uses indices 3 and 15.
    residues[k] = residue.real();
    residues[k + numSections] = residue.imag();
}

void ComplexPoleFilter12::setPole(int k, std::complex<float> pole)
{
    poles[k] = pole.real();
    poles[k + numSections] = pole.imag();
}

void ComplexPoleFilter12::setNumChannels(int numChannels)
{
    // A negative count leaves no channels at all.
    states.resize(static_cast<size_t>(numChannels < 0 ? 0 : numChannels));
    reset();
}

void ComplexPoleFilter12::reset()
{
    for (auto& state : states)
        state = Lanes{};
}

std::complex<float> ComplexPoleFilter12::step(std::complex<float> x, int channel)
{
    // channel must lie in [0, getNumChannels()).
    auto* state = states[static_cast<size_t>(channel)].values;
    const auto xr = x.real();
    const auto xi = x.imag();
    auto sumReal = 0.0f;
    auto sumImag = 0.0f;
    for (int k = 0; k < numSections; ++k)
    {
        const auto sr = state[k];
        const auto si = state[k + numSections];
        const auto pr = poles[k];
        const auto pi = poles[k + numSections];
        const auto rr = residues[k];
        const auto ri = residues[k + numSections];
        // These two lines are the expanded complex product p s + r x; the sum of the new states is
        // taken after the update, so x reaches the output in the same step.
        const auto nr = pr * sr - pi * si + (rr * xr - ri * xi);
        const auto ni = pr * si + pi * sr + (rr * xi + ri * xr);
        state[k] = nr;
        state[k + numSections] = ni;
        sumReal += nr;
        sumImag += ni;
    }
    return { direct * xr + sumReal, direct * xi + sumImag };
}
