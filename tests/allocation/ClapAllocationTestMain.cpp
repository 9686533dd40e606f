/*
 * Runs all tests inside one global TemporaryHome environment.
 */
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TemporaryHome("tessel-clap-allocation-home"));
    return RUN_ALL_TESTS();
}
