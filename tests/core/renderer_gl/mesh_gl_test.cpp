// Meshes drawn on a real core-profile context: an interleaved mesh's instances placed and
// coloured by its per-instance arrays, a mega geometry's slab drawn exactly as the mesh it
// was copied from, also after that mesh is gone, a ribbon's faces drawn as one strip, and each
// material's faces of one mesh drawn with that material's texture.
#include <functional>
#include <memory>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/node.h"
#include "core/foundation/renderer_polygon_face.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/mesh/instancing_init_params.h"
#include "core/mesh/mega_geometry.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_plane.h"
#include "core/mesh/mesh_quad.h"
#include "core/mesh/mesh_ribbon.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

using gltest::gl_int;
using gltest::VIEW_SIZE;
using vyk::vec4;

const char* const FRAGMENT_150 =
    "#version 150\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(colour.rgb, 1.0); }\n";

// Positions in clip space, coloured by the vertex colour.
const char* const VERTEX_COLOUR_150 =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_Position; colour = qoz3d_Color; }\n";

// Placed by the automatic model-view-projection matrix, in white.
const char* const PLACED_150 =
    "#version 150\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "in vec4 qoz3d_Position;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; colour = vec4(1.0); }\n";

// Each copy scaled, then moved, and coloured by its instance; the rotation and misc streams are
// fed but unread.
const char* const INSTANCED_150 =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Instance_Position;\n"
    "in vec4 qoz3d_Instance_Scale;\n"
    "in vec4 qoz3d_Instance_Color;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    gl_Position = vec4(qoz3d_Position.xyz * qoz3d_Instance_Scale.xyz + qoz3d_Instance_Position.xyz, 1.0);\n"
    "    colour = qoz3d_Instance_Color;\n"
    "}\n";

// Positions in clip space, coloured by the texture on unit 0.
const char* const TEXTURED_150 =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_TexCoord0;\n"
    "out vec2 uv;\n"
    "void main() { gl_Position = qoz3d_Position; uv = qoz3d_TexCoord0.xy; }\n";

const char* const TEXTURED_FRAGMENT_150 =
    "#version 150\n"
    "uniform sampler2D picture;\n"
    "in vec2 uv;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(texture(picture, uv).rgb, 1.0); }\n";

const vec4 RED(1, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
const vec4 BLUE(0, 0, 1, 1);
const vec4 YELLOW(1, 1, 0, 1);

// Quadrant centres in clip space and in pixels: bottom left, bottom right, top left, top right.
const float QUADRANT_CENTRES[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
const int QUADRANT_PROBES[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};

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

const unsigned char* pixel_at(const Frame& frame, int x, int y)
{
    return &frame[static_cast<size_t>((y * VIEW_SIZE + x) * 4)];
}

// Each channel full (1) or empty (0).
::testing::AssertionResult pixel_is(const Frame& frame, int x, int y, const vec4& expected)
{
    const unsigned char* p = pixel_at(frame, x, y);
    const float wanted[3] = {expected.x, expected.y, expected.z};
    for (int c = 0; c < 3; ++c)
        if (wanted[c] > 0.5f ? p[c] < 250 : p[c] > 5)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ", "
                                                 << int(p[1]) << ", " << int(p[2]);
    return ::testing::AssertionSuccess();
}

int lit_count(const Frame& frame)
{
    int lit = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        lit += frame[i] || frame[i + 1] || frame[i + 2] ? 1 : 0;
    return lit;
}

class MeshGLTest : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(3);
        ASSERT_NE(renderer_, nullptr);
        renderer_->state().max_vertex_attribs = gl_int(GL_MAX_VERTEX_ATTRIBS);
        renderer_->set_depth_test_state(false);
        clear();
    }

    void clear() { renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f); }

    // Made by the program manager and bound, as a scene's program is.
    void bind_program(const char* vertex, const char* name, const char* fragment = FRAGMENT_150)
    {
        vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer_, vertex, fragment, nullptr, nullptr, nullptr, nullptr, name);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->is_valid());
        ASSERT_TRUE(program->bind(renderer_));
    }

    gltest::InspectableRenderer* renderer_ = nullptr;
};

// ---- Instancing ----

TEST_F(MeshGLTest, InterleavedMeshDrawsTheCopiesItsInstanceArraysPlace)
{
    bind_program(INSTANCED_150, "instanced");
    std::unique_ptr<vyk::MeshQuad, Kill> quad(new vyk::MeshQuad);
    ASSERT_TRUE(quad->set_build_params(1.0f, 1.0f));
    ASSERT_TRUE(quad->build(nullptr));
    ASSERT_NE(quad->get_mesh_data()->get_vertex_ptr(), nullptr) << "interleaved vertices";
    vyk::InstancingInitParams params;
    ASSERT_TRUE(quad->instancing_init(4, params));
    const vec4 colours[4] = {RED, GREEN, BLUE, YELLOW};
    for (unsigned long i = 0; i < 4; ++i) {
        quad->set_instance_position(i, vec4(QUADRANT_CENTRES[i][0], QUADRANT_CENTRES[i][1], 0, 1));
        quad->set_instance_rotation(i, vec4(0, 0, 0, 1));
        // Half of the 1 x 1 quad: a quarter of the view, inside its quadrant.
        quad->set_instance_scale(i, vec4(0.5f, 0.5f, 1, 1));
        quad->set_instance_color(i, colours[i]);
    }

    const unsigned long drawn_counts[] = {4, 3};
    for (unsigned long drawn : drawn_counts) {
        SCOPED_TRACE(drawn);
        clear();
        quad->instancing_set_num_instances_to_render(drawn);
        quad->render(renderer_, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const Frame frame = read_frame();
        for (unsigned long i = 0; i < 4; ++i)
            EXPECT_TRUE(pixel_is(frame, QUADRANT_PROBES[i][0], QUADRANT_PROBES[i][1],
                                 i < drawn ? colours[i] : vec4(0, 0, 0, 1)))
                << "copy " << i;
        // Each copy covers 16 x 16 pixels and nothing else is lit.
        EXPECT_EQ(lit_count(frame), static_cast<int>(drawn) * 16 * 16);
    }
}

// ---- Placement ----

// Draws keep the products of an object's matrices: whatever moves, the object, an ancestor, the
// camera or the chain itself, the next draw shows it at its new place.
TEST_F(MeshGLTest, AMovedObjectParentCameraOrChainIsDrawnAtItsNewPlace)
{
    bind_program(PLACED_150, "placed");
    std::unique_ptr<vyk::Object, Kill> first_parent(new vyk::Object);
    std::unique_ptr<vyk::Object, Kill> second_parent(new vyk::Object);
    vyk::MeshQuad* quad = new vyk::MeshQuad;
    ASSERT_TRUE(quad->set_build_params(0.5f, 0.5f));
    ASSERT_TRUE(quad->build(nullptr));
    first_parent->add_child(quad);
    vyk::mat4 view_to_the_left;
    view_to_the_left.init_translate(-1.0f, 0.0f, 0.0f);
    vyk::mat4 halving_projection;
    halving_projection.init_scale(0.5f, 0.5f, 1.0f);

    const struct {
        const char* what;
        std::function<void()> change;
        int quadrant;
    } steps[] = {
        {"first draw", [&] { quad->set_position(-0.5f, -0.5f, 0.0f); }, 0},
        {"nothing moved", [] {}, 0},
        {"the object moved", [&] { quad->set_position(0.5f, -0.5f, 0.0f); }, 1},
        {"its parent moved", [&] { first_parent->set_position(0.0f, 1.0f, 0.0f); }, 3},
        {"the camera moved", [&] { renderer_->set_view_matrix(view_to_the_left, false); }, 2},
        {"it went to another parent",
         [&] {
             first_parent->remove_child(quad);
             second_parent->add_child(quad);
         },
         0},
        {"the new parent moved and turned half round",
         [&] {
             second_parent->set_position(1.0f, 0.0f, 0.0f);
             second_parent->set_orientation_euler_xyz(0.0f, 0.0f, 180.0f);
         },
         2},
        {"the projection halves it all",
         [&] {
             second_parent->set_orientation_euler_xyz(0.0f, 0.0f, 0.0f);
             second_parent->set_position(-0.5f, 1.5f, 0.0f);
             renderer_->set_projection_matrix(halving_projection, false);
         },
         2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        clear();
        quad->render(renderer_, nullptr);
        const Frame frame = read_frame();
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(pixel_is(frame, QUADRANT_PROBES[q][0], QUADRANT_PROBES[q][1],
                                 q == step.quadrant ? vec4(1, 1, 1, 1) : vec4(0, 0, 0, 1)))
                << "quadrant " << q;
    }
}

// ---- Mega geometry ----

// A quad of 32-bit faces (what a slab takes) coloured by vertex index, off the view's centre.
std::unique_ptr<vyk::MeshQuad, Kill> coloured_quad()
{
    std::unique_ptr<vyk::MeshQuad, Kill> quad(new vyk::MeshQuad);
    vyk::MeshDataVertexAttribsAllocParams params;
    params.force_face_u32 = true;
    quad->set_vertex_alloc_params(params);
    EXPECT_TRUE(quad->set_build_params(1.0f, 0.75f));
    EXPECT_TRUE(quad->build(nullptr));
    const vec4 colours[4] = {RED, GREEN, BLUE, YELLOW};
    for (unsigned long k = 0; k < 4; ++k) {
        EXPECT_TRUE(quad->set_vertex_color(k, colours[k]));
        vec4 position = quad->get_vertex_position(k);
        position.x += 0.25f;
        EXPECT_TRUE(quad->set_vertex_position(k, position));
    }
    return quad;
}

// Three triangles without faces, drawn by their vertex range.
std::unique_ptr<vyk::Mesh, Kill> unindexed_triangles()
{
    std::unique_ptr<vyk::Mesh, Kill> mesh(new vyk::Mesh);
    vyk::MeshDataVertexAttribsAllocParams params;
    params.num_vertices = 9;
    mesh->set_vertex_alloc_params(params);
    EXPECT_TRUE(mesh->alloc_vertex_data());
    const vec4 colours[3] = {RED, GREEN, BLUE};
    for (unsigned long t = 0; t < 3; ++t) {
        const float x = -0.9f + 0.6f * static_cast<float>(t);
        const vec4 corners[3] = {{x, -0.8f, 0, 1}, {x + 0.5f, -0.8f, 0, 1}, {x, 0.8f, 0, 1}};
        for (unsigned long k = 0; k < 3; ++k) {
            EXPECT_TRUE(mesh->set_vertex_position(3 * t + k, corners[k]));
            EXPECT_TRUE(mesh->set_vertex_color(3 * t + k, colours[(t + k) % 3]));
        }
    }
    return mesh;
}

struct SlabCase {
    const char* name;
    std::unique_ptr<vyk::Mesh, Kill> (*make)();
};

std::unique_ptr<vyk::Mesh, Kill> quad_as_mesh()
{
    std::unique_ptr<vyk::MeshQuad, Kill> quad = coloured_quad();
    return std::unique_ptr<vyk::Mesh, Kill>(quad.release());
}

TEST_F(MeshGLTest, ASlabDrawsWhatItsMeshDrewAlsoAfterTheMeshIsKilled)
{
    bind_program(VERTEX_COLOUR_150, "vertex_colour");
    const SlabCase cases[] = {{"indexed quad", quad_as_mesh}, {"unindexed triangles", unindexed_triangles}};
    for (const SlabCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<vyk::Mesh, Kill> mesh = c.make();
        clear();
        mesh->render(renderer_, nullptr);
        const Frame own = read_frame();
        EXPECT_GT(lit_count(own), 200);

        // A plane placed first moves the mesh's vertices and faces away from the stores' starts.
        std::unique_ptr<vyk::MeshPlane, Kill> plane(new vyk::MeshPlane);
        vyk::MeshDataVertexAttribsAllocParams params;
        params.force_face_u32 = true;
        plane->set_vertex_alloc_params(params);
        ASSERT_TRUE(plane->build(nullptr));
        vyk::MegaGeometry mega;
        ASSERT_TRUE(mega.alloc_vb(renderer_, 100, false));
        ASSERT_TRUE(mega.alloc_ib(renderer_, 100));
        vyk::GeometrySlab* first = mega.alloc_slab(plane->get_mesh_data());
        vyk::GeometrySlab* slab = mega.alloc_slab(mesh->get_mesh_data());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(slab, nullptr);
        EXPECT_EQ(slab->vertex_offset, 25u);
        EXPECT_EQ(slab->face_offset, 32u);
        mega.upload_slab(first);
        mega.upload_slab(slab);
        mega.upload(renderer_);
        mesh->mega_geometry_slab_id = slab->id;

        clear();
        mesh->render(renderer_, nullptr);
        EXPECT_EQ(lit_count(read_frame()), 0) << "a placed mesh leaves its drawing to its slab";

        for (bool killed : {false, true}) {
            SCOPED_TRACE(killed ? "after the kill" : "beside the mesh");
            if (killed)
                mesh.reset();
            clear();
            mega.bind(renderer_);
            mega.draw_slab(renderer_, slab);
            mega.unbind(renderer_);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            EXPECT_TRUE(read_frame() == own) << "the slab's pixels differ from the mesh's";
        }
        mega.killall_slabs();
        EXPECT_TRUE(mega.cleanup(renderer_));
    }
}

// ---- Ribbons ----

// The ribbon's stored faces are read in order as one strip, so every triangle of the strip lies
// on one segment's four vertices. With back faces culled, the whole band shows from the cross
// vector's side; from the other side only the half of each segment that the strip draws both
// ways round shows.
TEST_F(MeshGLTest, ARibbonShowsItsWholeBandFromItsCrossVectorsSideWithBackFacesCulled)
{
    bind_program(PLACED_150, "placed");
    renderer_->rasterizer_set_ccw(true);
    renderer_->rasterizer_set_cull_face(vyk::RENDERER_POLYGON_FACE_BACK);
    renderer_->rasterizer_set_cull_state(true);
    ASSERT_TRUE(renderer_->rasterizer_apply_state());
    // Two segments along x at y = 0, one unit wide: pixels 16 to 47 each way, the joint at 32.
    // Clip space as drawn is seen from +z.
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "seen from the cross vector's side" : "seen from the other side");
        std::unique_ptr<vyk::MeshRibbon, Kill> ribbon(new vyk::MeshRibbon);
        ribbon->set_thickness(1.0f);
        ribbon->set_cross_vector(vec4(0, 0, side, 0));
        for (float x : {-0.5f, 0.0f, 0.5f})
            ribbon->add_point(vec4(x, 0, 0, 1));
        ASSERT_TRUE(ribbon->build(nullptr));
        clear();
        ribbon->render(renderer_, nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const Frame frame = read_frame();
        const vec4 white(1, 1, 1, 1);
        const vec4 black(0, 0, 0, 1);
        // The side normal, path direction x cross vector, points down when the cross vector
        // points to +z: the segment's first face, on its negative side at its start, covers the
        // top left half, and the strip draws the bottom right half both ways round. Facing away,
        // everything is mirrored in y.
        const int first_face_y = side > 0 ? 46 : 17;
        const int both_ways_y = side > 0 ? 17 : 46;
        for (int left : {16, 32}) {
            SCOPED_TRACE(testing::Message() << "segment from pixel " << left);
            EXPECT_TRUE(pixel_is(frame, left + 1, first_face_y, side > 0 ? white : black));
            EXPECT_TRUE(pixel_is(frame, left + 14, both_ways_y, white));
        }
        EXPECT_TRUE(pixel_is(frame, 14, 32, black));
        EXPECT_TRUE(pixel_is(frame, 49, 32, black));
        if (side > 0)
            EXPECT_EQ(lit_count(frame), 32 * 32);
        else
            EXPECT_NEAR(lit_count(frame), 32 * 32 / 2, 32);
    }
}

// ---- Material subsets ----

// A material whose one texture is a single texel of this colour, listed by the manager as a
// scene's materials are.
vyk::Material* textured_material(vyk::Renderer* renderer, vyk::Texture* texture, const vec4& colour)
{
    EXPECT_TRUE(texture->create_2d(1, 1, vyk::PIXEL_FORMAT_RGBA_U8, true));
    texture->gen_mipmaps(false);
    texture->set_filtering_mode(nullptr, vyk::SAMPLER_FILTERING_MODE_NEAREST);
    const auto byte = [](float channel) { return static_cast<unsigned char>(channel * 255.0f); };
    unsigned char texel[4] = {byte(colour.x), byte(colour.y), byte(colour.z), 255};
    EXPECT_TRUE(texture->update_pixmap_rgba_u8(texel));
    EXPECT_TRUE(texture->upload(renderer, 0, false));
    vyk::Material* material = new vyk::Material;
    material->add_texture(texture);
    vyk::MaterialMgr::get()->add_resource(material);
    return material;
}

// Two quads side by side, the left one's faces red, the right one's green. A blue material that
// no face uses comes last: were its subset drawn, it would cover both halves.
TEST_F(MeshGLTest, EachMaterialOfOneMeshDrawsItsOwnFacesWithItsTexture)
{
    bind_program(TEXTURED_150, "textured", TEXTURED_FRAGMENT_150);
    std::unique_ptr<vyk::Mesh, Kill> mesh(new vyk::Mesh);
    vyk::MeshDataVertexAttribsAllocParams params;
    params.num_vertices = 6;
    mesh->set_vertex_alloc_params(params);
    ASSERT_TRUE(mesh->alloc_vertex_data());
    // Vertex k at x = k / 2 - 1, bottom for even k, top for odd.
    for (unsigned long k = 0; k < 6; ++k) {
        const float x = static_cast<float>(k / 2) - 1.0f;
        ASSERT_TRUE(mesh->set_vertex_position(k, vec4(x, k % 2 ? 1.0f : -1.0f, 0, 1)));
        ASSERT_TRUE(mesh->set_vertex_uv(k, vec4(0.5f, 0.5f, 0, 1), 0));
    }
    ASSERT_TRUE(mesh->alloc_face_data(4, false));
    const unsigned int faces[4][3] = {{0, 2, 3}, {0, 3, 1}, {2, 4, 5}, {2, 5, 3}};
    for (unsigned long f = 0; f < 4; ++f)
        ASSERT_TRUE(mesh->set_face_indexes(f, faces[f][0], faces[f][1], faces[f][2]));

    const vec4 colours[3] = {RED, GREEN, BLUE};
    vyk::Texture* textures[3] = {};
    for (unsigned long m = 0; m < 3; ++m) {
        textures[m] = new vyk::Texture;
        // Ours, so that the last release, below, has the renderer that deletes its GL name.
        textures[m]->add_ref();
        vyk::Material* material = textured_material(renderer_, textures[m], colours[m]);
        ASSERT_TRUE(mesh->add_material(material, nullptr));
        if (m < 2) {
            ASSERT_TRUE(mesh->set_face_material(material->getid(), 2 * m));
            ASSERT_TRUE(mesh->set_face_material(material->getid(), 2 * m + 1));
        }
    }
    mesh->init_subsets();
    ASSERT_EQ(mesh->get_num_subsets(), 3u);

    mesh->render(renderer_, nullptr);

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Frame frame = read_frame();
    int wrong = 0;
    for (int y = 0; y < VIEW_SIZE; ++y) {
        for (int x = 0; x < VIEW_SIZE; ++x) {
            const ::testing::AssertionResult right = pixel_is(frame, x, y, x < VIEW_SIZE / 2 ? RED : GREEN);
            if (!right && wrong++ == 0)
                ADD_FAILURE() << right.message();
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of neither their half's colour";
    mesh.reset();
    for (vyk::Texture* texture : textures)
        EXPECT_EQ(texture->release(renderer_, nullptr), 0);
}

}  // namespace
