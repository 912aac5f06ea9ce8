// The demo library in a script state, with and without the recording demo-library plug-in in
// the core's slot: what each row pushes, and how it reads and hands on its sizes, integers,
// numbers, texts and arrays.
#include "host/lua/lua_lib_dl.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/recording_outside_plugins.h"

namespace lua_lib_dl_test {

namespace {

using luatest::PushCase;
using luatest::Pushes;

// This is 2^64 - 1, the value a 64-bit size takes when a script passes -1, written as the recorded
// call texts show it.
const char* const LARGEST_SIZE = "18446744073709551615";

// The slot stays empty until a test calls load_demolib, so the same fixture serves the rows
// without the plug-in. With it, a test installs answers on the fake, runs a row, and compares
// three things: what Lua got, which calls were recorded, and what the handlers copied into
// `arrays` or `julia`.
class LuaLibDemoLib : public luatest::LuaPluginLibTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaPluginLibTest::SetUp());
        // A fixed scene directory makes the path of a relative file name predictable: 'e.dat'
        // becomes /scenes/demo/e.dat.
        ASSERT_TRUE(core->_set_scenegraph_directory("/scenes/demo/"));
    }

    // Has to run before give_machine and take_calls, which both go through `fake`. Its assertion
    // returns only from here, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void load_demolib()
    {
        fake = load_fake<vyk::RecordingDemoLib>("plugin_slot_demolib",
                                                [this] { return core->get_plugin_demolib(); });
        ASSERT_NE(fake, nullptr);
        // Drops whatever was recorded while loading, so that the first row's expected list holds
        // that row's calls alone.
        fake->clear_calls();
    }

    // The plug-in's calls since the last look, addresses shown as "*", and forgets them.
    std::vector<std::string> take_calls()
    {
        std::vector<std::string> texts;
        // Taken by value because the arguments are rewritten below.
        for (vyk::PluginCall call : fake->calls()) {
            // Addresses differ from run to run and cannot be compared. Only arguments that begin
            // with 0x are masked, so a null pointer still reads "null" and a row that should hand
            // on nothing can be told from one that hands on an object.
            for (std::string& arg : call.args)
                if (arg.rfind("0x", 0) == 0)
                    arg = "*";
            texts.push_back(call.text());
        }
        fake->clear_calls();
        return texts;
    }

    // Joins `count` floats with single spaces, so {0.5, 1.5} gives "0.5 1.5". The %g format drops
    // trailing zeros, which is why 1.0 appears as "1" in the expected texts. The array must hold
    // at least `count` values.
    static std::string floats_text(const float* values, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            char number[32];
            snprintf(number, sizeof number, "%s%g", i ? " " : "", double(values[i]));
            text += number;
        }
        return text;
    }

    // A machine of one OpenCL platform with two devices, whose answers tell what they were
    // asked; the arrays the update rows hand on are kept as text.
    void give_machine()
    {
        // The answers below are built from the arguments, so a pushed result also proves that
        // platform, device and type arrived in the right places.
        fake->on_rurez4u_is_available = [] { return true; };
        fake->on_rurez4u_get_num_cl_platforms = [](size_t* count) {
            *count = 1;
            return true;
        };
        fake->on_rurez4u_get_cl_platform_name = [](size_t platform, char* name) {
            snprintf(name, 128, "platform %zu", platform);
            return true;
        };
        // Only platform 0 has devices. For another one the answer is a failure with a count of 0,
        // which the row pushes as 0.
        fake->on_rurez4u_get_num_cl_devices = [](size_t platform, size_t* count) {
            *count = platform == 0 ? 2 : 0;
            return platform == 0;
        };
        // Type 4 answers 40, so the number pushed shows which type was asked for.
        fake->on_rurez4u_cl_get_num_devices_by_type = [](size_t, int type, size_t* count) {
            *count = size_t(type) * 10;
            return true;
        };
        fake->on_rurez4u_cl_get_device_type = [](size_t, size_t device, int* type) {
            *type = int(device) + 4;
            return true;
        };
        // The first two characters carry the platform and the device, so (0, 1) gives "01"
        // followed by 125 times 'd'. The mark is one character each and works for indexes below
        // 10.
        fake->on_rurez4u_get_cl_device_name = [](size_t platform, size_t device, char* name) {
            // As long as the buffer holds: 127 characters and the terminator.
            memset(name, 'd', 127);
            name[0] = char('0' + platform);
            name[1] = char('0' + device);
            name[127] = '\0';
            return true;
        };
        // The second size is above 2^32. Cut to 32 bits, 5000000000 would come back as 705032704,
        // so the test notices a row that narrows it.
        fake->on_rurez4u_get_cl_device_config = [](size_t, size_t device, size_t* first,
                                                   size_t* second) {
            *first = device + 100;
            *second = 5000000000u;
            return true;
        };
        fake->on_rurez4u_get_cl_device_texture_id = [](size_t, size_t device, int* id) {
            *id = int(device) + 30;
            return true;
        };
        // This handler returns nothing; the row's answer is only what is written through the
        // pointer, so entry 1 gives 2.
        fake->on_rurez4u_cl_device_indices_get_value = [](size_t, size_t entry, size_t* device) {
            *device = entry + 1;
        };
        fake->on_rurez4u_compute = [](vyk::Renderer*, vyk::Texture*, float) { return true; };
        // The plug-in gets a bare pointer, so the values are turned into text during the call and
        // nothing relies on the array afterwards.
        fake->on_rurez4u_update_device_params = [this](size_t, float* values, float) {
            arrays = floats_text(values, 4);
        };
        fake->on_rurez4u_update_light_params = [this](float* values) {
            arrays = floats_text(values, 3);
        };
        // The bar separates the two arrays, so a number that lands in the wrong one changes the
        // text: 1 to 6 must read "1 2 3 | 4 5 6".
        fake->on_rurez4u_update_camera_params = [this](float* first, float* second) {
            arrays = floats_text(first, 3) + " | " + floats_text(second, 3);
        };
        fake->on_rurez4u_update_mu_params = [this](float* values) {
            arrays = floats_text(values, 4);
        };
        // The source is rebuilt from pointer and length instead of being read up to its
        // terminator. A wrong length therefore shows up in `julia` as a cut or overlong text.
        fake->on_rurez4u_init = [this](vyk::Renderer*, vyk::RenderWindow*, size_t platform,
                                       size_t width, size_t height, const char* source,
                                       size_t length, bool flag, vyk::Texture*, float) {
            char text[128];
            snprintf(text, sizeof text, "%zu %zu %zu %d ", platform, width, height, int(flag));
            julia = text + std::string(source, length);
            return true;
        };
    }

    // Null until load_demolib has run.
    vyk::RecordingDemoLib* fake = nullptr;
    std::string arrays;  // what an update row's arrays held
    std::string julia;   // "platform width height flag source" of the last initialisation
};

// Without the plug-in: answers 0, counts, values, ids and types 0, names empty, the rest push
// nothing.
const std::vector<PushCase> WITHOUT_THE_PLUGIN = {
    {"kq_dl.emberly_init()", {"#0"}},
    {"kq_dl.emberly_init(64, 32, 3, 4, 0.5, 'e.dat', 0, 1.5, 2.5, 7, 100)", {"#0"}},
    {"kq_dl.emberly_cleanup()", {}},
    {"kq_dl.emberly_render()", {}},
    {"kq_dl.emberly_render(1.5, 2)", {}},
    {"kq_dl.rurez4u_init_from_file()", {"#0"}},
    {"kq_dl.rurez4u_init_from_file(0, 256, 256, 'julia.cl', 0, 1, 0, 100)", {"#0"}},
    {"kq_dl.rurez4u_init_from_dynlib()", {"#0"}},
    {"kq_dl.rurez4u_init_from_dynlib(0, 256, 256, 'data.so', 0, 'julia.cl', 1, 0, 100)",
     {"#0"}},
    {"kq_dl.rurez4u_init_from_memory()", {"#0"}},
    {"kq_dl.rurez4u_init_from_memory(0, 256, 256, '__kernel void k() {}', 1, 0, 100)", {"#0"}},
    {"kq_dl.rurez4u_get_num_cl_devices()", {"#0"}},
    {"kq_dl.rurez4u_get_num_cl_devices(0)", {"#0"}},
    {"kq_dl.rurez4u_get_cl_device_texture_id()", {"#0"}},
    {"kq_dl.rurez4u_get_cl_device_texture_id(0, 1)", {"#0"}},
    {"kq_dl.rurez4u_cl_get_device_type()", {"#0"}},
    {"kq_dl.rurez4u_cl_get_device_type(0, 1)", {"#0"}},
    {"kq_dl.rurez4u_cl_device_indices_init()", {}},
    {"kq_dl.rurez4u_cl_device_indices_init(0, 2)", {}},
    {"kq_dl.rurez4u_cl_device_indices_set_value()", {}},
    {"kq_dl.rurez4u_cl_device_indices_set_value(0, 0, 1)", {}},
    {"kq_dl.rurez4u_cl_device_indices_get_value()", {"#0"}},
    {"kq_dl.rurez4u_cl_device_indices_get_value(0, 1)", {"#0"}},
    {"kq_dl.rurez4u_cleanup()", {}},
    {"kq_dl.rurez4u_compute()", {"#0"}},
    {"kq_dl.rurez4u_compute(1.5, 0)", {"#0"}},
    {"kq_dl.rurez4u_set_current_cl_platform()", {}},
    {"kq_dl.rurez4u_set_current_cl_platform(1)", {}},
    {"kq_dl.rurez4u_get_num_cl_platforms()", {"#0"}},
    {"kq_dl.rurez4u_get_cl_platform_name()", {""}},
    {"kq_dl.rurez4u_get_cl_platform_name(0)", {""}},
    {"kq_dl.rurez4u_get_cl_device_name()", {""}},
    {"kq_dl.rurez4u_get_cl_device_name(0, 1)", {""}},
    {"kq_dl.rurez4u_get_cl_device_config()", {"#0", "#0"}},
    {"kq_dl.rurez4u_get_cl_device_config(0, 1)", {"#0", "#0"}},
    {"kq_dl.rurez4u_cl_get_num_devices_by_type()", {"#0"}},
    {"kq_dl.rurez4u_cl_get_num_devices_by_type(0, 4)", {"#0"}},
    {"kq_dl.rurez4u_update_render_params()", {}},
    {"kq_dl.rurez4u_update_render_params(1, 2, 3, 4, 0.5, 6)", {}},
    {"kq_dl.rurez4u_update_global_params()", {}},
    {"kq_dl.rurez4u_update_global_params(1, 1)", {}},
    {"kq_dl.rurez4u_update_device_params()", {}},
    {"kq_dl.rurez4u_update_device_params(0, 1, 2, 3, 4, 5)", {}},
    {"kq_dl.rurez4u_update_light_params()", {}},
    {"kq_dl.rurez4u_update_light_params(1, 2, 3)", {}},
    {"kq_dl.rurez4u_update_camera_params()", {}},
    {"kq_dl.rurez4u_update_camera_params(1, 2, 3, 4, 5, 6)", {}},
    {"kq_dl.rurez4u_update_mu_params()", {}},
    {"kq_dl.rurez4u_update_mu_params(1, 2, 3, 4)", {}},
};

}  // namespace

// Each row appears without arguments and, where it takes some, with plausible ones, since neither
// form may change the answer or write to the log.
TEST_F(LuaLibDemoLib, WithoutThePluginAnswersCountsAndNamesAreZeroOrEmptyAndNothingIsLogged)
{
    LogCapture log;
    // Clears lines captured before the rows ran, so that the empty list below speaks for the rows
    // alone.
    log.clear();
    expect_pushes(WITHOUT_THE_PLUGIN);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    // The arguments that are read as whole numbers come back as floats.
    EXPECT_TRUE(lua_runs(state, "assert(math.type(kq_dl.rurez4u_get_num_cl_platforms()) == "
                                "'float')"));
}

// Each case compares the pushed values, the recorded calls and the array contents. The calls show
// pointers only as "*", so the numbers behind them need the separate `arrays` text.
TEST_F(LuaLibDemoLib, RowsHandThePluginTheirArgumentsAndPushWhatItWrote)
{
    ASSERT_NO_FATAL_FAILURE(load_demolib());
    give_machine();
    struct Case {
        std::string code;
        Pushes pushed;
        std::vector<std::string> calls;  // addresses as "*"
        std::string arrays;              // what the update rows' arrays held
    };
    const Case cases[] = {
        {"kq_dl.emberly_cleanup()", {}, {"emberly_cleanup(*)"}, ""},
        // Camera 0 names none.
        {"kq_dl.emberly_render(1.5, 0)", {}, {"emberly_render(*, null, 1.5)"}, ""},
        {"kq_dl.rurez4u_get_num_cl_platforms()", {"#1"}, {"rurez4u_get_num_cl_platforms(*)"}, ""},
        {"kq_dl.rurez4u_get_cl_platform_name(0)",
         {"platform 0"},
         {"rurez4u_get_cl_platform_name(0, *)"},
         ""},
        {"kq_dl.rurez4u_get_num_cl_devices(0)", {"#2"}, {"rurez4u_get_num_cl_devices(0, *)"}, ""},
        {"kq_dl.rurez4u_get_num_cl_devices(1)", {"#0"}, {"rurez4u_get_num_cl_devices(1, *)"}, ""},
        {"kq_dl.rurez4u_cl_get_num_devices_by_type(0, 4)",
         {"#40"},
         {"rurez4u_cl_get_num_devices_by_type(0, 4, *)"},
         ""},
        {"kq_dl.rurez4u_cl_get_device_type(0, 1)",
         {"#5"},
         {"rurez4u_cl_get_device_type(0, 1, *)"},
         ""},
        {"kq_dl.rurez4u_get_cl_device_name(0, 1)",
         {"01" + std::string(125, 'd')},
         {"rurez4u_get_cl_device_name(0, 1, *)"},
         ""},
        // Sizes come back as numbers, past 32 bits too.
        {"kq_dl.rurez4u_get_cl_device_config(0, 1)",
         {"#101", "#5000000000"},
         {"rurez4u_get_cl_device_config(0, 1, *, *)"},
         ""},
        {"kq_dl.rurez4u_get_cl_device_texture_id(0, 1)",
         {"#31"},
         {"rurez4u_get_cl_device_texture_id(0, 1, *)"},
         ""},
        {"kq_dl.rurez4u_cl_device_indices_init(0, 2)",
         {},
         {"rurez4u_cl_device_indices_init(0, 2)"},
         ""},
        {"kq_dl.rurez4u_cl_device_indices_set_value(0, 1, 0)",
         {},
         {"rurez4u_cl_device_indices_set_value(0, 1, 0)"},
         ""},
        {"kq_dl.rurez4u_cl_device_indices_get_value(0, 1)",
         {"#2"},
         {"rurez4u_cl_device_indices_get_value(0, 1, *)"},
         ""},
        {"kq_dl.rurez4u_cleanup()", {}, {"rurez4u_cleanup(*)"}, ""},
        {"kq_dl.rurez4u_compute(0.25, 0)", {"#1"}, {"rurez4u_compute(*, null, 0.25)"}, ""},
        {"kq_dl.rurez4u_set_current_cl_platform(1)",
         {},
         {"rurez4u_set_current_cl_platform(1)"},
         ""},
        // Sizes read by truncation: -1 asks for the largest, 2.9 for 2.
        {"kq_dl.rurez4u_set_current_cl_platform(-1)",
         {},
         {std::string("rurez4u_set_current_cl_platform(") + LARGEST_SIZE + ")"},
         ""},
        {"kq_dl.rurez4u_cl_device_indices_set_value(2.9, -1, 1)",
         {},
         {std::string("rurez4u_cl_device_indices_set_value(2, ") + LARGEST_SIZE + ", 1)"},
         ""},
        // Integers are truncated; the fifth number keeps its fraction.
        {"kq_dl.rurez4u_update_render_params(1.9, 2, -3.5, 4, 0.5, 6)",
         {},
         {"rurez4u_update_render_params(1, 2, -3, 4, 0.5, 6)"},
         ""},
        // The flag is true for anything but 0.
        {"kq_dl.rurez4u_update_global_params(5, 2)",
         {},
         {"rurez4u_update_global_params(5, true)"},
         ""},
        {"kq_dl.rurez4u_update_global_params(5, 0)",
         {},
         {"rurez4u_update_global_params(5, false)"},
         ""},
        // The arrays hold the numbers in Lua order; the fifth device number comes after them.
        {"kq_dl.rurez4u_update_device_params(3, 0.5, 1.5, 2.5, 3.5, 9)",
         {},
         {"rurez4u_update_device_params(3, *, 9)"},
         "0.5 1.5 2.5 3.5"},
        {"kq_dl.rurez4u_update_light_params(1, -2, 3.25)",
         {},
         {"rurez4u_update_light_params(*)"},
         "1 -2 3.25"},
        {"kq_dl.rurez4u_update_camera_params(1, 2, 3, 4, 5, 6)",
         {},
         {"rurez4u_update_camera_params(*, *)"},
         "1 2 3 | 4 5 6"},
        {"kq_dl.rurez4u_update_mu_params(-0.25, 0.5, 0, 0.75)",
         {},
         {"rurez4u_update_mu_params(*)"},
         "-0.25 0.5 0 0.75"},
        // Missing numbers read 0.
        {"kq_dl.rurez4u_update_mu_params(1)", {}, {"rurez4u_update_mu_params(*)"}, "1 0 0 0"},
    };
    for (const Case& c : cases) {
        // Rows that hand on no array expect "", which holds only if the text of the previous row
        // is gone.
        arrays.clear();
        EXPECT_EQ(pushes_of(c.code), c.pushed) << c.code;
        // Taking the calls also clears them, so each case starts with an empty record.
        EXPECT_EQ(take_calls(), c.calls) << c.code;
        EXPECT_EQ(arrays, c.arrays) << c.code;
    }
    // The plug-in's failure is the row's 0.
    fake->on_rurez4u_compute = nullptr;
    // With its handler removed the fake no longer reports success, and the row pushes 0 where it
    // pushed 1 before.
    EXPECT_EQ(pushes_of("kq_dl.rurez4u_compute(0.25, 0)"), Pushes{"#0"});
}

// The script passes q1 and q2 before k3, but the last stage gets k3 first: 1.5, 2.5, 7 arrive as
// (7, 1, 2). The stage takes floats, so the whole numbers come from the row and not from the
// parameter types.
TEST_F(LuaLibDemoLib, EmberlyInitHandsItsParametersOnWithQ1AndQ2AsWholeNumbers)
{
    ASSERT_NO_FATAL_FAILURE(load_demolib());
    // Every step has to answer true for the row to push 1; the end of the test removes one handler
    // to show the opposite.
    fake->on_emberly_load_data = [](vyk::Renderer*, const char*) { return true; };
    fake->on_emberly_init_stage_1 = [](vyk::Renderer*, float) { return true; };
    fake->on_emberly_init_stage_2 = [](vyk::Renderer*, float) { return true; };
    fake->on_emberly_init_stage_3 = [](vyk::Renderer*) { return true; };
    fake->on_emberly_init_stage_4 = [](int, float, float) { return true; };

    ASSERT_EQ(pushes_of("kq_dl.emberly_init(64, 32, 3, 4, 0.5, 'e.dat', 0, 1.5, 2.5, 7, 100)"),
              Pushes{"#1"});
    // Comparing the whole list fixes the order too: callbacks, parameters, data, then stages 1 to
    // 4. The file name shows the scene directory joined in front.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{
                                "set_progress_callbacks(*, *, null)",
                                "emberly_set_params(64, 32, 3, 4, 0.5)",
                                "emberly_load_data(*, \"/scenes/demo/e.dat\")",
                                "emberly_init_stage_1(*, 50)",
                                "emberly_init_stage_2(*, 30)",
                                "emberly_init_stage_3(*)",
                                "emberly_init_stage_4(7, 1, 2)",
                            }));

    struct Case {
        const char* arguments;
        const char* stage_4;  // (k3, q1, q2) as the plug-in got them
    };
    // Truncation goes toward zero, so -2.5 gives -2 and not -3, and -0.5 gives a plain 0 without a
    // sign. The string '3.9' is converted to a number first and then cut to 3; nil reads 0.
    const Case cases[] = {
        {"2.7, 2.7", "emberly_init_stage_4(7, 2, 2)"},
        {"-0.5, -2.5", "emberly_init_stage_4(7, 0, -2)"},
        {"'3.9', nil", "emberly_init_stage_4(7, 3, 0)"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(pushes_of(std::string("kq_dl.emberly_init(64, 32, 3, 4, 0.5, nil, 0, ") +
                            c.arguments + ", 7, 100)"),
                  Pushes{"#1"})
            << c.arguments;
        const std::vector<vyk::PluginCall> stage_4 = fake->calls_of("emberly_init_stage_4");
        // Fatal, because the next line indexes the first element and an empty list would be read
        // out of bounds.
        ASSERT_EQ(stage_4.size(), 1u) << c.arguments;
        EXPECT_EQ(stage_4[0].text(), c.stage_4);
        // No file named, none loaded.
        EXPECT_EQ(fake->count("emberly_load_data"), 0u);
        // Without this the next case would find two calls of the last stage and fail its size
        // check. It also leaves the record empty for the checks after the loop.
        fake->clear_calls();
    }
    // An absolute path is taken as it stands; sizes read -1 as the largest.
    ASSERT_EQ(pushes_of("kq_dl.emberly_init(-1, 1, 0, 0, 0, '/data/e.dat', 1, 0, 0, 0, 0)"),
              Pushes{"#1"});
    // Argument 0 is the renderer and argument 1 the path, recorded with its quotes. Here at()
    // throws if the call is absent, instead of reading past the end.
    EXPECT_EQ(fake->calls_of("emberly_load_data").at(0).args.at(1), "\"/data/e.dat\"");
    EXPECT_EQ(fake->calls_of("emberly_set_params").at(0).text(),
              std::string("emberly_set_params(") + LARGEST_SIZE + ", 1, 0, 0, 0)");
    // A stage that fails is the row's 0.
    fake->on_emberly_init_stage_3 = nullptr;
    // The file name is nil again, so the failing third stage is what turns the answer into 0.
    EXPECT_EQ(pushes_of("kq_dl.emberly_init(64, 32, 3, 4, 0.5, nil, 0, 1, 1, 7, 100)"),
              Pushes{"#0"});
}

// Three sources are covered: text from the script, a file, and a library that does not exist. An
// empty `julia` means the plug-in's initialisation was never called, which tells a refusal by the
// host from a failure in the plug-in.
TEST_F(LuaLibDemoLib, JuliaSetInitialisationsHandOnTheSourceAndItsLength)
{
    ASSERT_NO_FATAL_FAILURE(load_demolib());
    give_machine();
    const std::string file = ::testing::TempDir() + "lua_lib_dl_julia.cl";
    {
        // Binary mode keeps the bytes as written, and the enclosing block closes the stream so
        // that the content is on disk before a row reads it.
        std::ofstream out(file, std::ios::binary);
        out << "__kernel void from_file() {}";
    }
    struct Case {
        std::string code;
        Pushes pushed;
        std::string julia;  // "platform width height flag source", empty when not asked
    };
    // In the row with 'ab\\0cd', C++ leaves \0 for Lua to interpret, so the script string has five
    // bytes and only "ab" goes on. The file row with flag 0 fails because the full temporary path
    // is looked up below /scenes/demo/, where no such file exists.
    const Case cases[] = {
        {"kq_dl.rurez4u_init_from_memory(0, 256, 128, '__kernel void k() {}', 1, 0, 100)",
         {"#1"},
         "0 256 128 1 __kernel void k() {}"},
        // The length reaches the first zero byte only.
        {"kq_dl.rurez4u_init_from_memory(0, 64, 64, 'ab\\0cd', 0, 0, 100)", {"#1"}, "0 64 64 0 ab"},
        // No source: a null text of length 0, which the plug-in never sees.
        {"kq_dl.rurez4u_init_from_memory(0, 64, 64)", {"#0"}, ""},
        {"kq_dl.rurez4u_init_from_memory(0, 64, 64, '', 1, 0, 100)", {"#0"}, ""},
        // A platform past the machine's is refused.
        {"kq_dl.rurez4u_init_from_memory(-1, 64, 64, 'k', 1, 0, 100)", {"#0"}, ""},
        {"kq_dl.rurez4u_init_from_file(0, 32, 16, '" + file + "', 1, 2, 0, 100)",
         {"#1"},
         "0 32 16 1 __kernel void from_file() {}"},
        // Not absolute: the name is looked for in the scene directory.
        {"kq_dl.rurez4u_init_from_file(0, 32, 16, '" + file + "', 0, 1, 0, 100)", {"#0"}, ""},
        {"kq_dl.rurez4u_init_from_dynlib(0, 32, 16, '/no/such/data.so', 1, 'julia.cl', 1, 0, 100)",
         {"#0"},
         ""},
    };
    for (const Case& c : cases) {
        // A refused row must leave this empty, so the text of an earlier success may not remain.
        julia.clear();
        EXPECT_EQ(pushes_of(c.code), c.pushed) << c.code;
        EXPECT_EQ(julia, c.julia) << c.code;
    }
    // The loop uses EXPECT, which does not return, so the temporary file is removed even when a
    // row fails.
    std::remove(file.c_str());
}

}  // namespace lua_lib_dl_test
