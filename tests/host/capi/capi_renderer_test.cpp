// The script API's renderer functions on the recording renderer: which operations each one
// reaches with which values, which window or pointer it acts on, and how it reports what the
// renderer answers.
#include "host/capi/capi_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_renderer_test {

namespace {

using capitest::on_other_thread;
using capitest::StartedCore;
using hosttest::recording_of;
using qoz::Window3D;
using Texts = std::vector<std::string>;

// Fixture for the tests here: each one starts with one window, win, whose renderer writes down the
// operations it is asked for instead of drawing. A test calls a script function, then compares
// calls() with the exact list it expects, so a missing, extra or reordered operation fails it as
// much as a wrong value does.
class CapiRenderer : public StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use win
        // without checking it again.
        ASSERT_NE(win, nullptr);
        // Whatever was recorded while the window was being made is dropped, so that a test's first
        // comparison holds its own calls alone.
        recording_of(win)->clear_calls();
    }

    // The operations recorded since the last clear_calls(), oldest first, as text with their
    // arguments. The list grows until it is cleared, which is why loops clear it before each case.
    Texts calls() const { return recording_of(win)->call_texts(); }

    // Set back to null by the test that kills the window, so no stale pointer is left; calls() has
    // no window to read from after that.
    Window3D* win = nullptr;
};

// Four different values, so a swapped component shows in the recorded text. Each is an exact
// binary fraction, so it prints as 0.25, 0.5, 0.75 and 1 with no rounding digits.
const float RGBA[4] = {0.25f, 0.5f, 0.75f, 1.0f};

// One row of the state table: a script function with its arguments fixed, and what it must make
// the renderer do. Only the window id is left open, so that the same row can be run with 0, with a
// real id and with an id that names no window.
struct Forwarding {
    const char* label;
    std::function<int(int window_id)> call;
    // In order of issue, and never empty, because the refusal test reads the first entry.
    // Functions that bundle several steps list each of them: front-face culling given 3 expects
    // face 2, then the cull state true, then the apply. Culling switched off with 0 still sets a
    // face before it sets the state to false.
    Texts expected;
};

// Every function of the state tables, with values whose order shows in the calls.
const std::vector<Forwarding>& state_functions()
{
    // Built once, on first use, and shared by two tests. A new row is therefore checked for
    // forwarding and for its answer when the fixed-function operations refuse, and it has to
    // answer 1 on a renderer with default answers. Flags passed as integers arrive as booleans:
    // the winding row passes 5 and expects true, the one that applies at once passes 0 and expects
    // false.
    static const std::vector<Forwarding> cases = {
        {"viewport", [](int w) { return QOZ_C_Renderer_SetViewport(w, 1, 2, 3, 4); },
         {"set_viewport(null, 1, 2, 3, 4)"}},
        {"scissor", [](int w) { return QOZ_C_Renderer_SetScissor(w, 1, 2, 3, 4); },
         {"set_scissor(null, 1, 2, 3, 4)"}},
        {"viewport and scissor",
         [](int w) { return QOZ_C_Renderer_SetViewportScissor(w, 1, 2, 3, 4); },
         {"set_viewport_scissor(null, 1, 2, 3, 4)"}},
        {"scissor state", [](int w) { return QOZ_C_Renderer_SetScissorState(w, true); },
         {"set_scissor_state(true)"}},
        {"clear colour", [](int w) { return QOZ_C_Renderer_ClearColorBuffer(w, 1, 2, 3, 4); },
         {"clear_color_buffer((1, 2, 3, 4))"}},
        {"clear depth", [](int w) { return QOZ_C_Renderer_ClearDepthBuffer(w, 0.5f); },
         {"clear_depth_buffer(0.5)"}},
        {"clear colour and depth",
         [](int w) { return QOZ_C_Renderer_ClearColorDepthBuffers(w, 1, 2, 3, 4, 0.5f); },
         {"clear_color_depth_buffers(1, 2, 3, 4, 0.5)"}},
        {"clear stencil", [](int w) { return qoz_renderer_clear_stencil_buffer(w, 7); },
         {"clear_stencil_buffer(7)"}},
        {"clear all",
         [](int w) {
             // Colour, then depth, then stencil. The six values all differ, so an exchange of any
             // two would change the text. They arrive as separate arguments, while the colour-only
             // clear hands over one vector, which prints with its own parentheses.
             return qoz_renderer_clear_color_depth_stencil_buffers(w, 1, 2, 3, 4, 0.5f, 7);
         },
         {"clear_color_depth_stencil_buffers(1, 2, 3, 4, 0.5, 7)"}},
        {"depth clear value", [](int w) { return qoz_renderer_clear_depth_f(w, 0.5f); },
         {"clear_depth_f(0.5)"}},
        {"depth test", [](int w) { return QOZ_C_Renderer_SetDepthTestState(w, false); },
         {"set_depth_test_state(false)"}},
        {"depth writes",
         [](int w) { return qoz_renderer_set_depth_buffer_writing_state(w, true); },
         {"set_depth_buffer_writing_state(true)"}},
        {"depth func", [](int w) { return QOZ_C_Renderer_SetDepthTestFunc(w, 6); },
         {"set_depth_test_func(6)"}},
        {"depth bias", [](int w) { return qoz_renderer_set_depth_bias_factors(w, 1.5f, 2); },
         {"set_depth_bias_factors(1.5, 2)"}},
        {"depth bias state", [](int w) { return qoz_renderer_set_depth_bias_state(w, true); },
         {"set_depth_bias_state(true)"}},
        {"depth range", [](int w) { return qoz_renderer_set_depth_range_f(w, 0.25f, 0.75f); },
         {"set_depth_range_f(0.25, 0.75)"}},
        {"depth bounds", [](int w) { return qoz_renderer_set_depth_bounds(w, 0.25f, 0.75f); },
         {"set_depth_bounds(0.25, 0.75)"}},
        {"cull state", [](int w) { return QOZ_C_Renderer_Rasterizer_SetCullState(w, true); },
         {"rasterizer_set_cull_state(true)"}},
        {"cull face", [](int w) { return QOZ_C_Renderer_Rasterizer_SetCullFace(w, 2); },
         {"rasterizer_set_cull_face(2)"}},
        {"winding", [](int w) { return qoz_renderer_rasterizer_set_ccw(w, 5); },
         {"rasterizer_set_ccw(true)"}},
        {"msaa", [](int w) { return qoz_renderer_rasterizer_set_msaa_state(w, true); },
         {"rasterizer_set_msaa_state(true)"}},
        {"polygon mode", [](int w) { return qoz_renderer_rasterizer_set_polygon_mode(w, 2, 1); },
         {"rasterizer_set_polygon_mode(2, 1)"}},
        {"apply", [](int w) { return qoz_renderer_rasterizer_apply_states(w); },
         {"rasterizer_apply_state()"}},
        {"back-face culling off", [](int w) { return qoz_renderer_back_face_culling(w, 0); },
         {"rasterizer_set_cull_face(1)", "rasterizer_set_cull_state(false)",
          "rasterizer_apply_state()"}},
        {"front-face culling", [](int w) { return qoz_renderer_front_face_culling(w, 3); },
         {"rasterizer_set_cull_face(2)", "rasterizer_set_cull_state(true)",
          "rasterizer_apply_state()"}},
        {"msaa at once", [](int w) { return qoz_renderer_enable_msaa(w, true); },
         {"rasterizer_set_msaa_state(true)", "rasterizer_apply_state()"}},
        {"winding at once", [](int w) { return qoz_renderer_set_ccw(w, 0); },
         {"rasterizer_set_ccw(false)", "rasterizer_apply_state()"}},
        {"points", [](int w) { return qoz_renderer_point(w); },
         {"rasterizer_set_polygon_mode(3, 0)", "rasterizer_apply_state()"}},
        {"wireframe", [](int w) { return qoz_renderer_wireframe(w); },
         {"rasterizer_set_polygon_mode(3, 1)", "rasterizer_apply_state()"}},
        {"solid", [](int w) { return qoz_renderer_solid(w); },
         {"rasterizer_set_polygon_mode(3, 2)", "rasterizer_apply_state()"}},
        {"blending", [](int w) { return QOZ_C_Renderer_SetBlendingState(w, true); },
         {"set_blend_state(true)"}},
        {"blend factors", [](int w) { return QOZ_C_Renderer_SetBlendingFactors(w, 8, 3); },
         {"set_blend_factors(8, 3)"}},
        {"blending off", [](int w) { return qoz_renderer_blending_off(w); },
         {"set_blend_state(false)"}},
        {"light ambient", [](int w) { return qoz_renderer_light_set_ambient(w, 2, RGBA); },
         {"light_set_ambient(2, (0.25, 0.5, 0.75, 1))"}},
        {"light diffuse", [](int w) { return qoz_renderer_light_set_diffuse(w, 2, RGBA); },
         {"light_set_diffuse(2, (0.25, 0.5, 0.75, 1))"}},
        {"light specular", [](int w) { return qoz_renderer_light_set_specular(w, 2, RGBA); },
         {"light_set_specular(2, (0.25, 0.5, 0.75, 1))"}},
        {"light position", [](int w) { return qoz_renderer_light_set_position(w, 2, RGBA); },
         {"light_set_position(2, (0.25, 0.5, 0.75, 1))"}},
        {"two-sided light", [](int w) { return qoz_renderer_light_model_double_side(w, true); },
         {"light_model_double_side(true)"}},
        {"material ambient", [](int w) { return qoz_renderer_material_set_ambient(w, RGBA, 1); },
         {"material_set_ambient((0.25, 0.5, 0.75, 1), 1)"}},
        {"material diffuse", [](int w) { return qoz_renderer_material_set_diffuse(w, RGBA, 2); },
         {"material_set_diffuse((0.25, 0.5, 0.75, 1), 2)"}},
        {"material specular",
         [](int w) { return qoz_renderer_material_set_specular(w, RGBA, 3); },
         {"material_set_specular((0.25, 0.5, 0.75, 1), 3)"}},
        {"shininess", [](int w) { return qoz_renderer_material_set_shininess(w, 32); },
         {"material_set_shininess(32)"}},
        {"texturing", [](int w) { return qoz_renderer_set_texture2d_state(w, true); },
         {"set_texture2d_state(true)"}},
        {"enable", [](int w) { return qoz_renderer_enable_state(w, "GL_BLEND"); },
         {"enable_state(\"GL_BLEND\")"}},
        {"disable", [](int w) { return qoz_renderer_disable_state(w, "GL_BLEND"); },
         {"disable_state(\"GL_BLEND\")"}},
        {"barrier", [](int w) { return qoz_renderer_memory_barrier(w, "GL_UNIFORM_BARRIER_BIT"); },
         {"memory_barrier_mask_from_str(\"GL_UNIFORM_BARRIER_BIT\")", "memory_barrier_v2(0)"}},
        {"buffer usage", [](int w) { return qoz_renderer_force_buffer_object_usage(w, 4, 7); },
         {"force_buffer_object_usage(4, 7)"}},
        {"z-pass on", [](int w) { return qoz_renderer_shadow_mapping_enable_zpass_states(w); },
         {"shadow_mapping_enable_zpass_states()"}},
        {"z-pass off", [](int w) { return qoz_renderer_shadow_mapping_disable_zpass_states(w); },
         {"shadow_mapping_disable_zpass_states()"}},
        {"z-pass on v2",
         [](int w) { return qoz_renderer_shadow_mapping_enable_zpass_states_v2(w, 2); },
         {"shadow_mapping_enable_zpass_states_v2(2)"}},
        {"z-pass off v2",
         [](int w) { return qoz_renderer_shadow_mapping_disable_zpass_states_v2(w, 1); },
         {"shadow_mapping_disable_zpass_states_v2(1)"}},
        {"clip control",
         [](int w) { return qoz_renderer_set_clip_control(w, "ORIGIN_UPPER_LEFT", "other"); },
         {"set_clip_control(1, 0)"}},
        {"blend preset", [](int w) { return qoz_renderer_do_blending(w, "alpha2_more"); },
         {"set_blend_state(true)", "set_blend_factors(2, 5)"}},
        {"bug fixes", [](int w) { return qoz_renderer_enable_gpu_bugfixes(w, "radeon", true); },
         {"enable_all_gpu_bugfixes(\"radeon\", true)"}},
        {"query kill", [](int w) { return qoz_renderer_query_kill(w, 9); }, {"query_kill(9)"}},
        {"timer stop", [](int w) { return qoz_renderer_gpu_timer_stop(w, 9); },
         {"gpu_timer_end(9)"}},
    };
    return cases;
}

// Each row runs three times, by id 0, by the window's own id and by an id that names no window.
// The first two must give the same calls, the third none.
TEST_F(CapiRenderer, StateFunctionsHandTheirValuesToTheWindowsRenderer)
{
    for (const Forwarding& c : state_functions()) {
        SCOPED_TRACE(c.label);
        recording_of(win)->clear_calls();
        // With one window in existence, 0 stands for that window.
        EXPECT_EQ(c.call(0), 1);
        EXPECT_EQ(calls(), c.expected);

        recording_of(win)->clear_calls();
        EXPECT_EQ(c.call(win->getid()), 1);
        EXPECT_EQ(calls(), c.expected);

        // Cleared once more, since the empty list checked below has to speak for the unknown id
        // alone and not for the successful call before it.
        recording_of(win)->clear_calls();
        EXPECT_EQ(c.call(win->getid() + 1000), 0) << "an id that names no window";
        EXPECT_TRUE(calls().empty());
    }
}

// The fixed-function operations answer false when the renderer refused the call (a core
// profile, a light the GL does not have); the functions that reach them then answer 0.
TEST_F(CapiRenderer, FixedFunctionCallsTheRendererRefusedAnswerZero)
{
    // These names must be spelled as the recorded texts spell them, because each is compared with
    // the part of a text before its parenthesis.
    const char* const refusing[] = {
        "light_set_ambient",    "light_set_diffuse",    "light_set_specular",
        "light_set_position",   "light_model_double_side", "material_set_ambient",
        "material_set_diffuse", "material_set_specular", "material_set_shininess",
        "set_texture2d_state",  "enable_state",          "disable_state",
    };
    // Only the listed operations are made to answer false; the others keep the recording
    // renderer's default, so one pass over the table covers both outcomes.
    for (const char* operation : refusing)
        recording_of(win)->set_answer(operation, false);
    for (const Forwarding& c : state_functions()) {
        // The operation name is cut out of the expected text: "light_set_ambient(2, (0.25, 0.5,
        // 0.75, 1))" gives "light_set_ambient". Looking at the first entry is enough, because the
        // rows that reach a refusing operation expect just that one call.
        const std::string operation = c.expected.front().substr(0, c.expected.front().find('('));
        const bool refused = std::find(std::begin(refusing), std::end(refusing), operation) !=
                             std::end(refusing);
        // Rows outside the list must still answer 1, which shows that the 0 comes from the
        // renderer's answer and is not given to every function.
        EXPECT_EQ(c.call(0), refused ? 0 : 1) << c.label;
    }
}

TEST_F(CapiRenderer, WindowZeroIsTheCallersRenderThreadsOnceThereAreTwoWindows)
{
    // Supplies a thread record for the second window, so that the test thread goes on rendering
    // just the first one. It is declared before that window is made because the window is created
    // with its record.
    capitest::IdleThread other_thread;
    Window3D* other = window(other_thread.record());
    ASSERT_NE(other, nullptr);
    recording_of(other)->clear_calls();

    // The test thread renders the first window.
    EXPECT_EQ(QOZ_C_Renderer_SetScissorState(0, true), 1);
    EXPECT_EQ(calls(), Texts{"set_scissor_state(true)"});
    // A thread that renders no window has no current window.
    EXPECT_EQ(on_other_thread<int>([] { return QOZ_C_Renderer_SetScissorState(0, true); }), 0);
    EXPECT_EQ(on_other_thread<int>([] { return qoz_renderer_is_opengl_es(0); }), 0);
    // Still the single call made by the test thread. The two calls from the other thread found no
    // window, so they must not have fallen back to the first one, nor to the second, which is
    // checked next.
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_TRUE(recording_of(other)->call_texts().empty());
    // By id, any thread reaches either window.
    EXPECT_EQ(on_other_thread<int>([other] {
                  return QOZ_C_Renderer_SetScissorState(other->getid(), false);
              }),
              1);
    // The value false differs from the true sent to the first window, so the text also shows which
    // of the calls arrived here.
    EXPECT_EQ(recording_of(other)->call_texts(), Texts{"set_scissor_state(false)"});
}

// The counterpart of the test above: as long as there is one window, id 0 needs no match between
// thread and window. A second window is what makes the same kind of call answer 0 from a thread
// that renders nothing.
TEST_F(CapiRenderer, WithOneWindowWindowZeroIsThatWindowFromAnyThread)
{
    EXPECT_EQ(on_other_thread<int>([] { return QOZ_C_Renderer_SetDepthTestFunc(0, 3); }), 1);
    EXPECT_EQ(calls(), Texts{"set_depth_test_func(3)"});
}

// The functions ending in _ptr take the renderer itself in place of a window id. Each is tried
// with the live renderer, with null and with an address that is no renderer.
TEST_F(CapiRenderer, PointerFormsActOnlyOnTheRendererOfALiveWindow)
{
    void* renderer = win->get_renderer();
    // Its address is valid and not null, so a null check alone would not be enough to refuse it.
    int not_a_renderer = 0;
    // Like a row of the state table, but called with a renderer pointer and expecting a single
    // operation, hence one text and not a list.
    struct Twin {
        const char* label;
        std::function<int(void*)> call;
        std::string expected;
    };
    const Twin twins[] = {
        {"viewport", [](void* r) { return QOZ_C_Renderer_SetViewport_ptr(r, 1, 2, 3, 4); },
         "set_viewport(null, 1, 2, 3, 4)"},
        {"scissor", [](void* r) { return QOZ_C_Renderer_SetScissor_ptr(r, 1, 2, 3, 4); },
         "set_scissor(null, 1, 2, 3, 4)"},
        {"both", [](void* r) { return QOZ_C_Renderer_SetViewportScissor_ptr(r, 1, 2, 3, 4); },
         "set_viewport_scissor(null, 1, 2, 3, 4)"},
        {"clear", [](void* r) { return QOZ_C_Renderer_ClearColorBuffer_ptr(r, 1, 2, 3, 4); },
         "clear_color_buffer((1, 2, 3, 4))"},
        {"depth", [](void* r) { return QOZ_C_Renderer_ClearDepthBuffer_ptr(r, 1); },
         "clear_depth_buffer(1)"},
        {"clear both",
         [](void* r) { return QOZ_C_Renderer_ClearColorDepthBuffers_ptr(r, 1, 2, 3, 4, 1); },
         "clear_color_depth_buffers(1, 2, 3, 4, 1)"},
        {"depth test", [](void* r) { return QOZ_C_Renderer_SetDepthTestState_ptr(r, true); },
         "set_depth_test_state(true)"},
        {"polygon mode",
         [](void* r) { return qoz_renderer_rasterizer_set_polygon_mode_ptr(r, 1, 0); },
         "rasterizer_set_polygon_mode(1, 0)"},
        {"apply", [](void* r) { return qoz_renderer_rasterizer_apply_states_ptr(r); },
         "rasterizer_apply_state()"},
        {"blending", [](void* r) { return QOZ_C_Renderer_SetBlendingState_ptr(r, true); },
         "set_blend_state(true)"},
        {"factors", [](void* r) { return QOZ_C_Renderer_SetBlendingFactors_ptr(r, 2, 5); },
         "set_blend_factors(2, 5)"},
        {"texturing", [](void* r) { return qoz_renderer_set_texture2d_state_ptr(r, false); },
         "set_texture2d_state(false)"},
    };
    for (const Twin& twin : twins) {
        SCOPED_TRACE(twin.label);
        recording_of(win)->clear_calls();
        EXPECT_EQ(twin.call(renderer), 1);
        EXPECT_EQ(calls(), Texts{twin.expected});
        for (void* refused : {static_cast<void*>(nullptr), static_cast<void*>(&not_a_renderer)})
            EXPECT_EQ(twin.call(refused), 0);
        // The list was last cleared before the successful call, so a size of one means that
        // neither refused pointer added anything.
        EXPECT_EQ(calls().size(), 1u);
    }

    // A killed window's renderer is no longer anybody's.
    ASSERT_TRUE(core->kill_window3d(win));
    // The window is gone, so its recording can no longer be read and the check below rests on the
    // answer alone. The renderer variable still holds the old address, which must now be refused
    // like any foreign pointer.
    win = nullptr;
    EXPECT_EQ(QOZ_C_Renderer_SetBlendingState_ptr(renderer, true), 0);
}

TEST_F(CapiRenderer, RequiredTextsAndArraysAreRefusedBeforeAnythingChanges)
{
    // The rows take no argument because each has its own null to pass. The clip control appears
    // twice with one text missing at a time, which shows that each of the two is required by
    // itself.
    const std::function<int()> refused[] = {
        [] { return qoz_renderer_do_blending(0, nullptr); },
        [] { return qoz_renderer_set_clip_control(0, nullptr, "DEPTH_MODE_ZERO_TO_ONE"); },
        [] { return qoz_renderer_set_clip_control(0, "ORIGIN_UPPER_LEFT", nullptr); },
        [] { return qoz_renderer_light_set_ambient(0, 0, nullptr); },
        [] { return qoz_renderer_light_set_position(0, 0, nullptr); },
        [] { return qoz_renderer_material_set_specular(0, nullptr, 1); },
        [] { return qoz_renderer_check_capability(0, nullptr); },
        [] { return qoz_renderer_query_start(0, 1, nullptr); },
        [] { return qoz_renderer_query_stop(0, 1, nullptr); },
        [] { return qoz_renderer_gpu_timer_start(0, nullptr); },
        [] { return qoz_renderer_get_api_version_major(0, nullptr); },
        [] { return qoz_renderer_get_gpu_memory_usage_kb_nv(0, nullptr); },
        [] { return qoz_renderer_check_opengl_extension(0, "GL_X", nullptr); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        // The rows carry no label, so a failure is traced by its index in the array.
        SCOPED_TRACE(i);
        EXPECT_EQ(refused[i](), 0);
    }
    // Checked once for all rows. A blend preset normally begins by switching blending on, so the
    // empty list also shows that a null name is turned away before that first step.
    EXPECT_TRUE(calls().empty());

    // A null state name or barrier text is no failure: nothing is switched, a barrier of no
    // bit is issued.
    EXPECT_EQ(qoz_renderer_enable_state(0, nullptr), 1);
    EXPECT_EQ(qoz_renderer_memory_barrier(0, nullptr), 1);
    // One entry for two calls: the null state name reached no operation. The barrier went straight
    // to its mask of 0, without the text lookup that the state table expects ahead of it for a
    // real name.
    EXPECT_EQ(calls(), Texts{"memory_barrier_v2(0)"});
}

TEST_F(CapiRenderer, BlendPresetsMatchByTheirWordAndOnlyTheEmptyTextIsTheEmptyPreset)
{
    struct Case {
        const char* name;
        Texts expected;
    };
    // A preset is recognised by the word at the start, so "alpha2 and more" still gives factors 2
    // and 5. Case counts, and a part of a word is not enough: "Additive" and "alpha" match
    // nothing. The empty text is a prefix of every name, so it has to be compared as a whole;
    // otherwise those two names would receive its factors 1 and 1.
    const Case cases[] = {
        {"", {"set_blend_state(true)", "set_blend_factors(1, 1)"}},
        {"additive", {"set_blend_state(true)", "set_blend_factors(1, 1)"}},
        {"multiplicative", {"set_blend_state(true)", "set_blend_factors(6, 0)"}},
        {"alpha1", {"set_blend_state(true)", "set_blend_factors(2, 1)"}},
        {"alpha2", {"set_blend_state(true)", "set_blend_factors(2, 5)"}},
        {"alpha2 and more", {"set_blend_state(true)", "set_blend_factors(2, 5)"}},
        // Another name switches blending on and leaves the factors.
        {"Additive", {"set_blend_state(true)"}},
        {"alpha", {"set_blend_state(true)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recording_of(win)->clear_calls();
        EXPECT_EQ(qoz_renderer_do_blending(0, c.name), 1);
        EXPECT_EQ(calls(), c.expected);
    }
}

// Each case sets the number the renderer will answer, runs the query and compares what the script
// finds in its variable.
TEST_F(CapiRenderer, QueriesWriteWhatTheRendererAnswersWithTheScriptsConventions)
{
    vyk::RecordingRendererBase* renderer = recording_of(win);
    struct Case {
        const char* label;
        const char* operation;
        int answer;
        std::function<int(int*)> call;
        // Differs from the answer only where the NV memory figures have nothing to report: 0 and
        // -8 are both written as -1, while 2048 passes unchanged. The error code and the version
        // number are handed on as they are.
        int written;
    };
    const Case cases[] = {
        {"NV total, no figure", "get_gpu_memory_total_available_kb_nv", 0,
         [](int* v) { return qoz_renderer_get_gpu_memory_total_available_kb_nv(0, v); }, -1},
        {"NV current, negative", "get_gpu_memory_current_available_kb_nv", -8,
         [](int* v) { return qoz_renderer_get_gpu_memory_current_available_kb_nv(0, v); }, -1},
        {"NV usage", "get_gpu_memory_usage_kb_nv", 2048,
         [](int* v) { return qoz_renderer_get_gpu_memory_usage_kb_nv(0, v); }, 2048},
        {"error code", "get_opengl_error", 1282,
         [](int* v) { return qoz_renderer_get_opengl_error(0, v); }, 1282},
        {"version", "get_api_version_minor", 5,
         [](int* v) { return qoz_renderer_get_api_version_minor(0, v); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        renderer->set_answer(c.operation, c.answer);
        // A value that no case expects, so a query that wrote nothing would be noticed.
        int value = 12345;
        // The answer is 1 even where -1 is written, so a script has to look at the value to learn
        // that there is no figure.
        EXPECT_EQ(c.call(&value), 1);
        EXPECT_EQ(value, c.written);
    }
}

TEST_F(CapiRenderer, TheRendererTypeIsWrittenOnlyForTheThreeKnownApis)
{
    struct Case {
        vyk::VYK_API3D api;
        int written;
    };
    // The last entry is a number cast to the enum that matches none of the three named APIs.
    const Case cases[] = {{vyk::VYK_API3D_OPENGL, 1},
                          {vyk::VYK_API3D_DIRECT3D12, 2},
                          {vyk::VYK_API3D_VULKAN, 3},
                          {vyk::VYK_API3D(7), -1}};
    for (const Case& c : cases) {
        win->get_renderer()->set_api_type(c.api);
        // None of the codes 1 to 3, so a known API passes only if its code was really written. For
        // the unknown API the variable is expected to hold -1 still.
        int code = -1;
        // An unknown API is no failure of the call: the answer is 1 in all four cases.
        EXPECT_EQ(qoz_renderer_get_type(0, &code), 1);
        EXPECT_EQ(code, c.written) << "API type " << c.api;
    }
}

TEST_F(CapiRenderer, MissingTextsFailExceptTheModelWhichIsLeftUnwritten)
{
    // The recording renderer has no texts.
    char text[128] = "kept";
    EXPECT_EQ(qoz_renderer_get_api_version(0, text), 0);
    EXPECT_EQ(qoz_renderer_get_renderer_vendor(0, text), 0);
    EXPECT_EQ(qoz_renderer_get_shading_language_version(0, text), 0);
    EXPECT_EQ(qoz_renderer_get_capability_name(0, 0, text), 0);
    // Here a missing text still counts as success. The caller's buffer is left as it was, so it
    // should hold something sensible before the call.
    EXPECT_EQ(qoz_renderer_get_renderer_model(0, text), 1);
    // The five calls above shared this buffer, so the one comparison shows that none of them wrote
    // to it, whether it answered 0 or 1.
    EXPECT_STREQ(text, "kept");

    // A long text keeps 127 characters and its terminator in the 128 bytes.
    const std::string long_name(200, 'n');
    win->get_renderer()->set_api_name(long_name.c_str());
    // One byte more than the 128 the function may fill; the last byte serves as a guard.
    char name[129];
    // Filled with a letter so that no zero byte is there beforehand: the string read back below
    // ends at 127 characters only if the function wrote the terminator itself.
    memset(name, 'x', sizeof name);
    EXPECT_EQ(qoz_renderer_get_api_name(0, name), 1);
    EXPECT_EQ(std::string(name), std::string(127, 'n'));
    // The byte just past the 128 must be untouched by a name of 200 characters.
    EXPECT_EQ(name[128], 'x');
}

TEST_F(CapiRenderer, OutputsAreWrittenOnlyWhenTheRendererReportsThem)
{
    vyk::RecordingRendererBase* renderer = recording_of(win);
    // The starting values here are arbitrary but recognisable, so an output that had been written
    // in spite of the answer 0 would show.
    int interval = 7;
    EXPECT_EQ(qoz_renderer_get_vsync(0, &interval), 0);
    EXPECT_EQ(interval, 7);

    unsigned long index = 9;
    EXPECT_EQ(qoz_renderer_get_current_renderer_gpu(0, &index), 0);
    EXPECT_EQ(index, 9u);
    EXPECT_EQ(qoz_renderer_set_current_renderer_gpu(0, 3), 0);
    // The 0 for selecting a GPU is decided before the renderer's own operation, which must not
    // have been called at all.
    EXPECT_EQ(renderer->count("renderer_gpu_set_current"), 0u);

    // Not registered: 0 written, answer 1.
    int attribs = 5;
    EXPECT_EQ(qoz_renderer_get_max_vertex_attribs(0, &attribs), 1);
    EXPECT_EQ(attribs, 0);
    // Stands in for a renderer that knows a single capability. It fills the first of the four
    // integers and returns true for that name; returning false for any other leaves it
    // unregistered, the case tested just before.
    renderer->set_hook("capability_get_4i", [](const char* name, int* x, int*, int*, int*) {
        if (std::string(name) != "GL_MAX_SUBROUTINES")
            return false;
        *x = 256;
        return true;
    });
    int subroutines = 0;
    EXPECT_EQ(qoz_renderer_get_max_subroutines(0, &subroutines), 1);
    EXPECT_EQ(subroutines, 256);

}

TEST_F(CapiRenderer, WindowFunctionsNeedTheWindowsRenderWindowToo)
{
    // The recording renderer makes no render window.
    ASSERT_EQ(win->get_render_window(), nullptr);
    // Both outputs start at 7 and are compared after the five calls, so a function that stored a
    // default before it failed would be caught.
    int value = 7;
    unsigned long count = 7;
    EXPECT_EQ(QOZ_C_Renderer_SetVsync(0, true), 0);
    EXPECT_EQ(qoz_renderer_get_virtual_screen(0, &value), 0);
    EXPECT_EQ(qoz_renderer_check_opengl_extension(0, "GL_ARB_clip_control", &value), 0);
    EXPECT_EQ(qoz_renderer_get_num_opengl_extensions(0, &count), 0);
    EXPECT_EQ(qoz_renderer_get_gpu_free_vbo_memory_kb_amd(0, &value), 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(count, 7u);
    // Window 0 does have a renderer here, yet none of these functions may reach it once the render
    // window is found missing.
    EXPECT_TRUE(calls().empty());
}

TEST_F(CapiRenderer, ATimerIsReadAndDeletedEvenWithoutAPlaceForTheValue)
{
    vyk::RecordingRendererBase* renderer = recording_of(win);
    renderer->set_answer("gpu_timer_read", 1500u);
    unsigned int elapsed = 0;
    EXPECT_EQ(qoz_renderer_gpu_timer_read(0, 4, &elapsed), 1);
    EXPECT_EQ(elapsed, 1500u);
    // Null is accepted here, unlike the outputs in the test of required arguments: the read must
    // still reach the renderer for timer 5, with the value dropped.
    EXPECT_EQ(qoz_renderer_gpu_timer_read(0, 5, nullptr), 1);
    // The extra parentheses keep the comma between the two texts from being taken as a separator
    // of macro arguments.
    EXPECT_EQ(calls(), (Texts{"gpu_timer_read(4)", "gpu_timer_read(5)"}));
}

// Lets a unique_ptr own a scene node, which is ended through release() and not by a plain delete.
// It also runs when an assertion leaves the test early.
struct ReleaseNode {
    void operator()(vyk::Node* node) const { node->release(nullptr, nullptr); }
};

TEST_F(CapiRenderer, FixedMatricesLoadTheCameraAndTheObjectOfTheCallersWindow)
{
    std::unique_ptr<vyk::Camera, ReleaseNode> camera(new vyk::Camera);
    std::unique_ptr<vyk::Object, ReleaseNode> object(new vyk::Object);
    ASSERT_TRUE(win->add_VYK_node(camera.get()));
    ASSERT_TRUE(win->add_VYK_node(object.get()));
    // Both nodes are moved off the origin before the matrices are copied below. With an identity
    // view, V times M would equal M and the cases could not be told apart.
    camera->set_position(vyk::vec4(0.0f, 0.0f, 10.0f, 1.0f));
    object->set_position(1.0f, 2.0f, 3.0f);
    const vyk::mat4 model = object->get_absolute_transform();
    const vyk::mat4 view = *camera->get_view_matrix();
    const vyk::mat4 projection = *camera->get_projection_matrix();

    // What the renderer's matrix load last received. The two has_ flags keep a matrix that was not
    // passed apart from one that was passed with default contents.
    struct Loaded {
        bool called = false;
        bool has_projection = false, has_model_view = false;
        vyk::mat4 projection, model_view;
    } loaded;
    recording_of(win)->set_hook(
        "gl2_matrix_load", [&loaded](const float* p, const float* mv, const float*, const float*) {
            // Starts from nothing on each load. Otherwise a projection from an earlier call would
            // still be marked as present when a later call passes none.
            loaded = Loaded();
            loaded.called = true;
            loaded.has_projection = p != nullptr;
            loaded.has_model_view = mv != nullptr;
            if (p)
                loaded.projection = vyk::mat4(p);
            if (mv)
                loaded.model_view = vyk::mat4(mv);
        });
    // Compares the 16 elements with a tolerance of 0.00001, so small rounding differences in the
    // computed product do not count.
    auto same = [](const vyk::mat4& a, const vyk::mat4& b) {
        for (int i = 0; i < 16; ++i)
            if (std::abs(a.m[i] - b.m[i]) > 1e-5f)
                return false;
        return true;
    };
    const int no_camera = object->getid() + 1000;

    // Both asked: P, and V times M.
    EXPECT_EQ(qoz_renderer_update_fixed_mvp_matrices(777, camera->getid(), true, true,
                                                     object->getid()),
              1);
    // The call above succeeded although 777 was not taken from any window: the matrices go to the
    // window the calling thread renders, not to the one named by the id.
    ASSERT_TRUE(loaded.has_projection && loaded.has_model_view);
    EXPECT_TRUE(same(loaded.projection, projection));
    EXPECT_TRUE(same(loaded.model_view, view * model));

    // No such camera: the object's transform alone, the projection left.
    EXPECT_EQ(qoz_renderer_update_fixed_mvp_matrices(0, no_camera, true, true, object->getid()), 1);
    // A null projection reached the renderer even though both flags were true, because without a
    // camera there is none to load.
    EXPECT_FALSE(loaded.has_projection);
    EXPECT_TRUE(same(loaded.model_view, model));

    // Neither flag: the object's transform alone.
    EXPECT_EQ(qoz_renderer_update_fixed_mvp_matrices_ptr(win->get_renderer(), camera.get(), false,
                                                         false, object.get()),
              1);
    EXPECT_FALSE(loaded.has_projection);
    EXPECT_TRUE(same(loaded.model_view, model));

    // Pointers that name no live camera or object are refused, nothing loaded.
    loaded = Loaded();
    // A live node of the wrong kind: the object is passed where a camera is expected.
    EXPECT_EQ(qoz_renderer_update_fixed_mvp_matrices_ptr(win->get_renderer(), object.get(), true,
                                                         true, nullptr),
              0);
    int stale = 0;
    EXPECT_EQ(qoz_renderer_update_fixed_mvp_matrices_ptr(win->get_renderer(), nullptr, true, true,
                                                         &stale),
              0);
    EXPECT_EQ(qoz_renderer_update_fixed_mvp_matrices_ptr(nullptr, nullptr, true, true, nullptr), 0);
    // Released at once, so the pointer is not null but no longer names a live camera. It is passed
    // on purely as an address.
    vyk::Camera* killed = new vyk::Camera;
    killed->release(nullptr, nullptr);
    EXPECT_EQ(qoz_renderer_update_fixed_mvp_matrices_ptr(win->get_renderer(), killed, true, true,
                                                         nullptr),
              0);
    EXPECT_FALSE(loaded.called);

    // From a thread that renders no window there is nothing to load into.
    EXPECT_EQ(on_other_thread<int>([&] {
                  // There is just one window here, and id 0 still finds none from another thread.
                  // That differs from the state functions, which accept it from any thread in the
                  // same situation.
                  return qoz_renderer_update_fixed_mvp_matrices(0, camera->getid(), true, true,
                                                                object->getid());
              }),
              0);
    // Taken out of the window before the unique_ptrs release the nodes at the end of the scope, so
    // the window keeps no pointer to a released node.
    win->remove_VYK_node(camera.get());
    win->remove_VYK_node(object.get());
}

TEST_F(CapiRenderer, ShadowPassesRunWithNoneInPlaceOfUnknownIds)
{
    EXPECT_EQ(qoz_renderer_shadow_mapping_prepare_light_pass(0, 999, 3, 998, 997), 1);
    // The unknown ids arrive as null pointers and two default matrices, while the 3 passes
    // through. The matrix text comes from arg_text, the recording's own formatting, so the
    // expectation does not depend on how a matrix is printed.
    EXPECT_EQ(calls(), (Texts{"shadow_mapping_prepare_light_pass(null, 3, " +
                                  vyk::RecordingRendererBase::arg_text(vyk::mat4()) + ", " +
                                  vyk::RecordingRendererBase::arg_text(vyk::mat4()) + ", null)"}));
    recording_of(win)->clear_calls();
    EXPECT_EQ(qoz_renderer_shadow_mapping_finish_light_pass(0, 999, 3), 1);
    EXPECT_EQ(calls(), Texts{"shadow_mapping_finish_light_pass(null, 3)"});
    // The finish answers 1 even without a window; the prepare does not.
    EXPECT_EQ(qoz_renderer_shadow_mapping_finish_light_pass(win->getid() + 1000, 1, 3), 1);
    EXPECT_EQ(qoz_renderer_shadow_mapping_prepare_light_pass(win->getid() + 1000, 1, 3, 2, 2), 0);
}

}  // namespace

}  // namespace capi_renderer_test
