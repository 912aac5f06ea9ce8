/*
 * Stamps the GPU buffer type on a node and unbinds it on destruction.
 */
#include "host/scene/scene_node_gpu_buffer.h"

namespace qoz {

SceneNodeGpuBuffer::SceneNodeGpuBuffer()
{
    set_type(TYPE);
    init();
}

SceneNodeGpuBuffer::~SceneNodeGpuBuffer() { cleanup(); }

}  // namespace qoz
