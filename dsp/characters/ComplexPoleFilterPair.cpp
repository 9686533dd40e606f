/*
 * Packs two ComplexPoleFilter12 designs into four-lane vectors for each section, with left in
 * lanes 0 and 1 and right in lanes 2 and 3. design must run before step is used, since it also
 * clears the state.
 */
#include "dsp/characters/ComplexPoleFilterPair.h"

void ComplexPoleFilterPair::design(const ComplexPoleFilter12& left, const ComplexPoleFilter12& right)
{
    for (int k = 0; k < ComplexPoleFilter12::numSections; ++k)
    {
        const auto pl = left.getPole(k), pr = right.getPole(k);
        const auto rl = left.getResidue(k), rr = right.getResidue(k);
        auto& section = sections[static_cast<size_t>(k)];
        section.poleReal = Float4{ pl.real(), pl.real(), pr.real(), pr.real() };
        // With s = { sr, si }, the pair swap gives { si, sr }, and { -pi, pi } times it added to
        // pr s gives { pr sr - pi si, pr si + pi sr }.
        section.poleImag = Float4{ -pl.imag(), pl.imag(), -pr.imag(), pr.imag() };
        section.residueReal = Float4{ rl.real(), rl.real(), rr.real(), rr.real() };
        section.residueImag = Float4{ -rl.imag(), rl.imag(), -rr.imag(), rr.imag() };
    }
    const auto dl = left.getDirectGain(), dr = right.getDirectGain();
    direct = Float4{ dl, dl, dr, dr };
    // The old states belong to the old coefficients, so they are cleared.
    reset();
}

void ComplexPoleFilterPair::reset()
{
    states.fill(splat(0.0f));
}
