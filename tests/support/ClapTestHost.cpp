/*
 * Loads the plug-in module once per process, takes its factory through clap_entry, and gives tests
 * a recording host, input and output event lists and an instance wrapper, all built on the CLAP C
 * structs. Each wrapper fills a CLAP struct of function pointers with captureless lambdas and
 * stores its own address in that struct's context field (host_data or ctx), so the callbacks that
 * record something get back to the C++ object through it and update its public counters and
 * containers. ClapInstance takes the factory from the ClapModule singleton, then pairs activate
 * with start_processing and stop_processing with deactivate, tracked by its active and processing
 * flags.
 */
#include "support/ClapTestHost.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

ClapModule& ClapModule::get()
{
    // A function-local static, built on the first call and destroyed at program exit, when its
    // destructor runs the entry's deinit.
    static ClapModule module;
    return module;
}

namespace
{
// This build's module, or another build's of the same sources when TESSEL_ARTEFACTS names its artefacts folder
// (scripts/run-asan-tests.sh points it at the sanitizer build's).
std::string modulePath()
{
    const char* artefacts = std::getenv("TESSEL_ARTEFACTS");
    // An empty value counts as unset; TESSEL_ARTEFACTS=/build/asan, for example, gives
    // /build/asan/CLAP/Tessel.clap.
    if (artefacts == nullptr || *artefacts == '\0')
        return TESSEL_CLAP_MODULE;
    return std::string(artefacts) + "/CLAP/Tessel.clap";
}
} // namespace

ClapModule::ClapModule()
{
    // Each failed step records loadError and returns with entryInitialised still false, so
    // factory() returns null and ClapInstance throws with that text.
    const auto path = modulePath();
#ifdef _WIN32
    handle = ::LoadLibraryA(path.c_str());
    if (handle == nullptr)
    {
        loadError = "LoadLibrary failed with error " + std::to_string(::GetLastError());
        return;
    }
    pluginEntry = reinterpret_cast<const clap_plugin_entry_t*>(
        reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle), "clap_entry")));
#else
    // RTLD_NOW resolves all of the module's symbols at load time, so an unresolved one fails here
    // rather than mid-test; RTLD_LOCAL keeps its symbols out of the global lookup.
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        loadError = ::dlerror();
        return;
    }
    pluginEntry = static_cast<const clap_plugin_entry_t*>(::dlsym(handle, "clap_entry"));
#endif
    if (pluginEntry == nullptr)
    {
        loadError = "no clap_entry";
        return;
    }
    // The entry is given the path it was loaded from; a false result leaves the module loaded but
    // without a factory.
    entryInitialised = pluginEntry->init(path.c_str());
    if (!entryInitialised)
        loadError = "clap_entry.init failed";
}

ClapModule::~ClapModule()
{
    // The module stays loaded until the process ends, as hosts commonly do; only the entry is closed.
    if (entryInitialised)
        pluginEntry->deinit();
}

const clap_plugin_factory_t* ClapModule::factory() const
{
    if (!entryInitialised)
        return nullptr;
    return static_cast<const clap_plugin_factory_t*>(pluginEntry->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

//==============================================================================
ClapTestHost& ClapTestHost::from(const clap_host_t* host)
{
    // host_data holds the address of the object whose constructor filled the struct, so that
    // object must outlive every call the plug-in makes through it.
    return *static_cast<ClapTestHost*>(host->host_data);
}

// Both ids start as the constructing thread, so on that thread is_main_thread and is_audio_thread
// both answer true until a test changes one.
ClapTestHost::ClapTestHost() : mainThread(std::this_thread::get_id()), audioThread(std::this_thread::get_id())
{
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "Tessel test host";
    host.vendor = "Tessel";
    host.url = "";
    host.version = "1.0";
    // Ids are compared as strings; an extension switched off by its offers flag, like any unknown
    // id, yields null, so the plug-in sees a host without it.
    host.get_extension = [](const clap_host_t* h, const char* id) -> const void*
    {
        auto& self = from(h);
        if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0)
            return self.offersThreadCheck ? &self.threadCheck : nullptr;
        if (std::strcmp(id, CLAP_EXT_PARAMS) == 0)
            return &self.params;
        if (std::strcmp(id, CLAP_EXT_LATENCY) == 0)
            return &self.latency;
        if (std::strcmp(id, CLAP_EXT_GUI) == 0)
            return &self.gui;
        if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
            return self.offersTimers ? &self.timerSupport : nullptr;
        if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
            return self.offersFds ? &self.fdSupport : nullptr;
        return nullptr;
    };
    // request_process is accepted and ignored; the other two requests are only counted.
    host.request_restart = [](const clap_host_t* h) { ++from(h).restartRequests; };
    host.request_process = [](const clap_host_t*) {};
    host.request_callback = [](const clap_host_t* h) { ++from(h).callbackRequests; };

    threadCheck.is_main_thread = [](const clap_host_t* h) { return std::this_thread::get_id() == from(h).mainThread; };
    threadCheck.is_audio_thread = [](const clap_host_t* h)
    { return std::this_thread::get_id() == from(h).audioThread; };
    params.rescan = [](const clap_host_t* h, clap_param_rescan_flags flags)
    {
        // Only rescans carrying the VALUES flag are counted; a rescan of, say, INFO alone leaves
        // valueRescans unchanged.
        if ((flags & CLAP_PARAM_RESCAN_VALUES) != 0)
            ++from(h).valueRescans;
    };
    params.clear = [](const clap_host_t*, clap_id, clap_param_clear_flags) {};
    params.request_flush = [](const clap_host_t* h) { ++from(h).flushRequests; };
    latency.changed = [](const clap_host_t* h) { ++from(h).latencyChanges; };
    gui.resize_hints_changed = [](const clap_host_t*) {};
    gui.request_resize = [](const clap_host_t* h, uint32_t width, uint32_t height)
    {
        from(h).resizeRequests.emplace_back(width, height);
        return true;
    };
    gui.request_show = [](const clap_host_t*) { return false; };
    gui.request_hide = [](const clap_host_t*) { return false; };
    gui.closed = [](const clap_host_t*, bool) {};
    timerSupport.register_timer = [](const clap_host_t* h, uint32_t period, clap_id* id)
    {
        // Timer ids start at 1 and only grow, so an id is never handed out twice even after
        // unregistering; unregister_timer answers true only for a registered id.
        auto& self = from(h);
        *id = self.nextTimerId++;
        self.timers[*id] = period;
        return true;
    };
    timerSupport.unregister_timer = [](const clap_host_t* h, clap_id id) { return from(h).timers.erase(id) == 1; };
    fdSupport.register_fd = [](const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
    {
        auto& self = from(h);
        // fdRegistrations counts every call, while the map takes each fd once: registering fd 5
        // twice gives a count of 2, a second result of false, and the first flags kept.
        ++self.fdRegistrations;
        return self.fds.emplace(fd, flags).second;
    };
    fdSupport.modify_fd = [](const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
    {
        auto& self = from(h);
        // Modifying an fd that was never registered answers false and changes nothing.
        const auto found = self.fds.find(fd);
        if (found == self.fds.end())
            return false;
        found->second = flags;
        return true;
    };
    fdSupport.unregister_fd = [](const clap_host_t* h, int fd) { return from(h).fds.erase(fd) == 1; };
}

//==============================================================================
ClapEventList::ClapEventList()
{
    list.ctx = this;
    list.size = [](const clap_input_events_t* l)
    { return static_cast<uint32_t>(static_cast<const ClapEventList*>(l->ctx)->events.size()); };
    list.get = [](const clap_input_events_t* l, uint32_t index) -> const clap_event_header_t*
    {
        const auto& events = static_cast<const ClapEventList*>(l->ctx)->events;
        // An index past the end yields null rather than reading outside the list.
        if (index >= events.size())
            return nullptr;
        return reinterpret_cast<const clap_event_header_t*>(events[index].data());
    };
}

void ClapEventList::add(const void* event, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(event);
    // Each event is copied into its own byte vector, so the caller's event may go out of scope;
    // get hands out the start of that copy.
    events.emplace_back(bytes, bytes + size);
}

void ClapEventList::addParameter(uint32_t time, clap_id id, double value)
{
    clap_event_param_value_t event{};
    // Header fields in order: size, time, space id, type, flags; the -1 fields leave the value
    // unbound to any note, port, channel or key.
    event.header = { sizeof(event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = id;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    add(&event, sizeof(event));
}

void ClapEventList::addNote(uint32_t time, uint16_t type, int16_t channel, int16_t key, double velocity)
{
    clap_event_note_t event{};
    event.header = { sizeof(event), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    event.note_id = -1;
    event.port_index = 0;
    event.channel = channel;
    event.key = key;
    event.velocity = velocity;
    add(&event, sizeof(event));
}

void ClapEventList::addMidi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
    clap_event_midi_t event{};
    event.header = { sizeof(event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
    event.port_index = 0;
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    add(&event, sizeof(event));
}

//==============================================================================
ClapOutputEvents::ClapOutputEvents()
{
    list.ctx = this;
    list.try_push = [](const clap_output_events_t* l, const clap_event_header_t* header)
    {
        auto& self = *static_cast<ClapOutputEvents*>(l->ctx);
        // With refuse set, try_push answers false and nothing is recorded, so tests can see how
        // the plug-in copes with a full output queue.
        if (self.refuse)
            return false;
        // Event types other than parameter values keep CLAP_INVALID_ID and 0.0; gestures fill in
        // only the parameter.
        Event event{ header->type, header->time, CLAP_INVALID_ID, 0.0 };
        if (header->type == CLAP_EVENT_PARAM_VALUE)
        {
            const auto* value = reinterpret_cast<const clap_event_param_value_t*>(header);
            event.parameter = value->param_id;
            event.value = value->value;
        }
        else if (header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || header->type == CLAP_EVENT_PARAM_GESTURE_END)
            event.parameter = reinterpret_cast<const clap_event_param_gesture_t*>(header)->param_id;
        self.received.push_back(event);
        return true;
    };
}

//==============================================================================
ClapInstance::ClapInstance(ClapTestHost& host, bool initialise)
{
    auto* factory = ClapModule::get().factory();
    if (factory == nullptr)
        throw std::runtime_error("Tessel.clap did not load: " + ClapModule::get().error());
    // Always the first descriptor of the factory; a test that passes initialise as false gets an
    // instance on which init has not been called.
    instance = factory->create_plugin(factory, host.get(), factory->get_plugin_descriptor(factory, 0)->id);
    if (instance == nullptr)
        throw std::runtime_error("the factory made no instance");
    if (initialise)
        initOk = instance->init(instance);
}

ClapInstance::~ClapInstance()
{
    deactivate();
    instance->destroy(instance);
}

bool ClapInstance::activate(double sampleRate, uint32_t maximumFrames)
{
    // The minimum frame count is 1 and the maximum is the caller's; start_processing is tried only
    // once activation succeeded.
    active = instance->activate(instance, sampleRate, 1, maximumFrames);
    if (active)
        processing = instance->start_processing(instance);
    return active && processing;
}

void ClapInstance::deactivate()
{
    // Processing stops before deactivation, the reverse of activate; both flags end false, so
    // calling this twice, as the destructor may, does nothing more.
    if (processing)
        instance->stop_processing(instance);
    processing = false;
    if (active)
        instance->deactivate(instance);
    active = false;
}

clap_process_status ClapInstance::process(float* left, float* right, uint32_t frames, const ClapEventList& in,
                                          ClapOutputEvents& out, const clap_event_transport_t* transport)
{
    float* channels[2] = { left, right };
    clap_audio_buffer_t input{};
    input.data32 = channels;
    input.channel_count = 2;
    // Input and output share the same channel pointers, so the plug-in processes in place over the
    // caller's buffers.
    clap_audio_buffer_t output = input;

    clap_process_t block{};
    block.steady_time = steadyTime;
    block.frames_count = frames;
    block.transport = transport;
    block.audio_inputs = &input;
    block.audio_outputs = &output;
    block.audio_inputs_count = 1;
    block.audio_outputs_count = 1;
    block.in_events = in.get();
    block.out_events = out.get();
    // steady_time counts frames from 0: three blocks of 64 get 0, 64 and 128.
    steadyTime += frames;
    return instance->process(instance, &block);
}

std::vector<clap_param_info_t> ClapInstance::parameterInfos() const
{
    // Sizes the vector from count(), then fills it by index; any failing get_info throws rather
    // than returning a partial list.
    std::vector<clap_param_info_t> infos(params().count(instance));
    for (uint32_t i = 0; i < infos.size(); ++i)
        if (!params().get_info(instance, i, &infos[i]))
            throw std::runtime_error("get_info failed for index " + std::to_string(i));
    return infos;
}

std::vector<clap_id> ClapInstance::parameterIds() const
{
    std::vector<clap_id> ids;
    for (const auto& info : parameterInfos())
        ids.push_back(info.id);
    return ids;
}

std::vector<double> ClapInstance::parameterValues() const
{
    std::vector<double> values;
    for (const auto id : parameterIds())
    {
        double value = 0.0;
        if (!params().get_value(instance, id, &value))
            throw std::runtime_error("get_value failed");
        values.push_back(value);
    }
    return values;
}

std::vector<uint8_t> ClapInstance::saveState() const
{
    std::vector<uint8_t> bytes;
    clap_ostream_t stream{};
    stream.ctx = &bytes;
    // Returning fewer bytes than asked makes the plug-in write again: 250 bytes arrive as 100, 100
    // and 50.
    stream.write = [](const clap_ostream_t* s, const void* buffer, uint64_t size) -> int64_t
    {
        // Takes at most 100 bytes per call, as a host with small buffers would.
        const auto taken = std::min<uint64_t>(size, 100);
        auto& out = *static_cast<std::vector<uint8_t>*>(s->ctx);
        out.insert(out.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + taken);
        return static_cast<int64_t>(taken);
    };
    if (!state().save(instance, &stream))
        throw std::runtime_error("state save failed");
    return bytes;
}

bool ClapInstance::loadState(const std::vector<uint8_t>& bytes) const
{
    struct Reader
    {
        const std::vector<uint8_t>& bytes;
        size_t position = 0;
    } reader{ bytes };
    clap_istream_t stream{};
    stream.ctx = &reader;
    stream.read = [](const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
    {
        auto& r = *static_cast<Reader*>(s->ctx);
        // Hands over at most 77 bytes per call.
        const auto count = std::min<uint64_t>({ size, 77, r.bytes.size() - r.position });
        std::memcpy(buffer, r.bytes.data() + r.position, count);
        r.position += count;
        return static_cast<int64_t>(count);
    };
    return state().load(instance, &stream);
}
