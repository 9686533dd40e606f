#pragma once

#include <string>

// "25.0Hz", "150Hz", "6.5kHz", "20kHz": the form is chosen from |hz| before rounding; the sign is kept.
std::string formatFrequency(float hz);

// Fixed-point text with exactly that many decimals.
std::string toStringWithPrecision(float value, int decimals);
