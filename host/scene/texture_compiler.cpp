// The texture step of the scene compiler: a texture node loads its image, from the bytes it holds
// or from its file, and is uploaded through the window's renderer.
#include <string>

#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "host/base/utils.h"
#include "host/scene/scene_host.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/texture_compiler.h"
#include "host/scene/window_3d.h"

namespace qoz {

bool TextureCompiler::compile_texture_node(SceneNodeTexture* node, Window3D* window)
{
    if (!node)
        return false;
    vyk::Renderer* renderer = window ? window->get_renderer() : nullptr;
    vyk::Texture* texture = static_cast<vyk::Texture*>(node->get_VYK_node());
    vyk::TextureMgr* manager = vyk::TextureMgr::get();
    bool loaded = false;
    std::string path;
    if (node->file_data && node->file_data_size != 0) {
        // A node of a binary scene carries its image file: its file name is not used.
        loaded = manager->load_texture_2d_from_memory(texture, node->file_data,
                                                      node->file_data_size, false,
                                                      node->pixel_format);
    } else {
        // Kept: the extra "/" after the scene directory, which the file system reads as one.
        path = node->absolute_path ? node->filename
                                   : std::string(host.scene_directory()) + "/" + node->filename;
        loaded = manager->load_texture_2d_from_file(texture, path.c_str(), false,
                                                    node->pixel_format);
    }
    if (!loaded) {
        // Not compiled: the next compilation of a window of this layer tries again. The codec
        // has logged the file and why it was refused.
        Utils::tracef_error("Texture %s error: loading failed.", node->get_name());
        return false;
    }
    const bool uploaded = texture->upload(renderer, 0, false);
    node->set_compiled(true);
    // The renderer has logged why, but not for which texture.
    if (!uploaded)
        Utils::tracef_error("Texture %s error: the GPU did not take the image%s%s (%ux%u).",
                            node->get_name(), path.empty() ? "" : " of ", path.c_str(),
                            static_cast<unsigned>(texture->get_width()),
                            static_cast<unsigned>(texture->get_height()));
    return uploaded;
}

}  // namespace qoz
