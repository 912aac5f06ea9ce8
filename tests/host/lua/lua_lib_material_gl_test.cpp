// The material library in a script state of a headless window: a material's GPU program, its
// textures and the units they are bound on, and ids that name nothing.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "core/foundation/pixel_format.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/capi/capi_gpu_program.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using hosttest::gl_proc;

// Runs material scripts against one real texture and one real GPU program, whose ids SetUp
// publishes as the Lua globals tex and prog. Results are checked through the library's getters and
// through OpenGL itself: the current program, and the texture names bound on the first units. Ids
// and OpenGL names are different numbers, so scripts use the published ids while the unit checks
// use texture_name.
class LuaLibMaterialGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        // Must come before the next line, because texture is null until this helper has filled it.
        ASSERT_NO_FATAL_FAILURE(make_scene_texture());
        publish("tex", texture->getid());
        int program = 0;
        // The call answers 1 on success and hands the new program's id back through the second
        // argument.
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, nullptr, hosttest::COLOURED_VERTEX_SHADER,
                                          hosttest::COLOURED_PIXEL_SHADER, nullptr, nullptr,
                                          nullptr, nullptr),
                  1);
        publish("prog", program);
    }

    void publish(const char* name, int id)
    {
        // Pushed as a Lua float; a double holds every 32-bit int exactly, so scripts can compare
        // ids with ==.
        lua_pushnumber(state, id);
        lua_setglobal(state, name);
    }

    // A 2 x 2 texture node of the window's scene, on the GPU.
    void make_scene_texture()
    {
        qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
        ASSERT_NE(node, nullptr);
        window->add_scene_node(node);
        texture = static_cast<vyk::Texture*>(node->get_VYK_node());
        ASSERT_TRUE(texture->create_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8, false));
        ASSERT_TRUE(texture->upload(window->get_renderer(), 0, false));
    }

    // The texture's OpenGL name, not the engine id in tex. It is read after the upload in SetUp
    // and cast to GLint because glGetIntegerv reports bindings in that type.
    GLint texture_name() const
    {
        return static_cast<GLint>(texture->get_data_ptr()->opengl_texture_id);
    }

    // The 2D texture bound on each of the first units, after every unit was emptied and `code`
    // ran.
    std::vector<GLint> bindings_after(const std::string& code)
    {
        const auto active = gl_proc<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
        // Emptying the units first means that a name found afterwards was bound by this code and
        // not left by an earlier step.
        for (int unit = 0; unit < UNITS; ++unit) {
            active(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(lua_runs(state, code)) << code;
        std::vector<GLint> names;
        for (int unit = 0; unit < UNITS; ++unit) {
            active(static_cast<GLenum>(GL_TEXTURE0 + unit));
            // A failed query leaves -1, which matches neither an empty unit nor a texture.
            GLint name = -1;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
            names.push_back(name);
        }
        return names;
    }

    // Enough to see a texture at offset 2 and an empty unit after it; units from 4 on are not
    // looked at.
    static constexpr int UNITS = 4;
    vyk::Texture* texture = nullptr;
};

TEST_F(LuaLibMaterialGLTest, TheGpuProgramIsSetReadAndClearedByAnIdOfNothing)
{
    // The program is set again before tex is tried, since the material was just cleared and a 0
    // would otherwise prove nothing. An id that exists but is no program clears the old one
    // instead of leaving it in place. Setting on the unknown id 999 stores nothing.
    EXPECT_TRUE(lua_runs(state,
                         "m = kq_material.create()\n"
                         "assert(m ~= 0 and math.type(m) == 'float')\n"
                         "assert(kq_material.create() ~= m)\n"
                         "assert(kq_material.get_gpu_program(m) == 0)\n"
                         "assert(select('#', kq_material.set_gpu_program(m, prog)) == 0)\n"
                         "assert(kq_material.get_gpu_program(m) == prog)\n"
                         "assert(math.type(kq_material.get_gpu_program(m)) == 'float')\n"
                         "kq_material.set_gpu_program(999, prog)\n"
                         "assert(kq_material.get_gpu_program(999) == 0)\n"
                         "assert(kq_material.get_gpu_program() == 0)\n"
                         "kq_material.set_gpu_program(m, 0)\n"
                         "assert(kq_material.get_gpu_program(m) == 0)\n"
                         "kq_material.set_gpu_program(m, prog)\n"
                         "kq_material.set_gpu_program(m, tex)\n"
                         "assert(kq_material.get_gpu_program(m) == 0, 'a texture is no program')"));
}

TEST_F(LuaLibMaterialGLTest, BindMakesTheMaterialsProgramCurrent)
{
    // Neither setting a program on a material nor binding an unknown material may make a program
    // current, so 0 is expected until m itself is bound.
    ASSERT_TRUE(lua_runs(state,
                         "m = kq_material.create()\n"
                         "kq_material.set_gpu_program(m, prog)\n"
                         "kq_material.bind(999)"));
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    ASSERT_TRUE(lua_runs(state, "assert(select('#', kq_material.bind(m)) == 0)"));
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // Only compared with 0, because prog is an engine id and not the name that OpenGL reports.
    EXPECT_NE(current, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each step runs on the same material and object; a material's textures are bound from the
// unit its object's offset names.
TEST_F(LuaLibMaterialGLTest, TexturesAddedAndRemovedAreBoundFromTheObjectsUnitOffset)
{
    // The unit offset is set on an object and not on the material, so the two have to be linked
    // before the steps can move the material's textures.
    ASSERT_TRUE(lua_runs(state,
                         "m = kq_material.create()\n"
                         "o = kq_object.create()\n"
                         "kq_object.add_material(o, m)\n"
                         "assert(kq_object.get_num_materials(o) == 1)\n"
                         "assert(kq_object.get_material(o, 0) == m)"));
    const GLint t = texture_name();
    // Adding or removing the unknown 999, or setting the offset of an unknown object, leaves the
    // bindings as they were. An offset of 2.9 truncates to 2, which puts the texture on the third
    // unit and leaves the first one empty.
    const struct {
        const char* code;
        std::vector<GLint> units;
    } steps[] = {
        {"kq_material.add_texture(m, 999) kq_material.bind(m)", {0, 0, 0, 0}},
        {"kq_material.add_texture(m, tex) kq_material.bind(m)", {t, 0, 0, 0}},
        {"kq_object.set_materials_texture_unit_offset(999, 1) kq_material.bind(m)", {t, 0, 0, 0}},
        {"kq_object.set_materials_texture_unit_offset(o, 2.9) kq_material.bind(m)", {0, 0, t, 0}},
        {"kq_object.set_materials_texture_unit_offset(o, 0) kq_material.bind(m)", {t, 0, 0, 0}},
        {"kq_material.remove_texture(m, 999) kq_material.bind(m)", {t, 0, 0, 0}},
        {"kq_material.remove_texture(m, tex) kq_material.bind(m)", {0, 0, 0, 0}},
    };
    // The order matters: the texture stays on the material from the second step until the last,
    // and each offset holds until the next one replaces it.
    for (const auto& step : steps)
        EXPECT_EQ(bindings_after(step.code), step.units) << step.code;
}

}  // namespace
