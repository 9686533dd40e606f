#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// Gives the test process a fresh, empty home folder, so that nothing reads or writes the user's real data folder.
class TemporaryHome : public ::testing::Environment
{
public:
    explicit TemporaryHome(std::string prefixToUse = "tessel-test-home") : prefix(std::move(prefixToUse)) {}

    void SetUp() override
    {
        auto pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            home = pattern;
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        }
    }

    void TearDown() override
    {
        std::error_code ec;
        if (!home.empty())
            std::filesystem::remove_all(home, ec);
    }

private:
    std::string prefix;
    std::string home;
};
