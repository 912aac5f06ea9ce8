// Object rendering against the recording renderer: the automatic matrix uniforms after a
// camera-like bind, the fixed-function matrices, the matrix block for uniform buffers, and
// the debug tripod and grid with the GPU program they leave active.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/null_renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "core/gpu/object.h"
#include "tests/core/gpu/object_test_util.h"
#include "tests/support/recording_renderer.h"

namespace {

using object_test::make;
using object_test::matrices_near;
using object_test::Owned;
using object_test::vectors_near;

// The names a GpuProgramData starts with. No test sets them, so finding a value under one of them
// also checks the default.
const char* const MVP = "qoz3d_ModelViewProjectionMatrix";
const char* const MODEL = "qoz3d_ModelMatrix";
const char* const MODEL_VIEW = "qoz3d_ModelViewMatrix";
const char* const VIEW = "qoz3d_ViewMatrix";
const char* const PROJECTION = "qoz3d_ProjectionMatrix";
const char* const VIEW_PROJECTION = "qoz3d_ViewProjectionMatrix";
const char* const VIEWPORT = "qoz3d_Viewport";
// For checks on the whole set, above all that none of the seven was cached.
const char* const ALL_NAMES[] = {MVP, MODEL, MODEL_VIEW, VIEW, PROJECTION, VIEW_PROJECTION, VIEWPORT};

// Grey marks the subdivision lines, yellow the border and centre axes. The grid test tells the two
// kinds apart by these colours alone.
const vyk::vec4 GREY(0.7f, 0.7f, 0.7f, 1.0f);
const vyk::vec4 YELLOW(1.0f, 1.0f, 0.0f, 1.0f);

// ---- Reading the program data's uniform cache ----

bool is_cached(vyk::GpuProgramData& data, const char* name) { return data.find_uniform(name) != nullptr; }

::testing::AssertionResult cached_matrix_is(vyk::GpuProgramData& data, const char* name,
                                             const vyk::mat4& expected)
{
    // Null means that no value was ever cached under this name, which the tests tell apart from a
    // wrong value.
    const vyk::GpuProgramUniform* uniform = data.find_uniform(name);
    if (!uniform)
        return ::testing::AssertionFailure() << name << " is not cached";
    // Matrices and vectors lie in different fields of the record, so the type has to be right
    // before m4x4f is read.
    if (uniform->type != vyk::GPU_SHADER_UNIFORM_4X4F)
        return ::testing::AssertionFailure() << name << " is cached with type " << uniform->type;
    return matrices_near(vyk::mat4(uniform->m4x4f), expected) << " in " << name;
}

::testing::AssertionResult cached_vec4_is(vyk::GpuProgramData& data, const char* name,
                                           const vyk::vec4& expected)
{
    const vyk::GpuProgramUniform* uniform = data.find_uniform(name);
    if (!uniform)
        return ::testing::AssertionFailure() << name << " is not cached";
    if (uniform->type != vyk::GPU_SHADER_UNIFORM_4F)
        return ::testing::AssertionFailure() << name << " is cached with type " << uniform->type;
    // The four floats stand in the order x, y, z, w, which for the viewport means x, y, width,
    // height.
    const float* f = uniform->f_values;
    return vectors_near(vyk::vec4(f[0], f[1], f[2], f[3]), expected) << " in " << name;
}

// ---- Renderer that also keeps the fixed-function matrices it was given ----

class MatrixRenderer : public vyk::RecordingRenderer {
public:
    bool gl2_matrix_load(const float* projection, const float* view, const float* model,
                         const float* texture) override
    {
        // The base class runs first so that the call is still recorded, and its result is passed
        // on unchanged.
        const bool loaded = RecordingRenderer::gl2_matrix_load(projection, view, model, texture);
        loaded_projection = vyk::mat4(projection);
        // The view argument carries the product of view and model, with the model argument left
        // null. The tests compare it with view * model for that reason.
        loaded_model_view = vyk::mat4(view);
        model_and_texture_null = !model && !texture;
        return loaded;
    }

    // Only the names of the calls, in order.
    std::vector<std::string> call_names() const
    {
        std::vector<std::string> names;
        for (const vyk::RendererCall& call : calls())
            names.push_back(call.name);
        return names;
    }

    // The line-width and line calls as text, in order.
    std::vector<std::string> line_calls() const
    {
        std::vector<std::string> texts;
        // Width calls are kept among the lines, since the order shows which lines a width applies
        // to.
        for (const vyk::RendererCall& call : calls())
            if (call.name == "render_line" || call.name == "set_line_width")
                texts.push_back(call.text());
        return texts;
    }

    // Only the latest load is kept, so a test that runs several cases has to reset these in
    // between.
    vyk::mat4 loaded_projection;
    vyk::mat4 loaded_model_view;
    // Stays false until a load with both pointers null arrives, so a missing load cannot pass for
    // a correct one.
    bool model_and_texture_null = false;
};

template <class T>
std::string text(const T& value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

std::string width_call(float width) { return "set_line_width(" + text(width) + ")"; }

// The renderer takes each end point followed by its colour. Both ends get the same one here, so
// the lines are of a single colour.
std::string line_call(const vyk::vec4& from, const vyk::vec4& to, const vyk::vec4& color)
{
    return "render_line(" + text(from) + ", " + text(color) + ", " + text(to) + ", " + text(color) + ")";
}

// The grid lies in the plane y = 0 of the object's local space.
vyk::vec4 point(float x, float z) { return vyk::vec4(x, 0.0f, z, 1.0f); }

// The lines of the default grid: 11 + 11 grey lines one unit apart from −5 to 5, the yellow
// square of side 10 and its two centre axes.
std::vector<std::string> default_grid_lines()
{
    // The full list has 28 lines and 4 width calls: 11 + 11 grey lines, 6 yellow ones, and a width
    // set before and restored after each group.
    std::vector<std::string> lines = {width_call(1.0f)};
    // Here i is the x position, so these lines run along z. The next loop does the same with the
    // axes exchanged.
    for (int i = -5; i <= 5; ++i)
        lines.push_back(line_call(point(float(i), -5.0f), point(float(i), 5.0f), GREY));
    for (int i = -5; i <= 5; ++i)
        lines.push_back(line_call(point(-5.0f, float(i)), point(5.0f, float(i)), GREY));
    // The grey group puts the width back to 1 before the yellow group sets its own 2.
    lines.push_back(width_call(1.0f));
    lines.push_back(width_call(2.0f));
    lines.push_back(line_call(point(-5, -5), point(-5, 5), YELLOW));
    lines.push_back(line_call(point(5, -5), point(5, 5), YELLOW));
    lines.push_back(line_call(point(-5, -5), point(5, -5), YELLOW));
    lines.push_back(line_call(point(-5, 5), point(5, 5), YELLOW));
    lines.push_back(line_call(point(-5, 0), point(5, 0), YELLOW));
    lines.push_back(line_call(point(0, -5), point(0, 5), YELLOW));
    lines.push_back(width_call(1.0f));
    return lines;
}

// A placed object under a parent, seen by a camera bound on the renderer.
class ObjectRenderTest : public ::testing::Test {
protected:
    // The objects are made by the member initialisers before this body runs, so it only has to
    // place them.
    ObjectRenderTest()
    {
        projection.buildRHPerspectiveProjectionMatrix(60.0f, 4.0f / 3.0f, 0.1f, 100.0f, 0.0f);
        view.buildRHUVNCameraMatrix(vyk::vec4(3.0f, 4.0f, 10.0f, 1.0f), vyk::vec4(0.0f, 0.0f, 0.0f, 1.0f),
                                    vyk::vec4(0.0f, 1.0f, 0.0f, 1.0f));
        // Stands in for binding a camera: the object later reads projection, view and viewport
        // back from the renderer.
        renderer.set_projection_matrix(projection, false);
        renderer.set_view_matrix(view, false);
        renderer.set_viewport(nullptr, 10, 20, 640, 480);
        // Drops the calls made by the set-up, so each test counts from zero.
        renderer.clear_calls();

        parent->add_child(object);
        parent->set_position(1.0f, 2.0f, 3.0f);
        parent->set_orientation_euler_xyz(0.0f, 45.0f, 0.0f);
        object->set_position(0.0f, 1.0f, 0.0f);
        object->set_orientation_euler_xyz(20.0f, 0.0f, 0.0f);
        // Uneven scale together with rotations on both levels makes the order of the products
        // matter: a swapped multiplication gives another matrix.
        object->set_scale(2.0f, 1.0f, 0.5f);
        // The local transform is applied first and the parent's after it. This is a snapshot, so a
        // test that moves either object must compute the product again.
        model = parent->get_transform() * object->get_transform();
    }

    MatrixRenderer renderer;
    vyk::mat4 projection;
    vyk::mat4 view;
    vyk::mat4 model;
    Owned<vyk::Object> parent = make<vyk::Object>();
    // Held as a plain pointer because it is put under the parent as a child.
    vyk::Object* object = new vyk::Object;
    // New for each test, so its cache starts empty and a value found in it was put there by that
    // test.
    vyk::GpuProgramData data;
};

// ---- Automatic uniforms ----

TEST_F(ObjectRenderTest, CachesEveryAutomaticUniformAfterACameraBind)
{
    // False leaves the fixed-function stacks alone, which the count of 0 loads below confirms.
    object->bind_gpu_program_uniforms(&renderer, &data, false);

    // Read from right to left: object to world, world to eye, eye to clip space.
    EXPECT_TRUE(cached_matrix_is(data, MVP, projection * view * model));
    EXPECT_TRUE(cached_matrix_is(data, MODEL, model));
    EXPECT_TRUE(cached_matrix_is(data, MODEL_VIEW, view * model));
    EXPECT_TRUE(cached_matrix_is(data, VIEW, view));
    EXPECT_TRUE(cached_matrix_is(data, PROJECTION, projection));
    EXPECT_TRUE(cached_matrix_is(data, VIEW_PROJECTION, projection * view));
    EXPECT_TRUE(cached_vec4_is(data, VIEWPORT, vyk::vec4(10.0f, 20.0f, 640.0f, 480.0f)));
    EXPECT_EQ(renderer.count("gl2_matrix_load"), 0u);
    // The seven values go into the cache first, and one call then hands the whole program data to
    // the renderer.
    ASSERT_EQ(renderer.count("gpu_program_bind_uniforms"), 1u);
    EXPECT_EQ(renderer.calls_of("gpu_program_bind_uniforms")[0].args[0], text(&data));
}

// Products are kept from draw to draw: whatever moved, the next draw publishes what a fresh
// computation gives, into the program's records and onto the fixed-function stacks alike.
TEST_F(ObjectRenderTest, AutomaticUniformsFollowTheObjectItsParentAndTheCameraFromDrawToDraw)
{
    vyk::mat4 other_view;
    other_view.buildRHUVNCameraMatrix(vyk::vec4(-2.0f, 1.0f, 6.0f, 1.0f), vyk::vec4(0.0f, 1.0f, 0.0f, 1.0f),
                                      vyk::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    vyk::mat4 other_projection;
    other_projection.buildRHPerspectiveProjectionMatrix(90.0f, 1.0f, 1.0f, 50.0f, 0.0f);
    // The steps build on each other and share one program data. In the last, the view has its
    // first value again while object, parent and projection have changed, so a product kept from
    // the first draw would be wrong.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"first draw", [] {}},
        {"nothing moved", [] {}},
        {"the object moved", [&] { object->set_position(3.0f, 0.0f, 0.0f); }},
        {"its parent turned", [&] { parent->set_orientation_euler_xyz(0.0f, 0.0f, 60.0f); }},
        {"the view changed", [&] { renderer.set_view_matrix(other_view, false); }},
        {"the projection changed", [&] { renderer.set_projection_matrix(other_projection, false); }},
        {"the view came back", [&] { renderer.set_view_matrix(view, false); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Computed anew from the current transforms, since the fixture's model describes only the
        // starting position.
        const vyk::mat4 m = parent->get_transform() * object->get_transform();
        const vyk::mat4 p = renderer.get_projection_matrix();
        const vyk::mat4 v = renderer.get_view_matrix();
        // True also loads the fixed-function matrices, so both outputs are compared with the same
        // fresh products.
        object->bind_gpu_program_uniforms(&renderer, &data, true);

        EXPECT_TRUE(cached_matrix_is(data, MVP, p * (v * m)));
        EXPECT_TRUE(cached_matrix_is(data, MODEL, m));
        EXPECT_TRUE(cached_matrix_is(data, MODEL_VIEW, v * m));
        EXPECT_TRUE(cached_matrix_is(data, VIEW, v));
        EXPECT_TRUE(cached_matrix_is(data, PROJECTION, p));
        EXPECT_TRUE(cached_matrix_is(data, VIEW_PROJECTION, p * v));
        EXPECT_TRUE(matrices_near(renderer.loaded_projection, p));
        EXPECT_TRUE(matrices_near(renderer.loaded_model_view, v * m));
    }
}

TEST_F(ObjectRenderTest, WithoutCameraMatricesOnlyTheObjectMatricesAreCached)
{
    object->automatic_uniform_send_camera_matrices(false);
    object->bind_gpu_program_uniforms(&renderer, &data, false);

    // The camera is still needed for this product and for the model-view one. The switch only
    // stops its matrices from being published on their own.
    EXPECT_TRUE(cached_matrix_is(data, MVP, projection * view * model));
    EXPECT_TRUE(cached_matrix_is(data, MODEL, model));
    EXPECT_TRUE(cached_matrix_is(data, MODEL_VIEW, view * model));
    for (const char* name : {VIEW, PROJECTION, VIEW_PROJECTION, VIEWPORT})
        EXPECT_FALSE(is_cached(data, name)) << name;
    // The viewport is not even asked for when it would not be published.
    EXPECT_EQ(renderer.count("get_viewport_ptr"), 0u);
}

TEST_F(ObjectRenderTest, FixedMatricesAndUniformsGoWhereTheArgumentsSay)
{
    struct Case {
        const char* what;
        bool with_data;
        bool names;
        bool fixed;
        std::vector<std::string> calls;
    };
    // Without program data no uniform can carry the matrices, so the first row loads the
    // fixed-function ones although its flag is off. With data, the flag alone decides. The
    // viewport is asked for only when its uniform has a name.
    const Case cases[] = {
        {"no program data", false, true, false,
         {"get_projection_matrix", "get_view_matrix", "gl2_matrix_load", "gpu_program_bind_uniforms"}},
        {"named uniforms", true, true, false,
         {"get_projection_matrix", "get_view_matrix", "get_viewport_ptr", "gpu_program_bind_uniforms"}},
        {"named uniforms and fixed matrices", true, true, true,
         {"get_projection_matrix", "get_view_matrix", "gl2_matrix_load", "get_viewport_ptr",
          "gpu_program_bind_uniforms"}},
        {"no names, fixed matrices", true, false, true,
         {"get_projection_matrix", "get_view_matrix", "gl2_matrix_load", "gpu_program_bind_uniforms"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vyk::GpuProgramData program_data;
        if (!c.names) {
            // A null name switches off that one uniform.
            program_data.set_model_view_projection_matrix_uniform_name(nullptr);
            program_data.set_model_matrix_uniform_name(nullptr);
            program_data.set_model_view_matrix_uniform_name(nullptr);
            program_data.set_view_matrix_uniform_name(nullptr);
            program_data.set_projection_matrix_uniform_name(nullptr);
            program_data.set_view_projection_matrix_uniform_name(nullptr);
            program_data.set_viewport_uniform_name(nullptr);
        }
        renderer.clear_calls();
        // Back to identity, so matrices left by an earlier row cannot satisfy the comparison in
        // this one.
        renderer.loaded_projection = vyk::mat4();
        renderer.loaded_model_view = vyk::mat4();

        object->bind_gpu_program_uniforms(&renderer, c.with_data ? &program_data : nullptr, c.fixed);

        EXPECT_EQ(renderer.call_names(), c.calls);
        if (renderer.count("gl2_matrix_load")) {
            EXPECT_TRUE(matrices_near(renderer.loaded_projection, projection));
            EXPECT_TRUE(matrices_near(renderer.loaded_model_view, view * model));
            EXPECT_TRUE(renderer.model_and_texture_null);
        }
        // In the first row program_data exists but was not passed on, so it must stay empty even
        // though its names are set.
        for (const char* name : ALL_NAMES)
            EXPECT_EQ(is_cached(program_data, name), c.with_data && c.names) << name;
    }
}

TEST_F(ObjectRenderTest, ExplicitApisAndAMissingRendererReceiveNothing)
{
    // For these APIs the call returns before it asks the renderer for anything, even with the
    // fixed-function flag set.
    for (vyk::VYK_API3D api : {vyk::VYK_API3D_VULKAN, vyk::VYK_API3D_DIRECT3D12}) {
        SCOPED_TRACE(api);
        renderer.set_api_type(api);
        renderer.clear_calls();
        // The same data goes through all four calls of this test, so a single cached value from
        // any of them fails the final check.
        object->bind_gpu_program_uniforms(&renderer, &data, true);
        EXPECT_TRUE(renderer.calls().empty());
    }
    object->bind_gpu_program_uniforms(nullptr, &data, true);
    object->_update_automatic_uniforms(nullptr, &data, true);
    for (const char* name : ALL_NAMES)
        EXPECT_FALSE(is_cached(data, name)) << name;
}

TEST_F(ObjectRenderTest, RendererWithoutViewportLeavesTheViewportUniformOut)
{
    vyk::NullRenderer null_renderer;
    // With projection and view both identity, the full product shrinks to the model matrix and the
    // view projection to identity.
    object->bind_gpu_program_uniforms(&null_renderer, &data, false);

    // A renderer that keeps no matrices answers identities.
    EXPECT_TRUE(cached_matrix_is(data, MVP, model));
    EXPECT_TRUE(cached_matrix_is(data, VIEW_PROJECTION, vyk::mat4()));
    // The uniform is left out altogether rather than cached with made-up numbers.
    EXPECT_FALSE(is_cached(data, VIEWPORT));
}

TEST_F(ObjectRenderTest, MatrixBlockHoldsTheMatricesForAUniformBuffer)
{
    for (bool camera : {true, false}) {
        SCOPED_TRACE(camera ? "with camera matrices" : "without camera matrices");
        vyk::Object* fresh = new vyk::Object;
        // The child keeps its own transform untouched, so its world matrix is that of object and
        // the fixture's model still applies. A new one each round also means a matrix block that
        // has not been filled before.
        object->add_child(fresh);
        fresh->automatic_uniform_send_camera_matrices(camera);

        // The second argument is null, and the block is filled all the same.
        fresh->_update_automatic_uniforms_gpu_buffer(&renderer, nullptr);

        const vyk::ObjectMatrixBlock& block = fresh->matrix_block;
        EXPECT_TRUE(matrices_near(block.model_view_projection, projection * view * model));
        EXPECT_TRUE(matrices_near(block.model, model));
        EXPECT_TRUE(matrices_near(block.model_view, view * model));
        // Without the camera the three camera matrices keep the identity they start with. The
        // products above still include the camera.
        EXPECT_TRUE(matrices_near(block.view, camera ? view : vyk::mat4()));
        EXPECT_TRUE(matrices_near(block.projection, camera ? projection : vyk::mat4()));
        EXPECT_TRUE(matrices_near(block.view_projection, camera ? projection * view : vyk::mat4()));
        EXPECT_EQ(renderer.count("gpu_program_bind_uniforms"), 0u);
    }
    // Six matrices of 16 floats, 6 * 16 * 4 = 384 bytes with 4-byte floats. Padding between them
    // would break the layout that a uniform buffer expects.
    static_assert(sizeof(vyk::ObjectMatrixBlock) == 6 * 16 * sizeof(float), "one block of six matrices");
}

// ---- Tripod ----

TEST_F(ObjectRenderTest, TripodIsDrawnInLocalSpaceAndRestoresTheActiveProgram)
{
    vyk::GpuProgramData other;
    // The cast gives both list elements the same type, which a braced list in a loop needs.
    for (vyk::GpuProgramData* before : {&other, static_cast<vyk::GpuProgramData*>(nullptr)}) {
        SCOPED_TRACE(before ? "a program was active" : "no program was active");
        // Done before the calls are cleared, so this activation is not mistaken for one made by
        // the tripod.
        renderer.gpu_program_activate(before);
        renderer.clear_calls();
        // Three different lengths, so an axis drawn with the size of another would be noticed.
        object->set_tripod_size(1.0f, 2.0f, 3.0f, nullptr);

        object->display_tripod(&renderer, nullptr);

        EXPECT_EQ(renderer.gpu_program_get_active_program(), before);
        // The active program is remembered and switched off before the matrices are loaded,
        // because the lines are drawn through the fixed-function stacks.
        std::vector<std::string> expected_calls = {
            "gpu_program_get_active_program",
            "gpu_program_deactivate",
            "get_projection_matrix",
            "get_view_matrix",
            "gl2_matrix_load",
            "gpu_program_bind_uniforms",
            "set_line_width",
            "render_line",
            "render_line",
            "render_line",
            "set_line_width",
        };
        // With no program active beforehand there is nothing to restore, and no activation with
        // null may appear.
        if (before)
            expected_calls.push_back("gpu_program_activate");
        // gpu_program_get_active_program is asked again by the test itself.
        std::vector<std::string> names = renderer.call_names();
        names.pop_back();
        EXPECT_EQ(names, expected_calls);
        EXPECT_EQ(renderer.calls_of("gpu_program_deactivate")[0].args[0], "null");
        EXPECT_TRUE(matrices_near(renderer.loaded_model_view, view * model));

        // The end points are in local coordinates, x red, y green, z blue. Placing them in the
        // scene is left to the loaded model-view matrix.
        const vyk::vec4 origin(0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(renderer.line_calls(), (std::vector<std::string>{
                                             width_call(2.0f),
                                             line_call(origin, vyk::vec4(1, 0, 0, 1), vyk::vec4(1, 0, 0, 1)),
                                             line_call(origin, vyk::vec4(0, 2, 0, 1), vyk::vec4(0, 1, 0, 1)),
                                             line_call(origin, vyk::vec4(0, 0, 3, 1), vyk::vec4(0, 0, 1, 1)),
                                             width_call(1.0f),
                                         }));
    }
}

// ---- Grid ----

TEST_F(ObjectRenderTest, DefaultGridDrawsItsLinesAtTheirCoordinates)
{
    // No grid parameters are set, so this checks the built-in ones: size 10 by 10 with 10
    // subdivisions each way.
    object->display_grid(&renderer, nullptr);
    EXPECT_EQ(renderer.line_calls(), default_grid_lines());
    // None was active before, so none may be active afterwards.
    EXPECT_EQ(renderer.gpu_program_get_active_program(), nullptr);
    EXPECT_TRUE(matrices_near(renderer.loaded_model_view, view * model));
}

TEST_F(ObjectRenderTest, GridParametersChooseTheLinesDrawn)
{
    struct Case {
        const char* what;
        float size_x, size_z;
        int subdiv_x, subdiv_z;
        bool lines, border;
        std::vector<std::string> grey;  // the grey lines, in order
        // Yellow lines are only counted: 4 sides and 2 axes, or none. Their coordinates are
        // checked by the default grid.
        size_t yellow;
    };
    // With n subdivisions a family has n + 1 lines, starting at minus half the size. Size 6 with 2
    // subdivisions gives -3, 0 and 3; 0 subdivisions give just the first line, and -1 gives none.
    const Case cases[] = {
        {"no subdivision along x: one line at the negative edge",
         4.0f, 6.0f, 0, 2, true, false,
         {line_call(point(-2, -3), point(-2, 3), GREY), line_call(point(-2, -3), point(2, -3), GREY),
          line_call(point(-2, 0), point(2, 0), GREY), line_call(point(-2, 3), point(2, 3), GREY)},
         0},
        {"negative subdivisions along z: none of that family",
         4.0f, 6.0f, 2, -1, true, false,
         {line_call(point(-2, -3), point(-2, 3), GREY), line_call(point(0, -3), point(0, 3), GREY),
          line_call(point(2, -3), point(2, 3), GREY)},
         0},
        {"lines off, border on", 10.0f, 10.0f, 10, 10, false, true, {}, 6},
        {"both off", 10.0f, 10.0f, 10, 10, false, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer.clear_calls();
        object->set_grid_params(c.size_x, c.size_z, c.subdiv_x, c.subdiv_z, c.lines, c.border);
        object->display_grid(&renderer, nullptr);

        std::vector<std::string> grey, widths;
        size_t yellow = 0;
        // Sorts the calls by kind. The grey lines keep their order for the comparison, the other
        // two kinds are counted.
        for (const std::string& call : renderer.line_calls()) {
            if (call.rfind("set_line_width", 0) == 0)
                widths.push_back(call);
            else if (call.find(text(YELLOW)) != std::string::npos)
                ++yellow;
            else
                grey.push_back(call);
        }
        EXPECT_EQ(grey, c.grey);
        EXPECT_EQ(yellow, c.yellow);
        // Each family of lines sets its width and puts it back to 1.
        EXPECT_EQ(widths.size(), 2u * (c.lines + c.border));
    }
}

TEST_F(ObjectRenderTest, RenderHookDrawsTheGridThenTheTripodWhenSwitchedOn)
{
    struct Case {
        bool grid;
        bool tripod;
        size_t lines;
    };
    // The default grid has 22 grey and 6 yellow lines, 28 in all. The tripod adds 3, so both
    // together make 31.
    const Case cases[] = {{false, false, 0}, {true, false, 28}, {false, true, 3}, {true, true, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("grid ") + (c.grid ? "on" : "off") + ", tripod " +
                     (c.tripod ? "on" : "off"));
        // An object without parent or children, so every recorded line is its own.
        auto lonely = make<vyk::Object>();
        lonely->set_display_grid_state(c.grid, nullptr);
        lonely->set_display_tripod_state(c.tripod, nullptr);
        renderer.clear_calls();

        lonely->render(&renderer, nullptr);
        EXPECT_EQ(renderer.count("render_line"), c.lines);
        if (c.grid && c.tripod) {
            // The last line is the blue z axis, so the tripod came after the grid. Argument 1 is
            // the colour at the first end point.
            EXPECT_EQ(renderer.calls_of("render_line").back().args[1], text(vyk::vec4(0, 0, 1, 1)));
        }

        // The render state overrides both display switches, which are left as they were.
        lonely->set_render_state(false, nullptr);
        renderer.clear_calls();
        lonely->render(&renderer, nullptr);
        EXPECT_EQ(renderer.count("render_line"), 0u);
    }
}

TEST_F(ObjectRenderTest, DisplayWithANodeCoversItsObjectChildrenWhateverTheirFlags)
{
    // parent { object, plain node { hidden } }
    vyk::Node* plain = new vyk::Node;
    parent->add_child(plain);
    // This object sits one level deeper, under a node that is not an object itself.
    plain->add_child(new vyk::Object);

    parent->display_grid(&renderer, parent.get());
    // The tree has three objects, and two of them draw their 28 lines.
    EXPECT_EQ(renderer.count("render_line"), 2u * 28u);
    renderer.clear_calls();
    parent->display_tripod(&renderer, parent.get());
    EXPECT_EQ(renderer.count("render_line"), 2u * 3u);
    // Displaying the grid this way does not turn the object's own switch on.
    EXPECT_FALSE(object->get_display_grid_state());
}

TEST_F(ObjectRenderTest, NothingIsDrawnOrComputedWithoutARenderer)
{
    // Both switches are on, so in the render call below only the missing renderer can be what
    // stops the drawing.
    object->set_display_grid_state(true, nullptr);
    object->set_display_tripod_state(true, nullptr);
    object->display_grid(nullptr, parent.get());
    object->display_tripod(nullptr, parent.get());
    object->render_grid(nullptr, 10.0f, 10.0f, 10, 10, true, true);
    object->render_tripod(nullptr, vyk::vec4());
    object->_update_automatic_uniforms_gpu_buffer(nullptr, nullptr);
    object->render(nullptr, nullptr);
    // The object has a placed, scaled transform, so identity here shows that the update returned
    // before writing to the block.
    EXPECT_TRUE(matrices_near(object->matrix_block.model, vyk::mat4()));
}

}  // namespace
