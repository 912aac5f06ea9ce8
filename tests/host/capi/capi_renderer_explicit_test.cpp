// The script API's explicit-API functions on the recording renderer: which operation each one
// reaches with which values, what they need before the renderer hears of a call, and how the
// records a renderer makes are filled and handed out.
#include "host/capi/capi_renderer_explicit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/foundation/gpu_command_list.h"
#include "core/foundation/gpu_pipeline_state.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/texture_sampler.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_object.h"
#include "host/scene/scene_node_of_kind.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/capi_renderer_explicit_calls.h"

namespace capi_renderer_explicit_test {

namespace {

using capitest::ExplicitCall;
using capitest::ExplicitIds;
using capitest::UNWRITTEN;
using hosttest::recording_of;
using vyk::RecordingRendererBase;
using Texts = std::vector<std::string>;

// Every test here starts with a started core, one window, and that window's renderer, which writes
// down the calls made on it. A test says beforehand what a renderer function returns with
// set_answer or set_hook, calls the script API, then compares the whole list from calls(), so an
// extra call or another order fails as surely as a wrong value.
class CapiRendererExplicit : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        // The base has to run first, since the window is asked for after it. The null check then
        // ends the set-up before recording_of() is handed a null window, and googletest skips the
        // test body after a fatal failure here.
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
        recording = recording_of(win);
        // Drops what was recorded up to this point, so a test's expected list starts with the
        // first call the test causes itself.
        recording->clear_calls();
    }

    Texts calls() const { return recording->call_texts(); }

    // The texts the recording renderer writes for these values.
    template <class T>
    static std::string text(T value)
    {
        // Expected texts are built with the recorder's own formatter instead of being spelled out.
        // Pointers need this: their values change from run to run.
        return RecordingRendererBase::arg_text(value);
    }
    // The GPU of the window's own renderer, as the creators are expected to pass it when the
    // script names no GPU.
    std::string gpu() const { return text(win->get_renderer_gpu()); }

    qoz::Window3D* win = nullptr;
    RecordingRendererBase* recording = nullptr;
};

// Runs the shared table of calls with a bad window id, so a function gets this check by having a
// row in that table.
TEST_F(CapiRendererExplicit, AMissingWindowGivesZeroWritesNothingAndCallsNoRenderer)
{
    ExplicitIds missing;
    // No window has this id. The other ids keep the defaults of ExplicitIds, so the window is the
    // one thing changed here.
    missing.window = 4242;
    for (const ExplicitCall& row : capitest::explicit_window_calls()) {
        // The value expected afterwards is the mark UNWRITTEN, not the 0 set here, so each row has
        // to carry into out what its function left in the output.
        long long out = 0;
        EXPECT_EQ(row.call(missing, &out), 0) << row.label;
        EXPECT_EQ(out, UNWRITTEN) << row.label;
    }
    // Compared once after all the rows: a single renderer call from any of them fails here, but
    // the failure shows the call and not the row's label.
    EXPECT_EQ(calls(), Texts{});
}

// No answer is set for texture_sampler_create, so the renderer makes no sampler. The function must
// then answer 0 and leave the id alone, although the renderer was asked with the right codes.
TEST_F(CapiRendererExplicit, SamplerCreateAsksForTheCodesOfItsNamesAndWritesNoIdForNoSampler)
{
    struct Case {
        const char* filtering;
        const char* addressing;
        int filter_code;
        int address_code;
    };
    // Filtering codes are NONE 1, BILINEAR 2 and TRILINEAR 3; addressing codes are WRAP 1, CLAMP 2
    // and MIRROR 3. Names match exactly: null, another case ("none", "clamp") or an unknown name
    // ("REPEAT") falls back to 2 for filtering and 1 for addressing, each independently of the
    // other.
    const Case cases[] = {
        {"TRILINEAR", "WRAP", 3, 1}, {nullptr, nullptr, 2, 1}, {"NONE", "CLAMP", 1, 2},
        {"BILINEAR", "MIRROR", 2, 3}, {"none", "REPEAT", 2, 1}, {"TRILINEAR", "clamp", 3, 1},
    };
    for (const Case& c : cases) {
        recording->clear_calls();
        int id = 77;
        EXPECT_EQ(qoz_renderer_texture_sampler_create(0, &id, c.filtering, c.addressing, 2.5f, 5),
                  0);
        EXPECT_EQ(id, 77);
        // The single addressing name goes to the renderer twice, on both sides of the 5, and the
        // float moves to the end. TRILINEAR with WRAP, 2.5 and 5 is recorded as "3, 1, 5, 1, 2.5".
        const std::string codes = std::to_string(c.filter_code) + ", " +
                                  std::to_string(c.address_code) + ", 5, " +
                                  std::to_string(c.address_code) + ", 2.5";
        EXPECT_EQ(calls(), Texts{"texture_sampler_create(" + gpu() + ", " + codes + ")"})
            << (c.filtering ? c.filtering : "null") << " / "
            << (c.addressing ? c.addressing : "null");
    }
}

// The id comes from the record the renderer returned, 9 for the sampler and 11 for the list. A
// null id pointer skips the write and nothing else, so the record is still made and the answer is
// still 1.
TEST_F(CapiRendererExplicit, CreatorsWriteTheIdOfTheRecordTheRendererMadeWhenGivenAPointer)
{
    vyk::TextureSampler sampler;
    sampler.id = 9;
    vyk::GpuCommandList list;
    list.id = 11;
    // The answers are addresses of locals of this test, so they must stay in scope for as long as
    // the renderer may hand them out.
    recording->set_answer("texture_sampler_create", &sampler);
    recording->set_answer("command_list_create", &list);
    int id = 0;
    EXPECT_EQ(qoz_renderer_texture_sampler_create(0, &id, "NONE", "CLAMP", 1.0f, 0), 1);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(qoz_renderer_texture_sampler_create(0, nullptr, "NONE", "CLAMP", 1.0f, 0), 1);
    EXPECT_EQ(qoz_renderer_command_list_create(0, &id, 1), 1);
    EXPECT_EQ(id, 11);
    EXPECT_EQ(qoz_renderer_command_list_create(0, nullptr, 0), 1);
    // Cleared so that the last creator's calls stand alone. It looks up GPU 3 first; no answer is
    // set for that, so null comes back and is passed on to command_list_create. A GPU that is not
    // found is therefore no reason to refuse the call.
    recording->clear_calls();
    EXPECT_EQ(qoz_renderer_vk_command_buffer_create(0, 3, &id, 1), 1);
    EXPECT_EQ(calls(), (Texts{"renderer_gpu_get(3)", "command_list_create(null, 1)"}));
}

TEST_F(CapiRendererExplicit, SamplerBindReachesTheSamplerKillOfTheSamplerFoundAndAnswersIt)
{
    vyk::TextureSampler sampler;
    recording->set_answer("texture_sampler_get", &sampler);
    EXPECT_EQ(qoz_renderer_texture_sampler_bind(0, 7), 1);
    EXPECT_EQ(calls(), (Texts{"texture_sampler_get(7)", "texture_sampler_kill(" +
                                                            text(&sampler) + ")"}));
    recording->set_answer("texture_sampler_kill", false);
    EXPECT_EQ(qoz_renderer_texture_sampler_bind(0, 7), 0);
    EXPECT_EQ(qoz_renderer_texture_sampler_kill(0, 7), 0);
}

TEST_F(CapiRendererExplicit, DescriptorResourcesThatDoNotExistGiveZeroBeforeTheRendererHearsOfThem)
{
    struct Case {
        const char* label;
        std::function<int(unsigned long* index)> call;
    };
    // In each row 999 is the id that belongs to nothing, and the 1 before it is the descriptor
    // set. The update and push functions have no index to write, so those rows ignore the pointer
    // and the check of index says something about the adders alone.
    const Case cases[] = {
        {"add buffer",
         [](unsigned long* i) {
             return qoz_renderer_descriptorset_add_resource_gpu_buffer(0, 1, 999, 2, 3, i);
         }},
        {"update buffer",
         [](unsigned long*) {
             return qoz_renderer_descriptorset_update_resource_gpu_buffer(0, 1, 0, 999, 2, 3);
         }},
        {"add texture",
         [](unsigned long* i) {
             return qoz_renderer_descriptorset_add_resource_texture(0, 1, 999, 5, 2, 3, i);
         }},
        {"update texture",
         [](unsigned long*) {
             return qoz_renderer_descriptorset_update_resource_texture(0, 1, 0, 999, 5, 2, 3);
         }},
        {"add render target",
         [](unsigned long* i) {
             return qoz_renderer_descriptorset_add_resource_rt_color(0, 1, 999, 2, 5, 3, 4, i);
         }},
        {"update render target",
         [](unsigned long*) {
             return qoz_renderer_descriptorset_update_resource_rt_color(0, 1, 0, 999, 2, 5, 3, 4);
         }},
        {"push object matrix",
         [](unsigned long*) {
             return qoz_renderer_descriptorset_push_constant_object_matrix(0, 1, 999, 2, 3);
         }},
        {"push camera view",
         [](unsigned long*) {
             return qoz_renderer_descriptorset_push_constant_camera_view_matrix(0, 1, 999, 2, 3);
         }},
        {"push camera projection",
         [](unsigned long*) {
             return qoz_renderer_descriptorset_push_constant_camera_projection_matrix(0, 1, 999,
                                                                                      2, 3);
         }},
    };
    for (const Case& c : cases) {
        unsigned long index = 77;
        EXPECT_EQ(c.call(&index), 0) << c.label;
        EXPECT_EQ(index, 77u) << c.label;
        // The log is not cleared between rows. Once a row reaches the renderer, the rows after it
        // fail here too, so the first failing label is the one to look at.
        EXPECT_EQ(calls(), Texts{}) << c.label;
    }
}

// Uses a real buffer node and a real render target, because both are looked up by id before the
// renderer is called. What the renderer then receives is the buffer's data or the target itself,
// not the id.
TEST_F(CapiRendererExplicit, DescriptorResourceAddersPassTheResourceAndWriteItsIndex)
{
    qoz::SceneNodeGpuBuffer* node = core->_scene_graph_create_default_node_gpu_buffer(nullptr);
    ASSERT_NE(node, nullptr);
    // The functions are given the node's id and search the window for it, so the node has to be in
    // the window before its buffer can be fetched.
    ASSERT_TRUE(win->add_scene_node(node));
    auto* buffer = static_cast<vyk::GpuBuffer*>(win->fetch_VYK_gpu_buffer(node->getid()));
    ASSERT_NE(buffer, nullptr);
    vyk::GpuRenderTarget* target = recording->gpu_render_target_alloc();
    ASSERT_NE(target, nullptr);
    recording->set_answer("descriptorset_add_resource_gpu_buffer", 4);
    // Setting up the node and the target goes through the same window and recorder, so the log is
    // emptied before the calls under test.
    recording->clear_calls();

    unsigned long index = 77;
    EXPECT_EQ(qoz_renderer_descriptorset_add_resource_gpu_buffer(0, 1, node->getid(), 2, 3,
                                                                 &index),
              1);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(qoz_renderer_descriptorset_add_resource_rt_color(0, 1, target->getid(), 2, 5, 3, 4,
                                                               &index),
              1);
    // Only the buffer adder was given an answer, 4. This 1 is what the recorder returns for the
    // render target adder without one, and it replaces the 4 left in index.
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(qoz_renderer_descriptorset_add_resource_gpu_buffer(0, 1, node->getid(), 2, 3,
                                                                 nullptr),
              1);
    // Sampler 5 is looked up before the target is added. Nothing answers for it, so null takes its
    // place in the call: a missing sampler is passed on, while a missing buffer or target is
    // refused. The adder called with a null index pointer is recorded just like the first one.
    EXPECT_EQ(calls(),
              (Texts{"descriptorset_add_resource_gpu_buffer(1, " + text(buffer->get_data()) +
                         ", 2, 3)",
                     "texture_sampler_get(5)",
                     "descriptorset_add_resource_rt_color(1, " + text(target) + ", 2, null, 3, 4)",
                     "descriptorset_add_resource_gpu_buffer(1, " + text(buffer->get_data()) +
                         ", 2, 3)"}));
}

// The program is looked up before the renderer is asked for a state, so an unknown program id
// leaves no half-filled state behind. Name and program are not arguments of the renderer's call;
// they are written into the record it returns.
TEST_F(CapiRendererExplicit, PipelineStateCreateNeedsItsProgramThenFillsTheStateTheRendererMade)
{
    int missing = 77;
    EXPECT_EQ(qoz_renderer_pipeline_state_create(0, &missing, "state", 999, nullptr), 0);
    EXPECT_EQ(missing, 77);
    EXPECT_EQ(calls(), Texts{});

    int program_id = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program_id, "shaded", "vertex", "pixel", nullptr,
                                      nullptr, nullptr, nullptr),
              1);
    vyk::GpuProgram* program = win->fetch_VYK_gpu_program(program_id);
    ASSERT_NE(program, nullptr);
    // One record answers all the creates below, so its name carries over from one call to the
    // next. That is what makes the empty-name case visible: "opaque" is still there after the
    // second create.
    vyk::GpuPipelineState state;
    state.id = 12;
    recording->set_answer("pipeline_state_create", &state);
    recording->clear_calls();

    int id = 0;
    EXPECT_EQ(qoz_renderer_pipeline_state_create(0, &id, "opaque", program_id, nullptr), 1);
    EXPECT_EQ(id, 12);
    // The state refers to the program's data, not to the GpuProgram object that holds it.
    EXPECT_EQ(state.program, program->get_data_ptr());
    EXPECT_STREQ(state.name, "opaque");
    EXPECT_EQ(calls(), Texts{"pipeline_state_create(" + gpu() + ")"});

    // An empty name leaves the one there; a long one keeps 127 characters.
    EXPECT_EQ(qoz_renderer_pipeline_state_create(0, nullptr, "", program_id, nullptr), 1);
    EXPECT_STREQ(state.name, "opaque");
    const std::string long_name(300, 'n');
    EXPECT_EQ(qoz_renderer_pipeline_state_create(0, &id, long_name.c_str(), program_id, nullptr),
              1);
    // Building a string from state.name reads up to the terminator, so this equality also needs
    // the cut name to be terminated after its 127 characters.
    EXPECT_EQ(std::string(state.name), long_name.substr(0, 127));
}

TEST_F(CapiRendererExplicit, PipelineStateAttributesWriteTheFieldTheirExactNameNames)
{
    // The recorder hands out this state for whatever id is asked, so the 3 in the calls below has
    // no meaning of its own.
    vyk::GpuPipelineState state;
    recording->set_answer("pipeline_state_get", &state);
    using S = vyk::GpuPipelineState;
    struct IntCase {
        const char* name;
        int x, y;
        std::function<bool(const S&)> written;
    };
    // Integers become flags by being nonzero, so 5 sets DEPTH_READ_ONLY. BLENDING_FACTORS_COLOR is
    // the one row that uses y: 2 and 5 turn into source alpha and one minus source alpha. The 9s
    // passed in the last two places must have no effect.
    const IntCase ints[] = {
        {"DEPTH_TEST", 0, 0, [](const S& s) { return !s.depth_test; }},
        {"DEPTH_READ_ONLY", 5, 0, [](const S& s) { return s.depth_read_only; }},
        {"BLENDING", 1, 0, [](const S& s) { return s.blending; }},
        {"BLENDING_FACTORS_COLOR", 2, 5,
         [](const S& s) {
             return s.blend_source == vyk::BLEND_FACTOR_SRC_ALPHA &&
                    s.blend_destination == vyk::BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
         }},
        {"FILL_MODE", 1, 0, [](const S& s) { return s.fill_mode == 1; }},
        {"PRIMITIVE_TYPE", 8, 0, [](const S& s) { return s.primitive_type == 8; }},
        {"CULL_MODE", 2, 0, [](const S& s) { return s.cull_mode == 2; }},
        {"CCW", 0, 0, [](const S& s) { return !s.counter_clockwise; }},
    };
    for (const IntCase& c : ints) {
        // Back to the defaults before each row, so a field set by an earlier row cannot make a
        // later one pass.
        state = S();
        EXPECT_EQ(qoz_renderer_pipeline_state_set_attrib_4i(0, 3, c.name, c.x, c.y, 9, 9), 1)
            << c.name;
        EXPECT_TRUE(c.written(state)) << c.name;
    }
    struct FloatCase {
        const char* name;
        float S::*field;
    };
    // The value sits in the first component and 9 in the other three, so a setter reading the
    // wrong component would store 9 instead of 2.5.
    const FloatCase floats[] = {
        {"DEPTH_BIAS", &S::depth_bias},
        {"DEPTH_BIAS_CLAMP", &S::depth_bias_clamp},
        {"DEPTH_BIAS_SLOPE_SCALED", &S::slope_scaled_depth_bias},
        {"LINE_WIDTH", &S::line_width},
    };
    for (const FloatCase& c : floats) {
        state = S();
        EXPECT_EQ(qoz_renderer_pipeline_state_set_attrib_4f(0, 3, c.name, 2.5f, 9, 9, 9), 1)
            << c.name;
        EXPECT_EQ(state.*c.field, 2.5f) << c.name;
    }

    // Names of the other setter, in other case, empty or null write nothing.
    state = S();
    // LINE_WIDTH belongs to the float setter, depth_test differs in case, and DEPTH is merely the
    // start of valid names, so matching by prefix would be caught.
    const char* refused[] = {"LINE_WIDTH", "depth_test", "DEPTH", "", nullptr};
    for (const char* name : refused)
        EXPECT_EQ(qoz_renderer_pipeline_state_set_attrib_4i(0, 3, name, 0, 0, 0, 0), 0)
            << (name ? name : "null");
    EXPECT_EQ(qoz_renderer_pipeline_state_set_attrib_4f(0, 3, "DEPTH_TEST", 0, 0, 0, 0), 0);
    // The refused calls all passed 0, which would have turned the depth test off or made the line
    // width 0. Finding the defaults, true and 1, shows that none of them wrote.
    EXPECT_TRUE(state.depth_test);
    EXPECT_EQ(state.line_width, 1.0f);

    // No state of that id: nothing to write.
    recording->clear_answer("pipeline_state_get");
    EXPECT_EQ(qoz_renderer_pipeline_state_set_attrib_4i(0, 3, "DEPTH_TEST", 0, 0, 0, 0), 0);
    EXPECT_EQ(qoz_renderer_pipeline_state_set_attrib_4f(0, 3, "LINE_WIDTH", 0, 0, 0, 0), 0);
}

// Each variant ends in the same renderer function with a pointer and a size. The hook keeps those
// bytes, and they are compared with the bytes of the source value, so a wrong size fails as well
// as wrong contents.
TEST_F(CapiRendererExplicit, PushConstantsHandTheRendererTheBytesOfTheirValue)
{
    int object_id = 0;
    ASSERT_EQ(qoz_object_create(&object_id), 1);
    vyk::Object* object = win->fetch_VYK_object(object_id);
    ASSERT_NE(object, nullptr);
    // Moved away from the origin so that the object's transform is not the one a fresh object has.
    object->set_position(1.0f, 2.0f, 3.0f);
    const vyk::mat4 transform = object->get_transform();
    int camera_id = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective_Default_Settings(&camera_id, 1, 2, 3, 0, 0, 0), 1);
    vyk::Camera* camera = win->fetch_VYK_camera(camera_id);
    ASSERT_NE(camera, nullptr);

    std::vector<unsigned char> pushed;
    std::string rest;
    // The bytes are copied while the call runs. For a value passed by copy, such as the 0.5 of 1f,
    // the pointer cannot be relied on once the function has returned.
    recording->set_hook("descriptorset_push_constant",
                        [&](int set, const void* data, size_t size, size_t size_parameter,
                            int int_parameter) {
                            const auto* bytes = static_cast<const unsigned char*>(data);
                            pushed.assign(bytes, bytes + size);
                            rest = std::to_string(set) + " " + std::to_string(size_parameter) +
                                   " " + std::to_string(int_parameter);
                        });
    auto bytes_of = [](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    };
    const float half = 0.5f;
    const int seven = 7;
    struct Case {
        const char* label;
        std::function<int()> call;
        std::vector<unsigned char> expected;
    };
    // The expected bytes are taken while this table is built, before any push. They stay right
    // because neither the object nor the camera changes afterwards. Sizes are 4 bytes for a
    // scalar, 16 for four components and 64 for a 4x4 matrix.
    const Case cases[] = {
        {"1f", [] { return qoz_renderer_descriptorset_push_constant_1f(0, 4, 0.5f, 2, 3); },
         bytes_of(&half, 4)},
        {"1i", [] { return qoz_renderer_descriptorset_push_constant_1i(0, 4, 7, 2, 3); },
         bytes_of(&seven, 4)},
        {"4f",
         [] {
             return qoz_renderer_descriptorset_push_constant_4f(0, 4, capitest::FOUR_FLOATS, 2, 3);
         },
         bytes_of(capitest::FOUR_FLOATS, 16)},
        {"4i",
         [] {
             return qoz_renderer_descriptorset_push_constant_4i(0, 4, capitest::FOUR_INTS, 2, 3);
         },
         bytes_of(capitest::FOUR_INTS, 16)},
        {"4x4f",
         [] { return qoz_renderer_descriptorset_push_constant_4x4f(0, 4, capitest::MATRIX, 2, 3); },
         bytes_of(capitest::MATRIX, 64)},
        {"object",
         [&] {
             return qoz_renderer_descriptorset_push_constant_object_matrix(0, 4, object_id, 2, 3);
         },
         bytes_of(transform.ptr(), 64)},
        {"camera view",
         [&] {
             return qoz_renderer_descriptorset_push_constant_camera_view_matrix(0, 4, camera_id, 2,
                                                                                3);
         },
         bytes_of(camera->get_view_matrix_float_ptr(), 64)},
        {"camera projection",
         [&] {
             return qoz_renderer_descriptorset_push_constant_camera_projection_matrix(
                 0, 4, camera_id, 2, 3);
         },
         bytes_of(camera->get_projection_matrix_float_ptr(), 64)},
    };
    for (const Case& c : cases) {
        // Emptied for each row; otherwise a row that never reached the renderer could pass on what
        // the previous one left, above all in rest, which is the same for all rows.
        pushed.clear();
        rest.clear();
        EXPECT_EQ(c.call(), 1) << c.label;
        EXPECT_EQ(pushed, c.expected) << c.label;
        EXPECT_EQ(rest, "4 2 3") << c.label;
    }
    recording->clear_calls();
    EXPECT_EQ(qoz_renderer_descriptorset_push_constant_4f(0, 4, nullptr, 2, 3), 0);
    EXPECT_EQ(qoz_renderer_descriptorset_push_constant_4x4f(0, 4, nullptr, 2, 3), 0);
    EXPECT_EQ(calls(), Texts{});
}

TEST_F(CapiRendererExplicit, OnScreenDisplayInitPassesNoTextAndZeroForAnEmptyText)
{
    vyk::GpuCommandList list;
    recording->set_answer("command_list_get", &list);
    recording->set_answer("evga_osd_init", true);
    EXPECT_EQ(qoz_renderer_evga_osd_init(0, 2, "osd", 1.5f), 1);
    EXPECT_EQ(qoz_renderer_evga_osd_init(0, 2, "", 1.5f), 1);
    EXPECT_EQ(qoz_renderer_evga_osd_init(0, 2, nullptr, 1.5f), 1);
    // The list is looked up again for each call. An empty text and a null one both arrive as null,
    // and the 1.5 given with them is replaced by 0.
    const std::string on_list = "evga_osd_init(" + text(&list) + ", ";
    EXPECT_EQ(recording->call_texts(),
              (Texts{"command_list_get(2)", on_list + "\"osd\", 1.5)", "command_list_get(2)",
                     on_list + "null, 0)", "command_list_get(2)", on_list + "null, 0)"}));
}

}  // namespace

}  // namespace capi_renderer_explicit_test
