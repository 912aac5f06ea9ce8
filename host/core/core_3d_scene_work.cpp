/*
 * Builds and destroys the core's data where Core3DSceneWork is a complete type, as both steps
 * need.
 */
#include "host/core/core_3d_scene_work.h"

#include "host/core/core_3d_data.h"

namespace qoz {

Core3DData::Core3DData(Core3D& core, size_t windows_capacity)
    : windows(windows_capacity, nullptr),
      windows_capacity(windows_capacity),
      scene_work(std::make_unique<Core3DSceneWork>(core))
{
}

Core3DData::~Core3DData() = default;

}  // namespace qoz
