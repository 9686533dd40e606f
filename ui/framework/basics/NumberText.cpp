/*
 * Formats numbers as text with a fixed count of decimals. formatFrequency chooses Hz or kHz and
 * the number of decimals by the size of the value, keeping its sign.
 */
#include "ui/framework/basics/NumberText.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

std::string toStringWithPrecision(float value, int decimals)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point as '.' whatever the global locale is.
    out.imbue(std::locale::classic());
    // A negative count of decimals is treated as 0.
    out << std::fixed << std::setprecision(decimals < 0 ? 0 : decimals) << value;
    return out.str();
}

std::string formatFrequency(float hz)
{
    const float magnitude = std::abs(hz);
    // The magnitude only chooses the format. For example, 55 gives "55.0Hz", 440 gives "440Hz",
    // 12500 gives "12.5kHz", and 20000 gives "20kHz".
    if (magnitude < 100.0f)
        return toStringWithPrecision(hz, 1) + "Hz";
    if (magnitude < 2000.0f)
        return toStringWithPrecision(hz, 0) + "Hz";
    if (magnitude < 15000.0f)
        return toStringWithPrecision(hz / 1000.0f, 1) + "kHz";
    return toStringWithPrecision(hz / 1000.0f, 0) + "kHz";
}
