// One uniform value as every layer carries it, from the script API down to the graphics API: the
// type of its scalars, its shape (a vector, an array of vectors, square matrices), the
// components of a vector (a matrix's rows), how many elements, and where the scalars are. The
// layers' named setters only build one; each layer reads it in one place.
#pragma once

#include <cstdint>

#include "core/foundation/gpu_shader_uniform.h"

namespace vyk {

enum UNIFORM_SCALAR : uint8_t {
    UNIFORM_SCALAR_INT = 0,
    UNIFORM_SCALAR_UINT,
    UNIFORM_SCALAR_FLOAT,
    UNIFORM_SCALAR_DOUBLE,
    UNIFORM_SCALAR_UINT64,
};

enum UNIFORM_SHAPE : uint8_t {
    // `components` scalars; count 1.
    UNIFORM_SHAPE_VECTOR = 0,
    // `count` elements of `components` scalars each.
    UNIFORM_SHAPE_ARRAY,
    // `count` matrices of `components` x `components` scalars, in the storage order of a matrix.
    UNIFORM_SHAPE_MATRIX,
};

template <class T>
struct UniformScalarOf;
template <>
struct UniformScalarOf<int> {
    static constexpr UNIFORM_SCALAR value = UNIFORM_SCALAR_INT;
};
template <>
struct UniformScalarOf<unsigned int> {
    static constexpr UNIFORM_SCALAR value = UNIFORM_SCALAR_UINT;
};
template <>
struct UniformScalarOf<float> {
    static constexpr UNIFORM_SCALAR value = UNIFORM_SCALAR_FLOAT;
};
template <>
struct UniformScalarOf<double> {
    static constexpr UNIFORM_SCALAR value = UNIFORM_SCALAR_DOUBLE;
};
template <>
struct UniformScalarOf<unsigned long long> {
    static constexpr UNIFORM_SCALAR value = UNIFORM_SCALAR_UINT64;
};

// Points at scalars it does not own: a value lives no longer than the call it is passed to.
struct UniformValue {
    UNIFORM_SCALAR scalar;
    UNIFORM_SHAPE shape;
    uint8_t components;
    int32_t count;
    const void* data;

    template <class T>
    const T* scalars() const
    {
        return static_cast<const T*>(data);
    }

    template <class T>
    static UniformValue array(const T* values, int count, int components)
    {
        return {UniformScalarOf<T>::value, UNIFORM_SHAPE_ARRAY, static_cast<uint8_t>(components),
                count, values};
    }
    template <class T>
    static UniformValue matrices(const T* values, int count, int rows)
    {
        return {UniformScalarOf<T>::value, UNIFORM_SHAPE_MATRIX, static_cast<uint8_t>(rows), count,
                values};
    }
};

// A vector's scalars, held for the call that takes the value: uniform_vector<float>(x, y, z).
template <class T, int N>
struct UniformVector {
    T components[N];

    operator UniformValue() const
    {
        return {UniformScalarOf<T>::value, UNIFORM_SHAPE_VECTOR, static_cast<uint8_t>(N), 1,
                components};
    }
};

template <class T, class... V>
UniformVector<T, sizeof...(V)> uniform_vector(V... values)
{
    return {{static_cast<T>(values)...}};
}

// One key per kind of value, for tables and switches over the kinds.
constexpr int uniform_kind_key(UNIFORM_SCALAR scalar, UNIFORM_SHAPE shape, int components)
{
    return (static_cast<int>(scalar) * 3 + static_cast<int>(shape)) * 8 + components;
}
inline int uniform_kind_key(const UniformValue& value)
{
    return uniform_kind_key(value.scalar, value.shape, value.components);
}

// The type code a cached record of this value gets; -1 for a kind the cache has no code for
// (unsigned arrays, 64-bit vectors of more than one component, matrices other than 3x3 and
// 4x4, components outside 1 to 4). Inline: every stored value asks it.
inline GPU_SHADER_UNIFORM uniform_type_code(const UniformValue& value)
{
    static constexpr int NONE = -1;
    // By scalar: the code of one component of a vector and of an array (the codes of 2 to 4
    // components follow it), then of a 3x3 and a 4x4 matrix.
    static constexpr int CODES[5][4] = {
        {GPU_SHADER_UNIFORM_1I, GPU_SHADER_UNIFORM_1IV, NONE, NONE},
        {GPU_SHADER_UNIFORM_1UI, NONE, NONE, NONE},
        {GPU_SHADER_UNIFORM_1F, GPU_SHADER_UNIFORM_1FV, GPU_SHADER_UNIFORM_3X3F,
         GPU_SHADER_UNIFORM_4X4F},
        {GPU_SHADER_UNIFORM_1D, GPU_SHADER_UNIFORM_1DV, GPU_SHADER_UNIFORM_3X3D,
         GPU_SHADER_UNIFORM_4X4D},
        {GPU_SHADER_UNIFORM_1UI64, GPU_SHADER_UNIFORM_1UI64V, NONE, NONE},
    };
    const int n = value.components;
    if (value.scalar > UNIFORM_SCALAR_UINT64)
        return static_cast<GPU_SHADER_UNIFORM>(NONE);
    if (value.shape == UNIFORM_SHAPE_MATRIX)
        return static_cast<GPU_SHADER_UNIFORM>(n == 3 || n == 4 ? CODES[value.scalar][n - 1]
                                                                : NONE);
    const int first = value.shape == UNIFORM_SHAPE_VECTOR ? CODES[value.scalar][0]
                      : value.shape == UNIFORM_SHAPE_ARRAY ? CODES[value.scalar][1]
                                                           : NONE;
    // A single 64-bit value has one code only.
    const int last = first == GPU_SHADER_UNIFORM_1UI64 ? 1 : 4;
    if (first == NONE || n < 1 || n > last)
        return static_cast<GPU_SHADER_UNIFORM>(NONE);
    return static_cast<GPU_SHADER_UNIFORM>(first + n - 1);
}

}  // namespace vyk
