/*
 * Turns the editor's JSON theme and layout into a UIConfig through from_json overloads that
 * nlohmann's get_to reaches via read, each nested key pushing its name onto a thread-local path
 * used in messages. Numbers are range-checked, and a value out of range goes to refuse, which
 * throws std::out_of_range unless loadUIConfig has set refusedValues, in which case it records the
 * message and leaves the field untouched. getDefaultUIConfig merges the built-in theme over the
 * built-in layout (parsed once) and converts the result. loadUIConfig converts the user file on
 * top of that default, so a refused key keeps its built-in value, and any exception it catches
 * falls back to the whole default.
 */
#include "processor/settings/UIConfig.h"

#include "processor/files/BoundedFileReading.h"
#include "processor/files/FileSystemPath.h"
#include "processor/files/JsonNumbers.h"
#include "TesselResources.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <vector>
#include <stdexcept>

namespace
{
// The keys from the root to the value being read, for the messages about refused values.
thread_local std::vector<const char*> keysBeingRead;
// Where refused values are reported while loadUIConfig reads a file; without it a refused value ends the conversion.
thread_local std::vector<std::string>* refusedValues = nullptr;

// Push in the constructor, pop in the destructor, so the path stays right when a nested conversion
// throws or a refusal returns early; copying is deleted so each push is matched by exactly one
// pop.
class KeyBeingRead
{
public:
    explicit KeyBeingRead(const char* key) { keysBeingRead.push_back(key); }
    ~KeyBeingRead() { keysBeingRead.pop_back(); }
    KeyBeingRead(const KeyBeingRead&) = delete;
    KeyBeingRead& operator=(const KeyBeingRead&) = delete;
};

// Joins the keys root first, each preceded by "/": keys "header", "colors", "background" give
// "/header/colors/background". The result is empty when nothing is being read.
std::string keyPathBeingRead()
{
    std::string path;
    for (const char* key : keysBeingRead)
        path.append("/").append(key);
    return path;
}

// A value outside its range: reported (the field keeps the value it had) or, with no report, std::out_of_range.
void refuse(const std::string& what)
{
    // The key path is quoted, e.g. "/bloom/knee": 0 is outside (0 to 1, above the lower end.
    std::string message(1, '"');
    message.append(keyPathBeingRead()).append("\": ").append(what);
    // With no report list, as in getDefaultUIConfig or any conversion outside loadUIConfig, a
    // refusal aborts the conversion.
    if (refusedValues == nullptr)
        throw std::out_of_range(message);
    refusedValues->push_back(std::move(message));
}

std::string rangeText(double lowest, double highest)
{
    std::ostringstream text;
    text << lowest << " to " << highest;
    return text.str();
}

bool within(double value, double lowest, double highest)
{
    // Both ends are inclusive, and a non-finite value is never within.
    return std::isfinite(value) && value >= lowest && value <= highest;
}

// The number at the key, as a double; a value that is not a number raises the JSON library's type error.
double numberAtKey(const nlohmann::json& j, const char* key)
{
    // at throws the library's out_of_range when the key is absent, so a missing required number
    // ends the whole conversion rather than being refused.
    const auto& value = j.at(key);
    requireJsonNumber(value);
    return value.get<double>();
}

template <typename T>
void read(const nlohmann::json& j, const char* key, T& value)
{
    // The guard stays alive during the nested from_json, so a refusal inside it, such as a colour
    // channel out of range, names the full path.
    const KeyBeingRead reading(key);
    // get_to picks the from_json overload for the field's type by argument-dependent lookup.
    j.at(key).get_to(value);
}

template <typename T>
void readOptional(const nlohmann::json& j, const char* key, T& value, const T& fallback)
{
    // An absent key assigns the fallback rather than keeping the field's current value, so a user
    // file that omits the key gets the fallback, not the built-in theme's value.
    if (j.contains(key))
        read(j, key, value);
    else
        value = fallback;
}

// A float setting within [lowest, highest] (above lowest when the lower end is open); otherwise refused.
void readBoundedFloat(const nlohmann::json& j, const char* key, float& value, double lowest, double highest,
                      bool lowerEndOpen = false)
{
    const KeyBeingRead reading(key);
    const double v = numberAtKey(j, key);
    // With lowerEndOpen a value equal to lowest is refused: for the knee, 0 is refused and 0.001
    // is accepted.
    if (!within(v, lowest, highest) || (lowerEndOpen && v == lowest))
    {
        refuse(j.at(key).dump() + " is outside " + (lowerEndOpen ? "(" : "") + rangeText(lowest, highest)
               + (lowerEndOpen ? ", above the lower end" : ""));
        // Returning before the assignment leaves the field as it was, which is the built-in value
        // when loadUIConfig reads over the default.
        return;
    }
    value = static_cast<float>(v);
}

// A whole number setting within [lowest, highest], its fraction cut off; otherwise refused.
void readBoundedInt(const nlohmann::json& j, const char* key, int& value, int lowest, int highest)
{
    const KeyBeingRead reading(key);
    // The fraction is cut before the range check: 59999.9 becomes 59999 and passes, 60000.5
    // becomes 60000 and passes, and -0.5 becomes -0, which compares equal to 0 and passes.
    const double v = std::trunc(numberAtKey(j, key));
    if (!within(v, lowest, highest))
    {
        refuse(j.at(key).dump() + " is outside " + rangeText(lowest, highest));
        return;
    }
    value = static_cast<int>(v);
}

double channelAt(const nlohmann::json& j, std::size_t index)
{
    // at(index) throws the library's out_of_range when the array is shorter than index + 1.
    const auto& value = j.at(index);
    requireJsonNumber(value);
    return value.get<double>();
}

std::string resourceText(const char* data, int size)
{
    return std::string(data, static_cast<std::size_t>(size));
}
} // namespace

void from_json(const nlohmann::json& j, Color& color)
{
    // Channels as the framebuffer stores them: 0 to 1, or 0 to 255 in the "uint" form.
    std::array<double, 4> channels{ 0.0, 0.0, 0.0, 1.0 };
    // Only the "uint" form raises the limit to 255; every other form checks channels against 0 to
    // 1.
    double highest = ColorLimits::largestChannel;
    switch (j.size())
    {
    // The hex form returns here, so its channels never go through the range check below.
    case 1:
        color = Color::fromHexString(j.at(0).get<std::string>());
        return;
    case 3:
    case 4:
        // Three elements leave alpha at its preset 1.0.
        for (std::size_t i = 0; i < j.size(); ++i)
            channels[i] = channelAt(j, i);
        break;
    case 5:
    {
        const auto type = j.at(0).get<std::string>();
        // An unknown type word throws instead of being refused, so inside loadUIConfig it drops
        // the whole file.
        if (type != "uint" && type != "float")
            throw std::invalid_argument("Invalid type '" + type + "'");
        for (std::size_t i = 0; i < 4; ++i)
            channels[i] = channelAt(j, i + 1);
        if (type == "uint")
        {
            highest = ColorLimits::largestByteChannel;
            // All four channels are cut, alpha included: ["uint", 255, 128.7, 0, 255] gives 255,
            // 128, 0, 255.
            for (auto& channel : channels)
                channel = std::trunc(channel);
        }
        break;
    }
    default:
        // Arrays of 0, 2 or more than 5 elements fall here.
        throw std::invalid_argument("invalid number of color arguments");
    }

    // One bad channel refuses the whole colour, and the earlier colour stays.
    for (const double channel : channels)
        if (!within(channel, 0.0, highest))
        {
            refuse(j.dump() + " has a channel outside " + rangeText(0.0, highest));
            return;
        }
    // The divisor follows the limit chosen above: "uint" 128 gives 128 / 255, about 0.502, while
    // the float forms divide by 1.
    const float divisor = highest == ColorLimits::largestByteChannel ? 255.0f : 1.0f;
    color = { static_cast<float>(channels[0]) / divisor, static_cast<float>(channels[1]) / divisor,
              static_cast<float>(channels[2]) / divisor, static_cast<float>(channels[3]) / divisor };
}

void from_json(const nlohmann::json& j, ComponentBounds& bounds)
{
    // All four keys are read before any check, so a missing one throws even when another is out of
    // range.
    const double offsetX = numberAtKey(j, "offsetXFactor");
    const double offsetY = numberAtKey(j, "offsetYFactor");
    const double width = numberAtKey(j, "widthFactor");
    const double height = numberAtKey(j, "heightFactor");
    // Offsets must lie in -1 to 1 and sizes in 0 to 2, inclusive; a widthFactor of 2.5 refuses the
    // whole rectangle and keeps the previous four values.
    const bool offsetsFit = within(offsetX, BoundsLimits::lowestOffset, BoundsLimits::highestOffset)
                            && within(offsetY, BoundsLimits::lowestOffset, BoundsLimits::highestOffset);
    const bool sizesFit =
        within(width, 0.0, BoundsLimits::largestSize) && within(height, 0.0, BoundsLimits::largestSize);
    if (!offsetsFit || !sizesFit)
    {
        refuse(j.dump() + " needs offsets from " + rangeText(BoundsLimits::lowestOffset, BoundsLimits::highestOffset)
               + " and sizes from " + rangeText(0.0, BoundsLimits::largestSize));
        return;
    }
    bounds = { static_cast<float>(offsetX), static_cast<float>(offsetY), static_cast<float>(width),
               static_cast<float>(height) };
}

void from_json(const nlohmann::json& j, UIColors& colors)
{
    read(j, "background", colors.background);
    read(j, "backgroundLowerHalf", colors.backgroundLowerHalf);
    read(j, "gridLines", colors.gridLines);
    read(j, "correlationColor", colors.correlationColor);
    read(j, "displayBackground", colors.displayBackground);
    // Omitting "menuSlider" sets yellow even over a default that had another colour.
    readOptional(j, "menuSlider", colors.menuSlider, Color(1.0f, 1.0f, 0.0f, 1.0f));
    read(j, "sliderInOutBackground", colors.sliderInOutBackground);
    read(j, "sliderInOut", colors.sliderInOut);
    read(j, "buttonEnabled", colors.buttonEnabled);
    read(j, "buttonDisabled", colors.buttonDisabled);
    read(j, "tooltipBackground", colors.tooltipBackground);
    read(j, "tooltipText", colors.tooltipText);
    read(j, "tooltipBorder", colors.tooltipBorder);
    read(j, "tooltipTextSecondary", colors.tooltipTextSecondary);
    read(j, "explanationBackground", colors.explanationBackground);
    read(j, "explanationText", colors.explanationText);
}

void from_json(const nlohmann::json& j, DisplayColors& colors)
{
    read(j, "background", colors.background);
    read(j, "gridLines", colors.gridLines);
    read(j, "modeA", colors.modeA);
    read(j, "modeB", colors.modeB);
    read(j, "modeC", colors.modeC);
    read(j, "silenced", colors.silenced);
}

void from_json(const nlohmann::json& j, KeytrackingConfig& config)
{
    {
        // The colour keys are read straight into config.colors fields, not through a
        // KeytrackingColors overload, so this explicit guard supplies the "colors" part of the
        // path.
        const KeyBeingRead reading("colors");
        const auto& colors = j.at("colors");
        read(colors, "buttonKeytracking", config.colors.buttonKeytracking);
        read(colors, "buttonDisabled", config.colors.buttonDisabled);
    }
    read(j, "keytrackingGroup", config.keytrackingGroup);
}

void from_json(const nlohmann::json& j, HeaderColors& colors)
{
    read(j, "background", colors.background);
    read(j, "menuIcon", colors.menuIcon);
    read(j, "titleText", colors.titleText);
    read(j, "arrowIcon", colors.arrowIcon);
    read(j, "presetNameBackground", colors.presetNameBackground);
    read(j, "presetNameText", colors.presetNameText);
    readOptional(j, "menuSlider", colors.menuSlider, Color(1.0f, 1.0f, 0.0f, 1.0f));
    readOptional(j, "menuSliderRail", colors.menuSliderRail, Color(0.266f, 0.26f, 0.237f, 1.0f));
}

void from_json(const nlohmann::json& j, HeaderConfig& config)
{
    read(j, "colors", config.colors);
    read(j, "headerBackground", config.headerBackground);
    read(j, "menuIcon", config.menuIcon);
    read(j, "arrowLeftIcon", config.arrowLeftIcon);
    read(j, "presetName", config.presetName);
    read(j, "arrowRightIcon", config.arrowRightIcon);
}

void from_json(const nlohmann::json& j, FooterColors& colors)
{
    read(j, "background", colors.background);
    // Omitting "backgroundHighlighted" gives transparent black.
    readOptional(j, "backgroundHighlighted", colors.backgroundHighlighted, Color(0.0f, 0.0f, 0.0f, 0.0f));
    read(j, "filler", colors.filler);
    read(j, "buttonDisabled", colors.buttonDisabled);
    read(j, "buttonProcessingMode", colors.buttonProcessingMode);
    read(j, "buttonQuestion", colors.buttonQuestion);
    read(j, "buttonBypass", colors.buttonBypass);
    read(j, "sliderMix", colors.sliderMix);
    // The fallback is the sliderMix value just read from the same object, so this line must stay
    // after the "sliderMix" read.
    readOptional(j, "sliderOversampling", colors.sliderOversampling, colors.sliderMix);
    read(j, "buttonPhaseOff", colors.buttonPhaseOff);
    read(j, "buttonPhasePre", colors.buttonPhasePre);
    read(j, "buttonPhasePost", colors.buttonPhasePost);
    read(j, "buttonDiff", colors.buttonDiff);
    read(j, "labelVersion", colors.labelVersion);
}

void from_json(const nlohmann::json& j, FooterConfig& config)
{
    read(j, "colors", config.colors);
    read(j, "background", config.background);
    read(j, "question", config.question);
    read(j, "version", config.version);
    read(j, "processingMode", config.processingMode);
    read(j, "oversampling", config.oversampling);
    read(j, "mix", config.mix);
    read(j, "phase", config.phase);
    read(j, "filler", config.filler);
    read(j, "diff", config.diff);
    read(j, "bypass", config.bypass);
    read(j, "bypassA", config.bypassA);
    read(j, "bypassB", config.bypassB);
}

void from_json(const nlohmann::json& j, MenuConfig& config)
{
    {
        // The menu's colours sit under "colors" in JSON but are stored directly in MenuConfig.
        const KeyBeingRead reading("colors");
        const auto& colors = j.at("colors");
        read(colors, "background", config.background);
        read(colors, "separatorColor", config.separatorColor);
        read(colors, "button", config.button);
        read(colors, "buttonDisabled", config.buttonDisabled);
        read(colors, "buttonSelected", config.buttonSelected);
        read(colors, "menuSlider", config.menuSlider);
        read(colors, "menuSliderRail", config.menuSliderRail);
    }
    read(j, "leftMenu", config.leftMenu);
    read(j, "presetsGroupsBackground", config.presetsGroupsBackground);
    read(j, "presetsNamesBackground", config.presetsNamesBackground);
    read(j, "themesBackground", config.themesBackground);
    read(j, "presetsButton", config.presetsButton);
    read(j, "savePresetsButton", config.savePresetsButton);
    read(j, "themesButton", config.themesButton);
    read(j, "openFolderButton", config.openFolderButton);
    read(j, "scrollSlider", config.scrollSlider);
}

void from_json(const nlohmann::json& j, TooltipConfig& config)
{
    {
        // Called with the root object, as happens at the end of the UIConfig conversion, this
        // reads the root "colors" object, so the paths read "/colors/tooltipBorder" and so on.
        const KeyBeingRead reading("colors");
        const auto& colors = j.at("colors");
        read(colors, "tooltipBorder", config.tooltipBorder);
        read(colors, "tooltipBackground", config.tooltipBackground);
        read(colors, "tooltipText", config.tooltipText);
        read(colors, "tooltipTextSecondary", config.tooltipTextSecondary);
    }
    // "tooltipDelay" is required, and a missing key throws.
    readBoundedInt(j, "tooltipDelay", config.tooltipDelay, 0, TimingLimits::longestMilliseconds);
    // An absent duration resets the value to 150 ms rather than keeping the earlier value.
    if (j.contains("tooltipTweenDuration"))
        readBoundedInt(j, "tooltipTweenDuration", config.tooltipTweenDuration, 0, TimingLimits::longestMilliseconds);
    else
        config.tooltipTweenDuration = 150;
}

void from_json(const nlohmann::json& j, BloomConfig& config)
{
    // Unlike readOptional, an absent bloom key leaves the field as it was.
    if (j.contains("threshold"))
        readBoundedFloat(j, "threshold", config.threshold, 0.0, BloomLimits::highestThreshold);
    if (j.contains("knee"))
        readBoundedFloat(j, "knee", config.knee, 0.0, BloomLimits::widestKnee, true);
    if (j.contains("intensity"))
        readBoundedFloat(j, "intensity", config.intensity, 0.0, BloomLimits::highestIntensity);
}

void from_json(const nlohmann::json& j, UIModeConfig& config)
{
    // The four fixed colours of UIModeConfig are never touched here.
    read(j, "backgroundBandpass", config.backgroundBandpass);
    read(j, "backgroundDelayType", config.backgroundDelayType);
    read(j, "backgroundDelayCharacter", config.backgroundDelayCharacter);
    read(j, "backgroundBandpassLeft", config.backgroundBandpassLeft);
    read(j, "bandpassComponent", config.bandpassComponent);
    read(j, "soloButton", config.soloButton);
    read(j, "muteButton", config.muteButton);
    read(j, "slopeComboBox", config.slopeComboBox);
    read(j, "keytrackingMidiChannelComboBox", config.keytrackingMidiChannelComboBox);
    read(j, "gainSlider", config.gainSlider);
    read(j, "backgroundTimeSelection", config.backgroundTimeSelection);
    read(j, "freeTimeButton", config.freeTimeButton);
    read(j, "straightButton", config.straightButton);
    read(j, "dottedButton", config.dottedButton);
    read(j, "tripletButton", config.tripletButton);
    read(j, "feedbackSlider", config.feedbackSlider);
    read(j, "timeSlider", config.timeSlider);
    read(j, "panStrip", config.panStrip);
    read(j, "backgroundCharacterParameters", config.backgroundCharacterParameters);
    read(j, "characterComboBox", config.characterComboBox);
    read(j, "characterPad", config.characterPad);
    read(j, "characterMixSlider", config.characterMixSlider);
}

void from_json(const nlohmann::json& j, UIConfig& config)
{
    read(j, "colors", config.colors);

    {
        // The library's own errors for a value that is not an array, holds fewer than two elements or something
        // other than numbers; a size outside 1 to maximumWindowExtent is refused as a whole.
        const KeyBeingRead reading("initialWindowSize");
        const auto& size = j.at("initialWindowSize");
        (void)size.get<nlohmann::json::array_t>();
        // Both sides are cut before the check: [800.9, 600] gives 800 x 600, while [0.5, 600] cuts
        // the width to 0, refuses the pair and keeps both previous sides.
        const double width = std::trunc(channelAt(size, 0));
        const double height = std::trunc(channelAt(size, 1));
        if (within(width, 1.0, maximumWindowExtent) && within(height, 1.0, maximumWindowExtent))
            config.initialWindowSize = { static_cast<int>(width), static_cast<int>(height) };
        else
            refuse(size.dump() + " needs a width and a height from 1 to " + std::to_string(maximumWindowExtent));
    }

    // An absent key leaves the scaling factor as it was.
    if (j.contains("customUiScalingFactor"))
        readBoundedFloat(j, "customUiScalingFactor", config.customUiScalingFactor, 0.0, maximumUiScalingFactor, true);

    read(j, "backgroundGainInSlider", config.backgroundGainInSlider);
    read(j, "peakTextDisplayIn", config.peakTextDisplayIn);
    read(j, "sliderGainIn", config.sliderGainIn);
    read(j, "backgroundDisplay", config.backgroundDisplay);
    read(j, "display", config.display);
    read(j, "displayColors", config.displayColors);
    read(j, "backgroundGainOutSlider", config.backgroundGainOutSlider);
    read(j, "peakTextDisplayOut", config.peakTextDisplayOut);
    read(j, "sliderGainOut", config.sliderGainOut);
    read(j, "backgroundLowerHalf", config.backgroundLowerHalf);
    read(j, "truePeakClipButton", config.truePeakClipButton);
    read(j, "buttonLink", config.buttonLink);
    read(j, "modeA", config.modeA);
    read(j, "modeB", config.modeB);
    read(j, "modeC", config.modeC);
    read(j, "keytracking", config.keytracking);
    read(j, "mode", config.mode);
    read(j, "header", config.header);
    read(j, "footer", config.footer);
    read(j, "menu", config.menu);
    read(j, "explanationDisplay", config.explanationDisplay);
    // Tooltip fields are read from the root without a key guard, so their refusals read
    // "/tooltipDelay" or "/colors/...".
    j.get_to(config.tooltip);
    // An absent "bloom" keeps the earlier bloom values whole.
    if (j.contains("bloom"))
        read(j, "bloom", config.bloom);
}

std::string getBuiltInThemeText()
{
    return resourceText(TesselResources::plugin_ui_default_json, TesselResources::plugin_ui_default_jsonSize);
}

std::string getBuiltInLayoutText()
{
    return resourceText(TesselResources::plugin_ui_layout_json, TesselResources::plugin_ui_layout_jsonSize);
}

const nlohmann::json& getDefaultLayoutJson()
{
    // A function-local static is initialised on the first call, thread-safely. If parsing throws,
    // the exception leaves this call and the next call tries again.
    static const nlohmann::json layout = nlohmann::json::parse(getBuiltInLayoutText());
    return layout;
}

UIConfig getDefaultUIConfig()
{
    try
    {
        const auto theme = nlohmann::json::parse(getBuiltInThemeText());
        // Copied so merge_patch leaves the cached layout untouched.
        auto merged = getDefaultLayoutJson();
        // JSON Merge Patch: theme keys replace layout keys, objects merge recursively, and a null
        // in the theme deletes the key.
        merged.merge_patch(theme);
        UIConfig config;
        // refusedValues is null here, so a built-in value out of range throws and lands in the
        // catch below.
        merged.get_to(config);
        return config;
    }
    catch (const std::exception& e)
    {
        std::cerr << "getting Default UI Config Error: " << e.what() << std::endl;
    }
    // Only reached with broken built-in texts: still a window the editor can open.
    UIConfig config;
    // Only the window size is set; every other field keeps its in-class default.
    config.initialWindowSize = { 512, 456 };
    return config;
}

UIConfig loadUIConfig(const std::string& path)
{
    std::error_code ec;
    // The error_code overload does not throw, and an error makes exists return false, so an
    // unreadable path also yields the default.
    if (path.empty() || !std::filesystem::exists(toFileSystemPath(path), ec))
        return getDefaultUIConfig();

    // The heading is printed again before each message, once per refused value or once for a
    // caught exception.
    const auto reportHead = [&path] { std::cout << "error parsing json file at " << std::quoted(path) << ".\n"; };
    std::vector<std::string> refused;
    try
    {
        // A value outside its range keeps the built-in value for its key; the rest of the file still applies.
        auto config = getDefaultUIConfig();
        const auto document = readJsonFile(path, FileSizeLimit::theme);
        // Set only after the default is built, so a bad built-in value still throws instead of
        // being reported as the user's.
        refusedValues = &refused;
        // The destructor clears the pointer on both return and throw, so later conversions on this
        // thread never write into this local vector.
        struct ReportEnd
        {
            ~ReportEnd() { refusedValues = nullptr; }
        } reportEnd;
        // A missing key or wrong type throws here and drops the whole file, including values
        // already refused.
        document.get_to(config);
        // Reports are printed only after the conversion has completed; when it throws, only the
        // exception message appears.
        for (const auto& what : refused)
        {
            reportHead();
            std::cout << what << "\nUse the built-in value for this key.\n";
        }
        return config;
    }
    catch (const std::exception& e)
    {
        reportHead();
        std::cout << e.what() << "\nUse default ui config.\n";
    }
    // Reached only after a caught exception; the default is built again from the built-in texts.
    return getDefaultUIConfig();
}
