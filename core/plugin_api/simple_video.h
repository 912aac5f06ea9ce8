// Interface of the video (and audio) decoder plug-in, made from its operation table
// (simple_video_ops.def). A decoder is an integer id that decoder_open hands out (below 1 on
// failure).
#pragma once

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {

class Audio;
class Renderer;
class Texture;

class SimpleVideo : public Plugin {
public:
    SimpleVideo();
    ~SimpleVideo() override;

#define VYK_PLUGIN_OP VYK_PLUGIN_PURE_OP
#include "core/plugin_api/simple_video_ops.def"
};

}  // namespace vyk
