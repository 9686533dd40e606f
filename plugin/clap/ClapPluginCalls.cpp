/*
 * Builds the C-facing clap_plugin_t of an instance and the constant tables of extension entry
 * points that the host calls through. Each entry point is a captureless lambda, so it converts to
 * the plain C function pointer the struct needs, and reaches its instance only through the
 * clap_plugin_t pointer it is given. Most go through call() or callVoid(), which look the instance
 * up with ClapPlugin::from, forward to the matching member and turn a refused pointer or any
 * exception into a fixed failure answer. extension() maps an extension id to one of these tables.
 * get_extension reaches extension() only for a pointer that from() accepts.
 */
#include "plugin/clap/ClapPluginCalls.h"

#include "plugin/clap/ClapPlugin.h"
#include "plugin/AudioThreadCancellation.h"

#include <cstring>

namespace
{
// Returns what body returns for the instance found from plugin. It returns failed when from()
// gives null or when anything is thrown, so noexcept holds because nothing escapes the try. The
// inner lambdas capture the outer arguments by reference, which is fine because they run before
// the outer call returns.
template <typename Result, typename Call>
Result call(const clap_plugin_t* plugin, Result failed, Call&& body) noexcept
{
    try
    {
        if (auto* self = ClapPlugin::from(plugin))
            return body(*self);
    }
    catch (...)
    {
    }
    return failed;
}

// Works the same way for calls with no result: a refused pointer or a thrown exception makes the
// call do nothing.
template <typename Call>
void callVoid(const clap_plugin_t* plugin, Call&& body) noexcept
{
    try
    {
        if (auto* self = ClapPlugin::from(plugin))
            body(*self);
    }
    catch (...)
    {
    }
}

// The initializers are positional and follow the struct's field order: the count first, then the
// info getter. A refused pointer reports zero ports.
const clap_plugin_audio_ports_t audioPorts{
    [](const clap_plugin_t* p, bool isInput)
    { return call(p, 0u, [&](ClapPlugin& s) { return s.audioPortCount(isInput); }); },
    [](const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
    { return call(p, false, [&](ClapPlugin& s) { return s.audioPortInfo(index, isInput, info); }); },
};

const clap_plugin_note_ports_t notePorts{
    [](const clap_plugin_t* p, bool isInput)
    { return call(p, 0u, [&](ClapPlugin& s) { return s.notePortCount(isInput); }); },
    [](const clap_plugin_t* p, uint32_t index, bool isInput, clap_note_port_info_t* info)
    { return call(p, false, [&](ClapPlugin& s) { return s.notePortInfo(index, isInput, info); }); },
};

// flush goes through callVoid, so a refused pointer or an exception drops that flush's events
// without any sign to the host.
const clap_plugin_params_t params{
    [](const clap_plugin_t* p) { return call(p, 0u, [&](ClapPlugin& s) { return s.parameterCount(); }); },
    [](const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
    { return call(p, false, [&](ClapPlugin& s) { return s.parameterInfo(index, info); }); },
    [](const clap_plugin_t* p, clap_id id, double* value)
    { return call(p, false, [&](ClapPlugin& s) { return s.parameterValue(id, value); }); },
    [](const clap_plugin_t* p, clap_id id, double value, char* display, uint32_t size)
    { return call(p, false, [&](ClapPlugin& s) { return s.valueToText(id, value, display, size); }); },
    [](const clap_plugin_t* p, clap_id id, const char* display, double* value)
    { return call(p, false, [&](ClapPlugin& s) { return s.textToValue(id, display, value); }); },
    [](const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    { callVoid(p, [&](ClapPlugin& s) { s.flush(in, out); }); },
};

// Both calls answer false on a refused pointer or an exception, which the host takes as a failed
// save or load.
const clap_plugin_state_t state{
    [](const clap_plugin_t* p, const clap_ostream_t* stream)
    { return call(p, false, [&](ClapPlugin& s) { return s.saveState(stream); }); },
    [](const clap_plugin_t* p, const clap_istream_t* stream)
    { return call(p, false, [&](ClapPlugin& s) { return s.loadState(stream); }); },
};

const clap_plugin_latency_t latency{
    [](const clap_plugin_t* p) { return call(p, 0u, [&](ClapPlugin& s) { return s.latency(); }); },
};

const clap_plugin_tail_t tail{
    [](const clap_plugin_t* p) { return call(p, 0u, [&](ClapPlugin& s) { return s.tail(); }); },
};

// The entries follow the field order of clap_plugin_gui_t. The constant answers need no instance,
// so they bypass call() and work even for a pointer that from() would refuse.
const clap_plugin_gui_t gui{
    [](const clap_plugin_t* p, const char* api, bool isFloating)
    { return call(p, false, [&](ClapPlugin& s) { return s.guiApiSupported(api, isFloating); }); },
    [](const clap_plugin_t* p, const char** api, bool* isFloating)
    { return call(p, false, [&](ClapPlugin& s) { return s.guiPreferredApi(api, isFloating); }); },
    [](const clap_plugin_t* p, const char* api, bool isFloating)
    { return call(p, false, [&](ClapPlugin& s) { return s.guiCreate(api, isFloating); }); },
    [](const clap_plugin_t* p) { callVoid(p, [&](ClapPlugin& s) { s.guiDestroy(); }); },
    // Sizes are the editor's own pixels; the host's scale is left to the system settings.
    [](const clap_plugin_t*, double) { return false; },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    { return call(p, false, [&](ClapPlugin& s) { return s.guiGetSize(width, height); }); },
    [](const clap_plugin_t* p) { return call(p, false, [&](ClapPlugin& s) { return s.guiCanResize(); }); },
    [](const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    { return call(p, false, [&](ClapPlugin& s) { return s.guiResizeHints(hints); }); },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    { return call(p, false, [&](ClapPlugin& s) { return s.guiAdjustSize(width, height); }); },
    [](const clap_plugin_t* p, uint32_t width, uint32_t height)
    { return call(p, false, [&](ClapPlugin& s) { return s.guiSetSize(width, height); }); },
    [](const clap_plugin_t* p, const clap_window_t* window)
    { return call(p, false, [&](ClapPlugin& s) { return s.guiSetParent(window); }); },
    // Only embedded windows: no transient parent, no title.
    [](const clap_plugin_t*, const clap_window_t*) { return false; },
    [](const clap_plugin_t*, const char*) {},
    [](const clap_plugin_t* p) { return call(p, false, [&](ClapPlugin& s) { return s.guiShow(); }); },
    [](const clap_plugin_t* p) { return call(p, false, [&](ClapPlugin& s) { return s.guiHide(); }); },
};

const clap_plugin_timer_support_t timerSupport{
    [](const clap_plugin_t* p, clap_id timerId) { callVoid(p, [&](ClapPlugin& s) { s.onTimer(timerId); }); },
};

// The fd flags are dropped, so onFd gets only the descriptor.
const clap_plugin_posix_fd_support_t fdSupport{
    [](const clap_plugin_t* p, int fd, clap_posix_fd_flags_t) { callVoid(p, [&](ClapPlugin& s) { s.onFd(fd); }); },
};
} // namespace

// A linear strcmp search over nine ids. A null or unknown id gives nullptr, which the host reads
// as an unsupported extension. The table is rebuilt on each call, but its pointers lead to
// namespace-scope constants, so what is returned outlives the call.
const void* ClapPluginCalls::extension(const char* id)
{
    if (id == nullptr)
        return nullptr;
    const std::pair<const char*, const void*> table[] = {
        { CLAP_EXT_AUDIO_PORTS, &audioPorts },
        { CLAP_EXT_NOTE_PORTS, &notePorts },
        { CLAP_EXT_PARAMS, &params },
        { CLAP_EXT_STATE, &state },
        { CLAP_EXT_LATENCY, &latency },
        { CLAP_EXT_TAIL, &tail },
        { CLAP_EXT_GUI, &gui },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
        { CLAP_EXT_POSIX_FD_SUPPORT, &fdSupport },
    };
    for (const auto& [name, extension] : table)
        if (std::strcmp(name, id) == 0)
            return extension;
    return nullptr;
}

// Returns the struct by value. The descriptor and the owner are stored as pointers, so both must
// outlive the returned struct.
clap_plugin_t ClapPluginCalls::makePlugin(const clap_plugin_descriptor_t* descriptor, ClapPlugin* owner)
{
    clap_plugin_t plugin{};
    plugin.desc = descriptor;
    plugin.plugin_data = owner;
    plugin.init = [](const clap_plugin_t* p) { return call(p, false, [](ClapPlugin& s) { return s.init(); }); };
    // When canBeDestroyed() refuses, the call returns and the instance stays alive. Otherwise the
    // editor goes first, then deactivate, and only then the object deletes itself, because s is
    // still used up to that point.
    plugin.destroy = [](const clap_plugin_t* p)
    {
        callVoid(p,
                 [](ClapPlugin& s)
                 {
                     if (!s.canBeDestroyed())
                         return;
                     s.guiDestroy();
                     s.deactivate();
                     delete &s;
                 });
    };
    plugin.activate = [](const clap_plugin_t* p, double rate, uint32_t minimumFrames, uint32_t maximumFrames)
    { return call(p, false, [&](ClapPlugin& s) { return s.activate(rate, minimumFrames, maximumFrames); }); };
    plugin.deactivate = [](const clap_plugin_t* p) { callVoid(p, [](ClapPlugin& s) { s.deactivate(); }); };
    plugin.start_processing = [](const clap_plugin_t* p)
    { return call(p, false, [](ClapPlugin& s) { return s.startProcessing(); }); };
    plugin.stop_processing = [](const clap_plugin_t* p) { callVoid(p, [](ClapPlugin& s) { s.stopProcessing(); }); };
    plugin.reset = [](const clap_plugin_t* p) { callVoid(p, [](ClapPlugin& s) { s.reset(); }); };
    // Outside call(), whose catch-all cannot be left by a thread's cancellation (AudioThreadCancellation).
    plugin.process = [](const clap_plugin_t* p, const clap_process_t* process)
    {
        return AudioThreadCancellation::hold(
            [&]
            {
                // A refused pointer or an exception yields CLAP_PROCESS_ERROR. The cast gives
                // call() the status type as its Result, so body's return matches.
                return call(p, static_cast<clap_process_status>(CLAP_PROCESS_ERROR),
                            [&](ClapPlugin& s) { return s.process(process); });
            });
    };
    // Only checks that the pointer is an instance; the answer is the same table for every
    // instance.
    plugin.get_extension = [](const clap_plugin_t* p, const char* id) -> const void*
    { return ClapPlugin::from(p) != nullptr ? extension(id) : nullptr; };
    plugin.on_main_thread = [](const clap_plugin_t* p) { callVoid(p, [](ClapPlugin& s) { s.onMainThread(); }); };
    return plugin;
}
