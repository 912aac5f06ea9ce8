// Runs a test's body in a process of its own, started anew from the test program: for what a
// process does at its first call, whatever ran before in the test's own process.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace freshtest {

// The body's failures show in the child's output and fail the test through its exit status.
inline void in_fresh_process(void (*body)())
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace freshtest
