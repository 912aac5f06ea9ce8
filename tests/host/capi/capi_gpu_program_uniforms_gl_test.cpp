// The GPU-program functions that feed a program, on a real headless window and called on the
// thread that renders it: what the program's uniforms hold, read back from the GL, after a
// value is sent at once or stored and then bound, for every kind of uniform; the matrices of a
// camera and an object; the attribute locations the linked program reports; and the compile
// log of a stage that failed.
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_gpu_program_uniforms.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_object.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"
#include "tests/host/held_uniforms.h"

namespace capi_gpu_program_uniforms_gl_test {

namespace {

using vyk::mat4;

// One size serves the window opened in SetUp and the draw helper in the first test, so the quad
// and the surface it is drawn on agree.
const int SIZE = 32;

// Puts three uniforms into three colour channels, so a single drawn pixel shows them all: level in
// red, weights[0] in green, weights[1] in blue. Because the output depends on them, the linker has
// to keep them active, and a read-back by name finds a location.
const char* const LEVEL_PIXEL_SHADER =
    "#version 330\n"
    "uniform float level;\n"
    "uniform float weights[2];\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(level, weights[0], weights[1], 1.0); }\n";

// The corner comes from gl_VertexID, so vertices 0 to 3 give (0,0), (1,0), (0,1) and (1,1) without
// a vertex buffer. The sum has no geometric meaning: it uses the four matrices and the attribute
// so that the linker keeps them active. A uniform or attribute dropped as unused would report
// location -1, and the tests would have nothing to read.
const char* const MATRIX_VERTEX_SHADER =
    "#version 330\n"
    "uniform mat4 mvp;\n"
    "uniform mat4 view;\n"
    "uniform mat4 projection;\n"
    "uniform mat4 model;\n"
    "in vec4 extra;\n"
    "void main() {\n"
    "    vec4 corner = vec4(float(gl_VertexID & 1), float(gl_VertexID >> 1), 0.0, 1.0);\n"
    "    gl_Position = mvp * corner + projection * view * model * corner + extra;\n"
    "}\n";

// Every kind a program takes, each used so that the GL keeps it (and every array element).
const char* const EVERY_KIND_PIXEL_SHADER =
    "#version 400 core\n"
    "uniform int i1; uniform ivec2 i2; uniform ivec3 i3; uniform ivec4 i4;\n"
    "uniform uint u1; uniform uvec2 u2; uniform uvec3 u3; uniform uvec4 u4;\n"
    "uniform float f1; uniform vec2 f2; uniform vec3 f3; uniform vec4 f4;\n"
    "uniform double d1; uniform dvec2 d2; uniform dvec3 d3; uniform dvec4 d4;\n"
    "uniform int ia1[2]; uniform ivec2 ia2[2]; uniform ivec3 ia3[2]; uniform ivec4 ia4[2];\n"
    "uniform float fa1[2]; uniform vec2 fa2[2]; uniform vec3 fa3[2]; uniform vec4 fa4[2];\n"
    "uniform double da1[2]; uniform dvec2 da2[2]; uniform dvec3 da3[2]; uniform dvec4 da4[2];\n"
    "uniform mat3 m3; uniform mat4 m4;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    float s = float(i1 + i2.y + i3.z + i4.w) + float(u1 + u2.y + u3.z + u4.w)\n"
    "            + f1 + f2.y + f3.z + f4.w + float(d1 + d2.y + d3.z + d4.w);\n"
    "    for (int k = 0; k < 2; ++k)\n"
    "        s += float(ia1[k] + ia2[k].y + ia3[k].z + ia4[k].w) + fa1[k] + fa2[k].y\n"
    "           + fa3[k].z + fa4[k].w + float(da1[k] + da2[k].y + da3[k].z + da4[k].w);\n"
    "    colour = vec4(s + m3[2][1] + m4[3][2]);\n"
    "}\n";

// How the GL reads a kind's scalars back.
enum class Scalar { INT, UINT, FLOAT, DOUBLE };

// One call of a setter: the program, its uniform, and the values in the forms the setters take.
struct UniformCall {
    int id;
    const char* name;
    vyk::Renderer* renderer;
    vyk::GpuProgram* program;
    // Flat, element after element: a two-element array of three scalars holds six numbers, the
    // second element starting at index 3. The other two vectors are conversions of this one,
    // filled by call_of.
    std::vector<double> values;
    std::vector<int> ints;
    // The array setters receive a raw pointer into these vectors, so the UniformCall has to
    // outlive the call it is passed to.
    std::vector<float> floats;

    // The four accessors convert one scalar to the setter's own type. The index is not checked, so
    // a table row may ask for no more scalars than its elements times scalars.
    int i(size_t k) const { return static_cast<int>(values[k]); }
    unsigned u(size_t k) const { return static_cast<unsigned>(values[k]); }
    float f(size_t k) const { return static_cast<float>(values[k]); }
    double d(size_t k) const { return values[k]; }
    template <class Vec>
    const Vec* vectors() const
    {
        // Valid as long as Vec is nothing but its floats, tightly packed: for fa3 the six floats
        // are then read as two vec3, the second beginning at floats[3]. Padding in Vec would shift
        // the second element and read past the end.
        return reinterpret_cast<const Vec*>(floats.data());
    }
};

// One kind on one road: the uniform, how many elements (1 unless an array) of how many scalars,
// the setter that stores (sent by the next uniform bind) and the one that sends at once. The
// C export is the road wherever the script API has one; the program's own setters are the
// road of the kinds it does not export.
struct UniformKind {
    // The bare name declared in the shader. expect_held adds the index for arrays, so a row must
    // not carry one itself.
    const char* uniform;
    // A label for the failure trace. It matters because i1 and f1 to f4 occur in two rows each,
    // and the name alone would not tell which row failed.
    const char* road;
    // Selects two things that have to agree: the range values_of draws the numbers from and the
    // glGetUniform variant that reads them back.
    Scalar scalar;
    // Has to match the literal count passed in the row's two lambdas. With a larger number here,
    // expect_held would check elements that the setter was not given.
    int elements;
    int scalars;
    // Answers 1 on success. The value is not expected in the GL program until
    // qoz_gpu_program_bind_uniforms has run.
    std::function<int(const UniformCall&)> store;
    // Answers 1 on success. The test reads the program straight after this call with no uniform
    // bind between, so a setter that merely stored would fail there.
    std::function<int(const UniformCall&)> send;
};

// A program setter answers nothing: 1 once called.
template <class F>
int called(F f)
{
    // The fixed 1 lets these setters share the row signature with the exports, but it proves
    // nothing about the outcome. For such rows a failure shows up in the read-back alone.
    f();
    return 1;
}

// The table that drives EveryKindReadsBackAsStoredAndAsSent. A new row also needs its uniform
// declared and used in EVERY_KIND_PIXEL_SHADER, or the location lookup in expect_held fails.
const std::vector<UniformKind>& every_uniform_kind()
{
    using C = const UniformCall&;
    // Built once, on the first call, and shared afterwards. The lambdas capture nothing and take
    // the ids and pointers of the current test from the UniformCall, so the table holds no state
    // of a window or program that has gone.
    static const std::vector<UniformKind> kinds = {
        {"i1", "export, send_now", Scalar::INT, 1, 1,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_1i(0, c.id, c.name, c.i(0), false); },
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_1i(0, c.id, c.name, c.i(0), true); }},
        {"i2", "export, send_now", Scalar::INT, 1, 2,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_2i(0, c.id, c.name, c.i(0), c.i(1), false); },
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_2i(0, c.id, c.name, c.i(0), c.i(1), true); }},
        {"i3", "export, send_now", Scalar::INT, 1, 3,
         [](C c) {
             // In this family the last argument alone separates the two roads: false in the first
             // lambda stores, true in the second sends.
             return QOZ_C_GpuProgram_Set_Uniform_3i(0, c.id, c.name, c.i(0), c.i(1), c.i(2), false);
         },
         [](C c) {
             return QOZ_C_GpuProgram_Set_Uniform_3i(0, c.id, c.name, c.i(0), c.i(1), c.i(2), true);
         }},
        {"i4", "export, send_now", Scalar::INT, 1, 4,
         [](C c) {
             return QOZ_C_GpuProgram_Set_Uniform_4i(0, c.id, c.name, c.i(0), c.i(1), c.i(2),
                                                    c.i(3), false);
         },
         [](C c) {
             return QOZ_C_GpuProgram_Set_Uniform_4i(0, c.id, c.name, c.i(0), c.i(1), c.i(2),
                                                    c.i(3), true);
         }},
        {"i1", "export, pointers", Scalar::INT, 1, 1,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_1i_ptr(nullptr, c.program, c.name, c.i(0)); },
         [](C c) {
             // The pointer form has no flag. The renderer decides: null in the lambda above
             // stores, and a real one, as here, sends at once. The program's own setters used
             // further down follow the same rule.
             return QOZ_C_GpuProgram_Set_Uniform_1i_ptr(c.renderer, c.program, c.name, c.i(0));
         }},
        {"f1", "export, send_now", Scalar::FLOAT, 1, 1,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_1f(0, c.id, c.name, c.f(0), false); },
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_1f(0, c.id, c.name, c.f(0), true); }},
        {"f2", "export, send_now", Scalar::FLOAT, 1, 2,
         [](C c) { return qoz_gpu_program_set_uniform2f(0, c.id, c.name, c.f(0), c.f(1), false); },
         [](C c) { return qoz_gpu_program_set_uniform2f(0, c.id, c.name, c.f(0), c.f(1), true); }},
        {"f3", "export, send_now", Scalar::FLOAT, 1, 3,
         [](C c) {
             return qoz_gpu_program_set_uniform3f(0, c.id, c.name, c.f(0), c.f(1), c.f(2), false);
         },
         [](C c) {
             return qoz_gpu_program_set_uniform3f(0, c.id, c.name, c.f(0), c.f(1), c.f(2), true);
         }},
        {"f4", "export, send_now", Scalar::FLOAT, 1, 4,
         [](C c) {
             return QOZ_C_GpuProgram_Set_Uniform_4f(0, c.id, c.name, c.f(0), c.f(1), c.f(2),
                                                    c.f(3), false);
         },
         [](C c) {
             return QOZ_C_GpuProgram_Set_Uniform_4f(0, c.id, c.name, c.f(0), c.f(1), c.f(2),
                                                    c.f(3), true);
         }},
        {"f1", "export, pointers", Scalar::FLOAT, 1, 1,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_1f_ptr(nullptr, c.program, c.name, c.f(0)); },
         [](C c) {
             return QOZ_C_GpuProgram_Set_Uniform_1f_ptr(c.renderer, c.program, c.name, c.f(0));
         }},
        {"f2", "export, pointers", Scalar::FLOAT, 1, 2,
         [](C c) {
             return qoz_gpu_program_set_uniform2f_ptr(nullptr, c.program, c.name, c.f(0), c.f(1));
         },
         [](C c) {
             return qoz_gpu_program_set_uniform2f_ptr(c.renderer, c.program, c.name, c.f(0),
                                                      c.f(1));
         }},
        {"f3", "export, pointers", Scalar::FLOAT, 1, 3,
         [](C c) {
             return qoz_gpu_program_set_uniform3f_ptr(nullptr, c.program, c.name, c.f(0), c.f(1),
                                                      c.f(2));
         },
         [](C c) {
             return qoz_gpu_program_set_uniform3f_ptr(c.renderer, c.program, c.name, c.f(0),
                                                      c.f(1), c.f(2));
         }},
        {"f4", "export, pointers", Scalar::FLOAT, 1, 4,
         [](C c) {
             return QOZ_C_GpuProgram_Set_Uniform_4f_ptr(nullptr, c.program, c.name, c.f(0), c.f(1),
                                                        c.f(2), c.f(3));
         },
         [](C c) {
             return QOZ_C_GpuProgram_Set_Uniform_4f_ptr(c.renderer, c.program, c.name, c.f(0),
                                                        c.f(1), c.f(2), c.f(3));
         }},
        {"u1", "export stores, program sends", Scalar::UINT, 1, 1,
         [](C c) { return qoz_gpu_program_set_uniform_1ui(0, c.id, c.name, c.u(0)); },
         [](C c) { return called([&] { c.program->set_uniform_1ui(c.renderer, c.name, c.u(0)); }); }},
        {"u2", "export stores, program sends", Scalar::UINT, 1, 2,
         [](C c) { return qoz_gpu_program_set_uniform_2ui(0, c.id, c.name, c.u(0), c.u(1)); },
         [](C c) {
             // The unsigned export used for storing takes no send flag, so the sending half calls
             // the program directly and called() supplies the 1.
             return called([&] { c.program->set_uniform_2ui(c.renderer, c.name, c.u(0), c.u(1)); });
         }},
        {"u3", "export stores, program sends", Scalar::UINT, 1, 3,
         [](C c) { return qoz_gpu_program_set_uniform_3ui(0, c.id, c.name, c.u(0), c.u(1), c.u(2)); },
         [](C c) {
             return called([&] {
                 c.program->set_uniform_3ui(c.renderer, c.name, c.u(0), c.u(1), c.u(2));
             });
         }},
        {"u4", "export stores, program sends", Scalar::UINT, 1, 4,
         [](C c) {
             return qoz_gpu_program_set_uniform_4ui(0, c.id, c.name, c.u(0), c.u(1), c.u(2), c.u(3));
         },
         [](C c) {
             return called([&] {
                 c.program->set_uniform_4ui(c.renderer, c.name, c.u(0), c.u(1), c.u(2), c.u(3));
             });
         }},
        {"d1", "export stores, program sends", Scalar::DOUBLE, 1, 1,
         [](C c) { return qoz_gpu_program_set_uniform_1d(0, c.id, c.name, c.d(0)); },
         [](C c) { return called([&] { c.program->set_uniform_1d(c.renderer, c.name, c.d(0)); }); }},
        {"d2", "export stores, program sends", Scalar::DOUBLE, 1, 2,
         [](C c) { return qoz_gpu_program_set_uniform_2d(0, c.id, c.name, c.d(0), c.d(1)); },
         [](C c) {
             return called([&] { c.program->set_uniform_2d(c.renderer, c.name, c.d(0), c.d(1)); });
         }},
        {"d3", "export stores, program sends", Scalar::DOUBLE, 1, 3,
         [](C c) { return qoz_gpu_program_set_uniform_3d(0, c.id, c.name, c.d(0), c.d(1), c.d(2)); },
         [](C c) {
             return called([&] {
                 c.program->set_uniform_3d(c.renderer, c.name, c.d(0), c.d(1), c.d(2));
             });
         }},
        {"d4", "export stores, program sends", Scalar::DOUBLE, 1, 4,
         [](C c) {
             return qoz_gpu_program_set_uniform_4d(0, c.id, c.name, c.d(0), c.d(1), c.d(2), c.d(3));
         },
         [](C c) {
             return called([&] {
                 c.program->set_uniform_4d(c.renderer, c.name, c.d(0), c.d(1), c.d(2), c.d(3));
             });
         }},
        {"ia1", "export stores, program sends", Scalar::INT, 2, 1,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_1iv(0, c.id, c.name, c.ints.data(), 2); },
         [](C c) {
             return called([&] { c.program->set_uniform_1iv(c.renderer, c.name, c.ints.data(), 2); });
         }},
        {"ia2", "export stores, program sends", Scalar::INT, 2, 2,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_2iv(0, c.id, c.name, c.ints.data(), 2); },
         [](C c) {
             // The count is in elements, not scalars: 2 means two ivec2, so four ints are read,
             // which matches the row's 2 and 2.
             return called([&] { c.program->set_uniform_2iv(c.renderer, c.name, c.ints.data(), 2); });
         }},
        {"ia3", "export stores, program sends", Scalar::INT, 2, 3,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_3iv(0, c.id, c.name, c.ints.data(), 2); },
         [](C c) {
             return called([&] { c.program->set_uniform_3iv(c.renderer, c.name, c.ints.data(), 2); });
         }},
        {"ia4", "export stores, program sends", Scalar::INT, 2, 4,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_4iv(0, c.id, c.name, c.ints.data(), 2); },
         [](C c) {
             return called([&] { c.program->set_uniform_4iv(c.renderer, c.name, c.ints.data(), 2); });
         }},
        {"fa1", "export stores, program sends", Scalar::FLOAT, 2, 1,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_1fv(0, c.id, c.name, c.floats.data(), 2); },
         [](C c) {
             return called(
                 [&] { c.program->set_uniform_1fv(c.renderer, c.name, c.floats.data(), 2); });
         }},
        {"fa2", "export stores, program sends", Scalar::FLOAT, 2, 2,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_2fv(0, c.id, c.name, c.floats.data(), 2); },
         [](C c) {
             return called([&] {
                 // The export above takes plain floats, while the program's setter takes vectors.
                 // Both read the same buffer, so both halves of the row are checked against the
                 // same layout.
                 c.program->set_uniform_2fv(c.renderer, c.name, c.vectors<vyk::vec2>(), 2);
             });
         }},
        {"fa3", "export stores, program sends", Scalar::FLOAT, 2, 3,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_3fv(0, c.id, c.name, c.floats.data(), 2); },
         [](C c) {
             return called([&] {
                 c.program->set_uniform_3fv(c.renderer, c.name, c.vectors<vyk::vec3>(), 2);
             });
         }},
        {"fa4", "export stores, program sends", Scalar::FLOAT, 2, 4,
         [](C c) { return QOZ_C_GpuProgram_Set_Uniform_4fv(0, c.id, c.name, c.floats.data(), 2); },
         [](C c) {
             return called([&] {
                 c.program->set_uniform_4fv(c.renderer, c.name, c.vectors<vyk::vec4>(), 2);
             });
         }},
        {"da1", "program", Scalar::DOUBLE, 2, 1,
         [](C c) {
             // Here even storing goes through the program, with a null renderer. The doubles are
             // passed straight from values, with no trip through floats that would round them.
             return called([&] { c.program->set_uniform_1dv(nullptr, c.name, c.values.data(), 2); });
         },
         [](C c) {
             return called(
                 [&] { c.program->set_uniform_1dv(c.renderer, c.name, c.values.data(), 2); });
         }},
        {"da2", "program", Scalar::DOUBLE, 2, 2,
         [](C c) {
             return called([&] { c.program->set_uniform_2dv(nullptr, c.name, c.values.data(), 2); });
         },
         [](C c) {
             return called(
                 [&] { c.program->set_uniform_2dv(c.renderer, c.name, c.values.data(), 2); });
         }},
        {"da3", "program", Scalar::DOUBLE, 2, 3,
         [](C c) {
             return called([&] { c.program->set_uniform_3dv(nullptr, c.name, c.values.data(), 2); });
         },
         [](C c) {
             return called(
                 [&] { c.program->set_uniform_3dv(c.renderer, c.name, c.values.data(), 2); });
         }},
        {"da4", "program", Scalar::DOUBLE, 2, 4,
         [](C c) {
             return called([&] { c.program->set_uniform_4dv(nullptr, c.name, c.values.data(), 2); });
         },
         [](C c) {
             return called(
                 [&] { c.program->set_uniform_4dv(c.renderer, c.name, c.values.data(), 2); });
         }},
        {"m3", "program", Scalar::FLOAT, 1, 9,
         [](C c) {
             // One matrix of nine floats. The nine values differ, so a transposed matrix would
             // fail: elements 1 and 3 would have changed places.
             return called(
                 [&] { c.program->set_uniform_3x3fv(nullptr, c.name, c.floats.data(), 1); });
         },
         [](C c) {
             return called(
                 [&] { c.program->set_uniform_3x3fv(c.renderer, c.name, c.floats.data(), 1); });
         }},
        {"m4", "export stores, program sends", Scalar::FLOAT, 1, 16,
         [](C c) { return qoz_gpu_program_set_uniform_4x4_matrix(0, c.id, c.name, c.floats.data()); },
         [](C c) {
             return called(
                 [&] { c.program->set_uniform_4x4fv(c.renderer, c.name, c.floats.data(), 1); });
         }},
    };
    return kinds;
}

// Distinct values of the kind's scalars, none a float could hold for a double and unsigned ones
// past the signed range, so that a value taking a wrong road reads back wrong.
std::vector<double> values_of(const UniformKind& kind, double offset)
{
    // Within a row, the values stored and the values sent cannot overlap. The test moves the
    // offset by 50 between calls, while a row spreads over at most 21 (eight ints in steps of 3).
    std::vector<double> values;
    for (int k = 0; k < kind.elements * kind.scalars; ++k) {
        switch (kind.scalar) {
        // Negative numbers, so a lost sign shows. The offset is subtracted to keep them so: with
        // offset 100 the first two are -107 and -104.
        case Scalar::INT: values.push_back(-7 + 3 * k - offset); break;
        // Above 2147483647, the largest signed 32-bit value, and below the unsigned limit of
        // 4294967295. Floats of this size are 256 apart, so a detour through float would usually
        // change the number as well.
        case Scalar::UINT: values.push_back(3000000000.0 + k + offset); break;
        // Quarters of this size are exact in a float, so the numbers survive the conversion
        // unchanged and expect_held can compare for equality.
        case Scalar::FLOAT: values.push_back(0.25 + k + offset); break;
        // A third has no exact binary form, so a double that passed through a float loses digits
        // and no longer compares equal.
        case Scalar::DOUBLE: values.push_back(1.0 / 3.0 + k + offset); break;
        }
    }
    return values;
}

// a x b, column vectors: b applies first.
mat4 product(const mat4& a, const mat4& b)
{
    // Matrices are stored column after column, with element (row, column) at m[column * 4 + row].
    // Thus out.m[13], row 1 of column 3, is the sum over k of a.m[k * 4 + 1] * b.m[12 + k]. All
    // sixteen elements are written, so the initial content of out does not matter.
    mat4 out;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            out.m[column * 4 + row] = sum;
        }
    return out;
}

class CapiGpuProgramUniformsGL : public capitest::CapiGLTest {
protected:
    // A fatal failure inside open_window would by itself end just that helper. The wrapper makes
    // SetUp fail too, and GoogleTest then skips the test body instead of running it without a
    // window.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("uniforms", SIZE, SIZE)); }

    int create(const char* vertex, const char* pixel)
    {
        // EXPECT is used since a fatal assertion cannot stand in a function that returns a value.
        // A failed creation is recorded and the caller goes on, so the tests follow up with an
        // ASSERT on the program or its bind.
        int id = 0;
        EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &id, nullptr, vertex, pixel, nullptr, nullptr, nullptr,
                                          nullptr),
                  1);
        return id;
    }

    GLuint gl_program(int id) const { return hosttest::gl_program_of(window, id); }

    std::vector<float> read_uniform(int id, const char* name, size_t count) const
    {
        // Reads as floats, which suits the float and matrix uniforms. Kinds with other scalars go
        // through read_scalars.
        return hosttest::held_floats(gl_program(id), name, count);
    }

    // What the program holds for each element of the kind's uniform, read by the kind's scalar.
    void expect_held(int id, const UniformKind& kind, const std::vector<double>& expected) const
    {
        // A fatal failure in here leaves this helper and not the test, so the remaining rows of
        // the table still run.
        for (int e = 0; e < kind.elements; ++e) {
            const std::string name =
                kind.elements == 1 ? kind.uniform : kind.uniform + ("[" + std::to_string(e) + "]");
            // Looked up per element because glGetUniform returns the one element at the given
            // location, not the whole array. For da3 the names are "da3[0]" and "da3[1]".
            const GLint location = hosttest::uniform_location(gl_program(id), name.c_str());
            // The GL reports -1 for a name that is not an active uniform. Stopping here avoids
            // reading from a location that does not exist.
            ASSERT_GE(location, 0) << name;
            const std::vector<double> held = read_scalars(id, location, kind);
            // Elements lie one after another in expected: for da3, element 1 and scalar 2 give
            // index 1 * 3 + 2 = 5.
            for (int k = 0; k < kind.scalars; ++k)
                EXPECT_EQ(held[k], expected[e * kind.scalars + k]) << name << ", scalar " << k;
        }
    }

    std::vector<double> read_scalars(int id, GLint location, const UniformKind& kind) const
    {
        const GLuint program = gl_program(id);
        // The size is what counts: read_into allocates its buffer from it, and the GL writes as
        // many scalars as the uniform has, 16 for m4. A vector shorter than that would be overrun.
        std::vector<double> held(kind.scalars, -99.0);
        if (kind.scalar == Scalar::DOUBLE) {
            read_into<GLdouble>("glGetUniformdv", program, location, &held);
        } else if (kind.scalar == Scalar::FLOAT) {
            read_into<GLfloat>("glGetUniformfv", program, location, &held);
        } else if (kind.scalar == Scalar::UINT) {
            read_into<GLuint>("glGetUniformuiv", program, location, &held);
        } else {
            read_into<GLint>("glGetUniformiv", program, location, &held);
        }
        return held;
    }

    template <class T>
    static void read_into(const char* function, GLuint program, GLint location,
                          std::vector<double>* held)
    {
        using Get = void (*)(GLuint, GLint, T*);
        // The pointer type is built from T, and the compiler cannot check it against the name.
        // Each caller must pair them correctly, for example GLuint with glGetUniformuiv.
        auto get = reinterpret_cast<Get>(platform::gl_get_proc_address(function));
        std::vector<T> values(held->size(), T(0));
        get(program, location, values.data());
        // A double represents any 32-bit integer and any float exactly, so this widening adds no
        // rounding and the comparison in expect_held stays exact.
        for (size_t k = 0; k < values.size(); ++k)
            (*held)[k] = static_cast<double>(values[k]);
    }

    UniformCall call_of(int id, const UniformKind& kind, double offset) const
    {
        // The initialisers follow the order of the fields in UniformCall, so reordering that
        // struct means reordering these. The last two, the ints and floats, start empty and are
        // filled from values below.
        UniformCall call{id,
                         kind.uniform,
                         window->get_renderer(),
                         static_cast<vyk::GpuProgram*>(window->fetch_VYK_gpu_program(id)),
                         values_of(kind, offset),
                         {},
                         {}};
        for (double value : call.values) {
            call.ints.push_back(static_cast<int>(value));
            call.floats.push_back(static_cast<float>(value));
        }
        return call;
    }

    void expect_matrix(int id, const char* name, const mat4& expected) const
    {
        // Compares the sixteen floats in storage order, so a transposed matrix fails too. The
        // tolerance allows for products that were summed or rounded in a different order from
        // product() above.
        const std::vector<float> held = read_uniform(id, name, 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(held[i], expected.m[i], 1e-4f) << name << ", element " << i;
    }
};

TEST_F(CapiGpuProgramUniformsGL, StoredValueReachesTheProgramOnlyAtTheUniformBind)
{
    const int id = create(hosttest::QUAD_VERTEX_SHADER, LEVEL_PIXEL_SHADER);
    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1);
    // The GL sets uniforms to zero when it links a program. Establishing that here lets the zeros
    // read further down mean that nothing was sent.
    ASSERT_EQ(read_uniform(id, "level", 1), std::vector<float>{0.0f});

    ASSERT_EQ(QOZ_C_GpuProgram_Set_Uniform_1f(0, id, "level", 0.5f, false), 1);
    const float weights[] = {0.25f, 0.75f};
    ASSERT_EQ(QOZ_C_GpuProgram_Set_Uniform_1fv(0, id, "weights", weights, 2), 1);
    EXPECT_EQ(read_uniform(id, "level", 1), std::vector<float>{0.0f}) << "stored, not sent";
    EXPECT_EQ(read_uniform(id, "weights[1]", 1), std::vector<float>{0.0f});
    // Sends both stored values in one call: the single float and the array.
    ASSERT_EQ(qoz_gpu_program_bind_uniforms(0, id), 1);
    EXPECT_EQ(read_uniform(id, "level", 1), std::vector<float>{0.5f});
    EXPECT_EQ(read_uniform(id, "weights[0]", 1), std::vector<float>{0.25f});
    EXPECT_EQ(read_uniform(id, "weights[1]", 1), std::vector<float>{0.75f});

    ASSERT_EQ(QOZ_C_GpuProgram_Set_Uniform_1f(0, id, "level", 1.0f, true), 1);
    EXPECT_EQ(read_uniform(id, "level", 1), std::vector<float>{1.0f}) << "sent at once";
    // The read-backs show what the GL holds, and this draw shows that the shader sees it. In eight
    // bits, level 1.0 is 255, 0.25 * 255 = 63.75 becomes 64, and 0.75 * 255 = 191.25 becomes 191.
    // The two fractional channels may be one step off for rounding.
    const hosttest::Pixel drawn = hosttest::draw_quad_with(
        window->get_renderer(), static_cast<vyk::GpuProgram*>(window->fetch_VYK_gpu_program(id)),
        SIZE);
    EXPECT_EQ(drawn[0], 255);
    EXPECT_NEAR(drawn[1], 64, 1);
    EXPECT_NEAR(drawn[2], 191, 1);

    const float refused[] = {9.0f, 9.0f};
    // Bound anew so that the uniform bind below does not depend on what the draw helper left in
    // use.
    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1);
    // The return value alone would not show that the record was left untouched. The uniform bind
    // that follows would send a wrongly stored 9.0, so reading 0.75 after it rules that out for
    // weights[1].
    EXPECT_EQ(QOZ_C_GpuProgram_Set_Uniform_1fv(0, id, "weights", refused, -1), 0);
    ASSERT_EQ(qoz_gpu_program_bind_uniforms(0, id), 1);
    EXPECT_EQ(read_uniform(id, "weights[1]", 1), std::vector<float>{0.75f})
        << "a negative count changes nothing";
}

TEST_F(CapiGpuProgramUniformsGL, EveryKindReadsBackAsStoredAndAsSent)
{
    const int id = create(hosttest::QUAD_VERTEX_SHADER, EVERY_KIND_PIXEL_SHADER);
    // Zero is no valid program name in the GL. A shader that did not build stops the test here,
    // before each row reports the same cause.
    ASSERT_NE(gl_program(id), 0u);
    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1);
    // Every row stores values of its own: a float the record holds as sent already would be
    // left alone, as it must, and the row would read the last row's values.
    double offset = 0.0;
    for (const UniformKind& kind : every_uniform_kind()) {
        SCOPED_TRACE(std::string(kind.uniform) + " (" + kind.road + ")");
        // The first row stores i1 as -107 and sends it as -157. The fifth row uses i1 again with
        // offset 500 and stores -507, so what an earlier row left behind cannot pass for its own
        // value.
        offset += 100.0;
        const UniformCall stored = call_of(id, kind, offset);
        ASSERT_EQ(kind.store(stored), 1);
        ASSERT_EQ(qoz_gpu_program_bind_uniforms(0, id), 1);
        expect_held(id, kind, stored.values);

        // Shifted from the values just stored, so a send that did nothing would leave the old
        // numbers and be caught.
        const UniformCall sent = call_of(id, kind, offset + 50.0);
        ASSERT_EQ(kind.send(sent), 1);
        expect_held(id, kind, sent.values);
    }
}

TEST_F(CapiGpuProgramUniformsGL, MvpIsProjectionTimesViewTimesTheAbsoluteModel)
{
    const std::string pixel = hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
    const int id = create(MATRIX_VERTEX_SHADER, pixel.c_str());
    int camera_id = 0;
    int parent = 0;
    int child = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera_id, 60.0f, 1.0f, 0.1f, 100.0f), 1);
    ASSERT_EQ(qoz_camera_set_position(camera_id, 1.0f, 2.0f, 5.0f), 1);
    ASSERT_EQ(qoz_camera_set_lookat(camera_id, 0.0f, 0.0f, 0.0f, 1.0f), 1);
    ASSERT_EQ(qoz_object_create(&parent), 1);
    ASSERT_EQ(qoz_object_create(&child), 1);
    // The parent's offset gives the child an absolute position of (2, 1, 0) against its own (2, 0,
    // 0). This lets the checks below tell the absolute transform from the object's own one.
    ASSERT_EQ(QOZ_C_Object_Set_Position(parent, 0.0f, 1.0f, 0.0f), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(child, 2.0f, 0.0f, 0.0f), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Orientation_Euler(child, 30.0f, 45.0f, 0.0f), 1);
    ASSERT_EQ(qoz_node_add_child(parent, child), 1);
    auto* camera = static_cast<vyk::Camera*>(window->fetch_VYK_node_from_cache(camera_id));
    auto* object = static_cast<vyk::Object*>(window->fetch_VYK_node_from_cache(child));
    // The casts above do not check anything, so a failed lookup has to be caught before the
    // pointers are used.
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(object, nullptr);
    // The three matrices are copied before the exports run, so the expected values stay fixed
    // whatever those calls do to the camera or the object.
    const mat4 p = *camera->get_projection_matrix();
    const mat4 v = *camera->get_view_matrix();
    const mat4 m = object->get_absolute_transform();

    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1);
    ASSERT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix(0, id, "mvp", camera_id, child), 1);
    // The model applies first, then the view, then the projection. The rotated child and the
    // offset camera make a wrong order give a different matrix.
    expect_matrix(id, "mvp", product(p, product(v, m)));

    ASSERT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices(0, id, camera_id, "view",
                                                               "projection", child, "model"),
              1);
    expect_matrix(id, "view", v);
    expect_matrix(id, "projection", p);
    expect_matrix(id, "model", m);

    // Stored matrices wait for the uniform bind like any stored value.
    ASSERT_EQ(qoz_gpu_program_set_uniform_object_matrix(0, id, child, "model"), 1);
    // Still the absolute matrix sent by the previous call. After the uniform bind below, the
    // uniform holds the object's own transform instead, without the parent's offset.
    expect_matrix(id, "model", m);
    ASSERT_EQ(qoz_gpu_program_bind_uniforms(0, id), 1);
    expect_matrix(id, "model", object->get_transform());
}

TEST_F(CapiGpuProgramUniformsGL, AttributeLocationsAreWhatTheLinkedProgramReports)
{
    const std::string pixel = hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
    const int id = create(MATRIX_VERTEX_SHADER, pixel.c_str());
    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1);
    // In the GL, a location chosen for an attribute takes effect at the next link, which is why
    // the program is bound again before the location is queried.
    ASSERT_EQ(qoz_gpu_program_bind_vertex_attrib_location(0, id, "extra", 5), 1);
    EXPECT_EQ(qoz_gpu_program_bind_vertex_attrib_location(0, id, "missing", 5), 0)
        << "no such active attribute";
    ASSERT_EQ(qoz_gpu_program_bind(0, id), 1) << "links again with the new location";
    // A start value that is neither 5 nor -1, so a query that answered 1 without writing the
    // result would be noticed.
    int location = -7;
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_location(0, id, "extra", &location), 1);
    EXPECT_EQ(location, 5);
    // An unknown name is not an error for the query: it answers 1 and gives -1 as the location,
    // while the bind call above answers 0 for the same name.
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_location(0, id, "missing", &location), 1);
    EXPECT_EQ(location, -1);
}

TEST_F(CapiGpuProgramUniformsGL, FailedStagesCompileLogCanBeRead)
{
    int id = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &id, nullptr, hosttest::QUAD_VERTEX_SHADER,
                                      hosttest::BROKEN_PIXEL_SHADER, nullptr, nullptr, nullptr,
                                      nullptr),
              0);
    // A failed creation still leaves the program in the window's list. It is the first one there,
    // so index 0 yields the id needed to ask for its log.
    ASSERT_EQ(QOZ_C_GpuProgram_GetId_ByIndex(0, &id), 1);
    std::vector<char> log(4096, '\0');
    // One less than the buffer, which was filled with zeros, so the last byte remains a terminator
    // and the log can be read as a C string.
    ASSERT_EQ(qoz_gpu_program_get_shader_info_log(0, id, "pixel", log.data(), 4095), 1);
    // The wording of a compile log belongs to the driver, so the test looks for the offending
    // identifier and not for a whole message.
    EXPECT_NE(std::string(log.data()).find("no_such_value"), std::string::npos) << log.data();
}

}  // namespace

}  // namespace capi_gpu_program_uniforms_gl_test
