// Test support for the video functions: a started core with a window on the recording renderer
// and the recording video plug-in, loaded as the host loads the real one.
#pragma once

#include <string>

#include "core/foundation/simple_video.h"
#include "host/capi/capi_lookup.h"
#include "host/core/window_3d.h"
#include "host/scene/scene_node_type.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/support/recording_video.h"

namespace capitest {

class VideoPluginTest : public StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        qoz::Kernel::get()->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
        win = window();
        ASSERT_NE(win, nullptr);
    }
    void TearDown() override
    {
        // The core's plug-ins only: the windows' renderer plug-in goes with the windows.
        qoz::Kernel::get()->unload_all_plugins();
        StartedCore::TearDown();
    }

    vyk::RecordingVideo* load_fake()
    {
        plugin_id = qoz::Kernel::get()->load_plugin("plugin_slot_ffmpeg_recording_x64.so");
        if (plugin_id <= 0)
            return nullptr;
        return dynamic_cast<vyk::RecordingVideo*>(core->get_plugin_video());
    }

    void unload_fake() { qoz::Kernel::get()->unload_plugin(plugin_id); }

    // Texture nodes in the scene's store, every window's together.
    static unsigned long texture_nodes()
    {
        unsigned long count = 0;
        qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_TEXTURE, &count);
        return count;
    }

    qoz::Window3D* win = nullptr;
    int plugin_id = 0;
};

}  // namespace capitest
