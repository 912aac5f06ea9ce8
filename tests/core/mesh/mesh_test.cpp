// The mesh and its data: index widths, allocation failures, sharing one data between meshes,
// copies, the first build, meshes without data, and the calls the render path makes on the
// renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/vyk_api3d.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/mesh_face_triangle_type.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/instancing_init_params.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_test_util.h"
#include "tests/support/recording_renderer.h"

namespace {

using mesh_test::alloc;
using mesh_test::Face;
using mesh_test::face_of;
using mesh_test::make;
using mesh_test::make_mesh;
using mesh_test::Owned;
using vyk::Mesh;
using vyk::MeshData;
using vyk::RecordingRenderer;
using vyk::vec4;

// Pointers are turned into text by the recorder's own function, so that expected call strings
// match the recorded ones. It needs just the address, which is why it also works for data already
// destroyed.
std::string arg(const void* pointer) { return vyk::RecordingRendererBase::arg_text(pointer); }

// ---- Allocation ----

TEST(MeshTest, IndexWidthFollowsTheVertexCountUnlessForced)
{
    struct Case {
        unsigned long vertices;
        bool force_in_params;
        bool force_in_call;
        unsigned int width;
    };
    // The width changes at 65,536 vertices, although the highest index is then 65,535 and would
    // still fit 16 bits. Either force flag alone is enough to get 32 bits for 3 vertices.
    const Case cases[] = {
        {65535, false, false, 16}, {65536, false, false, 32}, {3, true, false, 32},
        {3, false, true, 32},      {3, false, false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, forced " << c.force_in_params
                                        << "/" << c.force_in_call);
        Owned<Mesh> mesh = make<Mesh>();
        vyk::MeshDataVertexAttribsAllocParams params;
        params.num_vertices = c.vertices;
        params.force_face_u32 = c.force_in_params;
        ASSERT_TRUE(mesh->set_vertex_alloc_params(params));
        ASSERT_TRUE(mesh->alloc_vertex_data());
        // Faces are allocated after the vertices because the index width is chosen from the vertex
        // count.
        ASSERT_TRUE(mesh->alloc_face_data(2, c.force_in_call));
        EXPECT_EQ(mesh->get_mesh_data()->get_face_index_width(), c.width);
        // Both widths take and give back the same indices.
        ASSERT_TRUE(mesh->set_face_indexes(1, 0, 1, 2));
        EXPECT_EQ(face_of(*mesh, 1), (Face{0, 1, 2}));
    }
}

// Asking for zero faces succeeds, unlike asking for zero vertices. With no indices to draw, the
// draw range covers vertices 0 to 4 instead.
TEST(MeshTest, NoFacesIsAnAllocationThatLeavesTheVertexRangeToDraw)
{
    Owned<Mesh> mesh = make<Mesh>();
    ASSERT_TRUE(alloc(*mesh, 5));
    EXPECT_TRUE(mesh->alloc_face_data(0, false));
    EXPECT_EQ(mesh->get_num_faces(nullptr), 0u);
    MeshData* data = mesh->get_mesh_data();
    EXPECT_EQ(data->get_total_index_buffer_size(), 0u);
    EXPECT_EQ(data->draw_range_first, 0u);
    EXPECT_EQ(data->draw_range_count, 5u);
}

TEST(MeshTest, ZeroVerticesFailWithAMessageNamingTheMeshAndItsId)
{
    LogCapture capture;
    Owned<Mesh> mesh = make<Mesh>();
    mesh->set_name("ground");
    // No vertex count was ever set on this mesh, so the allocation finds 0.
    EXPECT_FALSE(mesh->alloc_vertex_data());
    const std::string expected = "Mesh ground::" + std::to_string(mesh->getid()) +
                                 " - vertices memory allocation failed - number of vertices is 0.";
    EXPECT_EQ(capture.count(expected), 1u);
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
}

// Counts a builder forms in 64 bits: one that a signed 32-bit int cannot hold is refused
// before anything is allocated, and what the mesh held before is gone.
TEST(MeshTest, GeometryTooLargeToBuildIsRefusedBeforeAllocation)
{
    struct Row {
        const char* name;
        uint64_t vertices;
        uint64_t faces;
        const char* message;
    };
    // 2147483648 is 2^31, one more than a signed 32-bit int holds. In the last row the counts are
    // 2^32 + 3 and 2^32 + 2, which cut to 32 bits would look like a harmless 3 vertices and 2
    // faces.
    const Row rows[] = {
        {"vertices", 2147483648ull, 1, "vertices memory allocation failed (bad alloc - 2147483648"},
        {"faces", 3, 2147483648ull, "Mesh big - faces memory allocation failed."},
        {"both, wrapped in 32 bits", 4294967299ull, 4294967296ull + 2,
         "vertices memory allocation failed (bad alloc - 4294967299"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture capture;
        Owned<Mesh> mesh = make<Mesh>();
        mesh->set_name("big");
        // A small mesh is allocated first so that the zero counts below show its contents were
        // dropped, not merely that nothing was ever there.
        ASSERT_TRUE(mesh->alloc_geometry(3, 1));
        EXPECT_FALSE(mesh->alloc_geometry(row.vertices, row.faces));
        EXPECT_FALSE(
            mesh->alloc_geometry_v2(row.vertices, row.faces, vyk::MESH_FACE_TRIANGLE_TYPE(2)));
        // In the faces row the 3 vertices would fit by themselves, yet their count must be 0 too:
        // a refusal leaves no half-allocated mesh.
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
        EXPECT_EQ(mesh->get_num_faces(nullptr), 0u);
        // One matching line from either of the two calls is enough. The vertex messages stop after
        // the number because the rest of the line is not part of this check.
        bool logged = false;
        for (const std::string& line : capture.lines())
            logged = logged || line.find(row.message) != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST(MeshTest, AllocationParametersGoToTheData)
{
    Owned<Mesh> mesh = make<Mesh>();
    vyk::MeshDataVertexAttribsAllocParams params;
    params.use_separate_arrays = true;
    params.num_user_attribs = 2;
    // Slots 0 to 3 are the standard arrays, so slot 5 is the second of the two user arrays.
    params.set_vertex_attrib_dim(5, 2);
    ASSERT_TRUE(mesh->set_vertex_alloc_params(params));
    // This changes the vertex count alone; the separate arrays and user attributes set just before
    // must survive, as the read-back checks.
    mesh->set_vertex_alloc_params_num_vertices(8);
    ASSERT_TRUE(mesh->alloc_vertex_data());

    const vyk::MeshDataVertexAttribsAllocParams read = mesh->get_vertex_alloc_params();
    EXPECT_TRUE(read.use_separate_arrays);
    EXPECT_EQ(read.num_vertices, 8u);
    EXPECT_EQ(read.vertex_attrib_dim[5], 2);
    // The format was not set above, so this is the default of the parameters.
    EXPECT_EQ(read.vertex_format, vyk::VERTEX_FORMAT_STANDARD);
    // Four standard arrays and the two user arrays, the second of two components.
    MeshData* data = mesh->get_mesh_data();
    EXPECT_EQ(data->get_num_vertex_attrib_arrays(), 6u);
    EXPECT_EQ(data->get_vertex_attrib_array(5)->get_element_dim(), 2u);
}

// ---- Sharing ----

TEST(MeshTest, SharingMeshesSeeEachOthersEditsAndTheLastOneDestroysTheData)
{
    RecordingRenderer renderer;
    Owned<Mesh> first = make_mesh({vec4(1, 2, 3, 1)});
    Owned<Mesh> second = make<Mesh>();
    MeshData* shared = first->get_mesh_data();
    // The address is kept for comparing call texts later. The data behind it is destroyed by the
    // share below, so the pointer must not be followed after that.
    MeshData* own = second->get_mesh_data();

    // The data the second mesh leaves behind has no other holder: it goes, with its buffers.
    ASSERT_TRUE(second->share_mesh_data(&renderer, first.get()));
    EXPECT_EQ(second->get_mesh_data(), shared);
    EXPECT_EQ(shared->get_ref(), 2u);
    // The owner becomes the mesh that shared last, not the one that created the data.
    EXPECT_EQ(shared->owner_id, static_cast<uint32_t>(second->getid()));
    EXPECT_EQ(renderer.call_texts(),
              std::vector<std::string>{"vertex_buffer_gcore_kill(" + arg(own) + ")"});
    // Clearing here lets the checks after the kills count from zero, without the release of the
    // second mesh's old data.
    renderer.clear_calls();

    ASSERT_TRUE(second->set_vertex_position(0, vec4(4, 5, 6, 1)));
    EXPECT_TRUE(mesh_test::vectors_near(first->get_vertex_position(0), vec4(4, 5, 6, 1)));

    // A null source is refused before anything is let go, so the mesh keeps the data it had.
    EXPECT_FALSE(second->share_mesh_data(&renderer, nullptr));
    EXPECT_EQ(second->get_mesh_data(), shared);

    // Releasing one holder keeps the data, and its GPU buffers, for the other.
    first->kill(&renderer, nullptr);
    // The mesh has just been killed, so Owned gives up its pointer and does not dispose of it
    // again at the end of the scope.
    first.release();
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 0u);
    EXPECT_EQ(shared->get_ref(), 1u);
    EXPECT_TRUE(mesh_test::vectors_near(second->get_vertex_position(0), vec4(4, 5, 6, 1)));

    second->kill(&renderer, nullptr);
    second.release();
    // The recorded list reaches back to the last clear, so it proves one buffer kill for both
    // meshes together. By now the shared data is gone and its address serves as text only.
    EXPECT_EQ(renderer.call_texts(),
              std::vector<std::string>{"vertex_buffer_gcore_kill(" + arg(shared) + ")"});
}

// Releasing the old data before taking the new would drop the count from 1 to 0 and destroy the
// very data being set. Both entry points must notice that the two are the same.
TEST(MeshTest, SharingItsOwnDataKeepsIt)
{
    RecordingRenderer renderer;
    Owned<Mesh> mesh = make_mesh({vec4(1, 2, 3, 1)});
    MeshData* data = mesh->get_mesh_data();
    EXPECT_TRUE(mesh->share_mesh_data(&renderer, mesh.get()));
    EXPECT_TRUE(mesh->_set_mesh_data(&renderer, data));
    EXPECT_EQ(mesh->get_mesh_data(), data);
    EXPECT_EQ(data->get_ref(), 1u);
    EXPECT_TRUE(mesh_test::vectors_near(mesh->get_vertex_position(0), vec4(1, 2, 3, 1)));
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 0u);
}

TEST(MeshTest, ClearingDataFreesTheCpuArraysAndKillsTheGpuBuffersAsAsked)
{
    RecordingRenderer renderer;
    Owned<Mesh> mesh = make_mesh({vec4(), vec4(), vec4()}, {{0, 1, 2}});
    MeshData* data = mesh->get_mesh_data();

    // The flags select CPU arrays first and GPU buffers second. With GPU buffers alone asked for,
    // the vertex count stays at 3.
    EXPECT_TRUE(mesh->clear_cpu_gpu_data(&renderer, false, true));
    EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{"vertex_buffer_gcore_kill(" + arg(data) + ")"});
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 3u);

    renderer.clear_calls();
    EXPECT_TRUE(mesh->clear_cpu_gpu_data(&renderer, true, false));
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 0u);
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    EXPECT_EQ(mesh->get_num_faces(nullptr), 0u);
    // Clearing the arrays empties the data object but does not replace it, so pointers to it stay
    // valid.
    EXPECT_EQ(mesh->get_mesh_data(), data);
}

// ---- Copies ----

TEST(MeshTest, CopyGeometryTakesVerticesFacesAndMaterialsIntoItsOwnData)
{
    Owned<Mesh> source = make_mesh({vec4(0, 0, 0, 1), vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(1, 1, 0, 1)},
                                   {{0, 1, 2}, {2, 1, 3}});
    source->set_face_material(7, 1);
    // The target starts with one vertex at a position the source lacks, so the copy has to replace
    // and resize existing geometry.
    Owned<Mesh> copy = make_mesh({vec4(9, 9, 9, 1)});

    ASSERT_TRUE(copy->copy_geometry(source.get()));
    EXPECT_NE(copy->get_mesh_data(), source->get_mesh_data());
    ASSERT_EQ(copy->get_num_vertices(nullptr), 4u);
    ASSERT_EQ(copy->get_num_faces(nullptr), 2u);
    EXPECT_TRUE(mesh_test::vectors_near(copy->get_vertex_position(3), vec4(1, 1, 0, 1)));
    EXPECT_EQ(face_of(*copy, 1), (Face{2, 1, 3}));
    EXPECT_EQ(copy->get_mesh_data()->get_face_material_ids()[1], 7);

    // The copy is independent of its source.
    source->set_vertex_position(3, vec4(5, 5, 5, 1));
    // The source vertex has just moved to (5, 5, 5), so the old position here shows that no array
    // is shared.
    EXPECT_TRUE(mesh_test::vectors_near(copy->get_vertex_position(3), vec4(1, 1, 0, 1)));
}

TEST(MeshTest, CopyGeometryRefusesWhatHasNothingToCopyAndKeepsDataItShares)
{
    Owned<Mesh> target = make_mesh({vec4(1, 2, 3, 1), vec4(), vec4()}, {{0, 1, 2}});
    // Vertices without faces are not enough for a copy, even though such a mesh can be allocated
    // and drawn.
    Owned<Mesh> no_faces = make_mesh({vec4(), vec4(), vec4()});
    Owned<Mesh> empty = make<Mesh>();
    EXPECT_FALSE(target->copy_geometry(nullptr));
    EXPECT_FALSE(target->copy_geometry(no_faces.get()));
    EXPECT_FALSE(target->copy_geometry(empty.get()));

    Owned<Mesh> sharer = make<Mesh>();
    ASSERT_TRUE(sharer->share_mesh_data(nullptr, target.get()));
    // In both rounds source and target are the same data, once through the mesh itself and once
    // through a sharer. Freeing the target first would destroy what is to be copied, so the call
    // must succeed and leave everything in place.
    for (Mesh* source : {target.get(), sharer.get()}) {
        EXPECT_TRUE(target->copy_geometry(source));
        EXPECT_EQ(target->get_num_faces(nullptr), 1u);
        EXPECT_TRUE(mesh_test::vectors_near(target->get_vertex_position(0), vec4(1, 2, 3, 1)));
    }
}

// ---- Faces and drawing state ----

TEST(MeshTest, FaceMaterialsAreSetPerFaceOrForAll)
{
    Owned<Mesh> mesh = make_mesh({vec4(), vec4(), vec4()}, {{0, 1, 2}, {0, 1, 2}});
    // The array is fetched once and read after each setter, which works because the setters write
    // into it without reallocating.
    const int* ids = mesh->get_mesh_data()->get_face_material_ids();
    mesh->set_material_to_all_faces(3);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(ids[1], 3);
    EXPECT_TRUE(mesh->set_face_material(8, 1));
    EXPECT_EQ(ids[1], 8);
    // Index 2 is one past the last of two faces and is refused.
    EXPECT_FALSE(mesh->set_face_material(9, 2));
    // Face 0 still has the material given to all, so neither the single assignment nor the refused
    // one reached it.
    EXPECT_EQ(ids[0], 3);
}

TEST(MeshTest, AMeshOfAnotherVertexFormatHasNoDataAndRefusesEverything)
{
    RecordingRenderer renderer;
    // The cast makes a vertex format other than the standard one, for which the mesh creates no
    // data. Each call below therefore has to cope with a null data pointer.
    Owned<Mesh> mesh = make<Mesh>(static_cast<vyk::VERTEX_FORMAT>(1));
    // This source has vertices and faces, so the refused copy is down to the target having no
    // data.
    Owned<Mesh> other = make_mesh({vec4(), vec4(), vec4()}, {{0, 1, 2}});
    EXPECT_EQ(mesh->get_mesh_data(), nullptr);
    EXPECT_FALSE(alloc(*mesh, 3));
    EXPECT_FALSE(mesh->alloc_face_data(1, false));
    EXPECT_FALSE(mesh->copy_geometry(other.get()));
    EXPECT_FALSE(mesh->set_vertex_position(0, vec4()));
    EXPECT_FALSE(mesh->compute_faces_normal(nullptr));
    EXPECT_FALSE(mesh->free_mesh_data());
    EXPECT_FALSE(mesh->clear_cpu_gpu_data(&renderer, true, true));
    vyk::InstancingInitParams params;
    EXPECT_FALSE(mesh->instancing_init(10, params));
    EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    EXPECT_EQ(mesh->get_renderer_id(), 0);
    EXPECT_EQ(mesh->map_vertex_buffer(&renderer), nullptr);

    // Drawing without data must return quietly and send the renderer no upload, map, draw or kill
    // for a buffer.
    mesh->render(&renderer, nullptr);
    for (const char* op : {"vertex_buffer_gcore_upload", "vertex_buffer_gcore_draw", "gpu_buffer_map",
                           "vertex_buffer_gcore_kill"})
        EXPECT_EQ(renderer.count(op), 0u) << op;
}

// ---- Build ----

// Filled through its setters, a plain mesh has no user geometry to turn into data: its first
// build succeeds, which the script build call reports.
TEST(MeshTest, APlainMeshWithoutUserGeometryBuildsAtOnceAndComputesItsBounds)
{
    Owned<Mesh> mesh = make_mesh({vec4(-1, 0, 0, 1), vec4(3, 2, 0, 1)});
    // The state must be true beforehand, or the false after the build would prove nothing.
    ASSERT_TRUE(mesh->get_build_state());
    EXPECT_TRUE(mesh->_build());
    EXPECT_FALSE(mesh->get_build_state());
    // The maximum is taken per axis over both vertices: x 3 and y 2 come from the second one.
    EXPECT_TRUE(mesh_test::vectors_near(mesh->get_bounding_box_max(), vec4(3, 2, 0, 1)));
}

// ---- Direct writes into the GPU vertex buffer ----

TEST(MeshTest, MappingTheVertexBufferKeepsThePointerUntilUnmapped)
{
    struct Case {
        const char* name;
        bool separate;
        bool vec4_form;
        bool maps;
    };
    // The vec4 form requires separate attribute arrays, because interleaved positions do not
    // follow each other as plain vec4 values.
    const Case cases[] = {
        {"interleaved", false, false, true},
        {"interleaved, vec4 form", false, true, false},
        {"separate, vec4 form", true, true, true},
    };
    // This stands in for mapped GPU memory. Nothing is written to it; the test compares its
    // address.
    float buffer[16] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRenderer renderer;
        renderer.set_answer("gpu_buffer_map", static_cast<void*>(buffer));
        Owned<Mesh> mesh = make<Mesh>();
        ASSERT_TRUE(alloc(*mesh, 4, c.separate));
        MeshData* data = mesh->get_mesh_data();

        // Without a renderer there is nothing to map with, so the result is null, and the call
        // list checked below shows that no request was recorded.
        EXPECT_EQ(c.vec4_form ? mesh->map_vertex_buffer_vec4(nullptr) : mesh->map_vertex_buffer(nullptr),
                  nullptr);
        void* mapped = c.vec4_form ? mesh->map_vertex_buffer_vec4(&renderer) : mesh->map_vertex_buffer(&renderer);
        EXPECT_EQ(mapped, c.maps ? buffer : nullptr);
        // Both getters return the one stored pointer whichever form mapped it, and null after a
        // refused mapping.
        EXPECT_EQ(mesh->get_map_vertex_buffer(), mapped);
        EXPECT_EQ(mesh->get_mapped_vertex_buffer_vec4(), mapped);
        // A refused form must be turned down before the renderer is asked, so no map call may
        // appear.
        if (!c.maps) {
            EXPECT_EQ(renderer.count("gpu_buffer_map"), 0u);
            continue;
        }
        EXPECT_EQ(renderer.call_texts(),
                  std::vector<std::string>{"gpu_buffer_map(" + arg(data->vb()) + ", \"GL_WRITE_ONLY\")"});
        // An unmap without a renderer fails and keeps the pointer, so a later call with a renderer
        // can still release the mapping.
        EXPECT_FALSE(mesh->unmap_vertex_buffer(nullptr));
        EXPECT_EQ(mesh->get_map_vertex_buffer(), buffer);
        EXPECT_TRUE(mesh->unmap_vertex_buffer(&renderer));
        EXPECT_EQ(mesh->get_map_vertex_buffer(), nullptr);
        EXPECT_EQ(renderer.count("gpu_buffer_unmap"), 1u);
    }
}

// ---- Rendering ----

// The calls the render path makes that concern the mesh, as text, in order.
std::vector<std::string> render_calls(const RecordingRenderer& renderer)
{
    // Calls outside this set are dropped, so that unrelated render state changes do not disturb
    // the expected sequence. Kill is included so that an unwanted release during a draw would
    // show.
    static const std::set<std::string> names = {
        "gpu_program_get_active_program", "gpu_program_bind_uniforms", "set_texture2d_state",
        "vertex_buffer_gcore_upload",     "vertex_buffer_gcore_update", "vertex_buffer_gcore_bind",
        "vertex_buffer_gcore_draw",       "vertex_buffer_gcore_unbind", "vertex_buffer_gcore_kill"};
    std::vector<std::string> texts;
    for (const vyk::RendererCall& call : renderer.calls())
        if (names.count(call.name))
            texts.push_back(call.text());
    return texts;
}

TEST(MeshTest, RenderingUploadsRefreshesBindsDrawsAndUnbindsTheDataWithTheProgramsAttributes)
{
    enum Program { NONE, GENERIC, BUILT_IN };
    struct Case {
        const char* name;
        Program program;
        // A value of -1 means the mesh is in no slab and draws from its own buffers.
        int slab;
        bool buffers;
        bool data_generic;
        bool object_fixed;
    };
    // Generic attributes go with the program that asks for them. The fixed matrices are expected
    // just for a program with built-in attributes, not when there is no program at all.
    const Case cases[] = {
        {"no program", NONE, -1, true, false, false},
        {"program with generic attributes", GENERIC, -1, true, true, false},
        {"program with built-in attributes", BUILT_IN, -1, true, false, true},
        {"placed in a mega geometry", NONE, 3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRenderer renderer;
        vyk::GpuProgramData program;
        program.set_use_generic_vertex_attribs_state(c.program == GENERIC);
        if (c.program != NONE) {
            ASSERT_TRUE(renderer.gpu_program_activate(&program));
        }
        Owned<Mesh> mesh = make_mesh({vec4(), vec4(), vec4()}, {{0, 1, 2}});
        mesh->mega_geometry_slab_id = c.slab;
        MeshData* data = mesh->get_mesh_data();
        // Activating the program and building the mesh may have recorded calls of their own, and
        // the expected list starts with the draw.
        renderer.clear_calls();

        mesh->render(&renderer, nullptr);

        // The active program is read once a draw: the attributes are prepared for the program
        // the uniforms were bound for.
        const std::string d = arg(data);
        std::vector<std::string> expected = {
            "gpu_program_get_active_program()",
            "gpu_program_bind_uniforms(" + arg(c.program == NONE ? nullptr : &program) + ")"};
        // A mesh placed in a slab still has its program read and uniforms bound, but its own
        // buffers are neither uploaded nor drawn.
        if (c.buffers)
            expected.insert(expected.end(),
                            {"vertex_buffer_gcore_upload(null, " + d + ")", "vertex_buffer_gcore_update(" + d + ")",
                             "vertex_buffer_gcore_bind(" + d + ")", "vertex_buffer_gcore_draw(" + d + ")",
                             "vertex_buffer_gcore_unbind(" + d + ")"});
        EXPECT_EQ(render_calls(renderer), expected);
        EXPECT_EQ(data->get_use_generic_vertex_attribs_state(), c.data_generic);
        // The two attribute states must always be opposites, so that each draw uses exactly one
        // way of passing attributes.
        EXPECT_EQ(data->use_gl2_built_in_vertex_attribs_get_state(), !c.data_generic);
        EXPECT_EQ(mesh->get_use_fixed_mvp_matrices_state(), c.object_fixed);
    }
}

TEST(MeshTest, RenderStatesChooseWhetherTheMeshAndItsChildrenAreDrawn)
{
    struct Case {
        bool render;
        bool children;
        bool parent_drawn;
        bool child_drawn;
    };
    // The two switches work separately: a parent that is not rendered still draws its children,
    // and turning off the children leaves the parent drawn.
    const Case cases[] = {
        {true, true, true, true}, {false, true, false, true}, {true, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "render " << c.render << ", children " << c.children);
        RecordingRenderer renderer;
        Owned<Mesh> parent = make_mesh({vec4()});
        Mesh* child = new Mesh;
        ASSERT_TRUE(alloc(*child, 1));
        parent->add_child(child);
        parent->set_render_state(c.render, nullptr);
        parent->set_children_render_state(c.children, nullptr);

        parent->render(&renderer, nullptr);

        const std::vector<std::string> calls = renderer.call_texts();
        // Parent and child have separate data, so the address in the draw call tells which of them
        // was drawn.
        const auto drawn = [&calls](Mesh& mesh) {
            const std::string draw = "vertex_buffer_gcore_draw(" + arg(mesh.get_mesh_data()) + ")";
            return std::find(calls.begin(), calls.end(), draw) != calls.end();
        };
        EXPECT_EQ(drawn(*parent), c.parent_drawn);
        EXPECT_EQ(drawn(*child), c.child_drawn);
    }
}

// These states live in the data object, not in the mesh, so meshes sharing one data share them as
// well. They can be set before any vertices are allocated.
TEST(MeshTest, TessellationAndWireframeQuadsAreStatesOfTheData)
{
    Owned<Mesh> mesh = make<Mesh>();
    mesh->set_tessellation_state(true, nullptr);
    mesh->set_render_wireframe_quad_state(true);
    EXPECT_TRUE(mesh->get_mesh_data()->tessellation);
    EXPECT_TRUE(mesh->get_render_wireframe_quad_state());
    EXPECT_TRUE(mesh->get_mesh_data()->wireframe_quads);
    // The id is written straight into the data to show that the mesh reads it from there and keeps
    // no copy.
    mesh->get_mesh_data()->renderer_id = 4;
    EXPECT_EQ(mesh->get_renderer_id(), 4);
}

}  // namespace
