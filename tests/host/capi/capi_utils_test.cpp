// The network-message queue's push, through which the live-update server hands texts to the
// scripts, and its bound.
#include "host/capi/capi_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/foundation/net_test_util.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

using CapiUtils = capitest::StartedCore;

TEST_F(CapiUtils, PushedTextsWaitInOrderForTheScripts)
{
    EXPECT_EQ(qoz_utils_network_messages_push(nullptr), 0);
    EXPECT_EQ(qoz_utils_network_messages_push("abc"), 1);
    EXPECT_EQ(qoz_utils_network_messages_push(""), 1);
    EXPECT_EQ(qoz_utils_network_messages_push("defg"), 1);
    ASSERT_EQ(core->network_messages_get_num(), 3u);
    std::string text;
    EXPECT_TRUE(core->network_messages_take(1, &text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(core->network_messages_take(0, &text));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(core->network_messages_take(1, &text));
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(core->network_messages_take(0, &text));
    EXPECT_EQ(text, "defg");
}

TEST_F(CapiUtils, AFullQueueRefusesTheNextTextWithALogLine)
{
    nettest::LogCapture log;
    for (size_t i = 0; i < qoz::Core3D::NETWORK_MESSAGES_CAPACITY; ++i)
        ASSERT_EQ(qoz_utils_network_messages_push(std::to_string(i).c_str()), 1);
    EXPECT_EQ(qoz_utils_network_messages_push("one too many"), 0);
    EXPECT_EQ(core->network_messages_get_num(), qoz::Core3D::NETWORK_MESSAGES_CAPACITY);
    EXPECT_EQ(log.count("Network message queue full (1024 messages): message dropped."), 1);
    std::string oldest;
    ASSERT_TRUE(core->network_messages_take(0, &oldest));
    EXPECT_EQ(oldest, "0");
    EXPECT_EQ(qoz_utils_network_messages_push("room again"), 1);
}

TEST(CapiUtilsTest, WithoutACoreNothingIsQueued)
{
    qoz::Kernel::kill();
    EXPECT_EQ(qoz_utils_network_messages_push("text"), 0);
}

}  // namespace
