// Model loaders made in the test process, listed in the plug-in manager beside the kernel's
// built-in ones, for the tests of the model functions: they take every file or none and record
// what they were asked.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/plugin_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/mesh/mesh.h"
#include "core/mesh/model.h"
#include "core/plugin_api/loader_3d.h"
#include "core/scene/scene.h"
#include "tests/support/built_in_loader.h"

namespace capitest {

// What a fake loader was asked.
struct Call {
    std::string entry;
    std::string filename;
    std::string options;
    std::string model_dir;
};

// A loader that takes every file or none. What it takes becomes a model with one mesh whose
// material names a texture file, or a scene with such a model and a camera.
class FakeLoader : public vyk::Loader3D {
public:
    FakeLoader(const char* name, bool takes, std::vector<std::string>* journal)
        : takes_(takes), journal_(journal)
    {
        set_type(vyk::PLUGIN_TYPE_LOADER_3D);
        set_name(name);
    }

    bool load_from_file(vyk::Model* model, const char* filename) override
    {
        return answer("load_from_file", model, filename, nullptr);
    }
    bool load_from_file_v2(vyk::Model* model, const char* filename, const char* options) override
    {
        return answer("load_from_file_v2", model, filename, options);
    }
    bool load_scene_from_file(vyk::Scene* scene, const char* filename, const char* options) override
    {
        record("load_scene_from_file", filename, options);
        if (!takes_)
            return false;
        if (scene_has_model)
            fill(scene->model_create());
        if (scene_has_camera)
            scene->camera_create();
        return true;
    }

    std::vector<Call> calls;
    bool scene_has_model = true;
    bool scene_has_camera = true;
    std::string texture_file = "wall.png";

private:
    void record(const char* entry, const char* filename, const char* options)
    {
        calls.push_back({entry, filename ? filename : "(null)", options ? options : "(null)",
                         get_model_dir()});
        journal_->push_back(get_name());
    }

    bool answer(const char* entry, vyk::Model* model, const char* filename, const char* options)
    {
        record(entry, filename, options);
        if (takes_)
            fill(model);
        return takes_;
    }

    void fill(vyk::Model* model)
    {
        vyk::Mesh* mesh = model->create_mesh();
        mesh->alloc_geometry(3, 1);
        vyk::Material* material = vyk::MaterialMgr::get()->create_material("fake material");
        material->async_loading_add_texture_filename(texture_file.c_str());
        mesh->add_material(material, nullptr);
        mesh->set_material_to_all_faces(material->getid());
        model->add_child(mesh);
    }

    bool takes_;
    std::vector<std::string>* journal_;
};

}  // namespace capitest
