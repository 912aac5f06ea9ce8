// kq_app in both languages: the run settings the host stored, read back as numbers (floats in
// Lua, ints in Python) and texts cut to their buffers, values never set, and the score and stop
// request handed to the host. Lua's own functions (the preset, the artifact counters, the data
// list) are tested with its other libraries.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/capi/app_data.h"
#include "tests/host/app_record.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"

namespace app_test {

using app_record::restore_load_values;
using script_languages::Case;
using script_languages::In;
using script_languages::Outcome;

class AppTest : public script_languages::ScriptLanguagesGLTest {
protected:
    std::string libraries() const override { return "kq_app"; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        restore_load_values();
    }

    void TearDown() override
    {
        restore_load_values();
        script_languages::ScriptLanguagesGLTest::TearDown();
    }

    static uint32_t score_sum()
    {
        uint32_t score[4] = {9, 9, 9, 9};
        qoz_app_get_benchmark_score(&score[0], &score[1], &score[2], &score[3]);
        return score[0] + score[1] + score[2] + score[3];
    }
};

TEST_P(AppTest, SettingsReachScriptsAsTheHostStoredThem)
{
    qoz_app_set_run_mode(2);
    qoz_app_set_benchmark_duration(1500);
    qoz_app_set_mem_test_size(4000000000u);
    qoz_app_set_benchmark_params(1920, 1080, "msaa 4 and a text longer than its field");
    qoz_app_set_descriptor(std::string(300, 'd').c_str());
    qoz_app_set_tessellation_levels(2.5f, 8.0f);
    qoz_app_set_benchmark_display_score_state(false);
    qoz_app_set_data_dynlib_filename("/data/demo_data.so", true);
    qoz_app_set_artifact_scanner_state(5);
    qoz_app_set_artifact_counters(4, 5, 6);
    qoz_app_set_gpu_monitoring_app_codename(std::string(200, 'g').c_str());
    // The parameters' text is cut to 31 characters, the descriptor to 255, the codename to 127.
    const std::string text = std::string("msaa 4 and a text longer than its field").substr(0, 31);
    expect_outcomes({
        {In::Both, "kq_app.get_run_mode()", Outcome::whole("2")},
        {In::Both, "kq_app.get_benchmark_duration()", Outcome::whole("1500")},
        {In::Both, "kq_app.get_mem_test_size()", Outcome::whole("4000000000")},
        {In::Both, "kq_app.get_benchmark_params()",
         {"1920.0, 1080.0, " + text, "1920, 1080, " + text}},
        {In::Both, "kq_app.get_descriptor()", std::string(255, 'd')},
        {In::Both, "kq_app.get_tessellation_levels()", "2.5, 8.0"},
        {In::Both, "kq_app.get_benchmark_display_score_state()", Outcome::whole("0")},
        {In::LuaOnly, "kq_app.get_data_dynlib_filename()", "/data/demo_data.so, 1.0"},
        {In::LuaOnly, "kq_app.get_artifact_scanner_state()", "1.0"},
        {In::LuaOnly, "kq_app.get_artifact_counters()", "4.0, 5.0, 6.0"},
        {In::LuaOnly, "kq_app.get_gpu_monitoring_app_codename()", std::string(127, 'g')},
        // Lua leaves an extra argument aside; Python's parser refuses it.
        {In::Both, "kq_app.get_run_mode(1)",
         {"2.0", "TypeError: function takes exactly 0 arguments (1 given)"}},
    });
    // Texts of any length come back cut to the same buffers.
    const std::string long_text(400, 'x');
    qoz_app_set_benchmark_params(1, 2, long_text.c_str());
    qoz_app_set_descriptor(long_text.c_str());
    EXPECT_EQ(outcome("kq_app.get_descriptor()"), std::string(255, 'x'));
    EXPECT_EQ(outcome("kq_app.get_benchmark_params()"),
              expected({"1.0, 2.0, " + std::string(31, 'x'), "1, 2, " + std::string(31, 'x')}));
}

TEST_P(AppTest, UnsetValuesReadAsZerosAndEmptyTexts)
{
    expect_outcomes({
        {In::Both, "kq_app.get_run_mode()", Outcome::whole("0")},
        {In::Both, "kq_app.get_descriptor()", ""},
        {In::LuaOnly, "kq_app.get_benchmark_preset()", "0.0"},
        {In::Both, "kq_app.get_tessellation_levels()", "0.0, 0.0"},
        {In::Both, "kq_app.get_benchmark_display_score_state()", Outcome::whole("1")},
        {In::LuaOnly, "kq_app.get_data_dynlib_filename()", ", 0.0"},
        {In::LuaOnly, "kq_app.get_artifact_scanner_state()", "0.0"},
        {In::LuaOnly, "kq_app.get_artifact_counters()", "0.0, 0.0, 0.0"},
        {In::LuaOnly, "kq_app.get_gpu_monitoring_app_codename()", ""},
        {In::LuaOnly, "kq_app.get_num_data()", "0.0"},
        {In::LuaOnly, "kq_app.get_data_str128('script_last_error')", ""},
    });
}

// The score is read as numbers and handed over as unsigned 32-bit values: fractions truncate,
// -1 wraps. Lua converts a numeric text.
TEST_P(AppTest, ScoreAndStopRequestReachTheHost)
{
    EXPECT_EQ(outcome(expected({"kq_app.set_benchmark_score(1234, 60.9, -1, '70')",
                                "kq_app.set_benchmark_score(1234, 60.9, -1, 70)"})),
              "");
    EXPECT_EQ(outcome("kq_app.stop_demo()"), "");
    uint32_t score[4] = {};
    qoz_app_get_benchmark_score(&score[0], &score[1], &score[2], &score[3]);
    EXPECT_EQ(score[0], 1234u);
    EXPECT_EQ(score[1], 60u);
    EXPECT_EQ(score[2], 4294967295u);
    EXPECT_EQ(score[3], 70u);
    EXPECT_TRUE(qoz_app_is_benchmark_completed());
    EXPECT_TRUE(qoz_app_get_stop_demo_state());
}

TEST_P(AppTest, PythonsBadArgumentsLeaveScoreAndStopRequestUntouched)
{
    if (lua())
        GTEST_SKIP() << "Lua reads any argument as a number";
    expect_outcomes({
        {In::PythonOnly, "kq_app.set_benchmark_score(1, 2, 3, '4')",
         "TypeError: must be real number, not str"},
        {In::PythonOnly, "kq_app.set_benchmark_score(1, 2, 3, None)",
         "TypeError: must be real number, not NoneType"},
        {In::PythonOnly, "kq_app.set_benchmark_score(1, 2, 3)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
        {In::PythonOnly, "kq_app.set_benchmark_score(1, 2, 3, 4, 5)",
         "TypeError: function takes exactly 4 arguments (5 given)"},
        {In::PythonOnly, "kq_app.stop_demo(1)",
         "TypeError: function takes exactly 0 arguments (1 given)"},
    });
    EXPECT_EQ(score_sum(), 0u);
    EXPECT_FALSE(qoz_app_is_benchmark_completed());
    EXPECT_FALSE(qoz_app_get_stop_demo_state());
}

INSTANTIATE_IN_BOTH_LANGUAGES(AppTest);

}  // namespace app_test
