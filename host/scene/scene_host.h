// What the scene work of this folder asks of the 3D core, and no more. The classes here take it
// in place of the core, so that the scene folder knows nothing of the core's other concerns.
#pragma once

#include <cstdarg>
#include <string>

namespace qoz {

class Scene3D;
class SceneData;
class SceneNodeScript;
class SceneNodeWindow;
class Window3D;

class SceneHost {
public:
    virtual ~SceneHost() = default;

    // ---- Scene files ----
    // A scene is read from the file: the scene directory becomes the file's folder and the
    // scene file name the file's.
    virtual void note_scene_file(const char* filename) = 0;
    // The store of the scene, or of the core's scene when null; null without either.
    virtual SceneData* scene_data(Scene3D* scene) = 0;
    // The folder of the scene file, with its trailing "/", and the file's name.
    virtual const char* scene_directory() = 0;
    virtual const char* scene_filename() = 0;

    // ---- Scene texts ----
    // The root name a scene text is expected to have.
    virtual const char* xml_scene_root_name() = 0;
    // The engine version the scene requires: major, minor, patch, build, -1 for each one not
    // given.
    virtual void set_required_version(const int version[4]) = 0;
    // The script hosts register their libraries under the prefix in force.
    virtual void register_script_libraries() = 0;
    // Reads the file (relative to the scene directory unless absolute) into the node's source;
    // a node that already has source keeps it.
    virtual bool load_script_file(SceneNodeScript* node, const char* filename,
                                  bool absolute_path) = 0;
    // The built-in scenes with the application name and the library prefix in force.
    virtual std::string default_scene_text(int width, int height) = 0;
    virtual std::string error_scene_text() = 0;

    // ---- Compilation ----
    // Whether a step ends at its first failure.
    virtual bool stop_at_first_error() = 0;
    // The script step, which belongs to the core's script services.
    virtual bool compile_script_nodes(Scene3D* scene, Window3D* window) = 0;
    // Binds the window node to the core's main window, if there is one, while the registry
    // cannot let it go.
    virtual void attach_main_window(SceneNodeWindow* node) = 0;
    // Adds to the core's GPU-program messages, which also reach the main log unless
    // `to_main_log` is false (the main log has the same error already).
    virtual void log_gpu_program_message(bool to_main_log, const char* format,
                                         va_list args) = 0;

    // ---- Windows ----
    // By id, 0 being the current window; null when there is none.
    virtual Window3D* window(int window_id) = 0;
    // The window's render thread lets go of its context (drop) or takes it back; false when
    // it does not let go in time.
    virtual bool drop_window_context(Window3D* window, bool drop) = 0;
};

}  // namespace qoz
