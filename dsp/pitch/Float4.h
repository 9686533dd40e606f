#pragma once

#include <cstring>

// Four floats that the compiler keeps in one vector register; element-wise operations are exactly the scalar
// ones, lane by lane, so code written with them gives the same results as its scalar form.
typedef float Float4 __attribute__((vector_size(16)));

inline Float4 splat(float x)
{
    return Float4{ x, x, x, x };
}

inline Float4 load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void store4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof(v));
}

// Lanes 0 and 1 exchanged, and lanes 2 and 3: { v[1], v[0], v[3], v[2] }.
inline Float4 swapPairs(Float4 v)
{
#if defined(__clang__)
    return __builtin_shufflevector(v, v, 1, 0, 3, 2);
#else
    typedef int Int4 __attribute__((vector_size(16)));
    return __builtin_shuffle(v, Int4{ 1, 0, 3, 2 });
#endif
}

// { a[0], a[1], b[0], b[1] }.
inline Float4 lowHalves(Float4 a, Float4 b)
{
#if defined(__clang__)
    return __builtin_shufflevector(a, b, 0, 1, 4, 5);
#else
    typedef int Int4 __attribute__((vector_size(16)));
    return __builtin_shuffle(a, b, Int4{ 0, 1, 4, 5 });
#endif
}

// { a[0], a[1], b[2], b[3] }.
inline Float4 lowThenHigh(Float4 a, Float4 b)
{
#if defined(__clang__)
    return __builtin_shufflevector(a, b, 0, 1, 6, 7);
#else
    typedef int Int4 __attribute__((vector_size(16)));
    return __builtin_shuffle(a, b, Int4{ 0, 1, 6, 7 });
#endif
}

// Lanes 2 and 3 written to p[0] and p[1].
inline void storeHigh2(float* p, Float4 v)
{
    float lanes[4];
    store4(lanes, v);
    std::memcpy(p, lanes + 2, 2 * sizeof(float));
}
