// The key map between engine key codes and macOS virtual keys, and the key states.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

#include "core/base/keyboard.h"

namespace {

// Checks the key lookups of vyk::Keyboard against a table of 89 pairs, and the key states as read
// by virtual key, raw index and engine code. Tests on the KeyboardTest fixture get a keyboard that
// has been through init(); the KeyboardMapTest cases leave init() out, and the edge cases build a
// new keyboard for each row. The tests for a second init and for clearing end with the full map
// check, to show that the pairs survived. Virtual key 0 belongs to A, so a 0 from convert_kc_to_vk
// means either A or no pair, and several cases turn on that.
struct Pair {
    unsigned int code;
    unsigned int vk;
};

// Written out here on its own so that a slip in the engine's table shows up.
constexpr Pair EXPECTED_PAIRS[] = {
    {1, 53},    {2, 18},    {3, 19},    {4, 20},    {5, 21},    {6, 23},    {7, 22},
    {8, 26},    {9, 28},    {10, 25},   {11, 29},   {12, 27},   {13, 24},   {15, 48},
    {16, 12},   {17, 13},   {18, 14},   {19, 15},   {20, 17},   {21, 16},   {22, 32},
    {23, 34},   {24, 31},   {25, 35},   {26, 33},   {27, 30},   {28, 36},   {30, 0},
    {31, 1},    {32, 2},    {33, 3},    {34, 5},    {35, 4},    {36, 38},   {37, 40},
    {38, 37},   {43, 42},   {44, 6},    {45, 7},    {46, 8},    {47, 9},    {48, 11},
    {49, 45},   {50, 46},   {51, 43},   {52, 47},   {53, 44},   {55, 67},   {57, 49},
    {58, 57},   {59, 122},  {60, 120},  {61, 99},   {62, 118},  {63, 96},   {64, 97},
    {65, 98},   {66, 100},  {67, 101},  {68, 109},  {71, 89},   {72, 91},   {73, 92},
    {74, 78},   {75, 86},   {76, 87},   {77, 88},   {78, 69},   {79, 83},   {80, 84},
    {81, 85},   {82, 82},   {83, 65},   {87, 103},  {88, 111},  {100, 105}, {101, 107},
    {102, 113}, {141, 81},  {156, 76},  {181, 75},  {199, 115}, {200, 126}, {201, 116},
    {203, 123}, {205, 124}, {207, 119}, {208, 125}, {209, 121},
};

class KeyboardTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no fixture test runs on a
    // keyboard whose init() returned false.
    void SetUp() override { ASSERT_TRUE(keyboard.init()); }

    vyk::Keyboard keyboard;
};

// Proves the map in two halves: each listed pair converts both ways, then everything outside the
// list, within the scanned ranges, converts to 0. The second half is what catches an extra pair.
void expect_exactly_the_expected_pairs(const vyk::Keyboard& keyboard)
{
    ASSERT_EQ(std::size(EXPECTED_PAIRS), 89u);
    // These sets remember what the table covers, so the two loops below can pick out the codes and
    // virtual keys that must have no pair.
    std::set<unsigned int> codes, vks;
    for (const Pair& pair : EXPECTED_PAIRS) {
        EXPECT_EQ(keyboard.convert_kc_to_vk(pair.code), pair.vk) << "engine code " << pair.code;
        EXPECT_EQ(keyboard.convert_vk_to_kc(pair.vk), pair.code) << "virtual key " << pair.vk;
        codes.insert(pair.code);
        vks.insert(pair.vk);
    }
    // Distinct virtual keys also rule out a repeated engine code: it would be listed with two
    // different virtual keys, and one lookup cannot return both.
    EXPECT_EQ(vks.size(), 89u) << "no two engine codes share a virtual key";
    // The largest code in the table is 209, so the scan to 1023 also covers codes well past the
    // end of the map. A wrong extra pair with virtual key 0 would go unseen here, because it also
    // converts to 0; the find_virtual_key test tells those two apart.
    for (unsigned int code = 0; code < 1024; ++code)
        if (!codes.count(code)) {
            EXPECT_EQ(keyboard.convert_kc_to_vk(code), 0u) << "engine code " << code;
        }
    // In this direction 0 is unambiguous, since no pair uses engine code 0. Virtual key 0 itself
    // is skipped because it is paired with code 30.
    for (unsigned int vk = 0; vk < 256; ++vk)
        if (!vks.count(vk)) {
            EXPECT_EQ(keyboard.convert_vk_to_kc(vk), 0u) << "virtual key " << vk;
        }
}

TEST(KeyboardMapTest, NothingIsPairedBeforeInit)
{
    vyk::Keyboard keyboard;
    EXPECT_EQ(keyboard.convert_kc_to_vk(vyk::KEY_ESCAPE), 0u);
    EXPECT_EQ(keyboard.convert_vk_to_kc(53), 0u);
    // Without a pair there is no state to write, so the call has to report false, and the next
    // line checks that virtual key 53 stayed up.
    EXPECT_FALSE(keyboard.set_key_state(vyk::KEY_ESCAPE, 1));
    EXPECT_FALSE(keyboard.is_virtual_key_down(53));
}

TEST_F(KeyboardTest, InitPairsTheTableBothWaysAndNothingElse)
{
    expect_exactly_the_expected_pairs(keyboard);
}

TEST_F(KeyboardTest, SecondInitAndUnpairedQueriesLeaveTheMapAsItWas)
{
    // SetUp has already called init() once, so this is the second call; it must succeed again and
    // add or drop nothing.
    EXPECT_TRUE(keyboard.init());
    // None of these codes is in the table: 14 and 29 are gaps between listed codes, while 211, 300
    // and the largest unsigned value lie past the last one, 209. A lookup that inserted an entry
    // for a missing code would be caught by the full check at the end.
    for (unsigned int code : {0u, 14u, 29u, 211u, 300u, 0xFFFFFFFFu}) {
        keyboard.convert_kc_to_vk(code);
        keyboard.set_key_state(static_cast<vyk::KeyCode>(code), 1);
        keyboard.is_key_down(static_cast<vyk::KeyCode>(code));
    }
    keyboard.clear_key_buffer();
    expect_exactly_the_expected_pairs(keyboard);
}

TEST(KeyboardMapTest, TheMapIsFoundWithoutAKeyboardAndTellsAPairFromNone)
{
    std::set<unsigned int> codes;
    for (const Pair& pair : EXPECTED_PAIRS) {
        // 999 is outside the 0 to 255 range of virtual keys, so a call that returned true without
        // writing its result would fail the next comparison.
        unsigned int vk = 999;
        EXPECT_TRUE(vyk::Keyboard::find_virtual_key(pair.code, &vk)) << "engine code " << pair.code;
        EXPECT_EQ(vk, pair.vk) << "engine code " << pair.code;
        codes.insert(pair.code);
    }
    // A is paired with virtual key 0, which the other lookup also answers for "none".
    unsigned int vk = 999;
    EXPECT_TRUE(vyk::Keyboard::find_virtual_key(vyk::KEY_A, &vk));
    EXPECT_EQ(vk, 0u);
    for (unsigned int code = 0; code < 1024; ++code)
        if (!codes.count(code)) {
            // Set again before each call, so that the check below proves a failed lookup leaves
            // the caller's variable untouched.
            vk = 999;
            EXPECT_FALSE(vyk::Keyboard::find_virtual_key(code, &vk)) << "engine code " << code;
            EXPECT_EQ(vk, 999u) << "engine code " << code;
        }
}

TEST_F(KeyboardTest, VirtualKeysAreTakenModulo256)
{
    struct Case {
        int set_vk;
        int query_vk;
        unsigned int index;
    };
    // Each row sets one number, queries another and names the index both must reach. For example,
    // -203 is -256 + 53 and so lands on 53, and 0x7FFFFFFF has all of its low 8 bits set and so
    // meets -1 at 255.
    const Case cases[] = {
        {309, 53, 53},     // 309 = 256 + 53
        {53, -203, 53},    // the low 8 bits of -203 are 53
        {-1, 255, 255},
        {256, 0, 0},
        {0x7FFFFFFF, -1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set_vk);
        // All rows share the fixture's keyboard, so a key left down by the row before would fail
        // the loop that expects every other index to be up.
        keyboard.clear_key_buffer();
        EXPECT_TRUE(keyboard.set_virtual_key_state(c.set_vk, 1));
        EXPECT_TRUE(keyboard.is_virtual_key_down(c.query_vk));
        EXPECT_TRUE(keyboard.is_key_down_raw(c.index));
        for (unsigned int other = 0; other < 256; ++other)
            if (other != c.index) {
                EXPECT_FALSE(keyboard.is_key_down_raw(other)) << "index " << other;
            }
    }
}

TEST_F(KeyboardTest, OnlyAStateOfOneIsDown)
{
    // 2, -1 and 127 are the telling rows: a test for "not zero" would call them down. No clearing
    // is needed between rows, as each write replaces the state of the same key.
    const struct {
        char state;
        bool down;
    } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}, {127, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        keyboard.set_virtual_key_state(53, c.state);
        EXPECT_EQ(keyboard.is_virtual_key_down(53), c.down);
        EXPECT_EQ(keyboard.is_key_down_raw(53), c.down);
        // Escape is engine code 1, paired with virtual key 53, so all three queries must agree on
        // the one state just written.
        EXPECT_EQ(keyboard.is_key_down(vyk::KEY_ESCAPE), c.down);
    }
}

// Each row starts from a fresh keyboard after init; the rows on Backspace and
// Delete pin that a code without a pair never borrows virtual key 0 (A).
TEST(KeyboardEdgeCaseTest, EachCaseOnAFreshKeyboard)
{
    using vyk::Keyboard;
    // arrange prepares the keyboard and query then reads one answer from it. The answers are
    // widened to long so that key codes, virtual keys and true or false fit the same expected
    // column.
    struct Case {
        const char* what;
        std::function<void(Keyboard&)> arrange;
        std::function<long(Keyboard&)> query;
        long expected;
    };
    auto nothing = [](Keyboard&) {};
    auto a_down = [](Keyboard& k) { k.set_virtual_key_state(0, 1); };
    const Case cases[] = {
        {"Up arrow to its virtual key", nothing, [](Keyboard& k) { return long(k.convert_kc_to_vk(200)); }, 126},
        {"Escape to its virtual key", nothing, [](Keyboard& k) { return long(k.convert_kc_to_vk(1)); }, 53},
        {"virtual key of Up arrow back", nothing, [](Keyboard& k) { return long(k.convert_vk_to_kc(126)); }, 200},
        {"virtual key 0 is A", nothing, [](Keyboard& k) { return long(k.convert_vk_to_kc(0)); }, 30},
        {"Backspace virtual key has no pair", nothing, [](Keyboard& k) { return long(k.convert_vk_to_kc(51)); }, 0},
        {"Backspace code has no virtual key", nothing, [](Keyboard& k) { return long(k.convert_kc_to_vk(14)); }, 0},
        {"virtual key 0 stays A after asking for Backspace",
         [](Keyboard& k) { k.convert_kc_to_vk(14); },
         [](Keyboard& k) { return long(k.convert_vk_to_kc(0)); }, 30},
        {"setting Backspace is refused",
         nothing, [](Keyboard& k) { return long(k.set_key_state(vyk::KEY_BACKSPACE, 1)); }, 0},
        {"setting Backspace leaves A up",
         [](Keyboard& k) { k.set_key_state(vyk::KEY_BACKSPACE, 1); },
         [](Keyboard& k) { return long(k.is_key_down(vyk::KEY_A)); }, 0},
        {"setting Delete leaves virtual key 0 up",
         [](Keyboard& k) { k.set_key_state(vyk::KEY_DELETE, 1); },
         [](Keyboard& k) { return long(k.is_key_down_raw(0)); }, 0},
        {"Backspace is not down while A is", a_down,
         [](Keyboard& k) { return long(k.is_key_down(vyk::KEY_BACKSPACE)); }, 0},
        {"A is down by its engine code", a_down, [](Keyboard& k) { return long(k.is_key_down(vyk::KEY_A)); }, 1},
        {"setting Up arrow by engine code sets virtual key 126",
         [](Keyboard& k) { k.set_key_state(vyk::KEY_UP, 1); },
         [](Keyboard& k) { return long(k.is_virtual_key_down(126)); }, 1},
        {"309 sets Escape", [](Keyboard& k) { k.set_virtual_key_state(309, 1); },
         [](Keyboard& k) { return long(k.is_key_down(vyk::KEY_ESCAPE)); }, 1},
        {"-203 reads Escape", [](Keyboard& k) { k.set_virtual_key_state(53, 1); },
         [](Keyboard& k) { return long(k.is_virtual_key_down(-203)); }, 1},
        {"raw index 256 is never down",
         [](Keyboard& k) {
             // With all 256 keys down, a raw index that wrapped like a virtual key would turn 256
             // into 0 and read as down. The expected 0 shows that raw indexes are not taken modulo
             // 256.
             for (int vk = 0; vk < 256; ++vk)
                 k.set_virtual_key_state(vk, 1);
         },
         [](Keyboard& k) { return long(k.is_key_down_raw(256)); }, 0},
        {"raw index follows its virtual key", [](Keyboard& k) { k.set_virtual_key_state(53, 1); },
         [](Keyboard& k) { return long(k.is_key_down_raw(53)); }, 1},
        {"a state of 2 is not down", [](Keyboard& k) { k.set_virtual_key_state(53, 2); },
         [](Keyboard& k) { return long(k.is_virtual_key_down(53)); }, 0},
        {"updating the buffer keeps the states", [](Keyboard& k) {
             // The state is set before the update, so an update that reset the buffer would make
             // the query return 0.
             k.set_virtual_key_state(53, 1);
             k.update_key_buffer();
         },
         [](Keyboard& k) { return long(k.is_virtual_key_down(53)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop so that no state set by one row can reach the next.
        Keyboard fresh;
        fresh.init();
        c.arrange(fresh);
        EXPECT_EQ(c.query(fresh), c.expected);
    }
}

TEST_F(KeyboardTest, ClearingMakesEveryKeyUpAndKeepsTheMap)
{
    for (int vk = 0; vk < 256; ++vk)
        keyboard.set_virtual_key_state(vk, 1);
    // Makes sure that keys really are down first; otherwise the checks after clearing would pass
    // even if clearing did nothing.
    ASSERT_TRUE(keyboard.is_key_down(vyk::KEY_SPACE));
    EXPECT_TRUE(keyboard.clear_key_buffer());
    for (int vk = 0; vk < 256; ++vk) {
        EXPECT_FALSE(keyboard.is_virtual_key_down(vk)) << vk;
        EXPECT_FALSE(keyboard.is_key_down_raw(static_cast<unsigned int>(vk))) << vk;
    }
    for (const Pair& pair : EXPECTED_PAIRS)
        EXPECT_FALSE(keyboard.is_key_down(static_cast<vyk::KeyCode>(pair.code))) << pair.code;
    expect_exactly_the_expected_pairs(keyboard);
}

// The main thread writes states while the render thread reads them, without a lock.
TEST_F(KeyboardTest, StatesWrittenOnOneThreadAreReadWholeOnAnother)
{
    constexpr int ROUNDS = 20000;
    std::atomic<bool> done{false};
    // The lambda captures by reference, so the keyboard and the flag must outlive the thread; the
    // join below guarantees that.
    std::thread writer([&] {
        for (int i = 0; i < ROUNDS; ++i) {
            keyboard.set_virtual_key_state(53, 1);
            keyboard.set_virtual_key_state(53, 0);
        }
        // The loop leaves the key at 0, so this last write gives the final check a value that only
        // a finished writer can produce. It comes before the flag is set, so a reader that sees
        // done knows the key is down.
        keyboard.set_virtual_key_state(53, 1);
        done = true;
    });
    // The answers are dropped because up and down are both right while the writer runs; the loop
    // is there to make reads overlap with writes.
    while (!done)
        keyboard.is_key_down(vyk::KEY_ESCAPE);
    // A std::thread destroyed while still joinable ends the program, so the join has to come
    // before the end of the test.
    writer.join();
    EXPECT_TRUE(keyboard.is_key_down(vyk::KEY_ESCAPE));
}

}  // namespace
