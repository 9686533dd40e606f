#include "processor/settings/UIConfig.h"

#include "processor/files/FileSystemPath.h"
#include "processor/files/JsonNumbers.h"
#include "TesselResources.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <stdexcept>

namespace
{
template <typename T>
void read(const nlohmann::json& j, const char* key, T& value)
{
    j.at(key).get_to(value);
}

template <typename T>
void readOptional(const nlohmann::json& j, const char* key, T& value, const T& fallback)
{
    if (j.contains(key))
        j.at(key).get_to(value);
    else
        value = fallback;
}

float numberAt(const nlohmann::json& j, std::size_t index)
{
    const auto& value = j.at(index);
    requireJsonNumber(value);
    return value.get<float>();
}

std::string resourceText(const char* data, int size)
{
    return std::string(data, static_cast<std::size_t>(size));
}
} // namespace

void from_json(const nlohmann::json& j, Color& color)
{
    switch (j.size())
    {
    case 1:
        color = Color::fromHexString(j.at(0).get<std::string>());
        return;
    case 3:
        color = { numberAt(j, 0), numberAt(j, 1), numberAt(j, 2), 1.0f };
        return;
    case 4:
        color = { numberAt(j, 0), numberAt(j, 1), numberAt(j, 2), numberAt(j, 3) };
        return;
    case 5:
    {
        const auto type = j.at(0).get<std::string>();
        if (type == "uint")
        {
            const auto channel = [&j](std::size_t i) { return static_cast<float>(jsonToInt(j.at(i))) / 255.0f; };
            color = { channel(1), channel(2), channel(3), channel(4) };
        }
        else if (type == "float")
        {
            color = { numberAt(j, 1), numberAt(j, 2), numberAt(j, 3), numberAt(j, 4) };
        }
        else
        {
            throw std::invalid_argument("Invalid type '" + type + "'");
        }
        return;
    }
    default:
        throw std::invalid_argument("invalid number of color arguments");
    }
}

void from_json(const nlohmann::json& j, ComponentBounds& bounds)
{
    read(j, "offsetXFactor", bounds.offsetXFactor);
    read(j, "offsetYFactor", bounds.offsetYFactor);
    read(j, "widthFactor", bounds.widthFactor);
    read(j, "heightFactor", bounds.heightFactor);
}

void from_json(const nlohmann::json& j, UIColors& colors)
{
    read(j, "background", colors.background);
    read(j, "backgroundLowerHalf", colors.backgroundLowerHalf);
    read(j, "gridLines", colors.gridLines);
    read(j, "correlationColor", colors.correlationColor);
    read(j, "displayBackground", colors.displayBackground);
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
    const auto& colors = j.at("colors");
    read(colors, "buttonKeytracking", config.colors.buttonKeytracking);
    read(colors, "buttonDisabled", config.colors.buttonDisabled);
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
    readOptional(j, "backgroundHighlighted", colors.backgroundHighlighted, Color(0.0f, 0.0f, 0.0f, 0.0f));
    read(j, "filler", colors.filler);
    read(j, "buttonDisabled", colors.buttonDisabled);
    read(j, "buttonProcessingMode", colors.buttonProcessingMode);
    read(j, "buttonQuestion", colors.buttonQuestion);
    read(j, "buttonBypass", colors.buttonBypass);
    read(j, "sliderMix", colors.sliderMix);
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
    const auto& colors = j.at("colors");
    read(colors, "background", config.background);
    read(colors, "separatorColor", config.separatorColor);
    read(colors, "button", config.button);
    read(colors, "buttonDisabled", config.buttonDisabled);
    read(colors, "buttonSelected", config.buttonSelected);
    read(colors, "menuSlider", config.menuSlider);
    read(colors, "menuSliderRail", config.menuSliderRail);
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
    const auto& colors = j.at("colors");
    read(colors, "tooltipBorder", config.tooltipBorder);
    read(colors, "tooltipBackground", config.tooltipBackground);
    read(colors, "tooltipText", config.tooltipText);
    read(colors, "tooltipTextSecondary", config.tooltipTextSecondary);
    config.tooltipDelay = jsonToInt(j.at("tooltipDelay"));
    config.tooltipTweenDuration = j.contains("tooltipTweenDuration") ? jsonToInt(j.at("tooltipTweenDuration")) : 150;
}

void from_json(const nlohmann::json& j, BloomConfig& config)
{
    if (j.contains("threshold"))
        read(j, "threshold", config.threshold);
    if (j.contains("knee"))
        read(j, "knee", config.knee);
    if (j.contains("intensity"))
        read(j, "intensity", config.intensity);
}

void from_json(const nlohmann::json& j, UIModeConfig& config)
{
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

    // The library's own errors for a value that is not an array or holds fewer than two elements.
    const auto& size = j.at("initialWindowSize");
    (void)size.get<nlohmann::json::array_t>();
    config.initialWindowSize = { jsonToInt(size.at(0)), jsonToInt(size.at(1)) };
    if (!isUsableWindowSize(config.initialWindowSize))
        throw std::invalid_argument("\"initialWindowSize\" needs a width and a height from 1 to "
                                    + std::to_string(maximumWindowExtent));

    if (j.contains("customUiScalingFactor"))
    {
        requireJsonNumber(j.at("customUiScalingFactor"));
        read(j, "customUiScalingFactor", config.customUiScalingFactor);
        if (!(config.customUiScalingFactor > 0.0f) || !(config.customUiScalingFactor <= maximumUiScalingFactor))
            throw std::invalid_argument("\"customUiScalingFactor\" must be above 0 and at most 8");
    }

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
    j.get_to(config.tooltip);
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
    static const nlohmann::json layout = nlohmann::json::parse(getBuiltInLayoutText());
    return layout;
}

UIConfig getDefaultUIConfig()
{
    try
    {
        const auto theme = nlohmann::json::parse(getBuiltInThemeText());
        auto merged = getDefaultLayoutJson();
        merged.merge_patch(theme);
        UIConfig config;
        merged.get_to(config);
        return config;
    }
    catch (const std::exception& e)
    {
        std::cerr << "getting Default UI Config Error: " << e.what() << std::endl;
    }
    // Only reached with broken built-in texts: still a window the editor can open.
    UIConfig config;
    config.initialWindowSize = { 512, 456 };
    return config;
}

UIConfig loadUIConfig(const std::string& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(toFileSystemPath(path), ec))
        return getDefaultUIConfig();

    try
    {
        std::ifstream stream(toFileSystemPath(path), std::ios::binary);
        UIConfig config;
        nlohmann::json::parse(stream).get_to(config);
        return config;
    }
    catch (const std::exception& e)
    {
        std::cout << "error parsing json file at " << std::quoted(path) << ".\n"
                  << e.what() << "\nUse default ui config.\n";
    }
    return getDefaultUIConfig();
}
