// The mega geometry: how room is handed out and refused, what a slab copies into the shared
// stores, and the calls that upload, bind and draw them; a slab stays drawable after its mesh
// is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gpu/face_u32.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/mesh_face_triangle_type.h"
#include "core/mesh/mega_geometry.h"
#include "tests/core/mesh/mesh_test_util.h"
#include "tests/support/recording_renderer.h"

namespace mega_geometry_test {

namespace {

using mesh_test::make;
using mesh_test::Owned;
using mesh_test::vectors_near;
using vyk::GeometryCore;
using vyk::GeometrySlab;
using vyk::MegaGeometry;
using vyk::Mesh;
using vyk::RecordingRenderer;
using vyk::vec4;

// Formats a pointer through the recorder's own function, so the expected call strings below can be
// compared with the recorded ones as plain text.
std::string arg(const void* pointer) { return vyk::RecordingRendererBase::arg_text(pointer); }

// Filled by position, so the field order matters: {4, 2, true, false, 3} means 4 vertices, 2
// faces, 32-bit indices, one interleaved array and 3 user attributes. A lone {1} is one vertex
// without faces.
struct Source {
    unsigned long vertices;
    unsigned long faces = 0;
    bool u32 = true;
    bool separate = false;
    unsigned long user_attribs = 0;
    // Faces as one flat list of 3 x faces indices.
    bool flat = false;
};

// Vertex k at (k, 2k, 3k); face f is (f, f + 1, f + 2) wrapped at the vertex count.
Owned<Mesh> source(const Source& s)
{
    Owned<Mesh> mesh = make<Mesh>();
    vyk::MeshDataVertexAttribsAllocParams params;
    params.num_vertices = s.vertices;
    params.force_face_u32 = s.u32;
    params.use_separate_arrays = s.separate;
    params.num_user_attribs = s.user_attribs;
    mesh->set_vertex_alloc_params(params);
    EXPECT_TRUE(mesh->alloc_vertex_data());
    for (unsigned long k = 0; k < s.vertices; ++k) {
        const auto x = static_cast<float>(k);
        mesh->set_vertex_position(k, vec4(x, 2 * x, 3 * x, 1));
    }
    // The flat list gets room for its indices but no values; the one case that asks for it expects
    // the geometry to be refused.
    if (s.flat) {
        EXPECT_TRUE(mesh->alloc_face_data_v2(3 * s.faces, vyk::MESH_FACE_TRIANGLE_TYPE_LIST));
        return mesh;
    }
    EXPECT_TRUE(mesh->alloc_face_data(s.faces, false));
    const auto n = static_cast<unsigned int>(s.vertices);
    // Wrapping lets a small mesh carry many faces: with 4 vertices, face 1 is (1, 2, 3) and face 2
    // is (2, 3, 0). A source with faces needs at least one vertex, or the remainder divides by
    // zero.
    for (unsigned int f = 0; f < s.faces; ++f)
        EXPECT_TRUE(mesh->set_face_indexes(f, f % n, (f + 1) % n, (f + 2) % n));
    return mesh;
}

// 1,000 vertices and 500 faces on the CPU only.
void size(MegaGeometry& mega)
{
    // The fatal assertions need a function returning void, and a failure here leaves only this
    // helper, not the test that called it.
    ASSERT_TRUE(mega.alloc_vb(nullptr, 1000, false));
    ASSERT_TRUE(mega.alloc_ib(nullptr, 500));
}

// The shared store, as the renderer is handed it.
GeometryCore* big_of(MegaGeometry& mega)
{
    // The renderer is local, so this bind does not show up among the calls a test records on its
    // own renderer. The hook catches the pointer that bind passes; the result stays null if bind
    // never reaches the renderer.
    RecordingRenderer renderer;
    GeometryCore* big = nullptr;
    renderer.set_hook("vertex_buffer_gcore_bind", [&big](GeometryCore* core) { big = core; });
    mega.bind(&renderer);
    return big;
}

// ---- Room ----

TEST(MegaGeometryTest, RoomIsHandedOutFromTheFrontAndNeverGivenBack)
{
    MegaGeometry mega;
    size(mega);
    // Of 1,000 vertices the first mesh takes 600 and leaves 400. The second needs 600 and is
    // refused both before and after the first slab is killed, which shows that killing returns no
    // room.
    Owned<Mesh> first = source({600, 200});
    Owned<Mesh> second = source({600, 10});
    Owned<Mesh> rest = source({400, 300});

    GeometrySlab* slab = mega.alloc_slab(first->get_mesh_data());
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->vertex_offset, 0u);
    EXPECT_EQ(slab->num_vertices, 600u);
    EXPECT_EQ(slab->face_offset, 0u);
    EXPECT_EQ(slab->num_faces, 200u);
    EXPECT_EQ(mega.get_slab(slab->id), slab);

    EXPECT_EQ(mega.alloc_slab(second->get_mesh_data()), nullptr);
    // The id is copied first because the slab is not to be read once it has been killed.
    const int id = slab->id;
    EXPECT_TRUE(mega.kill_slab(slab));
    EXPECT_EQ(mega.get_slab(id), nullptr);
    EXPECT_EQ(mega.alloc_slab(second->get_mesh_data()), nullptr);

    // Exactly what is left still fits, and nothing more.
    GeometrySlab* last = mega.alloc_slab(rest->get_mesh_data());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->vertex_offset, 600u);
    EXPECT_EQ(last->face_offset, 200u);
    // The two slabs used 600 + 400 vertices and 200 + 300 faces, so even a single vertex without
    // faces finds no room.
    Owned<Mesh> one = source({1});
    EXPECT_EQ(mega.alloc_slab(one->get_mesh_data()), nullptr);

    MegaGeometry other;
    // The slab belongs to the first mega geometry, so another one must refuse to kill it.
    EXPECT_FALSE(other.kill_slab(last));
    EXPECT_NE(mega.getid(), other.getid());
}

TEST(MegaGeometryTest, GeometriesItCannotCopyAreRefusedWithNothingReserved)
{
    struct Case {
        const char* name;
        Source source;
    };
    // The last two rows ask for one more than the store holds: 1,001 of 1,000 vertices, and 501 of
    // 500 faces. The face row would expose vertices being reserved before the face check failed.
    const Case cases[] = {
        {"16-bit faces that fit", {4, 2, false}},
        {"a flat index list", {4, 2, true, false, 0, true}},
        {"separate vertex arrays", {4, 2, true, true}},
        {"more vertices than are free", {1001}},
        {"more faces than are free", {4, 501}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MegaGeometry mega;
        size(mega);
        Owned<Mesh> refused = source(c.source);
        EXPECT_EQ(mega.alloc_slab(refused->get_mesh_data()), nullptr);

        // A mesh as large as the whole store fits at offset 0 only if the refusal before it
        // reserved nothing, not even its 4 vertices.
        Owned<Mesh> fits = source({1000, 500});
        GeometrySlab* slab = mega.alloc_slab(fits->get_mesh_data());
        ASSERT_NE(slab, nullptr);
        EXPECT_EQ(slab->vertex_offset, 0u);
        EXPECT_EQ(slab->face_offset, 0u);
    }
    MegaGeometry mega;
    size(mega);
    EXPECT_EQ(mega.alloc_slab(nullptr), nullptr);
}

// ---- Copies ----

TEST(MegaGeometryTest, ASlabTakesItsVertexCountAndItsFacesMovedByItsVertexOffset)
{
    MegaGeometry mega;
    size(mega);
    // Generic arrays beside the vertices must not count as vertices.
    Owned<Mesh> ahead = source({100, 0, true, false, 2});
    // The slab ahead has vertices but no faces, so this one starts at vertex 100 and still at face
    // 0. The two offsets advance independently.
    Owned<Mesh> quad = source({4, 2, true, false, 3});
    GeometrySlab* first = mega.alloc_slab(ahead->get_mesh_data());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->num_vertices, 100u);
    EXPECT_EQ(first->num_faces, 0u);
    GeometrySlab* slab = mega.alloc_slab(quad->get_mesh_data());
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->num_vertices, 4u);
    EXPECT_EQ(slab->vertex_offset, 100u);
    EXPECT_EQ(slab->face_offset, 0u);

    mega.upload_slab(first);
    mega.upload_slab(slab);
    // After the copy the slab no longer points at its source.
    EXPECT_EQ(slab->geometry, nullptr);

    GeometryCore* big = big_of(mega);
    ASSERT_NE(big, nullptr);
    for (unsigned long k = 0; k < 4; ++k) {
        const auto x = static_cast<float>(k);
        EXPECT_TRUE(vectors_near(big->get_position_4f(100 + k), vec4(x, 2 * x, 3 * x, 1)));
    }
    // The last vertex of the slab ahead is intact, so the copy at 100 did not spill backwards.
    EXPECT_TRUE(vectors_near(big->get_position_4f(99), vec4(99, 198, 297, 1)));
    EXPECT_EQ(big->get_face_index_width(), 32u);
    const vyk::FaceU32* faces = big->get_faces_u32();
    // The quad's own faces (0, 1, 2) and (1, 2, 3) have 100 added to each index, giving (100, 101,
    // 102) and (101, 102, 103).
    EXPECT_EQ(faces[0].a, 100u);
    EXPECT_EQ(faces[0].b, 101u);
    EXPECT_EQ(faces[0].c, 102u);
    EXPECT_EQ(faces[1].a, 101u);
    EXPECT_EQ(faces[1].c, 103u);
    // The slab upload takes no renderer: it writes the CPU store and marks both arrays as needing
    // an update.
    EXPECT_TRUE(big->is_ib_update_faces_list_needed());
    EXPECT_TRUE(big->is_update_interleaved_vertex_array_needed());
}

TEST(MegaGeometryTest, ASourceThatShrankAfterPlacementIsNotCopied)
{
    MegaGeometry mega;
    size(mega);
    Owned<Mesh> mesh = source({10, 4});
    GeometrySlab* slab = mega.alloc_slab(mesh->get_mesh_data());
    ASSERT_NE(slab, nullptr);
    // The slab was placed for 10 vertices but the mesh now holds 2; copying the placed count would
    // read past the new array.
    mesh->free_mesh_data();
    mesh->set_vertex_alloc_params_num_vertices(2);
    ASSERT_TRUE(mesh->alloc_vertex_data());

    mega.upload_slab(slab);

    // Index 9 is the last vertex of the placed range and must still read as a default vector.
    EXPECT_TRUE(vectors_near(big_of(mega)->get_position_4f(9), vec4()));
}

// ---- GPU side ----

TEST(MegaGeometryTest, StoresAreSizedUploadedAndCleanedUpThroughTheRenderer)
{
    RecordingRenderer renderer;
    MegaGeometry mega;
    // With no store allocated yet, an upload must not reach the renderer.
    mega.upload(&renderer);
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_update"), 0u);

    ASSERT_TRUE(mega.alloc_vb(&renderer, 10, false));
    // The renderer is told to fail the index buffer, so alloc_ib returns false. From here on only
    // the vertex buffer is updated and killed, as the two expected call lists show.
    renderer.set_answer("index_buffer_gcore_alloc", false);
    EXPECT_FALSE(mega.alloc_ib(&renderer, 5));
    GeometryCore* big = big_of(mega);
    mega.upload(&renderer);
    EXPECT_EQ(renderer.call_texts(),
              (std::vector<std::string>{"vertex_buffer_gcore_alloc(null, " + arg(big) + ")",
                                        "index_buffer_gcore_alloc(null, " + arg(big) + ")",
                                        "vertex_buffer_gcore_update(" + arg(big) + ")"}));

    renderer.clear_calls();
    EXPECT_TRUE(mega.cleanup(&renderer));
    EXPECT_EQ(renderer.call_texts(),
              (std::vector<std::string>{"vertex_buffer_gcore_kill(" + arg(big) + ")"}));
    // Cleanup also takes the room away: one vertex without faces is now refused.
    Owned<Mesh> mesh = source({1});
    EXPECT_EQ(mega.alloc_slab(mesh->get_mesh_data()), nullptr);
}

TEST(MegaGeometryTest, ASlabIsDrawnFromItsOwnCopyOfTheDrawStateAfterItsMeshIsGone)
{
    struct Case {
        const char* name;
        Source source;
    };
    const Case cases[] = {{"with faces", {4, 2}}, {"without faces", {6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRenderer renderer;
        MegaGeometry mega;
        size(mega);
        // Takes 10 vertices and 3 faces, so the slab under test gets offsets that are not zero and
        // a lost offset would show.
        Owned<Mesh> ahead = source({10, 3});
        ASSERT_NE(mega.alloc_slab(ahead->get_mesh_data()), nullptr);

        Owned<Mesh> mesh = source(c.source);
        mesh->set_tessellation_state(true, nullptr);
        // The end is exclusive: start 1 and end 4 become first 1 and count 3 in the slab. Both
        // cases have at least 4 vertices, so the range fits.
        mesh->set_draw_start_end_vertex(1, 4);
        mesh->get_mesh_data()->num_instances = 3;
        mesh->get_mesh_data()->num_instances_to_draw = 2;
        GeometrySlab* slab = mega.alloc_slab(mesh->get_mesh_data());
        ASSERT_NE(slab, nullptr);
        mega.upload_slab(slab);
        mesh->mega_geometry_slab_id = slab->id;

        // Placed, the mesh no longer draws itself.
        mesh->render_geometry(&renderer);
        for (const char* own : {"vertex_buffer_gcore_upload", "vertex_buffer_gcore_update",
                                "vertex_buffer_gcore_bind", "vertex_buffer_gcore_draw",
                                "vertex_buffer_gcore_unbind"})
            EXPECT_EQ(renderer.count(own), 0u) << own;

        // The id has to be saved before the reset destroys the mesh; from then on the slab is
        // found by id alone.
        const int id = mesh->mega_geometry_slab_id;
        mesh.reset();
        GeometrySlab drawn;
        // The recorded call text holds only the slab's address, so the hook copies the slab's
        // contents at the moment of drawing.
        renderer.set_hook("vertex_buffer_gcore_draw_slab",
                          [&drawn](GeometrySlab* s) { drawn = *s; });
        GeometryCore* big = big_of(mega);
        renderer.clear_calls();
        mega.bind(&renderer);
        mega.draw_slab(&renderer, mega.get_slab(id));
        mega.unbind(&renderer);

        EXPECT_EQ(renderer.call_texts(),
                  (std::vector<std::string>{"vertex_buffer_gcore_bind(" + arg(big) + ")",
                                            "vertex_buffer_gcore_draw_slab(" + arg(slab) + ")",
                                            "vertex_buffer_gcore_unbind(" + arg(big) + ")"}));
        EXPECT_EQ(drawn.geometry, nullptr);
        EXPECT_EQ(drawn.vertex_offset, 10u);
        EXPECT_EQ(drawn.face_offset, 3u);
        EXPECT_EQ(drawn.num_faces, c.source.faces);
        EXPECT_EQ(drawn.primitive_type, vyk::PRIMITIVE_TYPE_TRIANGLES);
        EXPECT_TRUE(drawn.tessellation);
        EXPECT_EQ(drawn.draw_range_first, 1u);
        EXPECT_EQ(drawn.draw_range_count, 3u);
        EXPECT_EQ(drawn.num_instances, 3u);
        EXPECT_EQ(drawn.num_instances_to_draw, 2u);
    }
}

TEST(MegaGeometryTest, NothingReachesARendererThatIsNotThere)
{
    MegaGeometry mega;
    size(mega);
    Owned<Mesh> mesh = source({3, 1});
    GeometrySlab* slab = mega.alloc_slab(mesh->get_mesh_data());
    mega.upload(nullptr);
    mega.bind(nullptr);
    mega.draw_slab(nullptr, slab);
    mega.unbind(nullptr);
    // Created after the null-renderer calls, which only have to return; the empty call list
    // therefore speaks for the null slab alone.
    RecordingRenderer renderer;
    mega.draw_slab(&renderer, nullptr);
    EXPECT_TRUE(renderer.calls().empty());
    // The slab is left for the destructor.
}

}  // namespace

}  // namespace mega_geometry_test
