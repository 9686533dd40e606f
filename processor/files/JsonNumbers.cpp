/*
 * Converts JSON values to int and float with explicit range checks, instead of letting a value
 * wrap around or overflow to infinity.
 */
#include "processor/files/JsonNumbers.h"

#include <cmath>
#include <limits>
#include <stdexcept>

void requireJsonNumber(const nlohmann::json& value)
{
    // The library would quietly read true and false as 1 and 0.
    if (!value.is_number())
        throw nlohmann::json::type_error::create(302, std::string("type must be number, but is ") + value.type_name(),
                                                 &value);
}

int jsonToInt(const nlohmann::json& value)
{
    requireJsonNumber(value);
    if (value.is_number_integer())
    {
        // Integers also arrive as unsigned or 64-bit values; compare before narrowing.
        if (value.is_number_unsigned())
        {
            // Example: 3000000000 arrives as an unsigned value above INT_MAX, so it falls through
            // to the out_of_range throw.
            if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return static_cast<int>(value.get<std::uint64_t>());
        }
        else
        {
            const auto v = value.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return static_cast<int>(v);
        }
        throw std::out_of_range("number " + value.dump() + " is out of range");
    }

    // Truncates toward zero before the range test: 2147483647.9 becomes 2147483647 and is
    // accepted, and -3.7 becomes -3.
    const double v = std::trunc(value.get<double>());
    if (!std::isfinite(v) || v < static_cast<double>(std::numeric_limits<int>::min())
        || v > static_cast<double>(std::numeric_limits<int>::max()))
        throw std::out_of_range("number " + value.dump() + " is out of range");
    return static_cast<int>(v);
}

float jsonToFloat(const nlohmann::json& value)
{
    const double v = value.get<double>();
    // The negated comparison also refuses NaN, which compares false, along with the infinities.
    if (!(std::abs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw std::out_of_range("number " + value.dump() + " is out of range");
    return static_cast<float>(v);
}
