#include "plugins/ffmpeg/deferred_video.h"

#include "core/foundation/plugin_life_cycle.h"
#include "plugins/ffmpeg/simple_video_ffmpeg.h"

namespace vyk {

DeferredVideo::DeferredVideo() : DeferredPlugin("plugin_vyk_ffmpeg_work_x64.so")
{
    set_plugin_identity(*this, SimpleVideoFFmpeg::IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

#define VIDEO_OPERATION(Result, name, parameters, arguments)                   \
    Result DeferredVideo::name parameters                                      \
    {                                                                          \
        SimpleVideo* target = work();                                          \
        return target ? target->name arguments : plugin_common::no_answer<Result>(); \
    }
#include "plugins/ffmpeg/video_operations.def"
#undef VIDEO_OPERATION

}  // namespace vyk
