// How the script API's texture creators make their textures: one road from the arguments to a
// texture node of the window, filled, sent to the GPU and handed out by id, or taken out again
// when it could not be filled. Every texture creator takes it, whatever fills its pixels.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vyk {
class Texture;
}

namespace qoz {

class SceneNodeTexture;
class Window3D;

namespace capi {

// How a filled texture's pixels reach the GPU, always on texture unit 0 and never tested: a
// texture that could not be sent still counts as made, and a later upload may send it.
enum class TextureUpload {
    NONE,
    // The texture's own upload with the window's renderer.
    TEXTURE,
    // The renderer's texture load with the window's GPU object.
    WINDOW_GPU,
};

// One texture creator. The creation runs, in this order: the creator's own check of its
// arguments, the core, the window, `ready`; then a default texture node is filed in the scene
// and added to the window, and `fill` runs on its texture. A filled texture gets `finish`, the
// upload, the compiled mark, its id through the caller's pointer and, when asked, loses its CPU
// copy. A texture that could not be filled logs the failure message, and its node is discarded
// (no id ever names it) unless the creation keeps it.
struct TextureCreation {
    // False answers 0 before anything is made.
    bool arguments_valid = true;
    // Asked once the window is found; false answers 0 before anything is made. Optional.
    std::function<bool(Window3D& window)> ready;
    // Loads or creates the pixels of the new texture; false fails the creation.
    std::function<bool(Window3D& window, SceneNodeTexture& node, vyk::Texture& texture)> fill;
    // Takes the place of `fill` in a creation of several textures (`create_textures`): fills
    // them all at once, given in the order they were made; false fails the creation.
    std::function<bool(Window3D& window, vyk::Texture* const* textures)> fill_together;
    // Options applied to the filled texture before its upload. Optional.
    std::function<void(vyk::Texture& texture)> finish;
    // Logged at error level as it stands when `fill` fails; empty logs nothing.
    std::string failure_message;
    TextureUpload upload = TextureUpload::TEXTURE;
    bool mark_compiled = true;
    bool free_cpu_copy = false;
    // The id goes out before `fill`, so a texture that could not be filled keeps its node for
    // the scene's clean-up.
    bool id_before_fill = false;
    // A texture that could not be filled keeps its node in the window, not compiled, for the
    // scene's clean-up, though its id does not go out.
    bool keep_unfilled_node = false;
};

// 1 with the new id written through `texture_id` when it is not null; else 0 with the caller's
// id unchanged (unless the id went out before the fill).
int create_texture(int window_id, int* texture_id, const TextureCreation& creation);

// The same road for `count` textures that one fill makes together: each node is filed and added
// to the window in turn, and each filled texture is completed in that order, its id going out
// through its own pointer of `texture_ids` when that is not null. A failed fill logs once and
// discards every node, in the order they were made.
int create_textures(int window_id, int* const* texture_ids, size_t count,
                    const TextureCreation& creation);

// A script's file name against the scene directory, joined with nothing between them, unless
// the name is absolute.
std::string scene_path(const char* filename, bool absolute_path);

}  // namespace capi
}  // namespace qoz
