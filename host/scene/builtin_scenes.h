// The two scenes built into the host, as scene texts: the default scene shown when no scene is
// named and the error scene shown after a scene failed to load.
#pragma once

#include <string>

namespace qoz {

class BuiltinScenes {
public:
    // The window title of the error scene, by which the host finds its error window.
    static constexpr const char* ERROR_SCENE_TITLE = "scene::error";

    // A window of the given size, a colour program drawing a full-window quad and three Lua
    // scripts. A lower-case application name starting with "zorvane" picks the zorvane variant
    // (root, globals, colours, title line, scissor), any other the quill_scope one; both call
    // the script libraries under the prefix given, the only names the Lua host registers.
    static std::string default_scene_text(const char* app_name, const char* app_name_lower,
                                          const char* lib_prefix, int width, int height);
    // An 850 by 300 window cleared dark red with a failure notice, three Lua scripts and no GPU
    // program.
    static std::string error_scene_text(const char* lib_prefix);
};

}  // namespace qoz
