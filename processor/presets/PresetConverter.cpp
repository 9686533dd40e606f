/*
 * Converts between the parameter tree and a flat JSON object keyed by parameter identifier.
 * makeParameterIdList fixes the key order from the global, mode and keytracking tables. writeState
 * stores each value as a number and adds the newest version and the group "User". applyState keeps
 * only the numeric members, through jsonNumbersToMap, then snaps each value into its range and
 * sets it with host notification.
 */
#include "processor/presets/PresetConverter.h"

#include "processor/parameters/ModeParameterTable.h"
#include "processor/parameters/GlobalParameterTable.h"

#include <algorithm>
#include <cfloat>
#include <iostream>

namespace
{
const std::vector<std::string>& parameterIdList()
{
    // Built once on first use; initialisation of a function-local static is thread-safe, and later
    // calls share the same list.
    static const std::vector<std::string> ids = makeParameterIdList();
    return ids;
}
} // namespace

std::vector<std::string> makeParameterIdList()
{
    std::vector<std::string> ids;
    // Globals flagged savedAfterModes are held back here and appended after mode C, before
    // keytracking.
    for (const auto& info : globalParameterInfos)
        if (!info.savedAfterModes)
            ids.emplace_back(info.id);
    for (const char* letter : modeLetters)
        for (const auto& info : modeParameterInfos)
            ids.push_back(modeParameterId(letter, info.suffix));
    for (const auto& info : globalParameterInfos)
        if (info.savedAfterModes)
            ids.emplace_back(info.id);
    for (const auto& info : keytrackingParameterInfos)
        ids.emplace_back(info.id);
    return ids;
}

std::map<std::string, float> jsonNumbersToMap(const nlohmann::json& value)
{
    std::map<std::string, float> numbers;
    const auto add = [&numbers](const std::string& key, const nlohmann::json& item)
    {
        // Numbers beyond the float range land on its ends instead of being undefined.
        if (item.is_number())
            numbers[key] = static_cast<float>(
                std::clamp(item.get<double>(), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    };
    if (value.is_object())
    {
        for (const auto& [key, item] : value.items())
            add(key, item);
    }
    else if (value.is_array())
    {
        for (size_t i = 0; i < value.size(); ++i)
            add(std::to_string(i), value[i]);
    }
    else if (!value.is_null())
    {
        // A lone number is stored under the empty key; null gives an empty map.
        add({}, value);
    }
    return numbers;
}

void PresetConverter::writeState(nlohmann::json& state, const APVTSInterface& apvts)
{
    if (state.is_null())
        state = nlohmann::json::object();
    for (const auto& id : parameterIdList())
        state[id] = static_cast<double>(apvts.getParameterValue(id));
    // The last entry of the supported list is taken as the version being written.
    state["version"] = getSupportedVersions().back();
    state["group"] = "User";
}

void PresetConverter::applyState(const nlohmann::json& state, APVTSInterface& apvts)
{
    const auto numbers = jsonNumbersToMap(state);
    for (const auto& id : parameterIdList())
    {
        const auto found = numbers.find(id);
        if (found == numbers.end())
        {
            std::cerr << "no key '" << id << "' found" << std::endl;
            // A missing key only logs and leaves that parameter as it was, so a partial file still
            // applies what it has.
            continue;
        }
        auto* parameter = apvts.getParameter(id);
        if (parameter == nullptr)
        {
            std::cerr << "no parameter for key '" << id << "' in apvts" << std::endl;
            continue;
        }
        const auto& range = parameter->getNormalisableRange();
        // snapToLegalValue limits the number to the range before it is mapped to 0..1, so a stored
        // 1e30 lands on the range's end.
        parameter->setValueNotifyingHost(range.convertTo0to1(range.snapToLegalValue(found->second)));
    }
}

std::vector<std::string> PresetConverter::getSupportedVersions() const
{
    return { "v1.0.0" };
}

std::vector<std::string> PresetConverter::getParameterIds() const
{
    return makeParameterIdList();
}
