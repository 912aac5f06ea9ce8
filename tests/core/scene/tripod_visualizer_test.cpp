// The axis tripods on the recording renderer: the program's sources by GL version, the axes and
// their scale, the camera tripod's own camera and the rotation it takes from the viewed
// camera, the object tripod at the object's transform, and what failure and clean-up leave.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/tripod.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/gpu_shader_type.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "core/scene/polyline.h"
#include "core/scene/tripod_visualizer_camera.h"
#include "core/scene/tripod_visualizer_object.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/recording_renderer.h"

namespace tripod_visualizer_test {

namespace {

using vyk::mat4;
using vyk::RecordingRenderer;
using vyk::vec3;
using vyk::vec4;
using vyk::aux::TripodVisualizerCamera;
using vyk::aux::TripodVisualizerObject;

// Each text is compared character for character with what the tripod loads, so the blank after
// gl_Color in the pixel sources and the absence of a newline after the last brace are part of the
// expectation. The 1.20 pair reads the built-in gl_Vertex and gl_Color.
const char* const VERTEX_120 = "#version 120\nuniform mat4 qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\n  gl_Position = qoz3d_ModelViewProjectionMatrix * gl_Vertex;\n  gl_FrontColor = gl_Color;\n}";
const char* const PIXEL_120 = "#version 120\nvoid main()\n{\n  gl_FragColor = gl_Color; \n}";
// From 1.30 on the vertex data arrives in declared inputs and the pixel colour leaves through a
// declared output. The 1.50 pair below differs from this one in the #version line alone, so a
// mix-up between the two shows only there.
const char* const VERTEX_130 = "#version 130\nin vec4 qoz3d_Position;\nin vec4 qoz3d_Color;\nout vec4 Vertex_Color;\nuniform mat4 qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\n  gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\n  Vertex_Color = qoz3d_Color;\n}";
const char* const PIXEL_130 = "#version 130\nin vec4 Vertex_Color;\nout vec4 Out_Color;\nvoid main()\n{\n  Out_Color = Vertex_Color; \n}";
const char* const VERTEX_150 = "#version 150\nin vec4 qoz3d_Position;\nin vec4 qoz3d_Color;\nout vec4 Vertex_Color;\nuniform mat4 qoz3d_ModelViewProjectionMatrix;\nvoid main()\n{\n  gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\n  Vertex_Color = qoz3d_Color;\n}";
const char* const PIXEL_150 = "#version 150\nin vec4 Vertex_Color;\nout vec4 Out_Color;\nvoid main()\n{\n  Out_Color = Vertex_Color; \n}";

// Makes the renderer report the given GL version through the two out parameters. The lambda copies
// both numbers, because the hook runs after this function has returned and references to its
// parameters would dangle by then.
void answer_gl_version(RecordingRenderer& renderer, int major, int minor)
{
    renderer.set_hook("get_opengl_version", [major, minor](int* out_major, int* out_minor) {
        *out_major = major;
        *out_minor = minor;
        return true;
    });
}

::testing::AssertionResult same_matrix(const mat4& a, const mat4& b)
{
    // The tolerance is absolute and takes up the rounding of products of rotations. The first
    // element outside it ends the comparison and is reported with its index and both values.
    for (int i = 0; i < 16; ++i)
        if (std::abs(a.m[i] - b.m[i]) > 1e-5f)
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " against " << b.m[i];
    return ::testing::AssertionSuccess();
}

struct AxisVertex {
    vec3 position;
    vec4 color;
};

// Checks the three axes as consecutive vertex pairs, each from the origin to length along x, y or
// z, in red, green and blue. For a length of 2 the far ends are vertex 1 at (2, 0, 0), vertex 3 at
// (0, 2, 0) and vertex 5 at (0, 0, 2). The polyline must not be null.
void expect_axes(vyk::Polyline* polyline, float length)
{
    const AxisVertex expected[6] = {
        {{0, 0, 0}, {1, 0, 0, 1}}, {{length, 0, 0}, {1, 0, 0, 1}}, {{0, 0, 0}, {0, 1, 0, 1}},
        {{0, length, 0}, {0, 1, 0, 1}}, {{0, 0, 0}, {0, 0, 1, 1}}, {{0, 0, length}, {0, 0, 1, 1}},
    };
    // A wrong count leaves this helper at once, so the loop does not read vertices that are not
    // there. The calling test still goes on, since a fatal assertion returns from the function it
    // stands in.
    ASSERT_EQ(polyline->get_num_vertices(nullptr), 6u);
    for (unsigned long k = 0; k < 6; ++k) {
        SCOPED_TRACE("vertex " + std::to_string(k));
        const vec3 p = polyline->get_vertex_position(k);
        const vec4 c = polyline->get_vertex_color(k);
        // Comparing the text forms needs no equality operator on the vector types, and a mismatch
        // prints both values readably.
        EXPECT_EQ(RecordingRenderer::arg_text(p), RecordingRenderer::arg_text(expected[k].position));
        EXPECT_EQ(RecordingRenderer::arg_text(c), RecordingRenderer::arg_text(expected[k].color));
    }
}

TEST(TripodVisualizerTest, TheProgramTakesTheSourcesOfItsGlVersion)
{
    struct Case {
        int major, minor;
        const char* vertex;
        const char* pixel;
        bool modern;
    };
    // The rows stand on both sides of each switch: 2.1 against 3.0, and 3.1 against 3.2. The 4.0
    // and 4.1 rows catch a check that asks for a minor version of at least 2 without looking at
    // the major one, which would hand them the 1.30 sources.
    const Case cases[] = {
        {2, 1, VERTEX_120, PIXEL_120, false}, {3, 0, VERTEX_130, PIXEL_130, true},
        {3, 1, VERTEX_130, PIXEL_130, true},  {3, 2, VERTEX_150, PIXEL_150, true},
        {4, 0, VERTEX_150, PIXEL_150, true},  {4, 1, VERTEX_150, PIXEL_150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        RecordingRenderer renderer;
        // Has to come before init, which picks the sources by the version it is told.
        answer_gl_version(renderer, c.major, c.minor);
        std::vector<std::string> sources;
        // Records the sources in the order they are loaded, so the comparison below also fixes
        // that the vertex shader comes before the pixel shader. Each is copied into a string and
        // does not depend on the pointer staying valid.
        renderer.set_hook("gpu_program_load_shader_from_memory",
                          [&sources](vyk::GpuProgramData*, vyk::GPU_SHADER_TYPE, const char* source,
                                     size_t) { sources.push_back(source); });
        TripodVisualizerObject tripod;
        // Fatal on failure, because the checks below dereference the program and the polyline that
        // init creates.
        ASSERT_TRUE(tripod.init(&renderer));
        EXPECT_EQ(sources, (std::vector<std::string>{c.vertex, c.pixel}));
        EXPECT_STREQ(tripod.get_gpu_program()->get_shader_source_code(vyk::GPU_SHADER_TYPE_VERTEX), c.vertex);
        EXPECT_STREQ(tripod.get_gpu_program()->get_shader_source_code(vyk::GPU_SHADER_TYPE_PIXEL), c.pixel);
        EXPECT_EQ(tripod.is_modern_gl(), c.modern);
        // GL 2 feeds the fixed matrices and the built-in arrays; GL 3 generic attributes.
        EXPECT_EQ(tripod.get_polyline()->get_use_fixed_mvp_matrices_state(), !c.modern);
        EXPECT_EQ(tripod.get_polyline()->get_use_gl2_vertex_array_state(), !c.modern);
        // Left deactivated once built.
        EXPECT_EQ(renderer.calls_of("gpu_program_activate").back().text(), "gpu_program_activate(null)");
        tripod.cleanup(&renderer);
    }
}

TEST(TripodVisualizerTest, AxesAreRedGreenBlueOfUnitLengthUntilScaled)
{
    RecordingRenderer renderer;
    TripodVisualizerObject tripod;
    // Without a polyline there is nothing to scale, and the value is not remembered: after init
    // the axes still have length 1.
    tripod.set_scale(2.0f);
    EXPECT_EQ(tripod.get_polyline(), nullptr);
    ASSERT_TRUE(tripod.init(&renderer));
    expect_axes(tripod.get_polyline(), 1.0f);
    tripod.set_scale(2.0f);
    expect_axes(tripod.get_polyline(), 2.0f);
    // A second init keeps what is there.
    vyk::Polyline* polyline = tripod.get_polyline();
    vyk::GpuProgram* program = tripod.get_gpu_program();
    ASSERT_TRUE(tripod.init(&renderer));
    EXPECT_EQ(tripod.get_polyline(), polyline);
    EXPECT_EQ(tripod.get_gpu_program(), program);
    // Still 2 long. Had the second init generated the axes again, they would be back at unit
    // length.
    expect_axes(tripod.get_polyline(), 2.0f);
    tripod.cleanup(&renderer);
}

TEST(TripodVisualizerTest, AFailedProgramFailsInitAndTheNextInitTriesAgain)
{
    struct Case {
        const char* name;
        const char* failing;
        const char* logged;
    };
    // The rows fail init at two different steps, loading a shader and activating the program. Each
    // has its own log message, which must appear exactly once.
    const Case cases[] = {
        {"not compiled", "gpu_program_load_shader_from_memory", "- tripod visualizer GPU program has erros"},
        {"not activated", "gpu_program_activate", "- unable to create the GPU program for the tripod visualizer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        RecordingRenderer renderer;
        // The manager is reached through a static get() and may hold programs that do not belong
        // to this test, so the later check compares with this count and not with zero.
        const uint64_t programs_before = vyk::GpuProgramMgr::get()->get_num_resources();
        renderer.set_answer(c.failing, false);
        TripodVisualizerCamera tripod;
        EXPECT_FALSE(tripod.init(&renderer));
        EXPECT_EQ(log.count(c.logged), 1u);
        EXPECT_EQ(tripod.get_gpu_program(), nullptr);
        EXPECT_EQ(tripod.get_polyline(), nullptr);
        EXPECT_EQ(tripod.get_camera(), nullptr);
        // The null pointer alone would not show whether a program created before the failure had
        // been left behind in the manager.
        EXPECT_EQ(vyk::GpuProgramMgr::get()->get_num_resources(), programs_before) << "given back";
        vyk::Camera viewed;
        // A tripod whose init failed refuses to draw, though the renderer and the viewed camera
        // are both valid.
        EXPECT_FALSE(tripod.render(&renderer, &viewed, 0, 0, 32, 32));
        EXPECT_EQ(renderer.count("vertex_buffer_gcore_draw"), 0u);

        // The same tripod is used again with the call answering normally, which shows that a
        // failed init leaves no state that blocks the next one.
        renderer.clear_answer(c.failing);
        EXPECT_TRUE(tripod.init(&renderer));
        EXPECT_NE(tripod.get_camera(), nullptr);
        EXPECT_TRUE(tripod.render(&renderer, &viewed, 0, 0, 32, 32));
        tripod.cleanup(&renderer);
    }
}

TEST(TripodVisualizerTest, TheCameraTripodLooksFromThreeUnitsAlongZIntoTheRectangle)
{
    RecordingRenderer renderer;
    // A modern version is chosen on purpose: the check further down that the matrices stay out of
    // the fixed pipeline depends on it.
    answer_gl_version(renderer, 4, 5);
    TripodVisualizerCamera tripod;
    vyk::Camera viewed;
    EXPECT_FALSE(tripod.render(&renderer, &viewed, 0, 0, 32, 32)) << "before init";
    ASSERT_TRUE(tripod.init(&renderer));
    vyk::Camera* own = tripod.get_camera();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(RecordingRenderer::arg_text(own->get_position()), RecordingRenderer::arg_text(vec4(0, 0, 3, 1)));
    EXPECT_TRUE(own->is_perspective_projection());
    EXPECT_FLOAT_EQ(own->get_fov(), 45.0f);
    // Seen from z = 3 without any turn, the world is moved 3 units back, so the view matrix is the
    // plain translation (0, 0, -3).
    mat4 looking;
    looking.set_translate(0, 0, -3);
    EXPECT_TRUE(same_matrix(*own->get_view_matrix(), looking));

    EXPECT_FALSE(tripod.render(&renderer, nullptr, 0, 0, 32, 32));
    EXPECT_FALSE(tripod.render(nullptr, &viewed, 0, 0, 32, 32));
    // Gives the renderer a known viewport that render has to restore. Clearing the calls
    // afterwards drops this one from the record, so that front() and back() below see only what
    // render itself sets.
    renderer.set_viewport(nullptr, 0, 0, 640, 480);
    renderer.clear_calls();
    // The rectangle is the 40 x 40 corner that ends at 600 + 40 = 640 and 440 + 40 = 480. It
    // differs from the viewport in force, so setting and restoring can be told apart.
    EXPECT_TRUE(tripod.render(&renderer, &viewed, 600, 440, 40, 40));
    EXPECT_EQ(renderer.calls_of("set_viewport").front().text(), "set_viewport(null, 600, 440, 40, 40)");
    EXPECT_EQ(renderer.calls_of("set_viewport").back().text(), "set_viewport(null, 0, 0, 640, 480)");
    EXPECT_EQ(renderer.count("set_scissor"), 0u);
    // Modern GL: the matrices go to the program, not to the fixed pipeline.
    EXPECT_EQ(renderer.calls_of("set_projection_matrix").at(0).args.at(1), "false");
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_draw"), 1u);
    // The recorder keeps arguments as text, so the program's data pointer is turned into the same
    // form before comparing.
    EXPECT_EQ(renderer.calls_of("gpu_program_activate").front().args.at(0),
              RecordingRenderer::arg_text(tripod.get_gpu_program()->get_data_ptr()));
    tripod.cleanup(&renderer);
}

TEST(TripodVisualizerTest, TheCameraTripodTurnsWithTheViewedCameraWhereverItStands)
{
    RecordingRenderer renderer;
    TripodVisualizerCamera tripod;
    ASSERT_TRUE(tripod.init(&renderer));
    struct Case {
        const char* name;
        vec4 position;
    };
    // Both cases use the same orientation. A tripod that took the whole view matrix would pick up
    // a translation from the second position, and the two results would differ.
    const Case cases[] = {{"at the origin", vec4(0, 0, 0, 1)}, {"moved", vec4(5, -3, 2, 1)}};
    std::vector<mat4> transforms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vyk::Camera viewed;
        viewed.set_position(c.position);
        vyk::quat turned(0.2f, 0.3f, 0.1f, 0.927f);
        // The squares of the four components add up to 0.999329, so the quaternion is slightly
        // short of unit length until it is normalized.
        turned.normalize();
        viewed.set_orientation(turned);
        ASSERT_TRUE(tripod.render(&renderer, &viewed, 0, 0, 32, 32));
        mat4 rotation = *viewed.get_view_matrix();
        // Clearing the translation leaves the rotation part of the view matrix, which is what the
        // tripod is expected to take.
        rotation.set_translate(0, 0, 0);
        // Stored as a copy, since the next pass renders with the same polyline and gives it a new
        // transform.
        transforms.push_back(tripod.get_polyline()->get_absolute_transform());
        EXPECT_TRUE(same_matrix(transforms.back(), rotation));
    }
    EXPECT_TRUE(same_matrix(transforms[0], transforms[1]));
    // Guards the comparisons above: if the orientation never reached the view matrix, every
    // transform would be the identity and they would still agree.
    mat4 identity;
    EXPECT_FALSE(same_matrix(transforms[0], identity)) << "the viewed camera is turned";
    tripod.cleanup(&renderer);
}

TEST(TripodVisualizerTest, TheObjectTripodTakesTheObjectsTransformUnderTheCallersCamera)
{
    RecordingRenderer renderer;
    TripodVisualizerObject tripod;
    vyk::Object object;
    // Position, turn and scale are all moved away from their defaults, so that a tripod left at
    // the identity cannot pass the comparison.
    object.set_position(1, 2, 3);
    object.set_orientation_euler_xyz(10, 20, 30);
    object.set_scale(2, 2, 2);
    EXPECT_FALSE(tripod.render(&renderer, &object)) << "before init";
    ASSERT_TRUE(tripod.init(&renderer));
    EXPECT_FALSE(tripod.render(&renderer, nullptr));
    // Drops what init recorded, so the counts below belong to the one render call.
    renderer.clear_calls();
    EXPECT_TRUE(tripod.render(&renderer, &object));
    EXPECT_TRUE(same_matrix(tripod.get_polyline()->get_absolute_transform(), object.get_absolute_transform()));
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_draw"), 1u);
    EXPECT_EQ(renderer.count("set_viewport"), 0u);
    EXPECT_EQ(renderer.count("set_projection_matrix"), 0u);
    tripod.cleanup(&renderer);
}

TEST(TripodVisualizerTest, CleanupGivesBackProgramAxesAndCameraAndInitBuildsThemAgain)
{
    RecordingRenderer renderer;
    TripodVisualizerCamera tripod;
    ASSERT_TRUE(tripod.init(&renderer));
    vyk::Camera viewed;
    ASSERT_TRUE(tripod.render(&renderer, &viewed, 0, 0, 32, 32));
    // Read before cleanup, because the program pointer is null afterwards and the manager can then
    // be asked only by id.
    const int32_t program_id = tripod.get_gpu_program()->getid();
    EXPECT_TRUE(tripod.cleanup(&renderer));
    EXPECT_EQ(tripod.get_gpu_program(), nullptr);
    EXPECT_EQ(tripod.get_polyline(), nullptr);
    EXPECT_EQ(tripod.get_camera(), nullptr);
    EXPECT_FALSE(vyk::GpuProgramMgr::get()->has_resource(program_id));
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 1u) << "the axes' buffers";
    // After cleanup the tripod behaves as it did before its first init, and the init that follows
    // makes it usable again.
    EXPECT_FALSE(tripod.render(&renderer, &viewed, 0, 0, 32, 32));
    ASSERT_TRUE(tripod.init(&renderer));
    EXPECT_TRUE(tripod.render(&renderer, &viewed, 0, 0, 32, 32));
    tripod.cleanup(&renderer);
}

}  // namespace

}  // namespace tripod_visualizer_test
