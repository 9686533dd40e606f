#include "processor/AudioPluginAudioProcessor.h"

#include <gtest/gtest.h>

TEST(ProcessorBasics, AnswersIdentityQuestions)
{
    AudioPluginAudioProcessor processor;
    EXPECT_EQ(processor.getName(), "Tessel");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_EQ(processor.getParameters().size(), 162);
}
