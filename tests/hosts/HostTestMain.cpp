#include "EditorScreenshot.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstring>
#include <memory>

namespace
{
class HostEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home.SetUp();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        juce.reset();
        home.TearDown();
    }

private:
    TemporaryHome home{ "tessel-host-home" };
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

// `TesselHostTests --editor-screenshot <file.png>` writes a picture of the editor instead of running the tests
// (scripts/editor-screenshot.sh).
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--editor-screenshot") == 0)
    {
        HostEnvironment environment;
        environment.SetUp();
        const int result = writeEditorScreenshot(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
        environment.TearDown();
        return result;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HostEnvironment());
    return RUN_ALL_TESTS();
}
