// The module's one exported symbol, clap_entry, and its plug-in factory with the single Tessel descriptor.
#include "plugin/clap/ClapExtensions.h"
#include "plugin/clap/ClapPlugin.h"

#include <cstring>

namespace
{
const char* features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, nullptr };

const clap_plugin_descriptor_t descriptor{
    TESSEL_CLAP_VERSION,
    "com.HollowmereAudio.tessel",
    "Tessel",
    "Hollowmere Studio",
    TESSEL_CLAP_VENDOR_URL,
    "",
    "",
    "1.0.0",
    "Stereo delay with three band-passed modes",
    features,
};

uint32_t pluginCount(const clap_plugin_factory_t* factory)
{
    // The factory always offers exactly one plug-in.
    return factory != nullptr ? 1 : 0;
}

const clap_plugin_descriptor_t* pluginDescriptor(const clap_plugin_factory_t* factory, uint32_t index)
{
    return factory != nullptr && index == 0 ? &descriptor : nullptr;
}

const clap_plugin_t* createPlugin(const clap_plugin_factory_t* factory, const clap_host_t* host, const char* id)
{
    // Only the one descriptor's id and a host whose CLAP version is compatible yield an instance.
    if (factory == nullptr || host == nullptr || id == nullptr || std::strcmp(id, descriptor.id) != 0
        || !clap_version_is_compatible(host->clap_version))
        return nullptr;
    try
    {
        // The instance is allocated on the heap and reaches the host only through its
        // clap_plugin_t. Any exception from construction becomes a null result, so it never
        // crosses the C boundary.
        return (new ClapPlugin(&descriptor, host))->asClapPlugin();
    }
    catch (...)
    {
        return nullptr;
    }
}

const clap_plugin_factory_t factory{ pluginCount, pluginDescriptor, createPlugin };

bool entryInit(const char* path)
{
    // Only a null path fails initialisation.
    return path != nullptr;
}

void entryDeinit() {}

const void* entryFactory(const char* id)
{
    // Only the plug-in factory is offered; any other factory id gets null.
    return id != nullptr && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
}
} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry{ TESSEL_CLAP_VERSION, entryInit, entryDeinit,
                                                             entryFactory };
