// The script API's material functions on a window of the recording renderer: the creator, what
// a bind hands to the renderer, the program and texture lists, the fixed-colour switch and the
// colour setters by engine address, with the lookups each of them refuses.
#include "host/capi/capi_material.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture.h"
#include "host/capi/capi_light.h"
#include "host/capi/capi_object.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_material_test {

namespace {

using vyk::RecordingRendererBase;
using vyk::vec4;

// Out parameters start from this value, so a test can tell a call that wrote 0 from a call that
// wrote nothing.
const int UNTOUCHED = -7;

// Each test starts with one material made through the script API and held in three forms: its id
// for the calls by id, its address for the _ptr calls, and a typed pointer to check the engine's
// state directly.
class CapiMaterial : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the window and the node store read below
        // belong to the started core.
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
        ASSERT_EQ(qoz_material_create(0, &id), 1);
        // The cast checks nothing at run time; the first test compares the node's type with
        // NODE_TYPE_MATERIAL.
        material = static_cast<vyk::Material*>(store->get_VYK_node(id));
        ASSERT_NE(material, nullptr);
        ASSERT_EQ(qoz_node_getptr(id, &address), 1);
    }

    int new_program()
    {
        qoz::SceneNodeGpuProgram* node = core->_scene_graph_create_default_node_gpu_program(nullptr);
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns an int.
        EXPECT_TRUE(win->add_scene_node(node));
        return node->getid();
    }

    int new_texture()
    {
        qoz::SceneNodeTexture* node = core->_scene_graph_create_default_node_texture(nullptr);
        EXPECT_TRUE(win->add_scene_node(node));
        return node->getid();
    }

    qoz::Window3D* win = nullptr;
    int id = 0;
    vyk::Material* material = nullptr;
    void* address = nullptr;
};

// ---- Creation ----

TEST_F(CapiMaterial, TheCreatorFilesTheMaterialInItsWindowOrOnlyInTheSceneWhenTheWindowIsMissing)
{
    EXPECT_EQ(material->get_type(), vyk::NODE_TYPE_MATERIAL);
    EXPECT_EQ(win->fetch_VYK_material(id), material);

    int scene_only = UNTOUCHED;
    // No window has the id 999. The call still succeeds and writes an id, but the material is then
    // found in the scene's store and not in the window.
    ASSERT_EQ(qoz_material_create(999, &scene_only), 1);
    ASSERT_NE(scene_only, UNTOUCHED);
    EXPECT_NE(store->get_VYK_node(scene_only), nullptr);
    EXPECT_EQ(win->fetch_VYK_material(scene_only), nullptr);
    ASSERT_EQ(qoz_material_create(win->getid(), nullptr), 1) << "a null id pointer still creates";
    // The store counts the fixture's material, the scene-only one and the one made with a null id
    // pointer. The window holds the first and the last of these, hence 3 and 2.
    EXPECT_EQ(store->get_num_nodes(qoz::SCENE_NODE_TYPE_MATERIAL), 3u);
    EXPECT_EQ(win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_MATERIAL), 2u);
}

// Objects look their materials up in the material manager, wherever the material was filed.
TEST_F(CapiMaterial, TheCreatorRegistersTheMaterialWhereObjectsFindIt)
{
    EXPECT_TRUE(vyk::MaterialMgr::get()->has_resource(material));
    int scene_only = 0;
    ASSERT_EQ(qoz_material_create(999, &scene_only), 1);
    int object = 0;
    ASSERT_EQ(qoz_object_create(&object), 1);
    // Both materials go through the same call, so the one that no window holds must be found as
    // well.
    for (int added : {id, scene_only}) {
        SCOPED_TRACE(added);
        ASSERT_EQ(qoz_object_add_material(object, added), 1);
    }
    unsigned long count = 0;
    ASSERT_EQ(qoz_object_get_num_materials(object, &count), 1);
    EXPECT_EQ(count, 2u);
    int first = 0;
    ASSERT_EQ(qoz_object_get_material(object, 0, &first), 1);
    // Index 0 gives the material added first, so the object keeps the order of adding.
    EXPECT_EQ(first, id);
}

// ---- Binding ----

TEST_F(CapiMaterial, ABindHandsTheProgramAndTheFixedColoursToTheWindowsRenderer)
{
    const int program = new_program();
    ASSERT_EQ(qoz_material_set_gpu_program(id, program), 1);
    ASSERT_EQ(qoz_material_use_fixed_colors(id, true), 1);
    // The specular colour and the shininess of 32 are the values looked for in the recorded call
    // below.
    ASSERT_EQ(qoz_material_set_specular_ptr(address, 0.5f, 0.5f, 0.5f, 1, 32), 1);
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    vyk::Renderer* renderer = win->get_renderer();

    // The form by id takes a window id and the form by address takes the renderer itself; both
    // must leave the same calls on the same recorder.
    const struct {
        const char* what;
        std::function<int()> bind;
    } binds[] = {
        {"by id", [this] { return qoz_material_bind(0, id); }},
        {"by address", [this, renderer] { return qoz_material_bind_ptr(renderer, address); }},
    };
    for (const auto& b : binds) {
        SCOPED_TRACE(b.what);
        // Without this the second form would also count the first one's calls and find two
        // activations instead of one.
        recording->clear_calls();
        ASSERT_EQ(b.bind(), 1);
        ASSERT_EQ(recording->count("gpu_program_activate"), 1u);
        const std::vector<vyk::RendererCall> colours = recording->calls_of("material_set_colors");
        ASSERT_EQ(colours.size(), 1u);
        // The recorder keeps arguments as text, so the expected values go through the same
        // formatter before they are compared.
        EXPECT_EQ(colours[0].args[2], RecordingRendererBase::arg_text(vec4(0.5f, 0.5f, 0.5f, 1)));
        EXPECT_EQ(colours[0].args[3], RecordingRendererBase::arg_text(32.0f));
    }

    // Cleared before the light is made, so the empty check at the end covers its creation and all
    // five refused binds.
    recording->clear_calls();
    int light = 0;
    ASSERT_EQ(qoz_light_create(0, &light), 1);
    void* light_address = nullptr;
    ASSERT_EQ(qoz_node_getptr(light, &light_address), 1);
    EXPECT_EQ(qoz_material_bind(999, id), 0);
    EXPECT_EQ(qoz_material_bind(0, light), 0);
    EXPECT_EQ(qoz_material_bind_ptr(address, address), 0) << "a material is no renderer";
    EXPECT_EQ(qoz_material_bind_ptr(renderer, light_address), 0);
    EXPECT_EQ(qoz_material_bind_ptr(renderer, nullptr), 0);
    EXPECT_TRUE(recording->calls().empty());
}

// ---- GPU program ----

TEST_F(CapiMaterial, AProgramIdThatNamesNoProgramClearsTheMaterialsProgram)
{
    const int program = new_program();
    int read = UNTOUCHED;
    ASSERT_EQ(qoz_material_get_gpu_program(id, &read), 1);
    EXPECT_EQ(read, 0) << "none yet";

    ASSERT_EQ(qoz_material_set_gpu_program(id, program), 1);
    ASSERT_EQ(qoz_material_get_gpu_program(id, &read), 1);
    EXPECT_EQ(read, program);
    // A null out pointer is accepted here, while the getter of the fixed-colour state returns 0
    // for one.
    EXPECT_EQ(qoz_material_get_gpu_program(id, nullptr), 1);

    // The call reports success although the id names a material: a wrong program id empties the
    // slot and does not keep the old program.
    ASSERT_EQ(qoz_material_set_gpu_program(id, id), 1) << "a material is no program";
    EXPECT_EQ(material->get_gpu_program(), nullptr);
    // The program is set again so that the id 0 has something to clear; after the step above the
    // slot is already empty.
    ASSERT_EQ(qoz_material_set_gpu_program(id, program), 1);
    ASSERT_EQ(qoz_material_set_gpu_program(id, 0), 1);
    ASSERT_EQ(qoz_material_get_gpu_program(id, &read), 1);
    EXPECT_EQ(read, 0);

    // Reset so that the failing getter below can be seen to leave its output alone.
    read = UNTOUCHED;
    EXPECT_EQ(qoz_material_set_gpu_program(program, program), 0) << "a program is no material";
    EXPECT_EQ(qoz_material_get_gpu_program(0, &read), 0);
    EXPECT_EQ(read, UNTOUCHED);
}

// ---- Textures ----

TEST_F(CapiMaterial, TexturesAreAddedAsOftenAsAskedAndRemovedFirstEntryFirst)
{
    const int first = new_texture();
    const int second = new_texture();
    ASSERT_EQ(qoz_material_add_texture(id, first), 1);
    ASSERT_EQ(qoz_material_add_texture(id, second), 1);
    ASSERT_EQ(qoz_material_add_texture(id, first), 1);
    ASSERT_EQ(material->get_num_textures(), 3u);

    // The list goes from first, second, first to second, first. Removing the last match would
    // leave first, second, and removing every match would leave second alone.
    ASSERT_EQ(qoz_material_remove_texture(id, first), 1);
    ASSERT_EQ(material->get_num_textures(), 2u);
    EXPECT_EQ(material->get_texture_by_index(0)->getid(), second);
    EXPECT_EQ(material->get_texture_by_index(1)->getid(), first);

    // This texture exists in the window but was never added to the material, so the removal fails
    // on the material's own list and not on the id.
    const int unused = new_texture();
    EXPECT_EQ(qoz_material_remove_texture(id, unused), 0) << "not held";
    EXPECT_EQ(qoz_material_add_texture(id, id), 0) << "a material is no texture";
    EXPECT_EQ(qoz_material_add_texture(id, 0), 0);
    EXPECT_EQ(qoz_material_remove_texture(id, 0), 0);
    EXPECT_EQ(qoz_material_add_texture(first, first), 0) << "a texture is no material";
    EXPECT_EQ(material->get_num_textures(), 2u);
}

// ---- Fixed colours and colours by address ----

TEST_F(CapiMaterial, TheFixedColourSwitchIsReadBackByIdAndAddressAndNeedsItsStatePointer)
{
    const struct {
        const char* what;
        std::function<int(bool)> set;
        std::function<int(bool*)> get;
    } forms[] = {
        {"by id", [this](bool s) { return qoz_material_use_fixed_colors(id, s); },
         [this](bool* s) { return qoz_material_get_use_fixed_colors_state(id, s); }},
        {"by address", [this](bool s) { return qoz_material_use_fixed_colors_ptr(address, s); },
         [this](bool* s) { return qoz_material_get_use_fixed_colors_state_ptr(address, s); }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        // False comes last, so the material leaves the loop with the switch off, which the final
        // check of this test relies on.
        for (bool state : {true, false}) {
            ASSERT_EQ(form.set(state), 1);
            // Starting from the opposite value makes a getter that returns 1 without writing fail.
            bool read = !state;
            ASSERT_EQ(form.get(&read), 1);
            EXPECT_EQ(read, state);
        }
        EXPECT_EQ(form.get(nullptr), 0);
    }
    bool read = true;
    EXPECT_EQ(qoz_material_use_fixed_colors(0, true), 0);
    EXPECT_EQ(qoz_material_get_use_fixed_colors_state(0, &read), 0);
    EXPECT_EQ(qoz_material_use_fixed_colors_ptr(nullptr, true), 0);
    EXPECT_EQ(qoz_material_get_use_fixed_colors_state_ptr(nullptr, &read), 0);
    // The refused calls above asked for true, so a switch that is still off shows that none of
    // them reached this material.
    EXPECT_FALSE(material->get_use_fixed_material_colors_state());
}

TEST_F(CapiMaterial, ColoursSetByAddressReachTheMaterialAndOnlyALiveMaterial)
{
    // Every channel has its own value, so swapped channels would show.
    ASSERT_EQ(qoz_material_set_ambient_ptr(address, 0.1f, 0.2f, 0.3f, 0.4f), 1);
    ASSERT_EQ(qoz_material_set_diffuse_ptr(address, 0.5f, 0.6f, 0.7f, 0.8f), 1);
    ASSERT_EQ(qoz_material_set_specular_ptr(address, 1, 1, 1, 1, 32), 1);
    ASSERT_EQ(qoz_material_set_opacity_ptr(address, 0.25f), 1);
    EXPECT_EQ(material->get_ambient(), vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(material->get_diffuse(), vec4(0.5f, 0.6f, 0.7f, 0.8f));
    EXPECT_EQ(material->get_specular(), vec4(1, 1, 1, 1));
    EXPECT_EQ(material->get_shininess(), 32.0f);
    EXPECT_EQ(material->get_opacity(), 0.25f);

    int light = 0;
    ASSERT_EQ(qoz_light_create(0, &light), 1);
    void* light_address = nullptr;
    ASSERT_EQ(qoz_node_getptr(light, &light_address), 1);
    // Three kinds of wrong address: a live node of another type, null, and a local int that is no
    // node at all. The casts give the list one element type, which a braced list in a range-for
    // needs.
    for (void* wrong : {light_address, static_cast<void*>(nullptr), static_cast<void*>(&light)}) {
        EXPECT_EQ(qoz_material_set_ambient_ptr(wrong, 0, 0, 0, 0), 0);
        EXPECT_EQ(qoz_material_set_diffuse_ptr(wrong, 0, 0, 0, 0), 0);
        EXPECT_EQ(qoz_material_set_specular_ptr(wrong, 0, 0, 0, 0, 0), 0);
        EXPECT_EQ(qoz_material_set_opacity_ptr(wrong, 0), 0);
    }
    // The refused calls passed zeros, so the unchanged ambient colour shows that they did not
    // write to this material.
    EXPECT_EQ(material->get_ambient(), vec4(0.1f, 0.2f, 0.3f, 0.4f));
}

}  // namespace

}  // namespace capi_material_test
