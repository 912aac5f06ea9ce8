// Interface of the model-loader plug-ins. The kernel tries the listed loaders in order: a
// loader answers false for a file it does not handle, so that the next one can try it.
#pragma once

#include "core/foundation/plugin.h"

namespace vyk {

class Model;
class Scene;

class Loader3D : public Plugin {
public:
    Loader3D();
    ~Loader3D() override;

    virtual bool load_from_file(Model* model, const char* filename) = 0;
    // The loader interprets the keywords of the options text ("triangulate_off").
    virtual bool load_from_file_v2(Model* model, const char* filename, const char* options) = 0;
    virtual bool load_scene_from_file(Scene* scene, const char* filename, const char* options) = 0;

    // The kernel sets both folders before each load. A null text leaves a field unchanged;
    // a field never set reads as empty text.
    void set_resource_dir(const char* dir);
    const char* get_resource_dir() const;
    void set_model_dir(const char* dir);
    const char* get_model_dir() const;
    void set_loader_name(const char* name);
    const char* get_loader_name() const;
    void set_loader_description(const char* description);
    const char* get_loader_description() const;

private:
    struct Data;
    Data* d;
};

}  // namespace vyk
