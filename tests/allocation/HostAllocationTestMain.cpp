/*
 * Runs all tests inside one global environment that sets up the TemporaryHome before JUCE's GUI
 * initialisation.
 */
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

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
        // JUCE is shut down before the home is torn down, the reverse of the setup order.
        juce.reset();
        home.TearDown();
    }

private:
    TemporaryHome home{ "tessel-allocation-home" };
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HostEnvironment());
    return RUN_ALL_TESTS();
}
