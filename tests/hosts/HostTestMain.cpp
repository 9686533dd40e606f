#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorScreenshot.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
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
        // JUCE installs its X error handler (which logs and goes on) in applications only; a host that is a JUCE
        // application has it, this console program installs the same kind, or the first error about another
        // program's window that has just gone would end it.
        juce::XWindowSystem::getInstance(); // opens the display and binds Xlib's functions
        juce::X11Symbols::getInstance()->xSetErrorHandler(
            [](::Display*, XErrorEvent* event)
            {
                std::fprintf(stderr, "host: X error %d on request %d ignored\n", static_cast<int>(event->error_code),
                             static_cast<int>(event->request_code));
                return 0;
            });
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
