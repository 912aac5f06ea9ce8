// What the scene work of this folder asks of the 3D core, and no more. The classes here take it
// in place of the core: the scene folder then knows nothing of the core's other concerns, and a
// test can stand in for the core with a few lines.
#pragma once

namespace qoz {

class SceneHost {
public:
    virtual ~SceneHost() = default;

    // ---- Scene files ----
    // A scene is read from the file: the scene directory becomes the file's folder and the
    // scene file name the file's.
    virtual void note_scene_file(const char* filename) = 0;
};

}  // namespace qoz
