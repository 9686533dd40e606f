#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Value-to-text functions of the mode parameters, and for each a text-to-value function that reads back what
// it writes (so that a host's text entry round-trips). The maximum length is ignored: texts are never cut.
juce::String percentValueToText(float value, int maxLength);                // "40.0 %"
juce::String percentFineValueToText(float value, int maxLength);            // "1.50 %"
juce::String millisecondsValueToText(float value, int maxLength);           // "2.00 ms"
juce::String hertzValueToText(float value, int maxLength);                  // "0.5 Hz"
juce::String integerValueToText(float value, int maxLength);                // "8"
juce::String plainValueToText(float value, int maxLength);                  // "1.50"
juce::String semitonesValueToText(float value, int maxLength);              // "0.00 st"
juce::String frequencyValueToText(float value, int maxLength);              // "150Hz", "6.5kHz"
juce::String freeTimeValueToText(float value, int maxLength);               // "375ms", "10.0ms"
juce::String panValueToText(float value, int maxLength);                    // "C", "L50", "R33.3"
std::function<juce::String(float, int)> makeGainValueToText(float minimum); // "-inf dB" at the minimum, "0.00 dB"

float percentTextToValue(const juce::String& text);                           // "40 %" -> 0.4
float numberTextToValue(const juce::String& text);                            // leading number, unit ignored
float frequencyTextToValue(const juce::String& text);                         // "6.5kHz" -> 6500
float panTextToValue(const juce::String& text);                               // "L50" -> -0.5
std::function<float(const juce::String&)> makeGainTextToValue(float minimum); // "-inf dB" -> minimum

// Nearest whole number, halves to even, independent of the floating-point environment.
double roundHalfEven(double value);
