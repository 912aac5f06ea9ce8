// One cached uniform of a GPU program: its value, its type code and whether the renderer still
// has to send it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/foundation/gpu_shader_uniform.h"
#include "core/foundation/uniform_value.h"

namespace vyk {

// Owned by the program's uniform list; the renderer reads and writes its fields directly.
// Aligned to a cache line, which holds what a draw reads of a float vector's record: the
// location, the kind, the changed flag, the values and (for names of up to 31 characters) the
// name compared by each named look-up. A draw's other work leaves little of the data cache from
// one script call to the next, so every line a record spans is a miss per call.
struct alignas(64) GpuProgramUniform {
    static constexpr int NAME_SIZE = 64;

    GpuProgramUniform();
    ~GpuProgramUniform();
    GpuProgramUniform(const GpuProgramUniform&) = delete;
    GpuProgramUniform& operator=(const GpuProgramUniform&) = delete;

    // The stored value read by the type code: a vector or one matrix from the fixed fields, an
    // array with its elements. No values (null data) for a subroutine choice. Inline: the
    // renderer reads it for every record it sends, draw after draw.
    UniformValue value() const;

    // -1 while not resolved or absent from the program.
    int32_t location = -1;
    // Set once, by the setter that made the record.
    GPU_SHADER_UNIFORM type = GPU_SHADER_UNIFORM_1F;
    bool changed = false;
    int32_t send_count = 0;
    float f_values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    char name[NAME_SIZE] = {};

    uint32_t ui_values[4] = {0, 0, 0, 0};
    int32_t i_values[4] = {0, 0, 0, 1};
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

    // The elements the linked program's uniform of this name has (1 for one that is no array),
    // as the renderer found it; 0 while not known.
    int32_t active_elements = 0;
};

namespace uniform_record_detail {

template <class T>
inline UniformValue vector_of(const T* values, int first_code, int code)
{
    return {UniformScalarOf<T>::value, UNIFORM_SHAPE_VECTOR,
            static_cast<uint8_t>(code - first_code + 1), 1, values};
}

template <class T>
inline UniformValue array_of(const T* values, int count, int first_code, int code)
{
    return UniformValue::array(values, count, code - first_code + 1);
}

}  // namespace uniform_record_detail

inline UniformValue GpuProgramUniform::value() const
{
    using uniform_record_detail::array_of;
    using uniform_record_detail::vector_of;
    const int code = type;
    const int n = num_elements;
    if (code >= GPU_SHADER_UNIFORM_1I && code <= GPU_SHADER_UNIFORM_4I)
        return vector_of(i_values, GPU_SHADER_UNIFORM_1I, code);
    if (code >= GPU_SHADER_UNIFORM_1IV && code <= GPU_SHADER_UNIFORM_4IV)
        return array_of(i_array, n, GPU_SHADER_UNIFORM_1IV, code);
    if (code >= GPU_SHADER_UNIFORM_1F && code <= GPU_SHADER_UNIFORM_4F)
        return vector_of(f_values, GPU_SHADER_UNIFORM_1F, code);
    if (code >= GPU_SHADER_UNIFORM_1FV && code <= GPU_SHADER_UNIFORM_4FV)
        return array_of(f_array, n, GPU_SHADER_UNIFORM_1FV, code);
    if (code >= GPU_SHADER_UNIFORM_1D && code <= GPU_SHADER_UNIFORM_4D)
        return vector_of(d_values, GPU_SHADER_UNIFORM_1D, code);
    if (code >= GPU_SHADER_UNIFORM_1DV && code <= GPU_SHADER_UNIFORM_4DV)
        return array_of(d_array, n, GPU_SHADER_UNIFORM_1DV, code);
    if (code >= GPU_SHADER_UNIFORM_1UI && code <= GPU_SHADER_UNIFORM_4UI)
        return vector_of(ui_values, GPU_SHADER_UNIFORM_1UI, code);
    if (code >= GPU_SHADER_UNIFORM_1UI64V && code <= GPU_SHADER_UNIFORM_4UI64V)
        return array_of(ui64_array, n, GPU_SHADER_UNIFORM_1UI64V, code);
    switch (code) {
    case GPU_SHADER_UNIFORM_3X3F: return UniformValue::matrices(m3x3f, 1, 3);
    case GPU_SHADER_UNIFORM_4X4F: return UniformValue::matrices(m4x4f, 1, 4);
    case GPU_SHADER_UNIFORM_3X3D: return UniformValue::matrices(m3x3d, 1, 3);
    case GPU_SHADER_UNIFORM_4X4D: return UniformValue::matrices(m4x4d, 1, 4);
    case GPU_SHADER_UNIFORM_1UI64: return vector_of(&ui64_value, GPU_SHADER_UNIFORM_1UI64, code);
    default: break;
    }
    return {UNIFORM_SCALAR_INT, UNIFORM_SHAPE_VECTOR, 1, 1, nullptr};
}

}  // namespace vyk
