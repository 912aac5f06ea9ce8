#include "core/plugin_api/image_codec.h"

namespace vyk {

// Out of line so that the class's type information lives once, in libvyk, for the codec
// libraries and their callers alike.
ImageCodec::ImageCodec() = default;
ImageCodec::~ImageCodec() = default;

}  // namespace vyk
