// Test support for the GPU-buffer libraries, read past them: a buffer's floats as the GL holds
// them, and how many GPU-buffer nodes the windows hold.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "core/gpu/gpu_buffer_data.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/scene_node_type.h"
#include "tests/host/gl_quad.h"

namespace hosttest {

// Empty for no buffer or one without GPU memory.
inline std::vector<float> gpu_buffer_floats(const vyk::GpuBufferData* data)
{
    if (!data || !data->is_allocated())
        return {};
    std::vector<float> values(data->size / sizeof(float));
    gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer")(GL_COPY_READ_BUFFER, data->buffer_object);
    gl_proc<PFNGLGETBUFFERSUBDATAPROC>("glGetBufferSubData")(
        GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(values.size() * sizeof(float)),
        values.data());
    gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer")(GL_COPY_READ_BUFFER, 0);
    return values;
}

inline unsigned long gpu_buffer_count()
{
    unsigned long count = 0;
    qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_GPU_BUFFER, &count);
    return count;
}

}  // namespace hosttest
