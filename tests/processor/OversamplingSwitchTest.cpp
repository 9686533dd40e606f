#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

// Oversampling switches while playing, through the whole processor: the voices' storage for each new factor is made
// on the builder thread and handed to the audio thread (run under the thread sanitizer too). After every switch,
// rapid ones included, the voices come back once it has come and pass the signal as before.
TEST(OversamplingSwitch, TheVoicesComeBackAfterEverySwitchOnceTheirStorageHasCome)
{
    ProcessorHarness h;
    h.makeTransparentMode();
    h.set("Mode A Delay Type", 2.0f); // no delay: the voice is heard in every block
    h.prepare(48000.0, 256);

    juce::Random random(7);
    const auto block = [&]
    {
        ProcessorHarness::Stereo input{ std::vector<float>(256), std::vector<float>(256) };
        for (size_t i = 0; i < 256; ++i)
        {
            input.left[i] = random.nextFloat() - 0.5f;
            input.right[i] = random.nextFloat() - 0.5f;
        }
        const auto output = h.run(input);
        EXPECT_TRUE(std::all_of(output.left.begin(), output.left.end(), [](float x) { return std::isfinite(x); }));
        double in = 0.0, out = 0.0;
        for (size_t i = 0; i < 256; ++i)
        {
            in += input.left[i] * input.left[i];
            out += output.left[i] * output.left[i];
        }
        return std::sqrt(out / in);
    };

    for (const float factor : { 1.0f, 3.0f, 0.0f, 2.0f, 3.0f, 1.0f, 0.0f })
    {
        SCOPED_TRACE("oversampling index " + std::to_string(static_cast<int>(factor)));
        // A quick switch to another factor first: its storage, if it comes, is handed back unused.
        h.set("Oversampling", factor == 3.0f ? 2.0f : 3.0f);
        block();
        h.set("Oversampling", factor);
        block();
        ASSERT_TRUE(h.awaitVoiceStorage());
        for (int b = 0; b < 8; ++b)
            block();
        EXPECT_TRUE(h.processor.getDelayEngine().voicesReady());
        EXPECT_NEAR(block(), 1.0, 0.1);
    }
}
