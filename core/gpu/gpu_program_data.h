// The state record of one GPU program: the names under which drawn objects publish their
// matrices and viewport, and the cache of uniform values set while no renderer is at hand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vyk {

// One cached uniform, sent by the renderer when it binds the program's uniforms.
struct GpuProgramUniform {
    int32_t location = -1;
    int32_t type = 8;  // a GPU_SHADER_UNIFORM code: 8 float, 11 vec4, 25 4x4 float matrix
    bool changed = false;
    char name[64] = {};
    float vec_f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float mat4x4f[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                         0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

class GpuProgramData {
public:
    GpuProgramData();
    ~GpuProgramData();
    GpuProgramData(const GpuProgramData&) = delete;
    GpuProgramData& operator=(const GpuProgramData&) = delete;

    // ---- Built-in uniform names: a null name means the value is not published ----
    void set_model_matrix_uniform_name(const char* name);
    void set_view_matrix_uniform_name(const char* name);
    void set_projection_matrix_uniform_name(const char* name);
    void set_model_view_matrix_uniform_name(const char* name);
    void set_view_projection_matrix_uniform_name(const char* name);
    void set_model_view_projection_matrix_uniform_name(const char* name);
    void set_viewport_uniform_name(const char* name);
    const char* get_model_matrix_uniform_name() const;
    const char* get_view_matrix_uniform_name() const;
    const char* get_projection_matrix_uniform_name() const;
    const char* get_model_view_matrix_uniform_name() const;
    const char* get_view_projection_matrix_uniform_name() const;
    const char* get_model_view_projection_matrix_uniform_name() const;
    const char* get_viewport_uniform_name() const;

    // ---- Uniform cache, by name (at most 63 characters are significant) ----
    GpuProgramUniform* find_uniform(const char* name);
    bool set_uniform_1f(const char* name, float x);
    bool set_uniform_4f(const char* name, float x, float y, float z, float w);
    bool set_uniform_4x4f(const char* name, const float* m);

private:
    enum { MODEL, VIEW, PROJECTION, MODEL_VIEW, VIEW_PROJECTION, MODEL_VIEW_PROJECTION, VIEWPORT,
           NUM_BUILT_IN_NAMES };

    std::unique_ptr<std::string> built_in_names_[NUM_BUILT_IN_NAMES];
    std::vector<std::unique_ptr<GpuProgramUniform>> uniforms_;

    void set_built_in_name(int slot, const char* name);
    const char* get_built_in_name(int slot) const;
    // The record of that name, made with the type code when there is none yet.
    GpuProgramUniform* get_uniform(const char* name, int32_t type);
};

}  // namespace vyk
