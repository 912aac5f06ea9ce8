#include "core/gpu/gpu_program_data.h"

#include <cstring>

namespace vyk {

GpuProgramData::GpuProgramData()
{
    set_model_matrix_uniform_name("qoz3d_ModelMatrix");
    set_view_matrix_uniform_name("qoz3d_ViewMatrix");
    set_projection_matrix_uniform_name("qoz3d_ProjectionMatrix");
    set_model_view_matrix_uniform_name("qoz3d_ModelViewMatrix");
    set_model_view_projection_matrix_uniform_name("qoz3d_ModelViewProjectionMatrix");
    set_view_projection_matrix_uniform_name("qoz3d_ViewProjectionMatrix");
    set_viewport_uniform_name("qoz3d_Viewport");
}

GpuProgramData::~GpuProgramData() = default;

// ---- Built-in uniform names ----

void GpuProgramData::set_built_in_name(int slot, const char* name)
{
    built_in_names_[slot] = name ? std::make_unique<std::string>(name) : nullptr;
}

const char* GpuProgramData::get_built_in_name(int slot) const
{
    return built_in_names_[slot] ? built_in_names_[slot]->c_str() : nullptr;
}

void GpuProgramData::set_model_matrix_uniform_name(const char* name) { set_built_in_name(MODEL, name); }
void GpuProgramData::set_view_matrix_uniform_name(const char* name) { set_built_in_name(VIEW, name); }
void GpuProgramData::set_projection_matrix_uniform_name(const char* name)
{
    set_built_in_name(PROJECTION, name);
}
void GpuProgramData::set_model_view_matrix_uniform_name(const char* name)
{
    set_built_in_name(MODEL_VIEW, name);
}
void GpuProgramData::set_view_projection_matrix_uniform_name(const char* name)
{
    set_built_in_name(VIEW_PROJECTION, name);
}
void GpuProgramData::set_model_view_projection_matrix_uniform_name(const char* name)
{
    set_built_in_name(MODEL_VIEW_PROJECTION, name);
}
void GpuProgramData::set_viewport_uniform_name(const char* name) { set_built_in_name(VIEWPORT, name); }

const char* GpuProgramData::get_model_matrix_uniform_name() const { return get_built_in_name(MODEL); }
const char* GpuProgramData::get_view_matrix_uniform_name() const { return get_built_in_name(VIEW); }
const char* GpuProgramData::get_projection_matrix_uniform_name() const
{
    return get_built_in_name(PROJECTION);
}
const char* GpuProgramData::get_model_view_matrix_uniform_name() const
{
    return get_built_in_name(MODEL_VIEW);
}
const char* GpuProgramData::get_view_projection_matrix_uniform_name() const
{
    return get_built_in_name(VIEW_PROJECTION);
}
const char* GpuProgramData::get_model_view_projection_matrix_uniform_name() const
{
    return get_built_in_name(MODEL_VIEW_PROJECTION);
}
const char* GpuProgramData::get_viewport_uniform_name() const { return get_built_in_name(VIEWPORT); }

// ---- Uniform cache ----

GpuProgramUniform* GpuProgramData::find_uniform(const char* name)
{
    if (!name)
        return nullptr;
    for (auto& uniform : uniforms_)
        if (std::strncmp(uniform->name, name, sizeof uniform->name - 1) == 0)
            return uniform.get();
    return nullptr;
}

GpuProgramUniform* GpuProgramData::get_uniform(const char* name, int32_t type)
{
    if (GpuProgramUniform* found = find_uniform(name))
        return found;
    auto uniform = std::make_unique<GpuProgramUniform>();
    uniform->type = type;
    std::strncpy(uniform->name, name, sizeof uniform->name - 1);
    uniforms_.push_back(std::move(uniform));
    return uniforms_.back().get();
}

bool GpuProgramData::set_uniform_1f(const char* name, float x)
{
    if (!name)
        return false;
    GpuProgramUniform* uniform = get_uniform(name, 8);
    uniform->vec_f[0] = x;
    uniform->changed = true;
    return true;
}

bool GpuProgramData::set_uniform_4f(const char* name, float x, float y, float z, float w)
{
    if (!name)
        return false;
    GpuProgramUniform* uniform = get_uniform(name, 11);
    const float values[4] = {x, y, z, w};
    std::memcpy(uniform->vec_f, values, sizeof values);
    uniform->changed = true;
    return true;
}

bool GpuProgramData::set_uniform_4x4f(const char* name, const float* m)
{
    if (!name || !m)
        return false;
    GpuProgramUniform* uniform = get_uniform(name, 25);
    std::memcpy(uniform->mat4x4f, m, sizeof uniform->mat4x4f);
    uniform->changed = true;
    return true;
}

}  // namespace vyk
