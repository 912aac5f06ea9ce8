// The GPU-program functions of the script API: enumeration and stage texts.
#include "host/capi/capi_gpu_program.h"

#include <cstring>

#include "host/capi/capi_lookup.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_gpu_program.h"

namespace qoz {
namespace capi {

namespace {

constexpr size_t NAME_COPIED = 127;

bool known_stage(GPU_SHADER_TYPE stage)
{
    return stage >= 0 && stage < NUM_GPU_SHADER_TYPES;
}

}  // namespace

bool gpu_program_get_source_code(int program_id, GPU_SHADER_TYPE stage, std::string* source)
{
    SceneData* store = scene_data();
    if (!store || !known_stage(stage))
        return false;
    return store->with_node(SCENE_NODE_TYPE_GPU_PROGRAM, program_id, [&](SceneNode& node) {
        const SceneNodeGpuProgram& program = static_cast<const SceneNodeGpuProgram&>(node);
        const char* text = program.get_source_code(stage);
        if (source)
            source->assign(text ? text : "", text ? program.get_source_code_len(stage) : 0);
    });
}

}  // namespace capi
}  // namespace qoz

using qoz::SceneData;
using qoz::SceneNode;

extern "C" {

QOZ_API int QOZ_C_GpuProgram_GetNumOf(unsigned long* count)
{
    SceneData* store = qoz::capi::scene_data();
    if (!store || !count)
        return 0;
    *count = store->get_num_nodes(qoz::SCENE_NODE_TYPE_GPU_PROGRAM);
    return 1;
}

QOZ_API int QOZ_C_GpuProgram_GetId_ByIndex(unsigned long index, int* id)
{
    SceneData* store = qoz::capi::scene_data();
    if (!store || !id)
        return 0;
    return store->with_node_by_index(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, index,
                                     [id](SceneNode& node) { *id = node.getid(); });
}

QOZ_API int QOZ_C_GpuProgram_GetName_ByIndex(unsigned long index, char* name)
{
    SceneData* store = qoz::capi::scene_data();
    if (!store || !name)
        return 0;
    return store->with_node_by_index(
        qoz::SCENE_NODE_TYPE_GPU_PROGRAM, index,
        [name](SceneNode& node) { strncpy(name, node.get_name(), qoz::capi::NAME_COPIED); });
}

QOZ_API int QOZ_C_GpuProgram_GetSourceCodeByShaderType(int program_id,
                                                       qoz::GPU_SHADER_TYPE stage,
                                                       char* buffer, unsigned long* len)
{
    std::string source;
    if (!qoz::capi::gpu_program_get_source_code(program_id, stage, &source))
        return 0;
    if (len)
        *len = source.size();
    if (buffer)
        memcpy(buffer, source.data(), source.size());
    return 1;
}

}  // extern "C"
