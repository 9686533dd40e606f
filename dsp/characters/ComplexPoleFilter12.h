#pragma once

#include <complex>
#include <vector>

// A complex-coefficient IIR filter made of twelve complex one-pole sections in parallel plus a direct term. Residues,
// poles and states are laid out as twelve real parts followed by twelve imaginary parts, so the sections evaluate in
// groups of four.
class ComplexPoleFilter12
{
public:
    static constexpr int numSections = 12;

    void setResidue(int k, std::complex<float> residue);
    void setPole(int k, std::complex<float> pole);
    void setDirectGain(float gain) { direct = gain; }

    std::complex<float> getResidue(int k) const { return { residues[k], residues[k + numSections] }; }
    std::complex<float> getPole(int k) const { return { poles[k], poles[k + numSections] }; }
    float getDirectGain() const { return direct; }

    // Sizes the state for a number of channels (allocates; call while preparing) and clears it.
    void setNumChannels(int numChannels);
    int getNumChannels() const { return static_cast<int>(states.size()); }

    // Zeroes every state of every channel.
    void reset();

    // One input sample of one channel to one output sample.
    std::complex<float> step(std::complex<float> x, int channel);

private:
    struct Lanes
    {
        alignas(16) float values[2 * numSections] = {};
    };

    alignas(16) float residues[2 * numSections] = {};
    alignas(16) float poles[2 * numSections] = {};
    float direct = 0.0f;
    std::vector<Lanes> states;
};
