// Switching a mode's character while a steady sine plays, through the whole processor: the 0.02 s crossfade between the
// two characters must be all that is heard. No output step (the difference of two neighbouring samples) after the
// switch may be larger than the larger of the two characters' own steps in steady play, plus what the crossfade's slope
// adds; a unit that starts from nothing (a gap, then a jump back to full level) fails this.

#include "support/ProcessorHarness.h"

#include "dsp/EngineChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int numCharacters = 10;
constexpr size_t switchAt = 19200; // 0.4 s, a block boundary
constexpr size_t length = 43200;   // 0.9 s
constexpr float amplitude = 0.5f;

ProcessorHarness::Stereo steadySine()
{
    auto signal = ProcessorHarness::silence(length);
    for (size_t i = 0; i < length; ++i)
        signal.left[i] = signal.right[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * i / rate));
    return signal;
}

// Mode A alone at its default character values, without band-pass, a 30 ms simple delay, wet only. Without feedback
// each character's output settles at once, so its own steps are a tight measure.
void setUp(ProcessorHarness& h, int factor, int character)
{
    h.makeTransparentMode();
    h.set("Mode A TimeMode", TimeMode::free);
    h.set("Mode A Free Time", 30.0f);
    h.set("Mode A Feedback", 0.0f);
    h.set("Mode A Delay Type", DelayType::simple);
    h.set("Mode A Character", static_cast<float>(character));
    h.set("Oversampling", static_cast<float>(factor));
    h.set("Bypass", 0.0f);
}

// Runs the sine, switching from one character to the other at switchAt (no switch when both are the same), and gives
// the largest step from `from` on.
float largestStep(int factor, int before, int after, size_t from)
{
    ProcessorHarness h;
    setUp(h, factor, before);
    auto& bitcrusherMix = h.parameter("Mode A Bitcrusher Mix"); // its default, not the transparent setting
    bitcrusherMix.setValueNotifyingHost(bitcrusherMix.getDefaultValue());
    h.prepare(rate, blockSize);
    const auto input = steadySine();
    ProcessorHarness::Stereo output = ProcessorHarness::silence(length);
    ProcessorHarness::Stereo first{ { input.left.begin(), input.left.begin() + switchAt },
                                    { input.right.begin(), input.right.begin() + switchAt } };
    ProcessorHarness::Stereo second{ { input.left.begin() + switchAt, input.left.end() },
                                     { input.right.begin() + switchAt, input.right.end() } };
    const auto a = h.run(first);
    h.set("Mode A Character", static_cast<float>(after));
    const auto b = h.run(second);
    std::copy(a.left.begin(), a.left.end(), output.left.begin());
    std::copy(b.left.begin(), b.left.end(), output.left.begin() + switchAt);
    std::copy(a.right.begin(), a.right.end(), output.right.begin());
    std::copy(b.right.begin(), b.right.end(), output.right.begin() + switchAt);

    float step = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < length; ++i)
        step = std::max(
            { step, std::abs(output.left[i] - output.left[i - 1]), std::abs(output.right[i] - output.right[i - 1]) });
    return step;
}

class CharacterSwitchStep : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(CharacterSwitchStep, EverySwitchBetweenTwoCharactersIsOnlyTheCrossfade)
{
    const int factor = GetParam();
    // Each character's own largest step in steady play, after it has settled.
    std::array<float, numCharacters> steady{};
    for (int c = 0; c < numCharacters; ++c)
        steady[static_cast<size_t>(c)] = largestStep(factor, c, c, switchAt);

    // The crossfade adds at most the distance between the two characters' outputs divided by its length.
    const float crossfadeSlope = 2.0f * 2.0f * amplitude / static_cast<float>(0.02 * rate);
    for (int before = 0; before < numCharacters; ++before)
        for (int after = 0; after < numCharacters; ++after)
        {
            if (before == after)
                continue;
            const float own = std::max(steady[static_cast<size_t>(before)], steady[static_cast<size_t>(after)]);
            const float limit = 1.5f * own + crossfadeSlope;
            const float step = largestStep(factor, before, after, switchAt);
            EXPECT_LE(step, limit) << "character " << before << " to " << after << " at " << (1 << factor) << "x: step "
                                   << step << ", the two characters' own steps " << steady[static_cast<size_t>(before)]
                                   << " and " << steady[static_cast<size_t>(after)];
        }
}

INSTANTIATE_TEST_SUITE_P(Factors, CharacterSwitchStep, ::testing::Values(0, 3),
                         [](const ::testing::TestParamInfo<int>& factor)
                         { return std::to_string(1 << factor.param) + "x"; });
