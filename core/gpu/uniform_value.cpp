/*
 * Maps a uniform value's scalar type, shape and component count to its shader uniform code.
 * Matrices are matched case by case; single values and arrays take the code for one component and
 * step forward from it, so the enum must keep the codes for 1 to 4 components consecutive.
 */
#include "core/gpu/uniform_value.h"

#include "core/foundation/vec2.h"
#include "core/foundation/vec3.h"
#include "core/foundation/vec4.h"

namespace vyk {

static_assert(sizeof(vec2) == 2 * sizeof(float) && sizeof(vec3) == 3 * sizeof(float) &&
                  sizeof(vec4) == 4 * sizeof(float),
              "vector arrays are read as packed floats");

namespace {

constexpr int NO_CODE = -1;

// The code of one component; the codes of 2 to 4 components follow it.
int first_code(UNIFORM_SCALAR scalar, UNIFORM_SHAPE shape)
{
    // Indexed by the numeric values of the scalar and shape enums, so the rows and columns must
    // stay in their order.
    static const int CODES[5][2] = {
        {GPU_SHADER_UNIFORM_1I, GPU_SHADER_UNIFORM_1IV},
        {GPU_SHADER_UNIFORM_1UI, NO_CODE},
        {GPU_SHADER_UNIFORM_1F, GPU_SHADER_UNIFORM_1FV},
        {GPU_SHADER_UNIFORM_1D, GPU_SHADER_UNIFORM_1DV},
        {GPU_SHADER_UNIFORM_1UI64, GPU_SHADER_UNIFORM_1UI64V},
    };
    return scalar <= UNIFORM_SCALAR_UINT64 ? CODES[scalar][shape] : NO_CODE;
}

int matrix_code(UNIFORM_SCALAR scalar, int rows)
{
    if (scalar == UNIFORM_SCALAR_FLOAT && (rows == 3 || rows == 4))
        return rows == 3 ? GPU_SHADER_UNIFORM_3X3F : GPU_SHADER_UNIFORM_4X4F;
    if (scalar == UNIFORM_SCALAR_DOUBLE && (rows == 3 || rows == 4))
        return rows == 3 ? GPU_SHADER_UNIFORM_3X3D : GPU_SHADER_UNIFORM_4X4D;
    return NO_CODE;
}

}  // namespace

GPU_SHADER_UNIFORM uniform_type_code(const UniformValue& value)
{
    int code = NO_CODE;
    if (value.shape == UNIFORM_SHAPE_MATRIX) {
        // For a matrix, components holds the row count; only 3 and 4 have codes, and only for
        // float and double.
        code = matrix_code(value.scalar, value.components);
    } else if (value.shape <= UNIFORM_SHAPE_ARRAY && value.components >= 1 &&
               value.components <= 4) {
        code = first_code(value.scalar, value.shape);
        // A single 64-bit value has one code only.
        if (code == GPU_SHADER_UNIFORM_1UI64 && value.components != 1)
            code = NO_CODE;
        // Three floats give GPU_SHADER_UNIFORM_1F + 2. NO_CODE must not be stepped, since -1 plus
        // 1 would turn it into 0.
        if (code != NO_CODE)
            code += value.components - 1;
    }
    // A combination without a code leaves as -1 cast to the enum, so callers must test for it.
    return static_cast<GPU_SHADER_UNIFORM>(code);
}

}  // namespace vyk
