#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Help-mode texts of one mode panel (the same for all three panels). Each text: title, two line feeds, body.
struct ModeExplanationConfig
{
    std::string solo;
    std::string mute;
    std::string bandpass;
    std::string slope;
    std::string midiChannel;
    std::string gain;
    std::string feedback;
    std::string balance;
    std::string pingPongPan;
    std::string noDelay;
    std::string time;
    std::string characterComboBox;
    std::string characterMix;
    // The character pads, in the order of the ten characters.
    std::string tube;
    std::string bbd;
    std::string saturated;
    std::string pitchShift;
    std::string frequencyShift;
    std::string bitcrusher;
    std::string disperser;
    std::string flanger;
    std::string chorus;
    std::string flutter;
};

// Every help-mode text of the editor.
struct ExplanationConfig
{
    std::string gainIn;
    std::string gainOut;
    std::string peakIn;
    std::string peakOut;
    std::string clip;
    std::string linkModes;
    // "keytracking"
    std::string keytrackingButton;
    std::string keytrackingNoteOffset;
    std::string keytrackingPitchBendDown;
    std::string keytrackingPitchBendUp;
    ModeExplanationConfig mode;
    // "footer"
    std::string bypass;
    std::string bypassA;
    std::string bypassB;
    std::string processingMode;
    std::string mix;
    std::string oversample;
    std::string phase;
    std::string diff;
    // "header"
    std::string menu;
    std::string prev;
    std::string current;
    std::string next;
};

// Every key is required and must hold a string.
void from_json(const nlohmann::json& j, ModeExplanationConfig& config);
void from_json(const nlohmann::json& j, ExplanationConfig& config);

// The built-in texts. Never fails: a text that cannot be read gives empty texts and a message on the error stream.
ExplanationConfig loadExplanationConfig();

// The same from a given JSON text.
ExplanationConfig loadExplanationConfig(const std::string& text);

// The built-in explanation text compiled into the binaries.
std::string getBuiltInExplanationText();
