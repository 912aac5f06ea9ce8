/*
 * Forwards the video operations to the implementation in the work library. The list in
 * simple_video_ops.def expands here to method bodies and in the header to their declarations, so
 * the two cannot drift apart.
 */
#include "plugins/ffmpeg/deferred_video.h"

#include "core/foundation/plugin_life_cycle.h"
#include "plugins/ffmpeg/simple_video_ffmpeg.h"

namespace vyk {

DeferredVideo::DeferredVideo() : DeferredPlugin("plugin_vyk_ffmpeg_work_x64.so")
{
    // The identity is the implementation's own constant, kept in one place for both.
    set_plugin_identity(*this, SimpleVideoFFmpeg::IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

// Each operation goes to the implementation, or answers false, 0 or null without one.
#define VYK_PLUGIN_OP(result, name, params, args, answer)                                       \
    result DeferredVideo::name params                                                           \
    {                                                                                           \
        SimpleVideo* target = work();                                                           \
        return target ? target->name args : plugin_common::no_answer<result>();                 \
    }
#include "core/plugin_api/simple_video_ops.def"

}  // namespace vyk
