#include "host/core/core_3d_scene_host.h"

#include "host/core/core_3d.h"

namespace qoz {

// ---- Scene files ----

void Core3DSceneHost::note_scene_file(const char* filename)
{
    core.init_script_directory(filename);
    core._set_scenegraph_filename(filename);
}

}  // namespace qoz
