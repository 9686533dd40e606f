#include <gtest/gtest.h>

// The Wine prefix the tests run in is their own, so the data folder under its common Documents is a fresh one.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
