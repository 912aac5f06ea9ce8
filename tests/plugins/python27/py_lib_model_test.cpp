// The model module on a headless window: an OBJ file written here loads through the OBJ
// loader's row and the row that asks every loader and is drawn where its vertices put it,
// files that cannot be loaded and the loaders that are absent give 0, the textures its
// material names load from the scene's folder, and load_textures takes two arguments only.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "core/engine/kernel.h"
#include "core/foundation/node_type.h"
#include "core/mesh/model.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_renderer.h"
#include "host/core/core_3d.h"
#include "plugins/python27/py_lib_model.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/support/image_encoders.h"

namespace py_lib_model_test {

using py_outcome::outcome_of;

// The usage text of each row, "" for the rows named nowhere in `docs`.
void expect_docs(const PyMethodDef* rows, const std::map<std::string, std::string>& docs)
{
    size_t documented = 0;
    for (const PyMethodDef* row = rows; row->ml_name; ++row) {
        const auto found = docs.find(row->ml_name);
        documented += found != docs.end();
        EXPECT_EQ(row->ml_doc, found != docs.end() ? found->second : "") << row->ml_name;
    }
    EXPECT_EQ(documented, docs.size());
}

const char* const MVP_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "void main() { gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position; }\n";

// A unit square facing +z, centred at (-1.5, 0, 0), with the material library and material
// named.
std::string obj_square(const std::string& material)
{
    return "mtllib square.mtl\n"
           "v -2 -0.5 0\nv -1 -0.5 0\nv -1 0.5 0\nv -2 0.5 0\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
           "vn 0 0 1\n"
           "g square\nusemtl " + material + "\n"
           "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
}

// Materials live in a process-wide manager: each test names its own.
std::string unique_material(const char* stem)
{
    static int counter = 0;
    return std::string("py_model_") + stem + "_" + std::to_string(++counter);
}

class PyLibModelTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        vyk::Kernel::get()->load_core_loader3d_plugins();
        vyk::Kernel::get()->set_current_3d_obj_loader_name("ObjLoaderV1");
        const std::string material = unique_material("white");
        TempFolder::write(folder.path("square.obj"), obj_square(material));
        TempFolder::write(folder.path("square.mtl"), "newmtl " + material + "\nKd 1 1 1\n");
        // Binary bytes the OBJ reader does not take for an OBJ file by their name.
        TempFolder::write(folder.path("square.stl"), std::string(84, '\0'));
        // The globals stay in the interpreter the later tests share: none shadows a builtin
        // (a global `dir` broke the next test that listed a module).
        ASSERT_TRUE(python_test::run(
            "import kq_model, kq_camera, kq_gpu_program, kq_object\n"
            "folder = '" + folder.path("") + "'\n"
            "cam = kq_camera.create_persp(60, 64 / 48, 0.1, 100)\n"
            "kq_camera.set_position(cam, 0, 0, 5)\n"
            "kq_camera.set_lookat(cam, 0, 0, 0, 1)\n"
            "kq_camera.set_viewport(cam, 0, 0, 64, 48)\n"
            "prog = kq_gpu_program.create_v2('white', '''" + MVP_VERTEX_SHADER + "''', '''" +
            hosttest::solid_pixel_shader("1.0, 1.0, 1.0, 1.0") + "''')\n"
            "assert cam != 0 and prog != 0\n"));
    }

    static int global_int(const char* name) { return std::stoi(python_test::global_repr(name)); }

    // The model `m` drawn alone through the camera; the lit pixels.
    hosttest::PixelSet draw_m()
    {
        EXPECT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        EXPECT_EQ(QOZ_C_Renderer_ClearColorDepthBuffers(0, 0, 0, 0, 1, 1), 1);
        EXPECT_TRUE(python_test::run("kq_camera.bind(cam)\n"
                                     "kq_gpu_program.bind(prog)\n"
                                     "kq_object.render(m)\n"
                                     "kq_gpu_program.unbind(prog)\n"));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return hosttest::lit_pixels(WIDTH, HEIGHT);
    }

    TempFolder folder;
};

TEST_F(PyLibModelTest, AnObjFileLoadsAndIsDrawnWhereItsVerticesAre)
{
    for (const char* load : {"kq_model.create_from_file_loader_obj('square.obj', folder, folder)",
                             "kq_model.create_from_file('square.obj', folder, folder)"}) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(python_test::run(std::string("m = ") + load + "\nassert type(m) is int\n"));
        auto* model = qoz::capi::node_as<vyk::Model>(0, global_int("m"), vyk::NODE_TYPE_MODEL);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->get_num_children(), 1u);
        // At 5 units, a 60-degree view 48 pixels high: about 8 pixels a unit, the square's
        // centre near column 19 of the left half.
        const hosttest::PixelSet lit = draw_m();
        EXPECT_EQ(lit.count({19, 24}), 1u);
        EXPECT_EQ(lit.count({44, 24}), 0u);
        for (const auto& [x, y] : lit)
            EXPECT_LT(x, 32) << x << "," << y;
        EXPECT_GT(lit.size(), 40u);
        EXPECT_LT(lit.size(), 110u);
        EXPECT_EQ(outcome_of("kq_model.init_subsets(m)"), "None");
    }
}

// Files no loader reads, absent files and the loaders not present all give the id 0.
TEST_F(PyLibModelTest, ModelsThatCannotBeLoadedGiveZero)
{
    const char* const loads[] = {
        "kq_model.create_from_file_loader_obj('square.stl', folder, folder)",
        "kq_model.create_from_file_loader_obj('absent.obj', folder, folder)",
        "kq_model.create_from_file('absent.obj', folder, folder)",
        "kq_model.create_from_file_loader_stl('square.obj', folder, folder)",
        "kq_model.create_from_file('square.obj', folder + 'elsewhere/', folder)",
        "kq_model.create_from_file_loader_3ds('square.obj', folder, folder)",
        "kq_model.create_from_file_loader_fbx('square.obj', folder, folder)",
        "kq_model.create_from_file_loader_fbx_v2('square.obj', folder, folder, 'triangulate_off')",
        "kq_model.create_from_file_loader_assimp('square.obj', folder, folder)",
        "kq_model.create_from_file_loader_assimp_v2('square.obj', folder, folder, '')",
    };
    for (const char* load : loads)
        EXPECT_EQ(outcome_of(load), "0") << load;
    // An OBJ loader name that is none: the OBJ row finds no loader.
    EXPECT_EQ(outcome_of("kq_model.set_current_3d_obj_loader('NoSuchLoader')"), "None");
    EXPECT_EQ(outcome_of("kq_model.create_from_file_loader_obj('square.obj', folder, folder)"), "0");
    EXPECT_EQ(outcome_of("kq_model.set_current_3d_obj_loader('ObjLoaderV1')"), "None");
    EXPECT_NE(outcome_of("kq_model.create_from_file_loader_obj('square.obj', folder, folder)"), "0");
}

TEST_F(PyLibModelTest, LoadTexturesTakesTwoArgumentsAndLoadsThePicturesTheMaterialsName)
{
    ASSERT_EQ(mkdir(folder.path("scene").c_str(), 0700), 0);
    TempFolder::write(folder.path("scene/wall.png"), testimg::rgb_png_file(2, 2));
    const std::string textured = unique_material("textured");
    TempFolder::write(folder.path("square.mtl"),
                      "newmtl " + textured + "\nKd 1 1 1\nmap_Kd wall.png\n");
    TempFolder::write(folder.path("square.obj"), obj_square(textured));
    vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
    ASSERT_TRUE(core->init_script_directory(folder.path("scene/demo.xml").c_str()));
    ASSERT_TRUE(python_test::run("m = kq_model.create_from_file_loader_obj('square.obj', folder, "
                                 "folder)\nassert m != 0\n"));
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_model.load_textures(m, '', 0)",
         "TypeError: function takes exactly 2 arguments (3 given)"},
        {"kq_model.load_textures(m, '')", "1"},
        {"kq_model.load_textures(m + 999, '')", "0"},
        {"kq_model.load_textures(m)", "TypeError: function takes exactly 2 arguments (1 given)"},
        {"kq_model.create_from_file_loader_obj('square.obj', folder)",
         "TypeError: function takes exactly 3 arguments (2 given)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

TEST(PyLibModelDocs, TheUsageTextsAreThoseOfTheirRows)
{
    const std::string files = "(model_filename, model_directory, resource_directory) - ";
    const std::string with_options =
        "(model_filename, model_directory, resource_directory, pp_options) - ";
    expect_docs(qoz::PyLibQozModel::ROWS, {
        {"create_from_file", files + "Loads a 3d object filename and creates a model."},
        {"create_from_file_loader_3ds", files + "Loads a 3d object using the 3DS loader."},
        {"create_from_file_loader_assimp", files + "Loads a 3d object using the Assimp loader."},
        {"create_from_file_loader_assimp_v2",
         with_options + "Loads a 3d object using the Assimp loader."},
        {"create_from_file_loader_fbx", files + "Loads a 3d object using the FBX loader."},
        {"create_from_file_loader_fbx_v2",
         with_options + "Loads a 3d object using the FBX loader."},
        {"create_from_file_loader_obj", files + "Loads a 3d object using the OBJ loader."},
        {"create_from_file_loader_stl", files + "Loads a 3d object using the STL loader."},
        {"load_textures",
         "(model_id, texture_directory, is_absolute_path) - Loads all textures associated with "
         "the model. Once the model is loaded, you can load all textures using this function."},
    });
}

}  // namespace py_lib_model_test
