// One cached uniform of a GPU program: its value, its type code and whether the renderer still
// has to send it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/gpu/gpu_shader_uniform.h"

namespace vyk {

struct UniformValue;

// Owned by the program's uniform list; the renderer reads and writes its fields directly.
struct GpuProgramUniform {
    static constexpr int NAME_SIZE = 64;

    GpuProgramUniform();
    ~GpuProgramUniform();
    GpuProgramUniform(const GpuProgramUniform&) = delete;
    GpuProgramUniform& operator=(const GpuProgramUniform&) = delete;

    // The stored value read by the type code: a vector or one matrix from the fixed fields, an
    // array with its elements. No values (null data) for a subroutine choice.
    UniformValue value() const;

    // -1 while not resolved or absent from the program.
    int32_t location = -1;
    // Set once, by the setter that made the record.
    GPU_SHADER_UNIFORM type = GPU_SHADER_UNIFORM_1F;
    bool changed = false;
    int32_t send_count = 0;
    char name[NAME_SIZE] = {};

    uint32_t ui_values[4] = {0, 0, 0, 0};
    int32_t i_values[4] = {0, 0, 0, 1};
    float f_values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double d_values[4] = {0.0, 0.0, 0.0, 1.0};
    unsigned long long ui64_value = 0;
    float m4x4f[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m4x4d[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m3x3f[9] = {};
    double m3x3d[9] = {};

    // Elements of the array value; each element holds as many scalars as the type's components.
    int32_t num_elements = 0;
    int32_t* i_array = nullptr;
    float* f_array = nullptr;
    double* d_array = nullptr;
    unsigned long long* ui64_array = nullptr;
    // Scalars held by each array: a name set again with another component count needs a
    // larger block even when the element count stays.
    size_t i_array_size = 0;
    size_t f_array_size = 0;
    size_t d_array_size = 0;
    size_t ui64_array_size = 0;

    // Subroutine choice: the stage of the subroutine uniform and the chosen subroutine.
    int32_t subroutine_stage = 1;
    char subroutine_name[NAME_SIZE] = {};

    // Records made by the keyed setters have an empty name and are found by key only.
    uint64_t buffer_key = 0;
    bool keyed = false;
};

}  // namespace vyk
