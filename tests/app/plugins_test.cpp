// Plug-in loading: the file names, the load and unload orders and the ids kept in G, against
// small plug-in libraries in a folder that stands in for the executable's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/plugins.h"
#include "app/parse_command_line.h"
#include "app/structures.h"
#include "core/engine/kernel.h"
#include "core/foundation/plugin.h"
#include "host/core/app_engine.h"
#include "tests/app/fresh_globals.h"

namespace {

// Has to come without a closing slash, since the tests add it themselves when they build the
// expected search path and the library's path.
const std::string PLUGIN_DIR = ZORVANE_TEST_APP_PLUGIN_DIR;

// A fresh G, a started engine and the executable's folder pointed at the test plug-ins.
class PluginLoading : public FreshGlobals {
protected:
    // The base class goes first, because the executable's folder set at the end has to land in the
    // fresh G.
    void SetUp() override
    {
        FreshGlobals::SetUp();
        // Many tests look for particular log lines, so the threshold is lowered to debug before
        // the engine starts.
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
        QOZ = new qoz::AppEngine;
        // When this fails the test body is skipped but TearDown still runs, and it frees the
        // engine created above.
        ASSERT_TRUE(QOZ->init());
        G.app_exe_folder = PLUGIN_DIR;
    }
    void TearDown() override
    {
        // The fixture owns the engine. The pointer is cleared after the delete because the code
        // under test reads QOZ to tell whether there is an engine, and the last test here asserts
        // that it is null.
        if (QOZ) {
            QOZ->cleanup();
            delete QOZ;
            QOZ = nullptr;
        }
        FreshGlobals::TearDown();
    }

    // The index of the first logged line that holds the text, -1 when none does.
    int position(const std::string& text) const
    {
        // A result of -1 is smaller than any real index, so it would pass a less-than comparison.
        // Tests of an order therefore first check that the earliest line was found.
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].find(text) != std::string::npos)
                return static_cast<int>(i);
        }
        return -1;
    }

    // The line logged for a load, with the platform's suffix added: "plugin_vyk_ftgl" and 3 give
    // "Plugin plugin_vyk_ftgl_x64.so successfully loaded (id=3)".
    static std::string loaded_line(const std::string& base_name, int id)
    {
        return "Plugin " + base_name + "_x64.so successfully loaded (id=" + std::to_string(id) +
               ")";
    }
};

// Ties a plug-in's base name to the field of G that keeps its id, so that one loop can check them
// all.
struct IdOf {
    const char* base_name;
    int QOZAPP_Globals::*id;
};

// The entries of the fixed list that have no file in the test folder.
const std::vector<IdOf> MISSING = {
    {"plugin_vyk_opencl", &QOZAPP_Globals::plugin_id_opencl},
    {"plugin_vyk_fbx", &QOZAPP_Globals::plugin_id_fbx},
    {"plugin_vyk_physx3", &QOZAPP_Globals::plugin_id_physx3},
    {"plugin_vyk_gpumon", &QOZAPP_Globals::plugin_id_gpumon},
    {"plugin_vyk_fmod", &QOZAPP_Globals::plugin_id_fmod},
    {"plugin_vyk_freeimage", &QOZAPP_Globals::plugin_id_freeimage},
    {"plugin_vyk_anttweakbar", &QOZAPP_Globals::plugin_id_anttweakbar},
    {"plugin_vyk_leapmotion", &QOZAPP_Globals::plugin_id_leapmotion},
    {"plugin_vyk_heman", &QOZAPP_Globals::plugin_id_heman},
    {"plugin_vyk_imagemagick", &QOZAPP_Globals::plugin_id_imagemagick},
    {"plugin_vyk_sqlite3", &QOZAPP_Globals::plugin_id_sqlite3},
};

TEST_F(PluginLoading, PluginsBesideTheExecutableLoadInListOrderAndUnloadInShutdownOrder)
{
    // Settles the Python plug-in's file name in G, which has to happen before the plug-ins are
    // loaded.
    ASSERT_TRUE(QOZ_APP_Init_python_27_plugin_filename());
    ASSERT_TRUE(LoadPlugins());

    EXPECT_EQ(logged("Plugins search path: " + PLUGIN_DIR + "/;"), 1);
    EXPECT_EQ(logged("checking for OpenCL support..."), 1);
    const int assimp = G.plugin_id_assimp;
    const int ffmpeg = G.plugin_id_ffmpeg;
    const int ftgl = G.plugin_id_ftgl;
    // Ids of loaded plug-ins start above zero; 0 in G means not loaded.
    ASSERT_GT(assimp, 0);
    ASSERT_GT(ffmpeg, 0);
    ASSERT_GT(ftgl, 0);
    // Ids come from one counter, so they also tell the order in which the plug-ins were made.
    EXPECT_LT(assimp, ffmpeg);
    EXPECT_LT(ffmpeg, ftgl);
    const int assimp_line = position(loaded_line("plugin_vyk_assimp", assimp));
    const int ffmpeg_line = position(loaded_line("plugin_vyk_ffmpeg", ffmpeg));
    const int ftgl_line = position(loaded_line("plugin_vyk_ftgl", ftgl));
    // Guards the two comparisons that follow, which a missing first line would otherwise satisfy
    // with -1.
    ASSERT_GE(assimp_line, 0);
    EXPECT_LT(assimp_line, ffmpeg_line);
    EXPECT_LT(ffmpeg_line, ftgl_line);
    EXPECT_GT(G.plugin_id_python27, 0);

    // Missing files are passed over without a line of the host's own.
    for (const IdOf& missing : MISSING) {
        // A missing file is no error: LoadPlugins has answered true above, and the id simply stays
        // 0.
        EXPECT_EQ(G.*missing.id, 0) << missing.base_name;
        EXPECT_EQ(position("Plugin " + std::string(missing.base_name) + "_x64.so successfully"),
                  -1)
            << missing.base_name;
    }

    // Copied now because unloading sets the field in G back to 0, and the id is needed for the
    // expected log line.
    const int python = G.plugin_id_python27;
    // Marks where the log stood, so that lines written before the shutdown cannot pass for part of
    // it.
    const size_t before_shutdown = lines_.size();
    ASSERT_TRUE(StopPlugins());
    ASSERT_TRUE(UnloadPlugins());
    const int ffmpeg_gone = position("[Test_ffmpeg] destroyed");
    const int assimp_gone = position("[Test_assimp] destroyed");
    const int ftgl_gone = position("[Test_ftgl] destroyed");
    const int python_gone =
        position("Plugin Python27 (id=" + std::to_string(python) + ") successfully unloaded.");
    // This floor rules out both a missing line and one from before the shutdown. The chain below
    // then carries it on to the other three: ffmpeg, assimp, ftgl, Python, which is not the order
    // of loading.
    EXPECT_GE(ffmpeg_gone, static_cast<int>(before_shutdown));
    EXPECT_LT(ffmpeg_gone, assimp_gone);
    EXPECT_LT(assimp_gone, ftgl_gone);
    EXPECT_LT(ftgl_gone, python_gone);
    EXPECT_EQ(logged("Plugin Test_ffmpeg (id=" + std::to_string(ffmpeg) +
                     ") successfully unloaded."),
              1);
    EXPECT_EQ(G.plugin_id_assimp, 0);
    EXPECT_EQ(G.plugin_id_ffmpeg, 0);
    EXPECT_EQ(G.plugin_id_ftgl, 0);
    EXPECT_EQ(G.plugin_id_python27, 0);
    // The engine has forgotten the plug-in too; it is not just the id in G that was cleared.
    EXPECT_EQ(vyk::Kernel::get()->get_plugin(ftgl), nullptr);
}

TEST_F(PluginLoading, PythonLoadingOffLogsItsLineAndKeepsThePythonIdAtZero)
{
    // The closing blank matches the form in which JoinArguments ends each argument.
    ParseCommandLine("/noload_plugin_python27 ");
    // Loading that is switched off still counts as success; the empty file name below is what
    // tells the difference.
    ASSERT_TRUE(QOZ_APP_Init_python_27_plugin_filename());
    EXPECT_EQ(logged("Python 2.7 plugin loading disabled."), 1);
    EXPECT_EQ(G.python_27_plugin_filename, "");

    ASSERT_TRUE(LoadPlugins());
    EXPECT_EQ(G.plugin_id_python27, 0);
    EXPECT_EQ(position("plugin_qoz_python_27_x64.so successfully loaded"), -1);
    EXPECT_GT(G.plugin_id_assimp, 0);
    EXPECT_GT(G.plugin_id_ffmpeg, 0);
    EXPECT_GT(G.plugin_id_ftgl, 0);

    // Its shutdown unload asks nothing of the engine.
    const size_t before = lines_.size();
    // The id is 0 here, and an id below 1 is answered with true before the engine is asked, hence
    // no new log line.
    EXPECT_TRUE(UnloadPlugin(G.plugin_id_python27));
    EXPECT_EQ(lines_.size(), before);
}

TEST_F(PluginLoading, PythonPluginKeepsItsFileNameAndReceivesTheHomeFolderBeforeLoading)
{
    // Has to be set before LoadPlugins, which hands the folder to the plug-in.
    G.python_home = "/opt/python-home";
    ASSERT_TRUE(QOZ_APP_Init_python_27_plugin_filename());
    EXPECT_EQ(G.python_27_plugin_filename, "plugin_qoz_python_27_x64.so");
    EXPECT_EQ(logged("Python 2.7 plugin loading disabled."), 0);

    ASSERT_TRUE(LoadPlugins());
    ASSERT_GT(G.plugin_id_python27, 0);
    EXPECT_GE(position(loaded_line("plugin_qoz_python_27", G.plugin_id_python27)), 0);
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the test looks
    // at the copy the engine loaded and never loads one itself.
    void* library =
        dlopen((PLUGIN_DIR + "/plugin_qoz_python_27_x64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    // The cast has to match the signature of the function the test plug-in exports, as dlsym knows
    // only its name.
    auto home_dir = reinterpret_cast<const char* (*)()>(dlsym(library, "python_fake_home_dir"));
    ASSERT_NE(home_dir, nullptr);
    EXPECT_STREQ(home_dir(), "/opt/python-home");
    // The dlopen above took a reference of its own even without loading, and this gives it back.
    // The returned text is read before that.
    dlclose(library);
}

TEST_F(PluginLoading, OpenCLIsCheckedOnlyWhenItsLoadFlagIsSet)
{
    ParseCommandLine("/noload_plugin_opencl ");
    ASSERT_TRUE(LoadPlugins());
    // The real check of this test: the OpenCL plug-in has no file in the test folder, so its id
    // would be 0 even with the flag set.
    EXPECT_EQ(logged("checking for OpenCL support..."), 0);
    EXPECT_EQ(G.plugin_id_opencl, 0);
}

TEST_F(PluginLoading, UnknownExecutableFolderPutsNothingOnTheSearchPathAndLoadsNothing)
{
    G.app_exe_folder.clear();
    // Finding no plug-in at all is still a success.
    ASSERT_TRUE(LoadPlugins());
    EXPECT_EQ(logged("Plugins search path: "), 1);
    EXPECT_EQ(G.plugin_id_assimp, 0);
    EXPECT_EQ(G.plugin_id_ffmpeg, 0);
    EXPECT_EQ(G.plugin_id_ftgl, 0);
}

TEST_F(PluginLoading, StillReferencedPluginKeepsItsIdAndTheOthersStillUnload)
{
    ASSERT_TRUE(LoadPlugins());
    const int assimp = G.plugin_id_assimp;
    vyk::Plugin* held = vyk::Kernel::get()->get_plugin(assimp);
    ASSERT_NE(held, nullptr);
    // This extra reference is what makes the unload below fail for assimp alone.
    held->add_ref();

    // One plug-in that refuses to go does not make the whole call fail; its kept id is the sign of
    // it.
    ASSERT_TRUE(UnloadPlugins());
    EXPECT_EQ(G.plugin_id_assimp, assimp);
    EXPECT_EQ(logged("Plugin Test_assimp (id=" + std::to_string(assimp) +
                     ") is still referenced. Unloading failed."),
              1);
    EXPECT_EQ(logged("[Test_assimp] destroyed"), 0);
    EXPECT_EQ(G.plugin_id_ffmpeg, 0);
    EXPECT_EQ(G.plugin_id_ftgl, 0);

    // The count reaches 0 here, so the failed unload had already given up the engine's reference,
    // and this release is the one that destroys the plug-in.
    EXPECT_EQ(held->release(), 0);
    EXPECT_EQ(logged("[Test_assimp] destroyed"), 1);
}

TEST_F(PluginLoading, UnloadingAnIdWithoutPluginCountsAsUnloaded)
{
    const size_t before = lines_.size();
    EXPECT_TRUE(UnloadPlugin(0));
    EXPECT_TRUE(UnloadPlugin(-3));
    EXPECT_EQ(lines_.size(), before) << "ids below 1 ask nothing of the engine";

    ASSERT_TRUE(LoadPlugins());
    const int id = G.plugin_id_ftgl;
    ASSERT_GT(id, 0);
    ASSERT_TRUE(UnloadPlugin(id));
    // Gone already: the engine knows no plug-in under the id any more.
    EXPECT_TRUE(UnloadPlugin(id));
    // This line has no plug-in name before the id. The first unload logs the name, so the single
    // match belongs to the second call.
    EXPECT_EQ(logged("Plugin (id=" + std::to_string(id) + ") successfully unloaded."), 1);
}

TEST_F(PluginLoading, NullOrMissingBaseNameLoadsNothing)
{
    // Loads the list first, so that the zeros below come from the names and not from a search path
    // that was never set.
    ASSERT_TRUE(LoadPlugins());
    EXPECT_EQ(LoadPlugin(nullptr), 0);
    EXPECT_EQ(LoadPlugin("plugin_vyk_fmod"), 0);
    EXPECT_EQ(position("plugin_vyk_fmod_x64.so successfully loaded"), -1);
}

// A plain TEST without the fixture, so no engine is created. Without one even the unload calls
// answer false.
TEST(PluginLoadingWithoutEngine, EveryOperationAnswersFailureAndKeepsTheIds)
{
    reset_globals();
    ASSERT_EQ(QOZ, nullptr);
    // An arbitrary id above zero that no plug-in stands behind; finding it unchanged at the end
    // shows that the failed calls left G alone.
    G.plugin_id_ftgl = 7;
    EXPECT_FALSE(QOZ_APP_Init_python_27_plugin_filename());
    EXPECT_FALSE(LoadPlugins());
    EXPECT_EQ(LoadPlugin("plugin_vyk_ftgl"), 0);
    EXPECT_FALSE(UnloadPlugin(7));
    EXPECT_FALSE(UnloadPlugins());
    EXPECT_FALSE(StartPlugins());
    EXPECT_FALSE(StopPlugins());
    EXPECT_FALSE(InitializePlugins());
    EXPECT_FALSE(TerminatePlugins());
    EXPECT_EQ(G.plugin_id_ftgl, 7);
    EXPECT_EQ(G.python_27_plugin_filename, "");
}

}  // namespace
