#include "core/gpu/texture_mgr.h"

#include <vector>

#include "core/foundation/image_codec.h"
#include "core/foundation/plugin_mgr.h"
#include "core/foundation/thread_lock.h"

namespace vyk {

// The main thread registers codecs while render threads may read textures through them.
struct TextureMgr::Data {
    std::vector<ImageCodec*> image_codecs;  // each entry holds one plug-in reference
    ThreadLock lock;
};

TextureMgr* TextureMgr::get()
{
    // Never destroyed: textures may still be released while the process ends.
    static TextureMgr* instance = new TextureMgr;
    return instance;
}

TextureMgr::TextureMgr() : d(new Data) {}

TextureMgr::~TextureMgr() { delete d; }

bool TextureMgr::start(Renderer* renderer)
{
    ResourceMgr::start(renderer);
    return true;
}

bool TextureMgr::stop(Renderer* renderer)
{
    release_all_resources(renderer, nullptr);
    std::vector<ImageCodec*> registered;
    {
        ThreadLockGuard guard(d->lock);
        registered.swap(d->image_codecs);
    }
    // release, not a bare drop: a codec whose library the plug-in manager has unloaded
    // meanwhile lives on only through these references, and must go with the last one.
    for (ImageCodec* codec : registered)
        codec->release();
    ResourceMgr::stop(renderer);
    return true;
}

int TextureMgr::register_all_image_codec_plugins()
{
    int registered = 0;
    for (Plugin* plugin : PluginMgr::get()->hold_all_plugins()) {
        ImageCodec* codec = plugin->get_type() == PLUGIN_TYPE_IMAGE_CODEC
                                ? dynamic_cast<ImageCodec*>(plugin)
                                : nullptr;
        if (codec) {
            codec->add_ref();
            ThreadLockGuard guard(d->lock);
            d->image_codecs.push_back(codec);
            ++registered;
        }
        plugin->release();
    }
    return registered;
}

}  // namespace vyk
