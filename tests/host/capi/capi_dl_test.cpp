// The demo-library functions against the recording demo-library plug-in: the order of the
// plug-in's calls, the progress bar's shares, data paths against the scene directory, the Julia
// set's textures and kernel sources, and the answers without the plug-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/gpu/texture.h"
#include "host/capi/capi_dl.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_utils_screenshot.h"
#include "host/scene/scene_data.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace capi_dl_test {

namespace {

// A full path, so the calls that use it pass the absolute flag and the scene directory plays no
// part.
const std::string LIBRARY = std::string(ZORVANE_TEST_DATALIB_DIR) + "datalib_test_all_x64.so";

// Keeps the order of the calls and drops their arguments, for tests that compare only the
// sequence.
std::vector<std::string> names(const std::vector<vyk::PluginCall>& calls)
{
    std::vector<std::string> result;
    for (const vyk::PluginCall& call : calls)
        result.push_back(call.name);
    return result;
}

// Gives the tests a scene directory and, on request, the recording plug-in. The tests set its on_
// handlers to choose what it answers, call the script functions, and then read the recorded calls,
// the textures and the window's progress bar.
class CapiDemoLib : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function returns only from that function, so without the
        // wrapper SetUp would carry on with a base that is half set up.
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        // Relative data paths are joined to it: data/emberly.bin must reach the plug-in as
        // /scenes/demo/data/emberly.bin.
        ASSERT_TRUE(core->_set_scenegraph_directory("/scenes/demo/"));
    }

    // Kept out of SetUp because the first test needs the core without the plug-in. Call it through
    // ASSERT_NO_FATAL_FAILURE, or the test goes on with a null fake.
    void load_demolib()
    {
        fake = load_fake<vyk::RecordingDemoLib>("plugin_slot_demolib",
                                                [this] { return core->get_plugin_demolib(); });
        ASSERT_NE(fake, nullptr);
        // Drops whatever was recorded during loading, so the counts and sequences hold only what
        // the test caused.
        fake->clear_calls();
    }

    // A machine of one OpenCL platform with two devices; the plug-in's device table maps output
    // i to device 1 - i once it exists. The kernel source the plug-in was given is kept.
    void give_julia_machine()
    {
        fake->on_rurez4u_is_available = [] { return true; };
        // With one platform, index 0 is the only good one and index 1 is the first to be refused.
        fake->on_rurez4u_get_num_cl_platforms = [](size_t* count) {
            *count = 1;
            return true;
        };
        fake->on_rurez4u_get_num_cl_devices = [](size_t, size_t* count) {
            *count = 2;
            return true;
        };
        // Swaps the two devices: entry 0 gives 1 and entry 1 gives 0, so a caller that passed the
        // entry itself as the device would be caught. It works for these two entries only, as a
        // larger one would wrap around below zero.
        fake->on_rurez4u_cl_device_indices_get_value = [](size_t, size_t entry, size_t* device) {
            *device = 1 - entry;
        };
        fake->on_rurez4u_init = [this](vyk::Renderer*, vyk::RenderWindow*, size_t, size_t,
                                       size_t, const char* source, size_t length, bool,
                                       vyk::Texture* texture, float) {
            // Copied by length, because the source need not end in a zero and may also contain
            // one.
            julia_source.assign(source, length);
            julia_texture = texture;
            return true;
        };
    }

    // Counts the textures of the whole scene, so tests must add up those made by earlier calls.
    size_t textures() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE); }
    float percent() { return win->progress_bar_percent.load(); }
    std::string caption()
    {
        char text[256];
        win->get_progress_bar_caption(text, sizeof text);
        return text;
    }

    // Null until load_demolib() has run.
    vyk::RecordingDemoLib* fake = nullptr;
    std::string julia_source;
    vyk::Texture* julia_texture = nullptr;
};

// Fixes every argument but the three the tests vary. The first numbers, 64 to 0.5, go to
// emberly_set_params; 1.5, 2.5 and 7 go to stage 4, which takes the 7 first.
int emberly_init(const char* file, bool absolute, float progress)
{
    return qoz_demolib_emberly_init(0, 64, 32, 3, 4, 0.5f, file, absolute, 1.5f, 2.5f, 7,
                                    progress);
}

}  // namespace

TEST_F(CapiDemoLib, WithoutThePluginEveryFunctionAnswersZeroAndWritesNothing)
{
    // The outputs hold recognisable values, so any function that writes one without the plug-in
    // changes something checked at the end.
    size_t count = 77;
    int number = 77;
    char name[8] = "canary";
    float values[4] = {};
    const char source[] = "kernel";
    // The calls run while the list is being built, from top to bottom; the loop afterwards only
    // compares the stored answers. A new function is covered by adding a row.
    const std::vector<std::pair<const char*, int>> answers = {
        {"emberly_init", emberly_init("data", false, 100)},
        {"emberly_render", qoz_demolib_emberly_render(0, 1, 0)},
        {"emberly_cleanup", qoz_demolib_emberly_cleanup(0)},
        {"init_from_memory",
         qoz_demolib_rurez4u_init_from_memory(0, 0, 8, 8, source, 6, 1, 0, 100)},
        {"init_from_dynlib", qoz_demolib_rurez4u_init_from_dynlib(
                                 0, 0, 8, 8, LIBRARY.c_str(), true, "set_global.lua", 1, 0, 100)},
        {"cleanup", qoz_demolib_rurez4u_cleanup(0)},
        {"compute", qoz_demolib_rurez4u_compute(0, 1, 0)},
        {"num_platforms", qoz_demolib_rurez4u_get_num_cl_platforms(0, &count)},
        {"platform_name", qoz_demolib_rurez4u_get_cl_platform_name(0, 0, name)},
        {"num_devices", qoz_demolib_rurez4u_get_num_cl_devices(0, 0, &count)},
        {"devices_by_type", qoz_demolib_rurez4u_cl_get_num_devices_by_type(0, 0, 1, &count)},
        {"device_type", qoz_demolib_rurez4u_cl_get_device_type(0, 0, 0, &number)},
        {"device_name", qoz_demolib_rurez4u_get_cl_device_name(0, 0, 0, name)},
        {"device_config", qoz_demolib_rurez4u_get_cl_device_config(0, 0, 0, &count, &count)},
        {"device_texture_id", qoz_demolib_rurez4u_get_cl_device_texture_id(0, 0, 0, &number)},
        {"indices_init", qoz_demolib_rurez4u_cl_device_indices_init(0, 0, 2)},
        {"indices_set", qoz_demolib_rurez4u_cl_device_indices_set_value(0, 0, 0, 1)},
        {"indices_get", qoz_demolib_rurez4u_cl_device_indices_get_value(0, 0, 0, &count)},
        {"set_platform", qoz_demolib_rurez4u_set_current_cl_platform(0)},
        {"render_params", qoz_demolib_rurez4u_update_render_params(1, 2, 3, 4, 5, 6)},
        {"global_params", qoz_demolib_rurez4u_update_global_params(1, 1)},
        {"device_params", qoz_demolib_rurez4u_update_device_params(0, values, 1)},
        {"light_params", qoz_demolib_rurez4u_update_light_params(values)},
        {"camera_params", qoz_demolib_rurez4u_update_camera_params(values, values)},
        {"mu_params", qoz_demolib_rurez4u_update_mu_params(values)},
    };
    for (const auto& [function, answer] : answers)
        EXPECT_EQ(answer, 0) << function;
    // The variables were shared by all the calls above, so one look after the last of them covers
    // every function that was given their address.
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(number, 77);
    EXPECT_STREQ(name, "canary");
    EXPECT_EQ(textures(), 0u);
    EXPECT_EQ(percent(), 0.0f);
}

TEST_F(CapiDemoLib, EmberlyInitRunsItsStagesWithTheirSharesOfTheBar)
{
    ASSERT_NO_FATAL_FAILURE(load_demolib());
    // All stages succeed here, so the full sequence is run; the next test makes them fail one at a
    // time.
    fake->on_emberly_load_data = [](vyk::Renderer*, const char*) { return true; };
    fake->on_emberly_init_stage_1 = [](vyk::Renderer*, float) { return true; };
    fake->on_emberly_init_stage_2 = [](vyk::Renderer*, float) { return true; };
    fake->on_emberly_init_stage_3 = [](vyk::Renderer*) { return true; };
    fake->on_emberly_init_stage_4 = [](int, float, float) { return true; };

    struct Case {
        const char* file;
        bool absolute;
        float progress;
        std::vector<std::string> calls;
        const char* loaded;  // the path the plug-in was handed, or none
        float percent;
    };
    const std::vector<std::string> stages = {"set_progress_callbacks", "emberly_set_params",
                                             "emberly_init_stage_1", "emberly_init_stage_2",
                                             "emberly_init_stage_3", "emberly_init_stage_4"};
    std::vector<std::string> with_data = stages;
    // Loading belongs after the parameters are set and before stage 1, hence position 2. Without a
    // file name the call is left out altogether.
    with_data.insert(with_data.begin() + 2, "emberly_load_data");
    // With a share of 40 the host adds 4, 4 and 10, which makes 18; with 100 it adds 10, 10 and
    // 10; with 0 only the fixed 10 remains.
    const Case cases[] = {
        // A tenth, a tenth, then ten percent whatever the share is.
        {nullptr, false, 100, stages, nullptr, 30},
        {nullptr, false, 0, stages, nullptr, 10},
        {"data/emberly.bin", false, 40, with_data, "/scenes/demo/data/emberly.bin", 18},
        // The flag, not the name, says absolute.
        {"data/emberly.bin", true, 40, with_data, "data/emberly.bin", 18},
    };
    for (const Case& c : cases) {
        // The host adds to the bar, so each row has to start from zero.
        win->progress_bar_percent = 0;
        fake->clear_calls();
        EXPECT_EQ(emberly_init(c.file, c.absolute, c.progress), 1);
        EXPECT_EQ(names(fake->calls()), c.calls) << c.progress;
        // Argument 0 is the renderer and argument 1 the path. Rows without a path skip the check,
        // as there is no such call to look up.
        if (c.loaded) {
            EXPECT_EQ(fake->calls_of("emberly_load_data").at(0).args.at(1),
                      vyk::plugin_arg_text(c.loaded));
        }
        EXPECT_FLOAT_EQ(percent(), c.percent);
        EXPECT_EQ(caption(), "Emberly - initialization done");
    }
    // The parameters in the order the function takes them, the shares of 100 percent.
    fake->clear_calls();
    ASSERT_EQ(emberly_init(nullptr, false, 100), 1);
    EXPECT_EQ(fake->calls_of("emberly_set_params").at(0).text(),
              "emberly_set_params(64, 32, 3, 4, 0.5)");
    // These shares are handed to the stages for them to spend. The recording plug-in does not move
    // the bar, which is why they are missing from the 30 percent in the rows above.
    EXPECT_EQ(fake->calls_of("emberly_init_stage_1").at(0).args.at(1), "50");
    EXPECT_EQ(fake->calls_of("emberly_init_stage_2").at(0).args.at(1), "30");
    EXPECT_EQ(fake->calls_of("emberly_init_stage_4").at(0).text(),
              "emberly_init_stage_4(7, 1.5, 2.5)");
    // The plug-in gets the host's own progress functions.
    EXPECT_EQ(fake->calls_of("set_progress_callbacks").at(0).args.at(1),
              vyk::plugin_arg_text(&qoz_utils_progress_bar_inc));
}

TEST_F(CapiDemoLib, EmberlyInitStopsAtTheFirstFailingStageAndLeavesTheBar)
{
    ASSERT_NO_FATAL_FAILURE(load_demolib());
    // The bar shows how far the host got: its first tenth is added before the data is loaded, its
    // second after stage 2, and the last ten only after stage 4.
    struct Case {
        const char* failing;
        size_t calls;    // the plug-in calls made, the failing one included
        float percent;   // with a share of 100
    };
    // The two calls that set the callbacks and the parameters come first, so a failure in loading
    // makes 3 calls, and each later stage adds one.
    const Case cases[] = {
        {"emberly_load_data", 3, 10},
        {"emberly_init_stage_1", 4, 10},
        {"emberly_init_stage_2", 5, 10},
        {"emberly_init_stage_3", 6, 20},
        {"emberly_init_stage_4", 7, 20},
    };
    for (const Case& c : cases) {
        // The handlers take copies of this string through passes, so they stay valid after the
        // iteration that set them.
        const std::string failing = c.failing;
        // Compares the text, not the pointers, as one side is a std::string.
        auto passes = [failing](const char* stage) { return failing != stage; };
        fake->on_emberly_load_data = [=](vyk::Renderer*, const char*) {
            return passes("emberly_load_data");
        };
        fake->on_emberly_init_stage_1 = [=](vyk::Renderer*, float) {
            return passes("emberly_init_stage_1");
        };
        fake->on_emberly_init_stage_2 = [=](vyk::Renderer*, float) {
            return passes("emberly_init_stage_2");
        };
        fake->on_emberly_init_stage_3 = [=](vyk::Renderer*) {
            return passes("emberly_init_stage_3");
        };
        fake->on_emberly_init_stage_4 = [=](int, float, float) {
            return passes("emberly_init_stage_4");
        };
        win->progress_bar_percent = 0;
        fake->clear_calls();
        // A file name is given in every row, because the load call is made only with one and it
        // has to be there to fail.
        EXPECT_EQ(emberly_init("data.bin", false, 100), 0) << c.failing;
        EXPECT_EQ(fake->calls().size(), c.calls) << c.failing;
        EXPECT_EQ(fake->calls().back().name, c.failing);
        EXPECT_FLOAT_EQ(percent(), c.percent) << c.failing;
        // The closing caption must not appear when a stage failed.
        EXPECT_NE(caption(), "Emberly - initialization done");
    }
}

TEST_F(CapiDemoLib, JuliaInitMakesOneTextureForEachDeviceOfThePlatform)
{
    ASSERT_NO_FATAL_FAILURE(load_demolib());
    give_julia_machine();
    // Notes each device and texture in the order they are handed over, which is what ties an
    // output to a device below.
    std::vector<std::pair<size_t, vyk::Texture*>> handed;
    fake->on_rurez4u_set_cl_device_texture = [&](size_t, size_t device, vyk::Texture* texture) {
        handed.emplace_back(device, texture);
    };
    const char source[] = "__kernel void julia() {}";

    // The length 8 is shorter than the source, the id 12345 belongs to no texture, and the share
    // is 50; the checks below follow each of them.
    EXPECT_EQ(qoz_demolib_rurez4u_init_from_memory(0, 0, 48, 16, source, 8, 3, 12345, 50), 1);
    EXPECT_EQ(textures(), 2u);
    ASSERT_EQ(handed.size(), 2u);
    // Output 0 goes to the device the table names for it, 1 likewise.
    EXPECT_EQ(handed[0].first, 1u);
    EXPECT_EQ(handed[1].first, 0u);
    for (const auto& [device, texture] : handed) {
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->get_width(), 48u);
        EXPECT_EQ(texture->get_height(), 16u);
    }
    // The table was made for the platform's two devices; the source goes with its length only.
    EXPECT_EQ(fake->calls_of("rurez4u_cl_device_indices_init").at(0).text(),
              "rurez4u_cl_device_indices_init(0, 2)");
    // Only the first 8 characters count, although the string goes on.
    EXPECT_EQ(julia_source, "__kernel");
    // The unknown id is no error: the plug-in gets no texture of its own, and each device has been
    // given one instead.
    EXPECT_EQ(julia_texture, nullptr);
    const vyk::PluginCall init = fake->calls_of("rurez4u_init").at(0);
    // The script passes 3 and the plug-in receives a bool, so any number but 0 arrives as true.
    EXPECT_EQ(init.args.at(7), "true");
    // Of the share of 50, the plug-in is handed 40 and the host puts the other 10 on the bar
    // itself.
    EXPECT_EQ(init.args.at(9), "40");
    EXPECT_FLOAT_EQ(percent(), 10.0f);
    EXPECT_EQ(caption(), "Rurez4U - initializing...");

    // A platform that already has a table keeps it; a texture of the id given is used as it is.
    fake->on_rurez4u_cl_device_indices_get_count = [](size_t, size_t* count) { *count = 2; };
    int texture_id = 0;
    // A real texture this time, whose id the second call passes in place of the unknown one.
    ASSERT_EQ(qoz_texture_create_2d(0, &texture_id, 4, 4, 3, false), 1);
    handed.clear();
    fake->clear_calls();
    EXPECT_EQ(qoz_demolib_rurez4u_init_from_memory(0, 0, 48, 16, source, 8, 0, texture_id, 50),
              1);
    // Two from the first call and the one made just above; the second call adds none.
    EXPECT_EQ(textures(), 3u);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(fake->count("rurez4u_cl_device_indices_init"), 0u);
    ASSERT_NE(julia_texture, nullptr);
    EXPECT_EQ(julia_texture->getid(), texture_id);
}

// Each refusal must come before rurez4u_init and before any texture is made, so nothing has to be
// undone.
TEST_F(CapiDemoLib, JuliaInitRefusesBeforeMakingAnything)
{
    ASSERT_NO_FATAL_FAILURE(load_demolib());
    give_julia_machine();
    const char source[] = "kernel";
    // An empty file that does exist, to tell a file without contents from a missing one. It is
    // removed at the end of the test.
    std::FILE* empty = std::fopen("/tmp/zorvane_julia_empty.cl", "wb");
    ASSERT_NE(empty, nullptr);
    std::fclose(empty);

    struct Case {
        const char* what;
        int answer;
        // Whether the plug-in is called at all before the refusal. Only the platform row needs it,
        // since the number of platforms is known to the plug-in alone.
        bool asks_plugin;
    };
    // The calls are stored as functions and not made here, so that the loop can clear the record
    // before each of them.
    const std::vector<std::pair<Case, std::function<int()>>> cases = {
        {{"platform = count", 0, true},
         [&] { return qoz_demolib_rurez4u_init_from_memory(0, 1, 8, 8, source, 6, 0, 0, 0); }},
        {{"no source", 0, false},
         [&] { return qoz_demolib_rurez4u_init_from_memory(0, 0, 8, 8, nullptr, 6, 0, 0, 0); }},
        {{"length 0", 0, false},
         [&] { return qoz_demolib_rurez4u_init_from_memory(0, 0, 8, 8, source, 0, 0, 0, 0); }},
        {{"unknown window", 0, false},
         [&] { return qoz_demolib_rurez4u_init_from_memory(99, 0, 8, 8, source, 6, 0, 0, 0); }},
        {{"missing file", 0, false},
         [&] {
             return qoz_demolib_rurez4u_init_from_file(0, 0, 8, 8, "/tmp/zorvane_no_julia.cl", 1,
                                                       0, 0, 0);
         }},
        {{"empty file", 0, false},
         [&] {
             return qoz_demolib_rurez4u_init_from_file(0, 0, 8, 8, "/tmp/zorvane_julia_empty.cl",
                                                       1, 0, 0, 0);
         }},
        {{"no file name", 0, false},
         [&] { return qoz_demolib_rurez4u_init_from_file(0, 0, 8, 8, nullptr, 1, 0, 0, 0); }},
        {{"missing resource", 0, false},
         [&] {
             return qoz_demolib_rurez4u_init_from_dynlib(0, 0, 8, 8, LIBRARY.c_str(), true,
                                                         "absent.cl", 0, 0, 0);
         }},
    };
    for (const auto& [c, run] : cases) {
        fake->clear_calls();
        EXPECT_EQ(run(), c.answer) << c.what;
        EXPECT_EQ(fake->count("rurez4u_init"), 0u) << c.what;
        // Tells a refusal made by the host alone from one that needed the plug-in's answer.
        EXPECT_EQ(!fake->calls().empty(), c.asks_plugin) << c.what;
        EXPECT_EQ(textures(), 0u) << c.what;
    }
    // A machine without OpenCL stops there too.
    fake->on_rurez4u_is_available = [] { return false; };
    EXPECT_EQ(qoz_demolib_rurez4u_init_from_memory(0, 0, 8, 8, source, 6, 0, 0, 0), 0);
    EXPECT_EQ(textures(), 0u);
    std::remove("/tmp/zorvane_julia_empty.cl");
}

TEST_F(CapiDemoLib, JuliaSourcesComeFromFilesUnderTheSceneDirectoryAndFromDataLibraries)
{
    ASSERT_NO_FATAL_FAILURE(load_demolib());
    give_julia_machine();
    const std::string folder = "/tmp/zorvane_julia_scene/";
    // Clears away a file left by an earlier run, so the text read below is the one written here;
    // mkdir -p accepts a folder that is already there.
    std::remove((folder + "julia.cl").c_str());
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    std::FILE* file = std::fopen((folder + "julia.cl").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Written without a newline, so the whole file is exactly the text compared below.
    std::fputs("float4 julia;", file);
    std::fclose(file);
    // Replaces the directory from SetUp, so the bare name julia.cl is found in this folder; the
    // next call gives the full path with the absolute flag instead.
    ASSERT_TRUE(core->_set_scenegraph_directory(folder.c_str()));

    EXPECT_EQ(qoz_demolib_rurez4u_init_from_file(0, 0, 8, 8, "julia.cl", 0, 1, 0, 0), 1);
    EXPECT_EQ(julia_source, "float4 julia;");
    EXPECT_EQ(qoz_demolib_rurez4u_init_from_file(0, 0, 8, 8, (folder + "julia.cl").c_str(), 1, 1,
                                                 0, 0),
              1);
    EXPECT_EQ(julia_source, "float4 julia;");

    EXPECT_EQ(qoz_demolib_rurez4u_init_from_dynlib(0, 0, 8, 8, LIBRARY.c_str(), true,
                                                   "set_global.lua", 1, 0, 0),
              1);
    // The resource's size, its terminating zero included, goes with it.
    EXPECT_EQ(julia_source, std::string("zorvane_from_library = 42", 26));
    std::remove((folder + "julia.cl").c_str());
}

// Separates the functions that only ask or set values, which work with any window id, from those
// that draw and refuse an unknown window.
TEST_F(CapiDemoLib, QueriesIgnoreTheWindowAndPassTheirPointersOn)
{
    ASSERT_NO_FATAL_FAILURE(load_demolib());
    fake->on_rurez4u_get_cl_device_name = [](size_t, size_t, char* name) {
        std::snprintf(name, 16, "llvmpipe");
        return true;
    };
    char name[16] = {};
    // Window 5 does not exist: the queries do not look.
    EXPECT_EQ(qoz_demolib_rurez4u_get_cl_device_name(5, 1, 2, name), 1);
    EXPECT_STREQ(name, "llvmpipe");
    // A null pointer is not caught by the host but passed on, and the recorded argument proves it.
    // No handler is set for this query, and the answer is 0.
    EXPECT_EQ(qoz_demolib_rurez4u_get_num_cl_devices(5, 0, nullptr), 0);
    EXPECT_EQ(fake->calls_of("rurez4u_get_num_cl_devices").at(0).args.at(1), "null");
    // The second number becomes a bool on the way, so 7 is recorded as true.
    EXPECT_EQ(qoz_demolib_rurez4u_update_global_params(4, 7), 1);
    EXPECT_EQ(fake->calls_of("rurez4u_update_global_params").at(0).text(),
              "rurez4u_update_global_params(4, true)");
    // The functions that draw need the window.
    fake->clear_calls();
    EXPECT_EQ(qoz_demolib_emberly_render(5, 1, 0), 0);
    EXPECT_EQ(qoz_demolib_rurez4u_compute(5, 1, 0), 0);
    // The unknown window has to be noticed before the plug-in is called, not by it.
    EXPECT_TRUE(fake->calls().empty());
    // With a good window, an id that names no texture is still accepted and reaches the plug-in as
    // null.
    EXPECT_EQ(qoz_demolib_emberly_render(0, 1, 424242), 1);
    EXPECT_EQ(fake->calls_of("emberly_render").at(0).args.at(1), "null");
}

}  // namespace capi_dl_test
