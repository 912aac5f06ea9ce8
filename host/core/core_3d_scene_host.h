// The 3D core as the scene folder sees it (host/scene/scene_host.h).
#pragma once

#include "host/scene/scene_host.h"

namespace qoz {

class Core3D;

class Core3DSceneHost final : public SceneHost {
public:
    explicit Core3DSceneHost(Core3D& core) : core(core) {}

    void note_scene_file(const char* filename) override;

private:
    Core3D& core;
};

}  // namespace qoz
