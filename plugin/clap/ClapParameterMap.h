#pragma once

#include "plugin/clap/ClapExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

// The processor's parameters as the host sees them: a stable id made from each parameter's identifier, the plain
// value range (the parameter's own units: dB, Hz, ms, choice index, 0 or 1) and the processor's text conversions.
class ClapParameterMap
{
public:
    explicit ClapParameterMap(juce::AudioProcessor& processor);

    static clap_id makeId(const juce::String& identifier);

    uint32_t count() const { return static_cast<uint32_t>(entries.size()); }
    bool getInfo(uint32_t index, clap_param_info_t& info) const;

    // The parameter's index in the processor's list, or nothing for an unknown id.
    std::optional<size_t> indexOf(clap_id id) const;
    clap_id idAt(size_t index) const { return entries[index].id; }
    std::vector<clap_id> ids() const;

    double plainValue(size_t index) const;
    double toPlain(size_t index, float normalised) const;
    float toNormalised(size_t index, double plainValue) const;
    juce::String valueToText(size_t index, double plainValue, int maximumLength) const;
    std::optional<double> textToValue(size_t index, const juce::String& text) const;

    // Sets a value from the host: no change notification goes back to the host. Non-finite values are ignored.
    void applyFromHost(size_t index, double plainValue) const;

private:
    struct Entry
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        juce::RangedAudioParameter* ranged = nullptr;
        clap_id id = CLAP_INVALID_ID;
        bool stepped = false;
    };

    std::vector<Entry> entries;
    std::vector<std::pair<clap_id, size_t>> byId; // sorted by id
};
