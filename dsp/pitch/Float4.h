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
