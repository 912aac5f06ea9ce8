// The video plug-in as the host loads it: FFmpeg and the decoding code stay in the work library
// (SimpleVideoFFmpeg in plugin_vyk_ffmpeg_work), opened at the plug-in's first operation, so
// a run that plays no video never maps FFmpeg's libraries.
#pragma once

#include "core/plugin_api/simple_video.h"
#include "plugins/common/deferred_plugin.h"

namespace vyk {

class DeferredVideo : public plugin_common::DeferredPlugin<SimpleVideo> {
public:
    DeferredVideo();

#define VYK_PLUGIN_OP(result, name, params, args, answer) result name params override;
#include "core/plugin_api/simple_video_ops.def"
};

}  // namespace vyk
