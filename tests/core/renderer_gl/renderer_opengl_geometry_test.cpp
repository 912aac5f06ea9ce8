// Geometry cores on the GPU: upload, refills, the attribute layouts (interleaved and separate,
// generic and built-in), indexed, ranged, subset and instanced draws, named array buffers and
// the release on the owning thread. Checked on real pixels where the result is visible.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/foundation/node.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material_subset.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "core/mesh/geometry_slab.h"
#include "core/mesh/mega_geometry.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace renderer_opengl_geometry_test {

namespace {

using gltest::gl_int;
using gltest::InspectableRenderer;
using vyk::GeometryCore;
using vyk::vec4;

// ---- The renderer under test ----

// Records the barriers the geometry asks for instead of issuing them.
class GeometryRenderer : public InspectableRenderer {
public:
    // Each entry is the flag mask of one request, in call order, so a test can compare the whole
    // list and catch a missing or a repeated request.
    std::vector<unsigned int> barriers;
    void memory_barrier(unsigned int flags) override { barriers.push_back(flags); }
};

// ---- Programs, built with the GL directly ----

struct Shaders {
    // Both point at string literals, which last for the whole program, so a Shaders value can be
    // copied or kept in a table freely.
    const char* vertex;
    const char* fragment;
    // Attribute names bound to locations before linking.
    std::vector<std::pair<GLuint, const char*>> locations;
};

// Matches the vertex shaders below that write `colour`; the two names must stay equal or the link
// fails. Alpha is forced to 1, so the checks only need to look at red, green and blue.
const char* const FRAGMENT_150 =
    "#version 150\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(colour.rgb, 1.0); }\n";

// The GLSL 1.20 counterpart, for contexts without `in` and `out`: the colour comes in as a varying
// and leaves through gl_FragColor. The generic and the built-in 1.20 vertex shaders both pair with
// it.
const char* const FRAGMENT_120 =
    "#version 120\n"
    "varying vec4 colour;\n"
    "void main() { gl_FragColor = vec4(colour.rgb, 1.0); }\n";

// The standard attributes at their default locations, coloured by the vertex colour.
const Shaders GENERIC_150 = {
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_Position; colour = qoz3d_Color; gl_PointSize = 8.0; }\n",
    FRAGMENT_150,
    {{0, "qoz3d_Position"}, {3, "qoz3d_Color"}}};

// Reads the same two locations as the 1.50 program, so one attribute setup in a geometry can be
// tested on both kinds of context.
const Shaders GENERIC_120 = {
    "#version 120\n"
    "attribute vec4 qoz3d_Position;\n"
    "attribute vec4 qoz3d_Color;\n"
    "varying vec4 colour;\n"
    "void main() { gl_Position = qoz3d_Position; colour = qoz3d_Color; }\n",
    FRAGMENT_120,
    {{0, "qoz3d_Position"}, {3, "qoz3d_Color"}}};

// Reads gl_Vertex and gl_Color, which have no locations to choose, so the list is empty. Such a
// program draws properly only from a geometry told to feed the built-in arrays.
const Shaders BUILT_IN_120 = {
    "#version 120\n"
    "varying vec4 colour;\n"
    "void main() { gl_Position = gl_Vertex; colour = gl_Color; }\n",
    FRAGMENT_120,
    {}};

// Copies placed by a per-instance matrix (locations 4 to 7) in a per-instance colour (8).
const Shaders INSTANCED_150 = {
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in mat4 instance_matrix;\n"
    "in vec4 instance_colour;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = instance_matrix * qoz3d_Position; colour = instance_colour; }\n",
    FRAGMENT_150,
    {{0, "qoz3d_Position"}, {4, "instance_matrix"}, {8, "instance_colour"}}};

// Only the vertex position is built-in here; the instance arrays stay generic. A mat4 attribute
// takes four consecutive locations, one a column, so the matrix at 4 fills 4 to 7 and the colour
// must go to 8.
const Shaders INSTANCED_BUILT_IN_120 = {
    "#version 120\n"
    "attribute mat4 instance_matrix;\n"
    "attribute vec4 instance_colour;\n"
    "varying vec4 colour;\n"
    "void main() { gl_Position = instance_matrix * gl_Vertex; colour = instance_colour; }\n",
    FRAGMENT_120,
    {{4, "instance_matrix"}, {8, "instance_colour"}}};

// The vertex colour comes from a user array at location 4.
const Shaders USER_COLOUR_150 = {
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 user_colour;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_Position; colour = user_colour; }\n",
    FRAGMENT_150,
    {{0, "qoz3d_Position"}, {4, "user_colour"}}};

// Compiles one stage and returns its name even after an error. The error is recorded as a
// non-fatal failure with the GL's log; a program with such a shader then fails to link, which
// makes use_program return 0, and that is what callers test.
GLuint compile(const vyk::VYK_Renderer_OpenGL_Func& gl, GLenum stage, const char* source)
{
    const GLuint shader = gl.glCreateShader(stage);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << "shader did not compile: " << log;
    }
    return shader;
}

// Linked and in use; 0 after a reported failure.
GLuint use_program(const vyk::VYK_Renderer_OpenGL_Func& gl, const Shaders& shaders)
{
    const GLuint program = gl.glCreateProgram();
    const GLuint vertex = compile(gl, GL_VERTEX_SHADER, shaders.vertex);
    const GLuint fragment = compile(gl, GL_FRAGMENT_SHADER, shaders.fragment);
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    // A location bound by name only takes effect at the next link, so this has to come before
    // glLinkProgram. A matrix is bound by its first column alone.
    for (const std::pair<GLuint, const char*>& location : shaders.locations)
        gl.glBindAttribLocation(program, location.first, location.second);
    gl.glLinkProgram(program);
    // An attached shader is only marked here and lives on as long as the program needs it, so
    // deleting both now leaves nothing to release on the failure path below.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
        ADD_FAILURE() << "program did not link: " << log;
        // The program in use before stays in use, so a caller must stop on 0, or it would draw
        // with another test step's shaders.
        return 0;
    }
    // The program in use is state of the current context. A test that moves to a second context
    // has to call this again there.
    gl.glUseProgram(program);
    return program;
}

// ---- Pixels ----

struct Rgb {
    int r, g, b;
};

const int VIEW = gltest::VIEW_SIZE;

// Reads one pixel of the current context, with y counted from the bottom as the GL does; the probe
// tables below use the same origin. Finishing first lets all earlier draws land before the read.
// Alpha is dropped.
Rgb read_pixel(int x, int y)
{
    platform::gl_finish();
    unsigned char pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}

// Each channel full (1) or empty (0), with room for blending between vertices.
::testing::AssertionResult pixel_is(int x, int y, const vec4& expected)
{
    // A wanted channel passes from 150 up and an unwanted one up to 100, so 101 to 149 fails
    // either way. At probe (9, 6) the red corner weighs about 0.86, green 0.08 and blue 0.06,
    // giving roughly 220, 21 and 15: red is full, the others empty.
    const Rgb pixel = read_pixel(x, y);
    const int values[3] = {pixel.r, pixel.g, pixel.b};
    const float wanted[3] = {expected.x, expected.y, expected.z};
    for (int c = 0; c < 3; ++c) {
        const bool full = wanted[c] > 0.5f;
        if (full ? values[c] < 150 : values[c] > 100)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << pixel.r << ", "
                                                 << pixel.g << ", " << pixel.b;
    }
    return ::testing::AssertionSuccess();
}

// Sets the viewport as well as the colours, so each case starts from a black view whatever an
// earlier step left. Tests that expect nothing drawn rely on the black this writes.
void clear_view()
{
    glViewport(0, 0, VIEW, VIEW);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Every channel is exactly 0 or 1, as pixel_is needs: it only asks whether a wanted value is above
// 0.5, so a shade such as 0.4 would be checked as empty.
const vec4 BLACK(0, 0, 0, 1);
const vec4 WHITE(1, 1, 1, 1);
const vec4 RED(1, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
const vec4 BLUE(0, 0, 1, 1);
const vec4 YELLOW(1, 1, 0, 1);

// ---- Geometry ----

// One triangle over most of the view, a primary colour at each corner. Its normals and texture
// coordinates hold other colours, so that a colour read from their bytes shows.
const vec4 CORNERS[3] = {{-0.9f, -0.9f, 0, 1}, {0.9f, -0.9f, 0, 1}, {0.0f, 0.9f, 0, 1}};
// Three different primaries tell the corners apart, so vertices read in the wrong order, or all
// read from one vertex, fail at a probe.
const vec4 CORNER_COLOURS[3] = {RED, GREEN, BLUE};
// Read as a colour this is blue at every corner, so a colour pointer that lands on the normals
// fails at the red corner's probe.
const vec4 NORMAL_BYTES(0, 0, 1, 0);
// Read as a colour this is yellow at every corner, which fails too: the red corner's probe wants
// its green channel empty.
const vec4 UV0_BYTES(1, 1, 0, 1);
// Inside the triangle near each corner, and outside it.
const int CORNER_PROBES[3][2] = {{9, 6}, {54, 6}, {32, 56}};
// Near the top left of the view, at about (-0.92, 0.89) in clip space. The triangle never goes
// left of -0.9, so this stays black unless something else was drawn.
const int OUTSIDE_PROBE[2] = {2, 60};

// Quadrant centres in clip space and in pixels: bottom left, bottom right, top left, top right.
const float QUADRANT_CENTRES[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
// Clip -0.5 is pixel (-0.5 + 1) x 32 = 16 in a view of 64, and 0.5 is pixel 48. The order must
// match QUADRANT_CENTRES, since tests index both with the same quadrant number.
const int QUADRANT_PROBES[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};

// Makes a geometry with storage for its vertices but no faces, which the caller owns and fills.
// Without faces it is drawn by its vertex range, and its upload answers false even though the
// vertices went up; tests that use it bare expect that.
std::unique_ptr<GeometryCore> vertex_core(unsigned long num_vertices, bool separate,
                                          unsigned long user_arrays = 0)
{
    std::unique_ptr<GeometryCore> core(new GeometryCore);
    vyk::GeometryCoreAllocParams params;
    params.num_vertices = num_vertices;
    params.use_separate_arrays = separate;
    params.num_user_attribs = user_arrays;
    core->set_alloc_params(params);
    EXPECT_TRUE(core->alloc_vertex_data());
    return core;
}

// Fills the four standard attributes of three consecutive vertices, so the store must hold
// first_vertex + 3 of them. The offset lets a test put the triangle at the very end of a large
// store.
void put_triangle(GeometryCore* core, unsigned long first_vertex)
{
    for (unsigned long k = 0; k < 3; ++k) {
        core->set_position(first_vertex + k, CORNERS[k]);
        core->set_color(first_vertex + k, CORNER_COLOURS[k]);
        core->set_normal(first_vertex + k, NORMAL_BYTES);
        core->set_uv0(first_vertex + k, UV0_BYTES);
    }
}

// The usual subject of the tests: one visible triangle with one face of vertices 0, 1 and 2. With
// uv0_fed false the texture coordinate is written all the same and only its attribute is moved to
// location -1, so the colours must still be found in their own place.
std::unique_ptr<GeometryCore> triangle_core(bool separate, bool uv0_fed)
{
    std::unique_ptr<GeometryCore> core = vertex_core(3, separate);
    put_triangle(core.get(), 0);
    core->alloc_face_data(1, false);
    core->set_face_indices(0, 0, 1, 2);
    if (!uv0_fed)
        core->assign_vertex_attrib_name_and_location(1, "", -1);
    return core;
}

// Four quads, one per quadrant (vertices 4q to 4q + 3), all white.
void put_quads(GeometryCore* core)
{
    // Corners run round the quad, so faces (0, 1, 2) and (0, 2, 3) cover it. With half a side of
    // 0.4, quad 0 spans -0.9 to -0.1, about pixels 3 to 29, which leaves a black gap between
    // neighbours.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (unsigned long q = 0; q < 4; ++q)
        for (unsigned long k = 0; k < 4; ++k) {
            core->set_position(4 * q + k, QUADRANT_CENTRES[q][0] + 0.4f * corners[k][0],
                               QUADRANT_CENTRES[q][1] + 0.4f * corners[k][1], 0.0f, 1.0f);
            core->set_color(4 * q + k, WHITE);
        }
}

::testing::AssertionResult quadrants_lit(const std::array<bool, 4>& lit)
{
    // Checks lit and unlit quadrants alike at their centres, so a draw that covers too much fails
    // as surely as one that covers too little. The first wrong quadrant ends the check and is
    // named in the message.
    for (int q = 0; q < 4; ++q) {
        ::testing::AssertionResult result =
            pixel_is(QUADRANT_PROBES[q][0], QUADRANT_PROBES[q][1], lit[q] ? WHITE : BLACK);
        if (!result)
            return result << " in quadrant " << q;
    }
    return ::testing::AssertionSuccess();
}

// How many pixels of the view are not black.
size_t lit_pixels()
{
    // Looks at the whole view, where the probes see only a few points; this is how a test shows
    // that a refused draw left nothing, not even a stray line between the quadrants.
    platform::gl_finish();
    // A row is 64 x 4 = 256 bytes, a multiple of every pack alignment the GL allows, so rows
    // follow each other without padding and the loop can step by 4.
    std::vector<unsigned char> rgba(static_cast<size_t>(VIEW) * VIEW * 4);
    glReadPixels(0, 0, VIEW, VIEW, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    size_t lit = 0;
    // Alpha is left out on purpose of the sum: clear_view writes alpha 1, which would count every
    // pixel as lit.
    for (size_t i = 0; i < rgba.size(); i += 4)
        lit += rgba[i] || rgba[i + 1] || rgba[i + 2] ? 1 : 0;
    return lit;
}

::testing::AssertionResult triangle_drawn()
{
    // Passes only if each corner shows its own primary, which needs positions, colours and indices
    // to be right together; the last probe then rules out a draw that spills over the view.
    for (int k = 0; k < 3; ++k) {
        ::testing::AssertionResult result =
            pixel_is(CORNER_PROBES[k][0], CORNER_PROBES[k][1], CORNER_COLOURS[k]);
        if (!result)
            return result << " near corner " << k;
    }
    return pixel_is(OUTSIDE_PROBE[0], OUTSIDE_PROBE[1], BLACK) << " outside the triangle";
}

// ---- Fixtures ----

class GeometryTest : public gltest::RendererGLTest {
protected:
    // A started renderer on a new view, with the attribute limit that the render-state reset
    // reads; null when a step fails.
    GeometryRenderer* start(int major)
    {
        // The renderer joins the fixture's list before the steps that can fail, so an early null
        // return still leaves it there. Callers get a plain pointer and must not delete it.
        GeometryRenderer* renderer = new GeometryRenderer;
        renderers_.emplace_back(renderer);
        vyk::RenderWindow* window = renderer->render_window_create();
        vyk::RenderWindowData data = gltest::window_data(make_view(), major);
        if (!renderer->render_window_initialize(window, &data, nullptr) || !renderer->start())
            return nullptr;
        // This limit decides how many attribute arrays a bind feeds; one test lowers it afterwards
        // to see arrays left out. It is read from the GL here, after the start, because it needs a
        // current context.
        renderer->state().max_vertex_attribs = gl_int(GL_MAX_VERTEX_ATTRIBS);
        return renderer;
    }

    // Upload, update, bind, draw, unbind, as a drawable does each frame.
    void draw(GeometryCore* core)
    {
        // Calling upload on every draw is cheap for a geometry already on the GPU and sends a
        // re-allocated store again when needed. Its false answer is accepted only for a geometry
        // without faces, where the vertices still go up.
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, core) || core->get_num_faces() == 0);
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_update(core));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_bind(core));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_draw(core));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_unbind(core));
    }

    // A small triangle drawn in the first `drawn` of four quadrants, each copy placed by a matrix
    // in arrays 0 to 3 and coloured by array 4: five per-instance arrays after the interleaved
    // block.
    void draw_instanced_copies(GeometryCore* core, uint64_t drawn)
    {
        // One colour a copy, all different, so a copy that takes another's matrix or colour shows
        // at its quadrant's probe.
        const vec4 colours[4] = {RED, GREEN, BLUE, YELLOW};
        for (unsigned long k = 0; k < 3; ++k)
            core->set_position(k, 0.3f * CORNERS[k].x, 0.3f * CORNERS[k].y, 0.0f, 1.0f);
        // Arrays 0 to 3 become locations 4 to 7, the columns of the instance matrix, and array 4
        // becomes location 8, the colour. Divisor 1 moves each array on once per copy instead of
        // once per vertex, so its four elements belong to the four copies, not to the three
        // vertices.
        for (unsigned long a = 0; a < 5; ++a) {
            vyk::VertexAttribArray* array = core->alloc_new_vertex_attrib_array(4);
            ASSERT_NE(array, nullptr);
            array->set_location(static_cast<int>(4 + a));
            array->set_divisor(1);
        }
        for (unsigned long i = 0; i < 4; ++i) {
            // The columns of a translation: the identity's first three, then the quadrant centre
            // as the fourth. For copy 1 the fourth is (0.5, -0.5, 0, 1), which puts the small
            // triangle, centred on the origin, over the bottom right quadrant.
            core->set_vertex_attrib_element(0, i, vec4(1, 0, 0, 0));
            core->set_vertex_attrib_element(1, i, vec4(0, 1, 0, 0));
            core->set_vertex_attrib_element(2, i, vec4(0, 0, 1, 0));
            core->set_vertex_attrib_element(3, i, vec4(QUADRANT_CENTRES[i][0], QUADRANT_CENTRES[i][1], 0, 1));
            core->set_vertex_attrib_element(4, i, colours[i]);
        }
        // Four copies are held but only `drawn` are asked for. With 3, the top right quadrant must
        // stay black although its matrix and its yellow are in the buffer.
        core->num_instances = 4;
        core->num_instances_to_draw = drawn;
        core->alloc_face_data(1, false);
        core->set_face_indices(0, 0, 1, 2);
        ASSERT_EQ(core->get_num_vertex_attrib_arrays(), 5u);
        // The steps are spelled out because this core has faces, so here the upload has to answer
        // true.
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, core));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_update(core));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_bind(core));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_draw(core));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_unbind(core));
        for (uint64_t i = 0; i < 4; ++i)
            EXPECT_TRUE(
                pixel_is(QUADRANT_PROBES[i][0], QUADRANT_PROBES[i][1], i < drawn ? colours[i] : BLACK))
                << "copy " << i;
    }

    // Draws a triangle, does one kind of buffer work, then draws the triangle again.
    void draw_across_buffer_work(const Shaders& shaders);

    // Direct draws over four triangles bound with that program and attribute form.
    void refuse_ranges_past_the_bound_vertices(const Shaders& shaders, bool built_in);

    // Draws one store re-allocated to more, then fewer quads than its buffers were made for.
    void draw_reallocated_stores(const Shaders& shaders);

    // Draws of geometry that is not the one bound, and of a mega geometry's slab while its store
    // is not bound, each refused.
    void refuse_draws_of_what_is_not_bound(const Shaders& shaders, bool built_in);

    // Set by the derived SetUp and borrowed from the fixture's list of renderers; null until then,
    // and null when the start failed.
    GeometryRenderer* renderer_ = nullptr;
};

// On a core-profile context: generic attributes through vertex-array objects.
class GeometryCoreProfileTest : public GeometryTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests below can use
    // renderer_ without checking it. The object support is asserted because a core context cannot
    // draw without a vertex-array object.
    void SetUp() override
    {
        GeometryTest::SetUp();
        renderer_ = start(3);
        ASSERT_NE(renderer_, nullptr);
        ASSERT_TRUE(renderer_->state().vertex_array_objects);
        clear_view();
    }
};

// On a compatibility context of the GL's own version, as a window asks for by default: vertex-array
// objects, and a default object whose arrays and indices may point into the program's memory.
class GeometryCompatibilityTest : public GeometryTest {
protected:
    // Skipping inside SetUp skips the test body too, so a machine whose compatibility context
    // lacks these objects reports a skip instead of a failure.
    void SetUp() override
    {
        GeometryTest::SetUp();
        renderer_ = start(2);
        ASSERT_NE(renderer_, nullptr);
        if (!renderer_->state().vertex_array_objects)
            GTEST_SKIP() << "needs a context with vertex-array objects";
        ASSERT_FALSE(renderer_->state().core_profile);
        clear_view();
    }
};

// On the GL 2.1 test entry: no vertex-array objects, built-in attributes available.
class GeometryGL21Test : public GeometryTest {
protected:
    // The context is checked by its version string, since the request alone does not settle what
    // the driver gives. The search at position 0 makes this a prefix test, so "2.1 Mesa" passes
    // and "4.2.1" does not.
    void SetUp() override
    {
        GeometryTest::SetUp();
        renderer_ = start(2);
        ASSERT_NE(renderer_, nullptr);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
        ASSERT_FALSE(renderer_->state().vertex_array_objects);
        clear_view();
    }
};

// ---- Layouts and colours ----

struct LayoutCase {
    // Goes into the trace of a failure, so a wrong pixel can be tied to its layout.
    const char* name;
    bool separate;
    // False moves the texture coordinate to location -1 while its values stay in the store.
    bool uv0_fed;
};

// Both storage forms, each with and without the texture coordinate fed. Leaving one attribute out
// is where a wrong offset or a wrong array count would move the colours.
const LayoutCase LAYOUTS[] = {
    {"interleaved", false, true},
    {"interleaved, texture coordinate at location -1", false, false},
    {"separate arrays", true, true},
    {"separate arrays, texture coordinate at location -1", true, false},
};

// Each layout gets a geometry of its own, killed before the next one, so no buffer or vertex-array
// object of one layout can help another to pass.
TEST_F(GeometryCoreProfileTest, EveryLayoutDrawsItsVertexColours)
{
    ASSERT_NE(use_program(renderer_->state().func, GENERIC_150), 0u);
    for (const LayoutCase& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        clear_view();
        std::unique_ptr<GeometryCore> core = triangle_core(layout.separate, layout.uv0_fed);
        draw(core.get());
        EXPECT_TRUE(triangle_drawn());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
    }
}

TEST_F(GeometryGL21Test, EveryLayoutDrawsItsVertexColoursInBothAttributeForms)
{
    // Program and attribute form change together: the built-in program reads gl_Vertex and
    // gl_Color, the generic one locations 0 and 3. A mismatch would leave the shader without its
    // vertices.
    const struct {
        const char* name;
        const Shaders* shaders;
        bool built_in;
    } forms[] = {{"built-in attributes", &BUILT_IN_120, true}, {"generic attributes", &GENERIC_120, false}};
    for (const auto& form : forms) {
        ASSERT_NE(use_program(renderer_->state().func, *form.shaders), 0u);
        for (const LayoutCase& layout : LAYOUTS) {
            SCOPED_TRACE(std::string(form.name) + ", " + layout.name);
            clear_view();
            std::unique_ptr<GeometryCore> core = triangle_core(layout.separate, layout.uv0_fed);
            // Has to be set before the draw, whose bind chooses between the built-in and the
            // generic arrays.
            core->use_gl2_built_in_vertex_attribs_set_state(form.built_in);
            draw(core.get());
            EXPECT_TRUE(triangle_drawn());
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
        }
    }
}

// The built-in attribute arrays, and point sprites with them, are the fixed-function
// pipeline's: on a core profile a geometry that asks for them is fed without them, no GL error
// is left for the next check, and the window says so once.
TEST_F(GeometryCoreProfileTest, BuiltInAttributesAreRefusedWithoutAGLErrorAndSaidOnce)
{
    // One capture spans all 4 layouts x 2 sprite settings x 2 frames = 16 draws, which is what
    // makes the single log line at the end a test of once per window. The pixels are not looked
    // at; only the GL errors and the log count.
    LogCapture log;
    gltest::drain_gl_errors();
    for (const LayoutCase& layout : LAYOUTS) {
        for (bool sprites : {false, true}) {
            SCOPED_TRACE(std::string(layout.name) + (sprites ? ", point sprites" : ""));
            std::unique_ptr<GeometryCore> core = triangle_core(layout.separate, layout.uv0_fed);
            core->use_gl2_built_in_vertex_attribs_set_state(true);
            if (sprites) {
                core->set_primitive_type(vyk::PRIMITIVE_TYPE_POINTS);
                core->set_point_sprite_state(true);
            }
            // The second frame repeats a refusal that was already logged, and must still leave no
            // GL error.
            for (int frame = 0; frame < 2; ++frame) {
                draw(core.get());
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            }
            EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
        }
    }
    EXPECT_EQ(log.count_containing("built-in vertex attributes: a core-profile context has no "
                                   "fixed-function pipeline"),
              1u);
}

TEST_F(GeometryCoreProfileTest, AnInterleavedCoreFeedsItsOneUserArray)
{
    // The program takes its colour from location 4 only. If the user array were fed from the wrong
    // bytes, or not at all, the corners would not show their three primaries.
    ASSERT_NE(use_program(renderer_->state().func, USER_COLOUR_150), 0u);
    std::unique_ptr<GeometryCore> core = vertex_core(3, false, 1);
    put_triangle(core.get(), 0);
    // The standard colour is not what the program reads.
    for (unsigned long k = 0; k < 3; ++k) {
        // Yellow in the standard colour makes a mix-up visible: read in place of the user array it
        // would turn every corner yellow, and the red corner's probe wants green empty.
        core->set_color(k, YELLOW);
        core->set_vertex_attrib_element(0, k, CORNER_COLOURS[k]);
    }
    // The array must be given the program's location before the first bind, which sets up the
    // arrays the GL will read.
    core->get_vertex_attrib_array(0)->set_location(4);
    core->alloc_face_data(1, false);
    core->set_face_indices(0, 0, 1, 2);
    draw(core.get());
    EXPECT_TRUE(triangle_drawn());
}

// Follows one edit through the geometry's update flag: the setter raises it, the next draw's
// update sends the vertices and lowers it. Both storage forms are run, since each sends its data
// its own way.
TEST_F(GeometryCoreProfileTest, ColourEditsReachTheNextDraw)
{
    ASSERT_NE(use_program(renderer_->state().func, GENERIC_150), 0u);
    for (bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate arrays" : "interleaved");
        std::unique_ptr<GeometryCore> core = triangle_core(separate, true);
        clear_view();
        draw(core.get());
        ASSERT_TRUE(triangle_drawn());

        // Only corner 0 changes. Near it the other two corners still weigh in, but all three
        // channels stay above 0.85 of full, so the probe reads as white.
        core->set_color(0, WHITE);
        EXPECT_TRUE(core->is_update_vertex_buffer_needed());
        clear_view();
        draw(core.get());
        EXPECT_TRUE(pixel_is(CORNER_PROBES[0][0], CORNER_PROBES[0][1], WHITE));
        EXPECT_FALSE(core->is_update_vertex_buffer_needed());
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
    }
}

// ---- Re-allocated stores ----

const vec4 QUADRANT_COLOURS[4] = {RED, GREEN, BLUE, YELLOW};

// `quads` quads drawn as triangles, quad q over quadrant q in its own colour: six vertices a
// quad without faces, four and two faces with them.
void allocate_quads(GeometryCore* core, unsigned long quads, bool separate, bool indexed)
{
    // Can be called again on a geometry that was already drawn, which is the point of the tests
    // using it: the store is replaced in the core's memory while its GPU buffers still have the
    // old sizes. Four quads take 16 vertices and 8 faces when indexed, 24 vertices without faces.
    vyk::GeometryCoreAllocParams params;
    params.num_vertices = quads * (indexed ? 4 : 6);
    params.use_separate_arrays = separate;
    core->set_alloc_params(params);
    ASSERT_TRUE(core->alloc_vertex_data());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const unsigned int triangles[6] = {0, 1, 2, 0, 2, 3};
    const unsigned long per_quad = indexed ? 4 : 6;
    for (unsigned long q = 0; q < quads; ++q)
        for (unsigned long k = 0; k < per_quad; ++k) {
            // With faces the four corners are stored once, in order. Without them each triangle's
            // corners are written out, so k = 3, 4, 5 become corners 0, 2, 3, the second half of
            // the quad.
            const float* corner = corners[indexed ? k : triangles[k]];
            ASSERT_TRUE(core->set_position(per_quad * q + k, QUADRANT_CENTRES[q][0] + 0.4f * corner[0],
                                           QUADRANT_CENTRES[q][1] + 0.4f * corner[1], 0.0f, 1.0f));
            ASSERT_TRUE(core->set_color(per_quad * q + k, QUADRANT_COLOURS[q]));
        }
    // The core may still hold faces from an earlier call; left in place they would make it draw by
    // indices over vertices laid out for a plain range.
    if (!indexed) {
        core->free_face_data();
        return;
    }
    // Two faces a quad. For quad 2 they are (8, 9, 10) and (8, 10, 11), that is 4 x 2 plus the two
    // halves of the corner pattern.
    ASSERT_TRUE(core->alloc_face_data(2 * quads, false));
    for (unsigned int q = 0; q < quads; ++q)
        for (unsigned int f = 0; f < 2; ++f)
            core->set_face_indices(2 * q + f, 4 * q + triangles[3 * f], 4 * q + triangles[3 * f + 1],
                                   4 * q + triangles[3 * f + 2]);
    // Asks the next update to send the indices. An index buffer that already has the right size
    // would otherwise have no sign that its contents are out of date.
    core->ib_update_faces_list_set_state(true);
}

void GeometryTest::draw_reallocated_stores(const Shaders& shaders)
{
    ASSERT_NE(use_program(renderer_->state().func, shaders), 0u);
    for (bool separate : {false, true}) {
        for (bool indexed : {false, true}) {
            SCOPED_TRACE(std::string(separate ? "separate arrays" : "interleaved") +
                         (indexed ? ", indexed" : ", without faces"));
            // One geometry goes through all four sizes without a kill in between, so each draw has
            // to cope with the buffers the size before it left behind.
            GeometryCore core;
            // Drawn first with one quad; then more than its buffers hold, fewer, and more again
            // within what the largest buffers held.
            for (unsigned long quads : {1ul, 4ul, 2ul, 3ul}) {
                SCOPED_TRACE(testing::Message() << quads << " quads");
                allocate_quads(&core, quads, separate, indexed);
                // The second draw finds the buffers already fitting.
                for (int pass = 0; pass < 2; ++pass) {
                    // The view is cleared before each pass, so the second one cannot pass on the
                    // pixels of the first.
                    clear_view();
                    draw(&core);
                    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                    for (unsigned long q = 0; q < 4; ++q)
                        EXPECT_TRUE(pixel_is(QUADRANT_PROBES[q][0], QUADRANT_PROBES[q][1],
                                             q < quads ? QUADRANT_COLOURS[q] : BLACK))
                            << "quadrant " << q << ", draw " << pass + 1;
                }
                // The vertex buffer follows the store down as well as up. At 64 bytes a vertex,
                // the unindexed sizes go from 384 bytes to 1536, 768 and 1152 for 1, 4, 2 and 3
                // quads.
                EXPECT_EQ(core.vb()->size, core.get_total_vertex_buffer_size());
            }
            EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(&core));
        }
    }
}

TEST_F(GeometryCoreProfileTest, AStoreReallocatedAfterItsFirstDrawDrawsEveryVertexItHoldsNow)
{
    draw_reallocated_stores(GENERIC_150);
}

TEST_F(GeometryGL21Test, AStoreReallocatedAfterItsFirstDrawDrawsEveryVertexItHoldsNow)
{
    draw_reallocated_stores(GENERIC_120);
}

// The vertex buffer is made again, the old one deleted with the vertex-array object that pointed
// into it; the index buffer keeps its name, which that object binds, and takes storage of the
// new size.
TEST_F(GeometryCoreProfileTest, AReallocatedStoreGetsBuffersOfItsNewSizesAndNoOthers)
{
    // glIsBuffer is looked up through the platform for this test. It answers false for a deleted
    // name, which lets the test see whether the old buffer was really released and not just
    // forgotten.
    typedef GLboolean(APIENTRYP IsBuffer)(GLuint);
    IsBuffer is_buffer = reinterpret_cast<IsBuffer>(platform::gl_get_proc_address("glIsBuffer"));
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    ASSERT_NE(use_program(gl, GENERIC_150), 0u);
    GeometryCore core;
    allocate_quads(&core, 1, true, true);
    draw(&core);
    // Names of the first draw, kept to compare after the store grew: the vertex buffer's must die,
    // the index buffer's must live on.
    const unsigned int first_vertex_buffer = core.vb()->buffer_object;
    const unsigned int index_buffer = core.index_buffer_name;
    ASSERT_NE(core.vertex_array_object, 0u);

    allocate_quads(&core, 4, true, true);
    // Only the upload runs here, not the whole draw, so the checks below see the state between the
    // new buffers and the next bind.
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, &core));
    EXPECT_FALSE(is_buffer(first_vertex_buffer));
    EXPECT_EQ(core.vertex_array_object, 0u) << "made again at the next bind";
    EXPECT_TRUE(is_buffer(core.vb()->buffer_object));
    // Four separate arrays of 16 vertices, four floats each.
    EXPECT_EQ(core.vb()->size, 4u * 16 * 16);
    EXPECT_EQ(core.index_buffer_name, index_buffer);
    // The index buffer has new storage without the new indices in it; this flag makes the update
    // in the next draw send them.
    EXPECT_TRUE(core.is_ib_update_faces_list_needed());
    GLint index_size = 0;
    // The copy target is used because it belongs to no vertex-array object. Binding the name as an
    // element buffer would change whichever object is bound, the very state under test.
    gl.glBindBuffer(GL_COPY_READ_BUFFER, index_buffer);
    gl.glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &index_size);
    gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
    EXPECT_EQ(index_size, 8 * 6) << "eight 16-bit faces";

    clear_view();
    draw(&core);
    for (unsigned long q = 0; q < 4; ++q)
        EXPECT_TRUE(pixel_is(QUADRANT_PROBES[q][0], QUADRANT_PROBES[q][1], QUADRANT_COLOURS[q]));
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(&core));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Only the faces grow after the first draw: the vertex buffer still fits and is kept, while the
// index buffer must be made again for the faces held now.
TEST_F(GeometryCoreProfileTest, FacesGrownAloneAfterTheFirstDrawAreAllDrawn)
{
    // All 16 vertices stay in place while the faces go from 2 to 8, so a check on the vertex
    // buffer's size alone would miss the change and draw too little or read past the old indices.
    ASSERT_NE(use_program(renderer_->state().func, GENERIC_150), 0u);
    GeometryCore core;
    allocate_quads(&core, 4, false, true);
    for (unsigned long quads : {1ul, 4ul}) {
        SCOPED_TRACE(testing::Message() << quads << " quads of faces");
        ASSERT_TRUE(core.alloc_face_data(2 * quads, false));
        for (unsigned int f = 0; f < 2 * quads; ++f) {
            // Faces come in pairs, one pair a quad: face 5 gives first = 8 and, being odd, the
            // half (8, 10, 11).
            const unsigned int first = 4 * (f / 2);
            if (f % 2 == 0)
                core.set_face_indices(f, first, first + 1, first + 2);
            else
                core.set_face_indices(f, first, first + 2, first + 3);
        }
        core.ib_update_faces_list_set_state(true);
        clear_view();
        draw(&core);
        for (unsigned long q = 0; q < 4; ++q)
            EXPECT_TRUE(pixel_is(QUADRANT_PROBES[q][0], QUADRANT_PROBES[q][1],
                                 q < quads ? QUADRANT_COLOURS[q] : BLACK))
                << "quadrant " << q;
    }
    // Checked after the last round, when the core holds 8 faces: 8 x 3 indices x 2 bytes = 48.
    EXPECT_EQ(core.gpu_index_data_size, core.get_total_index_buffer_size());
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(&core));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Index width ----

TEST_F(GeometryCoreProfileTest, IndexWidthSwitchesAt65536Vertices)
{
    // The width follows the vertex count, with no 32-bit faces asked for. In a store of 65535
    // vertices the highest index is 65534 and 16 bits are used; one vertex more and the index
    // 65535 moves everything to 32 bits.
    ASSERT_NE(use_program(renderer_->state().func, GENERIC_150), 0u);
    const struct {
        unsigned long vertices;
        unsigned int width;
    } cases[] = {{65535, 16}, {65536, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertices);
        clear_view();
        // Only the last three vertices make the triangle: indices read at the wrong width
        // name others.
        std::unique_ptr<GeometryCore> core = vertex_core(c.vertices, false);
        // 65532 or 65533, so the face names the last vertices of the store. Taken as 16-bit values
        // in little-endian memory, the 32-bit indices 65533, 65534, 65535 would start 65533, 0,
        // 65534, and the triangle would not appear.
        const unsigned long first = c.vertices - 3;
        put_triangle(core.get(), first);
        core->alloc_face_data(1, false);
        core->set_face_indices(0, static_cast<unsigned int>(first), static_cast<unsigned int>(first + 1),
                               static_cast<unsigned int>(first + 2));
        EXPECT_EQ(core->get_face_index_width(), c.width);
        draw(core.get());
        EXPECT_TRUE(triangle_drawn());
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
    }
}

// ---- Subsets ----

TEST_F(GeometryCoreProfileTest, ASubsetDrawsOnlyItsFaces)
{
    ASSERT_NE(use_program(renderer_->state().func, GENERIC_150), 0u);
    // How the corners are held: as faces of either width, or as a plain list of indices. The first
    // two select by face number, the list by index number.
    enum Faces { U16, U32, INDEX_LIST };
    const struct {
        const char* name;
        Faces faces;
        // Counted in faces, or in indices for the list. Quad q owns faces 2q and 2q + 1, or
        // indices 6q to 6q + 5, so faces 2 to 3 and indices 6 to 11 both mean quad 1.
        uint32_t first;
        // Inclusive. A value past the end is cut to what the core holds: of 8 faces, 6 to 100
        // leaves faces 6 and 7, which is quad 3. A range that starts past the end, such as 9 to
        // 12, draws nothing.
        uint32_t last;
        std::array<bool, 4> lit;
    } cases[] = {
        {"16-bit faces 2 to 3", U16, 2, 3, {false, true, false, false}},
        {"32-bit faces 2 to 3", U32, 2, 3, {false, true, false, false}},
        {"indices 6 to 11", INDEX_LIST, 6, 11, {false, true, false, false}},
        {"16-bit faces 4 to the default last face", U16, 4, 0xFFFFFFFF, {false, false, true, true}},
        {"indices 12 to the default last face", INDEX_LIST, 12, 0xFFFFFFFF, {false, false, true, true}},
        {"32-bit faces 6 to a face past the end", U32, 6, 100, {false, false, false, true}},
        {"first face past the end", U16, 9, 12, {false, false, false, false}},
    };
    const unsigned int quad[6] = {0, 1, 2, 0, 2, 3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_view();
        std::unique_ptr<GeometryCore> core = vertex_core(16, false);
        put_quads(core.get());
        // 24 indices make the same four quads as 8 faces. Index 7 belongs to quad 7 / 6 = 1 and is
        // its corner 1, so its value is 4 + 1 = 5.
        if (c.faces == INDEX_LIST) {
            core->alloc_face_data_v3(24, vyk::PRIMITIVE_TYPE_TRIANGLES);
            for (unsigned int i = 0; i < 24; ++i)
                core->get_primitive_indices()[i] = 4 * (i / 6) + quad[i % 6];
        } else {
            core->alloc_face_data(8, c.faces == U32);
            for (unsigned int f = 0; f < 8; ++f) {
                // An odd face takes the second half of the corner pattern. Face 3 gives base 4 and
                // corners 0, 2, 3, so it names vertices 4, 6 and 7.
                const unsigned int* corners = quad + 3 * (f % 2);
                const unsigned int base = 4 * (f / 2);
                core->set_face_indices(f, base + corners[0], base + corners[1], base + corners[2]);
            }
        }
        vyk::MaterialSubset subset;
        subset.first_face = c.first;
        subset.last_face = c.last;
        // The core only points at the subset, a local of this pass. The pointer is taken back
        // before the subset goes out of scope, so nothing can follow it afterwards.
        core->current_subset = &subset;
        draw(core.get());
        EXPECT_TRUE(quadrants_lit(c.lit));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        core->current_subset = nullptr;
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
    }
}

// ---- Mega geometry ----

// A white quad over quadrant q: two 32-bit faces, or a four-vertex strip without faces.
std::unique_ptr<GeometryCore> quadrant_source(int q, bool with_faces)
{
    // The vertices are in strip order: bottom left, bottom right, top left, top right. The two
    // faces (0, 1, 2) and (2, 1, 3) are the triangles the strip itself would make, so both forms
    // cover the same quad.
    std::unique_ptr<GeometryCore> core = vertex_core(4, false);
    const float strip[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (unsigned long k = 0; k < 4; ++k) {
        core->set_position(k, QUADRANT_CENTRES[q][0] + 0.4f * strip[k][0],
                           QUADRANT_CENTRES[q][1] + 0.4f * strip[k][1], 0.0f, 1.0f);
        core->set_color(k, WHITE);
    }
    if (with_faces) {
        core->alloc_face_data(2, true);
        core->set_face_indices(0, 0, 1, 2);
        core->set_face_indices(1, 2, 1, 3);
    } else {
        core->set_primitive_type(vyk::PRIMITIVE_TYPE_TRIANGLE_STRIP);
    }
    return core;
}

TEST_F(GeometryCoreProfileTest, MegaGeometrySlabsDrawOnlyTheirOwnPartOfTheSharedBuffers)
{
    ASSERT_NE(use_program(renderer_->state().func, GENERIC_150), 0u);
    // Quadrants 0 and 1 by faces, quadrant 2 as a strip placed after them; 3 is never placed.
    vyk::MegaGeometry mega;
    // Room for exactly three sources of four vertices and, below, for the two faces of each of the
    // first two. Any waste in placing the slabs would leave the last one without room and its
    // pointer null.
    ASSERT_TRUE(mega.alloc_vb(renderer_, 12, false));
    ASSERT_TRUE(mega.alloc_ib(renderer_, 4));
    std::unique_ptr<GeometryCore> sources[3] = {quadrant_source(0, true), quadrant_source(1, true),
                                                quadrant_source(2, false)};
    vyk::GeometrySlab* slabs[3] = {};
    for (int q = 0; q < 3; ++q) {
        // Every source counts its vertices from 0, so a slab has to carry where it was placed.
        // Drawn without its offsets, slab 1 would show quadrant 0 again, which the cases below
        // would catch.
        slabs[q] = mega.alloc_slab(sources[q].get());
        ASSERT_NE(slabs[q], nullptr) << "quadrant " << q;
        mega.upload_slab(slabs[q]);
    }
    // The slabs are written one by one first and this sends the shared store, so it comes after
    // the last of them and before any bind.
    mega.upload(renderer_);

    const struct {
        const char* name;
        std::vector<int> drawn;
        std::array<bool, 4> lit;
    } cases[] = {
        {"the second faced slab, whose faces start past the first's", {1}, {false, true, false, false}},
        {"the slab without faces, whose vertices start past the others'", {2}, {false, false, true, false}},
        {"every slab", {0, 1, 2}, {true, true, true, false}},
        {"no slab", {}, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_view();
        // One bind serves every slab drawn before the unbind, since all of them live in the same
        // buffers. That includes the round that draws none.
        mega.bind(renderer_);
        for (int k : c.drawn)
            EXPECT_TRUE(renderer_->vertex_buffer_gcore_draw_slab(slabs[k]));
        mega.unbind(renderer_);
        EXPECT_TRUE(quadrants_lit(c.lit));
    }
    // Called after the last unbind with no slab at all: it must answer false and leave no GL
    // error.
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_draw_slab(nullptr));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(mega.cleanup(renderer_));
}

// ---- Instancing ----

TEST_F(GeometryCoreProfileTest, FiveInstanceArraysPlaceAndColourTheCopiesDrawn)
{
    // The program comes first, as the shared helper uploads and draws with whatever program is in
    // use. It asks for 3 of the 4 copies, so the yellow one must be missing.
    ASSERT_NE(use_program(renderer_->state().func, INSTANCED_150), 0u);
    std::unique_ptr<GeometryCore> core = vertex_core(3, false);
    draw_instanced_copies(core.get(), 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GeometryGL21Test, FiveInstanceArraysPlaceTheBuiltInVerticesAndLeaveNoDivisorBehind)
{
    ASSERT_NE(use_program(renderer_->state().func, INSTANCED_BUILT_IN_120), 0u);
    std::unique_ptr<GeometryCore> core = vertex_core(3, false);
    // Moves position to the built-in arrays while the five instance arrays stay generic, so both
    // kinds are fed in one bind.
    core->use_gl2_built_in_vertex_attribs_set_state(true);
    draw_instanced_copies(core.get(), 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Without vertex-array objects the unbind undoes the per-instance stepping: the next
    // geometry fed at these locations is per vertex.
    PFNGLGETVERTEXATTRIBIVPROC get_attrib =
        reinterpret_cast<PFNGLGETVERTEXATTRIBIVPROC>(platform::gl_get_proc_address("glGetVertexAttribiv"));
    for (GLuint location = 4; location <= 8; ++location) {
        // Both start at -1, so a query that wrote nothing could not pass for the expected 0.
        GLint divisor = -1, enabled = -1;
        get_attrib(location, GL_VERTEX_ATTRIB_ARRAY_DIVISOR_ARB, &divisor);
        get_attrib(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(divisor, 0) << "location " << location;
        EXPECT_EQ(enabled, 0) << "location " << location;
    }
}

// Reads the limit backwards from what is drawn: a triangle in its corner colours means the third
// user array was fed, a white one that it was not.
TEST_F(GeometryCoreProfileTest, SeparateArraysAreLimitedByTheAttributeSlots)
{
    // Arrays past the limit are not fed: with 6 slots an interleaved core feeds only its first
    // two arrays, and the colour array at location 4 (the third) reads the constant attribute.
    ASSERT_NE(use_program(renderer_->state().func, USER_COLOUR_150), 0u);
    const struct {
        int max_vertex_attribs;
        bool fed;
    } cases[] = {{6, false}, {7, true}, {2, false}};
    // The interleaved block takes 4 slots, so 6 leaves room for two user arrays and 7 for all
    // three. A limit of 2 is below the block itself: no user array is fed, yet the positions still
    // are, as the triangle must appear in white.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max_vertex_attribs);
        clear_view();
        // Replaces the limit that start read from the GL. The bind goes by this number, so a small
        // limit can be tried on hardware that has more.
        renderer_->state().max_vertex_attribs = c.max_vertex_attribs;
        std::unique_ptr<GeometryCore> core = vertex_core(3, false, 3);
        put_triangle(core.get(), 0);
        for (unsigned long k = 0; k < 3; ++k)
            core->set_vertex_attrib_element(2, k, CORNER_COLOURS[k]);
        // The array the program reads is the last of the three, so it is the first to be dropped.
        // The other two sit at locations that the program does not use.
        core->get_vertex_attrib_array(0)->set_location(5);
        core->get_vertex_attrib_array(1)->set_location(6);
        core->get_vertex_attrib_array(2)->set_location(4);
        core->alloc_face_data(1, false);
        core->set_face_indices(0, 0, 1, 2);
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // With no array enabled at location 4, every vertex reads this constant. White differs
        // from the corner primaries, so the two outcomes cannot be confused.
        renderer_->state().func.glVertexAttrib4fv(4, white);
        draw(core.get());
        if (c.fed)
            EXPECT_TRUE(triangle_drawn());
        else
            EXPECT_TRUE(pixel_is(CORNER_PROBES[0][0], CORNER_PROBES[0][1], WHITE));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
    }
}

// ---- The whole draw ----

// The renderer's one-call draw, draw after draw, as a mesh makes it: what changed between two
// draws is sent, the rest is drawn as it was, and the geometry's object is left parked and its
// buffer unmarked, as the five steps leave them.
TEST_F(GeometryCoreProfileTest, AWholeDrawSendsWhatChangedSinceTheLastDraw)
{
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    ASSERT_NE(use_program(gl, GENERIC_150), 0u);
    // Replaces the faces and leaves the vertices alone, so the steps using it test the index
    // buffer by itself. The fatal check inside ends only this lambda, not the test.
    const auto set_faces = [](GeometryCore& core, unsigned int quads) {
        ASSERT_TRUE(core.alloc_face_data(2 * quads, false));
        for (unsigned int q = 0; q < quads; ++q) {
            core.set_face_indices(2 * q, 4 * q, 4 * q + 1, 4 * q + 2);
            core.set_face_indices(2 * q + 1, 4 * q, 4 * q + 2, 4 * q + 3);
        }
        core.ib_update_faces_list_set_state(true);
    };
    for (bool separate : {false, true}) {
        GeometryCore core;
        allocate_quads(&core, 4, separate, true);
        // The steps run in order on one geometry and each starts from what the last one left, so
        // `drawn` is the whole expected picture and not just the change. Moving a step changes
        // what the later ones mean.
        const struct {
            const char* what;
            std::function<void()> change;
            std::array<vec4, 4> drawn;
        } steps[] = {
            {"the first draw", [] {}, {RED, GREEN, BLUE, YELLOW}},
            {"nothing changed", [] {}, {RED, GREEN, BLUE, YELLOW}},
            {"a quad recoloured",
             [&] {
                 // Vertices 0 to 3 are quad 0. The white stays through the next steps, which touch
                 // only faces, and goes when the store is made again with fresh colours.
                 for (unsigned long k = 0; k < 4; ++k)
                     core.set_color(k, WHITE);
             },
             {WHITE, GREEN, BLUE, YELLOW}},
            {"nothing changed again", [] {}, {WHITE, GREEN, BLUE, YELLOW}},
            {"fewer faces", [&] { set_faces(core, 2); }, {WHITE, GREEN, BLACK, BLACK}},
            {"more faces than the index buffer held", [&] { set_faces(core, 4); },
             {WHITE, GREEN, BLUE, YELLOW}},
            {"the store made again with one quad", [&] { allocate_quads(&core, 1, separate, true); },
             {RED, BLACK, BLACK, BLACK}},
            {"nothing changed after that", [] {}, {RED, BLACK, BLACK, BLACK}},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(separate ? "separate arrays, " : "interleaved, ") + step.what);
            step.change();
            clear_view();
            // The single call takes the place of upload, update, bind, draw and unbind. Whatever
            // it skips shows below, as stale pixels or as an update flag still raised.
            EXPECT_TRUE(renderer_->vertex_buffer_gcore_render(&core));
            for (unsigned long q = 0; q < 4; ++q)
                EXPECT_TRUE(pixel_is(QUADRANT_PROBES[q][0], QUADRANT_PROBES[q][1], step.drawn[q]))
                    << "quadrant " << q;
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_FALSE(core.is_update_vertex_buffer_needed());
            EXPECT_FALSE(core.is_ib_update_faces_list_needed());
            EXPECT_FALSE(core.vb()->bound);
            // Read straight from the GL, before the renderer is asked. The two answers differ on
            // purpose: the GL still holds the object, while the renderer reports what a caller may
            // count on, which is none.
            EXPECT_EQ(gl_int(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(core.vertex_array_object))
                << "left bound for the next draw";
            int answer = -1;
            EXPECT_TRUE(renderer_->get_render_state_1i("GL_VERTEX_ARRAY_BINDING", &answer));
            EXPECT_EQ(answer, 0) << "and none for anyone else";
        }
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(&core));
    }
}

// ---- Points and ranges ----

TEST_F(GeometryCoreProfileTest, APointCloudDrawsItsRangeWithShaderPointSize)
{
    ASSERT_NE(use_program(renderer_->state().func, GENERIC_150), 0u);
    std::unique_ptr<GeometryCore> core = vertex_core(4, false);
    for (unsigned long q = 0; q < 4; ++q) {
        core->set_position(q, QUADRANT_CENTRES[q][0], QUADRANT_CENTRES[q][1], 0.0f, 1.0f);
        core->set_color(q, WHITE);
    }
    core->set_primitive_type(vyk::PRIMITIVE_TYPE_POINTS);
    // Points 1 and 2 are to be drawn, so both ends of the cloud must stay dark.
    core->set_vertex_draw_range(1, 2);
    // False here speaks only of the missing faces; the next line shows that the vertices are on
    // the GPU all the same. A caller that takes false as a failed upload would never draw a point
    // cloud.
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_upload(nullptr, core.get())) << "no faces to upload";
    EXPECT_TRUE(core->is_vb_uploaded());
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_update(core.get()));
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_bind(core.get()));
    // The bind switches on the size a shader writes and the unbind switches it off again, so the
    // setting cannot leak into the next geometry.
    EXPECT_TRUE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_draw(core.get()));
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_unbind(core.get()));
    EXPECT_FALSE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    // Three pixels off the centre: only a point of the program's size reaches there.
    const std::array<bool, 4> lit = {false, true, true, false};
    // The shader asks for points of 8 pixels, which reach 4 from the centre. The probe at 16 + 3
    // has its middle at 19.5, which is 3.5 from the centre at 16, so a point of one pixel would
    // miss it.
    for (int q = 0; q < 4; ++q)
        EXPECT_TRUE(pixel_is(QUADRANT_PROBES[q][0] + 3, QUADRANT_PROBES[q][1] + 3, lit[q] ? WHITE : BLACK))
            << "point " << q;
}

TEST_F(GeometryCoreProfileTest, DirectDrawsCountFromTheBoundVertices)
{
    ASSERT_NE(use_program(renderer_->state().func, GENERIC_150), 0u);
    // Four triangles without faces, one over each quadrant.
    std::unique_ptr<GeometryCore> core = vertex_core(12, false);
    for (unsigned long q = 0; q < 4; ++q)
        for (unsigned long k = 0; k < 3; ++k) {
            // A scale of 0.45 keeps each triangle inside its quadrant, reaching about 0.4 from the
            // centre, and the quadrant's probe lies within it. Triangle q is made of vertices 3q
            // to 3q + 2.
            core->set_position(3 * q + k, QUADRANT_CENTRES[q][0] + 0.45f * CORNERS[k].x,
                               QUADRANT_CENTRES[q][1] + 0.45f * CORNERS[k].y, 0.0f, 1.0f);
            core->set_color(3 * q + k, WHITE);
        }
    // These cores have no faces, so the upload answers false, but the vertices it put up are what
    // every case below draws.
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_upload(nullptr, core.get()));
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_update(core.get()));
    const struct {
        const char* name;
        // The offsets count in different units: draw_triangles(1, 2) starts at triangle 2, so at
        // vertex 6, while draw_primitives(0, 3, 6) takes vertices 3 to 8, which are triangles 1
        // and 2.
        std::function<void()> draw;
        std::array<bool, 4> lit;
    } cases[] = {
        {"one triangle from triangle 2", [this] { renderer_->draw_triangles(1, 2); },
         {false, false, true, false}},
        {"triangles from vertex 3, 6 vertices", [this] { renderer_->draw_primitives(0, 3, 6); },
         {false, true, true, false}},
        {"an unknown primitive type draws triangles", [this] { renderer_->draw_primitives(42, 9, 3); },
         {false, false, false, true}},
        {"the whole core", [&] { renderer_->vertex_buffer_gcore_draw(core.get()); },
         {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_view();
        // Every case binds and unbinds for itself, as the direct draws read whatever is bound at
        // that moment and have no geometry of their own.
        ASSERT_TRUE(renderer_->vertex_buffer_gcore_bind(core.get()));
        c.draw();
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_unbind(core.get()));
        EXPECT_TRUE(quadrants_lit(c.lit));
    }
}

// Counts of lines and triangles become vertex counts in 64 bits, and a range is checked against
// the vertices the bound arrays hold, whatever their layout: a range that wraps in 32 bits,
// reaches past the arrays or is negative draws nothing and logs one error naming the call.
void GeometryTest::refuse_ranges_past_the_bound_vertices(const Shaders& shaders, bool built_in)
{
    // The store holds 12 vertices, 0 to 11. Allowed draws reach the last one, such as
    // draw_triangles(1, 3) with 9 to 11, and refused ones go just past it: draw_primitives(0, 10,
    // 3) needs vertex 12, draw_lines(1, 6) needs 12 and 13.
    ASSERT_NE(use_program(renderer_->state().func, shaders), 0u);
    const struct {
        // Serves as the trace and as the text looked for in the log, so it must be spelled exactly
        // as the error message names the call, arguments included.
        const char* call;
        std::function<void()> draw;
        // Zero when the draw is refused.
        size_t lit;
    } cases[] = {
        {"draw_triangles(4, 0)", [this] { renderer_->draw_triangles(4, 0); }, 4},
        {"draw_triangles(1, 3)", [this] { renderer_->draw_triangles(1, 3); }, 1},
        {"draw_primitives(0, 9, 3)", [this] { renderer_->draw_primitives(0, 9, 3); }, 1},
        // 3 x 1431655766 is 2 in 32 bits; 2 x 2147483649 too.
        {"draw_triangles(1, 1431655766)", [this] { renderer_->draw_triangles(1, 1431655766u); }, 0},
        {"draw_lines(2147483649, 0)", [this] { renderer_->draw_lines(2147483649u, 0); }, 0},
        {"draw_triangles(5, 0)", [this] { renderer_->draw_triangles(5, 0); }, 0},
        {"draw_lines(1, 6)", [this] { renderer_->draw_lines(1, 6); }, 0},
        {"draw_points(13, 0)", [this] { renderer_->draw_points(13, 0); }, 0},
        {"draw_points(1, 4294967295)", [this] { renderer_->draw_points(1, 4294967295u); }, 0},
        {"draw_primitives(0, 10, 3)", [this] { renderer_->draw_primitives(0, 10, 3); }, 0},
        {"draw_primitives(0, -3, 6)", [this] { renderer_->draw_primitives(0, -3, 6); }, 0},
        {"draw_primitives(0, 0, -3)", [this] { renderer_->draw_primitives(0, 0, -3); }, 0},
    };
    for (bool separate : {false, true}) {
        // Four triangles without faces, one over each quadrant.
        std::unique_ptr<GeometryCore> core = vertex_core(12, separate);
        // The limit on the range has to come out the same for built-in and generic arrays, so the
        // caller pairs this with a program of the same form.
        core->use_gl2_built_in_vertex_attribs_set_state(built_in);
        for (unsigned long q = 0; q < 4; ++q)
            for (unsigned long k = 0; k < 3; ++k) {
                core->set_position(3 * q + k, QUADRANT_CENTRES[q][0] + 0.45f * CORNERS[k].x,
                                   QUADRANT_CENTRES[q][1] + 0.45f * CORNERS[k].y, 0.0f, 1.0f);
                core->set_color(3 * q + k, WHITE);
            }
        EXPECT_FALSE(renderer_->vertex_buffer_gcore_upload(nullptr, core.get()));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_update(core.get()));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(separate ? "separate arrays, " : "interleaved, ") + c.call);
            // A fresh capture for each case, so the count below covers this one draw and not the
            // errors of the cases before it.
            LogCapture log;
            clear_view();
            ASSERT_TRUE(renderer_->vertex_buffer_gcore_bind(core.get()));
            c.draw();
            EXPECT_TRUE(renderer_->vertex_buffer_gcore_unbind(core.get()));
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            // Counts the quadrants that read white, and so must equal the number of triangles the
            // case allows: 4, 1 or 0.
            size_t quadrants = 0;
            for (int q = 0; q < 4; ++q)
                quadrants += pixel_is(QUADRANT_PROBES[q][0], QUADRANT_PROBES[q][1], WHITE) ? 1 : 0;
            EXPECT_EQ(quadrants, c.lit);
            const std::vector<std::string> lines = log.lines();
            const auto names_the_call = [&](const std::string& line) {
                return line.find(std::string(c.call) + ": ") != std::string::npos;
            };
            // An allowed draw must not be mentioned at all and a refused one exactly once. The
            // colon after the call keeps a longer text that only begins like it from matching.
            EXPECT_EQ(static_cast<size_t>(std::count_if(lines.begin(), lines.end(), names_the_call)),
                      c.lit ? 0u : 1u);
            // The quadrant probes would miss a line or a point drawn elsewhere, and several
            // refused cases are lines and points, so the whole view is searched.
            if (c.lit == 0) {
                EXPECT_EQ(lit_pixels(), 0u) << "nothing at all is drawn";
            }
        }
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
    }
}

TEST_F(GeometryCoreProfileTest, DirectDrawsOfRangesPastTheBoundVerticesDrawNothing)
{
    refuse_ranges_past_the_bound_vertices(GENERIC_150, false);
}

TEST_F(GeometryGL21Test, DirectDrawsOfRangesPastTheBoundVerticesDrawNothingInBothAttributeForms)
{
    // Both forms run on one context, one after the other; each call puts its own program in use
    // and makes its own geometry.
    refuse_ranges_past_the_bound_vertices(GENERIC_120, false);
    refuse_ranges_past_the_bound_vertices(BUILT_IN_120, true);
}

// ---- Draws of what is not bound ----

// A draw of its own draws only the geometry whose bind set up what the GL holds. Anything else
// would draw one geometry's counts from another's buffers, or, on a compatibility context with
// nothing bound, read indices from address 0 of the program's memory and end the program. Each
// case is refused: false, nothing drawn, no GL error.
void GeometryTest::refuse_draws_of_what_is_not_bound(const Shaders& shaders, bool built_in)
{
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    ASSERT_NE(use_program(gl, shaders), 0u);
    // a is interleaved and b has separate arrays, so drawing one from the other's bindings would
    // read a different layout.
    std::unique_ptr<GeometryCore> a = triangle_core(false, true);
    std::unique_ptr<GeometryCore> b = triangle_core(true, true);
    // Drawn by its vertex range, as vertex pools and polylines are.
    std::unique_ptr<GeometryCore> ranged = vertex_core(3, false);
    put_triangle(ranged.get(), 0);
    // With a range and no faces this one takes the unindexed path of the draw, which must check
    // the binding as the indexed path does.
    ranged->draw_range_count = 3;
    // A slab's faces are 32-bit.
    std::unique_ptr<GeometryCore> placed = vertex_core(3, false);
    put_triangle(placed.get(), 0);
    placed->alloc_face_data(1, true);
    placed->set_face_indices(0, 0, 1, 2);
    vyk::MegaGeometry mega;
    // The store has room for exactly this one slab: three vertices and one face.
    ASSERT_TRUE(mega.alloc_vb(renderer_, 3, false));
    ASSERT_TRUE(mega.alloc_ib(renderer_, 1));
    vyk::GeometrySlab* slab = mega.alloc_slab(placed.get());
    ASSERT_NE(slab, nullptr);
    mega.upload_slab(slab);
    mega.upload(renderer_);
    // Everything is uploaded and up to date before the cases run, so each refusal can only come
    // from what is bound and not from missing buffers.
    for (GeometryCore* core : {a.get(), b.get(), ranged.get()}) {
        core->use_gl2_built_in_vertex_attribs_set_state(built_in);
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, core) || core->get_num_faces() == 0);
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_update(core));
    }

    const struct {
        const char* name;
        std::function<bool()> draw;
    } cases[] = {
        {"a geometry never bound", [&] { return renderer_->vertex_buffer_gcore_draw(a.get()); }},
        {"a ranged geometry never bound",
         [&] { return renderer_->vertex_buffer_gcore_draw(ranged.get()); }},
        {"a geometry after its unbind",
         [&] {
             // Leaves the object parked for the next draw of this very geometry. Even so it counts
             // as unbound, and the draw has to be refused.
             renderer_->vertex_buffer_gcore_bind(a.get());
             renderer_->vertex_buffer_gcore_unbind(a.get());
             return renderer_->vertex_buffer_gcore_draw(a.get());
         }},
        {"a geometry while another is bound",
         [&] {
             // Both geometries have one face, so a draw that checked only the counts would go
             // through here with the wrong buffers.
             renderer_->vertex_buffer_gcore_bind(b.get());
             const bool drawn = renderer_->vertex_buffer_gcore_draw(a.get());
             renderer_->vertex_buffer_gcore_unbind(b.get());
             return drawn;
         }},
        {"a geometry after the bound one was killed",
         [&] {
             // Killed while still bound, with no unbind. The renderer must drop its note of the
             // bound geometry at the kill, or a later draw could be matched against an object that
             // is gone.
             std::unique_ptr<GeometryCore> killed = triangle_core(false, true);
             killed->use_gl2_built_in_vertex_attribs_set_state(built_in);
             renderer_->vertex_buffer_gcore_upload(nullptr, killed.get());
             renderer_->vertex_buffer_gcore_bind(killed.get());
             renderer_->vertex_buffer_gcore_kill(killed.get());
             return renderer_->vertex_buffer_gcore_draw(b.get());
         }},
        {"a slab while its store is not bound",
         [&] { return renderer_->vertex_buffer_gcore_draw_slab(slab); }},
        {"a slab while a geometry is bound, not its store",
         [&] {
             // Something is bound, but not the slab's store. A test for any binding at all would
             // let this draw through, with the slab's offsets applied to b's buffers.
             renderer_->vertex_buffer_gcore_bind(b.get());
             const bool drawn = renderer_->vertex_buffer_gcore_draw_slab(slab);
             renderer_->vertex_buffer_gcore_unbind(b.get());
             return drawn;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_view();
        EXPECT_FALSE(c.draw());
        EXPECT_EQ(lit_pixels(), 0u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The direct draws after a bound geometry was killed find no arrays of it left enabled.
    std::unique_ptr<GeometryCore> killed = triangle_core(false, true);
    killed->use_gl2_built_in_vertex_attribs_set_state(built_in);
    renderer_->vertex_buffer_gcore_upload(nullptr, killed.get());
    renderer_->vertex_buffer_gcore_bind(killed.get());
    renderer_->vertex_buffer_gcore_kill(killed.get());
    clear_view();
    // A direct draw names no geometry and so takes whatever arrays are enabled. If the kill left
    // some on, it would read vertices from a deleted buffer.
    renderer_->draw_triangles(1, 0);
    // The error is drained and not checked, as the contexts differ: a core profile raises one for
    // a draw without a vertex-array object.
    gltest::drain_gl_errors();
    EXPECT_EQ(lit_pixels(), 0u) << "a direct draw after the kill";

    // Bound, each is drawn.
    for (GeometryCore* core : {a.get(), ranged.get()}) {
        // The counterpart to the refusals: the same geometries, untouched since, draw as soon as
        // they are bound. This shows that the cases above failed for want of the binding alone.
        clear_view();
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_bind(core));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_draw(core));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_unbind(core));
        EXPECT_TRUE(triangle_drawn());
    }
    // The mega geometry's store feeds generic attributes.
    if (!built_in) {
        clear_view();
        mega.bind(renderer_);
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_draw_slab(slab));
        mega.unbind(renderer_);
        EXPECT_TRUE(triangle_drawn());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (GeometryCore* core : {a.get(), b.get(), ranged.get()})
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core));
    EXPECT_TRUE(mega.cleanup(renderer_));
}

TEST_F(GeometryCoreProfileTest, DrawsOfWhatIsNotBoundAreRefused)
{
    refuse_draws_of_what_is_not_bound(GENERIC_150, false);
}

TEST_F(GeometryCompatibilityTest, DrawsOfWhatIsNotBoundAreRefused)
{
    refuse_draws_of_what_is_not_bound(GENERIC_150, false);
}

TEST_F(GeometryGL21Test, DrawsOfWhatIsNotBoundAreRefusedInBothAttributeForms)
{
    refuse_draws_of_what_is_not_bound(GENERIC_120, false);
    refuse_draws_of_what_is_not_bound(BUILT_IN_120, true);
}

// ---- The vertex-array object left bound ----

// A geometry's unbind leaves its vertex-array object bound for its next draw. Everything that a
// bound object would take in must find none bound, or the next draw of that geometry reads
// another element buffer (or none). Without vertex-array objects the buffer work between two
// draws must leave the next draw whole all the same.
void GeometryTest::draw_across_buffer_work(const Shaders& shaders)
{
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    // The geometry is drawn once before each piece of work, so its object is the one left bound
    // when the work starts, and a second time after it.
    ASSERT_NE(use_program(gl, shaders), 0u);
    std::unique_ptr<GeometryCore> drawn = triangle_core(false, true);
    vyk::GpuBufferData indices;
    const uint16_t some_indices[3] = {2, 1, 0};
    const struct {
        const char* what;
        std::function<void()> work;
    } cases[] = {
        {"another geometry uploaded and refilled",
         [&] {
             std::unique_ptr<GeometryCore> other = triangle_core(true, true);
             EXPECT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, other.get()));
             EXPECT_TRUE(renderer_->vertex_buffer_gcore_update(other.get()));
             // Changes only the faces, so the update right after can be the index buffer's alone.
             // That refill binds an element buffer, which a bound vertex-array object would take
             // in.
             other->set_face_indices(0, 2, 1, 0);
             other->ib_update_faces_list_set_state(true);
             EXPECT_TRUE(renderer_->index_buffer_gcore_update(other.get()));
             EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(other.get()));
         }},
        {"another geometry's index buffer bound and unbound",
         [&] {
             std::unique_ptr<GeometryCore> other = triangle_core(false, true);
             // Only the index buffer is made, so the bind and unbind below touch the element
             // binding and nothing else.
             EXPECT_TRUE(renderer_->index_buffer_gcore_alloc(nullptr, other.get()));
             EXPECT_TRUE(renderer_->index_buffer_gcore_bind(other.get()));
             EXPECT_TRUE(renderer_->index_buffer_gcore_unbind(other.get()));
             EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(other.get()));
         }},
        {"an element buffer made, bound, written, mapped and freed",
         [&] {
             // Takes one buffer through its whole life as an element buffer. Each of these calls
             // may bind it, and any one of them could replace the index buffer of the drawn
             // geometry. A fatal failure here ends only this lambda.
             ASSERT_TRUE(renderer_->gpu_buffer_alloc(nullptr, &indices, vyk::GPU_BUFFER_TYPE_INDEX,
                                                     vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW,
                                                     sizeof some_indices, nullptr));
             renderer_->gpu_buffer_bind(&indices);
             EXPECT_TRUE(renderer_->gpu_buffer_sub_data_write(&indices, 0, sizeof some_indices,
                                                              some_indices));
             EXPECT_NE(renderer_->gpu_buffer_map(&indices, "GL_READ_ONLY"), nullptr);
             renderer_->gpu_buffer_unmap(&indices);
             renderer_->gpu_buffer_unbind(&indices);
             EXPECT_TRUE(renderer_->gpu_buffer_free(&indices));
         }},
        {"a raw element buffer bind and unbind",
         [&] {
             // The element binding is part of a vertex-array object. Were the parked object still
             // bound, the bind of 0 on the next line would take its index buffer away, and the
             // next draw would have no indices.
             renderer_->vertex_buffer_bind_ibo_gl(drawn->index_buffer_name);
             renderer_->vertex_buffer_bind_ibo_gl(0);
         }},
        {"an array buffer made and killed by name",
         [&] {
             EXPECT_TRUE(renderer_->vertex_buffer_kill(
                 renderer_->vertex_buffer_create(64, vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_view();
        draw(drawn.get());
        ASSERT_TRUE(triangle_drawn());
        c.work();
        clear_view();
        // No upload or update before this bind, unlike in the helper: those could put things right
        // again and hide the damage the test looks for.
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_bind(drawn.get()));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_draw(drawn.get()));
        EXPECT_TRUE(renderer_->vertex_buffer_gcore_unbind(drawn.get()));
        EXPECT_TRUE(triangle_drawn());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(drawn.get()));
}

TEST_F(GeometryCoreProfileTest, BufferWorkBetweenDrawsLeavesTheLastDrawnVertexArrayAlone)
{
    draw_across_buffer_work(GENERIC_150);
}

TEST_F(GeometryGL21Test, BufferWorkBetweenDrawsLeavesTheNextDrawWhole)
{
    draw_across_buffer_work(GENERIC_120);
}

// For everyone but the next draw of its geometry, an unbind leaves no vertex-array object bound:
// queries say so, direct draws find none, and one bound by name stays bound.
TEST_F(GeometryCoreProfileTest, AfterAnUnbindNoVertexArrayIsBoundForAnyoneElse)
{
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    ASSERT_NE(use_program(gl, GENERIC_150), 0u);
    std::unique_ptr<GeometryCore> core = triangle_core(false, true);
    draw(core.get());
    // Asked of the GL itself, so this sees the parked object that the renderer hides from its
    // callers in the queries that follow.
    EXPECT_EQ(gl_int(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(core->vertex_array_object))
        << "left bound for the next draw";
    int answer = -1;
    EXPECT_TRUE(renderer_->get_render_state_1i("GL_VERTEX_ARRAY_BINDING", &answer));
    EXPECT_EQ(answer, 0);
    // The parked object holds the geometry's index buffer, so this answer would not be 0 if the
    // object still counted as bound.
    EXPECT_TRUE(renderer_->get_render_state_1i("GL_ELEMENT_ARRAY_BUFFER_BINDING", &answer));
    EXPECT_EQ(answer, 0);

    // Draws again so that an object is parked once more when the direct draw comes, whatever the
    // queries above did to the first.
    draw(core.get());
    clear_view();
    renderer_->draw_triangles(1, 0);
    // This read also clears the expected error, which would otherwise fail a later check.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION)) << "a core context draws nothing without one";
    EXPECT_TRUE(pixel_is(CORNER_PROBES[2][0], CORNER_PROBES[2][1], BLACK));

    // A caller's own object, bound by name, is the caller's until it binds another.
    draw(core.get());
    GLuint own = 0;
    // Only reserves a name; the object itself comes into being at its first bind, on the next
    // line.
    gl.glGenVertexArrays(1, &own);
    renderer_->vertex_buffer_bind_vao_gl(own);
    std::unique_ptr<GeometryCore> other = triangle_core(true, true);
    // Making buffers needs the element binding, so the renderer has to manage without disturbing
    // an object that a caller bound by name.
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_alloc(nullptr, other.get()));
    EXPECT_EQ(gl_int(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(own));
    renderer_->vertex_buffer_bind_vao_gl(0);
    gl.glDeleteVertexArrays(1, &own);

    // A killed geometry's object is gone; a new geometry may get its name and is drawn whole.
    const unsigned int killed = core->vertex_array_object;
    // The name is noted and the geometry drawn once more, so that the kill finds its object
    // parked.
    draw(core.get());
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
    EXPECT_FALSE(gl.glIsVertexArray(killed));
    std::unique_ptr<GeometryCore> next = triangle_core(true, true);
    clear_view();
    // The GL may hand out the freed name again. If the renderer still took that name for bound, it
    // would skip the bind of the new object and draw from nothing.
    draw(next.get());
    EXPECT_TRUE(triangle_drawn());
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(next.get()));
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(other.get()));
}

// One renderer drawing on two contexts: each has its own vertex-array binding, and what the
// renderer knows of one says nothing of the other.
TEST_F(GeometryCoreProfileTest, EachContextKeepsItsOwnVertexArrayBinding)
{
    // The function table belongs to the renderer and serves both contexts, but the program in use
    // and the vertex-array binding belong to each context, so each needs its own use_program.
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    vyk::RenderWindow* first = renderer_->get_current_render_window();
    ASSERT_NE(first, nullptr);
    vyk::RenderWindow* second = renderer_->render_window_create();
    vyk::RenderWindowData data = gltest::window_data(make_view(), 3);
    ASSERT_TRUE(renderer_->render_window_initialize(second, &data, nullptr));

    ASSERT_TRUE(renderer_->render_window_bind(first, true));
    ASSERT_NE(use_program(gl, GENERIC_150), 0u);
    std::unique_ptr<GeometryCore> on_first = triangle_core(false, true);
    clear_view();
    draw(on_first.get());
    ASSERT_TRUE(triangle_drawn());

    // On the second context the renderer binds, unbinds and answers a query: there, none is
    // bound any more.
    ASSERT_TRUE(renderer_->render_window_bind(second, true));
    ASSERT_NE(use_program(gl, GENERIC_150), 0u);
    std::unique_ptr<GeometryCore> on_second = triangle_core(false, true);
    clear_view();
    draw(on_second.get());
    EXPECT_TRUE(triangle_drawn());
    // The answer itself is not checked. The query is there for what it does to the renderer's
    // record of this context, which must not be taken over to the first one.
    int answer = -1;
    renderer_->get_render_state_1i("GL_VERTEX_ARRAY_BINDING", &answer);
    // Killed while its own context is current, as vertex-array objects are not shared between
    // contexts.
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(on_second.get()));

    // Back on the first, whose object is still bound: an upload must not bind into it.
    ASSERT_TRUE(renderer_->render_window_bind(first, true));
    std::unique_ptr<GeometryCore> uploaded = triangle_core(true, true);
    // If the renderer took the second context's empty binding for this one's, the new index buffer
    // would go into the object of on_first, and the draw below would read the wrong indices.
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, uploaded.get()));
    clear_view();
    draw(on_first.get());
    EXPECT_TRUE(triangle_drawn());
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(uploaded.get()));
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(on_first.get()));
}

// ---- Upload rules ----

TEST_F(GeometryCoreProfileTest, UploadNeedsVerticesAndFaces)
{
    // A default geometry has neither vertices nor faces. Each step has to answer false and leave
    // it marked as not uploaded.
    GeometryCore empty;
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_upload(nullptr, &empty));
    EXPECT_FALSE(empty.is_vb_uploaded());
    EXPECT_FALSE(empty.is_ib_uploaded());
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_bind(&empty)) << "nothing uploaded to bind";

    std::unique_ptr<GeometryCore> core = triangle_core(false, true);
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, core.get()));
    EXPECT_TRUE(core->is_vb_uploaded());
    EXPECT_TRUE(core->is_ib_uploaded());
    EXPECT_NE(core->index_buffer_name, 0u);
    // Three vertices of four attributes, each of four 4-byte floats: 3 x 4 x 16 = 192 bytes.
    EXPECT_EQ(core->vb()->size, 3u * 64u);
    EXPECT_TRUE(core->is_ib_update_faces_list_needed()) << "indices go with the update";
    const unsigned int index_buffer = core->index_buffer_name;
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, core.get()))
        << "a second upload changes nothing";
    EXPECT_EQ(core->index_buffer_name, index_buffer);
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_update(core.get()));
    EXPECT_FALSE(core->is_ib_update_faces_list_needed());
    // The index update answers false when there is nothing to send, so false alone does not mean
    // that an error occurred.
    EXPECT_FALSE(renderer_->index_buffer_gcore_update(core.get())) << "no refill pending";
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
}

TEST_F(GeometryCoreProfileTest, AnExternalVertexSourceIsDrawnButNotFilledOrFreed)
{
    ASSERT_NE(use_program(renderer_->state().func, GENERIC_150), 0u);
    // The source holds a triangle's interleaved vertices; the core has only the faces.
    std::unique_ptr<GeometryCore> filled = triangle_core(false, true);
    vyk::GpuBufferData source;
    ASSERT_TRUE(renderer_->gpu_buffer_alloc(nullptr, &source, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                                            vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW, 3 * 64,
                                            filled->get_vertex_ptr()));

    std::unique_ptr<GeometryCore> core = triangle_core(false, true);
    // Its own vertices have the same places but are all yellow, so the pixels tell which of the
    // two stores was read.
    for (unsigned long k = 0; k < 3; ++k)
        core->set_color(k, YELLOW);
    // A source without storage has no vertices to offer, so the allocation must refuse instead of
    // going on with an empty buffer.
    vyk::GpuBufferData unallocated;
    core->set_vb_source(&unallocated);
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_alloc(nullptr, core.get()));

    core->set_vb_source(&source);
    draw(core.get());
    // With an external source the core makes no vertex buffer of its own, so its buffer must still
    // be unallocated after a complete draw.
    EXPECT_FALSE(core->vb()->is_allocated());
    EXPECT_TRUE(core->is_update_interleaved_vertex_array_needed())
        << "the update left the core's own vertices alone";
    EXPECT_TRUE(triangle_drawn()) << "drawn from the source, not from the core's vertices";
    EXPECT_EQ(source.type, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE) << "its own kind again after the bind";
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
    // The kill releases what the core owns, and the source is not among it: whoever allocated it
    // frees it, here the test, once no geometry reads from it.
    EXPECT_TRUE(source.is_allocated());
    renderer_->gpu_buffer_free(&source);
}

TEST_F(GeometryCoreProfileTest, NullGeometryIsRefusedEverywhere)
{
    // Covers upload, allocation, update, bind, draw and kill. A false answer is not enough: the
    // last line also makes sure that no call reached the GL with bad arguments.
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_upload(nullptr, nullptr));
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_alloc(nullptr, nullptr));
    EXPECT_FALSE(renderer_->index_buffer_gcore_alloc(nullptr, nullptr));
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_update(nullptr));
    EXPECT_FALSE(renderer_->index_buffer_gcore_update(nullptr));
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_bind(nullptr));
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_unbind(nullptr));
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_draw(nullptr));
    EXPECT_FALSE(renderer_->vertex_buffer_gcore_kill(nullptr));
    EXPECT_FALSE(renderer_->index_buffer_gcore_bind(nullptr));
    EXPECT_FALSE(renderer_->index_buffer_gcore_unbind(nullptr));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Release ----

TEST_F(GeometryCoreProfileTest, KillFromAnotherThreadIsRefusedAndLeavesTheBuffers)
{
    typedef GLboolean(APIENTRYP IsBuffer)(GLuint);
    IsBuffer is_buffer = reinterpret_cast<IsBuffer>(platform::gl_get_proc_address("glIsBuffer"));
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    ASSERT_NE(use_program(gl, GENERIC_150), 0u);
    std::unique_ptr<GeometryCore> core = triangle_core(false, true);
    draw(core.get());
    // The names are copied before the kill, since the core forgets them then and the checks
    // afterwards still have to ask the GL about each.
    const unsigned int vertex_buffer = core->vb()->buffer_object;
    const unsigned int index_buffer = core->index_buffer_name;
    const unsigned int vertex_array = core->vertex_array_object;
    ASSERT_NE(vertex_array, 0u);

    // Starts as true, so that the false checked below can only have come from the call.
    bool killed = true;
    // A GL context is current on one thread at a time, so deletes issued here would reach no
    // context. The join comes before the result is read, which keeps the two threads from touching
    // the core at once.
    std::thread other([&] { killed = renderer_->vertex_buffer_gcore_kill(core.get()); });
    other.join();
    EXPECT_FALSE(killed);
    EXPECT_TRUE(core->is_vb_uploaded());
    EXPECT_TRUE(core->is_ib_uploaded());
    // A refused kill must leave the names as well: cleared here, the buffers would still exist
    // with nobody left to delete them.
    EXPECT_EQ(core->vertex_array_object, vertex_array);
    EXPECT_TRUE(is_buffer(vertex_buffer));
    EXPECT_TRUE(is_buffer(index_buffer));
    clear_view();
    draw(core.get());
    EXPECT_TRUE(triangle_drawn()) << "still drawable on its own thread";

    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
    // Now on the owning thread: the flags, the names in the core and the objects in the GL all
    // have to go together.
    EXPECT_FALSE(core->is_vb_uploaded());
    EXPECT_FALSE(core->is_ib_uploaded());
    EXPECT_EQ(core->index_buffer_name, 0u);
    EXPECT_EQ(core->vertex_array_object, 0u);
    EXPECT_FALSE(is_buffer(vertex_buffer));
    EXPECT_FALSE(is_buffer(index_buffer));
    EXPECT_FALSE(gl.glIsVertexArray(vertex_array));

    // Uploaded again after the kill, with a new vertex-array object.
    clear_view();
    // Upload has to start from nothing again after a kill, so the core keeps its vertices and
    // faces in memory for it.
    draw(core.get());
    EXPECT_TRUE(triangle_drawn());
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
}

// ---- Buffers by GL name and forced usages ----

GLint buffer_usage(const vyk::VYK_Renderer_OpenGL_Func& gl, GLuint name)
{
    // Leaves the array binding at 0, so calling it between other checks cannot hide a binding that
    // the renderer left behind.
    GLint usage = 0;
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    gl.glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    return usage;
}

TEST_F(GeometryCoreProfileTest, NamedBuffersMapWriteAndDie)
{
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    // 64 bytes hold the 16 floats written through the mapping below.
    const unsigned int name = renderer_->vertex_buffer_create(64, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(buffer_usage(gl, name), GL_DYNAMIC_DRAW);

    float* mapped = static_cast<float*>(renderer_->vertex_buffer_map(name));
    ASSERT_NE(mapped, nullptr);
    for (int i = 0; i < 16; ++i)
        mapped[i] = static_cast<float>(i);
    renderer_->vertex_buffer_unmap(name);
    // Both the map and the unmap have to bind the buffer; the binding must be back at 0
    // afterwards.
    EXPECT_EQ(gl_int(GL_ARRAY_BUFFER_BINDING), 0);
    float read[16] = {};
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    // Read back through the GL and not through a second mapping, so the values have been through
    // the buffer itself.
    gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof read, read);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read[i], static_cast<float>(i));

    // Keeps the name while size and usage change, so anyone holding the name goes on using it. The
    // old contents are not relied on afterwards.
    renderer_->vertex_buffer_invalidate(name, 128, vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW);
    EXPECT_EQ(buffer_usage(gl, name), GL_STREAM_DRAW);
    EXPECT_TRUE(renderer_->vertex_buffer_kill(name));
    // The name 0 stands for no buffer in the GL, so killing it answers false and mapping it gives
    // null, both without a GL error.
    EXPECT_FALSE(renderer_->vertex_buffer_kill(0));
    EXPECT_EQ(renderer_->vertex_buffer_map(0), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GeometryCoreProfileTest, ForcedUsagesReplaceWhatBuffersAskFor)
{
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->state().func;
    // The first usage is for vertex buffers and the second for index buffers; two different values
    // show which one each buffer got.
    renderer_->force_buffer_object_usage(vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW,
                                         vyk::BUFFER_OBJECT_USAGE_DYNAMIC_COPY);
    std::unique_ptr<GeometryCore> core = triangle_core(false, true);
    ASSERT_TRUE(renderer_->vertex_buffer_gcore_upload(nullptr, core.get()));
    EXPECT_EQ(core->vb()->usage, vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW);
    EXPECT_EQ(buffer_usage(gl, core->index_buffer_name), GL_DYNAMIC_COPY);
    // Asks for static storage and must get the forced stream usage, so the override also reaches
    // buffers made by name.
    const unsigned int forced = renderer_->vertex_buffer_create(16, vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW);
    EXPECT_EQ(buffer_usage(gl, forced), GL_STREAM_DRAW);

    // The default value switches the override off, and the next buffer gets the usage it asks for.
    // Buffers made before keep theirs.
    renderer_->force_buffer_object_usage(vyk::BUFFER_OBJECT_USAGE_DEFAULT, vyk::BUFFER_OBJECT_USAGE_DEFAULT);
    const unsigned int asked = renderer_->vertex_buffer_create(16, vyk::BUFFER_OBJECT_USAGE_STATIC_READ);
    EXPECT_EQ(buffer_usage(gl, asked), GL_STATIC_READ);
    renderer_->vertex_buffer_kill(forced);
    renderer_->vertex_buffer_kill(asked);
    EXPECT_TRUE(renderer_->vertex_buffer_gcore_kill(core.get()));
}

TEST(RendererOpenGLUsage, EveryEngineUsageHasItsGLUsage)
{
    // Needs no window or context, as the conversion is a plain mapping. The values 1 to 9 each
    // have their own GL usage; 0, and anything outside the range such as 10 or -1, falls back to
    // static draw.
    const struct {
        int usage;
        GLenum gl;
    } cases[] = {{0, GL_STATIC_DRAW}, {1, GL_STATIC_DRAW},  {2, GL_STATIC_READ},  {3, GL_STATIC_COPY},
                 {4, GL_DYNAMIC_DRAW}, {5, GL_DYNAMIC_READ}, {6, GL_DYNAMIC_COPY}, {7, GL_STREAM_DRAW},
                 {8, GL_STREAM_READ},  {9, GL_STREAM_COPY},  {10, GL_STATIC_DRAW}, {-1, GL_STATIC_DRAW}};
    for (const auto& c : cases) {
        const vyk::BUFFER_OBJECT_USAGE usage = static_cast<vyk::BUFFER_OBJECT_USAGE>(c.usage);
        EXPECT_EQ(vyk::RendererOpenGL::_convert_bufer_object_usage(usage), c.gl) << c.usage;
    }
}

// ---- Vertex pools ----

// A pool of 1000 points, each on a pixel of its own: point i at pixel (2 (i mod 32), 2 (i / 32)).
const unsigned long POOL_SIZE = 1000;
// Points 100 to 149 are drawn. Point 100 sits at pixel (2 x 4, 2 x 3) = (8, 6) and point 149 at (2
// x 21, 2 x 4) = (42, 8), so the range starts and ends inside a row and an offset by one shows.
const unsigned long POOL_FIRST_DRAWN = 100;
const unsigned long POOL_DRAWN = 50;

// Only even pixels are used, so neighbouring points never touch. The last point, 999, lands at
// (14, 62), still inside the view of 64.
int pool_pixel_x(unsigned long i) { return static_cast<int>(2 * (i % 32)); }
int pool_pixel_y(unsigned long i) { return static_cast<int>(2 * (i / 32)); }

// The programs draw one-pixel points through the automatic matrix the pool sends.
const char* const POOL_VERTEX_150 =
    "#version 150\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "  gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\n"
    "  colour = qoz3d_Color; gl_PointSize = 1.0;\n"
    "}\n";
// Takes its matrix and its attributes from the fixed-function names, so it draws properly only if
// the pool feeds the built-in arrays and loads the matrix there.
const char* const POOL_VERTEX_BUILT_IN_120 =
    "#version 120\n"
    "varying vec4 colour;\n"
    "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; colour = gl_Color; gl_PointSize = 1.0; }\n";

// A deleter for unique_ptr that ends a node through its own kill, which is given the renderer,
// instead of a plain delete. The renderer must therefore still be there when the pointer goes out
// of scope.
struct Kill {
    void operator()(vyk::Node* node) const { node->kill(renderer, nullptr); }
    vyk::Renderer* renderer;
};

// Every pixel of the view that is not black; each must be yellow.
std::set<std::pair<int, int>> lit_yellow_pixels()
{
    platform::gl_finish();
    std::vector<unsigned char> rgba(VIEW * VIEW * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, VIEW, VIEW, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < VIEW; ++y)
        for (int x = 0; x < VIEW; ++x) {
            // Rows come from the bottom up, as y does in clip space, so row y of the data is row y
            // of pool_pixel_y without turning it over.
            const unsigned char* p = &rgba[static_cast<size_t>((y * VIEW + x) * 4)];
            if (p[0] || p[1] || p[2]) {
                lit.insert({x, y});
                // Exact values, unlike in pixel_is: each point has one colour and covers one
                // pixel, so nothing is blended.
                EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 0) << "pixel " << x << ", " << y;
            }
        }
    return lit;
}

// Draws a pool of either layout through its own render hook with `program` active, as the
// scene does each frame, and checks that exactly the points of its render range light up.
void check_pool_draws_its_range(GeometryRenderer* renderer, vyk::GpuProgram* program)
{
    ASSERT_TRUE(program && program->is_valid());
    ASSERT_TRUE(program->bind(renderer));
    std::set<std::pair<int, int>> expected;
    // The pixels are worked out with the functions that also place the points, and are then
    // compared as a whole set: a missing point fails as much as one too many.
    for (unsigned long i = POOL_FIRST_DRAWN; i < POOL_FIRST_DRAWN + POOL_DRAWN; ++i)
        expected.insert({pool_pixel_x(i), pool_pixel_y(i)});
    for (bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate arrays" : "interleaved");
        clear_view();
        std::unique_ptr<vyk::VertexPool, Kill> pool(new vyk::VertexPool, Kill{renderer});
        ASSERT_TRUE(pool->init_pool(POOL_SIZE, separate));
        for (unsigned long i = 0; i < POOL_SIZE; ++i) {
            // Aims at the middle of the pixel, so rounding cannot move a point to its neighbour.
            // Pixel 8 gives 8.5 x 2 / 64 - 1 = -0.734375.
            pool->set_vertex_position(i, (pool_pixel_x(i) + 0.5f) * 2.0f / VIEW - 1.0f,
                                      (pool_pixel_y(i) + 0.5f) * 2.0f / VIEW - 1.0f, 0.0f, 1.0f);
            pool->set_vertex_color(i, YELLOW);
        }
        pool->set_render_start_offset(static_cast<int>(POOL_FIRST_DRAWN));
        pool->set_render_num_vertices(static_cast<int>(POOL_DRAWN));
        // The pool does its upload, bind and draw inside this one call and sends the matrix to the
        // program in use, which is why the program was bound beforehand.
        pool->_render(renderer);
        EXPECT_EQ(lit_yellow_pixels(), expected);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GeometryCoreProfileTest, AVertexPoolDrawsOnlyThePointsOfItsRenderRange)
{
    check_pool_draws_its_range(renderer_, vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
                                              renderer_, POOL_VERTEX_150, FRAGMENT_150, nullptr, nullptr,
                                              nullptr, nullptr, "pool_150"));
}

TEST_F(GeometryGL21Test, AVertexPoolDrawsOnlyThePointsOfItsRenderRangeThroughBuiltInAttributes)
{
    // Kept in a variable for the check after the drawing, which confirms that the program was
    // taken as one without generic attributes; otherwise the built-in path would not have been
    // tested.
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer_, POOL_VERTEX_BUILT_IN_120, FRAGMENT_120, nullptr, nullptr, nullptr, nullptr, "pool_120");
    check_pool_draws_its_range(renderer_, program);
    EXPECT_FALSE(program->get_data_ptr()->get_use_generic_vertex_attribs_state());
}

// A pool may draw from a GPU buffer larger than itself: its whole range is drawn from there, and
// a range that a script set past that buffer's vertices is cut where they end.
TEST_F(GeometryCoreProfileTest, APoolDrawingFromALargerBufferDrawsItsWholeRangeWithinThatBuffer)
{
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer_, POOL_VERTEX_150, FRAGMENT_150, nullptr, nullptr, nullptr, nullptr, "pool_150");
    ASSERT_TRUE(program && program->is_valid());
    ASSERT_TRUE(program->bind(renderer_));
    // Two full rows of 32 points, at pixel rows 0 and 2.
    const unsigned long held = 64;
    // Used only to lay the vertices out in memory; its bytes are copied into the source buffer and
    // it is never drawn.
    std::unique_ptr<vyk::VertexPool, Kill> filled(new vyk::VertexPool, Kill{renderer_});
    ASSERT_TRUE(filled->init_pool(held, false));
    for (unsigned long i = 0; i < held; ++i) {
        filled->set_vertex_position(i, (pool_pixel_x(i) + 0.5f) * 2.0f / VIEW - 1.0f,
                                    (pool_pixel_y(i) + 0.5f) * 2.0f / VIEW - 1.0f, 0.0f, 1.0f);
        filled->set_vertex_color(i, YELLOW);
    }
    vyk::GpuBufferData source;
    ASSERT_TRUE(renderer_->gpu_buffer_alloc(nullptr, &source, vyk::GPU_BUFFER_TYPE_VERTEX,
                                            vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW,
                                            static_cast<uint32_t>(held * sizeof(vyk::Vertex)), filled->get_pool_ptr()));
    // Declared after the source, so that on an early return it is destroyed first and never
    // outlives the buffer it points to.
    std::unique_ptr<vyk::VertexPool, Kill> pool(new vyk::VertexPool, Kill{renderer_});
    // With a single vertex of its own, the pool cannot draw any of the expected points past the
    // first from its own store: they can only come from the source.
    ASSERT_TRUE(pool->init_pool(1, false));
    pool->get_vertex_pool_data()->set_vb_source(&source);

    const struct {
        const char* name;
        int first;
        int count;
        // The part of the asked range that the source holds, with the end exclusive. (-5, 100) is
        // cut at both ends to 0 to 64, and 60 with a count of 10 would end at 70, so only points
        // 60 to 63 are drawn.
        unsigned long drawn_first;
        unsigned long drawn_end;
    } cases[] = {
        {"the buffer's whole range", 0, 64, 0, 64},
        {"a range inside it", 10, 40, 10, 50},
        {"(-5, 100)", -5, 100, 0, 64},
        {"a range running past its end", 60, 10, 60, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_view();
        pool->set_render_start_offset(c.first);
        pool->set_render_num_vertices(c.count);
        pool->_render(renderer_);
        std::set<std::pair<int, int>> expected;
        for (unsigned long i = c.drawn_first; i < c.drawn_end; ++i)
            expected.insert({pool_pixel_x(i), pool_pixel_y(i)});
        EXPECT_EQ(lit_yellow_pixels(), expected);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The pool still points at the source, so it is killed before the buffer is freed.
    pool.reset();
    renderer_->gpu_buffer_free(&source);
}

TEST_F(GeometryCoreProfileTest, VertexPoolsAskForTheVertexAndStorageBarrier)
{
    // The override records the request instead of passing it to the GL, so the comparison with a
    // list of one entry also shows that exactly one request was made.
    renderer_->vertex_pool_memory_barriers();
    EXPECT_EQ(renderer_->barriers, std::vector<unsigned int>{0x1001});
}

}  // namespace

}  // namespace renderer_opengl_geometry_test
