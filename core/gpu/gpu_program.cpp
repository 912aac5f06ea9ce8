#include "core/gpu/gpu_program.h"

#include "core/foundation/renderer.h"
#include "core/foundation/vec4.h"
#include "core/gpu/gpu_program_data.h"

namespace vyk {

GpuProgram::GpuProgram() : data_(new GpuProgramData) { set_type(NODE_TYPE_GPU_PROGRAM); }

GpuProgram::~GpuProgram() { delete data_; }

GpuProgramData* GpuProgram::get_data_ptr() { return data_; }

bool GpuProgram::bind(Renderer* renderer)
{
    return renderer ? renderer->gpu_program_activate(data_) : false;
}

bool GpuProgram::unbind(Renderer* renderer)
{
    return renderer ? renderer->gpu_program_activate(nullptr) : false;
}

void GpuProgram::set_uniform_1f(Renderer* renderer, const char* name, float x)
{
    if (renderer)
        renderer->gpu_program_set_uniform_1f(data_, name, x);
    else
        data_->set_uniform_1f(name, x);
}

void GpuProgram::set_uniform_4f_v2(Renderer* renderer, const char* name, const vec4& v)
{
    if (renderer)
        renderer->gpu_program_set_uniform_4f(data_, name, v.x, v.y, v.z, v.w);
    else
        data_->set_uniform_4f(name, v.x, v.y, v.z, v.w);
}

}  // namespace vyk
