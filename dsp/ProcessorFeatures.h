#pragma once

// What the processor running the plug-in offers, for the loops that choose a wider form at run time. Only where
// those forms are built: not in Windows builds, whose compiler does not keep eight-lane values on the stack aligned.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
inline const bool processorHasAvx = __builtin_cpu_supports("avx");
#endif
