// The 3D core as the scene folder sees it (host/scene/scene_host.h).
#pragma once

#include "host/scene/scene_host.h"

namespace qoz {

// Declared only, since a reference is all this header needs; the full type is included where the
// methods are defined.
class Core3D;

class Core3DSceneHost final : public SceneHost {
public:
    // Runs while Core3DData is still being built, so it may only bind the reference: the core's
    // data is not yet ready to be used.
    explicit Core3DSceneHost(Core3D& core) : core(core) {}

    void note_scene_file(const char* filename) override;
    SceneData* scene_data(Scene3D* scene) override;
    const char* scene_directory() override;
    const char* scene_filename() override;
    const char* xml_scene_root_name() override;
    void set_required_version(const int version[4]) override;
    void register_script_libraries() override;
    bool load_script_file(SceneNodeScript* node, const char* filename, bool absolute_path) override;
    std::string default_scene_text(int width, int height) override;
    std::string error_scene_text() override;
    bool stop_at_first_error() override;
    bool compile_script_nodes(Scene3D* scene, Window3D* window) override;
    void attach_main_window(SceneNodeWindow* node) override;
    void log_gpu_program_message(bool to_main_log, const char* format, va_list args) override;
    Window3D* window(int window_id) override;
    bool drop_window_context(Window3D* window, bool drop) override;

private:
    // Not owned: the core has to outlive this object, which its place inside the core's own data
    // provides.
    Core3D& core;
};

}  // namespace qoz
