// The GPU-program functions that feed a program, on the recording renderer: which values go to
// the renderer at once and which wait in the program's uniform list, what each refuses (null
// names and values, negative counts, unknown stages, slots outside 0 to 15, pointers that are
// not live), the vertex-attribute slots, the block queries and the camera and object matrices.
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_gpu_program_uniforms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_object.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_gpu_program_uniforms_test {

namespace {

using vyk::GpuProgramUniform;
using vyk::mat4;

// a x b, column vectors: b applies first. Written out here so that the order the functions
// use is checked against something other than the engine's own product.
mat4 product(const mat4& a, const mat4& b)
{
    // Elements are stored column by column: row r of column c is m[c * 4 + r]. So out.m[12], the x
    // translation (column 3, row 0), comes from a.m[0], a.m[4], a.m[8] and a.m[12], the first row
    // of a, times b.m[12] to b.m[15].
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

// Compares with an absolute tolerance of 1e-4, because the test's product and the engine's may
// round differently. The checks are not fatal, so one run lists each wrong element, which helps to
// tell a transposed matrix from a wrong factor. The caller must know that actual points at 16
// floats.
void expect_matrix_near(const float* actual, const mat4& expected, const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected.m[i], 1e-4f) << what << ", element " << i;
}

// Gives each test a fresh program and a fresh camera in window 0. A test calls the C functions by
// id or by pointer, then looks at two places: the recording, for what reached the renderer, and
// the program's data, for what was stored. Most checks come down to which of the two changed.
class CapiGpuProgramUniforms : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        // The base has to start the core first; the window asked for on the next line comes from
        // it. A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests use these
        // pointers without checking them again.
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
        recording = hosttest::recording_of(win);
        // Only a name is given. The tests feed the program and read its records, and none of them
        // depends on what the program draws.
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &id, "fed", nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr),
                  1);
        // This is the engine's object. store->get_gpu_program(id) yields a different pointer for
        // the same id, and the pointer forms refuse that one.
        engine = static_cast<vyk::GpuProgram*>(win->fetch_VYK_gpu_program(id));
        ASSERT_NE(engine, nullptr);
        data = engine->get_data_ptr();
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera_id, 60.0f, 1.5f, 0.1f, 100.0f), 1);
        // The camera stands off all three axes, so its view matrix both turns and moves. With a
        // simpler view, a product in the wrong order could still come out right.
        ASSERT_EQ(qoz_camera_set_position(camera_id, 1.0f, 2.0f, 5.0f), 1);
        ASSERT_EQ(qoz_camera_set_lookat(camera_id, 0.0f, 0.0f, 0.0f, 1.0f), 1);
        camera = static_cast<vyk::Camera*>(win->fetch_VYK_node_from_cache(camera_id));
        ASSERT_NE(camera, nullptr);
        // Creating the program and camera may leave calls in the recording. They are dropped here,
        // since many tests compare the whole call list or expect it to be empty.
        recording->clear_calls();
    }

    // The renderer is handed the program's data, not the engine object, so expected call texts
    // must be built from this pointer.
    std::string program_arg() const { return vyk::RecordingRendererBase::arg_text(data); }

    // The records of the uniform list, keyed ones included.
    size_t stored_count() const
    {
        // Counts up to the first null slot, which relies on the records filling the list from the
        // front. The bound is tested before the slot is read, so a full list is not read past its
        // end.
        size_t count = 0;
        while (count < data->get_num_uniforms() && data->get_uniforms_list()[count])
            ++count;
        return count;
    }

    // Every 4x4 matrix the renderer is sent, by name.
    struct SentMatrix {
        std::string name;
        mat4 m;
    };
    void record_sent_matrices()
    {
        // The hook sees only calls made after it is set, so a test installs it before the first
        // update it wants to examine. It appends to the fixture's list, which tests empty by hand
        // between steps.
        recording->set_hook(
            "gpu_program_set_uniform_4x4fv",
            [this](vyk::GpuProgramData*, const char* name, const float* m, int count) {
                // One record holds one matrix. With a larger count the further matrices would go
                // unnoticed, so that is reported as a failure.
                EXPECT_EQ(count, 1);
                // The values go into a mat4 of the record's own; the pointer received belongs to
                // the caller and need not outlive the call.
                sent.push_back({name, mat4(m)});
            });
    }

    // Counts below 0 and null values store nothing; a count of 0 stores an empty array; a
    // refused call keeps what was stored before.
    template <class T>
    void expect_array_checks(const char* what, int (*set)(int, int, const char*, const T*, int),
                             const T* values)
    {
        // The label doubles as the uniform's name, so several setters can run against one program
        // without meeting each other's records. values must hold two full elements for the setter
        // under test, for example 8 ints for the 4iv form.
        EXPECT_EQ(set(0, id, what, values, -1), 0) << what << ": count -1";
        EXPECT_EQ(set(0, id, what, values, -1000000), 0) << what;
        EXPECT_EQ(set(0, id, what, nullptr, 2), 0) << what << ": null values";
        EXPECT_EQ(set(0, id, nullptr, values, 2), 0) << what << ": null name";
        // Looked up before the first accepted call, as only then does a missing record prove that
        // the four refusals created nothing.
        EXPECT_EQ(data->find_uniform(what), nullptr) << what;
        // Fatal on failure, because the next line reads through the record that this call should
        // have made.
        ASSERT_EQ(set(0, id, what, values, 0), 1) << what << ": an empty array";
        EXPECT_EQ(data->find_uniform(what)->num_elements, 0) << what;
        ASSERT_EQ(set(0, id, what, values, 2), 1) << what;
        // Runs while two elements are stored: a setter that changed the record before checking the
        // count would leave something other than 2 behind.
        EXPECT_EQ(set(0, id, what, values, -1), 0) << what;
        EXPECT_EQ(data->find_uniform(what)->num_elements, 2) << what;
    }

    // An object at (2, 0, 0), turned, under a parent at (0, 1, 0): its absolute transform
    // differs from its own.
    vyk::Object* child_object(int* child_id)
    {
        // EXPECT is used throughout, since ASSERT needs a function that returns void. A failure
        // therefore doesn't stop the helper, and callers that read through the result check it for
        // null first. The parent's id is not handed out.
        int parent = 0;
        EXPECT_EQ(qoz_object_create(&parent), 1);
        EXPECT_EQ(qoz_object_create(child_id), 1);
        EXPECT_EQ(QOZ_C_Object_Set_Position(parent, 0.0f, 1.0f, 0.0f), 1);
        EXPECT_EQ(QOZ_C_Object_Set_Position(*child_id, 2.0f, 0.0f, 0.0f), 1);
        // The turn matters for the matrix tests: a rotated model matrix gives different results
        // when it is multiplied in another order.
        EXPECT_EQ(QOZ_C_Object_Set_Orientation_Euler(*child_id, 30.0f, 45.0f, 0.0f), 1);
        EXPECT_EQ(qoz_node_add_child(parent, *child_id), 1);
        // Callers get both handles to the same object: the id for the functions that look objects
        // up, and the engine pointer for the _ptr forms.
        return static_cast<vyk::Object*>(win->fetch_VYK_node_from_cache(*child_id));
    }

    // The window that the C calls name as 0; its renderer is the recording one.
    qoz::Window3D* win = nullptr;
    vyk::RecordingRendererBase* recording = nullptr;
    // The live engine program behind id, and the pointer that the _ptr forms accept.
    vyk::GpuProgram* engine = nullptr;
    // The tests read stored uniforms, attribute slots and the linked flag straight from here, so a
    // setter's effect is checked without trusting the matching getter.
    vyk::GpuProgramData* data = nullptr;
    vyk::Camera* camera = nullptr;
    int id = 0;
    int camera_id = 0;
    // Filled by the hook of record_sent_matrices, in the order of sending; stays empty in tests
    // that don't install it.
    std::vector<SentMatrix> sent;
};

// ---- Uniform values ----

TEST_F(CapiGpuProgramUniforms, SendNowGoesToTheRendererOtherwiseTheValueWaitsInTheList)
{
    struct Case {
        const char* name;
        std::function<int(const char* name, bool send_now)> set;
        // A format whose %s takes the program's text, which is known only at run time.
        const char* sent;
        vyk::GPU_SHADER_UNIFORM stored_type;
    };
    // Neighbouring values differ, so a swapped or dropped component shows up in the call text. The
    // floats are halves, which binary holds exactly, so they print without rounding.
    const Case cases[] = {
        {"one_i",
         [&](const char* n, bool now) { return QOZ_C_GpuProgram_Set_Uniform_1i(0, id, n, 3, now); },
         "gpu_program_set_uniform_1i(%s, \"one_i\", 3)", vyk::GPU_SHADER_UNIFORM_1I},
        {"two_i",
         [&](const char* n, bool now) {
             return QOZ_C_GpuProgram_Set_Uniform_2i(0, id, n, 3, 4, now);
         },
         "gpu_program_set_uniform_2i(%s, \"two_i\", 3, 4)", vyk::GPU_SHADER_UNIFORM_2I},
        {"three_i",
         [&](const char* n, bool now) {
             return QOZ_C_GpuProgram_Set_Uniform_3i(0, id, n, 3, 4, 5, now);
         },
         "gpu_program_set_uniform_3i(%s, \"three_i\", 3, 4, 5)", vyk::GPU_SHADER_UNIFORM_3I},
        {"four_i",
         [&](const char* n, bool now) {
             return QOZ_C_GpuProgram_Set_Uniform_4i(0, id, n, 3, 4, 5, 6, now);
         },
         "gpu_program_set_uniform_4i(%s, \"four_i\", 3, 4, 5, 6)", vyk::GPU_SHADER_UNIFORM_4I},
        {"one_f",
         [&](const char* n, bool now) {
             return QOZ_C_GpuProgram_Set_Uniform_1f(0, id, n, 0.5f, now);
         },
         "gpu_program_set_uniform_1f(%s, \"one_f\", 0.5)", vyk::GPU_SHADER_UNIFORM_1F},
        {"two_f",
         [&](const char* n, bool now) {
             return qoz_gpu_program_set_uniform2f(0, id, n, 0.5f, 1.5f, now);
         },
         "gpu_program_set_uniform_2f(%s, \"two_f\", 0.5, 1.5)", vyk::GPU_SHADER_UNIFORM_2F},
        {"three_f",
         [&](const char* n, bool now) {
             return qoz_gpu_program_set_uniform3f(0, id, n, 0.5f, 1.5f, 2.5f, now);
         },
         "gpu_program_set_uniform_3f(%s, \"three_f\", 0.5, 1.5, 2.5)", vyk::GPU_SHADER_UNIFORM_3F},
        {"four_f",
         [&](const char* n, bool now) {
             return QOZ_C_GpuProgram_Set_Uniform_4f(0, id, n, 0.5f, 1.5f, 2.5f, 3.5f, now);
         },
         "gpu_program_set_uniform_4f(%s, \"four_f\", 0.5, 1.5, 2.5, 3.5)",
         vyk::GPU_SHADER_UNIFORM_4F},
    };
    for (const Case& c : cases) {
        recording->clear_calls();
        // Sending comes before storing for each name. In the other order the stored record would
        // still be there, and the check that a sent value isn't kept could not be made.
        ASSERT_EQ(c.set(c.name, true), 1) << c.name;
        // snprintf cuts a text that doesn't fit, so a longer case would fail the comparison
        // instead of writing past the buffer.
        char expected[160];
        snprintf(expected, sizeof expected, c.sent, program_arg().c_str());
        EXPECT_EQ(recording->call_texts(), std::vector<std::string>{expected});
        EXPECT_EQ(data->find_uniform(c.name), nullptr) << c.name << ": sent, not stored";

        recording->clear_calls();
        ASSERT_EQ(c.set(c.name, false), 1) << c.name;
        // An untouched renderer and a record marked as changed together show that the value is
        // still waiting to be applied.
        EXPECT_TRUE(recording->calls().empty()) << c.name;
        const GpuProgramUniform* stored = data->find_uniform(c.name);
        ASSERT_NE(stored, nullptr) << c.name;
        EXPECT_EQ(stored->type, c.stored_type) << c.name;
        EXPECT_TRUE(stored->changed) << c.name;
    }

    // Eight values are waiting by now, yet the C function makes a single renderer call that
    // carries the program's data. It does not walk the list and send the values one at a time.
    recording->clear_calls();
    ASSERT_EQ(qoz_gpu_program_bind_uniforms(0, id), 1);
    EXPECT_EQ(recording->call_texts(),
              std::vector<std::string>{"gpu_program_bind_uniforms(" + program_arg() + ")"});
    // From here on the recording answers false to this call, which shows that the C function
    // returns the renderer's result and not a fixed 1.
    recording->set_answer("gpu_program_bind_uniforms", false);
    EXPECT_EQ(qoz_gpu_program_bind_uniforms(0, id), 0) << "the renderer's answer";
}

TEST_F(CapiGpuProgramUniforms, StoringSettersKeepTheirValuesWithoutTouchingTheRenderer)
{
    // Sixteen different values, so a copy that transposed the matrix would not compare equal.
    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const int ints[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float floats[] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    // Bit 40 lies above the low 32 bits. A handle squeezed through a 32-bit integer would arrive
    // as 0, so both the single and the array setter are checked with it.
    const unsigned long long handles[] = {1ull << 40, 7};
    ASSERT_EQ(qoz_gpu_program_set_uniform_3ui(0, id, "ui", 7, 8, 9), 1);
    ASSERT_EQ(qoz_gpu_program_set_uniform_2d(0, id, "d", 0.25, 0.75), 1);
    ASSERT_EQ(qoz_gpu_program_set_uniform_1ui64(0, id, "ui64", 1ull << 40), 1);
    ASSERT_EQ(qoz_gpu_program_set_uniform_4x4_matrix(0, id, "m", m), 1);
    // The count is in elements, not numbers: 2 here takes 8 ints, and the 3fv call below takes 6
    // floats.
    ASSERT_EQ(QOZ_C_GpuProgram_Set_Uniform_4iv(0, id, "iv", ints, 2), 1);
    ASSERT_EQ(QOZ_C_GpuProgram_Set_Uniform_3fv(0, id, "fv", floats, 2), 1);
    ASSERT_EQ(qoz_gpu_program_set_uniform_1ui64v(0, id, "ui64v", handles, 2), 1);
    EXPECT_TRUE(recording->calls().empty());

    EXPECT_EQ(std::vector<unsigned>(data->find_uniform("ui")->ui_values,
                                    data->find_uniform("ui")->ui_values + 3),
              (std::vector<unsigned>{7, 8, 9}));
    EXPECT_EQ(data->find_uniform("d")->d_values[1], 0.75);
    EXPECT_EQ(data->find_uniform("ui64")->ui64_value, 1ull << 40);
    EXPECT_EQ(
        std::vector<float>(data->find_uniform("m")->m4x4f, data->find_uniform("m")->m4x4f + 16),
        std::vector<float>(m, m + 16));
    const GpuProgramUniform* iv = data->find_uniform("iv");
    EXPECT_EQ(iv->type, vyk::GPU_SHADER_UNIFORM_4IV);
    // The record keeps the element count as passed, so a reader of i_array must multiply by the
    // components of the type: 2 elements of 4 ints are 8 values.
    EXPECT_EQ(iv->num_elements, 2);
    EXPECT_EQ(std::vector<int>(iv->i_array, iv->i_array + 8), std::vector<int>(ints, ints + 8));
    const GpuProgramUniform* fv = data->find_uniform("fv");
    EXPECT_EQ(fv->type, vyk::GPU_SHADER_UNIFORM_3FV);
    EXPECT_EQ(std::vector<float>(fv->f_array, fv->f_array + 6),
              std::vector<float>(floats, floats + 6));
    EXPECT_EQ(data->find_uniform("ui64v")->ui64_array[0], 1ull << 40);
}

TEST_F(CapiGpuProgramUniforms, SettersRefuseNullNamesAndUnknownWindowsAndPrograms)
{
    // The contents don't matter, because each call that receives this matrix is meant to be
    // refused.
    const float m[16] = {};
    const int ints[] = {1};
    using Setter = std::function<int(int window, int program, const char* name)>;
    // The table covers both routes: 1i and 1f ask to send at once, the other entries store. A null
    // name or an unknown id must stop a setter on either route.
    const std::vector<std::pair<const char*, Setter>> setters = {
        {"1i", [](int w, int p,
                  const char* n) { return QOZ_C_GpuProgram_Set_Uniform_1i(w, p, n, 1, true); }},
        {"4i",
         [](int w, int p, const char* n) {
             return QOZ_C_GpuProgram_Set_Uniform_4i(w, p, n, 1, 2, 3, 4, false);
         }},
        {"1f", [](int w, int p,
                  const char* n) { return QOZ_C_GpuProgram_Set_Uniform_1f(w, p, n, 1, true); }},
        {"2f", [](int w, int p,
                  const char* n) { return qoz_gpu_program_set_uniform2f(w, p, n, 1, 2, false); }},
        {"4ui", [](int w, int p,
                   const char* n) { return qoz_gpu_program_set_uniform_4ui(w, p, n, 1, 2, 3, 4); }},
        {"1d",
         [](int w, int p, const char* n) { return qoz_gpu_program_set_uniform_1d(w, p, n, 1); }},
        {"1ui64",
         [](int w, int p, const char* n) { return qoz_gpu_program_set_uniform_1ui64(w, p, n, 1); }},
        {"4x4", [&](int w, int p,
                    const char* n) { return qoz_gpu_program_set_uniform_4x4_matrix(w, p, n, m); }},
        {"1iv", [&](int w, int p,
                    const char* n) { return QOZ_C_GpuProgram_Set_Uniform_1iv(w, p, n, ints, 1); }},
        {"subroutine",
         [](int w, int p, const char* n) {
             // Stage 1 and the subroutine name are acceptable, which leaves the name, program or
             // window under test as the only reason to refuse.
             return qoz_gpu_program_set_uniform_subroutine(w, p, 1, n, "pick");
         }},
    };
    for (const auto& [what, set] : setters) {
        EXPECT_EQ(set(0, id, nullptr), 0) << what << ": a null name";
        EXPECT_EQ(set(0, id + 1000, "u"), 0) << what << ": an unknown program";
        // This id does exist, but belongs to another kind of node. Finding something under the id
        // is not enough; the setter has to check that it is a program.
        EXPECT_EQ(set(0, camera_id, "u"), 0) << what << ": a camera's id";
        EXPECT_EQ(set(99, id, "u"), 0) << what << ": an unknown window";
    }
    // Checked once after the 40 calls (10 setters with 4 bad inputs each): a refused setter must
    // leave neither a record nor a renderer call.
    EXPECT_EQ(stored_count(), 0u);
    EXPECT_TRUE(recording->calls().empty());
}

TEST_F(CapiGpuProgramUniforms, MatrixSetterAnswersZeroWhenItSetsNothing)
{
    // A translation by (4, 5, 6), held in elements 12 to 14 as the matrices here store it.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    EXPECT_EQ(qoz_gpu_program_set_uniform_4x4_matrix(0, id + 1000, "m", m), 0) << "no program";
    EXPECT_EQ(qoz_gpu_program_set_uniform_4x4_matrix(0, id, nullptr, m), 0) << "no name";
    EXPECT_EQ(qoz_gpu_program_set_uniform_4x4_matrix(0, id, "m", nullptr), 0) << "no matrix";
    // Must come before the good call, which uses the same name and would hide a record left by a
    // refusal.
    EXPECT_EQ(stored_count(), 0u);
    ASSERT_EQ(qoz_gpu_program_set_uniform_4x4_matrix(0, id, "m", m), 1);
    // The 4 stays at index 12; a setter that transposed its input would have moved it to index 3.
    EXPECT_EQ(data->find_uniform("m")->m4x4f[12], 4.0f);
}

TEST_F(CapiGpuProgramUniforms, ArraySettersRefuseNegativeCountsAndNullValues)
{
    // Eight values are what the widest setters read: expect_array_checks passes a count of 2,
    // which is 2 x 4 numbers for 4iv and 4fv.
    const int ints[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float floats[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned long long handles[] = {1, 2};
    using IntArray = int (*)(int, int, const char*, const int*, int);
    using FloatArray = int (*)(int, int, const char*, const float*, int);
    const std::pair<const char*, IntArray> int_arrays[] = {
        {"1iv", QOZ_C_GpuProgram_Set_Uniform_1iv},
        {"2iv", QOZ_C_GpuProgram_Set_Uniform_2iv},
        {"3iv", QOZ_C_GpuProgram_Set_Uniform_3iv},
        {"4iv", QOZ_C_GpuProgram_Set_Uniform_4iv},
    };
    const std::pair<const char*, FloatArray> float_arrays[] = {
        {"1fv", QOZ_C_GpuProgram_Set_Uniform_1fv},
        {"2fv", QOZ_C_GpuProgram_Set_Uniform_2fv},
        {"3fv", QOZ_C_GpuProgram_Set_Uniform_3fv},
        {"4fv", QOZ_C_GpuProgram_Set_Uniform_4fv},
    };
    for (const auto& [what, set] : int_arrays)
        expect_array_checks(what, set, ints);
    for (const auto& [what, set] : float_arrays)
        expect_array_checks(what, set, floats);
    // The template takes T from both the setter and the array, so the array's type has to match
    // the setter's parameter exactly.
    expect_array_checks("1ui64v", qoz_gpu_program_set_uniform_1ui64v, handles);
    EXPECT_TRUE(recording->calls().empty());
}

TEST_F(CapiGpuProgramUniforms, SubroutineStagesOutsideZeroToFiveAreRefused)
{
    // -1 and 6 are the first values on either side of the accepted range, where a check that is
    // off by one would show.
    for (int stage : {-1, 6, 7, 1000}) {
        EXPECT_EQ(qoz_gpu_program_set_uniform_subroutine(0, id, stage, "shade", "flat"), 0)
            << stage;
    }
    EXPECT_EQ(stored_count(), 0u);
    EXPECT_EQ(qoz_gpu_program_set_uniform_subroutine(0, id, 1, "shade", nullptr), 0);
    for (int stage = 0; stage <= 5; ++stage) {
        // A separate name per stage, shade0 to shade5, keeps six records side by side instead of
        // replacing one again and again.
        const std::string uniform = "shade" + std::to_string(stage);
        ASSERT_EQ(qoz_gpu_program_set_uniform_subroutine(0, id, stage, uniform.c_str(), "flat"), 1)
            << stage;
        const GpuProgramUniform* stored = data->find_uniform(uniform.c_str());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->subroutine_stage, stage);
        EXPECT_STREQ(stored->subroutine_name, "flat");
        // The count is kept per stage. If the stages shared one counter, it would already read 2
        // at stage 1.
        EXPECT_EQ(data->num_subroutine_uniforms[stage], 1u);
    }
    EXPECT_TRUE(recording->calls().empty()) << "applied at the next uniform bind";
}

TEST_F(CapiGpuProgramUniforms, PointerFormsStoreWithoutRendererAndRefuseWhatIsNotLive)
{
    vyk::Renderer* renderer = win->get_renderer();
    // The renderer argument takes the place of the send_now flag: null stores the value in the
    // program, while a live renderer is sent it at once and nothing is stored.
    ASSERT_EQ(QOZ_C_GpuProgram_Set_Uniform_1f_ptr(nullptr, engine, "stored", 0.5f), 1);
    ASSERT_NE(data->find_uniform("stored"), nullptr);
    EXPECT_TRUE(recording->calls().empty());
    ASSERT_EQ(qoz_gpu_program_set_uniform3f_ptr(renderer, engine, "sent", 1, 2, 3), 1);
    EXPECT_EQ(recording->call_texts(),
              std::vector<std::string>{"gpu_program_set_uniform_3f(" + program_arg() +
                                       ", \"sent\", 1, 2, 3)"});
    EXPECT_EQ(data->find_uniform("sent"), nullptr);
    // Drops the call just checked, so that the empty recording expected at the end speaks for the
    // refusals alone.
    recording->clear_calls();

    // A pointer that was valid once. The functions have to turn it down by its address, since
    // reading through it would touch freed memory.
    auto* dead = new vyk::GpuProgram;
    delete dead;
    int stack_value = 0;
    // The last two are live objects of the wrong sort: an engine camera, and the scene's own
    // object for this very program. Being a known pointer is therefore not enough to pass as an
    // engine program.
    void* const bad_programs[] = {nullptr, dead, camera, store->get_gpu_program(id)};
    // Null is left out of this list because it is a valid renderer argument that means storing.
    void* const bad_renderers[] = {&stack_value, engine};
    using PtrForm = std::function<int(void* renderer, void* program, const char* name)>;
    const PtrForm forms[] = {
        [](void* r, void* p, const char* n) {
            return QOZ_C_GpuProgram_Set_Uniform_1i_ptr(r, p, n, 1);
        },
        [](void* r, void* p, const char* n) {
            return QOZ_C_GpuProgram_Set_Uniform_1f_ptr(r, p, n, 1);
        },
        [](void* r, void* p, const char* n) {
            return qoz_gpu_program_set_uniform2f_ptr(r, p, n, 1, 2);
        },
        [](void* r, void* p, const char* n) {
            return qoz_gpu_program_set_uniform3f_ptr(r, p, n, 1, 2, 3);
        },
        [](void* r, void* p, const char* n) {
            return QOZ_C_GpuProgram_Set_Uniform_4f_ptr(r, p, n, 1, 2, 3, 4);
        },
    };
    for (const PtrForm& form : forms) {
        for (void* program : bad_programs) {
            // Each bad program is tried on both routes, since sending and storing must check the
            // program alike.
            EXPECT_EQ(form(renderer, program, "u"), 0);
            EXPECT_EQ(form(nullptr, program, "u"), 0);
        }
        // A bad renderer is an error and must not be treated like null; a form that fell back to
        // storing would leave the record "u", which the last check looks for.
        for (void* bad : bad_renderers)
            EXPECT_EQ(form(bad, engine, "u"), 0);
        EXPECT_EQ(form(renderer, engine, nullptr), 0);
    }
    EXPECT_TRUE(recording->calls().empty());
    EXPECT_EQ(data->find_uniform("u"), nullptr);
}

TEST_F(CapiGpuProgramUniforms, KeyedValuesReplaceTheEntryOfTheirKey)
{
    // Key 7 is set twice and key 8 once, and two records remain: the second call overwrites the
    // first value, so 7 reads back as 2.
    ASSERT_EQ(qoz_gpu_program_gpu_buffer_set_uniform_1i(0, id, 7, 1), 1);
    ASSERT_EQ(qoz_gpu_program_gpu_buffer_set_uniform_1i(0, id, 7, 2), 1);
    ASSERT_EQ(qoz_gpu_program_gpu_buffer_set_uniform_4f(0, id, 8, 1, 2, 3, 4), 1);
    ASSERT_EQ(stored_count(), 2u);
    // Keyed records share the list with the named ones but have no name to search by, so they are
    // looked up by their key.
    EXPECT_EQ(data->find_uniform_v2(7)->i_values[0], 2);
    EXPECT_EQ(data->find_uniform_v2(8)->f_values[3], 4.0f);
    ASSERT_EQ(qoz_gpu_program_gpu_buffer_set_uniform_1f(0, id, 9, 0.5f), 1);
    EXPECT_EQ(data->find_uniform_v2(9)->f_values[0], 0.5f);
    EXPECT_EQ(qoz_gpu_program_gpu_buffer_set_uniform_1f(0, id + 1000, 9, 0.5f), 0);
    EXPECT_TRUE(recording->calls().empty());
}

TEST_F(CapiGpuProgramUniforms, BindlessTextureUniformTakesTheTexturesHandle)
{
    qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
    ASSERT_NE(node, nullptr);
    // The setter gets only an id and has to find the texture from it, so the node joins the window
    // before its id is used.
    ASSERT_TRUE(win->add_scene_node(node));
    auto* texture = static_cast<vyk::Texture*>(node->get_VYK_node());
    ASSERT_NE(texture, nullptr);
    // A texture without a handle is not an error: the call answers 1 and the record holds 0. The
    // return value alone doesn't tell a caller whether the texture has a handle.
    ASSERT_EQ(qoz_gpu_program_set_uniform_1ui64_bindless_texture(0, id, "before", node->getid()),
              1);
    EXPECT_EQ(data->find_uniform("before")->ui64_value, 0u) << "not resident yet";
    // The handle is written straight into the texture's data, with no renderer call needed to
    // obtain one. It is wider than 32 bits: cut short it would read 0x34567890, and the check
    // below would fail.
    texture->get_data_ptr()->bindless_handle = 0x1234567890ull;
    ASSERT_EQ(qoz_gpu_program_set_uniform_1ui64_bindless_texture(0, id, "handle", node->getid()),
              1);
    const GpuProgramUniform* stored = data->find_uniform("handle");
    EXPECT_EQ(stored->type, vyk::GPU_SHADER_UNIFORM_1UI64);
    EXPECT_EQ(stored->ui64_value, 0x1234567890ull);

    EXPECT_EQ(qoz_gpu_program_set_uniform_1ui64_bindless_texture(0, id, "u", id), 0)
        << "a program is no texture";
    EXPECT_EQ(qoz_gpu_program_set_uniform_1ui64_bindless_texture(0, id, nullptr, node->getid()), 0);
    EXPECT_EQ(qoz_gpu_program_set_uniform_1ui64_bindless_texture(0, id + 1000, "u", node->getid()),
              0);
    EXPECT_EQ(data->find_uniform("u"), nullptr);
}

// ---- Vertex-attribute slots ----

TEST_F(CapiGpuProgramUniforms, AttributeSlotsTakeGenericOrNamedDefaults)
{
    char name[128] = {};
    // The last argument picks the naming: with 0, slots 0 and 15 both read back as generic names
    // made from the slot number.
    ASSERT_EQ(qoz_gpu_program_init_vertex_attribs_name_and_loc(0, id, 0), 1);
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_name(0, id, 0, name), 1);
    EXPECT_STREQ(name, "qoz3d_Attrib0");
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_name(0, id, 15, name), 1);
    EXPECT_STREQ(name, "qoz3d_Attrib15");
    // With 1 the defaults are written again over the first set. Slot 8 gets a name of its own
    // while slot 9 keeps the generic one, which pins down where the named slots end.
    ASSERT_EQ(qoz_gpu_program_init_vertex_attribs_name_and_loc(0, id, 1), 1);
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_name(0, id, 0, name), 1);
    EXPECT_STREQ(name, "qoz3d_Position");
    memset(name, 0, sizeof name);
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_name(0, id, 8, name), 1);
    EXPECT_STREQ(name, "qoz3d_Instance_Misc");
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_name(0, id, 9, name), 1);
    EXPECT_STREQ(name, "qoz3d_Attrib9");
    // The defaults also give a location, here the same number as the slot.
    EXPECT_EQ(data->get_vertex_attrib_location(9), 9);
    EXPECT_EQ(qoz_gpu_program_init_vertex_attribs_name_and_loc(0, id + 1000, 1), 0);
}

TEST_F(CapiGpuProgramUniforms, AttributeSlotsOutsideZeroToFifteenAreRefused)
{
    // Setting an attribute fills in the name and makes the location equal to the slot; slot 15 is
    // the last one accepted.
    ASSERT_EQ(qoz_gpu_program_set_vertex_attrib(0, id, "last", 15), 1);
    EXPECT_STREQ(data->get_vertex_attrib_name(15), "last");
    EXPECT_EQ(data->get_vertex_attrib_location(15), 15);
    // OpenGL applies attribute locations only when a program is linked, so a changed slot has no
    // effect until the program is linked once more.
    EXPECT_FALSE(data->linked) << "linked again at the next binding";
    for (int slot : {-1, 16, 1000})
        EXPECT_EQ(qoz_gpu_program_set_vertex_attrib(0, id, "outside", slot), 0) << slot;
    EXPECT_EQ(qoz_gpu_program_set_vertex_attrib(0, id, nullptr, 2), 0);
    EXPECT_EQ(qoz_gpu_program_set_vertex_attrib(0, id, "", 2), 0);

    ASSERT_EQ(qoz_gpu_program_set_vertex_attrib(0, id, "moved", 3), 1);
    // Moves the location away from the slot number. While both were 3, a rename that reset the
    // location to its slot would go unnoticed.
    ASSERT_TRUE(data->set_vertex_attrib_location(3, 7));
    ASSERT_EQ(qoz_gpu_program_set_vertex_attrib_name(0, id, 3, "renamed"), 1);
    EXPECT_STREQ(data->get_vertex_attrib_name(3), "renamed");
    EXPECT_EQ(data->get_vertex_attrib_location(3), 7) << "renaming keeps the location";
    EXPECT_EQ(qoz_gpu_program_set_vertex_attrib_name(0, id, 16, "outside"), 0);
    EXPECT_EQ(qoz_gpu_program_set_vertex_attrib_name(0, id, 3, ""), 0);
    EXPECT_STREQ(data->get_vertex_attrib_name(3), "renamed");

    // Copied as strncpy does over 127 characters: zeros after the name, the 128th byte is the
    // caller's.
    char name[128];
    // The filler shows which bytes the getter writes. "renamed" takes bytes 0 to 6, zeros follow
    // up to byte 126, and byte 127 keeps its '#'. A caller needs room for 127 bytes and, as
    // strncpy adds no zero when the name fills them, should set the last byte itself.
    memset(name, '#', sizeof name);
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_name(0, id, 3, name), 1);
    EXPECT_STREQ(name, "renamed");
    EXPECT_EQ(name[126], '\0');
    EXPECT_EQ(name[127], '#');
    EXPECT_EQ(qoz_gpu_program_get_vertex_attrib_name(0, id, 16, name), 0);
    EXPECT_EQ(qoz_gpu_program_get_vertex_attrib_name(0, id, 3, nullptr), 0);
    EXPECT_EQ(qoz_gpu_program_get_vertex_attrib_name(0, id + 1000, 3, name), 0);
}

TEST_F(CapiGpuProgramUniforms, GenericAttributeStateAndLocationsGoThroughTheRenderer)
{
    int state = -1;
    // 5 goes in and 1 comes back: the state is read as on or off, not as the number that was
    // passed.
    ASSERT_EQ(qoz_gpu_program_set_generic_vertex_attribs_state(0, id, 5), 1);
    ASSERT_EQ(qoz_gpu_program_get_generic_vertex_attribs_state(0, id, &state), 1);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(qoz_gpu_program_set_generic_vertex_attribs_state(0, id, 0), 1);
    ASSERT_EQ(qoz_gpu_program_get_generic_vertex_attribs_state(0, id, &state), 1);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(qoz_gpu_program_get_generic_vertex_attribs_state(0, id, nullptr), 0);
    EXPECT_EQ(qoz_gpu_program_set_generic_vertex_attribs_state(0, id + 1000, 1), 0);

    // No answer has been set for this call yet, and the recording reports success by default; the
    // next lines set false to see the failure passed on.
    ASSERT_EQ(qoz_gpu_program_bind_vertex_attrib_location(0, id, "normal", 4), 1);
    recording->set_answer("gpu_program_bind_vertex_attrib_location", false);
    EXPECT_EQ(qoz_gpu_program_bind_vertex_attrib_location(0, id, "missing", 4), 0);
    recording->set_answer("gpu_program_get_vertex_attrib_location", 6);
    // A value that differs from the scripted answer, so the check below proves that the location
    // was written.
    int location = -5;
    ASSERT_EQ(qoz_gpu_program_get_vertex_attrib_location(0, id, "normal", &location), 1);
    EXPECT_EQ(location, 6);
    EXPECT_EQ(qoz_gpu_program_get_vertex_attrib_location(0, id, "normal", nullptr), 0);
    // Compares everything recorded since SetUp. The state calls above left no entry, and neither
    // did the query with a null location, which is refused before the renderer is asked; of the
    // four location calls, three appear.
    EXPECT_EQ(recording->call_texts(),
              (std::vector<std::string>{
                  "gpu_program_bind_vertex_attrib_location(" + program_arg() + ", \"normal\", 4)",
                  "gpu_program_bind_vertex_attrib_location(" + program_arg() + ", \"missing\", 4)",
                  "gpu_program_get_vertex_attrib_location(" + program_arg() + ", \"normal\")"}));
}

// ---- Blocks ----

TEST_F(CapiGpuProgramUniforms, BlockQueriesAnswerWhatTheRendererReports)
{
    recording->set_answer("gpu_program_get_uniform_block_size", size_t(256));
    unsigned long size = 0;
    ASSERT_EQ(qoz_gpu_program_get_uniform_block_size(0, id, "Lights", 0xFFFFFFFFu, &size), 1);
    EXPECT_EQ(size, 256u);
    // The result has nowhere to go, so the query is refused even though the renderer has an answer
    // ready.
    EXPECT_EQ(qoz_gpu_program_get_uniform_block_size(0, id, "Lights", 0, nullptr), 0);

    recording->set_answer("gpu_program_get_uniform_block_index", 3u);
    recording->set_answer("gpu_program_get_shader_storage_block_index", 5u);
    struct Case {
        const char* kind;
        unsigned int index;
    };
    // The kind decides which renderer query is used, and the different answers 3 and 5 tell the
    // two apart. A kind that is neither still answers 1 and yields 0xFFFFFFFF, so callers have to
    // look at the index and not only at the return value.
    const Case kinds[] = {{"GL_UNIFORM_BLOCK", 3}, {"SHADER_STORAGE", 5}, {"BUFFER", 0xFFFFFFFFu}};
    for (const Case& c : kinds) {
        // Reset for each kind, so that an index left over from the kind before can't pass as this
        // one's result.
        unsigned int index = 77;
        ASSERT_EQ(qoz_gpu_program_get_interface_block_index(0, id, c.kind, "Block", &index), 1)
            << c.kind;
        EXPECT_EQ(index, c.index) << c.kind;
    }
    unsigned int index = 77;
    EXPECT_EQ(qoz_gpu_program_get_interface_block_index(0, id, nullptr, "Block", &index), 0);
    EXPECT_EQ(qoz_gpu_program_get_interface_block_index(0, id, "UNIFORM", nullptr, &index), 0);
    EXPECT_EQ(qoz_gpu_program_get_interface_block_index(0, id, "UNIFORM", "Block", nullptr), 0);
    // Still the starting value: a refused query leaves the caller's variable alone.
    EXPECT_EQ(index, 77u);

    // The two binding functions hand on the renderer's result: the uniform block call succeeds
    // with no answer set, and the storage block call fails once its answer is set to false.
    EXPECT_EQ(qoz_gpu_program_set_uniform_block_binding(0, id, 1, 2), 1);
    recording->set_answer("gpu_program_set_shader_storage_block_binding", false);
    EXPECT_EQ(qoz_gpu_program_set_shader_storage_block_binding(0, id, 1, 2), 0);
    recording->set_answer("gpu_program_get_uniform_sizes_and_offsets", true);
    int block_size = 0;
    int offset = 0;
    EXPECT_EQ(qoz_gpu_program_get_uniform_size_and_offset(0, id, "u", &block_size, &offset), 1);
    EXPECT_EQ(qoz_gpu_program_get_uniform_size_and_offset(0, id, nullptr, &block_size, &offset), 0);
    int stride = 0;
    // No answer was set for this query, and it comes back as 0, unlike the block binding above,
    // which succeeds without one.
    EXPECT_EQ(qoz_gpu_program_get_uniform_array_stride(0, id, "u", &stride), 0)
        << "the renderer's answer";
    EXPECT_EQ(qoz_gpu_program_set_uniform_block_binding(0, id + 1000, 1, 2), 0);
}

// ---- Matrices ----

TEST_F(CapiGpuProgramUniforms, CameraAndObjectMatricesAreStoredUnderTheirNames)
{
    int child_id = 0;
    vyk::Object* child = child_object(&child_id);
    ASSERT_NE(child, nullptr);
    // A null name leaves out its half of the pair: only the projection is stored here, and no
    // record with an empty name appears for the view.
    ASSERT_EQ(qoz_gpu_program_set_uniform_camera_matrices(0, id, camera_id, nullptr, "proj"), 1);
    EXPECT_EQ(data->find_uniform(""), nullptr);
    expect_matrix_near(data->find_uniform("proj")->m4x4f, *camera->get_projection_matrix(),
                       "projection");
    ASSERT_EQ(qoz_gpu_program_set_uniform_camera_matrices(0, id, camera_id, "view", nullptr), 1);
    expect_matrix_near(data->find_uniform("view")->m4x4f, *camera->get_view_matrix(), "view");
    // This setter stores the transform relative to the parent. For the child that is a position of
    // (2, 0, 0), while its absolute transform puts it at (2, 1, 0); the update functions in the
    // tests below use the absolute one.
    ASSERT_EQ(qoz_gpu_program_set_uniform_object_matrix(0, id, child_id, "model"), 1);
    expect_matrix_near(data->find_uniform("model")->m4x4f, child->get_transform(),
                       "the object's own transform");
    EXPECT_TRUE(recording->calls().empty());

    // Ids of the wrong kind are refused here, whereas the update function that takes separate
    // view, projection and model names skips an unknown camera id and goes on.
    EXPECT_EQ(qoz_gpu_program_set_uniform_camera_matrices(0, id, child_id, "v", "p"), 0)
        << "an object is no camera";
    EXPECT_EQ(qoz_gpu_program_set_uniform_object_matrix(0, id, id, "m"), 0);
    EXPECT_EQ(qoz_gpu_program_set_uniform_object_matrix(0, id + 1000, child_id, "m"), 0);
}

TEST_F(CapiGpuProgramUniforms, ModelViewProjectionIsSentWithTheOrderPTimesVTimesM)
{
    int child_id = 0;
    vyk::Object* child = child_object(&child_id);
    ASSERT_NE(child, nullptr);
    record_sent_matrices();
    const mat4 p = *camera->get_projection_matrix();
    const mat4 v = *camera->get_view_matrix();
    // The absolute transform, because the product must include the parent's offset of (0, 1, 0).
    const mat4 m = child->get_absolute_transform();

    // Unlike the stored camera and object matrices, this one goes to the renderer at once; there
    // is no flag to choose.
    ASSERT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix(0, id, "mvp", camera_id, child_id), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "mvp");
    // With column vectors the rightmost factor applies first: the model matrix takes a point into
    // the world, the view into the camera's space and the projection into clip space.
    expect_matrix_near(sent[0].m.m, product(p, product(v, m)), "P x V x M");

    sent.clear();
    vyk::Renderer* renderer = win->get_renderer();
    // Leaving out the object is the same as using an identity model matrix. The camera has no such
    // default: a null one is refused.
    ASSERT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix_ptr(renderer, engine, "pv", camera, nullptr), 1);
    ASSERT_EQ(sent.size(), 1u);
    expect_matrix_near(sent[0].m.m, product(p, v), "a null object leaves P x V");
    ASSERT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix_ptr(nullptr, engine, "kept", camera, child), 1);
    ASSERT_NE(data->find_uniform("kept"), nullptr) << "without a renderer the matrix is stored";
    expect_matrix_near(data->find_uniform("kept")->m4x4f, product(p, product(v, m)), "stored");

    // Emptied so that the final check covers only the three refused calls.
    sent.clear();
    EXPECT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix(0, id, nullptr, camera_id, child_id), 0);
    EXPECT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix(0, id, "mvp", child_id, child_id), 0);
    // The id names a program, not an object. It is refused and not treated like the null object of
    // the pointer form, which would have sent P x V.
    EXPECT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix(0, id, "mvp", camera_id, id), 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(CapiGpuProgramUniforms, MatrixPointerFormsRefusePointersThatAreNotLive)
{
    int child_id = 0;
    vyk::Object* child = child_object(&child_id);
    vyk::Renderer* renderer = win->get_renderer();
    // The scene's node for the camera, as opposed to the engine's camera that the pointer forms
    // expect.
    void* scene_camera = store->get_node(camera_id);
    ASSERT_NE(scene_camera, nullptr);
    auto* dead = new vyk::Camera;
    delete dead;
    record_sent_matrices();

    void* const bad_cameras[] = {nullptr, dead, scene_camera, child};
    for (void* bad : bad_cameras)
        EXPECT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix_ptr(renderer, engine, "mvp", bad, child), 0);
    // Null is missing on purpose from this list: both functions accept it as "no object".
    void* const bad_objects[] = {dead, scene_camera, engine};
    for (void* bad : bad_objects) {
        EXPECT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix_ptr(renderer, engine, "mvp", camera, bad), 0);
        // The camera and the names are fine here, so a function that sent as it went would already
        // have sent the view and projection. The empty list checked further down shows that the
        // object is examined before anything is sent.
        EXPECT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr(renderer, engine, camera,
                                                                       "v", "p", bad, "m"),
                  0);
    }
    // Null is not tried with these two, since this function takes a null camera as "skip the
    // camera"; the MVP form above refuses it.
    for (void* bad : {static_cast<void*>(dead), scene_camera}) {
        EXPECT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr(renderer, engine, bad, "v",
                                                                       "p", child, "m"),
                  0);
    }
    void* const bad_programs[] = {nullptr, camera, store->get_gpu_program(id)};
    for (void* bad : bad_programs) {
        EXPECT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix_ptr(renderer, bad, "mvp", camera, child), 0);
        EXPECT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr(renderer, bad, camera, "v",
                                                                       "p", child, "m"),
                  0);
    }
    int stack_value = 0;
    EXPECT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix_ptr(&stack_value, engine, "mvp", camera, child),
              0);
    EXPECT_EQ(QOZ_C_GpuProgram_Update_MVP_Matrix_ptr(renderer, engine, nullptr, camera, child), 0);
    // These two checks cover the refusals above on both routes: no matrix was sent, and none was
    // stored instead.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(stored_count(), 0u);

    // The names are given, but without a camera or an object there is nothing to send for them.
    // That counts as success, so 1 doesn't mean that a matrix went out.
    ASSERT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr(renderer, engine, nullptr, "v",
                                                                   "p", nullptr, "m"),
              1)
        << "a null camera and object are skipped";
    EXPECT_TRUE(sent.empty());
}

TEST_F(CapiGpuProgramUniforms, ViewProjectionAndModelFollowTheirNames)
{
    int child_id = 0;
    vyk::Object* child = child_object(&child_id);
    record_sent_matrices();
    // Returns the names sent since the last call and empties the list, so each step below sees
    // only its own matrices. Checks on the matrices themselves have to come before it.
    auto names = [this] {
        std::vector<std::string> out;
        for (const SentMatrix& s : sent)
            out.push_back(s.name);
        sent.clear();
        return out;
    };
    ASSERT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices(0, id, camera_id, "view", "proj",
                                                               child_id, "model"),
              1);
    ASSERT_EQ(sent.size(), 3u);
    expect_matrix_near(sent[0].m.m, *camera->get_view_matrix(), "view");
    expect_matrix_near(sent[1].m.m, *camera->get_projection_matrix(), "projection");
    // The model matrix includes the parent here, in contrast to
    // qoz_gpu_program_set_uniform_object_matrix, which stores the object's own transform.
    expect_matrix_near(sent[2].m.m, child->get_absolute_transform(), "the absolute transform");
    EXPECT_EQ(names(), (std::vector<std::string>{"view", "proj", "model"}));

    // An empty name skips just that matrix: neither view nor model is sent, but the projection
    // still goes.
    ASSERT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices(0, id, camera_id, "", "proj",
                                                               child_id, ""),
              1);
    EXPECT_EQ(names(), std::vector<std::string>{"proj"}) << "an empty view name sends the "
                                                            "projection alone";
    // Null and empty differ for the view name: null drops the projection as well, even though
    // "proj" is given. For the model name both simply leave the model out.
    ASSERT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices(0, id, camera_id, nullptr, "proj",
                                                               child_id, nullptr),
              1);
    EXPECT_TRUE(names().empty()) << "the projection goes only with a view name";
    // By id, a camera that can't be found costs only its own two matrices and the call still
    // answers 1. The pointer form is stricter and answers 0 for a bad camera pointer without
    // sending the model.
    ASSERT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices(0, id, camera_id + 1000, "view",
                                                               "proj", child_id, "model"),
              1);
    EXPECT_EQ(names(), std::vector<std::string>{"model"}) << "an unknown camera is skipped";
    EXPECT_EQ(QOZ_C_GpuProgram_Update_Model_View_Proj_Matrices(0, id + 1000, camera_id, "view",
                                                               "proj", child_id, "model"),
              0);
    EXPECT_TRUE(names().empty());
}

TEST_F(CapiGpuProgramUniforms, ShadowTextureMatrixIsBiasTimesLightTimesInverseView)
{
    // The light gets its own lens and position, so using the viewer's matrices in place of the
    // light's would change the result.
    int light_id = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&light_id, 45.0f, 1.0f, 1.0f, 50.0f), 1);
    ASSERT_EQ(qoz_camera_set_position(light_id, -3.0f, 6.0f, 2.0f), 1);
    ASSERT_EQ(qoz_camera_set_lookat(light_id, 0.0f, 0.0f, 0.0f, 1.0f), 1);
    auto* light = static_cast<vyk::Camera*>(win->fetch_VYK_node_from_cache(light_id));
    // Maps x and y from the clip range -1 to 1 onto texture coordinates 0 to 1: -1 gives -0.5 +
    // 0.5 = 0, and 1 gives 0.5 + 0.5 = 1. The last four arguments are the translation column. z is
    // left as it is.
    const mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1);
    const mat4 light_part =
        product(bias, product(*light->get_projection_matrix(), *light->get_view_matrix()));

    // The ids come in another order than elsewhere: viewer camera, light camera, then program. A
    // viewer that isn't found only removes the inverse view from the product, and a null name
    // selects the default one.
    ASSERT_EQ(qoz_gpu_program_shadow_mapping_set_texture_matrix(0, camera_id + 1000, light_id, id,
                                                                nullptr),
              1);
    ASSERT_NE(data->find_uniform("VYK_TextureMatrix"), nullptr) << "the default name";
    expect_matrix_near(data->find_uniform("VYK_TextureMatrix")->m4x4f, light_part,
                       "no viewer camera: no inverse view");

    ASSERT_EQ(
        qoz_gpu_program_shadow_mapping_set_texture_matrix(0, camera_id, light_id, id, "shadow"), 1);
    // A copy, because inverse() changes the matrix it is called on; inverting through the camera's
    // pointer would alter the camera's own view.
    mat4 inverse_view = *camera->get_view_matrix();
    inverse_view.inverse();
    // The inverse view stands rightmost and so applies first: it takes a position from the
    // viewer's space back to the world, where the light's view, projection and the bias take over.
    expect_matrix_near(data->find_uniform("shadow")->m4x4f, product(light_part, inverse_view),
                       "with the viewer's inverse view");

    // The answer is 1 even though no program was found, so the return value doesn't tell a caller
    // that the matrix was stored.
    EXPECT_EQ(qoz_gpu_program_shadow_mapping_set_texture_matrix(0, camera_id, light_id, id + 1000,
                                                                "none"),
              1)
        << "without the program nothing is stored";
    // The program's id stands in for the light. Unlike the viewer, the light can't be left out,
    // since the matrix is built from its projection and view.
    EXPECT_EQ(qoz_gpu_program_shadow_mapping_set_texture_matrix(0, camera_id, id, id, "none"), 0)
        << "the light camera is needed";
    EXPECT_EQ(data->find_uniform("none"), nullptr);
}

}  // namespace

}  // namespace capi_gpu_program_uniforms_test
