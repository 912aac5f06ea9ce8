// The plug-ins whose implementation waits in a work library, loaded from their delivered
// modules: loading, initializing and starting one runs nothing of its implementation (none of
// the lines its initialization logs); its first operation makes the implementation, brings it to
// the plug-in's state, logs that initialization once, under the plug-in's id, and answers as the
// implementation does. A module without its work library says why once and answers no
// operation.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/plugin_api/audio.h"
#include "core/plugin_api/loader_3d.h"
#include "core/plugin_api/simple_video.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/plugin_module_entries.h"
#include "tests/support/scoped_env.h"

namespace deferred_plugin_module_test {

struct DeferredModule {
    const char* module;
    // A line the implementation's initialization logs.
    const char* initialization_line;
    // An operation of the plug-in's interface and the answer expected of the implementation.
    std::function<bool(vyk::Plugin&)> first_use;
};

bool OpenMissingClip(vyk::Plugin& plugin)
{
    return dynamic_cast<vyk::SimpleVideo&>(plugin).decoder_open("/no/such/clip.mkv", false) == 0;
}

bool UpdateSound(vyk::Plugin& plugin) { return dynamic_cast<vyk::Audio&>(plugin).update(); }

bool LoadNoScene(vyk::Plugin& plugin)
{
    return !dynamic_cast<vyk::Loader3D&>(plugin).load_scene_from_file(nullptr, "none.fbx", "");
}

const DeferredModule MODULES[] = {
    {ZORVANE_FFMPEG_MODULE, "[FFmpeg] initialization ok.", OpenMissingClip},
    {ZORVANE_FMOD_MODULE, "[FMOD] initialization ok.", UpdateSound},
    {ZORVANE_ASSIMP_MODULE, "[Assimp] initialization ok.", LoadNoScene},
    {ZORVANE_FBX_MODULE, "[FBX] initialization ok.", LoadNoScene},
};

class DeferredModules : public ::testing::Test {
protected:
    // No sound card is needed: the audio plug-in falls back to a silent driver.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "nonexistent"};
    LogCapture log;
};

TEST_F(DeferredModules, TheImplementationInitializesAtTheFirstOperationNotAtTheStart)
{
    for (const DeferredModule& entry : MODULES) {
        SCOPED_TRACE(entry.module);
        log.clear();
        const PluginModuleEntries module(entry.module);
        ASSERT_NE(module.create, nullptr);
        vyk::Plugin* plugin = module.create();
        ASSERT_NE(plugin, nullptr);
        EXPECT_TRUE(plugin->initialize());
        EXPECT_TRUE(plugin->start());
        EXPECT_TRUE(plugin->is_started());
        EXPECT_EQ(log.count(entry.initialization_line), 0u);

        EXPECT_TRUE(entry.first_use(*plugin));
        EXPECT_EQ(log.count(entry.initialization_line), 1u);
        EXPECT_TRUE(entry.first_use(*plugin));
        EXPECT_EQ(log.count(entry.initialization_line), 1u);
        // The implementation's lines that name an id name the plug-in's.
        const std::string own_id = "(id=" + std::to_string(plugin->get_id()) + ")";
        for (const std::string& line : log.lines()) {
            if (line.find("(id=") != std::string::npos) {
                EXPECT_NE(line.find(own_id), std::string::npos) << line;
            }
        }

        EXPECT_TRUE(plugin->stop());
        EXPECT_TRUE(plugin->terminate());
        EXPECT_FALSE(plugin->is_started());
        EXPECT_EQ(module.destroy(plugin), 1);
    }
}

TEST_F(DeferredModules, AModuleWithoutItsWorkLibrarySaysSoOnceAndAnswersNoOperation)
{
    TempFolder folder;
    const std::string alone = folder.path("plugin_vyk_fmod_x64.so");
    std::filesystem::copy_file(ZORVANE_FMOD_MODULE, alone);
    const PluginModuleEntries module(alone.c_str());
    ASSERT_NE(module.create, nullptr);
    vyk::Plugin* plugin = module.create();
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->start());

    EXPECT_FALSE(UpdateSound(*plugin));
    EXPECT_FALSE(UpdateSound(*plugin));
    EXPECT_TRUE(log.has_line_starting("[FMOD] plugin_vyk_fmod_work_x64.so cannot be loaded ("));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("[FMOD] initialization ok."), 0u);
    EXPECT_TRUE(plugin->stop());
    EXPECT_EQ(module.destroy(plugin), 1);
}

}  // namespace deferred_plugin_module_test
