#pragma once

#include "plugin/clap/ClapExtensions.h"

class ClapPlugin;

// The C entry points of a plug-in instance and of its extensions. Each one finds its ClapPlugin, refuses a
// pointer that is not one, and catches every exception, answering as a failed call would.
class ClapPluginCalls
{
public:
    static clap_plugin_t makePlugin(const clap_plugin_descriptor_t* descriptor, ClapPlugin* owner);
    static const void* extension(const char* id);
};
