#pragma once

#include "processor/settings/WindowSize.h"
#include "ui/framework/basics/Color.h"

#include <nlohmann/json.hpp>

#include <string>

// One element's rectangle as fractions of the width and height of the area the editor lays it into.
struct ComponentBounds
{
    float offsetXFactor = 0.0f;
    float offsetYFactor = 0.0f;
    float widthFactor = 0.0f;
    float heightFactor = 0.0f;

    bool operator==(const ComponentBounds&) const = default;
};

// The root "colors".
struct UIColors
{
    Color background;
    Color backgroundLowerHalf;
    Color gridLines;
    Color correlationColor;
    Color displayBackground;
    Color menuSlider; // yellow when a configuration leaves it out
    Color sliderInOutBackground;
    Color sliderInOut;
    Color buttonEnabled;
    Color buttonDisabled;
    Color tooltipBackground;
    Color tooltipText;
    Color tooltipBorder;
    Color tooltipTextSecondary;
    Color explanationBackground;
    Color explanationText;

    bool operator==(const UIColors&) const = default;
};

// "displayColors": the band-pass display.
struct DisplayColors
{
    Color background;
    Color gridLines;
    Color modeA;
    Color modeB;
    Color modeC;
    Color silenced;

    bool operator==(const DisplayColors&) const = default;
};

// "keytracking" then "colors".
struct KeytrackingColors
{
    Color buttonKeytracking;
    Color buttonDisabled;

    bool operator==(const KeytrackingColors&) const = default;
};

// "keytracking".
struct KeytrackingConfig
{
    KeytrackingColors colors;
    ComponentBounds keytrackingGroup;

    bool operator==(const KeytrackingConfig&) const = default;
};

// "header" then "colors".
struct HeaderColors
{
    Color background;
    Color menuIcon;
    Color titleText;
    Color arrowIcon;
    Color presetNameBackground;
    Color presetNameText;
    Color menuSlider;     // yellow when left out
    Color menuSliderRail; // (0.266, 0.26, 0.237, 1) when left out

    bool operator==(const HeaderColors&) const = default;
};

// "header".
struct HeaderConfig
{
    HeaderColors colors;
    ComponentBounds headerBackground;
    ComponentBounds menuIcon;
    ComponentBounds arrowLeftIcon;
    ComponentBounds presetName;
    ComponentBounds arrowRightIcon;

    bool operator==(const HeaderConfig&) const = default;
};

// "footer" then "colors".
struct FooterColors
{
    Color background;
    Color backgroundHighlighted; // transparent black when left out
    Color filler;
    Color buttonDisabled;
    Color buttonProcessingMode;
    Color buttonQuestion;
    Color buttonBypass;
    Color sliderMix;
    Color sliderOversampling; // "sliderMix" when left out
    Color buttonPhaseOff;
    Color buttonPhasePre;
    Color buttonPhasePost;
    Color buttonDiff;
    Color labelVersion;

    bool operator==(const FooterColors&) const = default;
};

// "footer".
struct FooterConfig
{
    FooterColors colors;
    ComponentBounds background;
    ComponentBounds question;
    ComponentBounds version;
    ComponentBounds processingMode;
    ComponentBounds oversampling;
    ComponentBounds mix;
    ComponentBounds phase;
    ComponentBounds filler;
    ComponentBounds diff;
    ComponentBounds bypass;
    ComponentBounds bypassA;
    ComponentBounds bypassB;

    bool operator==(const FooterConfig&) const = default;
};

// "menu": the colours of "menu" then "colors", then the rectangles.
struct MenuConfig
{
    Color background;
    Color separatorColor;
    Color button;
    Color buttonDisabled;
    Color buttonSelected;
    Color menuSlider;
    Color menuSliderRail;
    ComponentBounds leftMenu;
    ComponentBounds presetsGroupsBackground;
    ComponentBounds presetsNamesBackground;
    ComponentBounds themesBackground;
    ComponentBounds presetsButton;
    ComponentBounds savePresetsButton;
    ComponentBounds themesButton;
    ComponentBounds openFolderButton;
    ComponentBounds scrollSlider;

    bool operator==(const MenuConfig&) const = default;
};

// Tooltip look and timing, read from the root object (the colours from the root "colors").
struct TooltipConfig
{
    Color tooltipBorder;
    Color tooltipBackground;
    Color tooltipText;
    Color tooltipTextSecondary;
    int tooltipDelay = 0;           // milliseconds
    int tooltipTweenDuration = 150; // milliseconds

    bool operator==(const TooltipConfig&) const = default;
};

// "bloom": every key optional.
struct BloomConfig
{
    float threshold = 0.6f;
    float knee = 0.2f;
    float intensity = 0.4f;

    bool operator==(const BloomConfig&) const = default;
};

// "mode": one record for all three mode panels. The four colours are fixed, not read from the configuration.
struct UIModeConfig
{
    Color primaryColor{ 1.0f, 1.0f, 1.0f, 1.0f };
    Color accentColor{ 1.0f, 0.0f, 0.0f, 1.0f };
    Color darkAccentColor{ 0.4f, 0.0f, 0.0f, 1.0f };
    Color silencedColor{ 0.384f, 0.396f, 0.416f, 1.0f };
    ComponentBounds backgroundBandpass;
    ComponentBounds backgroundDelayType;
    ComponentBounds backgroundDelayCharacter;
    ComponentBounds backgroundBandpassLeft;
    ComponentBounds bandpassComponent;
    ComponentBounds soloButton;
    ComponentBounds muteButton;
    ComponentBounds slopeComboBox;
    ComponentBounds keytrackingMidiChannelComboBox;
    ComponentBounds gainSlider;
    ComponentBounds backgroundTimeSelection;
    ComponentBounds freeTimeButton;
    ComponentBounds straightButton;
    ComponentBounds dottedButton;
    ComponentBounds tripletButton;
    ComponentBounds feedbackSlider;
    ComponentBounds timeSlider;
    ComponentBounds panStrip;
    ComponentBounds backgroundCharacterParameters;
    ComponentBounds characterComboBox;
    ComponentBounds characterPad;
    ComponentBounds characterMixSlider;

    bool operator==(const UIModeConfig&) const = default;
};

// The editor's whole look: colours, element rectangles, initial window size, scaling, tooltip timing, bloom.
struct UIConfig
{
    UIColors colors;
    WindowSize initialWindowSize;
    float customUiScalingFactor = 1.0f;
    ComponentBounds backgroundGainInSlider;
    ComponentBounds peakTextDisplayIn;
    ComponentBounds sliderGainIn;
    ComponentBounds backgroundDisplay;
    ComponentBounds display;
    DisplayColors displayColors;
    ComponentBounds backgroundGainOutSlider;
    ComponentBounds peakTextDisplayOut;
    ComponentBounds sliderGainOut;
    ComponentBounds backgroundLowerHalf;
    ComponentBounds truePeakClipButton;
    ComponentBounds buttonLink;
    ComponentBounds modeA;
    ComponentBounds modeB;
    ComponentBounds modeC;
    KeytrackingConfig keytracking;
    HeaderConfig header;
    FooterConfig footer;
    MenuConfig menu;
    TooltipConfig tooltip;
    ComponentBounds explanationDisplay;
    BloomConfig bloom;
    UIModeConfig mode;

    bool operator==(const UIConfig&) const = default;
};

// The ranges of the numbers a configuration gives. A value outside its range is refused: loadUIConfig then keeps the
// built-in value of that key and reports it; a conversion outside loadUIConfig fails with std::out_of_range.
namespace ColorLimits
{
inline constexpr double largestChannel = 1.0;       // [r, g, b(, a)] and ["float", ...]: 0 to 1
inline constexpr double largestByteChannel = 255.0; // ["uint", ...]: 0 to 255, the fraction cut off
} // namespace ColorLimits

// A rectangle's fractions of the area it is laid into: an element starts within one area's width or height of
// that area and is at most twice as large, so every pixel count stays a small multiple of the largest window.
namespace BoundsLimits
{
inline constexpr double lowestOffset = -1.0;
inline constexpr double highestOffset = 1.0;
inline constexpr double largestSize = 2.0; // widthFactor and heightFactor from 0
} // namespace BoundsLimits

// "tooltipDelay" and "tooltipTweenDuration": 0 to one minute, in milliseconds.
namespace TimingLimits
{
inline constexpr int longestMilliseconds = 60000;
} // namespace TimingLimits

// "bloom": the bright pass's smoothstep needs a knee above 0 (its edges would meet otherwise).
namespace BloomLimits
{
inline constexpr double highestThreshold = 2.0; // 0 to 2
inline constexpr double widestKnee = 1.0;       // above 0, to 1
inline constexpr double highestIntensity = 8.0; // 0 to 8
} // namespace BloomLimits

// Colour values: ["#RRGGBB(AA)"], [r, g, b], [r, g, b, a] or ["uint" | "float", r, g, b, a].
void from_json(const nlohmann::json& j, Color& color);
void from_json(const nlohmann::json& j, ComponentBounds& bounds);
void from_json(const nlohmann::json& j, UIColors& colors);
void from_json(const nlohmann::json& j, DisplayColors& colors);
void from_json(const nlohmann::json& j, KeytrackingConfig& config);
void from_json(const nlohmann::json& j, HeaderColors& colors);
void from_json(const nlohmann::json& j, HeaderConfig& config);
void from_json(const nlohmann::json& j, FooterColors& colors);
void from_json(const nlohmann::json& j, FooterConfig& config);
void from_json(const nlohmann::json& j, MenuConfig& config);
void from_json(const nlohmann::json& j, TooltipConfig& config); // from the root object
void from_json(const nlohmann::json& j, BloomConfig& config);
void from_json(const nlohmann::json& j, UIModeConfig& config);
// "initialWindowSize" takes 1 to maximumWindowExtent a side, "customUiScalingFactor" above 0 to
// maximumUiScalingFactor.
void from_json(const nlohmann::json& j, UIConfig& config);

// The built-in layout, parsed once per process.
const nlohmann::json& getDefaultLayoutJson();

// The built-in theme merged over the built-in layout.
UIConfig getDefaultUIConfig();

// A complete configuration from the file at the path (relative paths against the working directory); the built-in
// configuration when nothing exists there or the file is not a usable configuration (no regular file, larger than
// FileSizeLimit::theme, nested deeper than maximumJsonDepth, malformed, a key missing or of the wrong type). A number
// outside its range keeps the built-in value of its key, with the malformed-file message naming the key, and the
// rest of the file still applies. Never fails.
UIConfig loadUIConfig(const std::string& path);

// The built-in texts compiled into the binaries.
std::string getBuiltInThemeText();
std::string getBuiltInLayoutText();
