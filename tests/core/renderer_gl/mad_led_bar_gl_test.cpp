// LED bars on a real core-profile context: the points and the strip show the LED colours where
// the bar puts them, a bar whose allocation failed shows nothing of what it drew before, and a
// clean-up with the renderer leaves none of the forms' GL objects behind.
#include <memory>
#include <vector>

#include "core/foundation/node.h"
#include "core/foundation/vec3.h"
#include "core/foundation/vec4.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_plane.h"
#include "core/scene/mad_led_bar.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

using gltest::gl_int;
using gltest::VIEW_SIZE;
using vyk::MadLedBar;
using vyk::vec3;
using vyk::vec4;

// Placed by the automatic model-view-projection matrix, in the vertex colour.
const char* const VERTEX_150 =
    "#version 150\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; colour = qoz3d_Color; }\n";

const char* const FRAGMENT_150 =
    "#version 150\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(colour.rgb, 1.0); }\n";

const vec4 WHITE(1, 1, 1, 1);
const vec4 RED(1, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
const vec4 BLUE(0, 0, 1, 1);

struct Kill {
    void operator()(vyk::Node* node) const { node->kill(nullptr, nullptr); }
};

typedef std::vector<unsigned char> Frame;

Frame read_frame()
{
    platform::gl_finish();
    Frame rgba(VIEW_SIZE * VIEW_SIZE * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, VIEW_SIZE, VIEW_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Within 16 of 255 times each channel.
::testing::AssertionResult pixel_near(const Frame& frame, int x, int y, const vec4& expected)
{
    const unsigned char* p = &frame[static_cast<size_t>((y * VIEW_SIZE + x) * 4)];
    const float wanted[3] = {expected.x, expected.y, expected.z};
    for (int c = 0; c < 3; ++c) {
        const int difference = static_cast<int>(p[c]) - static_cast<int>(wanted[c] * 255.0f + 0.5f);
        if (difference > 16 || difference < -16)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ", "
                                                 << int(p[1]) << ", " << int(p[2]);
    }
    return ::testing::AssertionSuccess();
}

int lit_count(const Frame& frame)
{
    int lit = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        lit += frame[i] || frame[i + 1] || frame[i + 2] ? 1 : 0;
    return lit;
}

// The centre of pixel column or row k, in clip space.
float pixel_centre(int k) { return (static_cast<float>(k) + 0.5f) * 2.0f / VIEW_SIZE - 1.0f; }

// Points a quarter of the view apart on row 32, from pixel column 8: 8, 24, 40 and 56.
const int POINT_COLUMNS[4] = {8, 24, 40, 56};
const int POINT_ROW = 32;

bool initialize_points(MadLedBar& bar, unsigned long count)
{
    const float y = pixel_centre(POINT_ROW);
    const float first = pixel_centre(POINT_COLUMNS[0]);
    const float length = 0.5f * static_cast<float>(count);
    return bar.initialize(vec3(first, y, 0), vec3(first + length, y, 0), count);
}

class MadLedBarGLTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(3);
        ASSERT_NE(renderer_, nullptr);
        renderer_->state().max_vertex_attribs = gl_int(GL_MAX_VERTEX_ATTRIBS);
        renderer_->set_depth_test_state(false);
        vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer_, VERTEX_150, FRAGMENT_150, nullptr, nullptr, nullptr, nullptr, "led_colour");
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->is_valid());
        ASSERT_TRUE(program->bind(renderer_));
    }

    Frame draw(MadLedBar& bar)
    {
        renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        bar.render(renderer_, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return read_frame();
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
};

TEST_F(MadLedBarGLTest, PointsShowEachLedsColourWhereTheBarPlacesIt)
{
    std::unique_ptr<MadLedBar, Kill> bar(new MadLedBar);
    ASSERT_TRUE(initialize_points(*bar, 4));
    const vec4 colours[4] = {RED, GREEN, BLUE, WHITE};
    for (unsigned long i = 0; i < 3; ++i)
        bar->set_led_color(i, colours[i]);
    const Frame frame = draw(*bar);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pixel_near(frame, POINT_COLUMNS[i], POINT_ROW, colours[i])) << "LED " << i;
    EXPECT_EQ(lit_count(frame), 4);

    // Colours changed after the upload reach the GPU at the next draw.
    bar->set_led_color(3, BLUE);
    EXPECT_TRUE(pixel_near(draw(*bar), POINT_COLUMNS[3], POINT_ROW, BLUE));
}

// Two LEDs on a strip turned to face the view: each segment shades from the previous LED's
// colour (white for the first) to its own, also after a smaller strip was drawn.
TEST_F(MadLedBarGLTest, TheStripShadesEachSegmentTowardsItsLedsColour)
{
    std::unique_ptr<MadLedBar, Kill> bar(new MadLedBar);
    bar->set_orientation_euler_xyz(90.0f, 0.0f, 0.0f);
    // Drawn first with one LED: the strip of two that follows outgrows its buffers.
    ASSERT_TRUE(bar->initialize(vec3(0, 0, 0), vec3(0.5f, 0, 0), 1, 0.25f));
    EXPECT_EQ(lit_count(draw(*bar)), 16 * 8);
    // One unit long, half a unit wide, wherever the ends are.
    ASSERT_TRUE(bar->initialize(vec3(3, 3, 3), vec3(3, 4, 3), 2, 0.5f));
    bar->set_led_color(0, RED);
    bar->set_led_color(1, GREEN);
    const Frame frame = draw(*bar);
    // The strip covers columns 16 to 47 and rows 24 to 39.
    EXPECT_EQ(lit_count(frame), 32 * 16);
    struct Probe {
        int column;
        float t;
        vec4 from, to;
    };
    const Probe probes[] = {
        {16, 1.0f / 32, WHITE, RED}, {24, 17.0f / 32, WHITE, RED}, {31, 31.0f / 32, WHITE, RED},
        {32, 1.0f / 32, RED, GREEN}, {40, 17.0f / 32, RED, GREEN}, {47, 31.0f / 32, RED, GREEN},
    };
    for (const Probe& p : probes) {
        const vec4 expected(p.from.x + (p.to.x - p.from.x) * p.t, p.from.y + (p.to.y - p.from.y) * p.t,
                            p.from.z + (p.to.z - p.from.z) * p.t, 1.0f);
        for (int row : {24, 32, 39})
            EXPECT_TRUE(pixel_near(frame, p.column, row, expected)) << "column " << p.column << ", row " << row;
    }
}

TEST_F(MadLedBarGLTest, ABarReinitializedWithMoreOrNoLedsShowsExactlyThose)
{
    std::unique_ptr<MadLedBar, Kill> bar(new MadLedBar);
    struct Step {
        const char* name;
        unsigned long count;
        bool answer;
        int lit;
    };
    const Step steps[] = {
        {"two", 2, true, 2},
        {"four, more than the first buffer holds", 4, true, 4},
        {"an allocation that fails", 1ul << 60, false, 0},
        {"three", 3, true, 3},
        {"none", 0, false, 0},
        {"four again", 4, true, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(initialize_points(*bar, step.count), step.answer);
        const Frame frame = draw(*bar);
        EXPECT_EQ(lit_count(frame), step.lit);
        for (int i = 0; i < step.lit; ++i)
            EXPECT_TRUE(pixel_near(frame, POINT_COLUMNS[i], POINT_ROW, WHITE)) << "LED " << i;
    }
}

bool is_buffer(GLuint name)
{
    const auto is_buffer_fn = reinterpret_cast<GLboolean (*)(GLuint)>(platform::gl_get_proc_address("glIsBuffer"));
    return is_buffer_fn(name) == GL_TRUE;
}

TEST_F(MadLedBarGLTest, ACleanUpWithTheRendererLeavesNoBufferOfEitherForm)
{
    std::unique_ptr<MadLedBar, Kill> bar(new MadLedBar);
    ASSERT_TRUE(initialize_points(*bar, 4));
    ASSERT_TRUE(bar->initialize(vec3(0, 0, 0), vec3(1, 0, 0), 2, 0.5f));
    bar->set_orientation_euler_xyz(90.0f, 0.0f, 0.0f);
    EXPECT_GT(lit_count(draw(*bar)), 32 * 16);

    std::vector<GLuint> buffers;
    for (unsigned long i = 0; i < bar->get_num_children(); ++i) {
        vyk::Node* form = bar->get_child(i);
        vyk::GeometryCore* core = nullptr;
        if (form->get_type() == vyk::NODE_TYPE_VERTEX_POOL)
            core = static_cast<vyk::VertexPool*>(form)->get_vertex_pool_data();
        else
            core = static_cast<vyk::MeshPlane*>(form)->get_mesh_data();
        buffers.push_back(core->vb()->buffer_object);
        if (core->index_buffer_name != 0)
            buffers.push_back(core->index_buffer_name);
    }
    ASSERT_EQ(buffers.size(), 3u) << "the points' vertices, the strip's vertices and faces";
    for (GLuint name : buffers)
        ASSERT_TRUE(is_buffer(name)) << name;

    EXPECT_TRUE(bar->cleanup(renderer_, nullptr));
    EXPECT_EQ(bar->get_num_children(), 0u);
    for (GLuint name : buffers)
        EXPECT_FALSE(is_buffer(name)) << name;
    EXPECT_EQ(lit_count(draw(*bar)), 0);
}

}  // namespace
