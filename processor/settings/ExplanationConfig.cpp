/*
 * Turns the explanation JSON into the help texts: each text comes from one required string key,
 * nested objects hold the mode panel, character pads, keytracking, header and footer, and the
 * loader falls back to empty texts on any failure. The built-in text comes from the compiled
 * resources.
 */
#include "processor/settings/ExplanationConfig.h"

#include "TesselResources.h"

#include <iostream>

namespace
{
// at throws when the key is missing and get throws when its value is not a string, so one bad key
// fails the whole load.
void read(const nlohmann::json& j, const char* key, std::string& text)
{
    text = j.at(key).get<std::string>();
}
} // namespace

void from_json(const nlohmann::json& j, ModeExplanationConfig& config)
{
    read(j, "solo", config.solo);
    read(j, "mute", config.mute);
    read(j, "bandpass", config.bandpass);
    read(j, "slope", config.slope);
    read(j, "midiChannel", config.midiChannel);
    read(j, "gain", config.gain);
    read(j, "feedback", config.feedback);
    read(j, "balance", config.balance);
    read(j, "pingPongPan", config.pingPongPan);
    read(j, "noDelay", config.noDelay);
    read(j, "time", config.time);
    read(j, "characterComboBox", config.characterComboBox);
    read(j, "characterMix", config.characterMix);

    // The ten pad texts sit in their own "characterPads" object inside the mode object, not beside
    // the other mode keys.
    const auto& pads = j.at("characterPads");
    read(pads, "tube", config.tube);
    read(pads, "bbd", config.bbd);
    read(pads, "saturated", config.saturated);
    read(pads, "pitchShift", config.pitchShift);
    read(pads, "frequencyShift", config.frequencyShift);
    read(pads, "bitcrusher", config.bitcrusher);
    read(pads, "disperser", config.disperser);
    read(pads, "flanger", config.flanger);
    read(pads, "chorus", config.chorus);
    read(pads, "flutter", config.flutter);
}

void from_json(const nlohmann::json& j, ExplanationConfig& config)
{
    read(j, "gainIn", config.gainIn);
    read(j, "gainOut", config.gainOut);
    read(j, "peakIn", config.peakIn);
    read(j, "peakOut", config.peakOut);
    read(j, "clip", config.clip);
    read(j, "linkModes", config.linkModes);

    const auto& keytracking = j.at("keytracking");
    read(keytracking, "keytrackingButton", config.keytrackingButton);
    read(keytracking, "keytrackingNoteOffset", config.keytrackingNoteOffset);
    read(keytracking, "keytrackingPitchBendDown", config.keytrackingPitchBendDown);
    read(keytracking, "keytrackingPitchBendUp", config.keytrackingPitchBendUp);

    // The mode panel's texts come from the ModeExplanationConfig overload above, found through
    // get_to.
    j.at("mode").get_to(config.mode);

    const auto& header = j.at("header");
    read(header, "menu", config.menu);
    read(header, "prev", config.prev);
    read(header, "current", config.current);
    read(header, "next", config.next);

    const auto& footer = j.at("footer");
    read(footer, "bypass", config.bypass);
    read(footer, "bypassA", config.bypassA);
    read(footer, "bypassB", config.bypassB);
    read(footer, "processingMode", config.processingMode);
    read(footer, "mix", config.mix);
    read(footer, "oversample", config.oversample);
    read(footer, "phase", config.phase);
    read(footer, "diff", config.diff);
}

ExplanationConfig loadExplanationConfig(const std::string& text)
{
    try
    {
        // Filled in place: a failure part way leaves this copy half read, and it is dropped in
        // favour of an all-empty config.
        ExplanationConfig config;
        nlohmann::json::parse(text).get_to(config);
        std::cout << "explanation config successfully loaded\n";
        return config;
    }
    catch (const std::exception& e)
    {
        // Reported on the error stream, unlike the editor and plugin settings, which print their
        // failures on standard output.
        std::cerr << "could not load explanation config\n" << e.what() << std::endl;
    }
    return {};
}

ExplanationConfig loadExplanationConfig()
{
    return loadExplanationConfig(getBuiltInExplanationText());
}

std::string getBuiltInExplanationText()
{
    // Built from pointer and size, so the resource needs no terminating zero and keeps any zero
    // bytes it holds.
    return std::string(TesselResources::explanation_default_json,
                       static_cast<std::size_t>(TesselResources::explanation_default_jsonSize));
}
