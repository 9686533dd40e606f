/*
 * Checks the preset converter against a live processor. The identifier list must match the
 * plug-in's parameters in a fixed order, and jsonNumbersToMap must keep only numeric JSON values.
 * writeState and applyState must round trip a state while clamping, snapping and reporting bad
 * entries. TreeWithout wraps a real parameter tree and hides chosen identifiers, so the converter
 * can be run where a listed parameter is absent.
 */
#include "processor/AudioPluginAudioProcessor.h"
#include "processor/presets/PresetConverter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <set>

namespace
{
// Another parameter access minus the identifiers named, to see how the converter handles a tree without them.
class TreeWithout : public APVTSInterface
{
public:
    // Keeps a reference to the wrapped tree, which must outlive this object.
    TreeWithout(APVTSInterface& treeToUse, std::set<std::string> missingIds)
        : tree(treeToUse), missing(std::move(missingIds))
    {
    }
    // Hidden identifiers answer as unknown ones do (null parameter, value 0, null raw pointer);
    // all other identifiers are forwarded to the wrapped tree.
    juce::RangedAudioParameter* getParameter(const std::string& id) const override
    {
        return missing.count(id) != 0 ? nullptr : tree.getParameter(id);
    }
    float getParameterValue(const std::string& id) const override
    {
        return missing.count(id) != 0 ? 0.0f : tree.getParameterValue(id);
    }
    std::atomic<float>* getRawParameterValue(const std::string& id) const override
    {
        return missing.count(id) != 0 ? nullptr : tree.getRawParameterValue(id);
    }
    // There is no undo manager and the listener calls do nothing, so nothing registered through
    // this wrapper reaches the wrapped tree.
    juce::UndoManager* getUndoManager() const override { return nullptr; }
    void addStateListener(juce::ValueTree::Listener*) override {}
    void addParameterListener(const std::string&, juce::AudioProcessorValueTreeState::Listener*) override {}
    void removeParameterListener(const std::string&, juce::AudioProcessorValueTreeState::Listener*) override {}

private:
    APVTSInterface& tree;
    std::set<std::string> missing;
};
} // namespace

TEST(ParameterIdList, IsGlobalsThenModesThenLinkThenKeytracking)
{
    // Indices 0 to 10 are globals and 11 to 58 are mode A, so each mode spans 48 identifiers. Mode
    // C ends at 154, then the link and six keytracking identifiers bring the total to 162.
    const auto ids = makeParameterIdList();
    ASSERT_EQ(ids.size(), 162u);
    EXPECT_EQ(ids[0], "Processing Mode");
    EXPECT_EQ(ids[10], "True Peak Clip");
    EXPECT_EQ(ids[11], "Mode A Freq");
    EXPECT_EQ(ids[58], "Mode A Channel");
    EXPECT_EQ(ids[59], "Mode B Freq");
    EXPECT_EQ(ids[154], "Mode C Channel");
    EXPECT_EQ(ids[155], "All Modes Link");
    EXPECT_EQ(ids[156], "Keytracking");
    EXPECT_EQ(ids[161], "KeytrackingNotesPerOctave");
    // The set catches duplicate identifiers that the size check alone would miss.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 162u);

    // Every identifier names a parameter of the plug-in, and every parameter is listed.
    AudioPluginAudioProcessor processor;
    std::set<std::string> processorIds;
    for (auto* parameter : processor.getParameters())
        processorIds.insert(dynamic_cast<juce::RangedAudioParameter*>(parameter)->getParameterID().toStdString());
    // Comparing sets checks membership both ways, regardless of order; the order is fixed by the
    // index checks above.
    EXPECT_EQ(processorIds, std::set<std::string>(ids.begin(), ids.end()));
    EXPECT_EQ(PresetConverter().getParameterIds(), ids);
    EXPECT_EQ(PresetConverter().getSupportedVersions(), std::vector<std::string>{ "v1.0.0" });
}

TEST(JsonNumbersToMap, KeepsOnlyNumbers)
{
    struct Case
    {
        const char* json;
        std::map<std::string, float> expected;
    };
    // Booleans, strings (even "3"), nulls and nested values are dropped. Array elements are keyed
    // by their index, a bare number gets an empty key, and numbers beyond float range clamp to
    // ±FLT_MAX.
    const std::vector<Case> cases{
        { R"({"a":1,"b":-2,"c":0.5,"d":true,"e":"3","f":null,"g":[1],"h":{"x":1}})",
          { { "a", 1.0f }, { "b", -2.0f }, { "c", 0.5f } } },
        { R"([4, "x", 6.5])", { { "0", 4.0f }, { "2", 6.5f } } },
        { "7", { { "", 7.0f } } },
        { "true", {} },
        { "null", {} },
        { R"({"big":1e300,"small":-1e300})", { { "big", FLT_MAX }, { "small", -FLT_MAX } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonNumbersToMap(nlohmann::json::parse(c.json)), c.expected) << c.json;
}

TEST(PresetConverterApply, SnapsClampsAndReportsWhatIsMissing)
{
    AudioPluginAudioProcessor processor;
    auto& apvts = processor.getApvtsInterface();
    PresetConverter converter;

    nlohmann::json state;
    converter.writeState(state, apvts);
    // 162 parameter values plus the version and group keys give 164.
    EXPECT_EQ(state.size(), 164u);
    EXPECT_EQ(state["version"], "v1.0.0");
    EXPECT_EQ(state["group"], "User");

    state.erase("Mode B Gain");
    state["Mode A Feedback"] = 5.0; // beyond the range's top
    state["Mode A Solo"] = true;    // not a number: treated as missing
    state["Mode C Mute"] = 1;       // an integer switches it on
    state["Mode A Channel"] = 2.4;  // snapped to the step
    state["Mode D Freq"] = 1000.0;  // unknown keys are ignored
    // Remembers Mode B Gain, to show that a missing key leaves its parameter unchanged.
    const float gainB = apvts.getParameterValue("Mode B Gain");

    ::testing::internal::CaptureStderr();
    converter.applyState(state, apvts);
    const auto errors = ::testing::internal::GetCapturedStderr();

    // Only the missing and non-numeric keys are reported, one line each. The unknown Mode D key
    // and the out-of-range feedback print nothing.
    EXPECT_EQ(errors, "no key 'Mode A Solo' found\nno key 'Mode B Gain' found\n");
    // 5.0 clamps to the top of the feedback range.
    EXPECT_EQ(apvts.getParameterValue("Mode A Feedback"),
              apvts.getParameter("Mode A Feedback")->getNormalisableRange().end);
    // The boolean was skipped, so solo ends at 0.
    EXPECT_EQ(apvts.getParameterValue("Mode A Solo"), 0.0f);
    EXPECT_EQ(apvts.getParameterValue("Mode C Mute"), 1.0f);
    // 2.4 snaps down to the step at 2.
    EXPECT_EQ(apvts.getParameterValue("Mode A Channel"), 2.0f);
    EXPECT_EQ(apvts.getParameterValue("Mode B Gain"), gainB);
}

TEST(PresetConverterApply, ReportsIdentifiersWithoutParameter)
{
    AudioPluginAudioProcessor processor;
    PresetConverter converter;
    nlohmann::json state;
    converter.writeState(state, processor.getApvtsInterface());
    // Asks for 0.25, so any change applied to Mix would be visible.
    state["Mix"] = 0.25;

    // A tree without "Mix": written as 0, and reported when applied.
    auto* mix = processor.getApvtsInterface().getParameter("Mix");
    // The normalised value before applying, used to show that applyState leaves Mix untouched.
    const float mixBefore = mix->getValue();
    TreeWithout without(processor.getApvtsInterface(), { "Mix" });
    nlohmann::json written;
    converter.writeState(written, without);
    // For a hidden identifier, writeState stores the wrapper's 0 rather than skipping the key.
    EXPECT_EQ(written["Mix"], 0.0);

    ::testing::internal::CaptureStderr();
    converter.applyState(state, without);
    // A key whose parameter the tree lacks is reported with its own message and is not applied.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no parameter for key 'Mix' in apvts\n");
    EXPECT_EQ(mix->getValue(), mixBefore);
}
