// The process-wide manager of textures, which also keeps the image codecs that textures are
// read and written through.
#pragma once

#include "core/foundation/resource_mgr.h"

namespace vyk {

class TextureMgr : public ResourceMgr {
public:
    static TextureMgr* get();
    ~TextureMgr() override;

    bool start(Renderer* renderer) override;
    // Releases the renderer's textures and gives back every codec registered so far.
    bool stop(Renderer* renderer) override;

    // Registers every listed image-codec plug-in, in list order, holding one reference per
    // registration; a codec registered earlier is registered again. Answers how many.
    int register_all_image_codec_plugins();

private:
    TextureMgr();
    struct Data;
    Data* d;
};

}  // namespace vyk
