/*
 * Built once from the processor's parameter list. Entries keep the processor's order, so index i
 * is the processor's i-th parameter, and byId is a sorted copy used to binary-search from a CLAP
 * id to that index. Values cross to the host in plain units through each RangedAudioParameter's
 * range; a parameter that is not ranged is shown as plain 0 to 1, equal to its normalised value.
 * Only getInfo checks its index; the other index-taking methods expect an index from indexOf or
 * below count().
 */
#include "plugin/clap/ClapParameterMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
void copyText(char* destination, size_t size, const juce::String& text)
{
    if (size == 0)
        return;
    // At most size-1 bytes are copied and the result is always terminated.
    std::strncpy(destination, text.toRawUTF8(), size - 1);
    destination[size - 1] = '\0';
}
} // namespace

ClapParameterMap::ClapParameterMap(juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    entries.reserve(static_cast<size_t>(parameters.size()));
    for (auto* parameter : parameters)
    {
        Entry entry;
        entry.parameter = parameter;
        entry.ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        // A parameter that is not ranged uses its name, cut to 256 characters, as its identifier,
        // so renaming it changes its id.
        const auto identifier = entry.ranged != nullptr ? entry.ranged->getParameterID() : parameter->getName(256);
        entry.id = makeId(identifier);
        // Choice, int and bool parameters are reported as stepped.
        entry.stepped = dynamic_cast<juce::AudioParameterChoice*>(parameter) != nullptr
                        || dynamic_cast<juce::AudioParameterInt*>(parameter) != nullptr
                        || dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr;
        // Taking the size before push_back records the index this entry is about to get.
        byId.emplace_back(entry.id, entries.size());
        entries.push_back(entry);
    }
    std::sort(byId.begin(), byId.end());
    // After sorting, equal ids sit next to each other, so one adjacent scan finds any collision,
    // and construction then throws.
    if (std::adjacent_find(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first == b.first; })
        != byId.end())
        throw std::logic_error("two parameter identifiers give the same CLAP id");
}

clap_id ClapParameterMap::makeId(const juce::String& identifier)
{
    // 32-bit FNV-1a over the identifier's UTF-8 bytes: the id stays the same as long as the identifier does.
    uint32_t hash = 2166136261u;
    for (const char* c = identifier.toRawUTF8(); *c != '\0'; ++c)
    {
        hash ^= static_cast<uint8_t>(*c);
        hash *= 16777619u;
    }
    // CLAP_INVALID_ID is the largest 32-bit value, so a hash landing on it moves down by one. A
    // collision this causes is still caught by the constructor.
    return hash == CLAP_INVALID_ID ? hash - 1 : hash;
}

std::vector<clap_id> ClapParameterMap::ids() const
{
    std::vector<clap_id> result;
    result.reserve(entries.size());
    for (const auto& entry : entries)
        result.push_back(entry.id);
    return result;
}

std::optional<size_t> ClapParameterMap::indexOf(clap_id id) const
{
    // Pairing the id with index 0 makes lower_bound land on the first pair with that id, if any.
    const auto found = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, size_t{ 0 }));
    if (found == byId.end() || found->first != id)
        return std::nullopt;
    return found->second;
}

bool ClapParameterMap::getInfo(uint32_t index, clap_param_info_t& info) const
{
    if (index >= entries.size())
        return false;
    const auto& entry = entries[index];
    info = {};
    info.id = entry.id;
    // Every parameter is automatable.
    info.flags = static_cast<clap_param_info_flags>(CLAP_PARAM_IS_AUTOMATABLE)
                 | (entry.stepped ? static_cast<clap_param_info_flags>(CLAP_PARAM_IS_STEPPED) : 0u);
    info.cookie = nullptr;
    // The name is limited to CLAP_NAME_SIZE-1 characters and then to the buffer's size in bytes.
    copyText(info.name, sizeof(info.name), entry.parameter->getName(CLAP_NAME_SIZE - 1));
    copyText(info.module, sizeof(info.module), {});
    if (entry.ranged != nullptr)
    {
        const auto& range = entry.ranged->getNormalisableRange();
        info.min_value = range.start;
        info.max_value = range.end;
    }
    else
    {
        info.min_value = 0.0;
        info.max_value = 1.0;
    }
    // With a linear -60 to 0 range, a default of 0.5 is reported as -30.
    info.default_value = toPlain(index, entry.parameter->getDefaultValue());
    return true;
}

double ClapParameterMap::toPlain(size_t index, float normalised) const
{
    const auto& entry = entries[index];
    const float clamped = juce::jlimit(0.0f, 1.0f, normalised);
    return entry.ranged != nullptr ? static_cast<double>(entry.ranged->convertFrom0to1(clamped)) : clamped;
}

float ClapParameterMap::toNormalised(size_t index, double plainValue) const
{
    const auto& entry = entries[index];
    // Here plain equals normalised, clamped to 0 to 1.
    if (entry.ranged == nullptr)
        return juce::jlimit(0.0f, 1.0f, static_cast<float>(plainValue));
    const auto& range = entry.ranged->getNormalisableRange();
    // Out-of-range values are clamped first. Example: 5 on a -60 to 0 range becomes 0, which is
    // normalised 1.
    const float clamped = juce::jlimit(range.start, range.end, static_cast<float>(plainValue));
    return entry.ranged->convertTo0to1(clamped);
}

double ClapParameterMap::plainValue(size_t index) const
{
    return toPlain(index, entries[index].parameter->getValue());
}

juce::String ClapParameterMap::valueToText(size_t index, double plainValue, int maximumLength) const
{
    return entries[index].parameter->getText(toNormalised(index, plainValue), maximumLength);
}

std::optional<double> ClapParameterMap::textToValue(size_t index, const juce::String& text) const
{
    const float normalised = entries[index].parameter->getValueForText(text);
    // A non-finite result from the parameter's parser means the text did not convert.
    if (!std::isfinite(normalised))
        return std::nullopt;
    return toPlain(index, normalised);
}

void ClapParameterMap::applyFromHost(size_t index, double plainValue) const
{
    if (!std::isfinite(plainValue))
        return;
    auto* parameter = entries[index].parameter;
    const float normalised = toNormalised(index, plainValue);
    // setValue changes the value without a host notification, and the listener call then updates
    // the parameter's listeners with the same value.
    parameter->setValue(normalised);
    parameter->sendValueChangedMessageToListeners(normalised);
}
