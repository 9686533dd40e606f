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

#include <cstdio>
#include <cstdlib>
#include <memory>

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
            juce::Thread::yield();
    }
    return true;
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

    for (auto _ : state)
        if (!pumpUntilFrame(GLXFrameWatch::swappedFrames() + 1, 10000))
        {
            state.SkipWithError("the editor stopped drawing");
            break;
        }

    if (!GLXFrameWatch::takeErrors().empty())
        state.SkipWithError("the driver reported GL errors");
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    processor.editorBeingDeleted(editor.get());
    editor.reset();
}

const bool editorBenchmarksRegistered = [] {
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
