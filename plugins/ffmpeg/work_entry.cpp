// The work library's create entry: the video plug-in's module (deferred_video.h) makes its
// implementation through it at the plug-in's first operation. The destroy entry, the same in
// every module, is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/ffmpeg/simple_video_ffmpeg.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new vyk::SimpleVideoFFmpeg; }
