/*
 * Drives a JUCE AudioProcessor through the CLAP calls. init builds the processor, its parameter
 * map and the outbox, and activate prepares the processor. process copies input into the output
 * buffers, splits the block at parameter-change times and turns note and MIDI events into a
 * MidiBuffer for each segment. Changes made inside the processor reach the host through the
 * listener callbacks, the outbox and flush requests, while thread marks keep values coming from
 * the host from being echoed back. Latency changes are flagged from any thread and reported from
 * onMainThread, and editor calls pair a host-driven loop with a window around the processor's
 * editor.
 */
#include "plugin/clap/ClapPlugin.h"

#include "plugin/clap/ClapEditorWindow.h"
#include "plugin/clap/ClapHostLoop.h"
#include "plugin/clap/ClapPluginCalls.h"
#include "plugin/clap/ClapStateStream.h"
#include "processor/MessageThreadHold.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Caps the MIDI events gathered per block, and later note and MIDI events in the block are
// dropped. activate reserves 2048 × 16 = 32768 bytes of MIDI storage from this value.
constexpr int maximumMidiEventsPerBlock = 2048;

#ifdef _WIN32
// The only window API the editor offers on each platform; guiApiSupported, guiPreferredApi and
// guiSetParent all compare against it.
constexpr const char* editorWindowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* editorWindowApi = CLAP_WINDOW_API_X11;
#endif

// Checks space, type and size before the event is cast to a parameter value event, so a foreign or
// short event is never read past its header.
bool isParameterValueEvent(const clap_event_header_t* event)
{
    return event != nullptr && event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->type == CLAP_EVENT_PARAM_VALUE
           && event->size >= sizeof(clap_event_param_value_t);
}

// Whether a parameter value event is among the events at this time, starting at index `from`.
bool hasParameterEventAt(const clap_input_events_t* events, uint32_t from, uint32_t count, uint32_t time,
                         uint32_t frames)
{
    // Relies on events sorted by time: the scan returns false at the first event whose clamped
    // time differs from `time`, and null events are skipped. Times are clamped to frames - 1
    // exactly as process clamps them, and callers pass frames > 0 so the subtraction cannot wrap.
    for (uint32_t i = from; i < count; ++i)
    {
        const auto* event = events->get(events, i);
        if (event == nullptr)
            continue;
        if (std::min(event->time, frames - 1) != time)
            return false;
        if (isParameterValueEvent(event))
            return true;
    }
    return false;
}

// Copies at most size - 1 bytes and always writes the terminator, so size must be at least 1. The
// fixed arrays and valueToText's size check guarantee that.
void copyName(char* destination, size_t size, const char* text)
{
    std::strncpy(destination, text, size - 1);
    destination[size - 1] = '\0';
}
} // namespace

// The clap_plugin_t carries this object as its data, which from() relies on; host.init() runs
// later, in init.
ClapPlugin::ClapPlugin(const clap_plugin_descriptor_t* descriptor, const clap_host_t* hostToUse)
    : plugin(ClapPluginCalls::makePlugin(descriptor, this)), host(hostToUse)
{
}

// Tears down in reverse order. The editor and host loop go first. Then, while JUCE's message
// thread is held, the listener and play head are detached before the outbox, map and processor are
// freed. The JUCE runtime is released last, and clearing magic stops from() from matching this
// instance.
ClapPlugin::~ClapPlugin()
{
    editorWindow.reset();
    hostLoop.reset();
    {
        const MessageThreadHold hold;
        if (processor != nullptr)
        {
            processor->removeListener(this);
            processor->setPlayHead(nullptr);
        }
        outbox.reset();
        parameters.reset();
        processor.reset();
    }
    juceRuntime.reset();
    magic = 0;
}

// The pointer is accepted only if it carries plugin_data, the magic value matches, and it is this
// instance's own clap_plugin_t; otherwise the result is nullptr.
ClapPlugin* ClapPlugin::from(const clap_plugin_t* plugin)
{
    if (plugin == nullptr || plugin->plugin_data == nullptr)
        return nullptr;
    auto* self = static_cast<ClapPlugin*>(plugin->plugin_data);
    return self->magic == magicNumber && &self->plugin == plugin ? self : nullptr;
}

//==============================================================================
bool ClapPlugin::init()
{
    // init succeeds at most once and only on the main thread, as host.isMainThread() reports after
    // host.init().
    if (initialised)
        return false;
    host.init();
    if (!host.isMainThread())
        return false;

    juceRuntime = ClapHostLoop::startJuce();
    // Without an editor, JUCE's messages and timers run on JUCE's own thread while the host calls in on its main
    // thread: every call that builds, replaces, reads or tears down the processor's state holds that thread between
    // its callbacks meanwhile. Before init there is no message manager, so an instance destroyed without init holds
    // nothing.
    const MessageThreadHold hold;
    // If no processor is created, init fails with initialised still false, so every later call
    // refuses.
    processor.reset(createPluginFilter());
    if (processor == nullptr)
        return false;
    // The play head is set before any block runs. The listener is added last, once the map and
    // outbox it uses exist.
    processor->enableAllBuses();
    processor->setPlayHead(&playHead);
    parameters = std::make_unique<ClapParameterMap>(*processor);
    outbox = std::make_unique<ClapParameterOutbox>(parameters->ids());
    processor->addListener(this);
    initialised = true;
    return true;
}

// Before init nothing needs the main thread; afterwards destruction is allowed only there.
bool ClapPlugin::canBeDestroyed() const
{
    return !initialised || host.isMainThread();
}

bool ClapPlugin::activate(double rate, uint32_t minimumFrames, uint32_t maximum)
{
    if (!initialised || active || !host.isMainThread())
        return false;
    // Rejects a non-finite or out-of-range rate, an empty or inverted frame range, and a maximum
    // that would not fit JUCE's int. For example, a maximum of 3000000000 frames fails.
    if (!std::isfinite(rate) || rate < 1.0 || rate > 1.0e7 || maximum < 1 || minimumFrames > maximum
        || maximum > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return false;

    sampleRate = rate;
    maximumFrames = maximum;
    processor->setRateAndBufferSizeDetails(rate, static_cast<int>(maximum));
    processor->prepareToPlay(rate, static_cast<int>(maximum));
    midi.ensureSize(static_cast<size_t>(maximumMidiEventsPerBlock) * 16);

    // An empty block lets the processor settle its latency now, so that the latency the host reads after
    // activation holds until the parameters change it.
    playHead.update(nullptr);
    juce::AudioBuffer<float> empty(processor->getTotalNumOutputChannels(), 0);
    juce::MidiBuffer noMidi;
    processor->processBlock(empty, noMidi);
    // latencyTold starts at the settled value and the pending flag is cleared, so a change flagged
    // during the empty block does not later cause a restart request.
    latencyTold.store(processor->getLatencySamples());
    latencyMayHaveChanged.store(false);

    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    if (!active || !host.isMainThread())
        return;
    // Processing ends with deactivation even without stopProcessing, so the next activation starts
    // with processing off.
    processing.store(false);
    processor->releaseResources();
    active = false;
}

bool ClapPlugin::startProcessing()
{
    // A second start is refused, so startProcessing and stopProcessing pair up on the audio
    // thread.
    if (!active || processing.load() || !host.isAudioThread())
        return false;
    processing.store(true);
    return true;
}

void ClapPlugin::stopProcessing()
{
    if (!active || !host.isAudioThread())
        return;
    processing.store(false);
}

void ClapPlugin::reset()
{
    if (!active || !host.isAudioThread())
        return;
    // MIDI gathered so far is dropped before the processor resets.
    midi.clear();
    processor->reset();
}

void ClapPlugin::onMainThread()
{
    if (!initialised || !host.isMainThread())
        return;
    // exchange reads and clears the flag in one step, so each notice gives one check. The latency
    // is compared with the last value the host was told.
    if (latencyMayHaveChanged.exchange(false))
    {
        const int latencyNow = processor->getLatencySamples();
        if (latencyNow != latencyTold.load())
        {
            // While active the latency may only change through a restart; the host reads it on reactivation.
            if (active)
                host.requestRestart();
            else
                host.latencyChanged();
        }
    }
}

//==============================================================================
clap_process_status ClapPlugin::process(const clap_process_t* block)
{
    // Any failed check returns CLAP_PROCESS_ERROR before a buffer is touched. The block must fit
    // the activated maximum and have exactly one output port with at least two non-null channels.
    if (block == nullptr || !active || !processing.load() || !host.isAudioThread())
        return CLAP_PROCESS_ERROR;
    const uint32_t frames = block->frames_count;
    if (frames > maximumFrames || block->audio_outputs_count != 1 || block->audio_outputs == nullptr)
        return CLAP_PROCESS_ERROR;
    const auto& output = block->audio_outputs[0];
    if (output.channel_count < 2 || output.data32 == nullptr || output.data32[0] == nullptr
        || output.data32[1] == nullptr)
        return CLAP_PROCESS_ERROR;

    // Only the first two channels are processed, in place in the output buffers. Missing input
    // becomes silence. When input and output share a buffer nothing is copied, and memmove
    // tolerates overlap.
    float* channels[2] = { output.data32[0], output.data32[1] };
    const float* inputs[2] = { nullptr, nullptr };
    if (block->audio_inputs_count >= 1 && block->audio_inputs != nullptr)
    {
        const auto& input = block->audio_inputs[0];
        if (input.data32 != nullptr && input.channel_count >= 2)
        {
            inputs[0] = input.data32[0];
            inputs[1] = input.data32[1];
        }
    }
    for (size_t channel = 0; channel < 2; ++channel)
    {
        if (inputs[channel] == nullptr)
            std::fill(channels[channel], channels[channel] + frames, 0.0f);
        else if (inputs[channel] != channels[channel])
            std::memmove(channels[channel], inputs[channel], frames * sizeof(float));
    }
    // Output channels beyond two are silenced, since the processor never writes them.
    for (uint32_t channel = 2; channel < output.channel_count; ++channel)
        if (output.data32[channel] != nullptr)
            std::fill(output.data32[channel], output.data32[channel] + frames, 0.0f);

    // The block's transport comes first; a transport event later in the list replaces it for the
    // following segments.
    playHead.update(block->transport);
    // Until return, this thread counts as inside an event call. Parameter changes the processor
    // makes here are only queued, then drained below, instead of triggering a flush request.
    const ClapThreadMark::Scope eventCall(insideEventCall);
    midi.clear();

    // The block is split at every time that carries a parameter change, so each change takes effect on its sample.
    uint32_t segmentStart = 0;
    const auto* events = block->in_events;
    const uint32_t count =
        events != nullptr && events->size != nullptr && events->get != nullptr && frames > 0 ? events->size(events) : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* event = events->get(events, i);
        if (event == nullptr || event->size < sizeof(clap_event_header_t))
            continue;
        // Times past the block's end count as its last sample; a host's out-of-order event counts as now.
        const uint32_t time = std::max(segmentStart, std::min(event->time, frames - 1));
        // A split happens only where a parameter change shares this time. With a note and a
        // parameter change both at 20, the block splits at 20 before the note, which lands at
        // offset 0 of the new segment. Notes alone never split the block.
        if (time > segmentStart && hasParameterEventAt(events, i, count, time, frames))
        {
            processSegment(channels, segmentStart, time);
            segmentStart = time;
        }
        applyInputEvent(*event, time - segmentStart);
    }
    // The remaining frames run last, which is the whole block when no split happened.
    processSegment(channels, segmentStart, frames);

    // Output events carry time 0 whichever segment produced them.
    outbox->drain(block->out_events, 0);
    return CLAP_PROCESS_CONTINUE;
}

// Wraps the host's channel pointers from `start` without copying. The MIDI gathered for this
// segment is consumed and then cleared, so the next segment starts empty.
void ClapPlugin::processSegment(float* const* channels, uint32_t start, uint32_t end)
{
    if (end <= start)
        return;
    juce::AudioBuffer<float> segment(channels, 2, static_cast<int>(start), static_cast<int>(end - start));
    processor->processBlock(segment, midi);
    midi.clear();
}

// Only core-space events are used. Note and MIDI events land at their offset within the current
// segment, and those beyond the cap, not on port 0, or out of range are dropped.
void ClapPlugin::applyInputEvent(const clap_event_header_t& event, uint32_t sampleInSegment)
{
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return;
    const int position = static_cast<int>(sampleInSegment);
    switch (event.type)
    {
    case CLAP_EVENT_PARAM_VALUE:
        if (event.size >= sizeof(clap_event_param_value_t))
            applyParameterEvent(reinterpret_cast<const clap_event_param_value_t&>(event));
        break;
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
    case CLAP_EVENT_NOTE_CHOKE:
    {
        if (event.size < sizeof(clap_event_note_t) || midi.getNumEvents() >= maximumMidiEventsPerBlock)
            break;
        const auto& note = reinterpret_cast<const clap_event_note_t&>(event);
        if (note.port_index > 0 || note.channel < 0 || note.channel > 15 || note.key < 0 || note.key > 127)
            break;
        // A NaN or infinite velocity becomes 0, and other velocities are clamped to 0..1. CLAP
        // channels 0..15 become JUCE's 1..16, and a choke is sent as a note off.
        const float velocity = std::isfinite(note.velocity) ? juce::jlimit(0.0f, 1.0f, (float)note.velocity) : 0.0f;
        const auto message = event.type == CLAP_EVENT_NOTE_ON
                                 ? juce::MidiMessage::noteOn(note.channel + 1, note.key, velocity)
                                 : juce::MidiMessage::noteOff(note.channel + 1, note.key, velocity);
        midi.addEvent(message, position);
        break;
    }
    case CLAP_EVENT_MIDI:
    {
        if (event.size < sizeof(clap_event_midi_t) || midi.getNumEvents() >= maximumMidiEventsPerBlock)
            break;
        const auto& message = reinterpret_cast<const clap_event_midi_t&>(event);
        const uint8_t status = message.data[0];
        // Data bytes without a status byte, and sysex start or end bytes, are dropped. The length
        // comes from the status byte and is clamped to 1..3 bytes.
        if (message.port_index > 0 || status < 0x80 || status == 0xf0 || status == 0xf7)
            break;
        const int length = juce::MidiMessage::getMessageLengthFromFirstByte(status);
        midi.addEvent(message.data, std::clamp(length, 1, 3), position);
        break;
    }
    case CLAP_EVENT_TRANSPORT:
        if (event.size >= sizeof(clap_event_transport_t))
            playHead.update(&reinterpret_cast<const clap_event_transport_t&>(event));
        break;
    default:
        break;
    }
}

// Unknown ids are ignored. The mark on this thread makes the listener callbacks that applyFromHost
// triggers skip the outbox, so the host's own value is not sent back.
void ClapPlugin::applyParameterEvent(const clap_event_param_value_t& event)
{
    const auto index = parameters->indexOf(event.param_id);
    if (!index)
        return;
    const ClapThreadMark::Scope fromHost(applyingHostEvents);
    parameters->applyFromHost(*index, event.value);
}

void ClapPlugin::flush(const clap_input_events_t* in, const clap_output_events_t* out)
{
    // flush runs on the audio thread while active and on the main thread otherwise. Here only
    // parameter value events are applied, and the rest are ignored.
    if (!initialised || !(active ? host.isAudioThread() : host.isMainThread()))
        return;
    const ClapThreadMark::Scope eventCall(insideEventCall);
    if (in != nullptr && in->size != nullptr && in->get != nullptr)
    {
        const uint32_t count = in->size(in);
        for (uint32_t i = 0; i < count; ++i)
            if (const auto* event = in->get(in, i); isParameterValueEvent(event))
                applyParameterEvent(*reinterpret_cast<const clap_event_param_value_t*>(event));
    }
    outbox->drain(out, 0);
}

//==============================================================================
uint32_t ClapPlugin::audioPortCount(bool) const
{
    // One stereo main port is reported for input and output alike; the info call accepts index 0
    // only.
    return initialised && host.isMainThread() ? 1 : 0;
}

bool ClapPlugin::audioPortInfo(uint32_t index, bool isInput, clap_audio_port_info_t* info) const
{
    if (!initialised || info == nullptr || index != 0 || !host.isMainThread())
        return false;
    *info = {};
    info->id = 0;
    copyName(info->name, sizeof(info->name), isInput ? "Input" : "Output");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    // In-place pair 0 names the port with id 0 on the other side, matching the in-place handling
    // in process.
    info->in_place_pair = 0;
    return true;
}

uint32_t ClapPlugin::notePortCount(bool isInput) const
{
    return initialised && isInput && host.isMainThread() ? 1 : 0;
}

bool ClapPlugin::notePortInfo(uint32_t index, bool isInput, clap_note_port_info_t* info) const
{
    if (!initialised || info == nullptr || index != 0 || !isInput || !host.isMainThread())
        return false;
    *info = {};
    info->id = 0;
    // Both CLAP note events and raw MIDI are accepted, and applyInputEvent handles both.
    info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
    copyName(info->name, sizeof(info->name), "MIDI Input");
    return true;
}

//==============================================================================
uint32_t ClapPlugin::parameterCount() const
{
    return initialised && host.isMainThread() ? parameters->count() : 0;
}

bool ClapPlugin::parameterInfo(uint32_t index, clap_param_info_t* info) const
{
    return initialised && info != nullptr && host.isMainThread() && parameters->getInfo(index, *info);
}

bool ClapPlugin::parameterValue(clap_id id, double* value) const
{
    if (!initialised || value == nullptr || !host.isMainThread())
        return false;
    const auto index = parameters->indexOf(id);
    if (!index)
        return false;
    *value = parameters->plainValue(*index);
    return true;
}

bool ClapPlugin::valueToText(clap_id id, double value, char* display, uint32_t size) const
{
    if (!initialised || display == nullptr || size == 0 || !std::isfinite(value) || !host.isMainThread())
        return false;
    const auto index = parameters->indexOf(id);
    if (!index)
        return false;
    // The length handed to the map is capped at 1024 and leaves room for the terminator; copyName
    // then truncates to size again.
    const auto text = parameters->valueToText(*index, value, static_cast<int>(std::min<uint32_t>(size - 1, 1024)));
    copyName(display, size, text.toRawUTF8());
    return true;
}

bool ClapPlugin::textToValue(clap_id id, const char* display, double* value) const
{
    if (!initialised || display == nullptr || value == nullptr || !host.isMainThread())
        return false;
    const auto index = parameters->indexOf(id);
    if (!index)
        return false;
    const auto result = parameters->textToValue(*index, juce::String::fromUTF8(display));
    if (!result)
        return false;
    *value = *result;
    return true;
}

//==============================================================================
bool ClapPlugin::saveState(const clap_ostream_t* stream)
{
    if (!initialised || stream == nullptr || !host.isMainThread())
        return false;
    juce::MemoryBlock block;
    {
        // The state is taken while JUCE's message thread is held, then written to the stream
        // outside the hold.
        const MessageThreadHold hold;
        processor->getStateInformation(block);
    }
    return ClapStateStream::write(stream, block);
}

bool ClapPlugin::loadState(const clap_istream_t* stream)
{
    if (!initialised || stream == nullptr || !host.isMainThread())
        return false;
    const auto block = ClapStateStream::read(stream);
    // A stream that fails to read, or whose data does not look like a state block, is refused
    // before the processor sees it.
    if (!block || !ClapStateStream::looksLikeStateBlock(*block))
        return false;
    {
        const MessageThreadHold hold;
        // Marks the main thread as restoring, so parameter changes caused by the restore are not
        // queued as output events. rescanParameterValues afterwards tells the host to read the new
        // values.
        const ClapThreadMark::Scope fromHost(restoringHostState);
        processor->setStateInformation(block->getData(), static_cast<int>(block->getSize()));
    }
    host.rescanParameterValues();
    return true;
}

//==============================================================================
uint32_t ClapPlugin::latency()
{
    if (!initialised || !host.isMainThread())
        return 0;
    // Negative latency reads as 0. The value reported is remembered, so onMainThread only acts on
    // a later change.
    const int samples = std::max(0, processor->getLatencySamples());
    latencyTold.store(samples);
    return static_cast<uint32_t>(samples);
}

uint32_t ClapPlugin::tail() const
{
    if (!initialised || !(host.isMainThread() || host.isAudioThread()))
        return 0;
    const double seconds = processor->getTailLengthSeconds();
    // Before activation the processor's rate may be 0, in which case 44100 is used.
    const double rate = processor->getSampleRate() > 0.0 ? processor->getSampleRate() : 44100.0;
    if (std::isnan(seconds) || seconds <= 0.0)
        return 0;
    // Example: a 1.5 s tail at 48000 Hz gives 72000 samples. An infinite or huge tail reports
    // INT32_MAX.
    const double samples = std::ceil(seconds * rate);
    if (!std::isfinite(samples) || samples >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    return static_cast<uint32_t>(samples);
}

//==============================================================================
void ClapPlugin::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue)
{
    // Values set by the host are not echoed back, and out-of-range indices are dropped. The
    // normalised value is converted to the plain value the host works with.
    if (applyingHostValues() || outbox == nullptr || index < 0 || static_cast<uint32_t>(index) >= parameters->count())
        return;
    outbox->valueChanged(static_cast<size_t>(index), parameters->toPlain(static_cast<size_t>(index), newValue));
    requestFlushOutsideAudioCalls();
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    // Gesture callbacks follow the same rule: nothing is queued while host values are being
    // applied on this thread.
    if (applyingHostValues() || outbox == nullptr || index < 0)
        return;
    outbox->gestureBegan(static_cast<size_t>(index));
    requestFlushOutsideAudioCalls();
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    if (applyingHostValues() || outbox == nullptr || index < 0)
        return;
    outbox->gestureEnded(static_cast<size_t>(index));
    requestFlushOutsideAudioCalls();
}

bool ClapPlugin::applyingHostValues() const
{
    return applyingHostEvents.isThisThread() || restoringHostState.isThisThread();
}

void ClapPlugin::requestFlushOutsideAudioCalls() const
{
    // Inside process or flush the events go out when the call ends; the host must not be asked from there.
    if (!insideEventCall.isThisThread())
        host.requestParameterFlush();
}

void ClapPlugin::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    // Only latency changes matter here. The callback may run off the main thread, so it only sets
    // an atomic flag and asks the host to call onMainThread, where the latency is read.
    if (details.latencyChanged)
    {
        latencyMayHaveChanged.store(true);
        host.requestCallback();
    }
}

//==============================================================================
bool ClapPlugin::hostCanDriveEditor() const
{
#ifdef _WIN32
    // JUCE's messages go through a window of the host's main thread, which the host's own message loop serves.
    return true;
#else
    // On other systems the host must offer timers or fd watching for ClapHostLoop to run JUCE's
    // messages.
    return host.timerSupport() != nullptr || host.fdSupport() != nullptr;
#endif
}

bool ClapPlugin::guiApiSupported(const char* api, bool isFloating) const
{
    return initialised && api != nullptr && !isFloating && std::strcmp(api, editorWindowApi) == 0
           && host.isMainThread();
}

bool ClapPlugin::guiPreferredApi(const char** api, bool* isFloating) const
{
    if (!initialised || api == nullptr || isFloating == nullptr || !host.isMainThread())
        return false;
    *api = editorWindowApi;
    *isFloating = false;
    return true;
}

bool ClapPlugin::guiCreate(const char* api, bool isFloating)
{
    // The editor needs the host to run JUCE's message loop: through its timers or its file-descriptor watch (on
    // Windows through its own message loop).
    if (editorWindow != nullptr || !guiApiSupported(api, isFloating) || !hostCanDriveEditor())
        return false;
    // The host loop is created first and dropped if the host does not drive it. The window then
    // wraps the processor's editor and forwards the editor's size changes as host resize requests.
    hostLoop = std::make_unique<ClapHostLoop>(host);
    if (!hostLoop->isDriven())
    {
        hostLoop.reset();
        return false;
    }
    editorWindow = std::make_unique<ClapEditorWindow>(
        *processor, [this](int width, int height)
        { host.requestResize(static_cast<uint32_t>(width), static_cast<uint32_t>(height)); });
    if (!editorWindow->hasEditor())
    {
        // guiDestroy removes both the window and the host loop created above.
        guiDestroy();
        return false;
    }
    return true;
}

void ClapPlugin::guiDestroy()
{
    if (!host.isMainThread())
        return;
    editorWindow.reset();
    hostLoop.reset();
}

bool ClapPlugin::guiGetSize(uint32_t* width, uint32_t* height) const
{
    if (editorWindow == nullptr || width == nullptr || height == nullptr || !host.isMainThread())
        return false;
    *width = static_cast<uint32_t>(editorWindow->getWidth());
    *height = static_cast<uint32_t>(editorWindow->getHeight());
    return true;
}

bool ClapPlugin::guiCanResize() const
{
    return editorWindow != nullptr && host.isMainThread() && editorWindow->canResize();
}

bool ClapPlugin::guiResizeHints(clap_gui_resize_hints_t* hints) const
{
    return editorWindow != nullptr && hints != nullptr && host.isMainThread() && editorWindow->getResizeHints(*hints);
}

bool ClapPlugin::guiAdjustSize(uint32_t* width, uint32_t* height) const
{
    if (editorWindow == nullptr || width == nullptr || height == nullptr || !host.isMainThread()
        || !editorWindow->canResize())
        return false;
    editorWindow->adjustSize(*width, *height);
    return true;
}

bool ClapPlugin::guiSetSize(uint32_t width, uint32_t height)
{
    if (editorWindow == nullptr || !host.isMainThread())
        return false;
    // A fixed-size editor accepts only its current size.
    if (!editorWindow->canResize())
        return width == static_cast<uint32_t>(editorWindow->getWidth())
               && height == static_cast<uint32_t>(editorWindow->getHeight());
    uint32_t adjustedWidth = width;
    uint32_t adjustedHeight = height;
    // The requested size is first snapped by adjustSize, and setHostSize reports whether the
    // adjusted size took effect.
    editorWindow->adjustSize(adjustedWidth, adjustedHeight);
    return editorWindow->setHostSize(adjustedWidth, adjustedHeight);
}

bool ClapPlugin::guiSetParent(const clap_window_t* window)
{
    if (editorWindow == nullptr || window == nullptr || !host.isMainThread())
        return false;
    // A null api is accepted as the editor's own, and any other api is refused.
    if (window->api != nullptr && std::strcmp(window->api, editorWindowApi) != 0)
        return false;
#ifdef _WIN32
    return editorWindow->attachTo(window->win32);
#else
    return editorWindow->attachTo(window->x11);
#endif
}

bool ClapPlugin::guiShow()
{
    if (editorWindow == nullptr || !host.isMainThread())
        return false;
    editorWindow->setVisible(true);
    return true;
}

bool ClapPlugin::guiHide()
{
    if (editorWindow == nullptr || !host.isMainThread())
        return false;
    editorWindow->setVisible(false);
    return true;
}

void ClapPlugin::onTimer(clap_id timerId)
{
    // Timer and fd callbacks are forwarded only while a host loop exists, between guiCreate and
    // guiDestroy.
    if (hostLoop != nullptr && host.isMainThread())
        hostLoop->onTimer(timerId);
}

void ClapPlugin::onFd(int fd)
{
    if (hostLoop != nullptr && host.isMainThread())
        hostLoop->onFd(fd);
}
