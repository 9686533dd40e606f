#include "support/GLTestWindow.h"

#include "ui/framework/gl/ShaderCache.h"
#include "ui/framework/programs/ShaderRegistry.h"

#include <gtest/gtest.h>

namespace
{
// The library of programs in registration order: 49 names, all distinct.
const std::vector<std::string> registrationOrder{ "flat_color",
                                                  "basic_shader",
                                                  "gain_in_out",
                                                  "tooltip",
                                                  "tooltip_flat_color",
                                                  "linkIconShader",
                                                  "freetype",
                                                  "phase_icon",
                                                  "oversamplingBackground",
                                                  "preset_menu_slider",
                                                  "preset_left",
                                                  "preset_right",
                                                  "menu_icon",
                                                  "frequency_slider",
                                                  "q_slider",
                                                  "frequencyRangeSlider",
                                                  "frequency_offset_slider_shader",
                                                  "addFrequencyDistributionWidthSliderShader",
                                                  "frequency_skew_slider_shader",
                                                  "q_skew_slider_shader",
                                                  "filter_sorter_button_shader",
                                                  "foldback_button_shader",
                                                  "delay_slider",
                                                  "eqComponent",
                                                  "spreadEQPattern",
                                                  "bellq",
                                                  "strength_slider",
                                                  "tesselDisplay",
                                                  "bloom_kawase_down",
                                                  "bloom_kawase_down_brightpass",
                                                  "bloom_kawase_up",
                                                  "bloom_composite",
                                                  "bandpassComponentShader",
                                                  "feedbackSliderShader",
                                                  "xy_pad",
                                                  "chorus_shader",
                                                  "saturation_shader",
                                                  "bitcrusher_shader",
                                                  "flutter_shader",
                                                  "tube_shader",
                                                  "bbd_shader",
                                                  "flanger_shader",
                                                  "pitch_shift_shader",
                                                  "frequency_shift_shader",
                                                  "balanceSliderShader",
                                                  "pingPongPanSliderShader",
                                                  "noneDelayShader",
                                                  "keytrack_button_shader",
                                                  "disperser_shader" };
} // namespace

TEST(ProgramRegistration, TheLibraryHoldsEveryProgramOnceInRegistrationOrder)
{
    ASSERT_EQ(registrationOrder.size(), 49u);
    std::vector<std::string> names;
    for (const auto& source : allShaderProgramSources())
        names.push_back(source.name);
    EXPECT_EQ(names, registrationOrder);
}

TEST(ProgramRegistration, RegisteringAllProgramsBuildsEveryOneSilently)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    ShaderCache cache;
    GLTestWindow window(64, 64);
    window.onClosing = [&] { cache.clear(); };
    ASSERT_TRUE(window.attach());

    std::vector<std::string> failed{ "not run" };
    std::string errors;
    window.runOnRenderThread(
        [&]
        {
            ::testing::internal::CaptureStderr();
            failed = registerAllShaders(window.context, cache);
            errors = ::testing::internal::GetCapturedStderr();
        });
    EXPECT_EQ(failed, std::vector<std::string>{});
    EXPECT_EQ(errors, "");
    const auto sources = allShaderProgramSources();
    EXPECT_EQ(cache.size(), 49u);
    for (const auto& source : sources)
    {
        EXPECT_TRUE(cache.contains(source.name)) << source.name;
    }
    // A second registration (as each new context does) replaces every program and leaves the count as it was.
    window.runOnRenderThread([&] { failed = registerAllShaders(window.context, cache); });
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(cache.size(), sources.size());
    window.detach();
    EXPECT_EQ(window.takeGLErrors(), std::vector<std::string>{});
}
