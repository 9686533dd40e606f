// Entry point of the benchmark program: a fresh temporary home folder (so that the processor's data folder never
// touches the user's) and the JUCE message manager that the processor's parameter tree expects.

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

int main(int argc, char** argv)
{
    auto pattern = (std::filesystem::temp_directory_path() / "tessel-benchmark-home-XXXXXX").string();
    const bool haveHome = ::mkdtemp(pattern.data()) != nullptr;
    if (haveHome)
    {
        ::setenv("HOME", pattern.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
    }

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    if (haveHome)
    {
        std::error_code ec;
        std::filesystem::remove_all(pattern, ec);
    }
    return result;
}
