/*
 * Tests conversion of JSON into the UI config: the colour notations, the built-in config and the
 * field each colour and rectangle key fills, optional keys and their defaults, whole-file loading
 * with fallback, and per-key range checks. The colorFields and boundsFields tables pair each JSON
 * pointer with a getter on UIConfig and drive several tests, so a new key needs a new row there.
 * The built-in document is the default layout with the built-in theme merged over it, and
 * conversion goes through get<UIConfig>(). The last test loads edited themes through a provider to
 * show that out-of-range numbers fall back key by key.
 */
#include "processor/settings/UIConfig.h"
#include "processor/settings/UIConfigProvider.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Compares each channel within 1e-5, which allows for a byte divided by 255 and float rounding;
// label names the field in a failure.
void expectColor(const Color& c, float r, float g, float b, float a, const std::string& label = {})
{
    EXPECT_NEAR(c.red, r, 1e-5f) << label;
    EXPECT_NEAR(c.green, g, 1e-5f) << label;
    EXPECT_NEAR(c.blue, b, 1e-5f) << label;
    EXPECT_NEAR(c.alpha, a, 1e-5f) << label;
}

// Converts through the library's get<Color>(), so errors surface as the exceptions caught in
// RejectsMalformedColours.
Color parseColor(const char* text)
{
    return nlohmann::json::parse(text).get<Color>();
}

// merge_patch overwrites layout keys that the theme also holds and adds the theme's other keys,
// giving one document with both layout and colours.
nlohmann::json builtInDocument()
{
    auto merged = getDefaultLayoutJson();
    merged.merge_patch(nlohmann::json::parse(getBuiltInThemeText()));
    return merged;
}

UIConfig convert(const nlohmann::json& document)
{
    return document.get<UIConfig>();
}

// The getter returns the field by value, so rows can read any loaded config, including a temporary
// one.
struct ColorField
{
    const char* path;
    std::function<Color(const UIConfig&)> get;
};

struct BoundsField
{
    const char* path;
    std::function<ComponentBounds(const UIConfig&)> get;
};

// Expands to a row whose lambda reads member from the config, so COLOR("/colors/background",
// colors.background) reads c.colors.background.
#define COLOR(path, member)                              \
    ColorField                                           \
    {                                                    \
        path, [](const UIConfig& c) { return c.member; } \
    }
#define BOUNDS(path, member)                             \
    BoundsField                                          \
    {                                                    \
        path, [](const UIConfig& c) { return c.member; } \
    }

// Every colour that a configuration text holds, with the field it lands in.
const std::vector<ColorField>& colorFields()
{
    // Built once on the first call. The four tooltip colour keys appear twice because the same
    // keys fill both colors.* and tooltip.*. That is why 56 rows stand against 52 colour arrays in
    // the document.
    static const std::vector<ColorField> fields{
        COLOR("/colors/background", colors.background),
        COLOR("/colors/backgroundLowerHalf", colors.backgroundLowerHalf),
        COLOR("/colors/gridLines", colors.gridLines),
        COLOR("/colors/correlationColor", colors.correlationColor),
        COLOR("/colors/displayBackground", colors.displayBackground),
        COLOR("/colors/sliderInOutBackground", colors.sliderInOutBackground),
        COLOR("/colors/sliderInOut", colors.sliderInOut),
        COLOR("/colors/buttonEnabled", colors.buttonEnabled),
        COLOR("/colors/buttonDisabled", colors.buttonDisabled),
        COLOR("/colors/tooltipBackground", colors.tooltipBackground),
        COLOR("/colors/tooltipText", colors.tooltipText),
        COLOR("/colors/tooltipBorder", colors.tooltipBorder),
        COLOR("/colors/tooltipTextSecondary", colors.tooltipTextSecondary),
        COLOR("/colors/explanationBackground", colors.explanationBackground),
        COLOR("/colors/explanationText", colors.explanationText),
        COLOR("/colors/tooltipBackground", tooltip.tooltipBackground),
        COLOR("/colors/tooltipText", tooltip.tooltipText),
        COLOR("/colors/tooltipBorder", tooltip.tooltipBorder),
        COLOR("/colors/tooltipTextSecondary", tooltip.tooltipTextSecondary),
        COLOR("/displayColors/background", displayColors.background),
        COLOR("/displayColors/gridLines", displayColors.gridLines),
        COLOR("/displayColors/modeA", displayColors.modeA),
        COLOR("/displayColors/modeB", displayColors.modeB),
        COLOR("/displayColors/modeC", displayColors.modeC),
        COLOR("/displayColors/silenced", displayColors.silenced),
        COLOR("/keytracking/colors/buttonKeytracking", keytracking.colors.buttonKeytracking),
        COLOR("/keytracking/colors/buttonDisabled", keytracking.colors.buttonDisabled),
        COLOR("/header/colors/background", header.colors.background),
        COLOR("/header/colors/menuIcon", header.colors.menuIcon),
        COLOR("/header/colors/titleText", header.colors.titleText),
        COLOR("/header/colors/arrowIcon", header.colors.arrowIcon),
        COLOR("/header/colors/presetNameBackground", header.colors.presetNameBackground),
        COLOR("/header/colors/presetNameText", header.colors.presetNameText),
        COLOR("/header/colors/menuSlider", header.colors.menuSlider),
        COLOR("/header/colors/menuSliderRail", header.colors.menuSliderRail),
        COLOR("/menu/colors/background", menu.background),
        COLOR("/menu/colors/separatorColor", menu.separatorColor),
        COLOR("/menu/colors/button", menu.button),
        COLOR("/menu/colors/buttonDisabled", menu.buttonDisabled),
        COLOR("/menu/colors/buttonSelected", menu.buttonSelected),
        COLOR("/menu/colors/menuSlider", menu.menuSlider),
        COLOR("/menu/colors/menuSliderRail", menu.menuSliderRail),
        COLOR("/footer/colors/background", footer.colors.background),
        COLOR("/footer/colors/backgroundHighlighted", footer.colors.backgroundHighlighted),
        COLOR("/footer/colors/filler", footer.colors.filler),
        COLOR("/footer/colors/buttonDisabled", footer.colors.buttonDisabled),
        COLOR("/footer/colors/buttonProcessingMode", footer.colors.buttonProcessingMode),
        COLOR("/footer/colors/buttonQuestion", footer.colors.buttonQuestion),
        COLOR("/footer/colors/buttonBypass", footer.colors.buttonBypass),
        COLOR("/footer/colors/sliderMix", footer.colors.sliderMix),
        COLOR("/footer/colors/sliderOversampling", footer.colors.sliderOversampling),
        COLOR("/footer/colors/buttonPhaseOff", footer.colors.buttonPhaseOff),
        COLOR("/footer/colors/buttonPhasePre", footer.colors.buttonPhasePre),
        COLOR("/footer/colors/buttonPhasePost", footer.colors.buttonPhasePost),
        COLOR("/footer/colors/buttonDiff", footer.colors.buttonDiff),
        COLOR("/footer/colors/labelVersion", footer.colors.labelVersion),
    };
    return fields;
}

// Every rectangle that a configuration text holds, with the field it lands in.
const std::vector<BoundsField>& boundsFields()
{
    // Built once on the first call; its 64 rows match the rectangle count found in the built-in
    // document.
    static const std::vector<BoundsField> fields{
        BOUNDS("/backgroundGainInSlider", backgroundGainInSlider),
        BOUNDS("/peakTextDisplayIn", peakTextDisplayIn),
        BOUNDS("/sliderGainIn", sliderGainIn),
        BOUNDS("/backgroundDisplay", backgroundDisplay),
        BOUNDS("/display", display),
        BOUNDS("/backgroundGainOutSlider", backgroundGainOutSlider),
        BOUNDS("/peakTextDisplayOut", peakTextDisplayOut),
        BOUNDS("/sliderGainOut", sliderGainOut),
        BOUNDS("/backgroundLowerHalf", backgroundLowerHalf),
        BOUNDS("/truePeakClipButton", truePeakClipButton),
        BOUNDS("/buttonLink", buttonLink),
        BOUNDS("/modeA", modeA),
        BOUNDS("/modeB", modeB),
        BOUNDS("/modeC", modeC),
        BOUNDS("/explanationDisplay", explanationDisplay),
        BOUNDS("/keytracking/keytrackingGroup", keytracking.keytrackingGroup),
        BOUNDS("/header/headerBackground", header.headerBackground),
        BOUNDS("/header/menuIcon", header.menuIcon),
        BOUNDS("/header/arrowLeftIcon", header.arrowLeftIcon),
        BOUNDS("/header/presetName", header.presetName),
        BOUNDS("/header/arrowRightIcon", header.arrowRightIcon),
        BOUNDS("/menu/leftMenu", menu.leftMenu),
        BOUNDS("/menu/presetsGroupsBackground", menu.presetsGroupsBackground),
        BOUNDS("/menu/presetsNamesBackground", menu.presetsNamesBackground),
        BOUNDS("/menu/themesBackground", menu.themesBackground),
        BOUNDS("/menu/presetsButton", menu.presetsButton),
        BOUNDS("/menu/savePresetsButton", menu.savePresetsButton),
        BOUNDS("/menu/themesButton", menu.themesButton),
        BOUNDS("/menu/openFolderButton", menu.openFolderButton),
        BOUNDS("/menu/scrollSlider", menu.scrollSlider),
        BOUNDS("/footer/background", footer.background),
        BOUNDS("/footer/question", footer.question),
        BOUNDS("/footer/version", footer.version),
        BOUNDS("/footer/processingMode", footer.processingMode),
        BOUNDS("/footer/oversampling", footer.oversampling),
        BOUNDS("/footer/mix", footer.mix),
        BOUNDS("/footer/phase", footer.phase),
        BOUNDS("/footer/filler", footer.filler),
        BOUNDS("/footer/diff", footer.diff),
        BOUNDS("/footer/bypass", footer.bypass),
        BOUNDS("/footer/bypassA", footer.bypassA),
        BOUNDS("/footer/bypassB", footer.bypassB),
        BOUNDS("/mode/backgroundBandpass", mode.backgroundBandpass),
        BOUNDS("/mode/backgroundDelayType", mode.backgroundDelayType),
        BOUNDS("/mode/backgroundDelayCharacter", mode.backgroundDelayCharacter),
        BOUNDS("/mode/backgroundBandpassLeft", mode.backgroundBandpassLeft),
        BOUNDS("/mode/bandpassComponent", mode.bandpassComponent),
        BOUNDS("/mode/soloButton", mode.soloButton),
        BOUNDS("/mode/muteButton", mode.muteButton),
        BOUNDS("/mode/slopeComboBox", mode.slopeComboBox),
        BOUNDS("/mode/keytrackingMidiChannelComboBox", mode.keytrackingMidiChannelComboBox),
        BOUNDS("/mode/gainSlider", mode.gainSlider),
        BOUNDS("/mode/backgroundTimeSelection", mode.backgroundTimeSelection),
        BOUNDS("/mode/freeTimeButton", mode.freeTimeButton),
        BOUNDS("/mode/straightButton", mode.straightButton),
        BOUNDS("/mode/dottedButton", mode.dottedButton),
        BOUNDS("/mode/tripletButton", mode.tripletButton),
        BOUNDS("/mode/feedbackSlider", mode.feedbackSlider),
        BOUNDS("/mode/timeSlider", mode.timeSlider),
        BOUNDS("/mode/panStrip", mode.panStrip),
        BOUNDS("/mode/backgroundCharacterParameters", mode.backgroundCharacterParameters),
        BOUNDS("/mode/characterComboBox", mode.characterComboBox),
        BOUNDS("/mode/characterPad", mode.characterPad),
        BOUNDS("/mode/characterMixSlider", mode.characterMixSlider),
    };
    return fields;
}

// Counts the colours (arrays) and rectangles (objects with "offsetXFactor") anywhere in the document.
void countEntries(const nlohmann::json& node, int& colors, int& rectangles)
{
    // Non-objects end the walk, so the function never descends into arrays.
    if (!node.is_object())
        return;
    for (const auto& [key, value] : node.items())
    {
        // initialWindowSize is the only array skipped. Every other array counts as a colour
        // without being inspected, and an object holding offsetXFactor counts as one rectangle
        // whatever else it contains.
        if (value.is_array() && key != "initialWindowSize")
            ++colors;
        else if (value.is_object() && value.contains("offsetXFactor"))
            ++rectangles;
        else
            countEntries(value, colors, rectangles);
    }
}
} // namespace

TEST(ColorJson, ReadsEveryColourForm)
{
    // An 8-digit hex string carries alpha last, so 0x80 gives 128/255. A leading '#' is optional.
    expectColor(parseColor(R"(["#FF000080"])"), 1.0f, 0.0f, 0.0f, 128.0f / 255.0f);
    expectColor(parseColor(R"(["00FF00"])"), 0.0f, 1.0f, 0.0f, 1.0f);
    expectColor(parseColor(R"(["#abcdef"])"), 0xab / 255.0f, 0xcd / 255.0f, 0xef / 255.0f, 1.0f);
    // With the "uint" tag the four numbers are 0 to 255 channels. 153.9 must give 0.6, which is
    // 153/255, so the fraction is dropped before dividing.
    expectColor(parseColor(R"(["uint", 255, 0, 0, 255])"), 1.0f, 0.0f, 0.0f, 1.0f);
    expectColor(parseColor(R"(["uint", 51, 102, 153.9, 0])"), 0.2f, 0.4f, 0.6f, 0.0f);
    expectColor(parseColor(R"(["float", 1, 0, 0, 0.5])"), 1.0f, 0.0f, 0.0f, 0.5f);
    // Three bare numbers are 0 to 1 channels with alpha 1, and a fourth bare number sets alpha.
    expectColor(parseColor("[0.2, 0.4, 0.6]"), 0.2f, 0.4f, 0.6f, 1.0f);
    expectColor(parseColor("[0.1, 0.2, 0.3, 0.4]"), 0.1f, 0.2f, 0.3f, 0.4f);
}

TEST(ColorJson, RejectsMalformedColours)
{
    // The element count picks the form: one element is a hex string, three or four are bare
    // numbers, and five are a tag and four channels. Any other count, such as 0, 2 or 6, gives
    // "invalid number of color arguments". A bad hex length or digit and an unknown tag throw
    // std::invalid_argument with these exact texts.
    const std::pair<const char*, const char*> messages[] = {
        { R"(["#FFF"])", "Invalid hex color string length: '#FFF'" },
        { R"(["#GG0000"])", "Hex string with invalid char 'GG'" },
        { "[1, 2]", "invalid number of color arguments" },
        { "[]", "invalid number of color arguments" },
        { "[1, 2, 3, 4, 5, 6]", "invalid number of color arguments" },
        { R"(["rgb", 1, 0, 0, 1])", "Invalid type 'rgb'" },
    };
    for (const auto& [text, message] : messages)
    {
        try
        {
            parseColor(text);
            ADD_FAILURE() << text << " parsed";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ(std::string(e.what()), message) << text;
        }
    }

    // These cases raise a library type_error instead. A bare string rather than an array has an
    // empty expected text, so only the exception type is checked; the rest put a number where the
    // form needs a string, or a non-number in a channel.
    const std::pair<const char*, const char*> typeErrors[] = {
        { R"("#FF0000")", "" },
        { "[1]", "type must be string, but is number" },
        { R"([1, 0, 0, 1, 1])", "type must be string, but is number" },
        { R"([1, "0", 0])", "type must be number, but is string" },
        { R"([1, 0, 0, null])", "type must be number, but is null" },
        { R"(["uint", 1, 0, "0", 1])", "type must be number, but is string" },
        { R"([1, true, 0])", "type must be number, but is boolean" },
        { R"(["float", 1, 0, 0, false])", "type must be number, but is boolean" },
    };
    for (const auto& [text, message] : typeErrors)
    {
        try
        {
            parseColor(text);
            ADD_FAILURE() << text << " parsed";
        }
        catch (const nlohmann::json::type_error& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << text << ": " << e.what();
        }
    }
    // A uint channel of 1e30 throws std::out_of_range instead of producing a colour.
    EXPECT_THROW(parseColor(R"(["uint", 1e30, 0, 0, 1])"), std::out_of_range);
}

TEST(BuiltInUIConfig, HoldsTheBuiltInValues)
{
    ::testing::internal::CaptureStderr();
    // Building the built-in config must write nothing to stderr.
    const auto config = getDefaultUIConfig();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(config.initialWindowSize, (WindowSize{ 512, 456 }));
    EXPECT_FLOAT_EQ(config.customUiScalingFactor, 1.0f);
    EXPECT_EQ(config.tooltip.tooltipDelay, 250);
    EXPECT_EQ(config.tooltip.tooltipTweenDuration, 150);
    EXPECT_FLOAT_EQ(config.bloom.threshold, 0.6f);
    EXPECT_FLOAT_EQ(config.bloom.knee, 0.2f);
    EXPECT_FLOAT_EQ(config.bloom.intensity, 0.4f);

    expectColor(config.colors.menuSlider, 1.0f, 1.0f, 0.0f, 1.0f, "menuSlider is not in the theme");
    expectColor(config.footer.colors.background, 0x22 / 255.0f, 0x25 / 255.0f, 0x2a / 255.0f, 1.0f, "no #");
    expectColor(config.colors.backgroundLowerHalf, 0x2f / 255.0f, 0x32 / 255.0f, 0x37 / 255.0f, 1.0f, "6 digits");
    expectColor(config.displayColors.modeA, 0.0f, 0xaa / 255.0f, 1.0f, 1.0f);
    expectColor(config.displayColors.modeB, 0xed / 255.0f, 0xed / 255.0f, 0x5e / 255.0f, 1.0f);
    expectColor(config.header.colors.menuSliderRail, 0x15 / 255.0f, 0x13 / 255.0f, 0x20 / 255.0f, 1.0f);

    // "modeA" is both a rectangle at the root and a colour inside "displayColors".
    EXPECT_EQ(config.modeA, (ComponentBounds{ 0.015625f, 0.50877192982456140350877192982456f, 0.3125f,
                                              0.42105263157894736842105263157895f }));
    EXPECT_EQ(config.header.presetName, (ComponentBounds{ 0.703125f, 0.015f, 0.25f, 0.0416666667f }));
    EXPECT_EQ(config.mode.characterMixSlider, (ComponentBounds{ 0.85f, 0.0f, 0.15f, 0.666f }));
    EXPECT_EQ(config.footer.bypassB, (ComponentBounds{ 0.9609375f, 0.0f, 0.0390625f, 0.96f }));
    EXPECT_EQ(config.keytracking.keytrackingGroup, (ComponentBounds{ 0.12890625f, 0.44f, 0.225f, 0.045f }));

    // The mode colours are checked here but have no rows in colorFields.
    expectColor(config.mode.primaryColor, 1.0f, 1.0f, 1.0f, 1.0f);
    expectColor(config.mode.accentColor, 1.0f, 0.0f, 0.0f, 1.0f);
    expectColor(config.mode.darkAccentColor, 0.4f, 0.0f, 0.0f, 1.0f);
    expectColor(config.mode.silencedColor, 0.384f, 0.396f, 0.416f, 1.0f);

    // getDefaultLayoutJson returns a reference to one shared object, so both calls yield the same
    // address.
    EXPECT_EQ(&getDefaultLayoutJson(), &getDefaultLayoutJson());
}

TEST(BuiltInUIConfig, EveryColourAndRectangleLandsInItsField)
{
    const auto document = builtInDocument();
    const auto config = getDefaultUIConfig();

    int colors = 0;
    int rectangles = 0;
    // Counting the document checks the tables against it: 52 colour arrays against 56 colour rows,
    // with four tooltip keys read twice, and 64 rectangles against 64 bounds rows.
    countEntries(document, colors, rectangles);
    EXPECT_EQ(colors, 52);
    EXPECT_EQ(rectangles, 64);
    EXPECT_EQ(boundsFields().size(), 64u);

    for (const auto& field : colorFields())
    {
        const auto pointer = nlohmann::json::json_pointer(field.path);
        ASSERT_TRUE(document.contains(pointer)) << field.path;
        // Only the first array element is read as hex, so this comparison needs every built-in
        // colour in single-string form.
        EXPECT_EQ(field.get(config), Color::fromHexString(document.at(pointer).at(0).get<std::string>())) << field.path;
    }
    for (const auto& field : boundsFields())
    {
        const auto& r = document.at(nlohmann::json::json_pointer(field.path));
        const ComponentBounds expected{ r.at("offsetXFactor").get<float>(), r.at("offsetYFactor").get<float>(),
                                        r.at("widthFactor").get<float>(), r.at("heightFactor").get<float>() };
        EXPECT_EQ(field.get(config), expected) << field.path;
        // No built-in rectangle has zero width.
        EXPECT_GT(expected.widthFactor, 0.0f) << field.path;
    }

    // A distinct value in every colour and rectangle of the text shows up in exactly the field it names.
    for (const auto& field : colorFields())
    {
        auto changed = document;
        // Writes ["uint", 1, 2, 3, 4] into one key and expects 1/255, 2/255, 3/255, 4/255 from its
        // getter. A row whose getter reads another member sees the built-in value and fails here.
        changed[nlohmann::json::json_pointer(field.path)] = { "uint", 1, 2, 3, 4 };
        EXPECT_EQ(field.get(convert(changed)), Color(1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f)) << field.path;
    }
    for (const auto& field : boundsFields())
    {
        auto changed = document;
        // Same check for rectangles, with four distinct factors so that swapped members inside a
        // rectangle would also fail.
        changed[nlohmann::json::json_pointer(field.path)] = {
            { "offsetXFactor", 0.125 }, { "offsetYFactor", 0.25 }, { "widthFactor", 0.375 }, { "heightFactor", 0.5 }
        };
        EXPECT_EQ(field.get(convert(changed)), (ComponentBounds{ 0.125f, 0.25f, 0.375f, 0.5f })) << field.path;
    }
}

TEST(UIConfigJson, OptionalKeysTakeTheirDefaults)
{
    auto document = builtInDocument();
    // With these optional keys removed, sliderOversampling copies sliderMix, backgroundHighlighted
    // becomes fully transparent black, the header menu slider colours take fixed values, and the
    // scaling factor becomes 1.
    document["footer"]["colors"].erase("sliderOversampling");
    document["footer"]["colors"].erase("backgroundHighlighted");
    document["header"]["colors"].erase("menuSlider");
    document["header"]["colors"].erase("menuSliderRail");
    document.erase("customUiScalingFactor");
    // A transparent colors.menuSlider shows that the header's menuSlider default does not come
    // from colors.menuSlider.
    document["colors"]["menuSlider"] = { "#00000000" };

    auto config = convert(document);
    EXPECT_EQ(config.footer.colors.sliderOversampling, config.footer.colors.sliderMix);
    expectColor(config.footer.colors.backgroundHighlighted, 0.0f, 0.0f, 0.0f, 0.0f);
    expectColor(config.header.colors.menuSlider, 1.0f, 1.0f, 0.0f, 1.0f);
    expectColor(config.header.colors.menuSliderRail, 0.266f, 0.26f, 0.237f, 1.0f);
    expectColor(config.colors.menuSlider, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(config.customUiScalingFactor, 1.0f);

    // A partial bloom object keeps 0.6 and 0.4 for the keys it leaves out. A root
    // tooltipTweenDuration lands in the tooltip record.
    document["bloom"] = { { "knee", 0.7 } };
    document["tooltipTweenDuration"] = 90;
    config = convert(document);
    EXPECT_FLOAT_EQ(config.bloom.threshold, 0.6f);
    EXPECT_FLOAT_EQ(config.bloom.knee, 0.7f);
    EXPECT_FLOAT_EQ(config.bloom.intensity, 0.4f);
    EXPECT_EQ(config.tooltip.tooltipTweenDuration, 90);

    document["bloom"] = { { "threshold", 0.1 }, { "knee", 0.05 }, { "intensity", 2.0 } };
    config = convert(document);
    // All three bloom values are taken from the object when present, including a knee below the
    // default and an intensity above 1.
    EXPECT_EQ(config.bloom, (BloomConfig{ 0.1f, 0.05f, 2.0f }));
}

TEST(LoadUIConfig, ReadsACompleteFileWithoutMerging)
{
    ScopedTemporaryFolder folder;
    auto document = builtInDocument();
    document["initialWindowSize"] = { 640, 480 };
    document["customUiScalingFactor"] = 1.5;
    document["colors"]["background"] = { "#01020304" };
    // The file still loads without "version", so a direct load does not require it. dump(2) adds
    // indentation, which does not change the result.
    document.erase("version");
    const auto file = folder.writeFile("look.json", document.dump(2));

    ::testing::internal::CaptureStdout();
    const auto config = loadUIConfig(file.getFullPathName().toStdString());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    auto expected = getDefaultUIConfig();
    expected.initialWindowSize = { 640, 480 };
    expected.customUiScalingFactor = 1.5f;
    expected.colors.background = Color::fromHexString("01020304");
    // Only the three edited keys differ from the built-in config.
    EXPECT_TRUE(config == expected);

    // A window of 8192 per side and a factor of 8 are accepted, the top ends of the ranges used in
    // keyClasses.
    document["initialWindowSize"] = { 8192, 8192 };
    document["customUiScalingFactor"] = 8.0;
    const auto largest =
        loadUIConfig(folder.writeFile("largest.json", document.dump()).getFullPathName().toStdString());
    EXPECT_EQ(largest.initialWindowSize, (WindowSize{ 8192, 8192 }));
    EXPECT_FLOAT_EQ(largest.customUiScalingFactor, 8.0f);

    ::testing::internal::CaptureStdout();
    // A missing file and an empty path both give the built-in config without printing anything.
    EXPECT_TRUE(loadUIConfig(folder.path() + "/missing.json") == getDefaultUIConfig());
    EXPECT_TRUE(loadUIConfig("") == getDefaultUIConfig());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(LoadUIConfig, UnusableFilesGiveTheBuiltInConfigWithAMessage)
{
    const auto complete = builtInDocument();
    const auto with = [&complete](const char* key, nlohmann::json value)
    {
        auto d = complete;
        d[key] = std::move(value);
        return d.dump();
    };
    const auto without = [&complete](const char* key)
    {
        auto d = complete;
        d.erase(key);
        return d.dump();
    };
    // Each case refuses the whole file. The theme text alone lacks the layout keys. Other cases
    // give wrong types, a short array, a bad hex colour, trailing text, nesting deeper than 64, a
    // number too large for a double, or cut-off or empty text. 1e400 is spliced into the dumped
    // text because a json value cannot hold it first.
    const std::pair<std::string, const char*> cases[] = {
        { nlohmann::json::parse(getBuiltInThemeText()).dump(), "key 'initialWindowSize' not found" },
        { without("mode"), "key 'mode' not found" },
        { without("tooltipDelay"), "key 'tooltipDelay' not found" },
        { with("initialWindowSize", 512), "type must be array, but is number" },
        { with("initialWindowSize", { 512 }), "array index 1 is out of range" },
        { with("initialWindowSize", { "512", 456 }), "type must be number, but is string" },
        { with("customUiScalingFactor", "2"), "type must be number, but is string" },
        { with("customUiScalingFactor", true), "type must be number, but is boolean" },
        { with("initialWindowSize", { true, true }), "type must be number, but is boolean" },
        { with("colors", { { "background", { "#12" } } }), "Invalid hex color string length: '#12'" },
        { with("tooltipDelay", "250"), "type must be number, but is string" },
        { with("modeA",
               { { "offsetXFactor", 0 }, { "offsetYFactor", 0 }, { "widthFactor", true }, { "heightFactor", 1 } }),
          "type must be number, but is boolean" },
        { complete.dump() + " trailing", "parse error" },
        { std::string(100, '[') + std::string(100, ']'), "deeper than 64" },
        { with("tooltipDelay", 0)
              .replace(with("tooltipDelay", 0).find("\"tooltipDelay\":0"), 16, "\"tooltipDelay\":1e400"),
          "number overflow" },
        { "{\"a\": ", "parse error" },
        { "", "parse error" },
    };

    ScopedTemporaryFolder folder;
    // The file name holds quotes and a backslash. The message must show the path JSON-escaped,
    // with each " as \" and the backslash as \\, as quoted spells out.
    const auto file = folder.writeFile("a \"b\"\\theme.json", "");
    const auto path = file.getFullPathName().toStdString();
    const auto quoted = std::string(1, '"').append(folder.path()).append("/a \\\"b\\\"\\\\theme.json\"");
    const auto builtIn = getDefaultUIConfig();

    for (const auto& [text, message] : cases)
    {
        folder.writeFile("a \"b\"\\theme.json", text);
        ::testing::internal::CaptureStdout();
        const auto config = loadUIConfig(path);
        const auto printed = ::testing::internal::GetCapturedStdout();

        EXPECT_TRUE(config == builtIn) << message;
        const std::string head = "error parsing json file at " + quoted + ".\n";
        const std::string tail = "\nUse default ui config.\n";
        // The printed report must have room between the head and tail for the library's message,
        // which is then searched for anywhere in it.
        ASSERT_GT(printed.size(), head.size() + tail.size()) << message;
        EXPECT_EQ(printed.substr(0, head.size()), head) << message;
        EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail) << message;
        EXPECT_NE(printed.find(message), std::string::npos) << printed;
    }
}

namespace
{
// Numbers no key accepts: beyond a float, beyond an int, or far outside any layout.
// ("1e400" does not parse at all: the whole file is refused, see above.)
const std::vector<std::string> outOfEveryRange{ "1e30",       "-1e30",       "-3.4028235e38", "3.5e38",
                                                "2147483648", "-2147483649", "1e12",          "-4294967295" };

// One value of a configuration: where it sits, how a number is written into it and the numbers just outside and
// just inside its range.
struct KeyClass
{
    // Label used in failure messages. A name starting with "rectangle" also tells the test that
    // the error names the whole rectangle.
    std::string name;
    // JSON pointers that share one range; a class may cover all 64 rectangles or all 56 colour
    // rows.
    std::vector<std::string> paths;
    // Turns a number's text into the raw JSON placed at the pointer, so "1.5" becomes "[1.5, 0,
    // 0]" for a bare colour.
    std::function<std::string(const std::string& number)> write;
    // Values that must be refused; the test appends outOfEveryRange to these.
    std::vector<std::string> outside;
    // Boundary values that must load without any output.
    std::vector<std::string> inside;
};

// Used for scalar keys, where the number itself is the whole value.
std::string numberAsIs(const std::string& number)
{
    return number;
}

// Appends one member name to every rectangle pointer, so "/display" gives
// "/display/offsetXFactor".
std::vector<std::string> rectanglePaths(const char* member)
{
    std::vector<std::string> paths;
    for (const auto& field : boundsFields())
        paths.push_back(std::string(field.path) + "/" + member);
    return paths;
}

// Takes every colour row, including the tooltip duplicates, so those pointers are probed twice.
std::vector<std::string> colorPaths()
{
    std::vector<std::string> paths;
    for (const auto& field : colorFields())
        paths.emplace_back(field.path);
    return paths;
}

const std::vector<KeyClass>& keyClasses()
{
    // The accepted ranges, as probed: offsets -1 to 1, sizes 0 to 2, bare and "float" channels 0
    // to 1, "uint" channels 0 to 255.9, window sides 1 to 8192 or more, scaling 0.01 to 8, delays
    // 0 to 60000, bloom threshold 0 to 2, knee 0.001 to 1 and intensity 0 to 8. Each pair of
    // neighbouring values marks an edge.
    static const std::vector<KeyClass> classes{
        { "rectangle offset", rectanglePaths("offsetXFactor"), numberAsIs, { "1.001", "-1.001" }, { "-1", "1" } },
        { "rectangle offset", rectanglePaths("offsetYFactor"), numberAsIs, { "1.5", "-7" }, { "-1", "0.5" } },
        { "rectangle size", rectanglePaths("widthFactor"), numberAsIs, { "-0.001", "2.001" }, { "0", "2" } },
        { "rectangle size", rectanglePaths("heightFactor"), numberAsIs, { "-1", "100" }, { "0", "1.5" } },
        { "colour channel 0 to 1",
          colorPaths(),
          [](const std::string& n) { return "[" + n + ", 0, 0]"; },
          { "-0.5", "1.5" },
          { "0", "1" } },
        { "colour channel 0 to 1",
          colorPaths(),
          [](const std::string& n) { return R"(["float", 0.5, 0.5, 0.5, )" + n + "]"; },
          { "-0.001", "1.001" },
          { "0", "1" } },
        { "colour channel 0 to 255",
          colorPaths(),
          [](const std::string& n) { return R"(["uint", 0, )" + n + ", 0, 255]"; },
          { "256", "-1" },
          { "0", "255.9" } },
        { "window side",
          { "/initialWindowSize" },
          [](const std::string& n) { return "[" + n + ", 456]"; },
          { "0", "-1", "8193", "32768", "100000" },
          { "1", "8192" } },
        { "window side",
          { "/initialWindowSize" },
          [](const std::string& n) { return "[512, " + n + "]"; },
          { "0", "0.5", "8193", "4294967295" },
          { "1", "8192.9" } },
        { "scaling factor", { "/customUiScalingFactor" }, numberAsIs, { "0", "-2.5", "8.01" }, { "0.01", "8" } },
        { "milliseconds",
          { "/tooltipDelay", "/tooltipTweenDuration" },
          numberAsIs,
          { "-1", "60001" },
          { "0", "60000" } },
        { "bloom threshold", { "/bloom/threshold" }, numberAsIs, { "-0.1", "2.1" }, { "0", "2" } },
        { "bloom knee", { "/bloom/knee" }, numberAsIs, { "0", "-0.1", "1.1" }, { "0.001", "1" } },
        { "bloom intensity", { "/bloom/intensity" }, numberAsIs, { "-0.1", "8.1" }, { "0", "8" } },
    };
    return classes;
}

// A complete theme with one value replaced by raw text (so that numbers JSON cannot hold as such reach the parser)
// and one good change elsewhere, which must apply whatever happens to the value.
std::string themeText(const std::string& path, const std::string& rawValue, bool& markerIsBackground)
{
    // Bloom and the tween duration are set explicitly, so the marker change and the expected
    // config start from known values.
    auto document = builtInDocument();
    document["bloom"] = { { "threshold", 0.6 }, { "knee", 0.2 }, { "intensity", 0.4 } };
    document["tooltipTweenDuration"] = 150;
    // For paths starting with "/tooltip" the marker moves to the background colour, so the good
    // change never lands on a tooltip timing key, which may be the one under test.
    markerIsBackground = path.rfind("/tooltip", 0) == 0;
    if (markerIsBackground)
        document["colors"]["background"] = { "#01020304" };
    else
        document["tooltipTweenDuration"] = 90;
    // A string placeholder is stored first and then replaced in the dumped text, so values such as
    // 2147483648 or 1e30 reach the parser exactly as written. The 9 is the length of "@value@"
    // with its quotes.
    document[nlohmann::json::json_pointer(path)] = "@value@";
    auto text = document.dump();
    text.replace(text.find("\"@value@\""), 9, rawValue);
    return text;
}

UIConfig withMarker(UIConfig config, bool markerIsBackground)
{
    // Expected config for a refused value: the built-in config plus the one good change that
    // themeText made.
    if (markerIsBackground)
        config.colors.background = Color::fromHexString("01020304");
    else
        config.tooltip.tooltipTweenDuration = 90;
    return config;
}
} // namespace

// Every number of a theme that reaches the layout, GL or integer arithmetic, given values outside its range through
// the editor's own loading path (a theme file in the data folder's themes folder): the key keeps its built-in value,
// the malformed-file message names it, and the rest of the file still applies. Values at the ends of each range are
// taken.
TEST(LoadUIConfig, HostileNumbersKeepTheBuiltInValueOfTheirKey)
{
    ScopedTemporaryFolder dataFolder;
    const auto path = dataFolder.get().getChildFile("themes").getChildFile("hostile.json");
    const auto pathText = path.getFullPathName().toStdString();
    path.getParentDirectory().createDirectory();
    const auto builtIn = getDefaultUIConfig();
    // One provider, constructed with the file's path, is reused for every round; each loadTheme
    // rereads the rewritten file.
    UIConfigProvider provider(pathText);

    for (const auto& keyClass : keyClasses())
    {
        auto outside = keyClass.outside;
        outside.insert(outside.end(), outOfEveryRange.begin(), outOfEveryRange.end());
        // Every path meets at least one value; every value meets at least one path.
        const auto rounds = std::max(outside.size(), keyClass.paths.size());
        for (std::size_t i = 0; i < rounds; ++i)
        {
            // Taking each index modulo its list length cycles the shorter list. For example, 64
            // offset paths against 10 values gives 64 rounds, and each value is used six or seven
            // times.
            const auto& key = keyClass.paths[i % keyClass.paths.size()];
            const auto& number = outside[i % outside.size()];
            bool markerIsBackground = false;
            path.replaceWithText(themeText(key, keyClass.write(number), markerIsBackground));

            ::testing::internal::CaptureStdout();
            provider.loadTheme(pathText);
            const auto printed = ::testing::internal::GetCapturedStdout();

            const auto label = keyClass.name + " " + key + " = " + number;
            // The refused key keeps its built-in value while the marker change still applies,
            // which shows the rest of the file was read.
            EXPECT_TRUE(provider.config == withMarker(builtIn, markerIsBackground)) << label;
            // A rectangle is refused as a whole; every other value by its own key.
            const auto shownKey = keyClass.name.rfind("rectangle", 0) == 0 ? key.substr(0, key.find_last_of('/')) : key;
            // For "/display/widthFactor" the report names "/display"; for "/tooltipDelay" it names
            // the key itself.
            EXPECT_EQ(printed.rfind("error parsing json file at \"" + pathText + "\".\n\"" + shownKey + "\": ", 0), 0u)
                << label << printed;
            EXPECT_NE(printed.find("Use the built-in value for this key.\n"), std::string::npos) << label << printed;
        }
        // Only the first path of each class gets the boundary values, and loading them must print
        // nothing.
        for (const auto& number : keyClass.inside)
        {
            const auto& key = keyClass.paths.front();
            bool markerIsBackground = false;
            path.replaceWithText(themeText(key, keyClass.write(number), markerIsBackground));
            ::testing::internal::CaptureStdout();
            provider.loadTheme(pathText);
            EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << key << " = " << number << " is taken";
        }
    }
}
