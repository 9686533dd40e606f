#include "allocation/HostThread.h"

#ifdef _WIN32
#include "support/ClapTestHost.h"
#include "support/ModuleHeapCalls.h"
#include "support/WindowCapture.h"

#include <gtest/gtest.h>

#include <windows.h>
#else
#include "clap/ClapHostWindow.h"
#include "support/GLXFrameWatch.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The built Tessel.clap reached through clap_entry, processed on a host audio thread whose every heap call is
// counted (the program replaces the heap functions for the plug-in too), while another thread prepares the
// parameter changes each block carries and the main thread restores states and runs the editor, as a host does.
namespace
{
constexpr uint32_t maximumFrames = 512;

// Runs the host's side of the message loop until the condition holds.
template <typename Condition>
void serveMessagesUntil([[maybe_unused]] ClapTestHost& host, [[maybe_unused]] const clap_plugin_t* plugin,
                        Condition condition)
{
#ifdef _WIN32
    while (!condition())
    {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        ::Sleep(0);
    }
#else
    pumpUntil(host, plugin, condition);
#endif
}

#ifdef _WIN32
// A plain Win32 top-level window for the editor to embed in, as a host gives one.
class HostWindow
{
public:
    HostWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TesselClapAllocationHostWindow";
        ::RegisterClassW(&windowClass);
        window = ::CreateWindowExW(0, windowClass.lpszClassName, L"Tessel CLAP", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                   60, 60, 900, 700, nullptr, nullptr, windowClass.hInstance, nullptr);
        ::ShowWindow(window, SW_SHOW);
    }

    ~HostWindow() { ::DestroyWindow(window); }

    bool isOpen() const { return window != nullptr; }
    HWND get() const { return window; }

private:
    HWND window = nullptr;
};
#endif

class ClapAudioThreadHeapCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        left.resize(maximumFrames);
        right.resize(maximumFrames);
        // The host's list of output events has room for everything a block can send, so that it allocates nothing.
        out.received.reserve(4096);
        for (const auto& info : instance.parameterInfos())
        {
            if (std::string(info.name) == "OVERSAMPLING")
                oversampling = info;
            else
                automated.push_back(info);
        }
        ASSERT_EQ(oversampling.max_value, 3.0);
        transport.header = { sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = 97.0;
#ifdef _WIN32
        ASSERT_GT(countHeapCallsOfModule("Tessel.clap"), 0);
#endif
    }

    void TearDown() override
    {
        host.audioThread = std::this_thread::get_id();
        instance.deactivate();
    }

    // Activation and the start of processing happen before the audio thread takes over.
    void activate(double sampleRate)
    {
        host.audioThread = std::this_thread::get_id();
        instance.deactivate();
        rate = sampleRate;
        ASSERT_TRUE(instance.activate(sampleRate, maximumFrames));
        host.audioThread = audio.id();
    }

    // The automation thread puts `count` changes of parameters picked at random, at random times of the next block,
    // into its events; the oversampling index too when one is given.
    void automate(int count, uint32_t frames, int oversamplingIndex = -1)
    {
        automation.run(
            [this, count, frames, oversamplingIndex]
            {
                events.clear();
                std::vector<std::pair<uint32_t, const clap_param_info_t*>> changes;
                for (int i = 0; i < count; ++i)
                    changes.emplace_back(
                        std::uniform_int_distribution<uint32_t>(0, frames - 1)(random),
                        &automated[std::uniform_int_distribution<size_t>(0, automated.size() - 1)(random)]);
                std::sort(changes.begin(), changes.end());
                if (oversamplingIndex >= 0)
                    events.addParameter(0, oversampling.id, oversamplingIndex);
                for (const auto& [time, info] : changes)
                {
                    double value = std::uniform_real_distribution<double>(info->min_value, info->max_value)(random);
                    if ((info->flags & CLAP_PARAM_IS_STEPPED) != 0)
                        value = std::round(value);
                    events.addParameter(time, info->id, value);
                }
                if (++blocks % 5 == 0)
                    events.addNote(frames / 2, CLAP_EVENT_NOTE_ON, 0, static_cast<int16_t>(36 + blocks % 48), 0.8);
            });
    }

    // Processes one block on the audio thread while the main thread goes on serving the plug-in's timers and file
    // descriptors, and checks that the audio thread made no heap call.
    void process(uint32_t frames, const std::string& what)
    {
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (uint32_t i = 0; i < frames; ++i)
        {
            left[i] = noise(random);
            right[i] = noise(random);
        }
        out.received.clear();
        clap_process_status status = CLAP_PROCESS_ERROR;
        audio.start([&] { status = instance.process(left.data(), right.data(), frames, events, out, &transport); });
        serveMessagesUntil(host, instance.plugin(), [&] { return audio.finished(); });
        const auto calls = audio.wait();
        EXPECT_EQ(status, CLAP_PROCESS_CONTINUE);
        EXPECT_TRUE(calls.none()) << "CLAP, " << what << ", block " << blocks << " of " << frames << " frames at "
                                  << rate << " Hz: " << calls;
        events.clear();
    }

    ClapTestHost host;
    ClapInstance instance{ host };
    clap_param_info_t oversampling{};
    std::vector<clap_param_info_t> automated;
    std::vector<float> left, right;
    ClapEventList events;
    ClapOutputEvents out;
    clap_event_transport_t transport{};
    std::mt19937 random{ 31 };
    double rate = 48000.0;
    int blocks = 0;
    HostThread automation;
    HostThread audio;
};
} // namespace

// A CLAP host may not hand over more frames than it activated the plug-in for; fewer come in any number.
TEST_F(ClapAudioThreadHeapCalls, NoneAtAnyRateAndBlockSizeWhileParametersMove)
{
    const uint32_t sizes[] = { maximumFrames, 1, 64, 333, maximumFrames - 1, 128 };
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        activate(sampleRate);
        for (int block = 0; block < 36; ++block)
        {
            const auto frames = sizes[block % 6];
            automate(4, frames);
            process(frames, "parameters moved by another thread");
        }
    }
}

TEST_F(ClapAudioThreadHeapCalls, NoneAtEveryOversamplingFactorAndAcrossItsChanges)
{
    activate(48000.0);
    for (int factor : { 0, 1, 2, 3, 1, 3, 0, 2, 0 })
    {
        // The voices' storage for the new factor comes from another thread (up to a few hundred milliseconds for 8x):
        // the later blocks, apart in time, are those that take it and hand the old back.
        for (int block = 0; block < 26; ++block)
        {
            if (block >= 6)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            const uint32_t frames = block == 3 ? 100 : maximumFrames;
            automate(block == 0 ? 0 : 2, frames, block == 0 ? factor : -1);
            process(frames, "oversampling index " + std::to_string(factor));
        }
    }
}

TEST_F(ClapAudioThreadHeapCalls, NoneWhenStatesAreRestoredBetweenBlocks)
{
    activate(48000.0);
    const auto defaults = instance.saveState();
    automate(60, maximumFrames, 3);
    process(maximumFrames, "parameters moved");
    const auto moved = instance.saveState();
    ASSERT_NE(defaults, moved);

    for (int round = 0; round < 8; ++round)
    {
        ASSERT_TRUE(instance.loadState(round % 2 == 0 ? defaults : moved));
        for (int block = 0; block < 4; ++block)
            process(block == 1 ? 77 : maximumFrames, "state restored before block " + std::to_string(block));
    }
}

TEST_F(ClapAudioThreadHeapCalls, NoneWithTheEditorOpenAndAfterItCloses)
{
#ifdef _WIN32
    const char* api = CLAP_WINDOW_API_WIN32;
#else
    if (!hasDisplay())
        GTEST_SKIP() << "no X display";
    const char* api = CLAP_WINDOW_API_X11;
#endif
    HostWindow window;
    ASSERT_TRUE(window.isOpen());
    activate(48000.0);
    const auto* plugin = instance.plugin();
    const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_TRUE(gui->create(plugin, api, false));
    // The editor goes before the host's window does, also when the test stops early.
    struct EditorCloser
    {
        const clap_plugin_gui_t* gui;
        const clap_plugin_t* plugin;
        ~EditorCloser() { close(); }
        void close()
        {
            if (const auto* open = std::exchange(plugin, nullptr))
                gui->destroy(open);
        }
    } closer{ gui, plugin };
    clap_window_t parent{};
    parent.api = api;
#ifdef _WIN32
    parent.win32 = window.get();
#else
    parent.x11 = window.id();
#endif
    ASSERT_TRUE(gui->set_parent(plugin, &parent));
    ASSERT_TRUE(gui->show(plugin));
#ifdef _WIN32
    // A picture of the editor's OpenGL window that shows more than a plain colour.
    HWND glWindow = nullptr;
    ASSERT_TRUE(window_capture::pumpUntil(
        [&]
        {
            for (HWND child : window_capture::descendants(window.get()))
                if (window_capture::hasOpenGLPixelFormat(child))
                    glWindow = child;
            return glWindow != nullptr;
        }))
        << "the editor has no OpenGL window";
    ASSERT_FALSE(window_capture::captureOpenGLWindow(glWindow, "windows-editor-clap-audio-thread.png").empty())
        << "the editor draws";
#else
    const int framesBefore = GLXFrameWatch::swappedFrames();
    ASSERT_TRUE(pumpUntil(
        host, plugin, [&] { return GLXFrameWatch::swappedFrames() >= framesBefore + 2; }, std::chrono::seconds(30)))
        << "the editor draws";
#endif

    for (int block = 0; block < 60; ++block)
    {
        const uint32_t frames = block % 4 == 3 ? 200 : maximumFrames;
        automate(6, frames, block % 20 == 10 ? block / 20 + 1 : -1);
        process(frames, "editor open");
    }
    closer.close();
    for (int block = 0; block < 20; ++block)
    {
        automate(6, maximumFrames);
        process(maximumFrames, "editor closed");
    }
}
