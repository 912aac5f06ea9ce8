// The object module on a headless window: its methods in table order, transforms read back as
// floats, the copied transform, zeros for ids that name nothing, materials by index, vertex
// edits that reach a child mesh, flags read as "not 0", drawing with a program, and bad
// arguments that leave the object untouched. The drawing aids and the OpenGL 2 states are
// tested in both languages in tests/host/script_docs/object_test.cpp.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/object.h"
#include "host/capi/capi_material.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_texture.h"
#include "host/core/window_3d.h"
#include "plugins/python27/py_bind.h"
#include "plugins/python27/py_lib_object.h"
#include "plugins/python27/py_lib_registry.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_doc_texts.h"

namespace py_lib_object_test {

using py_outcome::outcome_of;
using qoz::py_fn;
using qoz::py_fn_creator;
using qoz::binding::CurrentWindow;

// What the tests make and read besides the object module, straight from the script API: meshes
// to edit, materials, the parent-child link, and a mesh's vertices read back.
PyMethodDef HELPER_ROWS[] = {
    {"quad", py_fn_creator<QOZ_C_Mesh_Create_Quad, CurrentWindow>, METH_VARARGS, ""},
    {"box", py_fn_creator<QOZ_C_Mesh_Create_Box, CurrentWindow>, METH_VARARGS, ""},
    {"material", py_fn_creator<qoz_material_create, CurrentWindow>, METH_VARARGS, ""},
    {"add_child", py_fn<qoz_node_add_child>, METH_VARARGS, ""},
    {"vertex", py_fn<qoz_mesh_get_vertex_position>, METH_VARARGS, ""},
    {"normal", py_fn<qoz_mesh_get_vertex_normal>, METH_VARARGS, ""},
    {"set_normal", py_fn<qoz_mesh_set_vertex_normal>, METH_VARARGS, ""},
    {"colour", py_fn<qoz_mesh_get_vertex_color>, METH_VARARGS, ""},
    {"face", py_fn<qoz_mesh_get_face_indexes>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

// near(a, b): two sequences of numbers agree within 1e-4.
const char* const PYTHON_HELPERS =
    "import kq_object, objtest_mesh as mesh\n"
    "def near(a, b):\n"
    "    return len(a) == len(b) and all(abs(x - y) <= 1e-4 for x, y in zip(a, b))\n";

bool register_helpers()
{
    PyGILState_STATE state = PyGILState_Ensure();
    const bool registered = qoz::QOZ_Python_Register_lib("objtest_", "mesh", HELPER_ROWS);
    PyGILState_Release(state);
    return registered && python_test::run(PYTHON_HELPERS);
}

struct Case {
    const char* call;
    const char* outcome;
};

void expect_cases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

// Runs Python `code`, failing the test with the code when it raised.
void expect_runs(const std::string& code) { EXPECT_TRUE(python_test::run(code)) << code; }

// The int a Python expression gives.
int int_of(const std::string& expression) { return std::atoi(outcome_of(expression).c_str()); }

class PyLibObjectTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_TRUE(register_helpers());
    }

    vyk::Object* object_named(const char* global)
    {
        return window->fetch_VYK_object(int_of(global));
    }
};

// ---- The table ----

const PyMethodDef* row_named(const std::string& name)
{
    for (const PyMethodDef* row = qoz::PyLibQozObject::ROWS; row->ml_name; ++row)
        if (name == row->ml_name)
            return row;
    return nullptr;
}

TEST_F(PyLibObjectTest, MethodsCarryTheirTextsAndSecondNamesShareAMethod)
{
    int empty_docs = 0;
    for (const PyMethodDef* row = qoz::PyLibQozObject::ROWS; row->ml_name; ++row)
        empty_docs += row->ml_doc[0] == '\0' ? 1 : 0;
    EXPECT_EQ(empty_docs, 20);

    // Second names share the first name's method.
    using Names = std::pair<const char*, const char*>;
    const Names shared[] = {{"setpos", "set_position"},
                            {"getpos", "get_position"},
                            {"smooth_vertices_normal", "average_vertices_normal"}};
    for (const auto& [second, first] : shared) {
        ASSERT_NE(row_named(second), nullptr);
        EXPECT_EQ(row_named(second)->ml_meth, row_named(first)->ml_meth) << second;
    }
    EXPECT_STREQ(row_named("add_material")->ml_doc,
                 "(object_id, material_id) - Adds a material to an object.");
    EXPECT_STREQ(row_named("create")->ml_doc,
                 "() - Create a minimal object that can be rendered with a tripod (its local "
                 "space).");
    EXPECT_STREQ(row_named("get_orientation")->ml_doc,
                 "(object_id) - Gets the relative orientation (quaternion: x, y, z,w).");
    EXPECT_STREQ(row_named("use_gl2_vertex_array")->ml_doc, row_named("use_opengl21")->ml_doc);
    // Scripts read each function's description instead.
    for (const char* name : {"add_material", "create", "get_orientation", "use_opengl21"})
        EXPECT_EQ(py_doc_texts::doc_of("object", name), py_doc_texts::described("object", name))
            << name;
}

// ---- Creating and placing ----

TEST_F(PyLibObjectTest, CreatedObjectsArePlacedAndReadBackAsFloats)
{
    expect_runs("a = kq_object.create()\n"
                "b = kq_object.create()\n");
    expect_cases({
        {"type(a) is int and a > 0 and b != a", "True"},
        {"kq_object.setpos(a, 1, 2, 3)", "None"},
        {"kq_object.get_position(a)", "(1.0, 2.0, 3.0)"},
        {"kq_object.set_position(a, 4, 5.5, 6)", "None"},
        {"kq_object.getpos(a)", "(4.0, 5.5, 6.0)"},
        {"kq_object.get_absolute_position(a)", "(4.0, 5.5, 6.0)"},
        {"kq_object.set_position(b, 4, 5.5 + 3, 6 + 4)", "None"},
        {"kq_object.get_distance(a, b)", "5.0"},
        // The plane through the object with the world Y axis as its normal.
        {"kq_object.get_plane_equation(a)", "(0.0, 1.0, 0.0, -5.5)"},
        {"kq_object.create(1)", "TypeError: function takes exactly 0 arguments (1 given)"},
    });
    const vyk::Object* a = object_named("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->get_position().y, 5.5f);
}

// Euler angles in degrees, quaternions as (x, y, z, w), and the two ways of ordering the
// transform: rotated first, the position turns with the object.
TEST_F(PyLibObjectTest, OrientationsAndScalesReachTheTransform)
{
    expect_runs("o = kq_object.create()\n"
                "kq_object.set_euler_angles(o, 0, 90, 0)\n"
                "e = kq_object.create()\n"
                "kq_object.set_euler_angles(e, 0, 30, 0)\n"
                "S = 0.5 ** 0.5\n"
                "q = kq_object.create()\n"
                "kq_object.set_orientation(q, 0, S, 0, S)\n");
    expect_cases({
        {"near(kq_object.get_orientation_euler_angles(e), (0, 30, 0))", "True"},
        {"near(kq_object.get_absolute_orientation_euler_angles(e), (0, 30, 0))", "True"},
        {"near(kq_object.get_orientation(q), (0, S, 0, S))", "True"},
        {"near(kq_object.get_absolute_orientation(q), (0, S, 0, S))", "True"},
        // Both quarter turns about Y take the Z axis to +X or -X alike.
        {"near(kq_object.get_orientation_vector_z(q), kq_object.get_orientation_vector_z(o))",
         "True"},
        {"round(abs(kq_object.get_orientation_vector_z(o)[0]), 4)", "1.0"},
    });
    // The orientation that turns +X into +Y takes the X axis onto Y.
    expect_runs("v = kq_object.create()\n"
                "kq_object.set_orientation_v2(v, 1, 0, 0, 0, 1, 0)\n");
    EXPECT_EQ(outcome_of("near(kq_object.get_orientation_vectors(v)[0:3], (0, 1, 0))"), "True");

    expect_runs("t = kq_object.create()\n"
                "kq_object.set_position(t, 1, 0, 0)\n"
                "kq_object.set_euler_angles(t, 0, 0, 90)\n"
                "kq_object.set_transform_order(t, 0)\n"
                "first = kq_object.get_absolute_position(t)\n"
                "kq_object.set_transform_order(t, 1)\n"
                "second = kq_object.get_absolute_position(t)\n");
    expect_cases({
        {"near(first, (1, 0, 0))", "True"},
        {"near(second, (0, 1, 0)) or near(second, (0, -1, 0))", "True"},
    });

    // The scale goes into the matrix; the matrix scale multiplies it in place, translation
    // included, and leaves the position value alone.
    expect_runs("s = kq_object.create()\n"
                "kq_object.set_position(s, 0, 2, 0)\n"
                "kq_object.set_scale(s, 3, 3, 3)\n");
    vyk::Object* s = object_named("s");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->get_transform_float_ptr()[0], 3.0f);
    expect_runs("kq_object.transform_update_scale(s, 2, 2, 2)");
    EXPECT_FLOAT_EQ(s->get_transform_float_ptr()[0], 6.0f);
    EXPECT_FLOAT_EQ(s->get_transform_float_ptr()[13], 4.0f);
    EXPECT_EQ(outcome_of("kq_object.get_position(s)"), "(0.0, 2.0, 0.0)");
}

// The script names the source first: B takes A's transform, A keeps its own.
TEST_F(PyLibObjectTest, CopyTransformMovesTheSecondObjectOntoTheFirst)
{
    expect_runs("A = kq_object.create()\n"
                "B = kq_object.create()\n"
                "kq_object.set_position(A, 1, 2, 3)\n"
                "kq_object.set_euler_angles(A, 0, 90, 0)\n"
                "kq_object.set_position(B, -5, 0, 0)\n"
                "a_before = kq_object.get_absolute_orientation_vectors(A)\n"
                "kq_object.copy_transform(A, B)\n");
    expect_cases({
        {"kq_object.get_absolute_position(B)", "(1.0, 2.0, 3.0)"},
        {"near(kq_object.get_absolute_orientation_vectors(B), a_before)", "True"},
        {"kq_object.get_absolute_position(A)", "(1.0, 2.0, 3.0)"},
        {"kq_object.get_position(A)", "(1.0, 2.0, 3.0)"},
        {"near(kq_object.get_absolute_orientation_vectors(A), a_before)", "True"},
    });
    const vyk::Object* b = object_named("B");
    ASSERT_NE(b, nullptr);
    const float* m = const_cast<vyk::Object*>(b)->get_transform_float_ptr();
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);

    // Either id naming nothing leaves B where it is.
    expect_runs("kq_object.set_position(B, -5, 0, 0)\n"
                "kq_object.copy_transform(999, B)\n"
                "kq_object.copy_transform(B, 999)\n");
    EXPECT_EQ(outcome_of("kq_object.get_absolute_position(B)"), "(-5.0, 0.0, 0.0)");
    EXPECT_EQ(outcome_of("kq_object.copy_transform(A)"),
              "TypeError: function takes exactly 2 arguments (1 given)");
}

// A child under a turned parent: the absolute getters go through the parent, the relative
// ones do not, and each Z-axis getter gives the last three of its nine axis values.
TEST_F(PyLibObjectTest, TheZAxisGettersGiveTheLastThreeOfTheAxisVectors)
{
    expect_runs("parent = kq_object.create()\n"
                "child = kq_object.create()\n"
                "mesh.add_child(parent, child)\n"
                "kq_object.set_euler_angles(parent, 0, 90, 0)\n"
                "kq_object.set_position(parent, 10, 0, 0)\n"
                "kq_object.set_euler_angles(child, 30, 0, 0)\n"
                "kq_object.set_position(child, 0, 0, 1)\n");
    expect_cases({
        {"len(kq_object.get_orientation_vectors(child))", "9"},
        {"kq_object.get_orientation_vectors(child)[6:] == "
         "kq_object.get_orientation_vector_z(child)",
         "True"},
        {"kq_object.get_absolute_orientation_vectors(child)[6:] == "
         "kq_object.get_absolute_orientation_vector_z(child)",
         "True"},
        {"near(kq_object.get_orientation_vector_z(child), "
         "kq_object.get_absolute_orientation_vector_z(child))",
         "False"},
        {"kq_object.get_position(child)", "(0.0, 0.0, 1.0)"},
        {"near(kq_object.get_absolute_position(child), (11, 0, 0))", "True"},
        {"len(kq_object.get_absolute_orientation(child))", "4"},
        {"near(kq_object.get_absolute_orientation(child), kq_object.get_orientation(child))",
         "False"},
    });
}

// The mode says how the parent's matrix combines with the child's: before it (the world
// matrix), after it, or alone.
TEST_F(PyLibObjectTest, TheAbsoluteUpdateModeSaysHowTheParentsMatrixCombines)
{
    expect_runs("parent = kq_object.create()\n"
                "child = kq_object.create()\n"
                "mesh.add_child(parent, child)\n"
                "kq_object.set_position(parent, 10, 0, 0)\n"
                "kq_object.set_scale(parent, 2, 2, 2)\n"
                "kq_object.set_position(child, 1, 2, 3)\n");
    const Case cases[] = {
        {"kq_object.get_absolute_position(child)", "(12.0, 4.0, 6.0)"},
        {"kq_object.set_absolute_transform_update_mode(child, 1)", "None"},
        {"kq_object.get_absolute_position(child)", "(11.0, 2.0, 3.0)"},
        {"kq_object.set_absolute_transform_update_mode(child, 2)", "None"},
        {"kq_object.get_absolute_position(child)", "(10.0, 0.0, 0.0)"},
        {"kq_object.set_absolute_transform_update_mode(child, 0)", "None"},
        {"kq_object.get_absolute_position(child)", "(12.0, 4.0, 6.0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

// ---- Ids that name nothing ----

TEST_F(PyLibObjectTest, AnIdThatNamesNothingGivesZerosAndNone)
{
    expect_runs("o = kq_object.create()\n");
    const std::string three = "(0.0, 0.0, 0.0)";
    const std::string four = "(0.0, 0.0, 0.0, 0.0)";
    const std::string nine = "(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)";
    const struct {
        const char* call;
        std::string outcome;
    } cases[] = {
        {"get_position(999)", three},
        {"getpos(999)", three},
        {"get_absolute_position(999)", three},
        {"get_orientation(999)", four},
        {"get_absolute_orientation(999)", four},
        {"get_orientation_euler_angles(999)", three},
        {"get_absolute_orientation_euler_angles(999)", three},
        {"get_orientation_vectors(999)", nine},
        {"get_absolute_orientation_vectors(999)", nine},
        {"get_orientation_vector_z(999)", three},
        {"get_absolute_orientation_vector_z(999)", three},
        {"get_plane_equation(999)", four},
        {"get_distance(999, o)", "0.0"},
        {"get_distance(o, 999)", "0.0"},
        {"get_material(999, 0)", "0"},
        {"get_num_materials(999)", "0"},
        {"get_num_vertices(999)", "0"},
        {"get_num_vertices_v2(999)", "0"},
        {"get_num_faces(999)", "0"},
        {"get_num_faces_v2(999)", "0"},
        {"bounding_volume_get_center_radius(999)", four},
        {"bounding_volume_get_size(999)", three},
        {"set_position(999, 1, 2, 3)", "None"},
        {"copy_transform(999, 998)", "None"},
        {"render(999)", "None"},
        {"display_tripod(999, 1, 1, 1)", "None"},
        {"set_grid_params(999, 1, 1, 4, 4, 1, 1)", "None"},
        {"set_automatic_uniform_state(999, 1, 'camera')", "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(std::string("kq_object.") + c.call), c.outcome) << c.call;
}

// ---- Materials ----

TEST_F(PyLibObjectTest, MaterialsAreFoundByIndexAndIndexesPastThemGiveZero)
{
    expect_runs("o = kq_object.create()\n"
                "m1 = mesh.material()\n"
                "m2 = mesh.material()\n");
    expect_cases({
        {"m1 > 0 and m2 > 0", "True"},
        {"kq_object.add_material(o, 999)", "None"},
        {"kq_object.get_num_materials(o)", "0"},
        {"kq_object.get_material(o, 0)", "0"},
        {"kq_object.add_material(o, m1)", "None"},
        {"kq_object.add_material(o, m2)", "None"},
        {"kq_object.get_num_materials(o)", "2"},
        {"kq_object.get_material(o, 0) == m1", "True"},
        {"kq_object.get_material(o, 1) == m2", "True"},
        {"kq_object.get_material(o, kq_object.get_num_materials(o))", "0"},
        // -1 reaches the object as 2^32 - 1, far past its materials.
        {"kq_object.get_material(o, -1)", "0"},
        {"kq_object.get_material(o, 2**40)",
         "OverflowError: signed integer is greater than maximum"},
        {"kq_object.set_materials_texture_unit_offset(o, 2)", "None"},
        // "I" takes any int modulo 2^32, a negative one included.
        {"kq_object.set_materials_texture_unit_offset(o, -1)", "None"},
        {"kq_object.set_materials_texture_unit_offset(o, 'a')",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"kq_object.remove_material(o, m1)", "None"},
        {"kq_object.get_num_materials(o)", "1"},
        {"kq_object.get_material(o, 0) == m2", "True"},
        {"kq_object.remove_all_materials(o)", "None"},
        {"kq_object.get_num_materials(o)", "0"},
    });
}

// The offset ("I") reaches each material of the object: its texture binds on that unit.
TEST_F(PyLibObjectTest, TheTextureUnitOffsetMovesTheMaterialsTextures)
{
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 2, 2, 3, false), 1);
    expect_runs("o = kq_object.create()\n"
                "m = mesh.material()\n"
                "kq_object.add_material(o, m)\n");
    const int material = int_of("m");
    ASSERT_EQ(qoz_material_add_texture(material, texture), 1);
    // The 2D texture bound on each of the first units after the material was bound.
    const auto bound_units = [material](const std::string& code) {
        EXPECT_TRUE(python_test::run(code)) << code;
        std::vector<bool> bound;
        for (GLenum unit = 0; unit < 4; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        EXPECT_EQ(qoz_material_bind(0, material), 1);
        for (GLenum unit = 0; unit < 4; ++unit) {
            GLint name = 0;
            glActiveTexture(GL_TEXTURE0 + unit);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
            bound.push_back(name != 0);
        }
        glActiveTexture(GL_TEXTURE0);
        return bound;
    };
    EXPECT_EQ(bound_units(""), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(bound_units("kq_object.set_materials_texture_unit_offset(o, 3)"),
              (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(bound_units("kq_object.set_materials_texture_unit_offset(999, 1)"),
              (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(bound_units("kq_object.set_materials_texture_unit_offset(o, 2.7)"),
              (std::vector<bool>{false, false, true, false}));
}

// ---- Geometry ----

// A parent without geometry and two child meshes: the _v2 counts add the children's.
TEST_F(PyLibObjectTest, CountsOfV2AddTheChildrensGeometry)
{
    expect_runs("parent = kq_object.create()\n"
                "quad = mesh.quad(1, 1)\n"
                "box = mesh.box(1, 1, 1, 1, 1, 1)\n"
                "mesh.add_child(parent, quad)\n"
                "mesh.add_child(parent, box)\n"
                "nq, nb = kq_object.get_num_vertices(quad), kq_object.get_num_vertices(box)\n"
                "fq, fb = kq_object.get_num_faces(quad), kq_object.get_num_faces(box)\n");
    expect_cases({
        {"(nq, fq)", "(4, 2)"},
        {"type(nq) is int and nb > nq and fb > fq", "True"},
        {"(kq_object.get_num_vertices(parent), kq_object.get_num_faces(parent))", "(0, 0)"},
        {"kq_object.get_num_vertices_v2(parent) == nq + nb", "True"},
        {"kq_object.get_num_faces_v2(parent) == fq + fb", "True"},
        {"kq_object.get_num_vertices_v2(quad) == nq", "True"},
    });
}

// edit_case(edit, read, expect, spoil): a parent object with a 2 x 1 quad as its child; edit(id)
// runs the edit, read(child) gives what it changes of vertex 1, expect maps the values read
// first to those wanted after edit(parent). Before that, spoil(child) may set the values off,
// and an unknown id must change nothing.
const char* const EDIT_CASE =
    "def edit_case(edit, read, expect, spoil=None):\n"
    "    parent = kq_object.create()\n"
    "    child = mesh.quad(2, 1)\n"
    "    mesh.add_child(parent, child)\n"
    "    before = read(child)\n"
    "    if spoil:\n"
    "        spoil(child)\n"
    "    spoilt = read(child)\n"
    "    edit(999)\n"
    "    assert near(read(child), spoilt), 'an unknown id changed %r' % (spoilt,)\n"
    "    edit(parent)\n"
    "    after, want = read(child), expect(*before)\n"
    "    assert near(after, want), '%r became %r, not %r' % (before, after, want)\n"
    "S = 0.5 ** 0.5\n"
    "def vertex(id): return mesh.vertex(id, 1)[:3]\n"
    "def normal(id): return mesh.normal(id, 1)\n"
    "def normal_size(id): return tuple(abs(v) for v in mesh.normal(id, 1))\n"
    "def colour(id): return mesh.colour(id, 1)\n"
    "def face(id): return mesh.face(id, 1)\n"
    "def spoil_normals(id):\n"
    "    for k in range(4):\n"
    "        mesh.set_normal(id, k, 0.6, 0.8, 0)\n";

TEST_F(PyLibObjectTest, VertexEditsThroughAParentReachItsChildMesh)
{
    ASSERT_TRUE(python_test::run(EDIT_CASE));
    const struct {
        const char* edit;    // a call of the module on `id`
        const char* read;    // vertex, normal, normal_size, colour or face
        const char* expect;  // of x, y, z, w: the values read before
        const char* spoil;   // of id, or None
    } cases[] = {
        // A quarter turn about +Z, as a quaternion and as Euler angles, takes (x, y) to (-y, x).
        {"translate_vertices_position(id, 1, 0, 0)", "vertex", "x + 1, y, z", "None"},
        {"scale_vertices_position(id, 2, 3, 4)", "vertex", "2 * x, 3 * y, 4 * z", "None"},
        {"rotate_vertices_position(id, 0, 0, S, S)", "vertex", "-y, x, z", "None"},
        {"rotate_vertices_position_euler_xyz(id, 0, 0, 90)", "vertex", "-y, x, z", "None"},
        {"set_vertices_color(id, 0.25, 0.5, 0.75, 1)", "colour", "0.25, 0.5, 0.75, 1", "None"},
        {"flip_vertex_normals(id)", "normal", "-x, -y, -z", "None"},
        // Each face keeps its middle index and swaps the other two.
        {"flip_faces(id)", "face", "z, y, x", "None"},
        // Which side the quad's normals point to is the mesh's own matter.
        {"compute_faces_normal(id)", "normal_size", "x, y, z", "spoil_normals"},
        {"compute_vertices_normal(id)", "normal_size", "x, y, z",
         "lambda id: (kq_object.compute_faces_normal(id), spoil_normals(id))"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(python_test::run(std::string("edit_case(lambda id: kq_object.") + c.edit +
                                     ", " + c.read + ", lambda x, y, z, w=None: (" + c.expect +
                                     "), " + c.spoil + ")"))
            << c.edit << ": " << py_outcome::global_text("_outcome");
}

// A box's corners are shared by vertices of several faces, each with its face's axis as
// normal: averaged, the vertices at one place share one normal that leans off every axis.
const char* const SMOOTH_BOX =
    "def smooth_box(smooth):\n"
    "    parent = kq_object.create()\n"
    "    box = mesh.box(2, 2, 2, 1, 1, 1)\n"
    "    mesh.add_child(parent, box)\n"
    "    first = mesh.normal(box, 0)\n"
    "    assert sum(abs(v) for v in first) == 1\n"
    "    smooth(999, 0.01)\n"
    "    assert near(mesh.normal(box, 0), first), 'an unknown id changed nothing'\n"
    "    smooth(parent, 0.01)\n"
    "    n = kq_object.get_num_vertices(box)\n"
    "    for k in range(n):\n"
    "        nk = mesh.normal(box, k)\n"
    "        assert all(abs(v) > 0.1 for v in nk), nk\n"
    "        for j in range(k + 1, n):\n"
    "            if near(mesh.vertex(box, j), mesh.vertex(box, k)):\n"
    "                assert near(mesh.normal(box, j), nk), (k, j)\n";

TEST_F(PyLibObjectTest, AveragedNormalsOfABoxAgreeAtEachCorner)
{
    ASSERT_TRUE(python_test::run(SMOOTH_BOX));
    for (const char* row : {"average_vertices_normal", "smooth_vertices_normal"})
        EXPECT_TRUE(python_test::run(std::string("smooth_box(kq_object.") + row + ")")) << row;
}

// The box is set by its corners; its absolute centre goes with the object.
TEST_F(PyLibObjectTest, TheBoundingVolumeFollowsItsBoxAndTheObject)
{
    expect_runs("o = kq_object.create()\n"
                "kq_object.set_position(o, 5, 0, 0)\n"
                "kq_object.bounding_volume_set_aabb_min(o, -1, -2, -3)\n"
                "kq_object.bounding_volume_set_aabb_max(o, 1, 2, 3)\n"
                "kq_object.bounding_volume_update(o, 0)\n"
                "q = mesh.quad(2, 2)\n"
                "kq_object.set_position(q, 0, 7, 0)\n"
                "kq_object.bounding_volume_update(q, 1)\n");
    expect_cases({
        {"kq_object.bounding_volume_get_size(o)", "(2.0, 4.0, 6.0)"},
        {"kq_object.bounding_volume_get_center_radius(o)[:3]", "(5.0, 0.0, 0.0)"},
        {"kq_object.bounding_volume_get_size(q)[:2]", "(2.0, 2.0)"},
        {"kq_object.bounding_volume_get_center_radius(q)[:3]", "(0.0, 7.0, 0.0)"},
        {"kq_object.bounding_volume_get_center_radius(q)[3] > 1", "True"},
        {"kq_object.bounding_volume_set_radius(o, 0.25)", "None"},
        {"kq_object.bounding_volume_update(o, 0)", "None"},
        {"kq_object.bounding_volume_get_center_radius(o)[3]", "0.25"},
    });
}

// ---- Flags ----

// Each flag is set through the parent and checked on its child mesh: any int but 0 is on.
TEST_F(PyLibObjectTest, FlagsAreOnForAnyIntButZero)
{
    const struct {
        const char* call;  // on `parent`
        bool generic_attribs, fixed_matrices;
    } cases[] = {
        {"use_gl2_vertex_array(parent, 2)", false, true},
        {"use_opengl21(parent, -1)", false, true},
        {"use_opengl21(parent, 0.5)", true, false},
        {"use_fixed_mvp_matrices(parent, 7)", true, true},
        {"use_fixed_mvp_matrices(parent, 0)", true, false},
        {"use_opengl21(999, 1)", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(python_test::run("parent = kq_object.create()\n"
                                     "child = mesh.quad(1, 1)\n"
                                     "mesh.add_child(parent, child)\n"
                                     "kq_object.use_opengl21(parent, 0)\n"
                                     "kq_object." +
                                     std::string(c.call)));
        vyk::Object* child = object_named("child");
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->get_use_generic_vertex_attribs_state(), c.generic_attribs);
        EXPECT_EQ(child->get_use_fixed_mvp_matrices_state(), c.fixed_matrices);
    }
    expect_runs("o = kq_object.create()\n"
                "kq_object.set_display_tripod_state(o, 3)\n"
                "kq_object.set_display_grid_state(o, -2)\n");
    vyk::Object* o = object_named("o");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->get_display_tripod_state());
    EXPECT_TRUE(o->get_display_grid_state());
    expect_runs("kq_object.set_display_tripod_state(o, 0)");
    EXPECT_FALSE(o->get_display_tripod_state());
}

// ---- Bad arguments ----

// Every failed parse raises the parser's exception and leaves the object where it was.
TEST_F(PyLibObjectTest, BadArgumentsRaiseAndLeaveTheObjectAlone)
{
    expect_runs("o = kq_object.create()\n"
                "kq_object.set_position(o, 1, 2, 3)\n");
    expect_cases({
        {"kq_object.set_position(o, 7, 7)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
        {"kq_object.set_position(o, 7, 7, 7, 7)",
         "TypeError: function takes exactly 4 arguments (5 given)"},
        {"kq_object.set_position(str(o), 7, 7, 7)",
         "TypeError: 'str' object cannot be interpreted as an integer"},
        {"kq_object.set_position(None, 7, 7, 7)",
         "TypeError: 'NoneType' object cannot be interpreted as an integer"},
        {"kq_object.set_position(o, 7, 7, '7')", "TypeError: must be real number, not str"},
        {"kq_object.set_position(2**40, 7, 7, 7)",
         "OverflowError: signed integer is greater than maximum"},
        {"kq_object.setpos(o, 7, None, 7)", "TypeError: must be real number, not NoneType"},
        {"kq_object.get_position(o)", "(1.0, 2.0, 3.0)"},
        // A float for an id is truncated toward zero.
        {"kq_object.set_position(o + 0.9, 4, 5, 6)", "None"},
        {"kq_object.get_position(o)", "(4.0, 5.0, 6.0)"},
        {"kq_object.get_position()", "TypeError: function takes exactly 1 argument (0 given)"},
        {"kq_object.set_automatic_uniform_state(o, 1, b'camera')",
         "TypeError: argument 3 must be str, not bytes"},
        {"kq_object.set_automatic_uniform_state(o, 1, 'cam\\0era')",
         "ValueError: embedded null character"},
        {"kq_object.set_automatic_uniform_state(o, 1)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
        {"kq_object.set_grid_params(o, 1, 1, 4, 4, 1)",
         "TypeError: function takes exactly 7 arguments (6 given)"},
        {"kq_object.display_tripod(o, 1, 1)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
    });
}

// Each row form of the module, run 10,000 times, given back and failing: no block and no
// reference to None is left behind.
TEST_F(PyLibObjectTest, RepeatedCallsKeepNothing)
{
    expect_runs("o = kq_object.create()\n"
                "p = kq_object.create()\n" +
                python_test::growth_over_calls(
                    "    (kq_object.copy_transform, o, p),\n"
                    "    (kq_object.copy_transform, o),\n"
                    "    (kq_object.get_orientation_vectors, o),\n"
                    "    (kq_object.get_absolute_orientation_vector_z, o),\n"
                    "    (kq_object.get_absolute_orientation, 999),\n"
                    "    (kq_object.get_material, o, -1),\n"
                    "    (kq_object.get_num_vertices_v2, o),\n"
                    "    (kq_object.get_distance, o, p),\n"
                    "    (kq_object.set_materials_texture_unit_offset, o, -1),\n"
                    "    (kq_object.set_automatic_uniform_state, o, 1, 'camera'),\n"
                    "    (kq_object.set_automatic_uniform_state, o, 1, b'camera'),\n"
                    "    (kq_object.set_position, o, 1, 2, 'x'),\n"
                    "    (kq_object.create, 1),\n"));
    EXPECT_LE(std::abs(int_of("block_growth")), 8);
    EXPECT_LE(std::abs(int_of("none_growth")), 2);
}

}  // namespace py_lib_object_test
