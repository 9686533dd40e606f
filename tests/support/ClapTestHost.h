#pragma once

#include "plugin/clap/ClapExtensions.h"

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Tessel.clap loaded with dlopen (LoadLibrary on Windows) and reached only through clap_entry. Loaded once per test process.
class ClapModule
{
public:
    static ClapModule& get();

    const clap_plugin_entry_t* entry() const { return pluginEntry; }
    const clap_plugin_factory_t* factory() const;
    const std::string& error() const { return loadError; }

private:
    ClapModule();
    ~ClapModule();

    void* handle = nullptr;
    const clap_plugin_entry_t* pluginEntry = nullptr;
    bool entryInitialised = false;
    std::string loadError;
};

// A host that records what the plug-in asks of it. Its main thread and audio thread are the thread that made it,
// unless a test says otherwise.
class ClapTestHost
{
public:
    ClapTestHost();

    const clap_host_t* get() const { return &host; }

    // Which extensions the host offers.
    bool offersThreadCheck = true;
    bool offersTimers = true;
    bool offersFds = true;

    std::thread::id mainThread;
    std::thread::id audioThread;

    int restartRequests = 0;
    int callbackRequests = 0;
    int flushRequests = 0;
    int latencyChanges = 0;
    int valueRescans = 0;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::map<clap_id, uint32_t> timers; // id -> period
    std::map<int, uint32_t> fds;        // fd -> flags
    int fdRegistrations = 0;

private:
    static ClapTestHost& from(const clap_host_t* host);

    clap_host_t host{};
    clap_host_thread_check_t threadCheck{};
    clap_host_params_t params{};
    clap_host_latency_t latency{};
    clap_host_gui_t gui{};
    clap_host_timer_support_t timerSupport{};
    clap_host_posix_fd_support_t fdSupport{};
    clap_id nextTimerId = 1;
};

// Input events for one call, kept in the order they are added (callers add them sorted by time).
class ClapEventList
{
public:
    ClapEventList();

    void addParameter(uint32_t time, clap_id id, double value);
    void addNote(uint32_t time, uint16_t type, int16_t channel, int16_t key, double velocity);
    void addMidi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);
    void clear() { events.clear(); }
    size_t size() const { return events.size(); }

    const clap_input_events_t* get() const { return &list; }

private:
    void add(const void* event, size_t size);

    std::vector<std::vector<uint8_t>> events;
    clap_input_events_t list{};
};

// Output events that the plug-in pushes; can be made to refuse events.
class ClapOutputEvents
{
public:
    ClapOutputEvents();

    struct Event
    {
        uint16_t type;
        uint32_t time;
        clap_id parameter;
        double value;
    };

    std::vector<Event> received;
    bool refuse = false;

    const clap_output_events_t* get() const { return &list; }

private:
    clap_output_events_t list{};
};

// One plug-in instance made through the factory, destroyed (after deactivation) when the test ends.
class ClapInstance
{
public:
    explicit ClapInstance(ClapTestHost& host, bool initialise = true);
    ~ClapInstance();

    const clap_plugin_t* plugin() const { return instance; }
    bool initialised() const { return initOk; }

    template <typename Extension>
    const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(instance->get_extension(instance, id));
    }

    const clap_plugin_params_t& params() const { return *extension<clap_plugin_params_t>(CLAP_EXT_PARAMS); }
    const clap_plugin_state_t& state() const { return *extension<clap_plugin_state_t>(CLAP_EXT_STATE); }

    bool activate(double sampleRate, uint32_t maximumFrames);
    void deactivate();

    // Processes one block in place over the given stereo buffers.
    clap_process_status process(float* left, float* right, uint32_t frames, const ClapEventList& in,
                                ClapOutputEvents& out, const clap_event_transport_t* transport = nullptr);

    // Parameter ids, in the plug-in's order.
    std::vector<clap_id> parameterIds() const;
    std::vector<clap_param_info_t> parameterInfos() const;
    std::vector<double> parameterValues() const;

    std::vector<uint8_t> saveState() const;
    bool loadState(const std::vector<uint8_t>& bytes) const;

private:
    const clap_plugin_t* instance = nullptr;
    bool initOk = false;
    bool active = false;
    bool processing = false;
    int64_t steadyTime = 0;
};
