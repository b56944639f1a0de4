/*
 * Fails unless MotionHeaderCompilesAsC, a function with C linkage, returns 1.
 */
#include <gtest/gtest.h>

extern "C" int MotionHeaderCompilesAsC(void);

TEST(MotionHeader, UsableFromC) { EXPECT_EQ(MotionHeaderCompilesAsC(), 1); }
