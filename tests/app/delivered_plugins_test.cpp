// The plug-ins delivered beside the program, loaded as a run loads them: the text, video,
// tweak-bar, GPU monitor and OpenCL plug-ins' files found by name in the program's own folder,
// their ids kept in G, the core's "FreeTypeGL", "FFmpeg", "AntTweakBar", "GpuMonitor" and
// "OpenCL" slots filled with them and emptied again by the shutdown unload; the model loaders
// found the same way, among the kernel's plug-ins by their loader names.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/plugins.h"
#include "app/structures.h"
#include "core/engine/kernel.h"
#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "core/foundation/plugin_type.h"
#include "core/plugin_api/loader_3d.h"
#include "core/plugin_api/opencl_plugin.h"
#include "core/plugin_api/simple_video.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/plugin_api/gpu_monitor.h"
#include "tests/app/fresh_globals.h"

namespace delivered_plugins_test {

// The folder of the program zorvane, where the build puts the delivered plug-ins.
std::string ProgramFolder()
{
    const std::string program = ZORVANE_PROGRAM;
    return program.substr(0, program.find_last_of('/'));
}

class DeliveredPlugins : public FreshGlobals {
protected:
    void SetUp() override
    {
        FreshGlobals::SetUp();
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
        QOZ = new qoz::AppEngine;
        ASSERT_TRUE(QOZ->init());
        G.app_exe_folder = ProgramFolder();
        // The Python host has tests of its own; its interpreter has no part in these.
        G.load_plugin_python27 = false;
        ASSERT_TRUE(QOZ_APP_Init_python_27_plugin_filename());
    }
    void TearDown() override
    {
        if (QOZ) {
            UnloadPlugins();
            QOZ->cleanup();
            delete QOZ;
            QOZ = nullptr;
        }
        FreshGlobals::TearDown();
    }

    static qoz::Core3D* core() { return qoz::Kernel::get()->get_core3d(); }

    // The index of the first line at or after `from` that matches, -1 when none does.
    int find(const std::regex& pattern, int from = 0) const
    {
        for (size_t i = static_cast<size_t>(from); i < lines_.size(); ++i) {
            if (std::regex_search(lines_[i], pattern))
                return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(DeliveredPlugins, TextAndVideoPluginsLoadFromTheProgramFolderIntoTheirSlots)
{
    ASSERT_NE(core(), nullptr);
    ASSERT_TRUE(LoadPlugins());
    ASSERT_GT(G.plugin_id_ftgl, 0);
    ASSERT_GT(G.plugin_id_ffmpeg, 0);
    EXPECT_EQ(logged("Plugin plugin_vyk_ftgl_x64.so successfully loaded (id=" +
                     std::to_string(G.plugin_id_ftgl) + ")"),
              1);
    EXPECT_EQ(logged("Plugin plugin_vyk_ffmpeg_x64.so successfully loaded (id=" +
                     std::to_string(G.plugin_id_ffmpeg) + ")"),
              1);

    vyk::Plugin* text = core()->get_plugin_freetypegl();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getid(), G.plugin_id_ftgl);
    EXPECT_STREQ(text->get_name(), "FreeTypeGL");
    vyk::Plugin* video = core()->get_plugin_video();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->getid(), G.plugin_id_ffmpeg);
    EXPECT_STREQ(video->get_name(), "FFmpeg");
    EXPECT_EQ(video->get_type(), vyk::PLUGIN_TYPE_VIDEO);

    EXPECT_EQ(logged("[FreeTypeGL] initialization ok."), 1);
    // The video plug-in starts FFmpeg at its first operation: then it names the versions of the
    // FFmpeg libraries it was built against, in this order, before its own line.
    EXPECT_EQ(find(std::regex("\\[FFmpeg\\] (libavcodec|initialization)")), -1);
    EXPECT_EQ(dynamic_cast<vyk::SimpleVideo&>(*video).decoder_open("/no/such/clip.mkv", false), 0);
    int at = 0;
    for (const char* library : {"libavcodec", "libavdevice", "libavfilter", "libavutil",
                                "libpostproc", "libswresample", "libswscale"}) {
        at = find(std::regex(std::string("\\[FFmpeg\\] ") + library +
                             ": version [0-9]+\\.[0-9]+\\.[0-9]+$"),
                  at);
        ASSERT_GE(at, 0) << library;
    }
    EXPECT_GT(find(std::regex("\\[FFmpeg\\] initialization ok\\.$"), at), at);
    // No manager line about a file of the fixed list that is not there.
    EXPECT_EQ(find(std::regex("unable to load plugin|dlerror")), -1);

    const int text_id = G.plugin_id_ftgl;
    const int video_id = G.plugin_id_ffmpeg;
    ASSERT_TRUE(StopPlugins());
    ASSERT_TRUE(UnloadPlugins());
    EXPECT_EQ(G.plugin_id_ftgl, 0);
    EXPECT_EQ(G.plugin_id_ffmpeg, 0);
    EXPECT_EQ(core()->get_plugin_freetypegl(), nullptr);
    EXPECT_EQ(core()->get_plugin_video(), nullptr);
    EXPECT_EQ(logged("Plugin FreeTypeGL (id=" + std::to_string(text_id) + ") successfully unloaded."),
              1);
    EXPECT_EQ(logged("Plugin FFmpeg (id=" + std::to_string(video_id) + ") successfully unloaded."),
              1);
}

TEST_F(DeliveredPlugins, TheModelLoadersLoadFromTheProgramFolderUnderTheirLoaderNames)
{
    ASSERT_TRUE(LoadPlugins());
    struct Loader {
        const char* file;
        int QOZAPP_Globals::*id;
        const char* name;
    };
    const Loader loaders[] = {
        {"plugin_vyk_assimp_x64.so", &QOZAPP_Globals::plugin_id_assimp, "Assimp"},
        {"plugin_vyk_fbx_x64.so", &QOZAPP_Globals::plugin_id_fbx, "FBX"},
    };
    std::vector<int> ids;
    for (const Loader& loader : loaders) {
        SCOPED_TRACE(loader.name);
        const int id = G.*loader.id;
        ASSERT_GT(id, 0);
        ids.push_back(id);
        EXPECT_EQ(logged(std::string("Plugin ") + loader.file + " successfully loaded (id=" +
                         std::to_string(id) + ")"),
                  1);
        vyk::Plugin* plugin = vyk::Kernel::get()->get_plugin(id);
        ASSERT_NE(plugin, nullptr);
        EXPECT_STREQ(plugin->get_name(), loader.name);
        EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_LOADER_3D);
        // The importer starts with the first load asked of the loader.
        const std::string started = std::string("[") + loader.name + "] initialization ok.";
        EXPECT_EQ(logged(started), 0);
        dynamic_cast<vyk::Loader3D&>(*plugin).load_scene_from_file(nullptr, "none.fbx", "");
        EXPECT_EQ(logged(started), 1);
    }

    ASSERT_TRUE(StopPlugins());
    ASSERT_TRUE(UnloadPlugins());
    for (size_t i = 0; i < std::size(loaders); ++i) {
        EXPECT_EQ(G.*loaders[i].id, 0);
        EXPECT_EQ(vyk::Kernel::get()->get_plugin(ids[i]), nullptr);
    }
}

TEST_F(DeliveredPlugins, TheTweakBarPluginLoadsFromTheProgramFolderIntoItsSlot)
{
    ASSERT_NE(core(), nullptr);
    ASSERT_TRUE(LoadPlugins());
    ASSERT_GT(G.plugin_id_anttweakbar, 0);
    EXPECT_EQ(logged("Plugin plugin_vyk_anttweakbar_x64.so successfully loaded (id=" +
                     std::to_string(G.plugin_id_anttweakbar) + ")"),
              1);
    vyk::Plugin* bars = core()->get_plugin_twbar();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->getid(), G.plugin_id_anttweakbar);
    EXPECT_STREQ(bars->get_name(), "AntTweakBar");
    EXPECT_EQ(bars->get_type(), vyk::PLUGIN_TYPE_GENERAL);
    EXPECT_EQ(logged("[AntTweakBar] initialization ok."), 1);

    ASSERT_TRUE(StopPlugins());
    ASSERT_TRUE(UnloadPlugins());
    EXPECT_EQ(G.plugin_id_anttweakbar, 0);
    EXPECT_EQ(core()->get_plugin_twbar(), nullptr);
}

TEST_F(DeliveredPlugins, TheGpuMonitorLoadsFromTheProgramFolderIntoItsSlot)
{
    ASSERT_NE(core(), nullptr);
    ASSERT_TRUE(LoadPlugins());
    ASSERT_GT(G.plugin_id_gpumon, 0);
    EXPECT_EQ(logged("Plugin plugin_vyk_gpumon_x64.so successfully loaded (id=" +
                     std::to_string(G.plugin_id_gpumon) + ")"),
              1);
    vyk::GpuMonitor* monitor = qoz::Kernel::get()->get_plugin_gpumon();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->getid(), G.plugin_id_gpumon);
    EXPECT_STREQ(monitor->get_name(), "GpuMonitor");
    EXPECT_EQ(monitor->get_type(), vyk::PLUGIN_TYPE_GPU_MONITOR);
    EXPECT_EQ(logged("[GpuMonitor] initialization ok."), 1);
    EXPECT_EQ(find(std::regex("unable to load plugin|dlerror")), -1);

    const int id = G.plugin_id_gpumon;
    ASSERT_TRUE(StopPlugins());
    ASSERT_TRUE(UnloadPlugins());
    EXPECT_EQ(G.plugin_id_gpumon, 0);
    EXPECT_EQ(qoz::Kernel::get()->get_plugin_gpumon(), nullptr);
    EXPECT_EQ(logged("Plugin GpuMonitor (id=" + std::to_string(id) + ") successfully unloaded."), 1);
}

// The OpenCL plug-in comes first in the load order; started with the others, it enumerates
// pocl's platform only when it is first asked.
TEST_F(DeliveredPlugins, TheOpenCLPluginLoadsFromTheProgramFolderIntoItsSlotAndEnumeratesWhenAsked)
{
    ASSERT_NE(core(), nullptr);
    ASSERT_TRUE(LoadPlugins());
    ASSERT_GT(G.plugin_id_opencl, 0);
    EXPECT_EQ(logged("Plugin plugin_vyk_opencl_x64.so successfully loaded (id=" +
                     std::to_string(G.plugin_id_opencl) + ")"),
              1);
    vyk::Plugin* opencl = core()->get_plugin_opencl();
    ASSERT_NE(opencl, nullptr);
    EXPECT_EQ(opencl->getid(), G.plugin_id_opencl);
    EXPECT_STREQ(opencl->get_name(), "OpenCL");
    EXPECT_EQ(opencl->get_type(), vyk::PLUGIN_TYPE_OPENCL);
    EXPECT_TRUE(opencl->is_started());
    EXPECT_EQ(logged("[OpenCL] initialization ok."), 1);
    EXPECT_EQ(logged("[OpenCL] initializing OpenCL data..."), 0);
    unsigned platforms = 0;
    EXPECT_TRUE(dynamic_cast<vyk::OpenCLPlugin&>(*opencl).get_num_platforms(&platforms));
    EXPECT_EQ(logged("[OpenCL] OpenCL data initialized ok."), 1);
    EXPECT_EQ(find(std::regex("unable to load plugin|dlerror")), -1);

    const int id = G.plugin_id_opencl;
    ASSERT_TRUE(StopPlugins());
    ASSERT_TRUE(UnloadPlugins());
    EXPECT_EQ(G.plugin_id_opencl, 0);
    EXPECT_EQ(core()->get_plugin_opencl(), nullptr);
    EXPECT_EQ(logged("Plugin OpenCL (id=" + std::to_string(id) + ") successfully unloaded."), 1);
}

// What one plug-in row says about a file the program loads, and the slot its plug-in fills
// (null getter: none).
struct RowOfAFile {
    const char* key;
    const char* file;
    bool delivered;
    vyk::PLUGIN_TYPE kind;
    int QOZAPP_Globals::*id;
    const char* slot;
    vyk::Plugin* (qoz::Core3D::*getter)();
};

#define DELIVERED_PLUGINS_TEST_FILE(key, file, folder, kind, load, flag, ready, slot, getter) \
    {#key, file, std::string(#folder) != "OUTSIDE", kind, &QOZAPP_Globals::plugin_id_##key, slot, getter},
#define VYK_PLUGIN_FILE(key, file, folder, kind, load, flag, ready) \
    DELIVERED_PLUGINS_TEST_FILE(key, file, folder, kind, load, flag, ready, nullptr, nullptr)
#define VYK_PLUGIN_FILE_SLOT(key, file, folder, kind, load, flag, ready, slot, getter, ...) \
    DELIVERED_PLUGINS_TEST_FILE(key, file, folder, kind, load, flag, ready, slot,         \
                                &qoz::Core3D::get_plugin_##getter)
const RowOfAFile ROWS_OF_FILES[] = {
#include "host/plugin_api/plugin_rows.def"
};
#undef VYK_PLUGIN_FILE
#undef VYK_PLUGIN_FILE_SLOT
#undef DELIVERED_PLUGINS_TEST_FILE

// The rows hold what the delivered plug-ins are: each file a row calls delivered loads from
// the program's folder as a plug-in of the row's kind, into the slot the row names; the files
// of the plug-ins built outside are not there.
TEST_F(DeliveredPlugins, EveryDeliveredPluginIsTheKindAndFillsTheSlotItsRowSays)
{
    ASSERT_NE(core(), nullptr);
    ASSERT_TRUE(LoadPlugins());
    for (const RowOfAFile& row : ROWS_OF_FILES) {
        SCOPED_TRACE(row.key);
        const int id = G.*row.id;
        // The Python host is off here (see SetUp).
        if (!row.delivered || row.kind == vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE) {
            EXPECT_EQ(id, 0);
            continue;
        }
        ASSERT_GT(id, 0) << row.file;
        vyk::Plugin* plugin = vyk::PluginMgr::get()->get_plugin(id);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(plugin->get_type(), row.kind);
        if (!row.getter)
            continue;
        EXPECT_EQ((core()->*row.getter)(), plugin);
        EXPECT_STREQ(plugin->get_name(), row.slot);
    }
    ASSERT_TRUE(StopPlugins());
    ASSERT_TRUE(UnloadPlugins());
    for (const RowOfAFile& row : ROWS_OF_FILES) {
        EXPECT_EQ(G.*row.id, 0) << row.key;
        if (row.getter) {
            EXPECT_EQ((core()->*row.getter)(), nullptr) << row.key;
        }
    }
}

}  // namespace delivered_plugins_test
