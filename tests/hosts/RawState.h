#pragma once

#include "PluginLoader.h"

#include <cstdint>
#include <cstring>
#include <string>

// The plug-in's own state block inside the host format's state: VST3 keeps it (followed by JUCE's private
// trailer) as the component state; LV2 keeps it base64-encoded as the "StateString" property of a Turtle preset.
inline std::string rawStateOf(juce::AudioPluginInstance& plugin, PluginFormat format)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation(hostState);
    juce::MemoryBlock raw;
    if (format == PluginFormat::vst3)
    {
        const auto xml =
            juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
        if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
            return {};
        raw.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText());
        // Trailer: int64 0, private data, int64 size of the private data, "JUCEPrivateData".
        const std::string magic = "JUCEPrivateData";
        std::string bytes(static_cast<const char*>(raw.getData()), raw.getSize());
        if (bytes.size() >= magic.size() + 16 && bytes.compare(bytes.size() - magic.size(), magic.size(), magic) == 0)
        {
            int64_t privateSize = 0;
            std::memcpy(&privateSize, bytes.data() + bytes.size() - magic.size() - 8, 8);
            bytes.resize(bytes.size() - magic.size() - 8 - static_cast<size_t>(privateSize) - 8);
        }
        return bytes;
    }
    const auto text = hostState.toString();
    const juce::String key = "StateString> \"";
    const int start = text.indexOf(key);
    if (start < 0)
        return {};
    const int end = text.indexOfChar(start + key.length(), '"');
    raw.fromBase64Encoding(text.substring(start + key.length(), end));
    return std::string(static_cast<const char*>(raw.getData()), raw.getSize());
}

// Hands the plug-in exactly these bytes as its state block, through the host format.
inline void setRawState(juce::AudioPluginInstance& plugin, PluginFormat format, const std::string& bytes)
{
    juce::MemoryBlock raw(bytes.data(), bytes.size());
    juce::MemoryBlock hostState;
    if (format == PluginFormat::vst3)
    {
        juce::XmlElement xml("VST3PluginState");
        xml.createNewChildElement("IComponent")->addTextElement(raw.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary(xml, hostState);
    }
    else
    {
        plugin.getStateInformation(hostState);
        auto text = hostState.toString();
        const juce::String key = "StateString> \"";
        const int start = text.indexOf(key) + key.length();
        const int end = text.indexOfChar(start, '"');
        text = text.replaceSection(start, end - start, raw.toBase64Encoding());
        hostState.replaceAll(text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    plugin.setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
}
