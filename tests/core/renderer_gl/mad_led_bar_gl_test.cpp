// LED bars on a real core-profile context: the points and the strip show the LED colours where
// the bar puts them, a bar whose allocation failed shows nothing of what it drew before, and a
// clean-up with the renderer leaves none of the forms' GL objects behind.
#include <memory>
#include <vector>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/node.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_plane.h"
#include "core/scene/mad_led_bar.h"
#include "tests/core/renderer_gl/line_scene_gl_fixture.h"

namespace mad_led_bar_gl_test {

namespace {

using gltest::LineFrame;
using gltest::ndc;
using vyk::MadLedBar;
using vyk::vec3;
using vyk::vec4;

const vec4 WHITE(1, 1, 1, 1);
const vec4 RED(1, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
const vec4 BLUE(0, 0, 1, 1);

// How far from the exact colour a channel may land.
const int CLOSE = 16;

struct Kill {
    void operator()(vyk::Node* node) const { node->kill(nullptr, nullptr); }
};

// Points a quarter of the view apart on row 32, from pixel column 8: 8, 24, 40 and 56.
const int POINT_COLUMNS[4] = {8, 24, 40, 56};
const int POINT_ROW = 32;

bool initialize_points(MadLedBar& bar, unsigned long count)
{
    const float y = ndc(POINT_ROW);
    const float first = ndc(POINT_COLUMNS[0]);
    const float length = 0.5f * static_cast<float>(count);
    return bar.initialize(vec3(first, y, 0), vec3(first + length, y, 0), count);
}

class MadLedBarGLTest : public gltest::LineSceneGLTest {
protected:
    void SetUp() override
    {
        gltest::LineSceneGLTest::SetUp();
        start(3);
    }

    LineFrame draw(MadLedBar& bar)
    {
        clear();
        bar.render(renderer_, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return LineFrame();
    }
};

TEST_F(MadLedBarGLTest, PointsShowEachLedsColourWhereTheBarPlacesIt)
{
    std::unique_ptr<MadLedBar, Kill> bar(new MadLedBar);
    ASSERT_TRUE(initialize_points(*bar, 4));
    const vec4 colours[4] = {RED, GREEN, BLUE, WHITE};
    for (unsigned long i = 0; i < 3; ++i)
        bar->set_led_color(i, colours[i]);
    const LineFrame frame = draw(*bar);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(frame.near(POINT_COLUMNS[i], POINT_ROW, colours[i], CLOSE)) << "LED " << i;
    EXPECT_EQ(frame.lit_count(), 4);

    // Colours changed after the upload reach the GPU at the next draw.
    bar->set_led_color(3, BLUE);
    EXPECT_TRUE(draw(*bar).near(POINT_COLUMNS[3], POINT_ROW, BLUE, CLOSE));
}

// Two LEDs on a strip turned to face the view: each segment shades from the previous LED's
// colour (white for the first) to its own, also after a smaller strip was drawn.
TEST_F(MadLedBarGLTest, TheStripShadesEachSegmentTowardsItsLedsColour)
{
    std::unique_ptr<MadLedBar, Kill> bar(new MadLedBar);
    bar->set_orientation_euler_xyz(90.0f, 0.0f, 0.0f);
    // Drawn first with one LED: the strip of two that follows outgrows its buffers.
    ASSERT_TRUE(bar->initialize(vec3(0, 0, 0), vec3(0.5f, 0, 0), 1, 0.25f));
    EXPECT_EQ(draw(*bar).lit_count(), 16 * 8);
    // One unit long, half a unit wide, wherever the ends are.
    ASSERT_TRUE(bar->initialize(vec3(3, 3, 3), vec3(3, 4, 3), 2, 0.5f));
    bar->set_led_color(0, RED);
    bar->set_led_color(1, GREEN);
    const LineFrame frame = draw(*bar);
    // The strip covers columns 16 to 47 and rows 24 to 39.
    EXPECT_EQ(frame.lit_count(), 32 * 16);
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
            EXPECT_TRUE(frame.near(p.column, row, expected, CLOSE)) << "column " << p.column << ", row " << row;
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
        const LineFrame frame = draw(*bar);
        EXPECT_EQ(frame.lit_count(), step.lit);
        for (int i = 0; i < step.lit; ++i)
            EXPECT_TRUE(frame.near(POINT_COLUMNS[i], POINT_ROW, WHITE, CLOSE)) << "LED " << i;
    }
}

TEST_F(MadLedBarGLTest, ACleanUpWithTheRendererLeavesNoBufferOfEitherForm)
{
    std::unique_ptr<MadLedBar, Kill> bar(new MadLedBar);
    ASSERT_TRUE(initialize_points(*bar, 4));
    ASSERT_TRUE(bar->initialize(vec3(0, 0, 0), vec3(1, 0, 0), 2, 0.5f));
    bar->set_orientation_euler_xyz(90.0f, 0.0f, 0.0f);
    EXPECT_GT(draw(*bar).lit_count(), 32 * 16);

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
        ASSERT_FALSE(gl_buffers_gone(name, 0)) << name;

    EXPECT_TRUE(bar->cleanup(renderer_, nullptr));
    EXPECT_EQ(bar->get_num_children(), 0u);
    for (GLuint name : buffers)
        EXPECT_TRUE(gl_buffers_gone(name, 0)) << name;
    EXPECT_EQ(draw(*bar).lit_count(), 0);
}

}  // namespace

}  // namespace mad_led_bar_gl_test
