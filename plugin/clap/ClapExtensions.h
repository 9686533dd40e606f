#pragma once

// The CLAP headers that Tessel builds against, plus the two extensions that the packaged headers lack (tail and
// posix-fd-support), declared here from the CLAP ABI. Every adapter file includes this one header.
#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

// Tessel speaks CLAP 1.2.0, which keeps the 1.1 ABI of these headers.
static CLAP_CONSTEXPR const clap_version_t TESSEL_CLAP_VERSION = { 1, 2, 0 };

#ifndef CLAP_EXT_TAIL
static CLAP_CONSTEXPR const char CLAP_EXT_TAIL[] = "clap.tail";

extern "C"
{
    typedef struct clap_plugin_tail
    {
        // Returns the tail length in samples; INT32_MAX or more means an infinite tail.
        // [main-thread, audio-thread]
        uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
    } clap_plugin_tail_t;

    typedef struct clap_host_tail
    {
        // Tells the host that the tail has changed. [audio-thread]
        void(CLAP_ABI* changed)(const clap_host_t* host);
    } clap_host_tail_t;
}
#endif

#ifndef CLAP_EXT_POSIX_FD_SUPPORT
static CLAP_CONSTEXPR const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

extern "C"
{
    enum
    {
        CLAP_POSIX_FD_READ = 1 << 0,
        CLAP_POSIX_FD_WRITE = 1 << 1,
        CLAP_POSIX_FD_ERROR = 1 << 2,
    };
    typedef uint32_t clap_posix_fd_flags_t;

    typedef struct clap_plugin_posix_fd_support
    {
        // [main-thread]
        void(CLAP_ABI* on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
    } clap_plugin_posix_fd_support_t;

    typedef struct clap_host_posix_fd_support
    {
        // [main-thread]
        bool(CLAP_ABI* register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
        // [main-thread]
        bool(CLAP_ABI* modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
        // [main-thread]
        bool(CLAP_ABI* unregister_fd)(const clap_host_t* host, int fd);
    } clap_host_posix_fd_support_t;
}
#endif
