// Test support for the video functions: the plug-in core with the recording video plug-in.
#pragma once

#include <string>

#include "core/plugin_api/simple_video.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/scene_node_type.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_video.h"

namespace capitest {

class VideoPluginTest : public PluginCore {
protected:
    vyk::RecordingVideo* load_fake()
    {
        plugin_id = load("plugin_slot_ffmpeg_recording");
        if (plugin_id <= 0)
            return nullptr;
        return dynamic_cast<vyk::RecordingVideo*>(core->get_plugin_video());
    }

    void unload_fake() { kernel()->unload_plugin(plugin_id); }

    // Texture nodes in the scene's store, every window's together.
    static unsigned long texture_nodes()
    {
        unsigned long count = 0;
        qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_TEXTURE, &count);
        return count;
    }

    int plugin_id = 0;
};

}  // namespace capitest
