// The app module: the run settings the host stored, read back as ints, floats and texts cut to
// their buffers, and the score and stop request handed to the host, untouched by bad arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/capi/app_data.h"
#include "tests/host/app_record.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace py_lib_app_test {

using py_outcome::outcome_of;

using app_record::restore_load_values;

// Checks both directions between a script and the host's app record: values stored through the
// qoz_app_* setters are read back by kq_app calls, and what a script hands to kq_app is read back
// through the qoz_app_* getters. The expected texts are Python reprs or exception texts from
// outcome_of. The record outlives a single test, so it is put back to its load values both before
// and after each one. The modules have to be registered by the base SetUp before the import can
// find kq_app.
class PyLibAppTest : public py_outcome::PyModulesTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModulesTest::SetUp());
        restore_load_values();
        ASSERT_TRUE(python_test::run("import kq_app"));
    }
    void TearDown() override { restore_load_values(); }
};

TEST_F(PyLibAppTest, SettingsComeBackAsIntsFloatsAndTexts)
{
    qoz_app_set_run_mode(2);
    qoz_app_set_benchmark_duration(5000);
    // Above 2^31 - 1 = 2147483647, so a getter that went through a signed 32-bit int would show
    // -294967296 instead.
    qoz_app_set_mem_test_size(4000000000u);
    qoz_app_set_benchmark_params(3, 4, "fast");
    qoz_app_set_descriptor("scene one");
    // Both values are exact in binary, so widening the floats to Python's doubles keeps the reprs
    // short; 0.1f would read 0.10000000149011612.
    qoz_app_set_tessellation_levels(1.5f, 0.25f);
    qoz_app_set_benchmark_display_score_state(false);
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_app.get_run_mode()", "2"},
        {"kq_app.get_benchmark_duration()", "5000"},
        {"kq_app.get_mem_test_size()", "4000000000"},
        {"kq_app.get_benchmark_params()", "(3, 4, 'fast')"},
        {"kq_app.get_descriptor()", "'scene one'"},
        {"kq_app.get_tessellation_levels()", "(1.5, 0.25)"},
        {"kq_app.get_benchmark_display_score_state()", "0"},
        {"kq_app.get_run_mode(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

TEST_F(PyLibAppTest, TextsAreCutToTheirBuffers)
{
    const std::string long_text(400, 'x');
    qoz_app_set_benchmark_params(1, 2, long_text.c_str());
    qoz_app_set_descriptor(long_text.c_str());
    // 31 characters and the terminator fill 32 bytes; likewise 255 below with 256.
    EXPECT_EQ(outcome_of("len(kq_app.get_benchmark_params()[2])"), "31");
    EXPECT_EQ(outcome_of("len(kq_app.get_descriptor())"), "255");
}

// The score is read as floats and handed over as unsigned ints: fractions truncate, -1 wraps.
TEST_F(PyLibAppTest, ScoreAndStopRequestReachTheHost)
{
    EXPECT_EQ(outcome_of("kq_app.set_benchmark_score(1234, 60.9, -1, 70)"), "None");
    EXPECT_EQ(outcome_of("kq_app.stop_demo()"), "None");
    uint32_t score[4] = {};
    qoz_app_get_benchmark_score(&score[0], &score[1], &score[2], &score[3]);
    EXPECT_EQ(score[0], 1234u);
    EXPECT_EQ(score[1], 60u);
    EXPECT_EQ(score[2], 4294967295u);
    EXPECT_EQ(score[3], 70u);
    // The script made just the two calls above, so they alone must set the completed flag.
    EXPECT_TRUE(qoz_app_is_benchmark_completed());
    EXPECT_TRUE(qoz_app_get_stop_demo_state());
}

// The wrong type comes last, after three good numbers, so a score stored argument by argument
// would show up here.
TEST_F(PyLibAppTest, BadArgumentsLeaveScoreAndStopRequestUntouched)
{
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_app.set_benchmark_score(1, 2, 3, '4')", "TypeError: must be real number, not str"},
        {"kq_app.set_benchmark_score(1, 2, 3, None)",
         "TypeError: must be real number, not NoneType"},
        {"kq_app.set_benchmark_score(1, 2, 3)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
        {"kq_app.set_benchmark_score(1, 2, 3, 4, 5)",
         "TypeError: function takes exactly 4 arguments (5 given)"},
        {"kq_app.stop_demo(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    // Starting from 9 shows that the getter really wrote the zeros; a score left behind by 1, 2, 3
    // would sum to 6.
    uint32_t score[4] = {9, 9, 9, 9};
    qoz_app_get_benchmark_score(&score[0], &score[1], &score[2], &score[3]);
    EXPECT_EQ(score[0] + score[1] + score[2] + score[3], 0u);
    EXPECT_FALSE(qoz_app_is_benchmark_completed());
    EXPECT_FALSE(qoz_app_get_stop_demo_state());
}

}  // namespace py_lib_app_test
