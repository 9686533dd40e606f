#pragma once

#include "plugin/clap/ClapExtensions.h"
#include "plugin/clap/ClapHost.h"
#include "plugin/clap/ClapParameterMap.h"
#include "plugin/clap/ClapParameterOutbox.h"
#include "plugin/clap/ClapPlayHead.h"
#include "plugin/clap/ClapThreadMark.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class ClapEditorWindow;
class ClapHostLoop;

// One CLAP plug-in instance: the processor that the other formats create too, driven through the CLAP calls. Every
// call checks its pointers, its arguments, the instance's state and the thread it comes from; the C entry points
// (ClapPluginCalls) keep every exception on this side of the boundary.
class ClapPlugin : private juce::AudioProcessorListener
{
public:
    ClapPlugin(const clap_plugin_descriptor_t* descriptor, const clap_host_t* host);
    ~ClapPlugin() override;

    const clap_plugin_t* asClapPlugin() const { return &plugin; }
    static ClapPlugin* from(const clap_plugin_t* plugin);

    // Core
    bool init();
    bool activate(double sampleRate, uint32_t minimumFrames, uint32_t maximumFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap_process_status process(const clap_process_t* process);
    void onMainThread();
    bool canBeDestroyed() const;

    // Audio and note ports
    uint32_t audioPortCount(bool isInput) const;
    bool audioPortInfo(uint32_t index, bool isInput, clap_audio_port_info_t* info) const;
    uint32_t notePortCount(bool isInput) const;
    bool notePortInfo(uint32_t index, bool isInput, clap_note_port_info_t* info) const;

    // Parameters
    uint32_t parameterCount() const;
    bool parameterInfo(uint32_t index, clap_param_info_t* info) const;
    bool parameterValue(clap_id id, double* value) const;
    bool valueToText(clap_id id, double value, char* display, uint32_t size) const;
    bool textToValue(clap_id id, const char* display, double* value) const;
    void flush(const clap_input_events_t* in, const clap_output_events_t* out);

    // State
    bool saveState(const clap_ostream_t* stream);
    bool loadState(const clap_istream_t* stream);

    // Latency and tail
    uint32_t latency();
    uint32_t tail() const;

    // Editor
    bool guiApiSupported(const char* api, bool isFloating) const;
    bool guiPreferredApi(const char** api, bool* isFloating) const;
    bool guiCreate(const char* api, bool isFloating);
    void guiDestroy();
    bool guiGetSize(uint32_t* width, uint32_t* height) const;
    bool guiCanResize() const;
    bool guiResizeHints(clap_gui_resize_hints_t* hints) const;
    bool guiAdjustSize(uint32_t* width, uint32_t* height) const;
    bool guiSetSize(uint32_t width, uint32_t height);
    bool guiSetParent(const clap_window_t* window);
    bool guiShow();
    bool guiHide();
    void onTimer(clap_id timerId);
    void onFd(int fd);

private:
    void applyInputEvent(const clap_event_header_t& event, uint32_t sampleInSegment);
    void applyParameterEvent(const clap_event_param_value_t& event);
    void processSegment(float* const* channels, uint32_t start, uint32_t end);
    bool hostCanDriveEditor() const;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
    void requestFlushOutsideAudioCalls() const;
    // Whether values from the host (events, a state) are being applied on this thread: they are not sent back.
    bool applyingHostValues() const;

    static constexpr uint64_t magicNumber = 0x54657373656c434cull;
    uint64_t magic = magicNumber;

    clap_plugin_t plugin{};
    ClapHost host;
    std::shared_ptr<void> juceRuntime; // JUCE's initialiser and message thread, shared by all instances
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameterMap> parameters;
    std::unique_ptr<ClapParameterOutbox> outbox;
    ClapPlayHead playHead;
    juce::MidiBuffer midi;

    std::unique_ptr<ClapHostLoop> hostLoop;
    std::unique_ptr<ClapEditorWindow> editorWindow;

    bool initialised = false;
    bool active = false;
    std::atomic<bool> processing{ false };
    double sampleRate = 0.0;
    uint32_t maximumFrames = 0;
    std::atomic<bool> latencyMayHaveChanged{ false };
    std::atomic<int> latencyTold{ 0 };

    // The thread inside process or flush: output events waiting then go out at the end of the call.
    ClapThreadMark insideEventCall;
    // The thread applying the host's parameter events (inside process or flush), and the main thread restoring a
    // state, which may happen at the same time.
    ClapThreadMark applyingHostEvents;
    ClapThreadMark restoringHostState;
};
