// The HUD quad on the recording renderer: its program's sources by GL version, the render
// state it sets and gives back, the picture it loads and gives back, and what a failed program
// or a clean-up leaves.
#include "core/scene/hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/viewport.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/gpu_shader_type.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/mesh/mesh_quad.h"
#include "core/scene/camera.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::BLEND_FACTOR_ONE;
using vyk::BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
using vyk::BLEND_FACTOR_SRC_ALPHA;
using vyk::RecordingRenderer;
using vyk::aux::Hud;

// The four sources are compared byte for byte with what the HUD loads, so the blanks before some
// line ends count as well. This pair is GLSL 1.20 and takes position and texture coordinate from
// the built-ins gl_Vertex and gl_MultiTexCoord0.
const char* const VERTEX_120 = "#version 120\nuniform mat4 qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\n  gl_Position = qoz3d_ModelViewProjectionMatrix * gl_Vertex;\n  gl_TexCoord[0] = gl_MultiTexCoord0; \n}";
// The pixel shader negates v before the lookup: 0.25 becomes −0.25, which under repeat wrapping
// reads the row at 0.75 and so turns the picture over.
const char* const PIXEL_120 = "#version 120\nuniform sampler2D tex0;\nvoid main()\n{\n  vec2 uv = gl_TexCoord[0].xy; \n  uv.y *= -1.0; \n  gl_FragColor = texture2D(tex0, uv); \n}";
// The 1.50 pair declares its inputs and outputs by name, because a core profile has none of the
// built-ins the 1.20 pair relies on.
const char* const VERTEX_150 = "#version 150\nin vec4 qoz3d_Position;\nin vec4 qoz3d_TexCoord0;\nout vec4 Vertex_UV;\nuniform mat4 qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\n  gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\n  Vertex_UV = qoz3d_TexCoord0;\n}";
const char* const PIXEL_150 = "#version 150\nuniform sampler2D tex0;\nin vec4 Vertex_UV;\nout vec4 Out_Color;\nvoid main()\n{\n  vec2 uv = Vertex_UV.xy; \n  uv.y *= -1.0; \n  Out_Color = texture(tex0, uv); \n}";

// Makes the renderer report the given GL version. It has to run before the first render, since the
// HUD picks its shader sources when it builds its program.
void answer_gl_version(RecordingRenderer& renderer, int major, int minor)
{
    // The numbers are captured by value because the hook is called long after this function has
    // returned.
    renderer.set_hook("get_opengl_version", [major, minor](int* out_major, int* out_minor) {
        *out_major = major;
        *out_minor = minor;
        return true;
    });
}

// The calls from the first of `first` to the last of `last`, as text.
std::vector<std::string> calls_between(RecordingRenderer& renderer, const std::string& first,
                                       const std::string& last)
{
    const std::vector<vyk::RendererCall> calls = renderer.calls();
    std::vector<std::string> texts;
    bool inside = false;
    // Stays 0 when `last` was not called, so the loop below then looks at the first call alone and
    // the result is empty unless that call is `first`.
    size_t end = 0;
    // Runs to the end without a break so that the last match wins: for the calls A B C B D, from A
    // to B gives A B C B.
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == last)
            end = i;
    for (size_t i = 0; i <= end && i < calls.size(); ++i) {
        // Once set, the flag stays set, so later calls named `first` are kept as ordinary members
        // of the range.
        inside = inside || calls[i].name == first;
        if (inside)
            texts.push_back(calls[i].text());
    }
    return texts;
}

// Texts carry the arguments, for checks on what was passed; names_of below drops them, for checks
// on which call was made.
std::vector<std::string> texts_of(const std::vector<vyk::RendererCall>& calls)
{
    std::vector<std::string> texts;
    for (const vyk::RendererCall& call : calls)
        texts.push_back(call.text());
    return texts;
}

// The result has one name per call in the same order, so a position in it is also the position of
// the full call in `calls`. The viewport test relies on this to get from a name back to its text.
std::vector<std::string> names_of(const std::vector<vyk::RendererCall>& calls)
{
    std::vector<std::string> names;
    for (const vyk::RendererCall& call : calls)
        names.push_back(call.name);
    return names;
}

// A recording renderer on a GL 4.5 context, the stb codec registered and a texture to draw.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        answer_gl_version(renderer_, 4, 5);
        // The fixture takes a reference of its own and returns it as the last step of TearDown, so
        // codec_ stays valid while it is being unregistered.
        codec_->add_ref();
        textures_->register_image_codec_plugin(codec_);
        texture_ = textures_->create_texture_2d(2, 2, vyk::PIXEL_FORMAT_RGB_U8, true);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(texture_, nullptr);
    }
    void TearDown() override
    {
        // The HUD is emptied first, while the renderer and the texture it was given to draw still
        // exist. The managers are shared by all tests in the process, so anything left in them
        // would outlive this one.
        hud_.cleanup(&renderer_);
        textures_->release_texture(&renderer_, texture_, nullptr);
        textures_->unregister_image_codec_plugin(codec_);
        codec_->release();
    }

    // A 2 × 2 binary PPM, which the stb codec reads.
    std::string picture_file(const char* name)
    {
        const std::string path = folder_.path(name);
        // Binary mode keeps the line feeds of the header and the pixel bytes unchanged on
        // platforms that translate line ends in text files.
        FILE* file = std::fopen(path.c_str(), "wb");
        const char header[] = "P6\n2 2\n255\n";
        // Two by two pixels of three bytes each make the 12 bytes: red, green, then blue, white.
        const unsigned char pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        // The terminating zero of the string is left out. Written to the file, it would be taken
        // for the first colour byte and shift every pixel by one.
        std::fwrite(header, 1, sizeof header - 1, file);
        std::fwrite(pixels, 1, sizeof pixels, file);
        // Closing flushes the buffered bytes, so the file is complete before the codec opens it.
        std::fclose(file);
        return path;
    }

    // Draws the fixture's own texture through the overload that takes one. The shorter overload,
    // used directly in some tests, draws the picture loaded by init_texture.
    void render_texture(bool blend = false)
    {
        hud_.render(&renderer_, texture_, 10, 20, 30, 40, blend, BLEND_FACTOR_SRC_ALPHA,
                    BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    }

    RecordingRenderer renderer_;
    vyk::TextureMgr* textures_ = vyk::TextureMgr::get();
    vyk::ImageCodecStb* codec_ = new vyk::ImageCodecStb;
    vyk::Texture* texture_ = nullptr;
    TempFolder folder_;
    // Declared last and therefore destroyed first, before the renderer and the folder.
    Hud hud_;
};

TEST_F(HudTest, TheProgramTakesTheSourcesOfItsGlVersion)
{
    struct Case {
        int major, minor;
        const char* vertex;
        const char* pixel;
    };
    // The 3.1 row pins the switch from below: a 3.1 context already gets the same pair as 3.2 and
    // 4.1, while 2.1 gets the old one.
    const Case cases[] = {
        {2, 1, VERTEX_120, PIXEL_120},
        {3, 1, VERTEX_150, PIXEL_150},
        {3, 2, VERTEX_150, PIXEL_150},
        {4, 1, VERTEX_150, PIXEL_150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        // Each case has a renderer and a HUD of its own, because a HUD that already holds a
        // program would not load sources again.
        RecordingRenderer renderer;
        answer_gl_version(renderer, c.major, c.minor);
        // Filled by the hook in the order of loading, so the comparison below also fixes that the
        // vertex shader comes first and that there are exactly two loads.
        std::vector<std::string> sources;
        renderer.set_hook("gpu_program_load_shader_from_memory",
                          [&sources](vyk::GpuProgramData*, vyk::GPU_SHADER_TYPE, const char* source,
                                     size_t) { sources.push_back(source); });
        Hud hud;
        hud.render(&renderer, texture_, 0, 0, 64, 64, false, BLEND_FACTOR_ONE, BLEND_FACTOR_ONE);
        ASSERT_NE(hud.get_gpu_program(), nullptr);
        EXPECT_EQ(sources, (std::vector<std::string>{c.vertex, c.pixel}));
        EXPECT_STREQ(hud.get_gpu_program()->get_shader_source_code(vyk::GPU_SHADER_TYPE_VERTEX), c.vertex);
        EXPECT_STREQ(hud.get_gpu_program()->get_shader_source_code(vyk::GPU_SHADER_TYPE_PIXEL), c.pixel);
        // The sampler reads unit 0, set while the program was active, which it is no longer.
        const std::vector<std::string> activations = texts_of(renderer.calls_of("gpu_program_activate"));
        const std::vector<std::string> expected_activations = {
            "gpu_program_activate(" + RecordingRenderer::arg_text(hud.get_gpu_program()->get_data_ptr()) + ")",
            "gpu_program_activate(null)"};
        ASSERT_GE(activations.size(), 2u);
        // The draw may activate the program again, so the comparison stops after the first two
        // activations, those of the build.
        EXPECT_EQ(std::vector<std::string>(activations.begin(), activations.begin() + 2), expected_activations);
        const std::vector<std::string> set_up = calls_between(renderer, "gpu_program_activate",
                                                              "gpu_program_set_uniform_1i");
        // Without this guard, back() on an empty vector would be undefined. The range is empty if
        // no uniform was set and the first recorded call was not an activation.
        ASSERT_FALSE(set_up.empty());
        EXPECT_EQ(set_up.back(), "gpu_program_set_uniform_1i(" +
                                     RecordingRenderer::arg_text(hud.get_gpu_program()->get_data_ptr()) +
                                     ", \"tex0\", 0)");
        // No activation of null between the first activation and the uniform means the program was
        // still bound when the sampler was set.
        EXPECT_EQ(std::count(set_up.begin(), set_up.end(), "gpu_program_activate(null)"), 0);
        vyk::MeshQuad* quad = hud.get_quad();
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad->get_num_vertices(nullptr), 4u);
        // TearDown cleans up hud_ and knows nothing of this local HUD, so its program and quad are
        // given back here, while its renderer is still alive.
        hud.cleanup(&renderer);
    }
}

TEST_F(HudTest, ARenderSetsItsStateDrawsInTheRectangleAndGivesTheViewportBack)
{
    struct Case {
        const char* name;
        bool blend;
        std::vector<std::string> blend_calls;
    };
    // The numbers 2 and 5 are how the recorder writes the two factors that render_texture passes.
    // Without blending, the factors must not be set at all.
    const Case cases[] = {
        {"blending", true, {"set_blend_state(true)", "set_blend_factors(2, 5)"}},
        {"no blending", false, {"set_blend_state(false)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These values differ from the drawing rectangle 10, 20, 30, 40, so a viewport that was
        // not restored would show.
        renderer_.set_viewport(nullptr, 1, 2, 300, 200);
        // Starting with the depth test off shows that the `true` expected at the end is set
        // outright, not restored from the earlier state.
        renderer_.set_depth_test_state(false);
        // Drops the two calls above and those of the previous case, so that the counts below speak
        // of one render.
        renderer_.clear_calls();
        render_texture(c.blend);

        std::vector<std::string> state = {"rasterizer_set_cull_state(false)", "rasterizer_set_cull_face(1)",
                                          "rasterizer_set_polygon_mode(3, 2)", "rasterizer_apply_state()",
                                          "set_depth_test_state(false)"};
        state.insert(state.end(), c.blend_calls.begin(), c.blend_calls.end());
        state.push_back("set_scissor_state(true)");
        // The last set_viewport is the one that restores the old rectangle, so this range covers
        // the whole render. Only its beginning is compared. Starting at the cull state skips the
        // calls that build the program in the first case.
        const std::vector<std::string> drawn = calls_between(renderer_, "rasterizer_set_cull_state", "set_viewport");
        // Taking more elements than the range holds would run past its end, so the length is
        // checked before the iterators are formed.
        ASSERT_GE(drawn.size(), state.size());
        EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + static_cast<long>(state.size())), state)
            << "state before the draw";

        // Inside the scissor: the rectangle as viewport and scissor, the program, the texture on
        // unit 0, one draw.
        const std::vector<std::string> inside = calls_between(renderer_, "set_scissor_state", "vertex_buffer_gcore_draw");
        // Looks for a call anywhere in the range, so the order of viewport and scissor between
        // themselves is left open.
        auto has = [&inside](const std::string& call) {
            return std::find(inside.begin(), inside.end(), call) != inside.end();
        };
        EXPECT_TRUE(has("set_viewport(null, 10, 20, 30, 40)"));
        EXPECT_TRUE(has("set_scissor(null, 10, 20, 30, 40)"));
        EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 1u);
        EXPECT_EQ(renderer_.count("texture_bind"), 1u);
        // The second argument of texture_bind is the texture unit, the one the sampler was set to
        // when the program was built.
        EXPECT_EQ(renderer_.calls_of("texture_bind").at(0).args.at(1), "0");
        EXPECT_EQ(renderer_.count("set_blend_factors"), c.blend ? 1u : 0u);

        // Afterwards: scissor off, blending off, depth test on, the earlier viewport.
        const std::vector<vyk::RendererCall> calls = renderer_.calls();
        const std::vector<std::string> names = names_of(calls);
        const auto draw = std::find(names.begin(), names.end(), "vertex_buffer_gcore_draw");
        std::vector<std::string> after;
        // Leaves out the draw, the unbinding of the vertex buffer and each call whose name starts
        // with gpu_program; what remains is the render state, which must then match in full and in
        // order.
        for (auto it = draw; it != names.end(); ++it)
            if (*it != "vertex_buffer_gcore_draw" && *it != "vertex_buffer_gcore_unbind" &&
                it->rfind("gpu_program", 0) != 0)
                after.push_back(calls[static_cast<size_t>(it - names.begin())].text());
        EXPECT_EQ(after, (std::vector<std::string>{"set_scissor_state(false)", "set_blend_state(false)",
                                                    "set_depth_test_state(true)",
                                                    "set_viewport(null, 1, 2, 300, 200)"}));
        // Asks the renderer as well as the record, so the viewport is shown to be in force and not
        // merely requested.
        int viewport[4] = {};
        renderer_.get_viewport(nullptr, &viewport[0], &viewport[1], &viewport[2], &viewport[3]);
        EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 300, 200}));
    }
}

TEST_F(HudTest, TheCameraFlipsYAndLaterRendersOnlyMoveItsViewport)
{
    render_texture();
    vyk::Camera* camera = hud_.get_camera();
    ASSERT_NE(camera, nullptr);
    vyk::mat4 flip;
    flip.identity();
    // Elements 0, 5, 10 and 15 are the diagonal, so this scales y by −1 and leaves x and z alone:
    // a point at y 0.5 goes to −0.5.
    flip.m[5] = -1.0f;
    const vyk::mat4& projection = *camera->get_projection_matrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection.m[i], flip.m[i], 1e-6f) << "projection element " << i;
    // The view moves z by −1 and turns nothing: the quad's z of 0 lands at depth −1.
    const vyk::mat4& view = *camera->get_view_matrix();
    // Indices divisible by 5 are the diagonal, and 14 = 3 · 4 + 2 is the z row of the translation
    // column.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(view.m[i], i == 14 ? -1.0f : (i % 5 == 0 ? 1.0f : 0.0f), 1e-6f) << "view element " << i;

    // A second render with another rectangle must reuse the camera. If the projection were built
    // from the rectangle's size, 7 by 8 would show in the matrix checked below.
    hud_.render(&renderer_, texture_, 5, 6, 7, 8, false, BLEND_FACTOR_ONE, BLEND_FACTOR_ONE);
    EXPECT_EQ(hud_.get_camera(), camera);
    EXPECT_EQ(camera->get_viewport()->x, 5);
    EXPECT_EQ(camera->get_viewport()->height, 8);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(camera->get_projection_matrix()->m[i], flip.m[i], 1e-6f);
}

TEST_F(HudTest, WithoutAPictureOrRendererNothingHappens)
{
    // The three calls cover no loaded picture, a null texture and a null renderer, in that order.
    hud_.render(&renderer_, 0, 0, 64, 64, true, BLEND_FACTOR_ONE, BLEND_FACTOR_ONE);
    hud_.render(&renderer_, nullptr, 0, 0, 64, 64, true, BLEND_FACTOR_ONE, BLEND_FACTOR_ONE);
    hud_.render(nullptr, texture_, 0, 0, 64, 64, true, BLEND_FACTOR_ONE, BLEND_FACTOR_ONE);
    // Not one call is recorded, and the null camera and program show that building waits for a
    // render that has something to draw.
    EXPECT_TRUE(renderer_.calls().empty());
    EXPECT_EQ(hud_.get_camera(), nullptr);
    EXPECT_EQ(hud_.get_gpu_program(), nullptr);
}

TEST_F(HudTest, ALoadedPictureIsDrawnAndASecondThatFailsLeavesNone)
{
    LogCapture log;
    // The file exists and is readable here, so the refusal comes from the null renderer alone.
    EXPECT_FALSE(hud_.init_texture(nullptr, picture_file("a.ppm").c_str()));
    EXPECT_FALSE(hud_.init_texture(&renderer_, nullptr));

    ASSERT_TRUE(hud_.init_texture(&renderer_, picture_file("a.ppm").c_str()));
    vyk::Texture* first = hud_.get_texture();
    ASSERT_NE(first, nullptr);
    // The id is kept because the pointer must not be used once the texture has been released,
    // while the manager can still be asked about the id.
    const int32_t first_id = first->getid();
    EXPECT_EQ(first->get_width(), 2u);
    hud_.render(&renderer_, 0, 0, 64, 64, false, BLEND_FACTOR_ONE, BLEND_FACTOR_ONE);
    ASSERT_EQ(renderer_.count("texture_bind"), 1u);
    EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 1u);

    const std::string missing = folder_.path("missing.ppm");
    EXPECT_FALSE(hud_.init_texture(&renderer_, missing.c_str()));
    EXPECT_EQ(log.count("- Unable to load texture (" + missing + ")."), 1u);
    // The old picture is not kept as a fallback: after the failed load the HUD holds none, and the
    // render below draws nothing.
    EXPECT_EQ(hud_.get_texture(), nullptr);
    EXPECT_FALSE(textures_->has_resource(first_id)) << "the first picture was given back";
    renderer_.clear_calls();
    hud_.render(&renderer_, 0, 0, 64, 64, false, BLEND_FACTOR_ONE, BLEND_FACTOR_ONE);
    EXPECT_TRUE(renderer_.calls().empty());
}

TEST_F(HudTest, APictureTheRendererRefusesIsGivenBack)
{
    LogCapture log;
    // Counted before the load, so the fixture's own texture is in both numbers.
    const uint64_t textures_before = textures_->get_num_resources();
    // The file decodes, but the upload is refused. That is a later failure than a missing file and
    // has a log message of its own.
    renderer_.set_answer("texture_load", false);
    const std::string file = picture_file("b.ppm");
    EXPECT_FALSE(hud_.init_texture(&renderer_, file.c_str()));
    EXPECT_EQ(log.count("- Unable to upload texture (" + file + ") to renderer."), 1u);
    EXPECT_EQ(hud_.get_texture(), nullptr);
    // An equal count means the texture made from the file was released again, not just forgotten
    // by the HUD.
    EXPECT_EQ(textures_->get_num_resources(), textures_before);
}

TEST_F(HudTest, AFailedProgramDrawsNothingAndIsTriedAgain)
{
    struct Case {
        const char* name;
        const char* failing;
        const char* logged;
    };
    // Each row makes one renderer call fail and names the log line that must then appear once,
    // matched letter for letter.
    const Case cases[] = {
        {"not compiled", "gpu_program_load_shader_from_memory", "- VYK_hud_tex_ortho_proj_XXXX GPU program has erros"},
        {"not activated", "gpu_program_activate", "- unable to create the GPU program VYK_hud_tex_ortho_proj_XXXX."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const uint64_t programs_before = vyk::GpuProgramMgr::get()->get_num_resources();
        renderer_.clear_calls();
        // The refusal stays in force until clear_answer, so it covers the whole of the next
        // render.
        renderer_.set_answer(c.failing, false);
        render_texture();
        EXPECT_EQ(log.count(c.logged), 1u);
        // The pointer has to be null after a failure, because the next render must build the
        // program anew and not use a broken one.
        EXPECT_EQ(hud_.get_gpu_program(), nullptr);
        EXPECT_EQ(vyk::GpuProgramMgr::get()->get_num_resources(), programs_before) << "given back";
        EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 0u);
        EXPECT_EQ(renderer_.count("set_depth_test_state"), 0u) << "no render state touched";

        renderer_.clear_answer(c.failing);
        render_texture();
        EXPECT_NE(hud_.get_gpu_program(), nullptr);
        // The record was not cleared after the failed render, which drew nothing, so the single
        // draw belongs to the second attempt.
        EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 1u);
        // The next case needs a HUD without a program; with one in place, its failing call would
        // not be met during a build.
        hud_.cleanup(&renderer_);
    }
}

TEST_F(HudTest, CleanupGivesEverythingBackAndTheNextRenderBuildsAgain)
{
    ASSERT_TRUE(hud_.init_texture(&renderer_, picture_file("c.ppm").c_str()));
    hud_.render(&renderer_, 0, 0, 64, 64, false, BLEND_FACTOR_ONE, BLEND_FACTOR_ONE);
    // Both ids are read before the clean-up, which releases the objects they belong to.
    const int32_t program_id = hud_.get_gpu_program()->getid();
    const int32_t texture_id = hud_.get_texture()->getid();
    // Shows that the manager knows the id now, so that the false answer after the clean-up means
    // something.
    ASSERT_TRUE(vyk::GpuProgramMgr::get()->has_resource(program_id));

    EXPECT_TRUE(hud_.cleanup(&renderer_));
    EXPECT_EQ(hud_.get_camera(), nullptr);
    EXPECT_EQ(hud_.get_gpu_program(), nullptr);
    EXPECT_EQ(hud_.get_quad(), nullptr);
    EXPECT_EQ(hud_.get_texture(), nullptr);
    EXPECT_FALSE(vyk::GpuProgramMgr::get()->has_resource(program_id));
    EXPECT_FALSE(textures_->has_resource(texture_id));
    EXPECT_EQ(renderer_.count("vertex_buffer_gcore_kill"), 1u) << "the quad's buffers";

    renderer_.clear_calls();
    // The loaded picture went with the clean-up, so the fixture's texture is drawn here.
    render_texture();
    EXPECT_NE(hud_.get_camera(), nullptr);
    EXPECT_NE(hud_.get_gpu_program(), nullptr);
    EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 1u);
}

}  // namespace
