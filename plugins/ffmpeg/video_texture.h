// Decoded video to engine textures: the conversion a texture prepares, the upload of the newest
// converted picture, and the synchronous decoding step that scripts pace themselves.
#pragma once

namespace vyk {

class AudioVideoBlock;
class Plugin;
class Renderer;
class Texture;

namespace video_texture {

// Pixel mode 2 converts to BGR, every other value to RGB.
constexpr int PIXEL_MODE_BGR = 2;

// Prepares the block's conversion (once, with the first call's mode); with a texture that no
// block feeds yet, sizes it to the video, binds it to the block and uploads it.
bool init(Plugin& log, AudioVideoBlock& block, Renderer* renderer, Texture* texture, int mode);
// Copies the newest converted picture into the texture; false when there is none since the
// last upload, or the texture's size or pixel format is not the conversion's.
bool update(Plugin& log, AudioVideoBlock& block, Renderer* renderer, Texture* texture);
// Reads packets until one picture is decoded (and converted), playing decoded audio on the
// way; false while the block's threads decode it.
bool process_frame(Plugin& log, AudioVideoBlock& block);

}  // namespace video_texture
}  // namespace vyk
