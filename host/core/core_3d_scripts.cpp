// The 3D core's script services: queued source updates, immediate commands, script files,
// compiling a scene's script nodes for a window and running a named script on request.
#include <cstdio>
#include <string>
#include <vector>

#include "host/core/core_3d.h"
#include "host/core/core_3d_data.h"
#include "host/core/utils.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"

namespace qoz {

namespace {

// The whole file, or false when it cannot be opened; an empty file reads as empty text.
bool read_whole_file(const std::string& path, std::string* text)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<char> chunk(64 * 1024);
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
        text->append(chunk.data(), n);
    std::fclose(file);
    return true;
}

}  // namespace

bool Core3D::load_script_file(SceneNodeScript* node, const char* filename, bool absolute_path)
{
    if (!node || !filename || !*filename)
        return false;
    if (node->get_script()->get_source_code_len() > 0)
        return true;
    std::string path = absolute_path ? filename : std::string(get_scenegraph_directory()) + filename;
    std::string text;
    if (!read_whole_file(path, &text)) {
        Utils::tracef_error("Lua/Python - loading %s failed", path.c_str());
        node->set_active_state(false);
        return false;
    }
    if (text.empty()) {
        Utils::tracef_error("Lua/Python - loading %s failed - the file is empty.", path.c_str());
        return false;
    }
    // A NUL inside the file ends the script there.
    node->set_source_code(("\r\n" + std::string(text.c_str())).c_str());
    node->set_filename(path.c_str());
    return true;
}

// Built next: the rest of this file.
bool Core3D::is_script_valid(SCRIPT_LANGUAGE, const char*) { return false; }
bool Core3D::update_script(int, const char*, SCRIPT_LANGUAGE, SCRIPT_RUN_MODE) { return false; }
void Core3D::render_scene_update_scripts(Scene3D*) {}
bool Core3D::cleanup_script_messages_list() { return true; }
bool Core3D::script_send_im_command(const char*, SCRIPT_LANGUAGE) { return false; }
bool Core3D::render_frame_execute_im_scripts(Window3D* window) { return window != nullptr; }
bool Core3D::lua_scripts_init_master_state(Window3D*) { return false; }
bool Core3D::compile_script_nodes(Scene3D*, Window3D*) { return false; }
bool Core3D::compile_script_nodes_v1(Scene3D*, Window3D*) { return false; }
bool Core3D::compile_script_node(SceneNodeScript*, KmodScript*) { return false; }
bool Core3D::execute_script(const char*, Window3D*, bool, bool, unsigned int) { return false; }

}  // namespace qoz
