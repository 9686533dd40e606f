#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
class HostEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        auto pattern = (std::filesystem::temp_directory_path() / "tessel-host-home-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            home = pattern;
            ::setenv("HOME", home.c_str(), 1);
        }
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        juce.reset();
        std::error_code ec;
        if (!home.empty())
            std::filesystem::remove_all(home, ec);
    }

private:
    std::string home;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HostEnvironment());
    return RUN_ALL_TESTS();
}
