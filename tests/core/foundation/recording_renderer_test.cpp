// The recording renderer that CPU tests hand to engine classes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/uniform_place.h"
#include "core/foundation/uniform_value.h"
#include "core/foundation/vyk_api3d.h"
#include "tests/support/recording_renderer.h"

namespace recording_renderer_test {

namespace {

using vyk::RecordingRenderer;

// Formats a value with the renderer's own code, so expectations hold however a pointer is printed.
// Taking the value by copy makes an array decay to a pointer, so text(values) gives its address
// and not its contents.
template <class T>
std::string text(T value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

// A made-up address that stands for a program. The tests pass, compare and print it, but there is
// no object behind it to read.
vyk::GpuProgramData* const PROGRAM = reinterpret_cast<vyk::GpuProgramData*>(0x2000);

// The arguments cover the forms a record can take: an enum as its number, a string in quotes, a
// null pointer as null, a vector in brackets and a whole float without decimals. 0xF0F0 is
// recorded in decimal, as 61680.
TEST(RecordingRendererTest, RecordsEachCallInOrderWithItsArguments)
{
    RecordingRenderer renderer;
    const int values[] = {1, 2};
    renderer.set_depth_test_func(vyk::RENDERER_CMP_FUNC(2));
    renderer.gpu_program_set_uniform_3f(PROGRAM, "tint", 0.5f, 1.0f, -2.0f);
    // This overload takes a location in place of a program and a name. Both are recorded under the
    // same name, so the count below is 2.
    renderer.gpu_program_set_uniform_3f(4, 0.5f, 1.0f, -2.0f);
    renderer.gpu_program_set_uniform_2iv(PROGRAM, "pair", values, 1);
    renderer.enable_state(nullptr);
    renderer.clear_color_buffer(vyk::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    renderer.set_line_stipple(2, 0xF0F0);
    renderer.render_window_killall();

    EXPECT_EQ(
        renderer.call_texts(),
        (std::vector<std::string>{
            "set_depth_test_func(2)",
            "gpu_program_set_uniform_3f(" + text(PROGRAM) + ", \"tint\", 0.5, 1, -2)",
            "gpu_program_set_uniform_3f(4, 0.5, 1, -2)",
            "gpu_program_set_uniform_2iv(" + text(PROGRAM) + ", \"pair\", " + text(values) + ", 1)",
            "enable_state(null)",
            "clear_color_buffer((0.25, 0.5, 0.75, 1))",
            "set_line_stipple(2, 61680)",
            "render_window_killall()",
        }));
    EXPECT_EQ(renderer.count("gpu_program_set_uniform_3f"), 2u);
    renderer.clear_calls();
    EXPECT_TRUE(renderer.calls().empty());
}

TEST(RecordingRendererTest, AnswersWhatATestSetsAndOtherwiseTheDefault)
{
    RecordingRenderer renderer;
    auto* list = reinterpret_cast<vyk::GpuCommandList*>(0x3000);
    // Before a test sets anything, the default depends on the operation: true, -1 or null here.
    EXPECT_TRUE(renderer.render_frame_begin(nullptr, nullptr));
    EXPECT_EQ(renderer.descriptorset_create(nullptr), -1);
    EXPECT_EQ(renderer.command_list_create(nullptr, 0), nullptr);
    EXPECT_STREQ(renderer.get_renderer_model(), nullptr);

    // Answers are stored by operation name and have to suit its result type; these six cover a
    // bool, an int, a pointer, a string, a float and an enum.
    renderer.set_answer("render_frame_begin", false);
    renderer.set_answer("descriptorset_create", 12);
    renderer.set_answer("command_list_create", list);
    renderer.set_answer("get_renderer_model", "llvmpipe");
    renderer.set_answer("get_max_texture_anisotropy", 16.0f);
    renderer.set_answer("gpu_buffer_get_global_usage", vyk::BUFFER_OBJECT_USAGE(4));
    EXPECT_FALSE(renderer.render_frame_begin(nullptr, nullptr));
    EXPECT_EQ(renderer.descriptorset_create(nullptr), 12);
    EXPECT_EQ(renderer.command_list_create(nullptr, 0), list);
    EXPECT_STREQ(renderer.get_renderer_model(), "llvmpipe");
    EXPECT_FLOAT_EQ(renderer.get_max_texture_anisotropy(), 16.0f);
    EXPECT_EQ(renderer.gpu_buffer_get_global_usage(vyk::GPU_BUFFER_TYPE(0)), 4);

    // Clearing removes the answer set, and the default true comes back.
    renderer.clear_answer("render_frame_begin");
    EXPECT_TRUE(renderer.render_frame_begin(nullptr, nullptr));
}

TEST(RecordingRendererTest, AHookSeesEachCallAfterItIsRecordedAndMayAnswerIt)
{
    RecordingRenderer renderer;
    std::vector<std::string> seen;
    renderer.set_hook("gpu_program_get_uniform_location",
                      [&](vyk::GpuProgramData* program, const char* name) {
                          seen.push_back(text(program) + " " + name);
                          // Counting from inside the hook proves the order: the count is already 1
                          // during the first call and 2 during the second, so the record is made
                          // before the hook runs.
                          seen.push_back("recorded first: " +
                                         std::to_string(renderer.count(
                                             "gpu_program_get_uniform_location")));
                          return std::string(name) == "known" ? 7 : -1;
                      });
    EXPECT_EQ(renderer.gpu_program_get_uniform_location(PROGRAM, "known"), 7);
    EXPECT_EQ(renderer.gpu_program_get_uniform_location(PROGRAM, "other"), -1);
    EXPECT_EQ(seen, (std::vector<std::string>{text(PROGRAM) + " known", "recorded first: 1",
                                              text(PROGRAM) + " other", "recorded first: 2"}));

    // The hook is still in place, so its -1 wins over this 3.
    renderer.set_answer("gpu_program_get_uniform_location", 3);
    EXPECT_EQ(renderer.gpu_program_get_uniform_location(PROGRAM, "other"), -1)
        << "a hook's answer comes before the answer set";
    renderer.clear_hook("gpu_program_get_uniform_location");
    // The 3 was kept while the hook hid it, and it shows once the hook is gone.
    EXPECT_EQ(renderer.gpu_program_get_uniform_location(PROGRAM, "other"), 3);
}

TEST(RecordingRendererTest, AHookWithoutResultLeavesTheAnswerAndWritesThroughOutputs)
{
    RecordingRenderer renderer;
    // This hook returns nothing, so it can fill the output but not decide the result. The result
    // still comes from the default, or from the answer set further down.
    renderer.set_hook("render_window_get_vsync", [](vyk::RenderWindow*, int* value) { *value = 2; });
    int vsync = 0;
    EXPECT_FALSE(renderer.render_window_get_vsync(nullptr, &vsync)) << "the table's default";
    EXPECT_EQ(vsync, 2);
    renderer.set_answer("render_window_get_vsync", true);
    EXPECT_TRUE(renderer.render_window_get_vsync(nullptr, &vsync));

    // Operations without a result run their hooks too.
    int barriers = 0;
    // The flags are summed to show that the hook ran for both calls and got their arguments: 3 + 4
    // = 7.
    renderer.set_hook("memory_barrier", [&](unsigned int flags) { barriers += flags; });
    renderer.memory_barrier(3);
    renderer.memory_barrier(4);
    EXPECT_EQ(barriers, 7);
}

TEST(RecordingRendererTest, AHookOnAnOverloadedNameServesTheOverloadWhoseParametersItTakes)
{
    RecordingRenderer renderer;
    std::vector<std::string> by_location;
    // The parameter types choose the overload: an int first means the location form. The call by
    // program and name passes the hook by and gets the default true, yet it is recorded like the
    // other.
    renderer.set_hook("gpu_program_set_uniform_3f", [&](int location, float x, float, float) {
        by_location.push_back(std::to_string(location) + ":" + text(x));
        return false;
    });
    EXPECT_FALSE(renderer.gpu_program_set_uniform_3f(4, 0.5f, 0.0f, 0.0f));
    EXPECT_TRUE(renderer.gpu_program_set_uniform_3f(PROGRAM, "tint", 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(by_location, (std::vector<std::string>{"4:0.5"}));
    EXPECT_EQ(renderer.count("gpu_program_set_uniform_3f"), 2u);
}

// EXPECT_DEATH runs its block in a child process, so the abort does not end the test program, and
// matches the second argument against what the child wrote to stderr. The first block has a real
// operation with the wrong parameters, the second a name that does not exist.
TEST(RecordingRendererTest, AHookThatFitsNoOperationStopsTheTestNamingTheOperation)
{
    EXPECT_DEATH(
        {
            RecordingRenderer renderer;
            renderer.set_hook("gpu_program_link", [](int) { return true; });
        },
        "gpu_program_link");
    EXPECT_DEATH(
        {
            RecordingRenderer renderer;
            renderer.set_hook("no_such_operation", [] {});
        },
        "no_such_operation");
}

TEST(RecordingRendererTest, IsAnOpenGLRendererUntilTheTestSaysOtherwise)
{
    RecordingRenderer renderer;
    EXPECT_EQ(renderer.get_api_type(), vyk::VYK_API3D_OPENGL);
    renderer.set_api_type(vyk::VYK_API3D_DIRECT3D12);
    EXPECT_EQ(renderer.get_api_type(), vyk::VYK_API3D_DIRECT3D12);
}

TEST(RecordingRendererTest, KeepsTheMatricesItIsGiven)
{
    RecordingRenderer renderer;
    // Until a matrix is set, the renderer gives back a default-constructed one.
    EXPECT_EQ(text(renderer.get_projection_matrix()), text(vyk::mat4()));
    vyk::mat4 projection;
    // The two matrices differ in different elements, so a renderer that swapped them or kept the
    // default would be noticed.
    projection.m[0] = 2.0f;
    vyk::mat4 view;
    view.m[14] = -5.0f;
    renderer.set_projection_matrix(projection, false);
    renderer.set_view_matrix(view, true);
    EXPECT_EQ(text(renderer.get_projection_matrix()), text(projection));
    EXPECT_EQ(text(renderer.get_view_matrix()), text(view));
    EXPECT_EQ(renderer.calls_of("set_view_matrix")[0].args,
              (std::vector<std::string>{text(view), "true"}));
}

TEST(RecordingRendererTest, KeepsTheViewportThatWasSet)
{
    RecordingRenderer renderer;
    EXPECT_TRUE(renderer.set_viewport(nullptr, 10, 20, 640, 480));
    // The pointer leads to four ints in the order x, y, width, height.
    int* kept = renderer.get_viewport_ptr(nullptr);
    EXPECT_EQ(std::vector<int>(kept, kept + 4), (std::vector<int>{10, 20, 640, 480}));

    // The scissor form replaces the same kept viewport, so the reading below gives 320 by 200 and
    // no longer 640 by 480.
    EXPECT_TRUE(renderer.set_viewport_scissor(nullptr, 0, 0, 320, 200));
    int x = -1, width = -1, height = -1;
    // A null output is allowed and skipped; here the caller does not ask for y.
    EXPECT_TRUE(renderer.get_viewport(nullptr, &x, nullptr, &width, &height));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);

    // The answer set decides whether the state changes too: after a false, the width stays 320
    // instead of becoming 1.
    renderer.set_answer("set_viewport", false);
    EXPECT_FALSE(renderer.set_viewport(nullptr, 1, 1, 1, 1));
    EXPECT_EQ(renderer.get_viewport_ptr(nullptr)[2], 320) << "a refused viewport is not kept";
}

// Activating and binding share one active program, and deactivating or unbinding clears it.
// Keeping this state lets code under test ask which program is current.
TEST(RecordingRendererTest, KeepsTheActiveProgram)
{
    RecordingRenderer renderer;
    auto* other = reinterpret_cast<vyk::GpuProgramData*>(0x2100);
    EXPECT_EQ(renderer.gpu_program_get_active_program(), nullptr);
    EXPECT_TRUE(renderer.gpu_program_activate(PROGRAM));
    EXPECT_EQ(renderer.gpu_program_get_active_program(), PROGRAM);
    EXPECT_TRUE(renderer.gpu_program_bind(other));
    EXPECT_EQ(renderer.gpu_program_get_active_program(), other);
    EXPECT_TRUE(renderer.gpu_program_deactivate(nullptr));
    EXPECT_EQ(renderer.gpu_program_get_active_program(), nullptr);

    renderer.gpu_program_activate(PROGRAM);
    renderer.set_answer("gpu_program_bind", false);
    EXPECT_FALSE(renderer.gpu_program_bind(other));
    EXPECT_EQ(renderer.gpu_program_get_active_program(), PROGRAM)
        << "a failed bind changes nothing";
    renderer.gpu_program_unbind(PROGRAM);
    EXPECT_EQ(renderer.gpu_program_get_active_program(), nullptr);
    // Queries are recorded as well: this test asked for the active program six times.
    EXPECT_EQ(renderer.count("gpu_program_get_active_program"), 6u);
}

// ---- Uniform setters, each a line of the base that tags its value for the one send ----

// A distinct argument of each type: the program, a name, an address or a number of its own.
template <class T>
T sample(size_t i)
{
    // The order of the branches matters: a program and a string are pointers too, so they have to
    // be caught before the general pointer case. The index keeps arguments of one type apart: at
    // index 1 a pointer is 0x3010, a float 1.5 and an int 3.
    if constexpr (std::is_same_v<T, vyk::GpuProgramData*>)
        return PROGRAM;
    else if constexpr (std::is_same_v<T, const char*>)
        return "u";
    else if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(0x3000 + 0x10 * i);
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(i) + T(0.5);
    else
        return static_cast<T>(i + 2);
}

// Calls the setter with sample arguments and answers the record expected of it: its own name
// and those arguments.
template <class... A, size_t... I>
std::string call_with_samples(vyk::Renderer& renderer, bool (vyk::Renderer::*setter)(A...),
                              const char* name, std::index_sequence<I...>)
{
    const std::tuple<A...> args{sample<A>(I)...};
    (renderer.*setter)(std::get<I>(args)...);
    return vyk::RendererCall{name, {text(std::get<I>(args))...}}.text();
}
// Builds the index list from the number of parameters, so that callers need not pass one.
template <class... A>
std::string call_with_samples(vyk::Renderer& renderer, bool (vyk::Renderer::*setter)(A...),
                              const char* name)
{
    return call_with_samples(renderer, setter, name, std::index_sequence_for<A...>{});
}

TEST(RecordingRendererTest, EveryUniformSetterReachesTheSendAndIsRecordedAsItself)
{
    using namespace vyk;
    RecordingRenderer renderer;
    // The setters are called through the base class, since it is the base that turns them into the
    // one send.
    Renderer& base = renderer;
    std::vector<std::string> expected;
// The list of operations is included with macros that choose what each line becomes. Plain
// operations expand to nothing; a uniform setter expands to one call and its expected record.
#define VYK_RENDERER_OP(result, name, params, args, answer)
// Setters can share a name, so the cast to the listed parameters picks the overload that is meant.
#define VYK_RENDERER_UNIFORM_OP(name, params, args, place, value, key, sent)        \
    expected.push_back(call_with_samples(                                            \
        base, static_cast<bool (Renderer::*) params>(&Renderer::name), #name));
#include "core/foundation/renderer_ops.def"
    // Calls and expectations are made together, line by line, so their order agrees. The size
    // check below, 45 in all, keeps two empty lists from passing as equal.
    EXPECT_EQ(renderer.call_texts(), expected);
    // The kinds of the kinds table by name, and the location forms.
    EXPECT_EQ(expected.size(), 32u + 13u);
}

// A send carries a place and a tagged value. When a setter exists for that combination, the record
// bears the setter's name and arguments; otherwise it shows the send itself with both parts
// written out.
TEST(RecordingRendererTest, ATaggedSendReadsAsTheSetterOfItsKindOrElseAsTheSend)
{
    using vyk::UniformPlace;
    using vyk::UniformValue;
    RecordingRenderer renderer;
    const unsigned int uints[] = {1, 2, 3, 4};
    const float floats[] = {1.0f, 0.0f, 0.0f, 1.0f};
    const auto tint = vyk::uniform_vector<float>(1, 0, 0, 1);
    EXPECT_TRUE(renderer.gpu_program_send_uniform(UniformPlace::by_name(PROGRAM, "tint"), tint));
    EXPECT_TRUE(renderer.gpu_program_send_uniform(UniformPlace::at(5),
                                                  UniformValue::matrices(floats, 1, 4)));
    // An unsigned array has no setter; nor has a vector without its scalars.
    EXPECT_TRUE(renderer.gpu_program_send_uniform(UniformPlace::by_name(PROGRAM, "u"),
                                                  UniformValue::array(uints, 2, 2)));
    // Type, shape and size match a four-float vector, but the null pointer leaves no scalars to
    // list as setter arguments, so this one is recorded as a send.
    const UniformValue empty{vyk::UNIFORM_SCALAR_FLOAT, vyk::UNIFORM_SHAPE_VECTOR, 4, 1, nullptr};
    EXPECT_TRUE(renderer.gpu_program_send_uniform(UniformPlace::at(3), empty));
    EXPECT_EQ(renderer.call_texts(),
              (std::vector<std::string>{
                  "gpu_program_set_uniform_4f(" + text(PROGRAM) + ", \"tint\", 1, 0, 0, 1)",
                  "gpu_program_set_uniform_4x4fv_loc(5, " + text(floats) + ", 1)",
                  "gpu_program_send_uniform((" + text(PROGRAM) + ", \"u\"), (uint array of 2, 2, " +
                      text(uints) + "))",
                  "gpu_program_send_uniform((3), (float vector of 4, 1, null))",
              }));

    // The setter's answer and hook serve the tagged send; the send's serve the rest.
    renderer.set_answer("gpu_program_set_uniform_4f", false);
    // Although the call is a send, it reads as the 4f setter, so the false set for that setter is
    // what comes back.
    EXPECT_FALSE(renderer.gpu_program_send_uniform(UniformPlace::by_name(PROGRAM, "tint"), tint));
    std::vector<int> locations;
    renderer.set_hook("gpu_program_send_uniform",
                      [&](const UniformPlace& place, const UniformValue&) {
                          locations.push_back(place.location);
                          return false;
                      });
    EXPECT_FALSE(renderer.gpu_program_send_uniform(UniformPlace::at(3), empty));
    // This call is recorded as its own setter, so the hook on the send does not run and the
    // locations hold a single 3. The false set for the form by name does not touch the location
    // form either.
    EXPECT_TRUE(renderer.gpu_program_set_uniform_4f_loc(3, 1, 2, 3, 4));
    EXPECT_EQ(locations, std::vector<int>{3});
}

}  // namespace

}  // namespace recording_renderer_test
