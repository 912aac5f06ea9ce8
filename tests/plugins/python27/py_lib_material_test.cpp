// The material module on a headless window: a material made from Python holds the GPU program
// and the textures given to it, reads 0 for a program it lacks, and binds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/foundation/node_type.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/material.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "plugins/python27/py_lib_material.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_lib_material_test {

using py_outcome::outcome_of;

// The usage text of each row, "" for the rows named nowhere in `docs`.
void expect_docs(const PyMethodDef* rows, const std::map<std::string, std::string>& docs)
{
    // Counts the rows found in `docs`. Compared with its size at the end, it catches an entry that
    // names no row: with six entries and one misspelt, only five are found.
    size_t documented = 0;
    // The table has no length of its own; a row with a null name ends it.
    for (const PyMethodDef* row = rows; row->ml_name; ++row) {
        const auto found = docs.find(row->ml_name);
        documented += found != docs.end();
        EXPECT_EQ(row->ml_doc, found != docs.end() ? found->second : "") << row->ml_name;
    }
    EXPECT_EQ(documented, docs.size());
}

// Builds one empty material from Python and finds the same object on the engine's side, so that a
// test can drive it by script and count its textures directly.
class PyLibMaterialTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        // The window owns the texture; the material holds references of its own.
        int texture_id = 0;
        // The id given back here is pasted into the script below as `t`, so the texture has to
        // exist before that script runs.
        ASSERT_EQ(qoz_texture_create_2d(0, &texture_id, 2, 2, vyk::PIXEL_FORMAT_RGBA_U8, false),
                  1);
        // The script's own assert makes run fail when an id is 0, which stops the test here
        // instead of in a later call.
        ASSERT_TRUE(python_test::run(
            "import kq_material, kq_gpu_program\n"
            "t = " + std::to_string(texture_id) + "\n"
            "prog = kq_gpu_program.create_v2('plain', '''#version 150\n"
            "in vec4 qoz3d_Position;\nvoid main() { gl_Position = qoz3d_Position; }\n''', "
            "'''#version 150\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n''')\n"
            "mat = kq_material.create()\n"
            "assert prog != 0 and mat != 0\n"));
        // Ids are plain integers in Python, so the repr of `mat` is decimal text that stoi can
        // read.
        material = qoz::capi::node_as<vyk::Material>(
            0, std::stoi(python_test::global_repr("mat")), vyk::NODE_TYPE_MATERIAL);
        ASSERT_NE(material, nullptr);
    }

    vyk::Material* material = nullptr;
};

TEST_F(PyLibMaterialTest, AMaterialHoldsItsProgramAndTextures)
{
    // The rows run in order on one material and build on each other. Adding `t` gives 1, the
    // unknown id t + 999 leaves 1, adding `t` again gives 2, and one removal gives 1.
    const struct {
        const char* call;
        const char* outcome;
        // Textures held after the call. Calls with an unknown id also give None, so only this
        // number shows that they changed nothing.
        unsigned long textures;
    } cases[] = {
        {"kq_material.get_gpu_program(mat)", "0", 0},
        {"kq_material.set_gpu_program(mat, prog)", "None", 0},
        {"kq_material.get_gpu_program(mat) == prog", "True", 0},
        {"kq_material.add_texture(mat, t)", "None", 1},
        {"kq_material.add_texture(mat, t + 999)", "None", 1},
        {"kq_material.add_texture(mat, t)", "None", 2},
        {"kq_material.bind(mat)", "None", 2},
        {"kq_material.remove_texture(mat, t)", "None", 1},
        {"kq_material.remove_texture(mat + 999, t)", "None", 1},
        {"kq_material.get_gpu_program(mat + 999)", "0", 1},
        {"kq_material.set_gpu_program(mat, 0)", "None", 1},
        {"kq_material.get_gpu_program(mat)", "0", 1},
        {"kq_material.create(1)", "TypeError: function takes exactly 0 arguments (1 given)", 1},
        {"kq_material.bind()", "TypeError: function takes exactly 1 argument (0 given)", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
        EXPECT_EQ(material->get_num_textures(), c.textures) << c.call;
    }
}

TEST(PyLibMaterialDocs, TheUsageTextsAreThoseOfTheirRows)
{
    expect_docs(qoz::PyLibQozMaterial::ROWS, {
        {"create", "() - Creates a material."},
        {"bind",
         "(material_id) - Bind the material to the renderer: textures and gpu programs are "
         "bound."},
        {"set_gpu_program",
         "(material_id, gpu_program_id) - Sets the GPU program of the material."},
        {"get_gpu_program", "(material_id) - Gets the GPU program of the material."},
        {"add_texture", "(material_id, texture_id) - Adds a texture to the material."},
        {"remove_texture", "(material_id, texture_id) - Removes a texture from the material."},
    });
}

}  // namespace py_lib_material_test
