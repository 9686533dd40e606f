#include "processor/AudioPluginAudioProcessor.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "processor/parameters/ModeParameterTable.h"
#include "processor/settings/UIConfigProvider.h"
#include "ui/editor/OpenGLTopLevelComponent.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// The processor's parameters with one of them missing.
class ParametersWithout : public APVTSInterface
{
public:
    ParametersWithout(APVTSInterface& allParameters, std::string missingId)
        : all(allParameters), missing(std::move(missingId))
    {
    }

    juce::RangedAudioParameter* getParameter(const std::string& id) const override
    {
        return id == missing ? nullptr : all.getParameter(id);
    }
    float getParameterValue(const std::string& id) const override { return all.getParameterValue(id); }
    std::atomic<float>* getRawParameterValue(const std::string& id) const override
    {
        return id == missing ? nullptr : all.getRawParameterValue(id);
    }
    juce::UndoManager* getUndoManager() const override { return all.getUndoManager(); }
    void addStateListener(juce::ValueTree::Listener* listener) override { all.addStateListener(listener); }
    void removeStateListener(juce::ValueTree::Listener* listener) override { all.removeStateListener(listener); }
    void addParameterListener(const std::string& id, juce::AudioProcessorValueTreeState::Listener* l) override
    {
        all.addParameterListener(id, l);
    }
    void removeParameterListener(const std::string& id, juce::AudioProcessorValueTreeState::Listener* l) override
    {
        all.removeParameterListener(id, l);
    }

private:
    APVTSInterface& all;
    std::string missing;
};

std::string buildTopLevelWithout(const std::string& missing)
{
    AudioPluginAudioProcessor processor;
    UIConfigProvider provider("plugin_ui.json");
    juce::OpenGLContext context;
    ParametersWithout parameters(processor.getApvtsInterface(), missing);
    try
    {
        OpenGLTopLevelComponent top(provider, processor.getPluginConfig(), parameters, processor.getPresetManager(),
                                    context, processor);
    }
    catch (const std::invalid_argument& e)
    {
        return e.what();
    }
    return {};
}
} // namespace

// A parameter that a control binds to or follows and that the processor lacks leaves no dead control: the top
// level is not built, and the error names the parameter. One parameter of each group that binds.
TEST(TopLevelBinding, AMissingParameterStopsTheConstructionAndIsNamed)
{
    const std::string missing[] = {
        parameterId(GlobalParameterId::truePeakClip),        // the top level's own controls
        parameterId(GlobalParameterId::allModesLink),        //
        parameterId(GlobalParameterId::outGain),             //
        parameterId(GlobalParameterId::bypass),              // footer
        parameterId(GlobalParameterId::bypassChB),           //
        parameterId(KeytrackingParameterId::pitchBendUp),    // keytracking
        modeParameterId("A", ModeParameterId::solo),         // mute/solo table and attachments
        modeParameterId("B", ModeParameterId::feedback),     // mode panel
        modeParameterId("B", ModeParameterId::delayType),    // a followed parameter
        modeParameterId("C", ModeParameterId::flutterDepth), // a character pad
        modeParameterId("C", ModeParameterId::chorusMix),    // a character mix slider
    };
    for (const auto& id : missing)
    {
        const auto error = buildTopLevelWithout(id);
        EXPECT_NE(error.find("'" + id + "'"), std::string::npos) << id << ": " << error;
    }
}
