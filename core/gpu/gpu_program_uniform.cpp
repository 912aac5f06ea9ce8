/*
 * Frees the four heap arrays a uniform record owns; null ones need nothing.
 */
#include "core/gpu/gpu_program_uniform.h"

namespace vyk {

GpuProgramUniform::GpuProgramUniform() = default;

GpuProgramUniform::~GpuProgramUniform()
{
    delete[] i_array;
    delete[] f_array;
    delete[] d_array;
    delete[] ui64_array;
}

}  // namespace vyk
