#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <string>

// Preparing the voices costs milliseconds at high rates: after the host's prepareToPlay the audio thread must not
// prepare them again, at any host rate and oversampling factor. Only a real change of the engine's rate (an
// oversampling switch while playing) prepares them there, once their storage for the new rate has come.
TEST(EnginePreparation, NoBlockAfterPrepareToPlayPreparesTheVoicesAgain)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (int factor = 0; factor < 4; ++factor)
        {
            SCOPED_TRACE(std::to_string(rate) + " Hz at " + std::to_string(1 << factor) + "x");
            ProcessorHarness h;
            h.set("Oversampling", static_cast<float>(factor));
            h.prepare(rate, 256);
            const auto& voices = h.processor.getDelayEngine().getModes();
            const auto prepared = voices[0].getPreparationCount();

            h.run(ProcessorHarness::impulse(1024, 10));
            for (const auto& voice : voices)
                EXPECT_EQ(voice.getPreparationCount(), prepared);

            // The count does see a preparation on the audio thread: the voices take the storage for the new factor
            // once the builder thread has made it.
            h.set("Oversampling", static_cast<float>((factor + 1) % 4));
            h.run(ProcessorHarness::silence(256));
            ASSERT_TRUE(h.awaitVoiceStorage());
            h.run(ProcessorHarness::silence(256));
            EXPECT_EQ(voices[0].getPreparationCount(), prepared + 1);
        }
}
