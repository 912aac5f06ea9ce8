// The shared variables of the script API: the edge cases of the store as one table of call
// sequences, the answers without a core, the sized text getters of the script libraries, a
// text pointer that outlives another thread's set and kill, and several threads working on
// the store at once.
#include "host/capi/capi_utils_shared_variable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/capi/capi_utils_sized.h"
#include "host/core/kernel.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

using CapiSharedVariables = capitest::StartedCore;

// What the getters give, as texts, so that one table holds every kind of value. A refused
// call shows as "0:" with the untouched output.
std::string show_4f(const char* name, int window = 0)
{
    // The -1s mark an output that was not written: a refused call shows as "0:-1,-1,-1,-1", while
    // a new variable shows as "1:0,0,0,0".
    float v[4] = {-1, -1, -1, -1};
    const int answer = qoz_utils_shared_variable_get_value_4f(window, name, v);
    char text[96];
    // %g drops trailing zeros, so 0.5 and 0 appear in the expected texts as "0.5" and "0".
    std::snprintf(text, sizeof text, "%d:%g,%g,%g,%g", answer, v[0], v[1], v[2], v[3]);
    return text;
}

std::string show_4i(const char* name)
{
    int v[4] = {-1, -1, -1, -1};
    const int answer = qoz_utils_shared_variable_get_value_4i(0, name, v);
    char text[96];
    std::snprintf(text, sizeof text, "%d:%d,%d,%d,%d", answer, v[0], v[1], v[2], v[3]);
    return text;
}

std::string show_str(const char* name)
{
    // Stays null when the call is refused, which shows as "0:null" and so differs from a stored
    // empty text, "1:''".
    char* text = nullptr;
    const int answer = qoz_utils_shared_variable_get_value_str(0, name, &text);
    // The text is copied into a string at once, because a later text getter on the same thread may
    // replace what the pointer shows. This lets a case put several of these calls in one list.
    return std::to_string(answer) + ":" + (text ? "'" + std::string(text) + "'" : "null");
}

std::string show_1f(const char* name, unsigned long index)
{
    // Tells a refusal from an index past the end: a missing variable leaves the -1 and shows
    // "0:-1", while an index past the end shows "1:0".
    float value = -1;
    const int answer = qoz_utils_shared_variable_get_array_value_1f(0, name, index, &value);
    char text[48];
    std::snprintf(text, sizeof text, "%d:%g", answer, value);
    return text;
}

std::string show_1i(const char* name, unsigned long index)
{
    // The same marker as for the floats; a case that stores a negative element uses -9, so the two
    // cannot be confused.
    int value = -1;
    const int answer = qoz_utils_shared_variable_get_array_value_1i(0, name, index, &value);
    return std::to_string(answer) + ":" + std::to_string(value);
}

std::string show_1s(const char* name, unsigned long index)
{
    // An index past the end gives "1:''", a missing variable "0:null".
    char* text = nullptr;
    const int answer = qoz_utils_shared_variable_get_array_value_str(0, name, index, &text);
    return std::to_string(answer) + ":" + (text ? "'" + std::string(text) + "'" : "null");
}

std::string n(int answer) { return std::to_string(answer); }

// Passes no id pointer, which creation allows; tests that look at the id call the API directly.
int create(const char* name) { return qoz_utils_shared_variable_create(0, nullptr, name); }

int create_v2(const char* name, const char* type, unsigned long count)
{
    // The answer is handed on unchanged, so the table can also use this for creations that must be
    // refused.
    return qoz_utils_shared_variable_create_v2(0, nullptr, name, type, count);
}

// Each case runs its calls on an empty store and shows what they answered, joined by " ".
struct EdgeCase {
    // Shown by SCOPED_TRACE when the case fails, as the cases share one loop and one pair of
    // EXPECT lines.
    const char* what;
    std::function<std::vector<std::string>()> run;
    // Compared as a whole vector, so a missing or extra answer fails as well as a wrong one.
    std::vector<std::string> expected;
};

TEST_F(CapiSharedVariables, EdgeCasesOfTheStore)
{
    // The cases rely on C++ evaluating a braced list from left to right: a set written before a
    // show in the same list has taken effect when the show reads. Moving these calls into function
    // arguments would lose that order.
    const EdgeCase cases[] = {
        {"a new variable reads zeros and an empty text",
         [] { return std::vector<std::string>{n(create("speed")), show_4f("speed"),
                                              show_4i("speed"), show_str("speed")}; },
         {"1", "1:0,0,0,0", "1:0,0,0,0", "1:''"}},
        {"the four ints leave the four floats as they were",
         [] {
             // The floats go in first and the ints second, so ints written over the floats would
             // show in the last text.
             create("speed");
             qoz_utils_shared_variable_set_value_4f(0, "speed", 0.5f, 1.5f, 2.5f, 3.5f);
             return std::vector<std::string>{
                 n(qoz_utils_shared_variable_set_value_4i(0, "speed", 1, 2, 3, 4)),
                 show_4i("speed"), show_4f("speed")};
         },
         {"1", "1:1,2,3,4", "1:0.5,1.5,2.5,3.5"}},
        {"a stored text reads back; null changes nothing and is refused",
         [] {
             create("speed");
             return std::vector<std::string>{
                 n(qoz_utils_shared_variable_set_value_str(0, "speed", "fast")),
                 show_str("speed"),
                 n(qoz_utils_shared_variable_set_value_str(0, "speed", nullptr)),
                 show_str("speed")};
         },
         {"1", "1:'fast'", "0", "1:'fast'"}},
        {"a float array of 3: index 2 is kept, index 3 ignored and read as 0",
         [] {
             // A count of 3 makes 0, 1 and 2 the valid indices. Setting index 3 still answers 1,
             // so the answer says that the variable was found, not that the element was stored.
             return std::vector<std::string>{
                 n(create_v2("arr", "float", 3)),
                 n(qoz_utils_shared_variable_set_array_value_1f(0, "arr", 2, 2.5f)),
                 show_1f("arr", 2),
                 n(qoz_utils_shared_variable_set_array_value_1f(0, "arr", 3, 7.0f)),
                 show_1f("arr", 3)};
         },
         {"1", "1", "1:2.5", "1", "1:0"}},
        {"an int array keeps its elements; the other arrays are absent",
         [] {
             create_v2("arr", "integer", 2);
             qoz_utils_shared_variable_set_array_value_1i(0, "arr", 1, -9);
             // Aimed at an array this variable does not have: the 4 is dropped and the float
             // getter reads 0, while the -9 set before it stays.
             qoz_utils_shared_variable_set_array_value_1f(0, "arr", 1, 4.0f);
             return std::vector<std::string>{show_1i("arr", 1), show_1f("arr", 1),
                                             show_1s("arr", 1)};
         },
         {"1:-9", "1:0", "1:''"}},
        {"a string array keeps copies; past its end reads empty",
         [] {
             create_v2("names", "string", 2);
             std::string text = "second";
             qoz_utils_shared_variable_set_array_value_str(0, "names", 1, text.c_str());
             // Changed after the set and before the read: a store that had kept the caller's
             // pointer could not give "second" back.
             text = "changed";
             return std::vector<std::string>{
                 show_1s("names", 1), show_1s("names", 0), show_1s("names", 2),
                 n(qoz_utils_shared_variable_set_array_value_str(0, "names", 0, nullptr)),
                 n(qoz_utils_shared_variable_set_array_value_str(0, "names", 5, "far")),
                 show_1s("names", 5)};
         },
         {"1:'second'", "1:''", "1:''", "0", "1", "1:''"}},
        {"an unknown type answers 1 and makes a named variable without arrays",
         [] {
             // Starts at 0 so that the second answer, id != 0, shows that an id was handed out
             // even for the unknown type.
             int id = 0;
             const int answer =
                 qoz_utils_shared_variable_create_v2(0, &id, "vec", "vector", 4);
             qoz_utils_shared_variable_set_array_value_1f(0, "vec", 0, 1.0f);
             qoz_utils_shared_variable_set_array_value_1i(0, "vec", 0, 1);
             qoz_utils_shared_variable_set_array_value_str(0, "vec", 0, "x");
             return std::vector<std::string>{n(answer), n(id != 0),
                                             n(qoz_utils_shared_variable_is_exist(0, "vec")),
                                             show_1f("vec", 0), show_1i("vec", 0),
                                             show_1s("vec", 0)};
         },
         {"1", "1", "1", "1:0", "1:0", "1:''"}},
        {"a count of 0, a null or empty type and a null name create nothing",
         [] {
             // The creators come first and the two existence checks last, so a variable left
             // behind by any of the refused calls under "arr" or the empty name would be found.
             return std::vector<std::string>{
                 n(create_v2("arr", "float", 0)), n(create_v2("arr", nullptr, 3)),
                 n(create_v2("", "", 3)), n(create_v2(nullptr, "float", 3)), n(create(nullptr)),
                 // A nameless variable would answer to the empty name.
                 n(qoz_utils_shared_variable_is_exist(0, "arr")),
                 n(qoz_utils_shared_variable_is_exist(0, ""))};
         },
         {"0", "0", "0", "0", "0", "0", "0"}},
        {"an empty type gives 0 and leaves no variable to find",
         [] {
             // A start of -1 shows that the refused creation left the caller's id alone.
             int id = -1;
             return std::vector<std::string>{
                 n(qoz_utils_shared_variable_create_v2(0, &id, "typeless", "", 3)),
                 std::to_string(id), n(qoz_utils_shared_variable_is_exist(0, "typeless")),
                 n(qoz_utils_shared_variable_is_exist(0, ""))};
         },
         {"0", "-1", "0", "0"}},
        {"a name twice: the first answers until killed, then the second",
         [] {
             create("dup");
             create("dup");
             // Reaches the first "dup" alone. After the first kill the second one answers with its
             // own zeros, the next kill removes it, and the third finds nothing and answers 0.
             qoz_utils_shared_variable_set_value_4f(0, "dup", 1, 1, 1, 1);
             std::vector<std::string> seen{show_4f("dup")};
             seen.push_back(n(qoz_utils_shared_variable_kill(0, "dup")));
             seen.push_back(show_4f("dup"));
             seen.push_back(n(qoz_utils_shared_variable_kill(0, "dup")));
             seen.push_back(n(qoz_utils_shared_variable_kill(0, "dup")));
             return seen;
         },
         {"1:1,1,1,1", "1", "1:0,0,0,0", "1", "0"}},
        {"names compare whole",
         [] {
             // "spee" is shorter and "speeds" longer than the stored name, so a comparison over
             // the length of either side alone would wrongly accept one of them.
             create("speed");
             return std::vector<std::string>{n(qoz_utils_shared_variable_is_exist(0, "spee")),
                                             n(qoz_utils_shared_variable_is_exist(0, "speeds")),
                                             n(qoz_utils_shared_variable_is_exist(0, "speed"))};
         },
         {"0", "0", "1"}},
        {"a name never made: every call refuses and writes nothing",
         [] {
             // The last two answers differ on purpose: killing an unknown name is refused with 0,
             // while emptying a store that holds nothing answers 1.
             return std::vector<std::string>{
                 n(qoz_utils_shared_variable_is_exist(0, "none")),
                 n(qoz_utils_shared_variable_set_value_4f(0, "none", 1, 2, 3, 4)),
                 show_4f("none"), show_4i("none"), show_str("none"), show_1f("none", 0),
                 show_1i("none", 0), show_1s("none", 0),
                 n(qoz_utils_shared_variable_kill(0, "none")),
                 n(qoz_utils_shared_variable_killall(0))};
         },
         {"0", "0", "0:-1,-1,-1,-1", "0:-1,-1,-1,-1", "0:null", "0:-1", "0:-1", "0:null", "0",
          "1"}},
        {"null names and outputs are refused",
         [] {
             // The variable exists, so in the last six calls the null output is the reason for the
             // refusal and not a missing name.
             create("speed");
             return std::vector<std::string>{
                 n(qoz_utils_shared_variable_is_exist(0, nullptr)),
                 n(qoz_utils_shared_variable_kill(0, nullptr)),
                 n(qoz_utils_shared_variable_set_value_4i(0, nullptr, 1, 2, 3, 4)),
                 n(qoz_utils_shared_variable_get_value_4f(0, "speed", nullptr)),
                 n(qoz_utils_shared_variable_get_value_4i(0, "speed", nullptr)),
                 n(qoz_utils_shared_variable_get_value_str(0, "speed", nullptr)),
                 n(qoz_utils_shared_variable_get_array_value_1f(0, "speed", 0, nullptr)),
                 n(qoz_utils_shared_variable_get_array_value_1i(0, "speed", 0, nullptr)),
                 n(qoz_utils_shared_variable_get_array_value_str(0, "speed", 0, nullptr))};
         },
         {"0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"any window id reaches the one store, killall empties it",
         [] {
             qoz_utils_shared_variable_create(3, nullptr, "shared");
             qoz_utils_shared_variable_set_value_4i(77, "shared", 5, 6, 7, 8);
             // The ints set through id 77 are read through id 0. The floats read through 12345 are
             // zeros because no floats were set; an answer of 0 would mean that the variable was
             // not found.
             std::vector<std::string> seen{show_4i("shared"), show_4f("shared", 12345)};
             seen.push_back(n(qoz_utils_shared_variable_killall(9)));
             seen.push_back(n(qoz_utils_shared_variable_is_exist(0, "shared")));
             return seen;
         },
         {"1:5,6,7,8", "1:0,0,0,0", "1", "0"}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed before each case because names repeat: an "arr" left by an earlier case would
        // make the refused creations further down look as if they had made one. It is an ASSERT
        // since the later cases mean nothing on a store that is not empty.
        ASSERT_EQ(qoz_utils_shared_variable_killall(0), 1);
        EXPECT_EQ(c.run(), c.expected);
    }
}

TEST_F(CapiSharedVariables, CreatorsWriteFreshIdsOnlyThroughAGivenPointer)
{
    // Both start at 0, a value the creators must not hand out, so an id that was not written fails
    // the checks below. The two creation forms must also not give the same id.
    int first = 0;
    int second = 0;
    EXPECT_EQ(qoz_utils_shared_variable_create(0, &first, "a"), 1);
    EXPECT_EQ(qoz_utils_shared_variable_create_v2(0, &second, "b", "string", 1), 1);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(qoz_utils_shared_variable_create(0, nullptr, "c"), 1);
    EXPECT_EQ(qoz_utils_shared_variable_is_exist(0, "c"), 1);
}

// A count no memory holds: the variable would promise elements it does not have.
TEST_F(CapiSharedVariables, AnArrayThatCannotBeAllocatedCreatesNothing)
{
    // Must still be -1 afterwards: a failed allocation may leave neither an id with the caller nor
    // a name in the store.
    int id = -1;
    EXPECT_EQ(qoz_utils_shared_variable_create_v2(0, &id, "huge", "string", ~0ul), 0);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(qoz_utils_shared_variable_is_exist(0, "huge"), 0);
}

TEST(CapiSharedVariablesNoCore, EveryCallAnswers0)
{
    // This test uses no StartedCore fixture and drops the kernel first, so the calls below run
    // without a core.
    qoz::Kernel::kill();
    int id = -1;
    float f[4] = {};
    char* text = nullptr;
    EXPECT_EQ(qoz_utils_shared_variable_create(0, &id, "a"), 0);
    EXPECT_EQ(qoz_utils_shared_variable_create_v2(0, &id, "a", "float", 2), 0);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(qoz_utils_shared_variable_killall(0), 0);
    EXPECT_EQ(qoz_utils_shared_variable_is_exist(0, "a"), 0);
    EXPECT_EQ(qoz_utils_shared_variable_get_value_4f(0, "a", f), 0);
    EXPECT_EQ(qoz_utils_shared_variable_get_value_str(0, "a", &text), 0);
    EXPECT_EQ(text, nullptr);
    // The sized getter answers with a bool and must leave the caller's buffer as it was when it
    // fails; the null length pointer is allowed here too.
    char buffer[8] = "keep";
    EXPECT_FALSE(qoz::capi::shared_variable_get_value_str("a", buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "keep");
}

TEST_F(CapiSharedVariables, SizedGettersCopyWithinTheBufferAndTellTheWholeLength)
{
    ASSERT_EQ(create("word"), 1);
    ASSERT_EQ(qoz_utils_shared_variable_set_value_str(0, "word", "hello"), 1);
    ASSERT_EQ(create_v2("list", "string", 2), 1);
    ASSERT_EQ(qoz_utils_shared_variable_set_array_value_str(0, "list", 1, "abc"), 1);

    // Larger than any length in the table, where the longest text has 5 characters, so it can only
    // mean that the length was not written.
    const size_t UNTOUCHED = 99;
    const struct {
        const char* what;
        const char* name;
        long index;  // below 0: the scalar text
        // The size told to the getter, which may be smaller than the real 8 bytes but must not be
        // larger, or the getter could write past the buffer.
        size_t size;
        bool answer;
        std::string buffer;  // what the 8-byte buffer, first "#######", holds afterwards
        // The length of the whole text even when the copy is cut: "hello" with size 4 leaves "hel"
        // and reports 5, so a caller can tell that it needs 6 bytes.
        size_t length;
    } cases[] = {
        {"fits", "word", -1, 8, true, "hello", 5},
        {"cut and terminated", "word", -1, 4, true, "hel", 5},
        {"size 1 holds the terminator alone", "word", -1, 1, true, "", 5},
        {"size 0 writes nothing", "word", -1, 0, true, "#######", 5},
        {"an element", "list", 1, 8, true, "abc", 3},
        {"past the count", "list", 2, 8, true, "", 0},
        {"no such variable", "none", -1, 8, false, "#######", UNTOUCHED},
        {"null name", nullptr, 0, 8, false, "#######", UNTOUCHED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Seven marks and a terminator fill the 8 bytes, so the buffer can be read as a string
        // even when the getter writes nothing.
        char buffer[8] = "#######";
        size_t length = UNTOUCHED;
        const bool answer =
            c.index < 0
                ? qoz::capi::shared_variable_get_value_str(c.name, buffer, c.size, &length)
                : qoz::capi::shared_variable_get_array_value_str(
                      c.name, static_cast<size_t>(c.index), buffer, c.size, &length);
        EXPECT_EQ(answer, c.answer);
        // Reading stops at the first terminator, which checks that the getter wrote one: without
        // it the size 4 case would read "hel####".
        EXPECT_EQ(std::string(buffer), c.buffer);
        EXPECT_EQ(length, c.length);
    }
    // A null buffer is accepted even with a size above 0, and so is a null length; the answer
    // still says whether the variable exists.
    EXPECT_TRUE(qoz::capi::shared_variable_get_value_str("word", nullptr, 8, nullptr));
}

// ---- Threads ----

using CapiSharedVariableThreads = capitest::StartedCore;

// The pointer a getter hands out is read after the store's lock is let go: were it the
// variable's own text, the writer's set and kill would free it under the reader.
TEST_F(CapiSharedVariableThreads, ATextPointerStaysReadableWhileAnotherThreadSetsAndKills)
{
    // Much longer than what a std::string commonly holds inside itself, so the text lies in
    // allocated memory that a set or kill could free.
    const std::string original(200, 'a');
    ASSERT_EQ(create("text"), 1);
    ASSERT_EQ(qoz_utils_shared_variable_set_value_str(0, "text", original.c_str()), 1);
    ASSERT_EQ(create_v2("texts", "string", 1), 1);
    ASSERT_EQ(qoz_utils_shared_variable_set_array_value_str(0, "texts", 0, original.c_str()),
              1);
    char* scalar = nullptr;
    ASSERT_EQ(qoz_utils_shared_variable_get_value_str(0, "text", &scalar), 1);
    // Copied before the next text getter runs on this thread, since that call reuses what the
    // pointer refers to.
    const std::string scalar_copy = scalar;
    char* element = nullptr;
    // The last text getter this thread calls. Another one added further down would replace the
    // text that the loop below compares.
    ASSERT_EQ(qoz_utils_shared_variable_get_array_value_str(0, "texts", 0, &element), 1);

    std::atomic<bool> done{false};
    std::atomic<size_t> reads{0};
    std::thread writer([&] {
        // The writes start once the reader reads, however the threads are scheduled.
        while (reads == 0)
            std::this_thread::yield();
        // The new texts are 300 to 499 characters of 'b', so a pointer into the store's own text
        // could not go on matching the 200 of 'a'.
        for (int i = 0; i < 200; ++i) {
            const std::string other(300 + i, 'b');
            qoz_utils_shared_variable_set_value_str(0, "text", other.c_str());
            qoz_utils_shared_variable_set_array_value_str(0, "texts", 0, other.c_str());
            qoz_utils_shared_variable_kill(0, "text");
            qoz_utils_shared_variable_kill(0, "texts");
            // Made again after the kill so that the sets of the next pass have variables to write
            // to.
            create("text");
            create_v2("texts", "string", 1);
        }
        done = true;
    });
    // The body runs at least once: done is set after the writes, and the writer waits for the
    // first read before it begins them. The check is an EXPECT because an ASSERT would return with
    // the writer not joined, which ends the whole program.
    while (!done) {
        EXPECT_EQ(std::string(element), original);
        ++reads;
    }
    writer.join();
    EXPECT_GT(reads.load(), 0u);
    // The element read replaced the thread's copy; the scalar text was copied before it.
    EXPECT_EQ(scalar_copy, original);
    // Checked again after the join, when the variable it was read from has been killed and made
    // anew 200 times.
    EXPECT_EQ(std::string(element), original);
}

// Each thread works on a name of its own and on one name they all share; a 4f value is
// always read as the four components of one write.
TEST_F(CapiSharedVariableThreads, FourThreadsCreateSetGetAndKillTogether)
{
    // Made before the threads start and killed by none of them, so a read of it that is refused
    // counts as an error.
    ASSERT_EQ(create("common"), 1);
    // Counts bad reads of the shared name; lost counts failures on a thread's own name. Both are
    // atomic because four threads add to them.
    std::atomic<int> torn{0};
    std::atomic<int> lost{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const std::string own = "own" + std::to_string(t);
            for (int i = 0; i < 300; ++i) {
                // Different for each thread and pass: thread 2 in pass 5 writes 2005, and with i
                // below 300 the ranges do not overlap. Components from two different writes would
                // therefore be unequal.
                const float v = static_cast<float>(t * 1000 + i);
                qoz_utils_shared_variable_create_v2(t, nullptr, own.c_str(), "integer", 4);
                // Index 3 is the last of the 4 elements.
                qoz_utils_shared_variable_set_array_value_1i(t, own.c_str(), 3, i);
                qoz_utils_shared_variable_set_value_4f(t, "common", v, v, v, v);
                // Written before this thread reads the text, so the read below must find some
                // thread's name and not the empty text of a new variable. Which of the four names
                // it finds does not matter.
                qoz_utils_shared_variable_set_value_str(t, "common", own.c_str());
                float f[4] = {};
                if (qoz_utils_shared_variable_get_value_4f(t, "common", f) != 1 ||
                    f[0] != f[1] || f[1] != f[2] || f[2] != f[3])
                    ++torn;
                char* text = nullptr;
                qoz_utils_shared_variable_get_value_str(t, "common", &text);
                if (!text || std::string(text).rfind("own", 0) != 0)
                    ++torn;
                // No other thread uses this name, so pass 7 must read back exactly 7; -1 lies
                // outside the values written and shows a refused read.
                int element = -1;
                if (qoz_utils_shared_variable_get_array_value_1i(t, own.c_str(), 3, &element) !=
                        1 ||
                    element != i)
                    ++lost;
                // Without the kill each pass would add another variable of the same name, and a
                // set would go on reaching the oldest.
                if (qoz_utils_shared_variable_kill(t, own.c_str()) != 1)
                    ++lost;
            }
        });
    }
    // All threads must be done before the counters and the store are checked.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(qoz_utils_shared_variable_is_exist(0, "common"), 1);
    // Each thread killed its own variable as often as it made it, so none of the four names may be
    // left.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(qoz_utils_shared_variable_is_exist(0, ("own" + std::to_string(t)).c_str()), 0);
}

}  // namespace
