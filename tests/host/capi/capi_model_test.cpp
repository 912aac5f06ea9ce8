// The script API's model functions on a window of the recording renderer, with model loaders
// made in the test process (the built-in loaders decline every file so far): which loader each
// code takes, what a load files and what a failed one leaves, the textures of a loaded model's
// materials, its subsets, and scene files with their first model and camera.
#include "host/capi/capi_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/plugin_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture.h"
#include "core/mesh/mesh.h"
#include "core/mesh/model.h"
#include "core/plugin_api/loader_3d.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_material.h"
#include "host/scene/scene_node.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/fake_model_loader.h"
#include "tests/support/image_encoders.h"
#include "tests/support/names_not_files.h"

namespace capi_model_test {

namespace {

namespace capi = qoz::capi;

// Stored in an id before a call. A call that fails must write nothing, so finding the same value
// afterwards proves that no id was handed out, which a start value of 0 would leave open.
const int UNTOUCHED = -7;

const char* const BUILT_IN_3DS = "VYK_plugin_core_lib3ds";
const char* const BUILT_IN_OBJ = "ObjLoaderV1";
const char* const BUILT_IN_OBJ_V2 = "ObjLoaderV2";
const char* const BUILT_IN_STL = "STL";
// built_ins_asked reports names in this order, so its result tells which loaders were asked but
// not in what order. Expected lists with more than one name would have to follow it.
const char* const BUILT_IN_NAMES[] = {BUILT_IN_3DS, BUILT_IN_OBJ, BUILT_IN_OBJ_V2, BUILT_IN_STL};

using capitest::FakeLoader;

// Fixture with a started core, one window, the built-in loaders and whatever fakes a test adds.
// Two traces show who was asked for a file: the fakes write their names into the shared journal,
// and the built-in loaders are recognised by the model folder they were last given.
class CapiModel : public capitest::StartedCore {
protected:
    // The order matters: the window needs the started core, and the marking at the end looks the
    // built-in loaders up by name and writes through the result, so they must be loaded by then.
    // The OBJ loader's name is set each time so that code 2 starts from ObjLoaderV1 whatever name
    // another test gave last.
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
        vyk::Kernel::get()->load_core_loader3d_plugins();
        vyk::Kernel::get()->set_current_3d_obj_loader_name(BUILT_IN_OBJ);
        mark_built_in_dirs("unset/");
    }
    // The fakes are unloaded here, after the base class has ended its part, and not left for
    // later: each was given a pointer to journal, which dies with the fixture. The pointers in
    // fakes must not be used after this loop.
    void TearDown() override
    {
        StartedCore::TearDown();
        for (FakeLoader* fake : fakes)
            vyk::PluginMgr::get()->unload_plugin(fake);
    }

    // Listed after the loaders listed already; the plug-in manager owns it.
    FakeLoader* add_fake(const char* name, bool takes)
    {
        // All fakes get the same journal, so the order in which several of them were asked can be
        // read from one list.
        FakeLoader* fake = new FakeLoader(name, takes, &journal);
        vyk::PluginMgr::get()->insert_plugin(fake);
        fakes.push_back(fake);
        return fake;
    }

    static vyk::Loader3D* built_in(const char* name) { return vyk::built_in_loader(name); }

    // The kernel gives a loader the caller's model folder before it asks it: a built-in loader
    // that kept this mark was not asked.
    static void mark_built_in_dirs(const char* dir)
    {
        for (const char* name : BUILT_IN_NAMES)
            built_in(name)->set_model_dir(dir);
    }

    // The built-in loaders that were given the folder.
    static std::vector<std::string> built_ins_asked(const std::string& dir)
    {
        // The folder is a std::string, so the comparison is of text and not of pointers. A loader
        // counts as asked when its folder equals the one the test passed, hence tests pass a
        // folder that differs from the "unset/" mark.
        std::vector<std::string> asked;
        for (const char* name : BUILT_IN_NAMES)
            if (dir == built_in(name)->get_model_dir())
                asked.push_back(name);
        return asked;
    }

    // The store's count, against in_window's count of what the window's own scene data holds. A
    // successful load has to raise both, a failed one neither.
    size_t listed(qoz::SCENE_NODE_TYPE kind) { return store->get_num_nodes(kind); }
    size_t in_window(qoz::SCENE_NODE_TYPE kind) { return win->get_scene_data()->get_num_nodes(kind); }

    qoz::Window3D* win = nullptr;
    // Plain pointers in the order of adding, kept for teardown and for tests that want the latest
    // fake with back(); the plug-in manager holds the objects.
    std::vector<FakeLoader*> fakes;
    std::vector<std::string> journal;
};

// ---- Which loader a code takes ----

TEST_F(CapiModel, CodesOutsideOneToFiveTryEveryLoaderInTurnAndTheFirstThatTakesTheFileLoadsIt)
{
    // The order of adding is the order of asking: one that declines, one that accepts, and one
    // that would also accept but must not be reached.
    FakeLoader* refuses = add_fake("Refuses", false);
    FakeLoader* takes = add_fake("Takes", true);
    FakeLoader* later = add_fake("Later", true);
    // 0 and 6 are the direct neighbours of the range 1 to 5, and -1 and 7 lie further out on
    // either side.
    for (int code : {7, 0, -1, 6}) {
        SCOPED_TRACE(code);
        // Journal and folder marks would otherwise carry over from the previous code. The fakes'
        // calls lists are not cleared, which is why the checks below look at back() and the totals
        // after the loop cover all rounds.
        journal.clear();
        mark_built_in_dirs("unset/");
        int id = UNTOUCHED;
        ASSERT_EQ(qoz_model_create_from_file_v2(0, &id, "ship.fake", "models/", "res/", code,
                                                "options unused"),
                  1);
        // Exactly these two names: the search went on after a refusal and ended at the first
        // loader that accepted, so Later does not appear.
        EXPECT_EQ(journal, (std::vector<std::string>{"Refuses", "Takes"}));
        EXPECT_EQ(takes->calls.back().entry, "load_from_file") << "no options outside 3 and 5";
        EXPECT_EQ(takes->calls.back().filename, "ship.fake");
        EXPECT_EQ(takes->calls.back().model_dir, "models/");
        // The built-in loaders are listed first: they were asked and declined.
        EXPECT_EQ(built_ins_asked("models/").size(), 4u);

        auto* model = capi::node_as<vyk::Model>(0, id, vyk::NODE_TYPE_MODEL);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->get_num_children(), 1u) << "the mesh the loader made";
        // The id must lead to a scene node in the window's cache as well as to the model itself,
        // and the node has to wrap that same model object.
        qoz::SceneNode* node = win->fetch_scene_node_from_cache(id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->get_type(), qoz::SCENE_NODE_TYPE_MODEL);
        EXPECT_EQ(node->get_VYK_node(), model);
    }
    EXPECT_TRUE(later->calls.empty());
    // Four codes with one question each. Likewise four loads file four models, in the store and in
    // the window, as each load makes a model of its own.
    EXPECT_EQ(refuses->calls.size(), 4u);
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MODEL), 4u);
    EXPECT_EQ(in_window(qoz::SCENE_NODE_TYPE_MODEL), 4u);
}

TEST_F(CapiModel, CodesOneToFiveTakeTheirOwnLoaderAndOnlyThreeAndFivePassTheOptions)
{
    // Would accept any file, so its name in the journal would betray a code from 1 to 5 that went
    // through the whole list instead of to its own loader.
    add_fake("Generic", true);
    FakeLoader* fbx = add_fake("FBX", true);
    FakeLoader* assimp = add_fake("Assimp", true);
    // Each row names either a built-in loader or a fake, never both, and the loop picks its checks
    // by which one is set. Entry and options matter for fakes alone, since a built-in loader
    // leaves no record of its calls.
    const struct {
        int code;
        const char* built_in;  // null: a fake of this name
        FakeLoader* fake;
        const char* entry;
        const char* options;
    } cases[] = {
        {1, BUILT_IN_3DS, nullptr, nullptr, nullptr},
        {2, BUILT_IN_OBJ, nullptr, nullptr, nullptr},
        {3, nullptr, fbx, "load_from_file_v2", "triangulate_off"},
        {4, BUILT_IN_STL, nullptr, nullptr, nullptr},
        {5, nullptr, assimp, "load_from_file_v2", "triangulate_off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        journal.clear();
        mark_built_in_dirs("unset/");
        int id = UNTOUCHED;
        const int answer = qoz_model_create_from_file_v2(0, &id, "ship.any", "models/", "res/",
                                                         c.code, "triangulate_off");
        if (c.built_in) {
            // The built-in loaders decline: nothing else was asked.
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(id, UNTOUCHED);
            EXPECT_EQ(built_ins_asked("models/"), std::vector<std::string>{c.built_in});
            EXPECT_TRUE(journal.empty());
        } else {
            EXPECT_EQ(answer, 1);
            EXPECT_NE(id, UNTOUCHED);
            EXPECT_TRUE(built_ins_asked("models/").empty());
            // A list of one name rules out both a second loader and a repeated question to the
            // same one.
            EXPECT_EQ(journal, std::vector<std::string>{c.fake->get_name()});
            EXPECT_EQ(c.fake->calls.back().entry, c.entry);
            EXPECT_EQ(c.fake->calls.back().options, c.options);
        }
    }
    // Without options the named loaders take their first entry.
    int id = 0;
    // Same code 3 as in the table, but through the function that has no options parameter.
    ASSERT_EQ(qoz_model_create_from_file(0, &id, "ship.any", "models/", "res/", 3), 1);
    EXPECT_EQ(fbx->calls.back().entry, "load_from_file");
    // The loads that succeeded are code 3 and code 5 from the table and the one just made. The
    // three built-in rows failed and filed nothing.
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MODEL), 3u);
}

TEST_F(CapiModel, CodeTwoTakesTheBuiltInObjLoaderCarryingTheNameLastGiven)
{
    // A listed loader of the same name is no built-in one: it is never asked.
    add_fake(BUILT_IN_OBJ_V2, true);
    // Rows build on each other, as the name set by one stays for the next. Any name that is not
    // null is accepted with 1, even "Other", but no built-in loader carries that one, so the load
    // asks nobody. The null row answers 0 and keeps "Other", so again nobody is asked.
    const struct {
        const char* name;
        int answer;
        std::vector<std::string> asked;
    } cases[] = {
        {BUILT_IN_OBJ_V2, 1, {BUILT_IN_OBJ_V2}},
        {BUILT_IN_OBJ, 1, {BUILT_IN_OBJ}},
        {"Other", 1, {}},
        {nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        journal.clear();
        mark_built_in_dirs("unset/");
        EXPECT_EQ(qoz_model_set_current_3d_obj_loader(12345, c.name), c.answer)
            << "the window id is not read";
        int id = UNTOUCHED;
        EXPECT_EQ(qoz_model_create_from_file(0, &id, "ship.obj", "models/", "res/", 2), 0);
        EXPECT_EQ(built_ins_asked("models/"), c.asked);
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_STREQ(vyk::Kernel::get()->get_current_3d_obj_loader_name(), "Other")
        << "a null name changes nothing";
}

// ---- What a failed load leaves ----

// A model file's name taken by a folder, a named pipe, a device or nothing: no model and no id,
// no wait on the pipe, and the file named by the creator's line, after the lines of the loaders
// that name it themselves (the STL loader's, the OBJ parser's error and failure lines).
TEST_F(CapiModel, ModelFileNamesThatAreNoRegularFileLoadNothingAndAreNamed)
{
    // The last column counts the log lines that contain the file name. The creator always adds
    // one: ObjLoaderV1 adds none of its own, giving 1, ObjLoaderV2 adds two, giving 3, and the STL
    // loader adds one, giving 2, also when code 7 reaches it through the list.
    const struct {
        const char* file;
        int code;
        const char* obj_loader;
        size_t lines;
    } cases[] = {
        {"ship.3ds", 1, BUILT_IN_OBJ, 1},
        {"ship.obj", 2, BUILT_IN_OBJ, 1},
        {"ship.obj", 2, BUILT_IN_OBJ_V2, 3},
        {"ship.stl", 4, BUILT_IN_OBJ, 2},
        {"ship.stl", 7, BUILT_IN_OBJ, 2},
    };
    for (const auto& c : cases) {
        // Set for every row and not just where code 2 is used, because the ObjLoaderV2 row would
        // otherwise leave its name to the rows after it.
        ASSERT_EQ(qoz_model_set_current_3d_obj_loader(0, c.obj_loader), 1);
        // A fresh folder for each row, declared before names so that it is still there when names
        // is destroyed.
        TempFolder kinds;
        const NamesNotFiles names(kinds.path(""), c.file);
        for (const NameInPlace& name : names.all()) {
            SCOPED_TRACE(std::string(c.file) + " with loader " + std::to_string(c.code) + " " +
                         c.obj_loader + ", " + name.kind);
            // A new capture for each name, so the count below covers this one load and not the
            // lines of earlier ones.
            LogCapture log;
            int id = UNTOUCHED;
            // Starts at a value no load should answer, so that a call which never finished cannot
            // pass for the expected 0.
            int answer = -1;
            // A plain open of a named pipe for reading blocks until a writer appears. The load
            // therefore runs inside this helper, which fails the test instead of letting it hang.
            EXPECT_TRUE(returns_without_waiting(name, [&] {
                answer = qoz_model_create_from_file(0, &id, name.relative.c_str(),
                                                    kinds.path("").c_str(), "", c.code);
            }));
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(id, UNTOUCHED);
            EXPECT_EQ(log.count_containing(name.relative), c.lines)
                << ::testing::PrintToString(log.lines());
            EXPECT_TRUE(log.has_line_starting("Model " + name.relative + " (loader " +
                                              std::to_string(c.code) + ") could not be loaded"));
        }
    }
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MODEL), 0u);
}

TEST_F(CapiModel, AFileNoLoaderTakesWritesNoIdFilesNothingAndIsLogged)
{
    add_fake("Refuses", false);
    // Opened before the loop, so it holds the lines of both loads. Only the line of the named file
    // is looked for afterwards.
    LogCapture log;
    // The cast gives both list elements the type const char*; a bare nullptr beside a string
    // literal would leave the list without a common type.
    for (const char* file : {"missing.obj", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(file ? file : "(null)");
        int id = UNTOUCHED;
        EXPECT_EQ(qoz_model_create_from_file(0, &id, file, "models/", "res/", 7), 0);
        EXPECT_EQ(id, UNTOUCHED);
    }
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MODEL), 0u);
    EXPECT_EQ(in_window(qoz::SCENE_NODE_TYPE_MODEL), 0u);
    EXPECT_TRUE(log.has_line_starting("Model missing.obj (loader 7) could not be loaded"));
}

TEST_F(CapiModel, AWindowIdThatNamesNoWindowLoadsNothing)
{
    // This loader would accept the file, so the answer 0 can only come from the window id. Its
    // empty call list shows that the window is looked up before a loader is asked.
    FakeLoader* takes = add_fake("Takes", true);
    int id = UNTOUCHED;
    EXPECT_EQ(qoz_model_create_from_file(999, &id, "ship.fake", "models/", "res/", 7), 0);
    EXPECT_EQ(id, UNTOUCHED);
    EXPECT_TRUE(takes->calls.empty());
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MODEL), 0u);
}

// ---- What a load makes reachable ----

TEST_F(CapiModel, TheMaterialsALoadMadeAreReachableByIdInTheCurrentWindow)
{
    add_fake("Takes", true);
    int id = 0;
    // Null folders are allowed: the load succeeds without a model or resource folder.
    ASSERT_EQ(qoz_model_create_from_file(0, &id, "ship.fake", nullptr, nullptr, 7), 1);
    auto* model = capi::node_as<vyk::Model>(0, id, vyk::NODE_TYPE_MODEL);
    ASSERT_NE(model, nullptr);
    // An unchecked cast. It holds because the fake puts a mesh as the first child of the model it
    // makes.
    auto* mesh = static_cast<vyk::Mesh*>(model->get_child(0));
    vyk::Material* material = mesh->get_material_by_index(0);
    ASSERT_NE(material, nullptr);
    // The change is made by id through the script API and read back from the object itself, so the
    // id is known to lead to this very material.
    EXPECT_EQ(qoz_material_use_fixed_colors(material->getid(), true), 1);
    EXPECT_TRUE(material->get_use_fixed_material_colors_state());
}

TEST_F(CapiModel, SubsetsAreBuiltForModelsOnly)
{
    add_fake("Takes", true);
    int id = 0;
    ASSERT_EQ(qoz_model_create_from_file(0, &id, "ship.fake", nullptr, nullptr, 7), 1);
    auto* model = capi::node_as<vyk::Model>(0, id, vyk::NODE_TYPE_MODEL);
    ASSERT_NE(model, nullptr);
    auto* mesh = static_cast<vyk::Mesh*>(model->get_child(0));
    // The load itself builds no subsets. Without this check the count of 1 below would not show
    // that the script call made it.
    ASSERT_EQ(mesh->get_num_subsets(), 0u);

    EXPECT_EQ(qoz_model_init_subsets(0, id), 1);
    EXPECT_EQ(mesh->get_num_subsets(), 1u);

    // The mesh, reachable once walked to, is an object but no model.
    ASSERT_TRUE(win->add_VYK_node(mesh));
    // Three ways to fail: an id that exists but belongs to a mesh, a window id without a window,
    // and an object id that names nothing.
    EXPECT_EQ(qoz_model_init_subsets(0, mesh->getid()), 0);
    EXPECT_EQ(qoz_model_init_subsets(999, id), 0);
    EXPECT_EQ(qoz_model_init_subsets(0, 0), 0);
    // Takes back the add above, so that the window is torn down in the state the load left it.
    win->remove_VYK_node(mesh);
}

// ---- Textures of a model's materials ----

class CapiModelTextures : public CapiModel {
protected:
    // Puts the same picture in two places, the folder itself and its subfolder scene, so a texture
    // can be found through either. The image plug-ins must be there before a PNG can be read, and
    // the subfolder before a file is written into it.
    void SetUp() override
    {
        CapiModel::SetUp();
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        const testimg::PngVariant rgb = {"RGB", 2, 8, false, false};
        const testimg::Bytes png = testimg::encode_png(2, 2, rgb);
        TempFolder::write(folder.path("wall.png"), std::string(png.begin(), png.end()));
        ASSERT_EQ(mkdir(folder.path("scene").c_str(), 0700), 0);
        TempFolder::write(folder.path("scene/wall.png"), std::string(png.begin(), png.end()));
        // The path names a scene file that is not created here; its directory, scene/, is what
        // texture lookups without a directory fall back to.
        ASSERT_TRUE(core->init_script_directory(folder.path("scene/demo.xml").c_str()));
        add_fake("Takes", true);
    }

    TempFolder folder;
};

TEST_F(CapiModelTextures, TexturesLoadFromTheDirectoryGivenElseTheScenesAndBecomeReachable)
{
    // Kept in a variable because the table stores the result of c_str(), and a pointer into a
    // temporary string would dangle by the time the loop reads it.
    const std::string given = folder.path("");
    const struct {
        const char* what;
        const char* directory;
        const char* texture_file;
        unsigned long loaded;
    } cases[] = {
        {"directory given", given.c_str(), "wall.png", 1},
        {"empty: the scene's", "", "wall.png", 1},
        {"null: the scene's", nullptr, "wall.png", 1},
        {"no such file", given.c_str(), "absent.png", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Chosen before the load, on the fake that SetUp added last, because the model's material
        // has to name the texture already when the textures are asked for.
        fakes.back()->texture_file = c.texture_file;
        int id = 0;
        ASSERT_EQ(qoz_model_create_from_file(0, &id, "ship.fake", nullptr, nullptr, 7), 1);
        auto* model = capi::node_as<vyk::Model>(0, id, vyk::NODE_TYPE_MODEL);
        ASSERT_NE(model, nullptr);
        vyk::Material* material =
            static_cast<vyk::Mesh*>(model->get_child(0))->get_material_by_index(0);

        // A number no row expects, so a count of 0 for the absent file proves that the call wrote
        // it.
        unsigned long loaded = 1234;
        // Answers 1 in the last row too: a texture that cannot be found is no failure of the call,
        // it only lowers the count, and the material then keeps no texture.
        EXPECT_EQ(qoz_model_load_textures(0, id, c.directory, false, &loaded), 1);
        EXPECT_EQ(loaded, c.loaded);
        ASSERT_EQ(material->get_num_textures(), c.loaded);
        if (c.loaded) {
            const int texture_id = material->get_texture_by_index(0)->getid();
            EXPECT_NE(win->fetch_VYK_texture(texture_id), nullptr);
        }
    }
}

TEST_F(CapiModelTextures, TheTexturesNeedAnObjectInTheWindowAndTheCountIsOptional)
{
    int id = 0;
    ASSERT_EQ(qoz_model_create_from_file(0, &id, "ship.fake", nullptr, nullptr, 7), 1);
    int material_id = 0;
    // A real id in the same window, but of a material, so the refusal below is about the kind of
    // thing and not about an unknown id.
    ASSERT_EQ(qoz_material_create(0, &material_id), 1);
    unsigned long loaded = 1234;
    EXPECT_EQ(qoz_model_load_textures(0, material_id, "", false, &loaded), 0) << "no object";
    EXPECT_EQ(qoz_model_load_textures(999, id, "", false, &loaded), 0);
    EXPECT_EQ(qoz_model_load_textures(0, 0, "", false, &loaded), 0);
    // None of the three refused calls wrote the count, not even a 0.
    EXPECT_EQ(loaded, 1234u);
    EXPECT_EQ(qoz_model_load_textures(0, id, "", false, nullptr), 1);
}

// ---- Scene files ----

TEST_F(CapiModel, ASceneFileGivesItsFirstModelAndCameraToTheWindow)
{
    // Code 3 reaches the loader listed as FBX for scenes as it does for models, but through its
    // own entry, load_scene_from_file.
    FakeLoader* fbx = add_fake("FBX", true);
    int model_id = UNTOUCHED;
    int camera_id = UNTOUCHED;
    ASSERT_EQ(qoz_scene_load_from_file_v1(0, &model_id, &camera_id, "city.fbx", "models/", "res/",
                                          3),
              1);
    ASSERT_EQ(fbx->calls.size(), 1u);
    EXPECT_EQ(fbx->calls[0].entry, "load_scene_from_file");
    EXPECT_EQ(fbx->calls[0].model_dir, "models/");
    auto* model = capi::node_as<vyk::Model>(0, model_id, vyk::NODE_TYPE_MODEL);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->get_num_children(), 1u);
    EXPECT_NE(capi::node_as<vyk::Camera>(0, camera_id, vyk::NODE_TYPE_CAMERA), nullptr);
    EXPECT_EQ(in_window(qoz::SCENE_NODE_TYPE_MODEL), 1u);
    EXPECT_EQ(in_window(qoz::SCENE_NODE_TYPE_CAMERA), 1u);
    // The scene's material became reachable by id.
    vyk::Material* material = static_cast<vyk::Mesh*>(model->get_child(0))->get_material_by_index(0);
    EXPECT_EQ(qoz_material_use_fixed_colors(material->getid(), true), 1);

    // What the scene lacks gets no id; null pointers are skipped.
    fbx->scene_has_model = false;
    model_id = UNTOUCHED;
    camera_id = UNTOUCHED;
    // A scene without a model still counts as loaded: the answer is 1, the camera gets its id and
    // the model id stays as it was.
    EXPECT_EQ(qoz_scene_load_from_file_v1(0, &model_id, &camera_id, "cams.fbx", "", "", 3), 1);
    EXPECT_EQ(model_id, UNTOUCHED);
    EXPECT_NE(capi::node_as<vyk::Camera>(0, camera_id, vyk::NODE_TYPE_CAMERA), nullptr);
    fbx->scene_has_model = true;
    EXPECT_EQ(qoz_scene_load_from_file_v1(0, nullptr, nullptr, "city.fbx", "", "", 3), 1);
    // Three scenes were loaded. The second had no model, which makes 1 + 0 + 1 = 2 models, while
    // each brought a camera, which makes 3. The last load counts although its null pointers took
    // no ids.
    EXPECT_EQ(in_window(qoz::SCENE_NODE_TYPE_MODEL), 2u);
    EXPECT_EQ(in_window(qoz::SCENE_NODE_TYPE_CAMERA), 3u);
}

TEST_F(CapiModel, ASceneLoadThatLoadsNothingAnswersZeroAndWritesNoId)
{
    FakeLoader* fbx = add_fake("FBX", true);
    // The last column names the one built-in loader that should have been given the folder, or is
    // null where none should. The last row uses code 3, which would succeed with a valid window,
    // so there the window id alone is the cause.
    const struct {
        const char* what;
        int window_id;
        int code;
        const char* built_in_asked;
    } cases[] = {
        {"3DS: the built-in loader declines", 0, 1, BUILT_IN_3DS},
        {"code 2 loads no scene", 0, 2, nullptr},
        {"code 5 loads no scene", 0, 5, nullptr},
        {"code 7 loads no scene", 0, 7, nullptr},
        {"no such window", 999, 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mark_built_in_dirs("unset/");
        int model_id = UNTOUCHED;
        int camera_id = UNTOUCHED;
        EXPECT_EQ(qoz_scene_load_from_file_v1(c.window_id, &model_id, &camera_id, "city.any",
                                              "models/", "res/", c.code),
                  0);
        EXPECT_EQ(model_id, UNTOUCHED);
        EXPECT_EQ(camera_id, UNTOUCHED);
        EXPECT_EQ(built_ins_asked("models/"),
                  c.built_in_asked ? std::vector<std::string>{c.built_in_asked}
                                   : std::vector<std::string>{});
    }
    // Holds across all rows: neither the codes without a scene loader nor the unknown window
    // reached the fake.
    EXPECT_TRUE(fbx->calls.empty());
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_MODEL), 0u);
    EXPECT_EQ(listed(qoz::SCENE_NODE_TYPE_CAMERA), 0u);
}

}  // namespace

}  // namespace capi_model_test
