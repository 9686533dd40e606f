// The whole editor drawn frame after frame (every control, then the bloom pass) in a real window, with the frame
// pacing off, at the built-in size and at twice that size. One iteration is one frame: its time is the time from
// one buffer swap to the next. Needs an X display; the benchmarks are not registered without one.
// scripts/run-editor-benchmark.sh runs them under a virtual X server with Mesa's llvmpipe on two threads.

#include "processor/AudioPluginAudioProcessor.h"
#include "processor/files/DataFolder.h"
#include "support/GLXFrameWatch.h"
#include "support/MessagePump.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace
{
bool pumpUntilFrame(int frame, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (GLXFrameWatch::swappedFrames() < frame)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

double cpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Processor time of the process without the calling thread.
double otherThreadsCpuSeconds()
{
    return cpuSeconds(RUSAGE_SELF) - cpuSeconds(RUSAGE_THREAD);
}

// "editor.json" with the size and a target frame rate of 0: the editor repaints continuously.
void saveContinuousEditorSettings(int width, int height)
{
    const auto folder = getBaseDataFolder("tessel");
    folder.createDirectory();
    const nlohmann::json settings{ { "currentWindowSize", { width, height } },
                                   { "theme", "" },
                                   { "targetFrameRate", 0 } };
    folder.getChildFile("editor.json").replaceWithText(settings.dump());
}

void editorFrame(benchmark::State& state, int width, int height)
{
    saveContinuousEditorSettings(width, height);
    AudioPluginAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
    editor->setSize(width, height);
    editor->addToDesktop(0);
    editor->setVisible(true);
    GLXFrameWatch::takeErrors();

    // Programs, fonts and render targets are made in the first frames.
    if (!pumpUntilFrame(GLXFrameWatch::swappedFrames() + 20, 60000))
    {
        state.SkipWithError("the editor drew no frames");
        return;
    }

    const double cpuBefore = otherThreadsCpuSeconds();
    for (auto _ : state)
        if (!pumpUntilFrame(GLXFrameWatch::swappedFrames() + 1, 10000))
        {
            state.SkipWithError("the editor stopped drawing");
            break;
        }

    if (!GLXFrameWatch::takeErrors().empty())
        state.SkipWithError("the driver reported GL errors");
    state.counters["cpu_ms"] = 1000.0 * (otherThreadsCpuSeconds() - cpuBefore)
                               / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    processor.editorBeingDeleted(editor.get());
    editor.reset();
}

const bool editorBenchmarksRegistered = []
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
    {
        std::fprintf(stderr, "EditorFrame benchmarks left out: no X display (see scripts/run-editor-benchmark.sh)\n");
        return false;
    }
    ::setenv("LP_NUM_THREADS", "2", 0);
    benchmark::RegisterBenchmark("EditorFrame/512x456", editorFrame, 512, 456)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(3.0);
    benchmark::RegisterBenchmark("EditorFrame/1024x912", editorFrame, 1024, 912)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(3.0);
    return true;
}();
} // namespace
