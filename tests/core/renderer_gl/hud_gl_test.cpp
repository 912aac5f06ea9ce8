// The HUD quad and the camera tripod on a real context asked for GL 2.1: Mesa answers with 4.5
// compatibility, so both take their GLSL 1.50 programs; in the GL 2.1 test entry they take
// their GLSL 1.20 ones. A picture shows in its rectangle with its rows flipped, the tripod's
// axis tips show in their colours where they project, and where the viewed camera stands
// changes nothing.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_shader_type.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture_mgr.h"
#include "core/scene/camera.h"
#include "core/scene/hud.h"
#include "core/scene/tripod_visualizer_camera.h"
#include "core/scene/tripod_visualizer_object.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/core/renderer_gl/line_scene_gl_fixture.h"

namespace hud_gl_test {

namespace {

using gltest::LineFrame;
using gltest::VIEW_SIZE;
using vyk::mat4;
using vyk::vec4;

// "#version 120" on a GL 2.1 context, "#version 150" on the 4.5 one Mesa gives for a 2.1 request.
std::string expected_glsl_version()
{
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version.rfind("2.1", 0) == 0 ? "#version 120\n" : "#version 150\n";
}

::testing::AssertionResult takes_glsl_version(vyk::GpuProgram* program)
{
    if (!program)
        return ::testing::AssertionFailure() << "no program";
    const std::string source = program->get_shader_source_code(vyk::GPU_SHADER_TYPE_VERTEX);
    if (source.rfind(expected_glsl_version(), 0) != 0)
        return ::testing::AssertionFailure() << "the vertex source begins " << source.substr(0, 13);
    return ::testing::AssertionSuccess();
}

const vec4 RED(1, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
const vec4 BLUE(0, 0, 1, 1);
const vec4 WHITE(1, 1, 1, 1);
const vec4 BLACK(0, 0, 0, 1);

class OverlayGLTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(2);
        ASSERT_NE(renderer_, nullptr);
        renderer_->set_depth_test_state(false);
        renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        codec_->add_ref();
        textures_->register_image_codec_plugin(codec_);
    }
    void TearDown() override
    {
        textures_->unregister_image_codec_plugin(codec_);
        codec_->release();
        gltest::RendererGLTest::TearDown();
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
    vyk::TextureMgr* textures_ = vyk::TextureMgr::get();
    vyk::ImageCodecStb* codec_ = new vyk::ImageCodecStb;
    TempFolder folder_;
};

// ---- HUD ----

// A picture of 2 × 2 pixels, rows from the top: red, green; blue, white.
std::string write_picture(const TempFolder& folder)
{
    const std::string path = folder.path("hud.ppm");
    FILE* file = std::fopen(path.c_str(), "wb");
    const char header[] = "P6\n2 2\n255\n";
    const unsigned char pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::fwrite(header, 1, sizeof header - 1, file);
    std::fwrite(pixels, 1, sizeof pixels, file);
    std::fclose(file);
    return path;
}

// The projection turns the quad upside down (v 1 at the rectangle's bottom) and the pixel stage
// negates v, which the repeating texture reads as 1 − v: v runs 0 to 1 up the rectangle, so the
// picture's first row (v 0 in the texture) lies along the rectangle's bottom edge in window
// coordinates, which count up from the bottom.
TEST_F(OverlayGLTest, AHudPictureShowsInItsRectangleWithItsRowsFlipped)
{
    vyk::aux::Hud hud;
    ASSERT_TRUE(hud.init_texture(renderer_, write_picture(folder_).c_str()));
    hud.render(renderer_, 16, 16, 32, 32, false, vyk::BLEND_FACTOR_ONE, vyk::BLEND_FACTOR_ZERO);
    EXPECT_TRUE(takes_glsl_version(hud.get_gpu_program()));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const LineFrame frame;

    struct Probe {
        int x, y;
        vec4 colour;
    };
    // Quadrant centres of the rectangle; linear filtering mixes in a few percent of the
    // neighbouring texel there.
    const Probe inside[] = {{24, 24, RED}, {40, 24, GREEN}, {24, 40, BLUE}, {40, 40, WHITE}};
    for (const Probe& p : inside)
        EXPECT_TRUE(frame.near(p.x, p.y, p.colour, 24));
    // Nothing outside the rectangle.
    const Probe outside[] = {{15, 30, BLACK}, {48, 30, BLACK}, {30, 15, BLACK}, {30, 48, BLACK}, {2, 60, BLACK}};
    for (const Probe& p : outside)
        EXPECT_TRUE(frame.near(p.x, p.y, p.colour, 0));
    // The viewport is the whole view again.
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, VIEW_SIZE, VIEW_SIZE}));
    hud.cleanup(renderer_);
}

// ---- Camera tripod ----

struct Projected {
    float x, y;
};

// Where a point of the axes lands in the view, through the tripod's own camera and the viewed
// camera's rotation.
Projected project(vyk::aux::TripodVisualizerCamera& tripod, vyk::Camera& viewed, const vec4& point)
{
    mat4 rotation = *viewed.get_view_matrix();
    rotation.set_translate(0, 0, 0);
    vyk::Camera* own = tripod.get_camera();
    const vec4 clip = *own->get_projection_matrix() * (*own->get_view_matrix() * (rotation * point));
    return {(clip.x / clip.w + 1.0f) * 0.5f * VIEW_SIZE, (clip.y / clip.w + 1.0f) * 0.5f * VIEW_SIZE};
}

// A pixel of the colour within a pixel of (x, y): lines are one pixel wide.
::testing::AssertionResult lit_near(const LineFrame& frame, float x, float y, const vec4& colour)
{
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = cx + dx, py = cy + dy;
            if (px >= 0 && py >= 0 && px < VIEW_SIZE && py < VIEW_SIZE && frame.near(px, py, colour, 8))
                return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure() << "nothing of that colour around " << frame.describe(cx, cy);
}

TEST_F(OverlayGLTest, TripodAxesShowTheirColoursWhereTheirTipsProject)
{
    vyk::aux::TripodVisualizerCamera tripod;
    ASSERT_TRUE(tripod.init(renderer_));
    EXPECT_TRUE(takes_glsl_version(tripod.get_gpu_program()));
    struct Case {
        const char* name;
        vyk::quat orientation;
    };
    vyk::quat turned(0.25f, 0.35f, 0.1f, 0.9f);
    turned.normalize();
    const Case cases[] = {{"unturned", vyk::quat(0, 0, 0, 1)}, {"turned", turned}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        vyk::Camera viewed;
        viewed.set_orientation(c.orientation);
        ASSERT_TRUE(tripod.render(renderer_, &viewed, 0, 0, VIEW_SIZE, VIEW_SIZE));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const LineFrame frame;
        const vec4 tips[3] = {vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1)};
        const vec4 colours[3] = {RED, GREEN, BLUE};
        const Projected origin = project(tripod, viewed, vec4(0, 0, 0, 1));
        for (int axis = 0; axis < 3; ++axis) {
            const Projected tip = project(tripod, viewed, tips[axis]);
            const float length = std::hypot(tip.x - origin.x, tip.y - origin.y);
            if (length < 4.0f)
                continue;  // seen end on
            // Three quarters of the way out: away from where the axes cross.
            const float x = origin.x + 0.75f * (tip.x - origin.x), y = origin.y + 0.75f * (tip.y - origin.y);
            EXPECT_TRUE(lit_near(frame, x, y, colours[axis])) << "axis " << axis;
            // Nothing past the tip.
            const float bx = origin.x + 1.3f * (tip.x - origin.x), by = origin.y + 1.3f * (tip.y - origin.y);
            if (bx >= 0 && by >= 0 && bx < VIEW_SIZE && by < VIEW_SIZE) {
                EXPECT_TRUE(frame.near(static_cast<int>(bx), static_cast<int>(by), BLACK, 0))
                    << "past the tip of axis " << axis;
            }
        }
        EXPECT_GT(frame.lit_count(), 20);
    }
    // Unturned, x and y lie along the view's axes: the tips at 1 / (3 tan 22.5°) of the half
    // view from the centre.
    vyk::Camera unturned;
    const Projected x_tip = project(tripod, unturned, vec4(1, 0, 0, 1));
    EXPECT_NEAR(x_tip.x, (1.0f + 1.0f / (3.0f * std::tan(22.5f * 3.14159265f / 180.0f))) * VIEW_SIZE / 2, 0.01f);
    EXPECT_NEAR(x_tip.y, VIEW_SIZE / 2.0f, 0.01f);
    tripod.cleanup(renderer_);
}

TEST_F(OverlayGLTest, AMovedCameraDrawsTheSameTripod)
{
    vyk::aux::TripodVisualizerCamera tripod;
    ASSERT_TRUE(tripod.init(renderer_));
    tripod.set_scale(1.2f);
    vyk::quat turned(-0.3f, 0.2f, 0.15f, 0.9f);
    turned.normalize();
    std::vector<LineFrame> frames;
    for (const vec4& position : {vec4(0, 0, 0, 1), vec4(7, -4, 12, 1)}) {
        renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        vyk::Camera viewed;
        viewed.set_position(position);
        viewed.set_orientation(turned);
        ASSERT_TRUE(tripod.render(renderer_, &viewed, 8, 8, 48, 48));
        frames.emplace_back();
    }
    EXPECT_GT(frames[0].lit_count(), 20);
    EXPECT_TRUE(frames[0] == frames[1]);
    tripod.cleanup(renderer_);
}

// ---- Object tripod ----

// Under a camera that maps x and y of −1 to 1 onto the view, an object at (−0.5, −0.5) turned
// 90° about z and halved: its x axis (red) points up from pixel (16, 16) and its y axis (green)
// to the left, each 16 pixels long.
TEST_F(OverlayGLTest, AnObjectTripodTakesTheObjectsPlaceTurnAndScale)
{
    vyk::aux::TripodVisualizerObject tripod;
    ASSERT_TRUE(tripod.init(renderer_));
    EXPECT_TRUE(takes_glsl_version(tripod.get_gpu_program()));
    vyk::Camera camera;
    camera.build_projection_ortho(-1, 1, -1, 1, -10, 10, true);
    camera.set_viewport(0, 0, VIEW_SIZE, VIEW_SIZE);
    camera.bind(renderer_, true, false, true, true, !tripod.is_modern_gl());
    vyk::Object object;
    object.set_position(-0.5f, -0.5f, 0.0f);
    object.set_orientation_euler_xyz(0, 0, 90);
    object.set_scale(0.5f, 0.5f, 0.5f);
    ASSERT_TRUE(tripod.render(renderer_, &object));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const LineFrame frame;
    EXPECT_TRUE(lit_near(frame, 16, 27, RED));
    EXPECT_TRUE(lit_near(frame, 5, 16, GREEN));
    EXPECT_FALSE(lit_near(frame, 27, 16, RED)) << "x is turned away from the view's x";
    EXPECT_FALSE(lit_near(frame, 16, 40, RED)) << "the axis is halved";
    EXPECT_FALSE(lit_near(frame, 48, 48, RED)) << "nothing at the view's middle and beyond";
    tripod.cleanup(renderer_);
}

}  // namespace

}  // namespace hud_gl_test
