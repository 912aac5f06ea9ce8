// Material subsets on the recording renderer: which faces each material's subset covers, under
// which material they are drawn, and what never reaches the renderer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/gpu/geometry_core.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/material_subset.h"
#include "tests/core/mesh/mesh_test_util.h"
#include "tests/support/recording_renderer.h"

namespace {

using mesh_test::make_mesh;
using mesh_test::Owned;
using vyk::Material;
using vyk::MaterialSubset;
using vyk::Mesh;
using vyk::RecordingRenderer;
using vyk::vec4;

// The end of a range that no face has been put into; its start is 0. Such a subset is skipped when
// drawing, not taken to cover the whole mesh.
constexpr uint32_t NO_LAST_FACE = 0xFFFFFFFF;

const vec4 BLUE(0, 0, 1, 1);
const vec4 RED(1, 0, 0, 1);
const vec4 GREEN(0, 1, 0, 1);
// Its fourth component is 0 where the three material colours have 1, so it equals none of them.
const vec4 NOTHING_BOUND(0, 0, 0, 0);

// A material listed by the manager, as a scene's are, told apart by its diffuse colour, which
// its bind hands to the renderer.
Material* add_material(Mesh& mesh, const vec4& diffuse)
{
    Material* material = new Material;
    material->set_diffuse(diffuse);
    // With the fixed colours on, binding the material makes the material_set_colors call that
    // DrawLog listens for.
    material->set_use_fixed_material_colors_state(true);
    vyk::MaterialMgr::get()->add_resource(material);
    mesh.add_material(material, nullptr);
    return material;
}

// One draw call: the colour of the material bound last, and the faces the current subset
// names (whole: no subset current).
struct Draw {
    vec4 material;
    bool whole;
    uint32_t first;
    uint32_t last;

    // All four fields count, also for a whole draw; that works because whole_draw sets both face
    // numbers to 0.
    bool operator==(const Draw& o) const
    {
        return material == o.material && whole == o.whole && first == o.first && last == o.last;
    }
};

// GoogleTest prints values with this operator when a comparison fails. It finds it by argument
// type, so it has to stay in the same namespace as Draw.
std::ostream& operator<<(std::ostream& out, const Draw& d)
{
    out << "(" << d.material.x << " " << d.material.y << " " << d.material.z << ") ";
    return d.whole ? out << "all faces" : out << "faces " << d.first << " to " << d.last;
}

Draw subset_draw(const vec4& material, uint32_t first, uint32_t last)
{
    return {material, false, first, last};
}

Draw whole_draw(const vec4& material) { return {material, true, 0, 0}; }

// Keeps the draws a renderer is asked for, with what is bound at each.
class DrawLog {
public:
    // Both hooks hold this object's address, so it must neither move nor be destroyed while the
    // renderer can still draw. The tests declare it after the renderer and draw before the scope
    // ends.
    explicit DrawLog(RecordingRenderer& renderer)
    {
        renderer.set_hook("material_set_colors",
                          [this](const vec4&, const vec4& diffuse, const vec4&, float) { bound_ = diffuse; });
        renderer.set_hook("vertex_buffer_gcore_draw", [this](vyk::GeometryCore* core) {
            // The subset has to be read during the call: the mesh sets current_subset back to null
            // once the draw is done.
            const MaterialSubset* subset = core->current_subset;
            draws.push_back(subset ? subset_draw(bound_, subset->first_face, subset->last_face)
                                   : whole_draw(bound_));
        });
    }

    std::vector<Draw> draws;

private:
    // Keeps the last colour until the next bind, so a draw without a bind of its own is logged
    // under the one before.
    vec4 bound_ = NOTHING_BOUND;
};

// Six faces: faces 2 and 5 red, face 3 green, the others of no material the mesh holds. The
// mesh holds blue first, which no face uses, then red, then green.
class MeshSubsetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Eight vertices let six faces run as a strip, the last being 5, 6, 7. They all sit at the
        // origin, since these tests look at face numbers and not at shape.
        std::vector<vec4> positions(8, vec4(0, 0, 0, 1));
        mesh = make_mesh(positions, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {5, 6, 7}});
        blue = add_material(*mesh, BLUE);
        red = add_material(*mesh, RED);
        green = add_material(*mesh, GREEN);
        // The ids are read after the materials were added. -3 stands for a face whose id matches
        // none of the three.
        const int face_materials[6] = {-3, -3, red->getid(), green->getid(), -3, red->getid()};
        for (unsigned long f = 0; f < 6; ++f)
            ASSERT_TRUE(mesh->set_face_material(face_materials[f], f));
    }

    // There is no range check: call it after init_subsets, with i below get_num_subsets.
    const MaterialSubset& subset(unsigned long i) { return mesh->get_mesh_data()->material_subsets[i]; }

    Owned<Mesh> mesh;
    Material* blue = nullptr;
    Material* red = nullptr;
    Material* green = nullptr;
};

// ---- Set-up ----

TEST_F(MeshSubsetsTest, EachMaterialGetsTheFacesFromItsFirstToItsLastOneAndASingleFaceCounts)
{
    mesh->init_subsets();

    // The unused blue material gets an entry as well, so subset i belongs to material i of the
    // mesh.
    ASSERT_EQ(mesh->get_num_subsets(), 3u);
    // Ranges include both ends. Red is on faces 2 and 5, so its range is 2 to 5 and takes in faces
    // 3 and 4; green has face 3 alone, so first and last are equal.
    const struct {
        const char* what;
        const Material* material;
        uint32_t first, last;
    } expected[] = {
        {"no face: the initial range", blue, 0, NO_LAST_FACE},
        {"faces 2 and 5: those of other materials between them too", red, 2, 5},
        {"face 3 alone", green, 3, 3},
    };
    for (unsigned long i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(subset(i).material_id, static_cast<uint32_t>(expected[i].material->getid()));
        EXPECT_EQ(subset(i).first_face, expected[i].first);
        EXPECT_EQ(subset(i).last_face, expected[i].last);
    }
}

TEST_F(MeshSubsetsTest, ASubsetIsFilledOnlyForAMaterialThatAFaceUses)
{
    const uint32_t untouched_id = 99;
    const struct {
        const char* what;
        unsigned long material_index;
        bool give_subset;
        bool answer;
        const Material* named;
        uint32_t first, last;
    } cases[] = {
        {"used by faces 2 and 5", 1, true, true, red, 2, 5},
        {"used by face 3", 2, true, true, green, 3, 3},
        {"used by no face: named, range kept", 0, true, false, blue, 7, 9},
        {"no material at that index: untouched", 3, true, false, nullptr, 7, 9},
        {"no subset", 1, false, false, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The range 7 to 9 and the id 99 are markers that no case would produce, so whatever the
        // call leaves alone can be seen. For a material no face uses, the id is written but the
        // range is kept: a caller who wants the empty range has to set it beforehand.
        MaterialSubset subset{7, 9, untouched_id};
        EXPECT_EQ(mesh->_init_material_subset(c.material_index, c.give_subset ? &subset : nullptr), c.answer);
        if (!c.give_subset)
            continue;
        EXPECT_EQ(subset.material_id, c.named ? static_cast<uint32_t>(c.named->getid()) : untouched_id);
        EXPECT_EQ(subset.first_face, c.first);
        EXPECT_EQ(subset.last_face, c.last);
    }
}

// Fresh face memory may hold another mesh's material ids: faces nobody gave a material must
// still belong to no subset.
TEST(MeshSubsetsMemoryTest, FacesGivenNoMaterialBelongToNoSubsetAlsoInReusedMemory)
{
    Owned<Mesh> mesh = make_mesh(std::vector<vec4>(3, vec4(0, 0, 0, 1)));
    Material* material = add_material(*mesh, RED);
    // The first round ends by giving all 64 faces the real material, so the second allocation may
    // get memory that still holds its id. Without a reset of new faces, that round would find a
    // last face of 63.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "new faces" : "faces allocated again");
        ASSERT_TRUE(mesh->alloc_face_data(64, false));
        mesh->init_subsets();
        ASSERT_EQ(mesh->get_num_subsets(), 1u);
        EXPECT_EQ(mesh->get_mesh_data()->material_subsets[0].last_face, NO_LAST_FACE);
        mesh->set_material_to_all_faces(material->getid());
    }
}

// ---- Drawing ----

TEST_F(MeshSubsetsTest, RenderDrawsEachSubsetWithFacesUnderItsOwnMaterialInTableOrder)
{
    mesh->init_subsets();
    RecordingRenderer renderer;
    DrawLog log(renderer);

    mesh->render(&renderer, nullptr);

    // Blue, the first material, is never bound: no face uses it.
    EXPECT_EQ(log.draws, (std::vector<Draw>{subset_draw(RED, 2, 5), subset_draw(GREEN, 3, 3)}));
    // One bind for each drawn subset; an extra one would mean that blue had been bound as well.
    EXPECT_EQ(renderer.count("material_set_colors"), 2u);
    // A subset left current would narrow later draws that are meant to cover the whole mesh.
    EXPECT_EQ(mesh->get_mesh_data()->current_subset, nullptr);
}

TEST_F(MeshSubsetsTest, WithoutASubsetTableTheMeshDrawsAllItsFacesUnderItsFirstMaterial)
{
    // The cases run in this order on one mesh, each starting from what the one before left: the
    // materials are removed from a mesh whose CPU data is already freed.
    const struct {
        const char* what;
        std::function<void()> prepare;
        vec4 bound;
    } cases[] = {
        {"subsets never built", [] {}, BLUE},
        {"the table freed with the CPU data",
         [this] {
             mesh->init_subsets();
             ASSERT_TRUE(mesh->free_mesh_data());
         },
         BLUE},
        {"built for a mesh without materials",
         [this] {
             mesh->remove_all_materials(nullptr, nullptr);
             mesh->init_subsets();
         },
         NOTHING_BOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        EXPECT_EQ(mesh->get_num_subsets(), 0u);
        RecordingRenderer renderer;
        DrawLog log(renderer);
        mesh->render(&renderer, nullptr);
        // A missing table means one draw of all faces, not no draw. Without materials nothing is
        // bound, but the geometry is still drawn.
        EXPECT_EQ(log.draws, std::vector<Draw>{whole_draw(c.bound)});
    }
}

// The calls of the render path, by name, in order.
std::vector<std::string> drawing_calls(const RecordingRenderer& renderer)
{
    // Calls with other names are dropped, so the lists compared below hold just the material bind
    // and the steps of the vertex buffer.
    static const std::set<std::string> names = {
        "material_set_colors",        "vertex_buffer_gcore_upload", "vertex_buffer_gcore_update",
        "vertex_buffer_gcore_bind",   "vertex_buffer_gcore_draw",   "vertex_buffer_gcore_unbind"};
    std::vector<std::string> kept;
    for (const vyk::RendererCall& call : renderer.calls())
        if (names.count(call.name))
            kept.push_back(call.name);
    return kept;
}

TEST_F(MeshSubsetsTest, EachWayOfDrawingOneSubsetDrawsItsFacesAndNothingForAnEmptyOrMissingOne)
{
    using Way = void (Mesh::*)(vyk::Renderer*, unsigned long);
    // The upload and update calls are expected for each draw that goes through this path, also
    // when the same mesh was drawn just before.
    const std::vector<std::string> geometry = {"vertex_buffer_gcore_upload", "vertex_buffer_gcore_update",
                                               "vertex_buffer_gcore_bind", "vertex_buffer_gcore_draw",
                                               "vertex_buffer_gcore_unbind"};
    std::vector<std::string> with_material = geometry;
    with_material.insert(with_material.begin(), "material_set_colors");
    // The three ways do less and less: bind, geometry and draw; geometry and draw; the draw alone,
    // which leaves binding the material and the buffers to the caller.
    const struct {
        const char* name;
        Way way;
        std::vector<std::string> calls;
        vec4 bound;
    } ways[] = {
        {"render_subset", &Mesh::render_subset, with_material, RED},
        {"render_subset_geometry", &Mesh::render_subset_geometry, geometry, NOTHING_BOUND},
        {"render_subset_geometry_draw", &Mesh::render_subset_geometry_draw, {"vertex_buffer_gcore_draw"},
         NOTHING_BOUND},
    };
    // This loop has to run before init_subsets below: with no table, even index 1, valid later,
    // must make no call at all.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        RecordingRenderer renderer;
        (mesh.get()->*way.way)(&renderer, 1);
        EXPECT_TRUE(renderer.calls().empty()) << "before the table is built";
    }
    mesh->init_subsets();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        {
            RecordingRenderer renderer;
            DrawLog log(renderer);
            (mesh.get()->*way.way)(&renderer, 1);
            EXPECT_EQ(drawing_calls(renderer), way.calls);
            // Index 1 is red in the order the materials were added. Just render_subset binds it,
            // so the other two log the same faces 2 to 5 with nothing bound.
            EXPECT_EQ(log.draws, std::vector<Draw>{subset_draw(way.bound, 2, 5)});
            EXPECT_EQ(mesh->get_mesh_data()->current_subset, nullptr);
        }
        // 0 is the unused material's subset, 3 the subset count.
        for (unsigned long i : {0ul, 3ul, ULONG_MAX}) {
            // ULONG_MAX is there because adding 1 to it wraps to 0: a range check written as i + 1
            // <= count would let it through.
            SCOPED_TRACE(i);
            RecordingRenderer renderer;
            (mesh.get()->*way.way)(&renderer, i);
            // The whole list must be empty, not just the drawing calls: the subset is checked
            // before its material or buffers are touched.
            EXPECT_TRUE(renderer.calls().empty());
        }
    }
}

}  // namespace
