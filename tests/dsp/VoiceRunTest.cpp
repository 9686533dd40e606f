#include "support/VoiceRunner.h"

#include <gtest/gtest.h>

#include <random>

// The voice works through a block in runs of frames when no crossfade is running. Whatever the delay (down to the
// shortest the line allows, and while it glides), a block must give exactly what the same voice gives when fed one
// frame at a time.
TEST(VoiceRuns, OneBlockGivesExactlyWhatFrameByFrameGives)
{
    constexpr double rate = 48000.0;
    struct Glide
    {
        float fromSamples, toSamples;
    };
    const Glide glides[] = { { 2.0f, 2.0f },  { 2.6f, 3.0f },   { 3.0f, 2.0f },
                             { 40.0f, 2.5f }, { 64.5f, 66.0f }, { 70.0f, 1000.0f } };
    const uint8_t types[] = { DelayType::simple, DelayType::pingPong, DelayType::none };
    // Flutter reads the line early by its own latency; the pitch shifter is left out, its phases are random.
    const uint8_t characters[] = { CharacterType::tube, CharacterType::flanger, CharacterType::bitcrusher,
                                   CharacterType::flutter };

    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    VoiceRunner::Signal left(14336), right(14336);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = noise(generator);
        right[i] = i < 2000 ? noise(generator) : 0.0f;
    }

    for (const auto& glide : glides)
        for (const auto type : types)
            for (const auto character : characters)
            {
                SCOPED_TRACE(testing::Message() << "delay " << glide.fromSamples << " -> " << glide.toSamples
                                                << " samples, type " << int(type) << ", character " << int(character));
                const auto run = [&](int blockSize, VoiceRunner::Signal& outLeft, VoiceRunner::Signal& outRight)
                {
                    VoiceRunner runner(rate, blockSize);
                    runner.parameters = VoiceRunner::plainParameters(character, glide.fromSamples / float(rate), 0.95f);
                    runner.parameters.delayType = type;
                    runner.parameters.slope = SlopeType::db24;
                    runner.parameters.frequency = 900.0f;
                    runner.run(left, right, outLeft, outRight,
                               [&](size_t start)
                               {
                                   // Block boundaries of both runs: the glide and a character switch and back.
                                   if (start == 4096)
                                       runner.parameters.delayTime = glide.toSamples / float(rate);
                                   if (start == 8192)
                                       runner.parameters.character = CharacterType::chorus;
                                   if (start == 10240)
                                       runner.parameters.character = character;
                               });
                };
                VoiceRunner::Signal blockLeft, blockRight, frameLeft, frameRight;
                run(512, blockLeft, blockRight);
                run(1, frameLeft, frameRight);
                for (size_t i = 0; i < left.size(); ++i)
                {
                    ASSERT_EQ(blockLeft[i], frameLeft[i]) << "left at " << i;
                    ASSERT_EQ(blockRight[i], frameRight[i]) << "right at " << i;
                }
            }
}
