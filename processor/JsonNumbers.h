#pragma once

#include <nlohmann/json.hpp>

// A JSON number as an int, its fraction cut off. A value that is not a number raises the JSON library's type
// error; a number beyond the range of int raises std::out_of_range instead of wrapping around.
int jsonToInt(const nlohmann::json& value);
