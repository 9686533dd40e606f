#pragma once

#include <nlohmann/json.hpp>

// Raises the JSON library's type error for anything but a number (booleans included).
void requireJsonNumber(const nlohmann::json& value);

// A JSON number as an int, its fraction cut off. A value that is not a number (also a boolean) raises the JSON
// library's type error; a number beyond the range of int raises std::out_of_range instead of wrapping around.
int jsonToInt(const nlohmann::json& value);

// A JSON value as a float, read as the library reads it (booleans count as 0 and 1); a number beyond what a float
// holds raises std::out_of_range instead of turning infinite.
float jsonToFloat(const nlohmann::json& value);
