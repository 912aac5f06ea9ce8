// Render-target records and the renderer's registry and factory of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/null_renderer.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/recording_renderer.h"

namespace gpu_render_target_test {

namespace {

using vyk::GpuRenderTarget;
using vyk::RecordingRenderer;

// Expected calls are spelt with the recorder's own formatter, so pointers, numbers and vectors
// compare equal as text without the tests knowing how each is written.
template <class T>
std::string text(T value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

// A made-up address stands in for a GPU. The tests only pass it on and compare its text, and it
// must not be dereferenced.
vyk::RendererGpu* const GPU = reinterpret_cast<vyk::RendererGpu*>(0x1000);

// Taking the base renderer lets both the recording and the counting renderer use this helper. The
// renderer keeps the new record, so callers must not delete it; they end it through kill, free,
// killall or the renderer's destruction.
GpuRenderTarget* create_2d(vyk::Renderer& renderer)
{
    return renderer.gpu_render_target_create_2d(GPU, 64, 32, vyk::PIXEL_FORMAT_RGBA_U8, 1, false,
                                                true, true, 0);
}

// Only lines that mention a GPU render target are kept, in the order they were logged, so
// unrelated messages cannot upset the exact comparisons.
std::vector<std::string> kill_lines(LogCapture& capture)
{
    std::vector<std::string> found;
    for (const std::string& line : capture.lines())
        if (line.find("GPU render target") != std::string::npos)
            found.push_back(line);
    return found;
}

TEST(GpuRenderTargetTest, NewTargetHasItsDefaults)
{
    GpuRenderTarget target;
    // The default name is built from the target's own id, so the expected text is too, and the
    // test does not depend on how many targets were made earlier.
    EXPECT_EQ(target.get_name(), "GpuRenderTarget_" + std::to_string(target.getid()));
    EXPECT_EQ(target.num_color_targets, 1u);
    EXPECT_EQ(target.width, 0);
    EXPECT_EQ(target.height, 0);
    EXPECT_EQ(target.pixel_format, vyk::PIXEL_FORMAT_NONE);
    EXPECT_EQ(target.samples, 0);
    EXPECT_TRUE(target.depth_as_render_buffer && target.linear_filtering &&
                target.clamp_addressing);
    EXPECT_EQ(target.api.fbo, 0u);
    EXPECT_EQ(target.api.depth_texture, 0u);
    // The two options start out different, 1 and 0, so they cannot be checked as one zeroed array.
    EXPECT_EQ(target.explicit_api.texture_update_options[0], 1u);
    EXPECT_EQ(target.explicit_api.texture_update_options[1], 0u);
    EXPECT_EQ(text(target.explicit_api.optimized_clear_color), "(0, 0, 0, 1)");
}

TEST(GpuRenderTargetTest, TextureAccessorsReadTheApiObjects)
{
    GpuRenderTarget target;
    // Slots 0 and 7 are the two ends of the accepted range, and each object gets its own number so
    // that an accessor reading the wrong field would show.
    target.api.color_textures[0] = 11;
    target.api.color_textures[7] = 17;
    target.api.depth_texture = 20;
    target.api.color_cube_texture = 21;
    target.api.depth_cube_texture = 22;
    EXPECT_EQ(target.gl_get_color_texture(0), 11u);
    EXPECT_EQ(target.gl_get_color_texture(7), 17u);
    // An index just past the last slot answers 0 instead of reading beyond the array.
    EXPECT_EQ(target.gl_get_color_texture(8), 0u);
    EXPECT_EQ(target.gl_get_depth_texture(), 20u);
    EXPECT_EQ(target.gl_get_color_cube_texture(), 21u);
    EXPECT_EQ(target.gl_get_depth_cube_texture(), 22u);
}

TEST(GpuRenderTargetTest, ExplicitApiSettersRefuseOnlyASlotPastTheEighth)
{
    GpuRenderTarget target;
    EXPECT_TRUE(target.d3d12_set_color_handle_index(7, 5));
    // Slot 7 is the last one accepted. Slot 8 must be turned away with false, because storing
    // there would write past the eight indexes.
    EXPECT_FALSE(target.d3d12_set_color_handle_index(8, 6));
    EXPECT_EQ(target.explicit_api.color_handle_indexes[7], 5u);
    EXPECT_TRUE(target.d3d12_set_texture_update_options(3, 4));
    EXPECT_TRUE(target.d3d12_set_depth_handle_index(9));
    EXPECT_TRUE(target.d3d12_set_optimized_clear_color(0.5f, 0.25f, 1.0f, 0.0f));
    // The second argument of the setter, 4, lands in the second option, replacing the default of
    // 0.
    EXPECT_EQ(target.explicit_api.texture_update_options[1], 4u);
    EXPECT_EQ(target.explicit_api.depth_handle_index, 9u);
    EXPECT_EQ(text(target.explicit_api.optimized_clear_color), "(0.5, 0.25, 1, 0)");
}

TEST(RenderTargetRegistryTest, TargetsGetIncreasingIdsAndAreFoundByThem)
{
    RecordingRenderer renderer;
    GpuRenderTarget* first = create_2d(renderer);
    GpuRenderTarget* second = create_2d(renderer);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Ids need only increase, not follow one another directly, so the test does not rely on a
    // particular step or starting number.
    EXPECT_GT(second->getid(), first->getid());
    EXPECT_EQ(second->get_name(), "GpuRenderTarget_" + std::to_string(second->getid()));
    EXPECT_EQ(renderer.gpu_render_target_get(first->getid()), first);
    EXPECT_EQ(renderer.gpu_render_target_get(second->getid()), second);
    // The second target has the highest id in this renderer, so an id 1000 above it matches
    // nothing and the lookup answers null.
    EXPECT_EQ(renderer.gpu_render_target_get(second->getid() + 1000), nullptr);
    // Targets are released explicitly before the renderer goes out of scope, since its destruction
    // frees the records without calling release.
    renderer.gpu_render_target_killall(GPU);
}

// Each create passes its arguments, in order, to the initialize operation of its kind, with
// the new target after the GPU.
struct CreateCase {
    // The operation's name serves three purposes: it starts the expected call text, selects which
    // answer to turn into a failure, and labels the row in failure messages.
    const char* initialize;
    std::function<GpuRenderTarget*(RecordingRenderer&)> create;
    // The GPU and the target are left out because the target's address is known only after the
    // create; the test puts both in front of this text.
    std::string arguments_after_target;
};

// Both the success test and the failure test walk this table, so a kind of target added here is
// covered by each.
const CreateCase CREATE_CASES[] = {
    {"gpu_render_target_initialize_2d",
     [](RecordingRenderer& r) {
         // Pixel formats are recorded as numbers, so RGBA_F32 appears as 6 in the expected text.
         // Renumbering the formats means changing these strings too.
         return r.gpu_render_target_create_2d(GPU, 64, 32, vyk::PIXEL_FORMAT_RGBA_F32, 3, true,
                                              false, true, 4);
     },
     "64, 32, 6, 3, true, false, true, 4"},
    {"gpu_render_target_initialize_rb",
     [](RecordingRenderer& r) {
         return r.gpu_render_target_create_rb(GPU, 64, 32, vyk::PIXEL_FORMAT_RGB_U8, true, 2, false,
                                              8);
     },
     "64, 32, 1, true, 2, false, 8"},
    {"gpu_render_target_initialize_rect",
     [](RecordingRenderer& r) {
         return r.gpu_render_target_create_rect(GPU, 640, 480, vyk::PIXEL_FORMAT_R_F32, 1, false,
                                                true, false, 0);
     },
     "640, 480, 7, 1, false, true, false, 0"},
    {"gpu_render_target_initialize_cube",
     [](RecordingRenderer& r) {
         return r.gpu_render_target_create_cube(GPU, 256, vyk::PIXEL_FORMAT_RGBA_U8, true, 1, false,
                                                true);
     },
     "256, 3, true, 1, false, true"},
    {"gpu_render_target_initialize_depth_2d",
     [](RecordingRenderer& r) {
         // The two flags differ, as do the width and height, so handing over either pair in the
         // wrong order would change the recorded text.
         return r.gpu_render_target_create_depth_2d(GPU, 1024, 512, true, false);
     },
     "1024, 512, true, false"},
    {"gpu_render_target_initialize_depth_rect",
     [](RecordingRenderer& r) {
         return r.gpu_render_target_create_depth_rect(GPU, 100, 50, false, true);
     },
     "100, 50, false, true"},
    {"gpu_render_target_initialize_texture_2d_array",
     [](RecordingRenderer& r) {
         return r.gpu_render_target_create_2d_array(GPU, 6, true, 128, 64,
                                                    vyk::PIXEL_FORMAT_RGBA_F16, 3, false, false);
     },
     "6, true, 128, 64, 9, 3, false, false"},
};

TEST(RenderTargetRegistryTest, EachCreateHandsItsArgumentsToItsInitialize)
{
    for (const CreateCase& c : CREATE_CASES) {
        SCOPED_TRACE(c.initialize);
        // Each row gets a new renderer, so the list of calls holds nothing from the row before.
        RecordingRenderer renderer;
        GpuRenderTarget* target = c.create(renderer);
        ASSERT_NE(target, nullptr);
        // The whole list is compared, not just searched, so a create that made an additional
        // recorded call would fail as well.
        EXPECT_EQ(renderer.call_texts(),
                  std::vector<std::string>{std::string(c.initialize) + "(" + text(GPU) + ", " +
                                           text(target) + ", " + c.arguments_after_target + ")"});
        EXPECT_EQ(renderer.gpu_render_target_get(target->getid()), target);
        renderer.gpu_render_target_killall(GPU);
    }
}

TEST(RenderTargetRegistryTest, FailedCreateReleasesTheTargetOnceAndLeavesTheListAsItWas)
{
    for (const CreateCase& c : CREATE_CASES) {
        SCOPED_TRACE(c.initialize);
        RecordingRenderer renderer;
        // With another target already registered, the failing create has to take out its own entry
        // and leave this one in place.
        GpuRenderTarget* kept = create_2d(renderer);
        // The kept target was itself made through the 2D initialize. Without clearing, the 2D row
        // would count two initialize calls instead of one.
        renderer.clear_calls();

        // From here on the recorder answers false for this one operation, which makes the create
        // fail after its target already exists.
        renderer.set_answer(c.initialize, false);
        EXPECT_EQ(c.create(renderer), nullptr);
        std::vector<vyk::RendererCall> inits = renderer.calls_of(c.initialize);
        std::vector<vyk::RendererCall> releases = renderer.calls_of("gpu_render_target_release");
        // These must be fatal checks, because the lines below index the first element of each
        // list.
        ASSERT_EQ(inits.size(), 1u);
        ASSERT_EQ(releases.size(), 1u);
        // The same target that the initialize operation worked on.
        EXPECT_EQ(releases[0].args, (std::vector<std::string>{text(GPU), inits[0].args[1]}));

        renderer.clear_calls();
        // Killall shows what is left in the list: a single release, for the kept target. Had the
        // failed one stayed registered, it would be released here a second time.
        EXPECT_TRUE(renderer.gpu_render_target_killall(GPU));
        EXPECT_EQ(renderer.call_texts(),
                  std::vector<std::string>{"gpu_render_target_release(" + text(GPU) + ", " +
                                           text(kept) + ")"});
    }
}

TEST(RenderTargetRegistryTest, KillReleasesLogsAndForgetsTheTarget)
{
    LogCapture capture;
    RecordingRenderer renderer;
    renderer.set_name("Recorder");
    GpuRenderTarget* target = create_2d(renderer);
    // The id and the pointer's text are taken before the kill, since the target must not be
    // touched afterwards.
    const int id = target->getid();
    const std::string target_text = text(target);
    renderer.clear_calls();
    capture.clear();

    EXPECT_TRUE(renderer.gpu_render_target_kill(GPU, target));
    EXPECT_EQ(renderer.call_texts(),
              std::vector<std::string>{"gpu_render_target_release(" + text(GPU) + ", " +
                                       target_text + ")"});
    // The renderer's name appears in brackets at the start of the line, followed by the id of the
    // killed target.
    EXPECT_EQ(kill_lines(capture), std::vector<std::string>{"[Recorder] GPU render target " +
                                                            std::to_string(id) + " killed"});
    EXPECT_EQ(renderer.gpu_render_target_get(id), nullptr);
}

TEST(RenderTargetRegistryTest, KillOfANullTargetReleasesNothing)
{
    RecordingRenderer renderer;
    // Null is refused with false by both kill and free, and no release reaches the implementation.
    EXPECT_FALSE(renderer.gpu_render_target_kill(GPU, nullptr));
    EXPECT_FALSE(renderer.gpu_render_target_free(GPU, nullptr));
    EXPECT_TRUE(renderer.calls().empty());
}

TEST(RenderTargetRegistryTest, AnotherRenderersTargetIsNeitherReleasedNorFreed)
{
    LogCapture capture;
    RecordingRenderer owner;
    RecordingRenderer other;
    GpuRenderTarget* target = create_2d(owner);
    // This value acts as a marker: if the other renderer released or reset the target, the 42
    // checked at the end would be likely to change.
    target->api.fbo = 42;
    owner.clear_calls();
    capture.clear();

    // A renderer acts only on targets it registered itself. Given another's target it answers
    // false, makes no release call and logs no kill, and the owner can still find the target.
    EXPECT_FALSE(other.gpu_render_target_kill(GPU, target));
    EXPECT_FALSE(other.gpu_render_target_free(GPU, target));
    EXPECT_TRUE(other.calls().empty());
    EXPECT_TRUE(owner.calls().empty());
    EXPECT_TRUE(kill_lines(capture).empty());
    EXPECT_EQ(owner.gpu_render_target_get(target->getid()), target);
    EXPECT_EQ(target->api.fbo, 42u);
    owner.gpu_render_target_killall(GPU);
}

TEST(RenderTargetRegistryTest, FreeForgetsTheTargetWithoutReleasingIt)
{
    RecordingRenderer renderer;
    GpuRenderTarget* target = create_2d(renderer);
    const int id = target->getid();
    renderer.clear_calls();
    // Free drops the record but leaves the API objects alone, which is how it differs from kill.
    // The caller has to deal with any such objects before calling it.
    EXPECT_TRUE(renderer.gpu_render_target_free(GPU, target));
    EXPECT_TRUE(renderer.calls().empty());
    EXPECT_EQ(renderer.gpu_render_target_get(id), nullptr);
}

TEST(RenderTargetRegistryTest, KillallReleasesEveryTargetInCreationOrder)
{
    LogCapture capture;
    RecordingRenderer renderer;
    std::vector<std::string> expected_calls;
    std::vector<std::string> expected_lines;
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        GpuRenderTarget* target = create_2d(renderer);
        ids.push_back(target->getid());
        // The expected text is built while the target is alive, and adding to the lists in the
        // loop fixes the creation order that killall must follow.
        expected_calls.push_back("gpu_render_target_release(" + text(GPU) + ", " + text(target) +
                                 ")");
        // This renderer was given no name, so the brackets at the start of the log line are empty.
        expected_lines.push_back("[] GPU render target " + std::to_string(target->getid()) +
                                 " killed");
    }
    renderer.clear_calls();
    capture.clear();

    EXPECT_TRUE(renderer.gpu_render_target_killall(GPU));
    EXPECT_EQ(renderer.call_texts(), expected_calls);
    EXPECT_EQ(kill_lines(capture), expected_lines);
    for (int id : ids)
        EXPECT_EQ(renderer.gpu_render_target_get(id), nullptr);
}

TEST(RenderTargetRegistryTest, KillallOfAnEmptyListAnswersTrueAndLogsNothing)
{
    LogCapture capture;
    RecordingRenderer renderer;
    // Having nothing to kill counts as success, so callers may run killall without checking for
    // targets first.
    EXPECT_TRUE(renderer.gpu_render_target_killall(GPU));
    EXPECT_TRUE(renderer.calls().empty());
    EXPECT_TRUE(kill_lines(capture).empty());
}

// Counts the releases into a counter that outlives it.
class CountingRenderer : public vyk::NullRenderer {
public:
    // The counter is borrowed, not owned, and must live longer than the renderer so that it can be
    // read after the renderer is gone.
    explicit CountingRenderer(int* releases) : releases_(releases) {}
    bool gpu_render_target_release(vyk::RendererGpu*, GpuRenderTarget*) override
    {
        ++*releases_;
        return true;
    }

private:
    int* releases_;
};

TEST(RenderTargetRegistryTest, DestroyingARendererFreesItsTargetsWithoutReleasingThem)
{
    // The counter is declared outside the inner block, whose end destroys the renderer while two
    // targets are still registered; only then is the count checked.
    int releases = 0;
    {
        CountingRenderer renderer(&releases);
        ASSERT_NE(create_2d(renderer), nullptr);
        ASSERT_NE(create_2d(renderer), nullptr);
    }
    // The records are gone (the leak checker of the sanitizer builds sees to that); their API
    // objects were the implementation's to release before it went.
    EXPECT_EQ(releases, 0);
}

}  // namespace

}  // namespace gpu_render_target_test
