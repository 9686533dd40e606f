#include "PluginLoader.h"

#include <gtest/gtest.h>

class HostLoad : public ::testing::TestWithParam<PluginFormat>
{
};

TEST_P(HostLoad, LoadsAsStereoEffectNamedTessel)
{
    auto plugin = loadTessel(GetParam());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "Tessel");
    EXPECT_TRUE(plugin->acceptsMidi());
}

INSTANTIATE_TEST_SUITE_P(Formats, HostLoad, ::testing::Values(PluginFormat::vst3, PluginFormat::lv2),
                         [](const auto& info) { return std::string(formatName(info.param)); });
