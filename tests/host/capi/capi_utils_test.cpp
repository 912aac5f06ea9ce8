// The host utilities: colours and vectors, the global arrays, the core's signal and message
// queues, the platform answers, opening URLs without a shell, and the network-message queue
// through which the live-update server hands texts to the scripts, with its bound and its
// takes from several threads; the host controls: the stop request, the word size and sleeping.
#include "host/capi/capi_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/capi/app_data.h"
#include "host/capi/capi_utils_sized.h"
#include "host/core/kernel.h"
#include "tests/core/base/net_test_util.h"
#include "tests/core/foundation/recording_opener.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

using CapiUtils = capitest::StartedCore;

// Taking from the middle closes the gap: with "abc", "" and "defg" queued, a take at index 1
// returns "" and moves "defg" down to index 1, so the next take at 0 returns "abc" and leaves
// "defg" at index 0.
TEST_F(CapiUtils, PushedTextsWaitInOrderForTheScripts)
{
    // A null text is refused and adds nothing, while an empty text is a real entry; the count of 3
    // below depends on both.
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
    // Only one text is left here, so index 1 is out of range. The string still holds "abc" from
    // the take before, which shows that a failed take does not touch its output.
    EXPECT_FALSE(core->network_messages_take(1, &text));
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(core->network_messages_take(0, &text));
    EXPECT_EQ(text, "defg");
}

// A script reads at most 255 bytes of a text: the queue keeps no more, whatever the buffer a
// taker brings.
TEST_F(CapiUtils, AQueuedTextKeepsOnlyThe255BytesAScriptCanRead)
{
    const struct {
        size_t sent;
        size_t kept;
    } cases[] = {{254, 254}, {255, 255}, {256, 255}, {1024 * 1024, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // The leading '<' marks the start of the text, so the comparison can tell a kept head from
        // a kept tail, which a run of equal characters could not. It counts as one of the bytes
        // sent, hence the c.sent - 1 fillers.
        const std::string sent = "<" + std::string(c.sent - 1, 'x');
        ASSERT_EQ(qoz_utils_network_messages_push(sent.c_str()), 1);
        // With 2048 bytes the buffer is never the limit, so a length of 255 for the 256-byte and
        // the 1 MiB text comes from the queue alone. The '?' fill makes the C-string comparison
        // below fail if no zero follows the text.
        std::vector<char> buffer(2048, '?');
        unsigned long length = 0;
        ASSERT_EQ(qoz_utils_network_messages_pop(buffer.data(), buffer.size(), &length), 1);
        EXPECT_EQ(length, c.kept);
        EXPECT_EQ(std::string(buffer.data()), sent.substr(0, c.kept));
    }
}

TEST_F(CapiUtils, AFullQueueRefusesTheNextTextWithALogLine)
{
    // The capture starts before the queue is filled, so a count of exactly 1 also shows that none
    // of the accepted pushes logged a drop.
    nettest::LogCapture log;
    for (size_t i = 0; i < qoz::Core3D::NETWORK_MESSAGES_CAPACITY; ++i)
        ASSERT_EQ(qoz_utils_network_messages_push(std::to_string(i).c_str()), 1);
    EXPECT_EQ(qoz_utils_network_messages_push("one too many"), 0);
    EXPECT_EQ(core->network_messages_get_num(), qoz::Core3D::NETWORK_MESSAGES_CAPACITY);
    // The expected line spells out 1024 while the loop follows the constant, so a change of
    // NETWORK_MESSAGES_CAPACITY has to change this text too.
    EXPECT_EQ(log.count("Network message queue full (1024 messages): message dropped."), 1);
    // The refused push drops the new text and not the oldest one: "0", the first pushed, is still
    // at the front. Taking it frees one place, and the next push is accepted.
    std::string oldest;
    ASSERT_TRUE(core->network_messages_take(0, &oldest));
    EXPECT_EQ(oldest, "0");
    EXPECT_EQ(qoz_utils_network_messages_push("room again"), 1);
}

TEST(CapiUtilsHex, ColoursParseSixOrThreeDigitsWithOrWithoutTheHash)
{
    // A colour component lies between 0 and 1, so -1 can only mean that the parser did not write
    // it.
    const float UNTOUCHED = -1.0f;
    // Three digits are each doubled: "#f80" reads as ff, 88, 00 and gives 136 / 255 for green,
    // whereas "ff8000" gives 128 / 255. Other digit counts, such as the four of "#ff80", answer 0
    // and leave the output as it was.
    const struct {
        const char* text;
        int result;
        float r, g, b;
    } cases[] = {
        {"#FF8000", 1, 1.0f, 128 / 255.0f, 0.0f},
        {"ff8000", 1, 1.0f, 128 / 255.0f, 0.0f},
        {"#f80", 1, 1.0f, 136 / 255.0f, 0.0f},
        {"fa0", 1, 1.0f, 170 / 255.0f, 0.0f},
        {"#ff80", 0, UNTOUCHED, UNTOUCHED, UNTOUCHED},
        {"", 0, UNTOUCHED, UNTOUCHED, UNTOUCHED},
        {"#1234567", 0, UNTOUCHED, UNTOUCHED, UNTOUCHED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The array has one element more than the parser fills; the last one catches a write of a
        // fourth component.
        float rgb[4] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
        EXPECT_EQ(qoz_utils_hex_color_to_rgb(c.text, rgb), c.result);
        EXPECT_FLOAT_EQ(rgb[0], c.r);
        EXPECT_FLOAT_EQ(rgb[1], c.g);
        EXPECT_FLOAT_EQ(rgb[2], c.b);
        EXPECT_EQ(rgb[3], UNTOUCHED) << "no alpha";
    }
    float rgb[3];
    EXPECT_EQ(qoz_utils_hex_color_to_rgb(nullptr, rgb), 0);
    EXPECT_EQ(qoz_utils_hex_color_to_rgb("fff", nullptr), 0);
}

TEST(CapiUtilsVec3, LengthsAndUnitVectors)
{
    // The points one and target are used in pairs: target minus origin_shift is (3, 4, 0), the
    // same vector as b, so both have the length sqrt(9 + 16) = 5.
    const float b[3] = {3, 4, 0}, one[3] = {1, 1, 1}, origin_shift[3] = {1, 2, 3},
                target[3] = {4, 6, 3};
    // A null pointer in place of either point stands for the origin, so b alone measures 5 from
    // whichever side it is passed.
    const struct {
        const char* name;
        const float* a;
        const float* b;
        float length;
    } lengths[] = {
        {"only b", nullptr, b, 5.0f},
        {"only a", b, nullptr, 5.0f},
        {"same point", one, one, 0.0f},
        {"from a to b", origin_shift, target, 5.0f},
    };
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.name);
        float length = -1.0f;
        EXPECT_EQ(qoz_utils_math_length_vec3(c.a, c.b, &length), 1);
        EXPECT_FLOAT_EQ(length, c.length);
    }
    // With both points missing, or with nowhere to write, the call answers 0; the length stays at
    // -1 through the failed calls.
    float length = -1.0f;
    EXPECT_EQ(qoz_utils_math_length_vec3(nullptr, nullptr, &length), 0);
    EXPECT_EQ(qoz_utils_math_length_vec3(b, b, nullptr), 0);
    EXPECT_EQ(length, -1.0f);

    // Input and output are the same array, which works only if the length is known before the
    // first component is overwritten: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    float v[3] = {3, 0, 4};
    ASSERT_EQ(qoz_utils_math_normalize_vec3(v, v), 1) << "in place";
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    // A zero vector has no direction and would mean a division by 0. The call answers 0 and leaves
    // the 7s in the output.
    const float zero[3] = {0, 0, 0};
    float out[3] = {7, 7, 7};
    EXPECT_EQ(qoz_utils_math_normalize_vec3(zero, out), 0);
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(qoz_utils_math_normalize_vec3(nullptr, out), 0);
}

TEST(CapiUtilsGlobalArrays, NumbersAreBoundedByTheirCountAndReplacedByANewAllocation)
{
    using Set = int (*)(unsigned long, float);
    // Both number arrays behave alike; the int form is driven through a float wrapper.
    const struct {
        const char* name;
        int (*alloc)(unsigned long);
        Set set;
        int (*get)(unsigned long, float*);
    } kinds[] = {
        {"int", qoz_utils_global_array_int_alloc,
         [](unsigned long i, float v) { return qoz_utils_global_array_int_set(i, int(v)); },
         [](unsigned long i, float* v) {
             // The int getter needs an int to write to, so the value passes through n. A null v is
             // handed on as null, so that the null-output case reaches the real function, and v is
             // written only on success, as a failed get must leave the caller's value alone.
             int n = 0;
             const int result = qoz_utils_global_array_int_get(i, v ? &n : nullptr);
             if (v && result)
                 *v = float(n);
             return result;
         }},
        {"float", qoz_utils_global_array_float_alloc, qoz_utils_global_array_float_set,
         qoz_utils_global_array_float_get},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // Ten elements make 9 the last valid index; 10 is refused for both set and get below.
        EXPECT_EQ(k.alloc(10), 1);
        float value = -1;
        EXPECT_EQ(k.get(9, &value), 1);
        EXPECT_EQ(value, 0.0f) << "new elements are 0";
        EXPECT_EQ(k.set(9, 42), 1);
        EXPECT_EQ(k.set(10, 1), 0);
        EXPECT_EQ(k.get(10, &value), 0);
        // The index alone decides the answer: a valid one gives 1 even when there is nowhere to
        // store the value.
        EXPECT_EQ(k.get(9, nullptr), 1);
        // A count of 0 is answered with 1 although it changes nothing, so the 42 at index 9 is
        // still there afterwards.
        EXPECT_EQ(k.alloc(0), 1);
        EXPECT_EQ(k.get(9, &value), 1);
        EXPECT_EQ(value, 42.0f) << "a count of 0 keeps the array";
        // Shrinking to 5 moves the bound with the new allocation: index 9, valid a moment ago, is
        // now refused and 4 is the last one.
        EXPECT_EQ(k.alloc(5), 1);
        EXPECT_EQ(k.get(9, &value), 0);
        EXPECT_EQ(k.get(4, &value), 1);
        EXPECT_EQ(value, 0.0f) << "a new allocation discards the old values";
    }
}

TEST(CapiUtilsGlobalArrays, TextsKeepOneCharacterLessThanTheirSize)
{
    // Four strings of size 8 give the valid indexes 0 to 3 and room for 7 characters each; the
    // loop works on index 3, the last one.
    ASSERT_EQ(qoz_utils_global_array_char_alloc(4, 8), 1);
    const struct {
        const char* text;
        std::string stored;  // the 7 characters the getter writes
    } cases[] = {
        {"abcdefghijklmnopqrst", "abcdefg"},
        {"abc", std::string("abc\0\0\0\0", 7)},
        {"", std::string(7, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(qoz_utils_global_array_char_set(3, c.text), 1);
        // The plain getter takes no buffer size and writes exactly 7 characters here, zeros
        // included, with no terminator after them. The caller must therefore know the string size;
        // the three '#' left of the ten show where the writing stopped.
        std::string buffer(10, '#');
        ASSERT_EQ(qoz_utils_global_array_char_get(3, &buffer[0]), 1);
        EXPECT_EQ(buffer.substr(0, 7), c.stored);
        EXPECT_EQ(buffer.substr(7), "###") << "nothing past string size - 1";
        // The sized getter counts its terminator in the size it is given: 4 bytes hold 3
        // characters, so "abcdefg" comes out as "abc".
        char sized[4] = {'#', '#', '#', '#'};
        ASSERT_TRUE(qoz::capi::global_array_char_get(3, sized, sizeof sized));
        // Taking c_str() cuts the expected text at its first zero, as reading a C string does;
        // without it the empty case would compare "" with three zero characters.
        EXPECT_EQ(std::string(sized), c.stored.substr(0, 3).c_str()) << "terminated";
    }
    EXPECT_EQ(qoz_utils_global_array_char_set(4, "x"), 0);
    EXPECT_EQ(qoz_utils_global_array_char_set(0, nullptr), 0);
    char buffer[8] = {};
    EXPECT_EQ(qoz_utils_global_array_char_get(4, buffer), 0);
    // As with the number arrays, a null output at a valid index is accepted, whereas a null text
    // for the setter is refused.
    EXPECT_EQ(qoz_utils_global_array_char_get(0, nullptr), 1);
    // Index 3 proves that the old array stayed: had the second call made an array of two strings,
    // 3 would be out of range.
    EXPECT_EQ(qoz_utils_global_array_char_alloc(0, 8), 1);
    EXPECT_EQ(qoz_utils_global_array_char_alloc(2, 0), 1);
    EXPECT_EQ(qoz_utils_global_array_char_get(3, buffer), 1) << "either 0 keeps the array";
}

// One script reallocates the string array between a long and a short string size while
// another reads element 0 into a buffer of the long size. Each read copies under the lock
// that the reallocation takes: a short text spans only the short size, the buffer's end is
// never passed, and the sized form stays inside its buffer and terminates.
TEST(CapiUtilsGlobalArrays, AReadStaysWithinTheStringSizeOfTheTextItCopies)
{
    // The two sizes lie far apart so that a mixed read is visible: a copy spans either 63 or 3
    // characters, and a short text spread over 63, or a text of both letters, is in neither set of
    // allowed results.
    constexpr unsigned long LONG_SIZE = 64;
    constexpr unsigned long SHORT_SIZE = 4;
    // Extra '#' bytes behind each buffer, which show a write past the end without damaging other
    // memory.
    constexpr size_t GUARD = 16;
    constexpr size_t SIZED = 8;
    constexpr int READS = 100000;
    const std::string long_text(LONG_SIZE - 1, 'L');
    const std::string short_text(SHORT_SIZE - 1, 's');
    // Every text a read may find; between an allocation and its set the element is all zeros.
    const std::set<std::string> unsized_results = {long_text, std::string(LONG_SIZE - 1, '\0'),
                                                   short_text,
                                                   std::string(SHORT_SIZE - 1, '\0')};
    // In 8 bytes the sized getter leaves 7 characters of the long text and all 3 of the short one;
    // an element of zeros reads as an empty string.
    const std::set<std::string> sized_results = {long_text.substr(0, SIZED - 1), short_text, ""};
    // The array has to exist before the writer starts, or the first read could find no element 0
    // and be counted as a fault.
    ASSERT_EQ(qoz_utils_global_array_char_alloc(2, LONG_SIZE), 1);

    std::atomic<bool> reading{true};
    std::thread writer([&] {
        while (reading.load()) {
            qoz_utils_global_array_char_alloc(2, SHORT_SIZE);
            qoz_utils_global_array_char_set(0, short_text.c_str());
            qoz_utils_global_array_char_alloc(2, LONG_SIZE);
            qoz_utils_global_array_char_set(0, long_text.c_str());
        }
    });
    // Faults are kept as text and checked after the join. An ASSERT inside the loop would return
    // from the test while the writer is still joinable, and destroying a joinable std::thread ends
    // the process.
    std::string first_fault;
    for (int i = 0; i < READS && first_fault.empty(); ++i) {
        std::string buffer(LONG_SIZE + GUARD, '#');
        if (qoz_utils_global_array_char_get(0, &buffer[0]) != 1) {
            first_fault = "the exported getter failed";
            break;
        }
        // No stored text contains '#', so the first one marks the end of what the getter wrote: 63
        // or 3. Everything behind it must still be '#', and finding none means that even the guard
        // was overwritten.
        const size_t span = buffer.find('#');
        if (span == std::string::npos || !unsized_results.count(buffer.substr(0, span)) ||
            buffer.find_first_not_of('#', span) != std::string::npos)
            first_fault = "exported copy: [" + buffer + "]";

        std::string sized(SIZED + GUARD, '#');
        if (!qoz::capi::global_array_char_get(0, &sized[0], SIZED)) {
            first_fault = "the sized getter failed";
            break;
        }
        // A missing terminator gives npos, which is larger than SIZED and so fails the same test
        // as a text that is too long. Bytes 0 to 7 belong to the getter; from byte 8 on only '#'
        // may remain.
        const size_t length = sized.find('\0');
        if (length >= SIZED || !sized_results.count(sized.substr(0, length)) ||
            sized.find_first_not_of('#', SIZED) != std::string::npos)
            first_fault = "sized copy: [" + sized + "]";
    }
    // The flag must fall before the join, since the writer loops until it sees false. Both early
    // exits from the read loop also come through here.
    reading.store(false);
    writer.join();
    EXPECT_EQ(first_fault, "");
}

TEST_F(CapiUtils, CoreSignalsAndMessagesComeOutInOrder)
{
    // Signal 0 cannot be posted because it is the answer for an empty queue: the third get below
    // still returns 1, with 0 as the signal. A caller has to look at the signal and not at the
    // result.
    EXPECT_EQ(QOZ_C_Utils_Core3DPostSignal(0), 0);
    EXPECT_EQ(QOZ_C_Utils_Core3DPostSignal(3), 1);
    EXPECT_EQ(QOZ_C_Utils_Core3DPostSignal(7), 1);
    for (int expected : {3, 7, 0}) {
        int signal = -1;
        EXPECT_EQ(QOZ_C_Utils_Core3DGetSignal(&signal), 1);
        EXPECT_EQ(signal, expected);
    }
    EXPECT_EQ(QOZ_C_Utils_Core3DGetSignal(nullptr), 0);

    // The 200 characters are longer than a message name may be; 127 of them come out, which with
    // the terminator fills the 128-byte buffer below.
    const std::string long_name(200, 'm');
    const struct {
        const char* posted;
        float value;
        std::string name;
    } messages[] = {
        {"speed", 1.5f, "speed"},
        {nullptr, 2.0f, ""},
        {long_name.c_str(), 3.0f, std::string(127, 'm')},
    };
    // All three are posted before the first is read, so the second loop checks their order as well
    // as their contents.
    for (const auto& m : messages)
        ASSERT_EQ(QOZ_C_Utils_Core3DPostMessage(m.posted, m.value), 1);
    for (const auto& m : messages) {
        SCOPED_TRACE(m.name);
        char name[128];
        // Without a terminator from the getter, the name would run on into the '#' fill and the
        // comparison would fail.
        memset(name, '#', sizeof name);
        float value = 0;
        ASSERT_EQ(QOZ_C_Utils_Core3DGetMessage(name, &value), 1);
        EXPECT_EQ(std::string(name), m.name);
        EXPECT_EQ(value, m.value);
    }
    // Unlike the signals, an empty message queue answers 0 and leaves the value unwritten.
    float value = -1;
    EXPECT_EQ(QOZ_C_Utils_Core3DGetMessage(nullptr, &value), 0);
    EXPECT_EQ(value, -1.0f);
    // A get with nowhere to write still removes the message; the next one finds the queue empty.
    ASSERT_EQ(QOZ_C_Utils_Core3DPostMessage("gone", 1), 1);
    EXPECT_EQ(QOZ_C_Utils_Core3DGetMessage(nullptr, nullptr), 1) << "taken with null outputs";
    EXPECT_EQ(QOZ_C_Utils_Core3DGetMessage(nullptr, nullptr), 0);
}

TEST_F(CapiUtils, PlatformAnswersAreLinuxOnes)
{
    EXPECT_EQ(qoz_utils_get_platform(), 3);
    const char* name = nullptr;
    ASSERT_EQ(qoz_utils_get_platform_name(&name), 1);
    EXPECT_STREQ(name, "Linux");
    EXPECT_EQ(qoz_utils_get_platform_name(nullptr), 0);
    EXPECT_EQ(qoz_utils_is_rpi() + qoz_utils_is_tinker_board() + qoz_utils_is_sbc(), 0);
    EXPECT_EQ(qoz_utils_get_vertex_size(), 64);
    EXPECT_EQ(qoz_utils_get_os_info(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(qoz_utils_get_version(nullptr, nullptr, nullptr, nullptr), 1);

    // The name is set first so that the answer does not depend on the machine running the test.
    qoz::Kernel::get()->set_hw_platform("PC");
    char hw[128];
    memset(hw, '#', sizeof hw);
    ASSERT_EQ(qoz_utils_get_hw_platform(hw), 1);
    // The getter fills 127 characters and not just the name: "PC" is followed by 125 zeros, so a
    // caller's buffer must have room for all of them.
    EXPECT_EQ(std::string(hw, 127), "PC" + std::string(125, '\0'));
    EXPECT_EQ(qoz_utils_get_hw_platform(nullptr), 0);

    const char* dir = nullptr;
    ASSERT_EQ(QOZ_C_Utils_GetScenegraphDirectory(&dir), 1);
    EXPECT_EQ(dir, core->get_scenegraph_directory());
    EXPECT_EQ(QOZ_C_Utils_GetScenegraphDirectory(nullptr), 0);
    EXPECT_EQ(qoz_utils_nfd_pick_folder(nullptr, hw), 0);
    EXPECT_EQ(qoz_utils_sys_exec("ls", nullptr, nullptr), 0);
    // The question box reports success without writing an answer, so a script sees whatever its
    // variable held before, here 9.
    int answer = 9;
    EXPECT_EQ(qoz_utils_messagebox_question("sure?", &answer), 1);
    EXPECT_EQ(answer, 9);
    EXPECT_EQ(qoz_utils_messagebox_error(nullptr), 0);
}

TEST(CapiUtilsHostControl, TheStopRequestTheWordSizeAndTheSleepReachTheHost)
{
    // Clearing the flag first makes sure that the true read below comes from the stop call. It is
    // cleared again afterwards so that the request does not stay set for later tests in the same
    // process.
    ASSERT_TRUE(qoz_app_set_stop_demo_state(false));
    EXPECT_EQ(qoz_utils_stop_demo(), 1);
    EXPECT_TRUE(qoz_app_get_stop_demo_state());
    qoz_app_set_stop_demo_state(false);

    EXPECT_EQ(qoz_utils_is_64bit(), 1);

    // The steady clock cannot be set back during the sleep. Only the lower bound is checked,
    // because a busy machine may wake the thread much later than 30 ms.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(qoz_utils_thread_sleep(30), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_EQ(qoz_utils_thread_sleep(0), 1);
}

TEST_F(CapiUtils, DroppedFilesAndTheNextSceneReachTheCore)
{
    ASSERT_TRUE(core->drop_files_add("/tmp/first.obj"));
    ASSERT_TRUE(core->drop_files_add("/tmp/second.png"));
    unsigned long count = 0;
    ASSERT_EQ(qoz_utils_drop_files_get_num_files(&count), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(qoz_utils_drop_files_get_num_files(nullptr), 0);
    char path[1024];
    memset(path, '#', sizeof path);
    // Indexes follow the order in which the files were added and start at 0, so with two files 1
    // is the last and 2 is refused.
    ASSERT_EQ(qoz_utils_drop_files_get_file_by_index(1, path), 1);
    EXPECT_STREQ(path, "/tmp/second.png");
    EXPECT_EQ(qoz_utils_drop_files_get_file_by_index(2, path), 0);
    EXPECT_EQ(qoz_utils_drop_files_get_file_by_index(0, nullptr), 0);

    EXPECT_EQ(qoz_utils_set_new_scene_filename("next.xml"), 1);
    EXPECT_EQ(core->load_new_scene_get_filename(), "next.xml");
    // An empty or null name is answered with 1 but does not replace the pending scene, so the
    // result does not tell a script whether its name was taken.
    EXPECT_EQ(qoz_utils_set_new_scene_filename(""), 1);
    EXPECT_EQ(qoz_utils_set_new_scene_filename(nullptr), 1);
    EXPECT_EQ(core->load_new_scene_get_filename(), "next.xml") << "empty names are ignored";
    EXPECT_EQ(qoz_utils_execute_script(nullptr, 0, false, false, 0), 0);
    EXPECT_EQ(QOZ_C_Utils_Core3DExecuteScript("no such script", 0, false), 0);
}

TEST(CapiUtilsOpenUrl, AUrlReachesTheOpenerAsOneArgumentAndOtherSchemesAreRefused)
{
    // Created before the first call, so that the start of the opener is recorded.
    RecordingOpener opener;
    // A shell would split this text at the semicolon and run $(id). The expected list has a single
    // element with the quotes, the space and the dollar sign unchanged.
    const char* const quoted = "https://example.com/?q='a b';$(id)";
    ASSERT_EQ(qoz_utils_open_url(quoted), 1);
    EXPECT_EQ(opener.take_next_run(), std::vector<std::string>{quoted});
    for (const char* refused : {"ftp://example.com", "javascript:alert(1)", "", "x y"})
        EXPECT_EQ(qoz_utils_open_url(refused), 0) << refused;
    EXPECT_EQ(qoz_utils_open_url(nullptr), 0);
    EXPECT_TRUE(opener.records().empty()) << "a refused text started the opener";
}

// The scripts' log functions: one line each, nothing for null.
TEST(CapiUtilsLog, EachTraceWritesOneLineAndNullWritesNone)
{
    // The three texts differ so that each can be counted by itself. The last check looks for
    // "(null)", which the C library's formatted output commonly prints for a null string.
    nettest::LogCapture log;
    qoz_utils_trace("info from a script");
    qoz_utils_trace_v2("uncaptured from a script");
    qoz_utils_trace_warning("warning from a script");
    qoz_utils_trace(nullptr);
    qoz_utils_trace_v2(nullptr);
    qoz_utils_trace_warning(nullptr);
    EXPECT_EQ(log.count("info from a script"), 1);
    EXPECT_EQ(log.count("uncaptured from a script"), 1);
    EXPECT_EQ(log.count("warning from a script"), 1);
    EXPECT_EQ(log.count("(null)"), 0);
}

TEST(CapiUtilsTime, WithoutACoreOrWindowTimesAnswer0)
{
    // The kernel outlives a single test, so one left by an earlier test is removed first to reach
    // the state without a core.
    qoz::Kernel::kill();
    float seconds = -1;
    EXPECT_EQ(qoz_utils_get_uptime(&seconds), 0);
    EXPECT_EQ(QOZ_C_Utils_GetElapsedTime(&seconds), 0);
    EXPECT_EQ(qoz_utils_get_time_step(&seconds), 0);
    EXPECT_EQ(seconds, -1.0f);
    // The pointer starts as a non-null marker that is never read through. Its change to null shows
    // that the call writes the output and answers 1 even with no renderer to give.
    void* renderer = &seconds;
    EXPECT_EQ(QOZ_C_Utils_GetRendererPtr(0, &renderer), 1);
    EXPECT_EQ(renderer, nullptr);
    EXPECT_EQ(QOZ_C_Utils_GetRendererPtr(0, nullptr), 0);
}

// One step on the queue: a pop (index < 0) or a take by index, with the buffer size, and what
// it answers, copies into a buffer first filled with '#', and leaves queued.
struct QueueStep {
    int index;
    unsigned long size;
    int result;
    std::string buffer;  // the `size` characters written, or the untouched buffer
    unsigned long length;  // ~0ul: not written
    // The number of texts still queued after the step, which shows whether the step removed one.
    unsigned long left;
};

TEST_F(CapiUtils, TakesCopyExactlyTheBufferSizeAndRemoveWhatTheyReturn)
{
    // A failed pop on an empty queue writes a length of 0, but a take at an index out of range
    // does not write the length at all; this value tells the two apart.
    constexpr unsigned long UNTOUCHED = ~0ul;
    const struct {
        const char* name;
        std::vector<const char*> pushed;
        // In the last case the indexes move as texts leave: taking 1 from "one", "two", "three"
        // returns "two", after which 2 is out of range and 1 is "three". In the second case "abc"
        // popped into 2 bytes gives "ab" without a terminator, and the cut "c" is lost with the
        // entry.
        std::vector<QueueStep> steps;
    } cases[] = {
        {"empty pop", {}, {{-1, 4, 0, "####", 0, 0}}},
        {"cut and zero-filled",
         {"abc", "defg"},
         {{-1, 2, 1, "ab", 2, 1}, {-1, 6, 1, std::string("defg\0\0", 6), 4, 0}}},
        {"empty text", {""}, {{-1, 3, 1, std::string(3, '\0'), 0, 0}}},
        {"by index",
         {"one", "two", "three"},
         {{1, 8, 1, std::string("two\0\0\0\0\0", 8), 3, 2},
          {2, 8, 0, "########", UNTOUCHED, 2},
          {1, 8, 1, std::string("three\0\0\0", 8), 5, 1},
          {-1, 8, 1, std::string("one\0\0\0\0\0", 8), 3, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The core and its queue are shared by all cases of this test, so each starts from an
        // empty queue.
        ASSERT_EQ(qoz_utils_network_messages_clear(), 1);
        for (const char* text : c.pushed)
            ASSERT_EQ(qoz_utils_network_messages_push(text), 1);
        for (const QueueStep& step : c.steps) {
            SCOPED_TRACE(step.index);
            // Two bytes more than the call is told about, so that a write past the size, a
            // terminator for instance, changes the "##" at the end.
            std::string buffer(step.size + 2, '#');
            unsigned long length = UNTOUCHED;
            const int result =
                step.index < 0
                    ? qoz_utils_network_messages_pop(&buffer[0], step.size, &length)
                    : qoz_utils_network_messages_get_by_index(step.index, &buffer[0], step.size,
                                                              &length);
            EXPECT_EQ(result, step.result);
            EXPECT_EQ(buffer.substr(0, step.size), step.buffer);
            EXPECT_EQ(buffer.substr(step.size), "##") << "nothing written past the size";
            EXPECT_EQ(length, step.length);
            unsigned long left = UNTOUCHED;
            ASSERT_EQ(qoz_utils_network_messages_get_num_(&left), 1);
            EXPECT_EQ(left, step.left);
        }
    }
}

TEST_F(CapiUtils, TheQueueRefusesNullBuffersAndClears)
{
    ASSERT_EQ(qoz_utils_network_messages_push("kept"), 1);
    // Both refused takes must leave this 7 as it is.
    unsigned long length = 7;
    EXPECT_EQ(qoz_utils_network_messages_pop(nullptr, 4, &length), 0);
    EXPECT_EQ(qoz_utils_network_messages_get_by_index(0, nullptr, 4, &length), 0);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(qoz_utils_network_messages_get_num_(nullptr), 1);
    EXPECT_EQ(core->network_messages_get_num(), 1u) << "a refused take keeps the text";
    EXPECT_EQ(qoz_utils_network_messages_clear(), 1);
    EXPECT_EQ(core->network_messages_get_num(), 0u);
    // Clearing an empty queue succeeds too, so a caller need not check the count first.
    EXPECT_EQ(qoz_utils_network_messages_clear(), 1);
}

// Run under the thread sanitizer too.
TEST_F(CapiUtils, TwoThreadsPoppingTogetherTakeDistinctTexts)
{
    // All texts are queued before anything is popped, so the number has to stay below
    // NETWORK_MESSAGES_CAPACITY or a push would be refused.
    constexpr int TEXTS = 1000;
    for (int i = 0; i < TEXTS; ++i)
        ASSERT_EQ(qoz_utils_network_messages_push(std::to_string(i).c_str()), 1);
    std::vector<std::string> taken[2];
    // Each thread fills its own vector, so the queue is the only thing they share. Nothing is
    // pushed any more, so the first pop that does not return 1 means the queue is drained and the
    // thread can end.
    auto popper = [](std::vector<std::string>* into) {
        char buffer[16];
        unsigned long length = 0;
        while (qoz_utils_network_messages_pop(buffer, sizeof buffer, &length) == 1)
            into->emplace_back(buffer, length);
    };
    std::thread first(popper, &taken[0]);
    std::thread second(popper, &taken[1]);
    first.join();
    second.join();
    // Both checks are needed: if one text came out twice and another got lost, the sum would still
    // be 1000, but only 999 would be distinct.
    std::set<std::string> distinct(taken[0].begin(), taken[0].end());
    distinct.insert(taken[1].begin(), taken[1].end());
    EXPECT_EQ(taken[0].size() + taken[1].size(), static_cast<size_t>(TEXTS));
    EXPECT_EQ(distinct.size(), static_cast<size_t>(TEXTS)) << "a text was delivered twice";
}

TEST(CapiUtilsTest, WithoutACoreNothingIsQueued)
{
    qoz::Kernel::kill();
    EXPECT_EQ(qoz_utils_network_messages_push("text"), 0);
    char buffer[4];
    // Must still be 5 at the end, as the count is not written when there is no queue to ask.
    unsigned long count = 5;
    EXPECT_EQ(qoz_utils_network_messages_pop(buffer, sizeof buffer, nullptr), 0);
    EXPECT_EQ(qoz_utils_network_messages_get_by_index(0, buffer, sizeof buffer, nullptr), 0);
    EXPECT_EQ(qoz_utils_network_messages_get_num_(&count), 0);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(qoz_utils_network_messages_clear(), 0);
}

}  // namespace
