/*
 * Computes a real-input transform of size samples into complexSize = size / 2 half-bin-shifted
 * bins X[k] = sum over t of x[t] e^(-2 pi i t (k + 0.5) / size), and its unnormalised inverse, as
 * a row of steps that run one at a time. The forward run packs sample pairs into complex values
 * turned by preRotation into bufferB, runs the complex plan from bufferB into bufferA, then
 * untangles bufferA with postRotation into the output; the inverse takes the same path backwards
 * from bufferA to bufferB. The complex plan splits complexSize into a power of two p and an odd
 * factor q: reorder into q columns, one power-of-two FFT per column, cross twiddles, then a
 * radix-3, radix-5 or direct DFT across the columns. The steps of one run must go in order, and
 * since both directions share the buffers, a forward and an inverse run cannot be interleaved.
 */
#include "dsp/pitch/SteppedFft.h"

#include "dsp/pitch/Float4.h"

#include <cmath>
#include <utility>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// e^(i * angle) with the angle formed in double precision and cosine and sine taken in single precision.
SteppedFft::Complex unitPhasor(double angle)
{
    const auto a = static_cast<float>(angle);
    return { std::cos(a), std::sin(a) };
}
} // namespace

SteppedFft::SteppedFft()
{
    // Size 0 leaves an empty plan and empty tables, so nothing is held until setSize gets a real
    // size.
    setSize(0);
}

void SteppedFft::setSize(size_t realSize)
{
    size = realSize;
    planComplex(realSize / 2);

    // Each buffer holds complexSize real parts followed by complexSize imaginary parts, the split
    // layout that the plan's passes read and write.
    bufferA.assign(2 * complexSize, 0.0f);
    bufferB.assign(2 * complexSize, 0.0f);

    postRotation.clear();
    preRotation.clear();
    if (size == 0)
        return;

    const auto n = static_cast<double>(size);
    // postRotation[k] is e^(-2 pi i (k + 0.5) / size) times -i; the -i turns the packed odd-sample
    // part a + ic straight into c - ia. The untangling loops only use k with 2k < complexSize, so
    // size / 4 + 1 entries cover them.
    postRotation.resize(size / 4 + 1);
    for (size_t k = 0; k < postRotation.size(); ++k)
        postRotation[k] = unitPhasor(-twoPi * (static_cast<double>(k) + 0.5) / n - 0.25 * twoPi);

    // preRotation[j] = e^(-2 pi i j / size) is the half-bin shift of sample 2j; the odd sample 2j
    // + 1 needs one more factor e^(-2 pi i (k + 0.5) / size), which postRotation applies.
    preRotation.resize(complexSize);
    for (size_t j = 0; j < complexSize; ++j)
        preRotation[j] = unitPhasor(-twoPi * static_cast<double>(j) / n);
}

void SteppedFft::planComplex(size_t m)
{
    complexSize = m;
    plan.clear();
    powerOfTwoSize = 0;
    oddFactor = 0;
    if (m == 0)
    {
        work.clear();
        pow2Scratch.clear();
        pow2TwiddleRe.clear();
        pow2TwiddleIm.clear();
        crossTwiddles.clear();
        oddTwiddleRe.clear();
        oddTwiddleIm.clear();
        oddScratch.clear();
        return;
    }

    // m = p * q with p a power of two and q odd; e.g. m = 480 gives p = 32, q = 15, and m = 512
    // gives p = 512, q = 1.
    size_t p = 1;
    size_t q = m;
    while (q % 2 == 0)
    {
        p *= 2;
        q /= 2;
    }
    powerOfTwoSize = p;
    oddFactor = q;

    work.assign(2 * m, 0.0f);
    fillTwiddles();

    // Cross twiddles between the column FFTs and the odd-factor DFT.
    crossTwiddles.assign(2 * (q - 1) * p, 0.0f);
    // Entry (j - 1) * p + r of each half is e^(-2 pi i r j / m) for column j, row r; column 0's
    // twiddles are all 1, so it has none.
    const size_t half = (q - 1) * p;
    for (size_t j = 1; j < q; ++j)
        for (size_t r = 0; r < p; ++r)
        {
            const auto w = unitPhasor(-twoPi * static_cast<double>(r * j) / static_cast<double>(m));
            crossTwiddles[(j - 1) * p + r] = w.real();
            crossTwiddles[half + (j - 1) * p + r] = w.imag();
        }

    oddTwiddleRe.clear();
    oddTwiddleIm.clear();
    oddScratch.clear();
    // Only the direct DFT needs the q-th roots and a scratch row of 2q floats; it is chosen for
    // odd factors other than 1, 3 and 5, that is for q >= 7.
    if (q >= 7)
    {
        oddTwiddleRe.resize(q);
        oddTwiddleIm.resize(q);
        for (size_t k = 0; k < q; ++k)
        {
            const auto w = unitPhasor(-twoPi * static_cast<double>(k) / static_cast<double>(q));
            oddTwiddleRe[k] = w.real();
            oddTwiddleIm[k] = w.imag();
        }
        oddScratch.assign(2 * q, 0.0f);
    }

    // With no odd factor the whole complex transform is a single power-of-two FFT step.
    if (q == 1)
    {
        plan.push_back({ PlanKind::wholeFft, 0 });
        return;
    }

    // Otherwise the plan has q + 3 entries: the reorder, one entry per column (column j at offset
    // j * p), the twiddle pass and the pass across the columns; e.g. q = 15 gives 18.
    plan.push_back({ q == 3 ? PlanKind::reorder3 : q == 5 ? PlanKind::reorder5 : PlanKind::reorderQ, 0 });
    plan.push_back({ PlanKind::firstColumn, 0 });
    for (size_t j = 1; j < q; ++j)
        plan.push_back({ PlanKind::column, j * p });
    plan.push_back({ PlanKind::twiddle, 0 });
    plan.push_back({ q == 3 ? PlanKind::radix3 : q == 5 ? PlanKind::radix5 : PlanKind::directDft, 0 });
}

void SteppedFft::fillTwiddles()
{
    const size_t p = powerOfTwoSize;
    // pow2Scratch is the Stockham passes' second buffer, p real then p imaginary values.
    pow2Scratch.assign(2 * p, 0.0f);
    // Twiddles e^(-2 pi i k / p) for k < 3p/4: a radix-4 pass on blocks of n reads index at most 3
    // (n/4 - 1) * p / n, which stays below 3p/4. For p = 2 the table has one entry, for p = 1
    // none, and then no pass runs.
    pow2TwiddleRe.resize(3 * p / 4);
    pow2TwiddleIm.resize(3 * p / 4);
    for (size_t k = 0; k < pow2TwiddleRe.size(); ++k)
    {
        const auto w = unitPhasor(-twoPi * static_cast<double>(k) / static_cast<double>(p));
        pow2TwiddleRe[k] = w.real();
        pow2TwiddleIm[k] = w.imag();
    }
}

//==============================================================================
namespace
{
// Eight interleaved floats (four complex values) as their four even and four odd entries, and back.
inline void deinterleave(const float* p, Float4& even, Float4& odd)
{
    const Float4 x = load4(p);
    const Float4 y = load4(p + 4);
    even = Float4{ x[0], x[2], y[0], y[2] };
    odd = Float4{ x[1], x[3], y[1], y[3] };
}

inline void interleave(float* p, Float4 even, Float4 odd)
{
    store4(p, Float4{ even[0], odd[0], even[1], odd[1] });
    store4(p + 4, Float4{ even[2], odd[2], even[3], odd[3] });
}

inline Float4 reversed(Float4 x)
{
    return Float4{ x[3], x[2], x[1], x[0] };
}

inline const float* floats(const std::vector<SteppedFft::Complex>& values)
{
    // std::complex<float> is laid out as two floats, real then imaginary, so a complex table can
    // be read as interleaved floats.
    return reinterpret_cast<const float*>(values.data());
}
} // namespace

void SteppedFft::forwardStep(size_t step, const float* realInput, Complex* output)
{
    const size_t m = complexSize;
    // Step 0 forms z_j = x[2j] + i x[2j + 1], turns it by preRotation[j] and writes it split into
    // bufferB; realInput must hold 2 * complexSize samples.
    if (step == 0)
    {
        float* re = bufferB.data();
        float* im = re + m;
        const float* rotation = floats(preRotation);
        size_t j = 0;
        for (; j + 4 <= m; j += 4)
        {
            Float4 a, b, tr, ti;
            // a gets the four even samples (real parts of z) and b the four odd ones (imaginary
            // parts); tr and ti are the four rotations' real and imaginary parts.
            deinterleave(realInput + 2 * j, a, b);
            deinterleave(rotation + 2 * j, tr, ti);
            store4(re + j, a * tr - b * ti);
            store4(im + j, a * ti + b * tr);
        }
        for (; j < m; ++j)
        {
            const float a = realInput[2 * j];
            const float b = realInput[2 * j + 1];
            const Complex t = preRotation[j];
            re[j] = a * t.real() - b * t.imag();
            im[j] = a * t.imag() + b * t.real();
        }
        return;
    }

    // Steps 1 to plan.size() run plan entry step - 1 from bufferB into bufferA and touch neither
    // realInput nor output.
    if (step <= plan.size())
    {
        complexForwardStep(plan[step - 1], bufferB.data(), bufferA.data());
        return;
    }

    // Untangle the two interleaved half-size transforms into the half-bin spectrum: bins k and M-1-k together,
    // four of each at a time.
    const float* re = bufferA.data();
    const float* im = re + m;
    const float* rotation = floats(postRotation);
    auto* out = reinterpret_cast<float*>(output);
    // With Z the packed transform and k2 = M - 1 - k, the even-sample part is E = (Z[k] + conj
    // Z[k2]) / 2, here b + id, and (Z[k] - conj Z[k2]) / 2 = a + ic is the odd-sample part times
    // i; v = postRotation[k] * (a + ic) then gives X[k] = E + v and X[k2] = conj E - conj v.
    size_t k = 0;
    // Four low bins and their four mirrors at a time while 2(k + 4) <= M; e.g. M = 9: the vector
    // loop covers bins 0-3 and 5-8 and the scalar loop only bin 4.
    for (; 2 * (k + 4) <= m; k += 4)
    {
        const size_t mirror = m - 4 - k; // the lowest of the four mirrored bins
        const Float4 reK = load4(re + k), imK = load4(im + k);
        const Float4 reM = reversed(load4(re + mirror)), imM = reversed(load4(im + mirror));
        const Float4 a = (reK - reM) * 0.5f;
        const Float4 b = (reK + reM) * 0.5f;
        const Float4 c = (imK + imM) * 0.5f;
        const Float4 d = (imK - imM) * 0.5f;
        Float4 ur, ui;
        deinterleave(rotation + 2 * k, ur, ui);
        const Float4 vRe = a * ur - c * ui;
        const Float4 vIm = c * ur + a * ui;
        interleave(out + 2 * k, b + vRe, d + vIm);
        // The mirrored block was loaded ascending and reversed to line up with bins k..k+3, so it
        // is reversed back before being stored.
        interleave(out + 2 * mirror, reversed(b - vRe), reversed(vIm - d));
    }
    for (; 2 * k < m; ++k)
    {
        const size_t k2 = m - 1 - k;
        const float a = (re[k] - re[k2]) * 0.5f;
        const float b = (re[k] + re[k2]) * 0.5f;
        const float c = (im[k] + im[k2]) * 0.5f;
        const float d = (im[k] - im[k2]) * 0.5f;
        const Complex u = postRotation[k];
        const float vRe = a * u.real() - c * u.imag();
        const float vIm = c * u.real() + a * u.imag();
        // With odd M the middle bin is its own mirror and is written once.
        if (k2 != k)
            output[k2] = { b - vRe, vIm - d };
        output[k] = { b + vRe, d + vIm };
    }
}

void SteppedFft::inverseStep(size_t step, const Complex* input, float* realOutput)
{
    const size_t m = complexSize;
    // Step 0 undoes the untangling: e + if is twice E, h + ig twice v, and (h + ig) times
    // conj(postRotation[k]) gives mm + i nn = 2(a + ic); bufferA then holds twice the packed
    // transform Z.
    if (step == 0)
    {
        float* re = bufferA.data();
        float* im = re + m;
        const float* rotation = floats(postRotation);
        const auto* in = reinterpret_cast<const float*>(input);
        size_t k = 0;
        for (; 2 * (k + 4) <= m; k += 4)
        {
            const size_t mirror = m - 4 - k;
            Float4 pr, pi, qr, qi, ur, ui;
            deinterleave(in + 2 * k, pr, pi);
            deinterleave(in + 2 * mirror, qr, qi);
            // The mirrored block is loaded ascending and reversed so that lane i lines up with bin
            // k + i.
            qr = reversed(qr);
            qi = reversed(qi);
            deinterleave(rotation + 2 * k, ur, ui);
            const Float4 e = pr + qr;
            const Float4 f = pi - qi;
            const Float4 g = pi + qi;
            const Float4 h = pr - qr;
            const Float4 mm = g * ui + h * ur;
            const Float4 nn = g * ur - h * ui;
            store4(re + k, mm + e);
            store4(im + k, nn + f);
            store4(re + mirror, reversed(e - mm));
            store4(im + mirror, reversed(nn - f));
        }
        for (; 2 * k < m; ++k)
        {
            const size_t k2 = m - 1 - k;
            const Complex p = input[k];
            const Complex q = input[k2];
            const float e = p.real() + q.real();
            const float f = p.imag() - q.imag();
            const float g = p.imag() + q.imag();
            const float h = p.real() - q.real();
            const Complex u = postRotation[k];
            const float mm = g * u.imag() + h * u.real();
            const float nn = g * u.real() - h * u.imag();
            if (k2 != k)
            {
                re[k2] = e - mm;
                im[k2] = nn - f;
            }
            re[k] = mm + e;
            im[k] = nn + f;
        }
        return;
    }

    // Steps 1 to plan.size() run the inverse complex plan from bufferA into bufferB.
    if (step <= plan.size())
    {
        complexInverseStep(plan[step - 1], bufferA.data(), bufferB.data());
        return;
    }

    // The last step multiplies by conj(preRotation[j]) and writes real and imaginary parts as
    // samples 2j and 2j + 1. Nothing divides: the factor 2 from step 0 and m from the unnormalised
    // complex transform make a forward-then-inverse round trip return the input times size.
    const float* re = bufferB.data();
    const float* im = re + m;
    const float* rotation = floats(preRotation);
    size_t j = 0;
    for (; j + 4 <= m; j += 4)
    {
        Float4 tr, ti;
        deinterleave(rotation + 2 * j, tr, ti);
        const Float4 r = load4(re + j), i = load4(im + j);
        interleave(realOutput + 2 * j, r * tr + i * ti, i * tr - r * ti);
    }
    for (; j < m; ++j)
    {
        const Complex t = preRotation[j];
        realOutput[2 * j] = re[j] * t.real() + im[j] * t.imag();
        realOutput[2 * j + 1] = im[j] * t.real() - re[j] * t.imag();
    }
}

void SteppedFft::forward(const float* realInput, Complex* output)
{
    // Runs every step of one transform in a single call, in the order the steps need.
    for (size_t step = 0; step < getStepCount(); ++step)
        forwardStep(step, realInput, output);
}

void SteppedFft::inverse(const Complex* input, float* realOutput)
{
    for (size_t step = 0; step < getStepCount(); ++step)
        inverseStep(step, input, realOutput);
}

//==============================================================================
void SteppedFft::complexForwardStep(const PlanEntry& entry, const float* input, float* output)
{
    runPlanEntry(entry, input, output, 1.0f);
}

void SteppedFft::complexInverseStep(const PlanEntry& entry, const float* input, float* output)
{
    // The twiddle tables hold the forward roots; sign -1 negates their imaginary parts, which
    // conjugates them and gives the inverse transform.
    runPlanEntry(entry, input, output, -1.0f);
}

void SteppedFft::runPlanEntry(const PlanEntry& entry, const float* input, float* output, float sign)
{
    const size_t m = complexSize;
    switch (entry.kind)
    {
    case PlanKind::wholeFft:
        // Only when q = 1: the power-of-two FFT reads the plan's input directly.
        pow2Fft(input, input + m, output, output + m, sign);
        break;
    case PlanKind::reorder3:
    case PlanKind::reorder5:
    case PlanKind::reorderQ:
        // The reorder reads the plan's input into work; every later entry reads only work and
        // output.
        reorder(input, oddFactor);
        break;
    case PlanKind::firstColumn:
    case PlanKind::column:
    {
        // Column j's p values start at offset j * p in both halves; its FFT reads them from work
        // and writes the same place in output.
        const size_t o = entry.offset;
        pow2Fft(work.data() + o, work.data() + m + o, output + o, output + m + o, sign);
        break;
    }
    case PlanKind::twiddle:
        twiddlePass(output, sign);
        break;
    case PlanKind::radix3:
        radix3Pass(output, sign);
        break;
    case PlanKind::radix5:
        radix5Pass(output, sign);
        break;
    case PlanKind::directDft:
        directDftPass(output, sign);
        break;
    }
}

namespace
{
// Column j, row r of out takes element j + stride * r of in; one walk through the input.
template <size_t stride>
void reorderColumns(const float* in, float* out, size_t rows)
{
    for (size_t row = 0; row < rows; ++row)
        for (size_t j = 0; j < stride; ++j)
            out[j * rows + row] = in[j + stride * row];
}
} // namespace

void SteppedFft::reorder(const float* input, size_t stride)
{
    const size_t m = complexSize;
    const size_t p = powerOfTwoSize;
    // The real and imaginary halves are reordered separately. Column j gets x[j], x[j + q], x[j +
    // 2q], ..., one decimated subsequence of p values; e.g. q = 3, p = 4: column 1 is x[1], x[4],
    // x[7], x[10].
    for (size_t part = 0; part < 2; ++part)
    {
        const float* in = input + part * m;
        float* out = work.data() + part * m;
        if (stride == 3)
            reorderColumns<3>(in, out, p);
        else if (stride == 5)
            reorderColumns<5>(in, out, p);
        else
            for (size_t row = 0; row < p; ++row)
                for (size_t j = 0; j < stride; ++j)
                    out[j * p + row] = in[j + stride * row];
    }
}

void SteppedFft::twiddlePass(float* output, float sign)
{
    const size_t m = complexSize;
    // Column 0 is skipped, so count = m - p = (q - 1) * p values from offset p, in the order of
    // crossTwiddles: value (j - 1) * p + r, column j, row r, takes the twiddle at the same index.
    const size_t count = m - powerOfTwoSize;
    float* re = output + powerOfTwoSize;
    float* im = output + m + powerOfTwoSize;
    const float* wr = crossTwiddles.data();
    const float* wi = wr + count;
    for (size_t i = 0; i < count; ++i)
    {
        const float r = re[i];
        const float x = im[i];
        const float ti = sign * wi[i];
        re[i] = r * wr[i] - x * ti;
        im[i] = r * ti + x * wr[i];
    }
}

void SteppedFft::radix3Pass(float* output, float sign)
{
    const size_t m = complexSize;
    const size_t p = powerOfTwoSize;
    // Three-point DFT across the columns at each row r, so that column k of the result at row r is
    // bin r + k * p. c and s are the real and (signed) imaginary parts of e^(-2 pi i / 3): X1 = a0
    // + c(a1 + a2) - i s (a1 - a2), and X2 the same with +i s.
    const float c = -0.5f;
    const float s = sign * std::sqrt(0.75f);
    float* re = output;
    float* im = output + m;
    for (size_t r = 0; r < p; ++r)
    {
        const float a0r = re[r], a0i = im[r];
        const float a1r = re[r + p], a1i = im[r + p];
        const float a2r = re[r + 2 * p], a2i = im[r + 2 * p];
        const float t1r = a1r + a2r, t1i = a1i + a2i;
        const float t2r = a1r - a2r, t2i = a1i - a2i;
        const float mr = a0r + c * t1r, mi = a0i + c * t1i;
        // -i * s * t2 = (s * t2.im, -s * t2.re)
        const float nr = s * t2i, ni = -s * t2r;
        re[r] = a0r + t1r;
        im[r] = a0i + t1i;
        re[r + p] = mr + nr;
        im[r + p] = mi + ni;
        re[r + 2 * p] = mr - nr;
        im[r + 2 * p] = mi - ni;
    }
}

namespace
{
// The 5-point DFT across the five columns at one row. T is float, or Float4 for four rows at a time.
template <typename T>
inline void radix5Butterfly(T& r0, T& i0, T& r1, T& i1, T& r2, T& i2, T& r3, T& i3, T& r4, T& i4, T s1, T s2)
{
    const T c1 = T{} + 0.309017f;
    const T c2 = T{} - 0.809017f;
    const T a0r = r0, a0i = i0;
    // Sums and differences of the column pairs 1 and 4, 2 and 3: the sums give the cosine parts
    // m1, m2, the differences times -i the sine parts x1, x2.
    const T t1r = r1 + r4, t1i = i1 + i4;
    const T t2r = r2 + r3, t2i = i2 + i3;
    const T t3r = r1 - r4, t3i = i1 - i4;
    const T t4r = r2 - r3, t4i = i2 - i3;
    const T m1r = a0r + c1 * t1r + c2 * t2r, m1i = a0i + c1 * t1i + c2 * t2i;
    const T m2r = a0r + c2 * t1r + c1 * t2r, m2i = a0i + c2 * t1i + c1 * t2i;
    // -i * (x) = (x.im, -x.re)
    const T x1r = s1 * t3r + s2 * t4r, x1i = s1 * t3i + s2 * t4i;
    const T x2r = s2 * t3r - s1 * t4r, x2i = s2 * t3i - s1 * t4i;
    r0 = a0r + t1r + t2r;
    i0 = a0i + t1i + t2i;
    // Outputs 1 and 4, and 2 and 3, share their cosine part and take the sine part with opposite
    // signs.
    r1 = m1r + x1i;
    i1 = m1i - x1r;
    r4 = m1r - x1i;
    i4 = m1i + x1r;
    r2 = m2r + x2i;
    i2 = m2i - x2r;
    r3 = m2r - x2i;
    i3 = m2i + x2r;
}
} // namespace

void SteppedFft::radix5Pass(float* output, float sign)
{
    const size_t m = complexSize;
    const size_t p = powerOfTwoSize;
    // The direction rests on s1 and s2 alone: negating them turns the forward five-point DFT into
    // the inverse.
    const float s1 = sign * 0.95105654f;
    const float s2 = sign * 0.58778524f;
    float* re = output;
    float* im = output + m;
    size_t r = 0;
    // Rows are consecutive within each column, so one load per column gives four rows. p is a
    // power of two, so rows remain for the scalar loop only when p is 1 or 2.
    for (; r + 4 <= p; r += 4)
    {
        Float4 v[10];
        for (size_t j = 0; j < 5; ++j)
        {
            v[2 * j] = load4(re + r + j * p);
            v[2 * j + 1] = load4(im + r + j * p);
        }
        radix5Butterfly(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], splat(s1), splat(s2));
        for (size_t j = 0; j < 5; ++j)
        {
            store4(re + r + j * p, v[2 * j]);
            store4(im + r + j * p, v[2 * j + 1]);
        }
    }
    for (; r < p; ++r)
        radix5Butterfly(re[r], im[r], re[r + p], im[r + p], re[r + 2 * p], im[r + 2 * p], re[r + 3 * p], im[r + 3 * p],
                        re[r + 4 * p], im[r + 4 * p], s1, s2);
}

void SteppedFft::directDftPass(float* output, float sign)
{
    const size_t m = complexSize;
    const size_t p = powerOfTwoSize;
    const size_t q = oddFactor;
    float* re = output;
    float* im = output + m;
    float* aRe = oddScratch.data();
    float* aIm = aRe + q;
    // Each row's q column values are copied out first because the results overwrite the same
    // places; the cost is q * q complex products per row, e.g. 49 for q = 7.
    for (size_t r = 0; r < p; ++r)
    {
        for (size_t j = 0; j < q; ++j)
        {
            aRe[j] = re[r + j * p];
            aIm[j] = im[r + j * p];
        }
        for (size_t k = 0; k < q; ++k)
        {
            float sumRe = 0.0f;
            float sumIm = 0.0f;
            size_t index = 0; // j * k mod q
            for (size_t j = 0; j < q; ++j)
            {
                const float wr = oddTwiddleRe[index];
                const float wi = sign * oddTwiddleIm[index];
                sumRe += aRe[j] * wr - aIm[j] * wi;
                sumIm += aRe[j] * wi + aIm[j] * wr;
                // index steps by k and wraps at q, giving j * k mod q without multiplying or
                // dividing; oddTwiddle at that index is e^(-2 pi i j k / q).
                index += k;
                if (index >= q)
                    index -= q;
            }
            re[r + k * p] = sumRe;
            im[r + k * p] = sumIm;
        }
    }
}

//==============================================================================
void SteppedFft::forwardPow2Fft(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    // Both run at powerOfTwoSize, with the tables and scratch of the current plan.
    pow2Fft(inRe, inIm, outRe, outIm, 1.0f);
}

void SteppedFft::inversePow2Fft(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    pow2Fft(inRe, inIm, outRe, outIm, -1.0f);
}

// Autosorting (Stockham) decimation in frequency: natural order in and out. A size of 2 * 4^k takes one radix-2
// pass and k radix-4 passes, 4^k takes k radix-4 passes. The passes alternate between the destination and the
// scratch so that the last one writes the destination.
void SteppedFft::pow2Fft(const float* inRe, const float* inIm, float* outRe, float* outIm, float sign)
{
    const size_t p = powerOfTwoSize;
    // Radix-4 passes while the size divides by 4, and one radix-2 pass for an odd power of two: p
    // = 32 goes 32, 8, 2, 1, three passes with a leading radix-2; p = 16 takes two radix-4 passes;
    // p = 1 none.
    size_t passes = 0;
    bool leadingRadix2 = false;
    for (size_t n = p; n > 1;)
    {
        if (n % 4 == 0)
            n /= 4;
        else
        {
            n /= 2;
            leadingRadix2 = true;
        }
        ++passes;
    }

    // A one-point transform is the value itself.
    if (passes == 0)
    {
        outRe[0] = inRe[0];
        outIm[0] = inIm[0];
        return;
    }

    float* scratchRe = pow2Scratch.data();
    float* scratchIm = scratchRe + p;
    const float* xRe = inRe;
    const float* xIm = inIm;
    size_t n = p;
    size_t stride = 1;
    for (size_t pass = 0; pass < passes; ++pass)
    {
        // Counting back from the last pass, every other pass writes the destination: with three
        // passes, passes 0 and 2 write it and pass 1 the scratch. With an odd count pass 0 reads
        // the input while writing the destination, so the two must not overlap.
        const bool toOutput = (passes - 1 - pass) % 2 == 0;
        float* yRe = toOutput ? outRe : scratchRe;
        float* yIm = toOutput ? outIm : scratchIm;
        // The radix-2 pass, when there is one, is always the first, at full size and stride 1.
        const size_t radix = pass == 0 && leadingRadix2 ? 2 : 4;
        runPow2Pass(radix, n, stride, xRe, xIm, yRe, yIm, sign);
        // After each pass the blocks are radix times shorter and the elements of one block radix
        // times farther apart.
        n /= radix;
        stride *= radix;
        xRe = yRe;
        xIm = yIm;
    }
}

namespace
{
// One radix-2 butterfly: sum and twiddled difference. T is float, or Float4 for four butterflies at a time.
template <bool inverse, typename T>
inline void radix2Butterfly(T ar, T ai, T br, T bi, T wr, T wi, T& sr, T& si, T& tr, T& ti)
{
    // The inverse conjugates the twiddle.
    const T w = inverse ? -wi : wi;
    sr = ar + br;
    si = ai + bi;
    const T dr = ar - br, di = ai - bi;
    tr = dr * wr - di * w;
    ti = dr * w + di * wr;
}

// One radix-2 pass of the autosorting power-of-two FFT. It is only ever the first pass (stride 1, full size):
// group p takes elements p and p + n/2 and writes elements 2p and 2p + 1.
template <bool inverse>
void radix2PassOf(size_t n, size_t stride, const float* xRe, const float* xIm, float* yRe, float* yIm,
                  const float* twiddleRe, const float* twiddleIm, size_t twiddleStep)
{
    const size_t half = n / 2;
    size_t p = 0;
    // The vector path applies only to the first pass (stride 1, full table): four butterflies at
    // once, their sum and difference outputs interleaved into consecutive pairs.
    if (stride == 1 && twiddleStep == 1)
        for (; p + 4 <= half; p += 4)
        {
            Float4 sr, si, tr, ti;
            radix2Butterfly<inverse>(load4(xRe + p), load4(xIm + p), load4(xRe + p + half), load4(xIm + p + half),
                                     load4(twiddleRe + p), load4(twiddleIm + p), sr, si, tr, ti);
            store4(yRe + 2 * p, Float4{ sr[0], tr[0], sr[1], tr[1] });
            store4(yRe + 2 * p + 4, Float4{ sr[2], tr[2], sr[3], tr[3] });
            store4(yIm + 2 * p, Float4{ si[0], ti[0], si[1], ti[1] });
            store4(yIm + 2 * p + 4, Float4{ si[2], ti[2], si[3], ti[3] });
        }
    for (; p < half; ++p)
        for (size_t q = 0; q < stride; ++q)
        {
            const size_t a = q + stride * p;
            const size_t b = a + stride * half;
            const size_t o = q + stride * 2 * p;
            radix2Butterfly<inverse>(xRe[a], xIm[a], xRe[b], xIm[b], twiddleRe[p * twiddleStep],
                                     twiddleIm[p * twiddleStep], yRe[o], yIm[o], yRe[o + stride], yIm[o + stride]);
        }
}

// The radix-4 butterfly of four inputs a, b, c, d into y0..y3, the last three turned by w1, w2, w3. T is float,
// or Float4 for four butterflies at a time.
template <bool inverse, typename T>
struct Radix4
{
    T y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i;

    Radix4(T ar, T ai, T br, T bi, T cr, T ci, T dr, T di, T w1r, T w1i, T w2r, T w2i, T w3r, T w3i)
    {
        // The inverse conjugates the three twiddles and, with the sign flip below, computes the
        // conjugate butterfly.
        if constexpr (inverse)
        {
            w1i = -w1i;
            w2i = -w2i;
            w3i = -w3i;
        }
        const T apcR = ar + cr, apcI = ai + ci;
        const T amcR = ar - cr, amcI = ai - ci;
        const T bpdR = br + dr, bpdI = bi + di;
        const T bmdR = br - dr, bmdI = bi - di;
        // (-i) * (b - d) forward, (+i) * (b - d) inverse
        const T jR = inverse ? bmdI : -bmdI;
        const T jI = inverse ? -bmdR : bmdR;

        // y0 = a + b + c + d needs no twiddle; y2 = (a + c) - (b + d), and forward y1, y3 = (a -
        // c) minus and plus i(b - d).
        y0r = apcR + bpdR;
        y0i = apcI + bpdI;

        const T y1R = amcR - jR, y1I = amcI - jI;
        y1r = y1R * w1r - y1I * w1i;
        y1i = y1R * w1i + y1I * w1r;

        const T y2R = apcR - bpdR, y2I = apcI - bpdI;
        y2r = y2R * w2r - y2I * w2i;
        y2i = y2R * w2i + y2I * w2r;

        const T y3R = amcR + jR, y3I = amcI + jI;
        y3r = y3R * w3r - y3I * w3i;
        y3i = y3R * w3i + y3I * w3r;
    }
};

// One radix-4 pass of the autosorting power-of-two FFT: group p takes, for each q < stride, the elements
// q + stride * (p + m * n/4), m = 0..3, and writes q + stride * (4p + m).
template <bool inverse>
void radix4PassOf(size_t n, size_t stride, const float* xRe, const float* xIm, float* yRe, float* yIm,
                  const float* twiddleRe, const float* twiddleIm, size_t twiddleStep)
{
    const size_t quarter = n / 4;
    // step is the distance between one group's four inputs: a quarter block, counted in elements.
    const size_t step = stride * quarter;
    const auto twiddle = [&](size_t index) {
        return std::pair{ twiddleRe[index * twiddleStep], twiddleIm[index * twiddleStep] };
    };
    size_t p = 0;

    // Strides are 1 or 2 only in the first radix-4 pass (2 after a leading radix-2 pass); every
    // later stride is a multiple of 4 and takes the path that runs four q values of one group at
    // once.
    if (stride == 1)
    {
        // Four groups at a time; the four outputs of each group are consecutive, so the results are transposed.
        for (; p + 4 <= quarter; p += 4)
        {
            Float4 w[6];
            // Each lane needs its own twiddles, at indices 1, 2 and 3 times p + lane, gathered
            // into vectors.
            for (size_t lane = 0; lane < 4; ++lane)
                for (size_t m = 1; m <= 3; ++m)
                {
                    const auto [wr, wi] = twiddle(m * (p + lane));
                    w[2 * (m - 1)][lane] = wr;
                    w[2 * (m - 1) + 1][lane] = wi;
                }
            const Radix4<inverse, Float4> y(load4(xRe + p), load4(xIm + p), load4(xRe + p + step),
                                            load4(xIm + p + step), load4(xRe + p + 2 * step), load4(xIm + p + 2 * step),
                                            load4(xRe + p + 3 * step), load4(xIm + p + 3 * step), w[0], w[1], w[2],
                                            w[3], w[4], w[5]);
            // Transposes the results: group p + lane's four outputs go to 4(p + lane) through 4(p
            // + lane) + 3.
            for (size_t lane = 0; lane < 4; ++lane)
            {
                store4(yRe + 4 * (p + lane), Float4{ y.y0r[lane], y.y1r[lane], y.y2r[lane], y.y3r[lane] });
                store4(yIm + 4 * (p + lane), Float4{ y.y0i[lane], y.y1i[lane], y.y2i[lane], y.y3i[lane] });
            }
        }
    }
    else if (stride == 2)
    {
        // Two groups of two at a time: lanes (p, 0), (p, 1), (p + 1, 0), (p + 1, 1).
        for (; p + 2 <= quarter; p += 2)
        {
            const auto [w1r0, w1i0] = twiddle(p);
            const auto [w1r1, w1i1] = twiddle(p + 1);
            const auto [w2r0, w2i0] = twiddle(2 * p);
            const auto [w2r1, w2i1] = twiddle(2 * p + 2);
            const auto [w3r0, w3i0] = twiddle(3 * p);
            const auto [w3r1, w3i1] = twiddle(3 * p + 3);
            const size_t i = 2 * p;
            const Radix4<inverse, Float4> y(
                load4(xRe + i), load4(xIm + i), load4(xRe + i + step), load4(xIm + i + step), load4(xRe + i + 2 * step),
                load4(xIm + i + 2 * step), load4(xRe + i + 3 * step), load4(xIm + i + 3 * step),
                Float4{ w1r0, w1r0, w1r1, w1r1 }, Float4{ w1i0, w1i0, w1i1, w1i1 }, Float4{ w2r0, w2r0, w2r1, w2r1 },
                Float4{ w2i0, w2i0, w2i1, w2i1 }, Float4{ w3r0, w3r0, w3r1, w3r1 }, Float4{ w3i0, w3i0, w3i1, w3i1 });
            // Group p's outputs for q = 0, 1 take 8p to 8p + 7 as q + 2m, and group p + 1's follow
            // from 8p + 8.
            const size_t o = 8 * p;
            store4(yRe + o, Float4{ y.y0r[0], y.y0r[1], y.y1r[0], y.y1r[1] });
            store4(yRe + o + 4, Float4{ y.y2r[0], y.y2r[1], y.y3r[0], y.y3r[1] });
            store4(yRe + o + 8, Float4{ y.y0r[2], y.y0r[3], y.y1r[2], y.y1r[3] });
            store4(yRe + o + 12, Float4{ y.y2r[2], y.y2r[3], y.y3r[2], y.y3r[3] });
            store4(yIm + o, Float4{ y.y0i[0], y.y0i[1], y.y1i[0], y.y1i[1] });
            store4(yIm + o + 4, Float4{ y.y2i[0], y.y2i[1], y.y3i[0], y.y3i[1] });
            store4(yIm + o + 8, Float4{ y.y0i[2], y.y0i[3], y.y1i[2], y.y1i[3] });
            store4(yIm + o + 12, Float4{ y.y2i[2], y.y2i[3], y.y3i[2], y.y3i[3] });
        }
    }

    // One group at a time: the leftovers of the stride-1 and stride-2 paths, and every group once
    // the stride reaches 4.
    for (; p < quarter; ++p)
    {
        const auto [w1r, w1i] = twiddle(p);
        const auto [w2r, w2i] = twiddle(2 * p);
        const auto [w3r, w3i] = twiddle(3 * p);
        const float* aRe = xRe + stride * p;
        const float* aIm = xIm + stride * p;
        float* oRe = yRe + stride * 4 * p;
        float* oIm = yIm + stride * 4 * p;
        size_t q = 0;
        // Strides of 4 or more are powers of two and so multiples of 4; every q is then covered
        // four at a time.
        if (stride % 4 == 0)
        {
            const Float4 v1r = splat(w1r), v1i = splat(w1i), v2r = splat(w2r), v2i = splat(w2i);
            const Float4 v3r = splat(w3r), v3i = splat(w3i);
            for (; q < stride; q += 4)
            {
                const Radix4<inverse, Float4> y(load4(aRe + q), load4(aIm + q), load4(aRe + q + step),
                                                load4(aIm + q + step), load4(aRe + q + 2 * step),
                                                load4(aIm + q + 2 * step), load4(aRe + q + 3 * step),
                                                load4(aIm + q + 3 * step), v1r, v1i, v2r, v2i, v3r, v3i);
                store4(oRe + q, y.y0r);
                store4(oIm + q, y.y0i);
                store4(oRe + q + stride, y.y1r);
                store4(oIm + q + stride, y.y1i);
                store4(oRe + q + 2 * stride, y.y2r);
                store4(oIm + q + 2 * stride, y.y2i);
                store4(oRe + q + 3 * stride, y.y3r);
                store4(oIm + q + 3 * stride, y.y3i);
            }
        }
        for (; q < stride; ++q)
        {
            const Radix4<inverse, float> y(aRe[q], aIm[q], aRe[q + step], aIm[q + step], aRe[q + 2 * step],
                                           aIm[q + 2 * step], aRe[q + 3 * step], aIm[q + 3 * step], w1r, w1i, w2r, w2i,
                                           w3r, w3i);
            oRe[q] = y.y0r;
            oIm[q] = y.y0i;
            oRe[q + stride] = y.y1r;
            oIm[q + stride] = y.y1i;
            oRe[q + 2 * stride] = y.y2r;
            oIm[q + 2 * stride] = y.y2i;
            oRe[q + 3 * stride] = y.y3r;
            oIm[q + 3 * stride] = y.y3i;
        }
    }
}
} // namespace

void SteppedFft::runPow2Pass(size_t radix, size_t n, size_t stride, const float* xRe, const float* xIm, float* yRe,
                             float* yIm, float sign) const
{
    // twiddleStep = p / n reads the size-n roots e^(-2 pi i k / n) from the size-p table; e.g. p =
    // 64, n = 16 uses every 4th entry.
    const size_t twiddleStep = powerOfTwoSize / n;
    // The direction selects a template instance per pass, so the butterflies carry no sign
    // multiplications.
    const auto pass = radix == 2 ? (sign < 0.0f ? radix2PassOf<true> : radix2PassOf<false>)
                                 : (sign < 0.0f ? radix4PassOf<true> : radix4PassOf<false>);
    pass(n, stride, xRe, xIm, yRe, yIm, pow2TwiddleRe.data(), pow2TwiddleIm.data(), twiddleStep);
}
