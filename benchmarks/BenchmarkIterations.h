#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

// TESSEL_BENCHMARK_ITERATIONS fixes the number of timed blocks of the processor rows, so that a run under an
// instruction counter (scripts/count-instructions.sh) stays short and processes a known number of blocks.
inline std::optional<benchmark::IterationCount> fixedBenchmarkIterations()
{
    if (const char* text = std::getenv("TESSEL_BENCHMARK_ITERATIONS"))
    {
        const auto count = std::strtoll(text, nullptr, 10);
        if (count > 0)
            return static_cast<benchmark::IterationCount>(count);
    }
    return std::nullopt;
}

inline benchmark::IterationCount benchmarkIterations(benchmark::IterationCount usual)
{
    return fixedBenchmarkIterations().value_or(usual);
}
