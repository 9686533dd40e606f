/*
 * Checks the editor's program library in two ways. First, the names that allShaderProgramSources
 * returns must match a fixed list exactly, in count and in order. Second, ShaderCache builds every
 * program of editorPrograms() in a real GL window. That build must report no failures and print
 * nothing to stderr, and it must leave one cached program per name. After the window detaches, the
 * cache must be empty and no GL errors may have been collected. The build test needs a display and
 * is skipped when none is found.
 */
#include "support/GLTestWindow.h"

#include "ui/framework/gl/ShaderCache.h"
#include "ui/editor/EditorPrograms.h"

#include <gtest/gtest.h>

namespace
{
// The editor's library of programs in registration order: the widget programs, then the character pads' in the
// characters table's order; 49 names, all distinct.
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
                                                  "balanceSliderShader",
                                                  "pingPongPanSliderShader",
                                                  "noneDelayShader",
                                                  "keytrack_button_shader",
                                                  "tube_shader",
                                                  "bbd_shader",
                                                  "saturation_shader",
                                                  "pitch_shift_shader",
                                                  "frequency_shift_shader",
                                                  "bitcrusher_shader",
                                                  "disperser_shader",
                                                  "flanger_shader",
                                                  "chorus_shader",
                                                  "flutter_shader" };
} // namespace

// Comparing the whole vectors checks the count, the membership and the order at the same time.
TEST(ProgramRegistration, TheLibraryHoldsEveryProgramOnceInRegistrationOrder)
{
    // This guards the reference list itself, so an edit that adds or drops a name fails here
    // before the comparison.
    ASSERT_EQ(registrationOrder.size(), 49u);
    std::vector<std::string> names;
    for (const auto& source : allShaderProgramSources())
        names.push_back(source.name);
    EXPECT_EQ(names, registrationOrder);
}

TEST(ProgramRegistration, BuildingTheWholeLibraryBuildsEveryProgramSilently)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    ShaderCache cache;
    // The library is set before the window attaches, so it is in place before any build is
    // requested.
    cache.setLibrary(editorPrograms());
    GLTestWindow window(64, 64);
    // The closing hook empties the cache while its programs' context still exists; the size check
    // after `detach()` depends on it.
    window.onClosing = [&] { cache.clear(); };
    ASSERT_TRUE(window.attach());

    // The "not run" entry stays in place if the job on the render thread never runs, so that case
    // fails the empty-list expectation instead of passing.
    std::vector<std::string> failed{ "not run" };
    std::string errors;
    // The build runs on the window's render thread with `window.context`.
    window.runOnRenderThread(
        [&]
        {
            ::testing::internal::CaptureStderr();
            failed = cache.buildAll(window.context);
            errors = ::testing::internal::GetCapturedStderr();
        });
    EXPECT_EQ(failed, std::vector<std::string>{});
    EXPECT_EQ(errors, "");
    // Matching the size, together with each name being present, rules out extra entries in the
    // cache.
    EXPECT_EQ(cache.size(), registrationOrder.size());
    for (const auto& name : registrationOrder)
    {
        EXPECT_TRUE(cache.contains(name)) << name;
    }
    // Detaching triggers the closing hook, which is expected to leave the cache empty and no GL
    // errors collected.
    window.detach();
    EXPECT_EQ(cache.size(), 0u) << "programs must not outlive their context";
    EXPECT_EQ(window.takeGLErrors(), std::vector<std::string>{});
}
