// The first built-in OBJ model loader. Until it reads files it declines every one, so that
// the next loader in the list gets its turn.
#pragma once

#include "core/foundation/loader_3d.h"

namespace vyk {

class Loader3D_OBJ : public Loader3D {
public:
    Loader3D_OBJ();
    ~Loader3D_OBJ() override;

    bool load_from_file(Model* model, const char* filename) override;
    bool load_from_file_v2(Model* model, const char* filename, const char* options) override;
    bool load_scene_from_file(Scene* scene, const char* filename, const char* options) override;
};

}  // namespace vyk
