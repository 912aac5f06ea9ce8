// Test support for the GPU-program libraries, read past them: a window's program as the engine
// records it, its GL program, and what that program holds for a uniform as the GL reports it.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"

namespace hosttest {

// The engine's record of the window's program `id`; null when there is none.
inline vyk::GpuProgramData* program_record(qoz::Window3D* window, int id)
{
    auto* engine = static_cast<vyk::GpuProgram*>(window->fetch_VYK_gpu_program(id));
    return engine ? engine->get_data_ptr() : nullptr;
}

// The GL program of the window's program `id`, 0 while it is not linked.
inline GLuint gl_program_of(qoz::Window3D* window, int id)
{
    vyk::GpuProgramData* data = program_record(window, id);
    return data ? data->program_object : 0;
}

// The uniform's location in the linked program; a failure when it has none.
inline GLint uniform_location(GLuint program, const char* name)
{
    using GetLocation = GLint (*)(GLuint, const GLchar*);
    auto location_of =
        reinterpret_cast<GetLocation>(platform::gl_get_proc_address("glGetUniformLocation"));
    const GLint found = location_of(program, name);
    EXPECT_GE(found, 0) << name;
    return found;
}

// The first `count` values the linked program holds for the uniform, read through the GL getter
// of their kind (`Value`, up to a 4 x 4 matrix) and given as floats; -99 where the GL wrote none.
template <class Value>
std::vector<float> held_values(const char* getter, GLuint program, const char* name, size_t count)
{
    using GetValues = void (*)(GLuint, GLint, Value*);
    auto values_of = reinterpret_cast<GetValues>(platform::gl_get_proc_address(getter));
    std::vector<Value> values(16, Value(-99));
    const GLint at = uniform_location(program, name);
    if (at >= 0)
        values_of(program, at, values.data());
    return std::vector<float>(values.begin(), values.begin() + count);
}
inline std::vector<float> held_floats(GLuint program, const char* name, size_t count)
{
    return held_values<GLfloat>("glGetUniformfv", program, name, count);
}
inline std::vector<float> held_ints(GLuint program, const char* name, size_t count)
{
    return held_values<GLint>("glGetUniformiv", program, name, count);
}

}  // namespace hosttest
