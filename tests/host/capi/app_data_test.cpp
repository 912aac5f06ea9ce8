// The application data record and its plain-named functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/capi/app_data.h"

namespace {

// Sets and reads back application data through functions that take no handle, so what one test
// stores is there for the next one in the same process. The tests cover the values before any
// setter has run, null arguments, texts cut to a fixed size, and a list of named values. No test
// resets the record before it starts. The first one therefore needs a record that no setter has
// touched, and the tests that compare the list's size need the list empty when they begin.
TEST(AppDataTest, LoadValues)
{
    // The numbers start at values other than the expected ones (mode 9, preset -1), so a getter
    // that answers true without writing is caught.
    uint32_t duration = 0, mem = 0, param1 = 0, param2 = 0, mode = 9;
    char text[32] = {};
    int32_t preset = -1;
    EXPECT_TRUE(qoz_app_get_run_mode(&mode));
    EXPECT_EQ(mode, 0u);
    EXPECT_TRUE(qoz_app_get_benchmark_duration(&duration));
    EXPECT_EQ(duration, 60000u);
    EXPECT_TRUE(qoz_app_get_mem_test_size(&mem));
    EXPECT_EQ(mem, 1024u);
    EXPECT_TRUE(qoz_app_get_benchmark_params(&param1, &param2, text));
    EXPECT_EQ(param1, 600u);
    EXPECT_EQ(param2, 800u);
    EXPECT_STREQ(text, "Off");
    EXPECT_TRUE(qoz_app_get_benchmark_display_score_state());
    EXPECT_FALSE(qoz_app_is_benchmark_completed());
    EXPECT_FALSE(qoz_app_get_stop_demo_state());
    EXPECT_TRUE(qoz_app_get_benchmark_preset_int(&preset));
    EXPECT_EQ(preset, 0);
    // This getter hands back the text itself, and an unset name is an empty text: a null pointer
    // would fail the comparison with "".
    EXPECT_STREQ(qoz_app_get_data_dynlib_filename(), "");
    uint64_t size = 9;
    EXPECT_TRUE(qoz_app_get_data_list_size(&size));
    EXPECT_EQ(size, 0u);
}

// The first five getters answer false for a null output. The others treat each output as optional
// and answer true with nothing to write, the preset number included although it is their only
// result.
TEST(AppDataTest, GettersWithARequiredOutPointerRefuseNull)
{
    EXPECT_FALSE(qoz_app_get_run_mode(nullptr));
    EXPECT_FALSE(qoz_app_get_benchmark_duration(nullptr));
    EXPECT_FALSE(qoz_app_get_mem_test_size(nullptr));
    EXPECT_FALSE(qoz_app_get_gpu_monitoring_app_codename(nullptr));
    EXPECT_FALSE(qoz_app_get_data_list_size(nullptr));
    EXPECT_TRUE(qoz_app_get_descriptor(nullptr));
    EXPECT_TRUE(qoz_app_get_benchmark_preset_str(nullptr));
    EXPECT_TRUE(qoz_app_get_benchmark_preset_int(nullptr));
    EXPECT_TRUE(qoz_app_get_benchmark_params(nullptr, nullptr, nullptr));
    EXPECT_TRUE(qoz_app_get_benchmark_score(nullptr, nullptr, nullptr, nullptr));
}

TEST(AppDataTest, PresetNumberIsTheFirstResolutionFoundInThePreset)
{
    // A resolution is found anywhere in the text, so "1280x7200" gives 1 because it contains
    // 1280x720. The match is case-sensitive: "1920X1080" gives 0, the number for no match. "First"
    // means the order in which resolutions are tried, not their place in the text: "3840x2160 or
    // 1280x720" gives 1, not 4.
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},
        {"Full HD 1920x1080 fullscreen", 2},
        {"1280x7200", 1},
        {"1920X1080", 0},
        {"2560x1440", 3},
        {"3840x2160 high", 4},
        {"3840x2160 or 1280x720", 1},
        {"800x600", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // No row expects -1, so a number that was not written shows.
        int32_t number = -1;
        ASSERT_TRUE(qoz_app_set_benchmark_preset(c.first));
        ASSERT_TRUE(qoz_app_get_benchmark_preset_int(&number));
        EXPECT_EQ(number, c.second);
    }
    // A null preset empties the stored text, which was "800x600" from the last row. The buffer
    // starts with an 'x' so that the empty result has to be written by the getter.
    qoz_app_set_benchmark_preset(nullptr);
    char preset[256] = {'x'};
    EXPECT_TRUE(qoz_app_get_benchmark_preset_str(preset));
    EXPECT_STREQ(preset, "");
}

TEST(AppDataTest, FixedTextsKeepOneCharacterLessThanTheirSize)
{
    // Forty characters go into a text of 32 bytes: 31 are kept and the last byte is left for the
    // terminator.
    const std::string forty(40, 't');
    ASSERT_TRUE(qoz_app_set_benchmark_params(1920, 1080, forty.c_str()));
    char text[32];
    // The filler shows which bytes the getter wrote. The last byte is set to zero here so that the
    // text ends inside the buffer even if only 31 characters are copied.
    memset(text, '#', sizeof text);
    text[31] = '\0';
    uint32_t width = 0;
    EXPECT_TRUE(qoz_app_get_benchmark_params(&width, nullptr, text));
    EXPECT_EQ(width, 1920u);
    EXPECT_EQ(std::string(text), std::string(31, 't'));
    ASSERT_TRUE(qoz_app_set_benchmark_params(1, 2, "On"));
    EXPECT_TRUE(qoz_app_get_benchmark_params(nullptr, nullptr, text));
    EXPECT_STREQ(text, "On");
    // The previous read left a 't' at this index, so a zero here shows that the getter fills the
    // rest of the field and does not stop after one terminator.
    EXPECT_EQ(text[30], '\0');
    // A null text is accepted and keeps the stored one, unlike a null preset, which empties it.
    ASSERT_TRUE(qoz_app_set_benchmark_params(3, 4, nullptr));
    EXPECT_TRUE(qoz_app_get_benchmark_params(nullptr, nullptr, text));
    EXPECT_STREQ(text, "On");

    char descriptor[256] = {};
    // 300 characters are cut to 255. The null that follows answers true, yet the earlier
    // descriptor stays.
    ASSERT_TRUE(qoz_app_set_descriptor(std::string(300, 'd').c_str()));
    ASSERT_TRUE(qoz_app_set_descriptor(nullptr));
    EXPECT_TRUE(qoz_app_get_descriptor(descriptor));
    EXPECT_EQ(std::string(descriptor), std::string(255, 'd'));

    char codename[128] = {};
    // 200 characters are cut to 127. Here a null is refused with false, and the stored name stays
    // as well.
    ASSERT_TRUE(qoz_app_set_gpu_monitoring_app_codename(std::string(200, 'c').c_str()));
    EXPECT_FALSE(qoz_app_set_gpu_monitoring_app_codename(nullptr));
    EXPECT_TRUE(qoz_app_get_gpu_monitoring_app_codename(codename));
    EXPECT_EQ(std::string(codename), std::string(127, 'c'));
}

// Storing a score also sets the completed state, with no separate call. The state can then be
// cleared on its own.
TEST(AppDataTest, ScoreMarksTheBenchmarkCompleted)
{
    ASSERT_TRUE(qoz_app_set_benchmark_score(1200, 60, 30, 90));
    EXPECT_TRUE(qoz_app_is_benchmark_completed());
    uint32_t points = 0, max = 0;
    // The two middle outputs are left out, so the first and last values also show that skipping an
    // output does not shift the others.
    EXPECT_TRUE(qoz_app_get_benchmark_score(&points, nullptr, nullptr, &max));
    EXPECT_EQ(points, 1200u);
    EXPECT_EQ(max, 90u);
    ASSERT_TRUE(qoz_app_set_benchmark_completed_state(false));
    EXPECT_FALSE(qoz_app_is_benchmark_completed());
}

TEST(AppDataTest, DataLibraryNameArtifactsAndFlags)
{
    ASSERT_TRUE(qoz_app_set_data_dynlib_filename("/data/lib.so", true));
    // The refused call passes false for the absolute flag, but the flag read below is still true:
    // a null name changes neither value.
    EXPECT_FALSE(qoz_app_set_data_dynlib_filename(nullptr, false));
    EXPECT_STREQ(qoz_app_get_data_dynlib_filename(), "/data/lib.so");
    EXPECT_TRUE(qoz_app_is_data_dynlib_filename_absolute_path());

    // The setter's answer follows the state it was given, true for 5 and false for 0, so false
    // here does not mean that the call failed.
    EXPECT_TRUE(qoz_app_set_artifact_scanner_state(5));
    EXPECT_TRUE(qoz_app_get_artifact_scanner_state());
    EXPECT_FALSE(qoz_app_set_artifact_scanner_state(0));
    ASSERT_TRUE(qoz_app_set_artifact_counters(1, 2, 3));
    // The current counter is the first of the three: 1, 2, 3 becomes 7, 2, 3.
    ASSERT_TRUE(qoz_app_set_current_artifact_counter(7));
    uint32_t counters[3] = {};
    EXPECT_TRUE(qoz_app_get_artifact_counters(&counters[0], &counters[1], &counters[2]));
    EXPECT_EQ(counters[0], 7u);
    EXPECT_EQ(counters[1], 2u);
    EXPECT_EQ(counters[2], 3u);

    ASSERT_TRUE(qoz_app_set_stop_demo_state(true));
    EXPECT_TRUE(qoz_app_get_stop_demo_state());
    ASSERT_TRUE(qoz_app_set_tessellation_levels(2.0f, 4.0f));
    float inner = 0.0f;
    EXPECT_TRUE(qoz_app_get_tessellation_levels(&inner, nullptr));
    EXPECT_EQ(inner, 2.0f);
}

// ---- Named values ----

TEST(AppDataValuesTest, LookupsTakeTheFirstEntryAndTheSizeCountsDuplicates)
{
    // Setting a name again adds a second entry and does not replace the first. Lookups stop at the
    // first match, so the value stays 1 while the size grows to 2.
    ASSERT_TRUE(qoz_app_set_data_float("speed", 1.0f));
    ASSERT_TRUE(qoz_app_set_data_float("speed", 2.0f));
    float value = 0.0f;
    EXPECT_TRUE(qoz_app_get_data_float("speed", &value));
    EXPECT_EQ(value, 1.0f);
    uint64_t size = 0;
    EXPECT_TRUE(qoz_app_get_data_list_size(&size));
    EXPECT_EQ(size, 2u);

    EXPECT_TRUE(qoz_app_is_data_available("speed"));
    // Names must match in full and in case; a prefix such as "spee" is not enough.
    EXPECT_FALSE(qoz_app_is_data_available("Speed"));
    EXPECT_FALSE(qoz_app_is_data_available("spee"));

    // Clearing also leaves the list empty for the next test, which counts its entries.
    ASSERT_TRUE(qoz_app_clear_data_list());
    EXPECT_FALSE(qoz_app_is_data_available("speed"));
    EXPECT_TRUE(qoz_app_get_data_list_size(&size));
    EXPECT_EQ(size, 0u);
}

TEST(AppDataValuesTest, MissingNamesAndNullArgumentsWriteNothing)
{
    ASSERT_TRUE(qoz_app_set_data_float("present", 3.0f));
    // 42 stands for "not written": a missing name must leave the caller's value as it was, not set
    // it to 0.
    float value = 42.0f;
    EXPECT_FALSE(qoz_app_get_data_float("absent", &value));
    EXPECT_EQ(value, 42.0f);
    EXPECT_FALSE(qoz_app_get_data_float(nullptr, &value));
    EXPECT_FALSE(qoz_app_get_data_float("present", nullptr));
    char text[8] = "keep";
    EXPECT_FALSE(qoz_app_get_data_str("absent", text, 7));
    EXPECT_STREQ(text, "keep");
    EXPECT_FALSE(qoz_app_set_data_float(nullptr, 1.0f));
    EXPECT_FALSE(qoz_app_set_data_str(nullptr, "x"));
    EXPECT_FALSE(qoz_app_set_data_str("name", nullptr));
    EXPECT_FALSE(qoz_app_is_data_available(nullptr));
    // One entry, "present": none of the refused setters above added anything.
    uint64_t size = 0;
    qoz_app_get_data_list_size(&size);
    EXPECT_EQ(size, 1u);
}

TEST(AppDataValuesTest, TextsAreCopiedUpToTheGivenLengthAndZeroFilled)
{
    ASSERT_TRUE(qoz_app_set_data_str("title", "demo"));
    ASSERT_TRUE(qoz_app_set_data_float("number", 5.0f));
    char text[8];
    memset(text, '#', sizeof text);
    // With a length of 7, "demo" is followed by three zeros and the eighth byte keeps its '#'.
    // Both strings are built with an explicit size of 8, as the comparison would otherwise stop at
    // the first zero.
    EXPECT_TRUE(qoz_app_get_data_str("title", text, 7));
    EXPECT_EQ(std::string(text, 8), std::string("demo\0\0\0#", 8));

    // Kept: a text as long as the length leaves no terminator; callers pass one byte more.
    memset(text, '#', sizeof text);
    EXPECT_TRUE(qoz_app_get_data_str("title", text, 3));
    EXPECT_EQ(std::string(text, 4), "dem#");

    memset(text, '#', sizeof text);
    // An entry can be read as either kind, whichever setter made it. The kind that was not set
    // reads as an empty text or as 0, and the getter still answers true.
    EXPECT_TRUE(qoz_app_get_data_str("number", text, 7));
    EXPECT_STREQ(text, "");
    float value = -1.0f;
    EXPECT_TRUE(qoz_app_get_data_float("title", &value));
    EXPECT_EQ(value, 0.0f);
}

}  // namespace
