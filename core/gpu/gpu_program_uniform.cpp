#include "core/gpu/gpu_program_uniform.h"

#include "core/gpu/uniform_value.h"

namespace vyk {

GpuProgramUniform::GpuProgramUniform() = default;

GpuProgramUniform::~GpuProgramUniform()
{
    delete[] i_array;
    delete[] f_array;
    delete[] d_array;
    delete[] ui64_array;
}

namespace {

template <class T>
UniformValue vector_of(const T* values, int first_code, int code)
{
    return {UniformScalarOf<T>::value, UNIFORM_SHAPE_VECTOR,
            static_cast<uint8_t>(code - first_code + 1), 1, values};
}

template <class T>
UniformValue array_of(const T* values, int count, int first_code, int code)
{
    return UniformValue::array(values, count, code - first_code + 1);
}

}  // namespace

UniformValue GpuProgramUniform::value() const
{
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
