#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

// Loads the built Tessel bundles through JUCE's own hosting classes.
enum class PluginFormat
{
    vst3,
    lv2
};

inline const char* formatName(PluginFormat format)
{
    return format == PluginFormat::vst3 ? "VST3" : "LV2";
}

// Pumps messages until the condition holds or the time is up; returns whether it holds. Notifications from
// the plug-in arrive asynchronously, later on a loaded machine.
template <typename Condition>
bool pumpMessagesUntil(Condition condition, int timeoutMilliseconds = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

// The bundle the tests load: this build's, or another build's of the same sources when TESSEL_ARTEFACTS names its
// artefacts folder (scripts/run-asan-tests.sh points it at the sanitizer build's).
inline juce::File tesselBundle(PluginFormat format)
{
    const auto artefacts = juce::SystemStats::getEnvironmentVariable("TESSEL_ARTEFACTS", {});
    if (artefacts.isEmpty())
        return juce::File(format == PluginFormat::vst3 ? TESSEL_VST3_BUNDLE : TESSEL_LV2_BUNDLE);
    return juce::File(artefacts).getChildFile(format == PluginFormat::vst3 ? "VST3/Tessel.vst3" : "LV2/Tessel.lv2");
}

inline std::unique_ptr<juce::AudioPluginInstance> loadTessel(PluginFormat format, double sampleRate = 48000.0,
                                                             int blockSize = 512)
{
    juce::OwnedArray<juce::PluginDescription> found;
    std::unique_ptr<juce::AudioPluginFormat> host;
    if (format == PluginFormat::vst3)
    {
        host = std::make_unique<juce::VST3PluginFormat>();
        host->findAllTypesForFile(found, tesselBundle(format).getFullPathName());
    }
    else
    {
        host = std::make_unique<juce::LV2PluginFormat>();
        const auto folder = tesselBundle(format).getParentDirectory();
        for (const auto& uri : host->searchPathsForPlugins(juce::FileSearchPath(folder.getFullPathName()), true, false))
            if (uri == TESSEL_LV2_URI)
                host->findAllTypesForFile(found, uri);
    }
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = host->createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
    return instance;
}
