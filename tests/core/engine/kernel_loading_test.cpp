// Model and scene loading through the kernel with in-process loader plug-ins, the OBJ loader
// chosen by name, loads from several threads, vertex lighting, the shadow-map texture matrix
// and the two facades.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/engine/core_facade.h"
#include "core/engine/kernel.h"
#include "core/foundation/plugin_mgr.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_uniform.h"
#include "core/gpu/material.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/model.h"
#include "core/plugin_api/loader_3d.h"
#include "core/scene/light.h"
#include "core/scene/scene.h"
#include "tests/core/gpu/object_test_util.h"
#include "tests/support/built_in_loader.h"

namespace {

using object_test::make;
using object_test::matrices_near;
using object_test::Owned;
using object_test::vectors_near;
using vyk::Kernel;
using vyk::mat4;
using vyk::MeshDataVertexAttribsAllocParams;
using vyk::Model;
using vyk::vec4;

// These strings are lookup keys: they must match the names the built-in loaders carry, letter for
// letter, because the tests find the loaders and select the OBJ loader by them.
const char* const BUILT_IN_3DS = "VYK_plugin_core_lib3ds";
const char* const BUILT_IN_OBJ = "ObjLoaderV1";
const char* const BUILT_IN_OBJ_V2 = "ObjLoaderV2";
const char* const BUILT_IN_STL = "STL";
const char* const BUILT_IN_NAMES[] = {BUILT_IN_3DS, BUILT_IN_OBJ, BUILT_IN_OBJ_V2, BUILT_IN_STL};

// A mesh that counts its destructions, to see what a failed load gives back.
struct CountedMesh : vyk::Mesh {
    ~CountedMesh() override { ++destroyed; }
    // Static, so the count survives the meshes it counts. It is shared by the tests of the
    // process, which is why the fixture sets it back to 0 before each one.
    static inline std::atomic<int> destroyed{0};
};

// TAKES answers true and leaves the model as it is. REFUSES answers false, also without touching
// it. ATTACHES_THEN_FAILS gives the model a child mesh and then answers false, which leaves the
// caller something to clean up.
enum class Outcome { TAKES, REFUSES, ATTACHES_THEN_FAILS };

// The texts are copies, since the folders of a loader change with the next load. The target is
// kept only as an address to compare and must not be dereferenced, because the model may be gone
// by then.
struct Call {
    std::string entry;
    std::string filename;
    std::string options;
    std::string model_dir;
    std::string resource_dir;
    const void* target;
};

// A loader that answers as told and records every call, with the folders it had meanwhile,
// in its own list and, by name, in the journal that all fakes of a test share.
class FakeLoader : public vyk::Loader3D {
public:
    FakeLoader(const char* name, Outcome outcome, std::vector<std::string>* journal)
        : outcome_(outcome), journal_(journal)
    {
        // Type and name must be set before the loader is inserted: the kernel finds its loaders by
        // them.
        set_type(vyk::PLUGIN_TYPE_LOADER_3D);
        set_name(name);
    }

    bool load_from_file(Model* model, const char* filename) override
    {
        return answer("load_from_file", model, filename, nullptr);
    }
    bool load_from_file_v2(Model* model, const char* filename, const char* options) override
    {
        return answer("load_from_file_v2", model, filename, options);
    }
    // Scenes have no attaching variant: ATTACHES_THEN_FAILS simply refuses here.
    bool load_scene_from_file(vyk::Scene* scene, const char* filename,
                              const char* options) override
    {
        record("load_scene_from_file", scene, filename, options);
        return outcome_ == Outcome::TAKES;
    }

    std::vector<Call> calls;

private:
    // A null text is stored as "(null)", which keeps it apart from an empty one and avoids
    // building a std::string from null. The folders are read during the call, so they are the ones
    // the kernel set for this load.
    void record(const char* entry, const void* target, const char* filename, const char* options)
    {
        calls.push_back({entry, filename ? filename : "(null)", options ? options : "(null)",
                         get_model_dir(), get_resource_dir(), target});
        journal_->push_back(get_name());
    }

    // The call is recorded before the outcome is acted on, so failed attempts appear in the lists
    // too. The attached mesh gets real storage for 256 vertices and belongs to the model from
    // add_child on, so giving back the model has to destroy it as well.
    bool answer(const char* entry, Model* model, const char* filename, const char* options)
    {
        record(entry, model, filename, options);
        if (outcome_ == Outcome::ATTACHES_THEN_FAILS) {
            CountedMesh* mesh = new CountedMesh;
            MeshDataVertexAttribsAllocParams params;
            params.num_vertices = 256;
            mesh->set_vertex_alloc_params(params);
            mesh->alloc_vertex_data();
            model->add_child(mesh);
        }
        return outcome_ == Outcome::TAKES;
    }

    Outcome outcome_;
    std::vector<std::string>* journal_;
};

// Models are given back through release, not delete. A unique_ptr does not call its deleter for
// null, so the result of a failed load can be wrapped too.
struct ReleaseModel {
    void operator()(Model* model) const { model->release(nullptr, nullptr); }
};
using OwnedModel = std::unique_ptr<Model, ReleaseModel>;

class KernelLoadingTest : public ::testing::Test {
protected:
    // The kernel lives as long as the process and keeps its OBJ loader name across stops.
    void SetUp() override
    {
        // What outlives a test is reset first: the destruction count and the OBJ loader name.
        // Without the second, a test that chose another name would change what the next one loads
        // with.
        CountedMesh::destroyed = 0;
        kernel->set_current_3d_obj_loader_name(BUILT_IN_OBJ);
        kernel->start();
    }

    void TearDown() override
    {
        // Unloading everything removes the fakes from the plug-in manager. They hold the address
        // of this fixture's journal, so none may stay listed once the fixture is destroyed.
        kernel->stop();
        vyk::PluginMgr::get()->unload_all_plugins();
    }

    // Listed after whatever is listed already; the plug-in manager owns it.
    FakeLoader* add_fake(const char* name, Outcome outcome)
    {
        // The caller gets a plain pointer for looking at the calls. It must not delete the fake,
        // nor use it after the fake has been unloaded.
        FakeLoader* fake = new FakeLoader(name, outcome, &journal);
        vyk::PluginMgr::get()->insert_plugin(fake);
        return fake;
    }

    static vyk::Loader3D* built_in(const char* name) { return vyk::built_in_loader(name); }

    // Puts a known folder into the four built-in loaders. A loader that shows another folder after
    // a load was asked during that load, which is the only trace a declined built-in load leaves
    // here.
    static void mark_built_in_dirs(const char* dir)
    {
        for (const char* name : BUILT_IN_NAMES) {
            built_in(name)->set_model_dir(dir);
            built_in(name)->set_resource_dir(dir);
        }
    }

    Kernel* kernel = Kernel::get();
    MeshDataVertexAttribsAllocParams params;
    // One entry per call of a fake, in the order of the calls. Tests clear it between rounds to
    // look at one load at a time.
    std::vector<std::string> journal;
};

// ---- Every loader in turn ----

TEST_F(KernelLoadingTest, GenericLoadTriesTheLoadersInListOrderUntilOneTakesTheFile)
{
    // The order of these three lines is what is tested. Later would take the file as well, so its
    // empty call list shows that the search stops at the first success.
    FakeLoader* refuses = add_fake("Refuses", Outcome::REFUSES);
    FakeLoader* takes = add_fake("Takes", Outcome::TAKES);
    FakeLoader* later = add_fake("Later", Outcome::TAKES);
    // An alignment of 16 is asked for so that the model itself can show that the parameters
    // reached it.
    params.vertex_alignment = 16;

    OwnedModel model(kernel->load_model_from_file(params, "ship.fake", "models/", "textures/"));

    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->get_vertex_alignment(), 16);
    EXPECT_EQ(journal, (std::vector<std::string>{"Refuses", "Takes"}));
    EXPECT_TRUE(later->calls.empty());
    for (FakeLoader* fake : {refuses, takes}) {
        ASSERT_EQ(fake->calls.size(), 1u);
        const Call& call = fake->calls[0];
        EXPECT_EQ(call.entry, "load_from_file");
        EXPECT_EQ(call.filename, "ship.fake");
        EXPECT_EQ(call.model_dir, "models/");
        EXPECT_EQ(call.resource_dir, "textures/");
    }
    // Only the loader that took the file is compared by address, since its model is the one
    // returned.
    EXPECT_EQ(takes->calls[0].target, model.get());
    // The built-in loaders are listed first: they were asked, with the same folders, and
    // declined.
    for (const char* name : BUILT_IN_NAMES) {
        SCOPED_TRACE(name);
        EXPECT_STREQ(built_in(name)->get_model_dir(), "models/");
        EXPECT_STREQ(built_in(name)->get_resource_dir(), "textures/");
    }
}

TEST_F(KernelLoadingTest, AFailedAttemptGivesBackWhatTheLoaderAttachedAndTheNextStartsAfresh)
{
    FakeLoader* attaches = add_fake("Attaches", Outcome::ATTACHES_THEN_FAILS);
    add_fake("Takes", Outcome::TAKES);

    OwnedModel model(kernel->load_model_from_file(params, "ship.fake", nullptr, nullptr));

    ASSERT_NE(model, nullptr);
    ASSERT_EQ(attaches->calls.size(), 1u);
    // One destruction is the mesh of the failed attempt. Together with the count of 0 children it
    // shows that the returned model holds nothing of that attempt.
    EXPECT_EQ(CountedMesh::destroyed, 1);
    EXPECT_EQ(model->get_num_children(), 0u);
}

TEST_F(KernelLoadingTest, GenericLoadThatNoLoaderTakesLeavesNothingBehind)
{
    // Both kinds of failure come in turn, one with nothing attached and one with a mesh to give
    // back, and the final answer is still null.
    add_fake("Refuses", Outcome::REFUSES);
    add_fake("Attaches", Outcome::ATTACHES_THEN_FAILS);

    EXPECT_EQ(kernel->load_model_from_file(params, "ship.fake", "models/", "textures/"), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"Refuses", "Attaches"}));
    EXPECT_EQ(CountedMesh::destroyed, 1);

    journal.clear();
    // A missing file name is refused before any listed fake is asked, hence the empty journal.
    EXPECT_EQ(kernel->load_model_from_file(params, nullptr, "models/", "textures/"), nullptr);
    EXPECT_TRUE(journal.empty());
}

// A folder that the caller leaves out must not be the one an earlier caller gave.
TEST_F(KernelLoadingTest, ALeftOutFolderReachesTheLoaderAsNone)
{
    // The same loader object serves both loads, so the folders of the first would still be in it
    // if the second did not clear them. They read as empty strings, not as null.
    FakeLoader* takes = add_fake("Takes", Outcome::TAKES);
    OwnedModel first(kernel->load_model_from_file_v2("Takes", params, "a.fake", "models/",
                                                     "textures/", nullptr));
    OwnedModel second(
        kernel->load_model_from_file_v2("Takes", params, "b.fake", nullptr, nullptr, nullptr));

    ASSERT_EQ(takes->calls.size(), 2u);
    EXPECT_EQ(takes->calls[1].model_dir, "");
    EXPECT_EQ(takes->calls[1].resource_dir, "");
}

// ---- Loaders by name ----

TEST_F(KernelLoadingTest, NamedLoadsTakeTheFirstLoaderOfTheNameAndPickTheEntryByOptions)
{
    const MeshDataVertexAttribsAllocParams& p = params;
    // Each row hides one way of loading behind the same function type, so a single loop can check
    // the loader reached, the entry called and the options passed. Null and empty options both
    // lead to load_from_file, other text leads to load_from_file_v2.
    const struct {
        const char* what;
        std::function<Model*(Kernel*)> load;
        const char* loader;
        const char* entry;
        const char* options;
    } cases[] = {
        {"no options", [&p](Kernel* k) { return k->load_model_from_file_v2("Named", p, "a.fake", "m/", "r/", nullptr); },
         "Named", "load_from_file", "(null)"},
        {"empty options", [&p](Kernel* k) { return k->load_model_from_file_v2("Named", p, "a.fake", "m/", "r/", ""); },
         "Named", "load_from_file", "(null)"},
        {"options", [&p](Kernel* k) { return k->load_model_from_file_v2("Named", p, "a.fake", "m/", "r/", "triangulate_off"); },
         "Named", "load_from_file_v2", "triangulate_off"},
        {"fbx", [&p](Kernel* k) { return k->load_model_from_file_fbx(p, "a.fake", "m/", "r/"); },
         "FBX", "load_from_file", "(null)"},
        {"fbx with options", [&p](Kernel* k) { return k->load_model_from_file_fbx_v2(p, "a.fake", "m/", "r/", "opt"); },
         "FBX", "load_from_file_v2", "opt"},
        {"assimp", [&p](Kernel* k) { return k->load_model_from_file_assimp(p, "a.fake", "m/", "r/"); },
         "Assimp", "load_from_file", "(null)"},
        {"assimp with options", [&p](Kernel* k) { return k->load_model_from_file_assimp_v2(p, "a.fake", "m/", "r/", "opt"); },
         "Assimp", "load_from_file_v2", "opt"},
        {"aux fbx", [&p](Kernel*) { return vyk::aux::load_model_from_file_fbx(p, "a.fake", "m/", "r/"); },
         "FBX", "load_from_file", "(null)"},
    };
    // Each name is listed twice, but only the first fake is kept here. Both write the same name to
    // the journal, so the journal alone cannot tell them apart: the call list of the first one has
    // to.
    std::vector<FakeLoader*> firsts;
    for (const char* name : {"Named", "FBX", "Assimp"}) {
        firsts.push_back(add_fake(name, Outcome::TAKES));
        add_fake(name, Outcome::TAKES);
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        for (FakeLoader* fake : firsts)
            fake->calls.clear();

        OwnedModel model(c.load(kernel));

        ASSERT_NE(model, nullptr);
        ASSERT_EQ(journal, std::vector<std::string>{c.loader});
        // The names are compared as strings, since equal text need not have equal addresses.
        // Dereferencing the result is fine as long as each loader named in the table is also added
        // above.
        const FakeLoader* first =
            *std::find_if(firsts.begin(), firsts.end(),
                          [&c](FakeLoader* f) { return std::string(f->get_name()) == c.loader; });
        ASSERT_EQ(first->calls.size(), 1u);
        EXPECT_EQ(first->calls[0].entry, c.entry);
        EXPECT_EQ(first->calls[0].options, c.options);
        EXPECT_EQ(first->calls[0].model_dir, "m/");
        EXPECT_EQ(first->calls[0].target, model.get());
    }
}

TEST_F(KernelLoadingTest, NamedLoadAnswersNullForMissingArgumentsUnknownNamesAndFailures)
{
    add_fake("Named", Outcome::TAKES);
    add_fake("Fails", Outcome::ATTACHES_THEN_FAILS);
    // The last column is how many fakes are asked. Incomplete arguments and unknown names end the
    // load before that, so their count is 0. Only the failing loader is reached, once.
    const struct {
        const char* what;
        const char* loader;
        const char* filename;
        size_t calls;
    } cases[] = {
        {"null loader name", nullptr, "a.fake", 0},
        {"empty loader name", "", "a.fake", 0},
        {"null file name", "Named", nullptr, 0},
        {"empty file name", "Named", "", 0},
        {"unknown loader", "Unknown", "a.fake", 0},
        {"failing loader", "Fails", "a.fake", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        EXPECT_EQ(kernel->load_model_from_file_v2(c.loader, params, c.filename, "m/", "r/", "opt"),
                  nullptr);
        EXPECT_EQ(journal.size(), c.calls);
    }
    // Only the last row attaches a mesh, so exactly one must have been destroyed over the whole
    // table.
    EXPECT_EQ(CountedMesh::destroyed, 1);
}

TEST_F(KernelLoadingTest, LoaderNamesAreComparedOverTheirFirst127Characters)
{
    // Both names begin with the same 127 letters and differ from character 128 on, so the lookup
    // succeeds only if the rest is ignored on both sides.
    const std::string kept(127, 'n');
    add_fake((kept + "-cut-off").c_str(), Outcome::TAKES);
    OwnedModel model(kernel->load_model_from_file_v2((kept + "-also-ignored").c_str(), params,
                                                     "a.fake", "m/", "r/", nullptr));
    EXPECT_NE(model, nullptr);
}

// ---- The built-in loaders ----

TEST_F(KernelLoadingTest, ObjLoadUsesTheBuiltInLoaderCarryingTheCurrentName)
{
    // The pointer is kept on purpose: it is read again after the name has been changed several
    // times.
    const char* initial = kernel->get_current_3d_obj_loader_name();
    EXPECT_STREQ(initial, BUILT_IN_OBJ);
    // The rows depend on their order, because setting null keeps the name chosen before: the last
    // row still finds "Other" from the row above it. "objloaderv2" differs from the built-in name
    // only in case and selects no loader.
    const struct {
        const char* set;
        const char* current;
        const char* used;
    } cases[] = {
        {nullptr, BUILT_IN_OBJ, BUILT_IN_OBJ},
        {BUILT_IN_OBJ_V2, BUILT_IN_OBJ_V2, BUILT_IN_OBJ_V2},
        {BUILT_IN_OBJ, BUILT_IN_OBJ, BUILT_IN_OBJ},
        {"objloaderv2", "objloaderv2", nullptr},
        {"Other", "Other", nullptr},
        {nullptr, "Other", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // Marking anew in each round wipes the folders of the previous load, so just the loader
        // asked in this round can show "case/".
        mark_built_in_dirs("unset/");
        kernel->set_current_3d_obj_loader_name(c.set);
        EXPECT_STREQ(kernel->get_current_3d_obj_loader_name(), c.current);

        // The built-in loaders decline every file so far: what is seen is which one was asked.
        EXPECT_EQ(kernel->load_model_from_file_obj(params, "a.obj", "case/", "case-res/"), nullptr);
        for (const char* name : BUILT_IN_NAMES) {
            SCOPED_TRACE(name);
            // The null check has to come first, because a row without a matching loader has no
            // name to build a string from.
            const bool used = c.used && std::string(c.used) == name;
            EXPECT_STREQ(built_in(name)->get_model_dir(), used ? "case/" : "unset/");
            EXPECT_STREQ(built_in(name)->get_resource_dir(), used ? "case-res/" : "unset/");
        }
    }
    // A name handed out earlier stays readable after another is chosen.
    EXPECT_STREQ(initial, BUILT_IN_OBJ);
}

// Built-in loads go to the kernel's own loader: a listed loader of the same name does not
// stand in for one unloaded through the kernel.
TEST_F(KernelLoadingTest, BuiltInLoadsUseTheKernelsLoaderAndNoneOnceItIsUnloaded)
{
    const MeshDataVertexAttribsAllocParams& p = params;
    vyk::Scene scene_object;
    vyk::Scene* scene = &scene_object;
    // The loads answer bool so that models and scenes fit one table. The model loads wrap their
    // result, so a model that came back unexpectedly would still be released.
    const struct {
        const char* what;
        const char* loader;
        std::function<bool(Kernel*)> load;
    } cases[] = {
        {"3ds model", BUILT_IN_3DS,
         [&p](Kernel* k) { return OwnedModel(k->load_model_from_file_lib3ds(p, "a.3ds", "m/", "r/")) != nullptr; }},
        {"stl model", BUILT_IN_STL,
         [&p](Kernel* k) { return OwnedModel(k->load_model_from_file_stl(p, "a.stl", "m/", "r/")) != nullptr; }},
        {"obj model", BUILT_IN_OBJ,
         [&p](Kernel* k) { return OwnedModel(k->load_model_from_file_obj(p, "a.obj", "m/", "r/")) != nullptr; }},
        {"aux obj model", BUILT_IN_OBJ,
         [&p](Kernel*) { return OwnedModel(vyk::aux::load_model_from_file_obj(p, "a.obj", "m/", "r/")) != nullptr; }},
        {"aux 3ds model", BUILT_IN_3DS,
         [&p](Kernel*) { return OwnedModel(vyk::aux::load_model_from_file_lib3ds(p, "a.3ds", "m/", "r/")) != nullptr; }},
        {"3ds scene", BUILT_IN_3DS,
         [scene](Kernel* k) { return k->load_scene_from_file_lib3ds_v1(scene, "a.3ds", "m/", "r/"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round unloads one built-in loader, so the set is loaded again before the next. The
        // folders are marked after that, as a newly loaded loader would not carry the mark.
        kernel->load_core_loader3d_plugins();
        mark_built_in_dirs("unset/");
        EXPECT_FALSE(c.load(kernel));
        // The load fails even with the built-in loader present, so false alone proves little. The
        // changed folders show that this loader was in fact asked.
        EXPECT_STREQ(built_in(c.loader)->get_model_dir(), "m/");
        EXPECT_STREQ(built_in(c.loader)->get_resource_dir(), "r/");

        ASSERT_GE(kernel->unload_plugin(built_in(c.loader)), 0);
        // This fake would take any file. If the kernel looked in the list by name, the load would
        // succeed and leave a call here.
        FakeLoader* same_name = add_fake(c.loader, Outcome::TAKES);
        EXPECT_FALSE(c.load(kernel));
        EXPECT_TRUE(same_name->calls.empty());
        // The fake goes before the next round loads the built-in loaders again, so that no two
        // loaders of one name are listed then.
        kernel->unload_plugin(same_name);
    }
}

// ---- Scenes ----

TEST_F(KernelLoadingTest, SceneLoadsHandTheSceneToTheLoaderWithAllParts)
{
    vyk::Scene scene_object;
    vyk::Scene* scene = &scene_object;
    // The first of two loaders with one name must get the scene. Both would take it, so the empty
    // list of the second one decides.
    FakeLoader* fbx = add_fake("FBX", Outcome::TAKES);
    FakeLoader* second_fbx = add_fake("FBX", Outcome::TAKES);

    EXPECT_TRUE(kernel->load_scene_from_file_fbx_v1(scene, "a.fbx", "m/", "r/"));
    ASSERT_EQ(fbx->calls.size(), 1u);
    const Call& call = fbx->calls[0];
    EXPECT_EQ(call.entry, "load_scene_from_file");
    EXPECT_EQ(call.target, scene);
    EXPECT_EQ(call.filename, "a.fbx");
    // The caller gives no options: the kernel passes this text itself, and it must match exactly.
    EXPECT_EQ(call.options, "material + mesh + camera");
    EXPECT_EQ(call.model_dir, "m/");
    EXPECT_EQ(call.resource_dir, "r/");
    EXPECT_TRUE(second_fbx->calls.empty());

    // With either the scene or the file name missing, the load is refused and no fake is asked.
    journal.clear();
    EXPECT_FALSE(kernel->load_scene_from_file_fbx_v1(nullptr, "a.fbx", "m/", "r/"));
    EXPECT_FALSE(kernel->load_scene_from_file_fbx_v1(scene, nullptr, "m/", "r/"));
    EXPECT_FALSE(kernel->load_scene_from_file_lib3ds_v1(nullptr, "a.3ds", "m/", "r/"));
    EXPECT_FALSE(kernel->load_scene_from_file_lib3ds_v1(scene, nullptr, "m/", "r/"));
    EXPECT_TRUE(journal.empty());

    // With both fakes unloaded no loader named FBX is left, so the same arguments that worked
    // above now fail. The two pointers must not be used from here on.
    kernel->unload_plugin(fbx);
    kernel->unload_plugin(second_fbx);
    EXPECT_FALSE(kernel->load_scene_from_file_fbx_v1(scene, "a.fbx", "m/", "r/"));
}

// ---- Threads ----

// A loader that notes whenever two loads overlap, or a load sees folders that are not its
// caller's; each caller names its file after its model folder.
class WatchfulLoader : public vyk::Loader3D {
public:
    WatchfulLoader()
    {
        set_type(vyk::PLUGIN_TYPE_LOADER_3D);
        set_name("Watchful");
    }
    bool load_from_file(Model*, const char* filename) override { return watch(filename); }
    bool load_from_file_v2(Model*, const char* filename, const char*) override
    {
        return watch(filename);
    }
    bool load_scene_from_file(vyk::Scene*, const char* filename, const char*) override
    {
        return watch(filename);
    }

    // The counters are atomic because several threads may be inside the loader at once, the very
    // case it has to report.
    std::atomic<int> overlaps{0};
    std::atomic<int> foreign_dirs{0};
    std::atomic<int> loads{0};

private:
    // fetch_add returns the count before the step, so anything but 0 means another load is still
    // inside. The model folder is read once before the yields and the folders again after them,
    // which gives other threads time to interfere. If the load of "first/m.fake" found "second/"
    // on entry, the expected name would be "second/m.fake" and the load would count as foreign.
    bool watch(const char* filename)
    {
        if (inside_.fetch_add(1) != 0)
            ++overlaps;
        const std::string expected = std::string(get_model_dir()) + "m.fake";
        for (int i = 0; i < 20; ++i)
            std::this_thread::yield();
        if (expected != filename || std::string(get_resource_dir()) != get_model_dir())
            ++foreign_dirs;
        ++loads;
        // Lowered last, so the whole body including the folder checks counts as being inside.
        inside_.fetch_sub(1);
        return true;
    }

    std::atomic<int> inside_{0};
};

TEST_F(KernelLoadingTest, LoadsFromSeveralThreadsTakeTurnsOnTheSharedLoaders)
{
    // Being constexpr, the number can be read in the lambdas without being captured.
    constexpr int ROUNDS = 200;
    WatchfulLoader* loader = new WatchfulLoader;
    vyk::PluginMgr::get()->insert_plugin(loader);
    // This extra reference is the test's own, on top of the manager's, and is matched by the
    // release at the end. The counters are read before that release.
    loader->add_ref();

    std::atomic<int> failures{0};
    // One thread loads by name and the other through the full list, so both ways must share the
    // same exclusion. The failure count is captured by reference, so the threads have to be joined
    // before it goes out of scope. Each model is released on the thread that loaded it.
    auto run = [this, &failures](const std::string& dir, bool by_name) {
        const std::string filename = dir + "m.fake";
        for (int round = 0; round < ROUNDS; ++round) {
            Model* model = by_name ? kernel->load_model_from_file_v2("Watchful", params, filename.c_str(),
                                                                     dir.c_str(), dir.c_str(), nullptr)
                                   : kernel->load_model_from_file(params, filename.c_str(),
                                                                  dir.c_str(), dir.c_str());
            if (!model)
                ++failures;
            else
                model->release(nullptr, nullptr);
        }
    };
    std::thread first(run, "first/", true);
    std::thread second(run, "second/", false);
    // Meanwhile OBJ loads and changes of the OBJ loader name on a third thread.
    std::thread third([this] {
        // Even rounds choose the first OBJ loader and odd rounds the second. The built-in loaders
        // decline the file, so no model comes back that would need a release.
        for (int round = 0; round < ROUNDS; ++round) {
            kernel->set_current_3d_obj_loader_name(round % 2 ? BUILT_IN_OBJ_V2 : BUILT_IN_OBJ);
            kernel->load_model_from_file_obj(params, "third/m.obj", "third/", "third/");
            kernel->get_current_3d_obj_loader_name();
        }
    });
    first.join();
    second.join();
    third.join();

    EXPECT_EQ(failures, 0);
    // Two threads with 200 rounds each make 400 loads. The OBJ loads of the third thread go to the
    // built-in loaders and do not count here.
    EXPECT_EQ(loader->loads, 2 * ROUNDS);
    EXPECT_EQ(loader->overlaps, 0);
    EXPECT_EQ(loader->foreign_dirs, 0);
    loader->release();
}

// ---- Vertex lighting ----

struct LightSetup {
    // The brightness falls off in a straight line as 1 - distance / radius, so these two values
    // fix it for a vertex at a known place.
    vec4 position;
    float radius;
};

// One row of inputs with its result. A null light or a false material means that null is passed
// for it, and clamp limits the result to the range 0 to 1.
struct ColorCase {
    const char* what;
    vec4 normal;
    vec4 color;
    vec4 object_position;
    const LightSetup* light;
    bool material;
    bool clamp;
    vec4 expected;
};

// Light ambient 0.2, diffuse 0.8; the default material's ambient is (0.5, 0.5, 0.6, 1) and its
// diffuse (0.9, 0.9, 0.9, 1). The vertex sits at the object's origin.
const LightSetup HALF_RADIUS_ABOVE{vec4(0, 5, 0, 1), 10.0f};
// At distance 10 of radius 10 the factor is 1 - 10 / 10 = 0.
const LightSetup AT_RADIUS{vec4(0, 10, 0, 1), 10.0f};
// Here the formula alone would give 1 - 20 / 10 = -1, so the factor has to stop at 0 or the colour
// would turn negative.
const LightSetup BEYOND_RADIUS{vec4(0, 20, 0, 1), 10.0f};
// Directly above an object moved to x = 3, the distance is again 5 and the factor 0.5. From the
// origin it would be about 5.8, so the row notices if the object's position is ignored.
const LightSetup ABOVE_MOVED_OBJECT{vec4(3, 5, 0, 1), 10.0f};
// Distance and radius are both 0, where a plain division would give NaN. The expected colour is
// zero in all four components.
const LightSetup RADIUS_ZERO_ON_VERTEX{vec4(0, 0, 0, 1), 0.0f};
const LightSetup RADIUS_ZERO_ABOVE{vec4(0, 5, 0, 1), 0.0f};
const vec4 UP(0, 1, 0, 0);
const vec4 DOWN(0, -1, 0, 0);
const vec4 WHITE(1, 1, 1, 1);
const vec4 ORIGIN(0, 0, 0, 1);

// Without a light the result is vertex colour * ambient + diffuse, with 1 for a missing material:
// 0.5 * 0.5 + 0.9 = 1.15 in the material row. With a light, at half the radius and a white vertex,
// it is 0.5 * (0.2 + 0.8) = 0.5. The material makes this 0.5 * (0.2 * 0.5 + 0.8 * 0.9) = 0.41. A
// normal facing away subtracts the diffuse part, 0.5 * (0.2 - 0.8) = -0.3, and only clamping
// brings that to 0.
const ColorCase COLOR_CASES[] = {
    {"no light or material, clamped", UP, vec4(0, 0, 0, 1), ORIGIN, nullptr, false, true, vec4(1, 1, 1, 1)},
    {"no light or material", UP, vec4(0, 0, 0, 1), ORIGIN, nullptr, false, false, vec4(1, 1, 1, 2)},
    {"material without light", UP, vec4(1, 0.5f, 0, 1), ORIGIN, nullptr, true, false, vec4(1.4f, 1.15f, 0.9f, 2)},
    {"light at half its radius", UP, WHITE, ORIGIN, &HALF_RADIUS_ABOVE, false, false, vec4(0.5f, 0.5f, 0.5f, 1)},
    {"light and material", UP, WHITE, ORIGIN, &HALF_RADIUS_ABOVE, true, false, vec4(0.41f, 0.41f, 0.42f, 1)},
    {"light at its radius", UP, WHITE, ORIGIN, &AT_RADIUS, false, false, vec4(0, 0, 0, 0)},
    {"light beyond its radius", UP, WHITE, ORIGIN, &BEYOND_RADIUS, false, false, vec4(0, 0, 0, 0)},
    {"normal facing away", DOWN, WHITE, ORIGIN, &HALF_RADIUS_ABOVE, false, false, vec4(-0.3f, -0.3f, -0.3f, 0)},
    {"normal facing away, clamped", DOWN, WHITE, ORIGIN, &HALF_RADIUS_ABOVE, false, true, vec4(0, 0, 0, 0)},
    {"moved object", UP, WHITE, vec4(3, 0, 0, 1), &ABOVE_MOVED_OBJECT, false, false, vec4(0.5f, 0.5f, 0.5f, 1)},
    {"radius 0, vertex on the light", UP, WHITE, ORIGIN, &RADIUS_ZERO_ON_VERTEX, false, false, vec4(0, 0, 0, 0)},
    {"radius 0, vertex away", UP, WHITE, ORIGIN, &RADIUS_ZERO_ABOVE, false, false, vec4(0, 0, 0, 0)},
};

class VertexColorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A single vertex is enough: the cases change its normal and colour rather than use
        // several. The parameters must be set before the storage is allocated, and the setters in
        // prepare need that storage.
        MeshDataVertexAttribsAllocParams params;
        params.num_vertices = 1;
        mesh->set_vertex_alloc_params(params);
        ASSERT_TRUE(mesh->alloc_vertex_data());
        light->set_ambient(0.2f, 0.2f, 0.2f, 1.0f);
        light->set_diffuse(0.8f, 0.8f, 0.8f, 1.0f);
    }

    // Rewrites everything a case depends on, since mesh and light are shared by the rows of a
    // test. A row without a light leaves the old light values in place, which does no harm because
    // the light is not passed then.
    void prepare(const ColorCase& c)
    {
        mesh->set_vertex_position(0, ORIGIN);
        mesh->set_vertex_normal(0, c.normal);
        mesh->set_vertex_color(0, c.color);
        mesh->set_position(c.object_position);
        if (c.light) {
            light->set_position(c.light->position);
            light->set_radius(c.light->radius);
        }
    }

    Kernel* kernel = Kernel::get();
    Owned<vyk::Mesh> mesh = make<vyk::Mesh>();
    Owned<vyk::Light> light = make<vyk::Light>();
    Owned<vyk::Material> material = make<vyk::Material>();
};

TEST_F(VertexColorTest, LitColourFollowsDistanceFacingColoursAndClamping)
{
    for (const ColorCase& c : COLOR_CASES) {
        SCOPED_TRACE(c.what);
        prepare(c);
        // The start value of 9 appears in no expected colour, so a call that wrote nothing could
        // not pass.
        vec4 color(9, 9, 9, 9);
        ASSERT_TRUE(kernel->compute_object_vertex_color(mesh.get(), 0, color,
                                                        c.material ? material.get() : nullptr,
                                                        c.light ? light.get() : nullptr, c.clamp));
        EXPECT_TRUE(vectors_near(color, c.expected));
    }
}

// The given transform and light position stand in for the object's and the light's own, which
// are far away here.
TEST_F(VertexColorTest, GivenTransformAndLightPositionReplaceTheObjectsAndTheLights)
{
    // The object and the light are about 346 apart here, far beyond the radius of 10. If their own
    // positions were used, the result would be zero instead of 0.5.
    mesh->set_position(100, 100, 100);
    light->set_position(-100, -100, -100);
    light->set_radius(10.0f);
    mesh->set_vertex_normal(0, UP);
    mesh->set_vertex_color(0, WHITE);
    const mat4 transform = object_test::translation(3, 0, 0);

    for (const ColorCase& c : COLOR_CASES) {
        // Picks the one row that uses this setup, by address. The given transform moves the vertex
        // to x = 3, just as the object position does in that row, so the expected colour is the
        // same.
        if (c.light != &ABOVE_MOVED_OBJECT)
            continue;
        vec4 color;
        ASSERT_TRUE(kernel->compute_object_vertex_color_v2(mesh.get(), transform, 0, color, nullptr,
                                                           light.get(), c.light->position, false));
        EXPECT_TRUE(vectors_near(color, c.expected));
        vec4 through_aux;
        ASSERT_TRUE(vyk::aux::compute_object_vertex_color_v2(
            mesh.get(), transform, 0, through_aux, nullptr, light.get(), c.light->position, false));
        EXPECT_TRUE(vectors_near(through_aux, c.expected));
    }

    // Without a light the position changes nothing.
    vec4 color;
    // White with neither light nor material gives 1 * 1 + 1 = 2 in each component, and w is no
    // exception.
    ASSERT_TRUE(kernel->compute_object_vertex_color_v2(mesh.get(), transform, 0, color, nullptr,
                                                       nullptr, vec4(3, 5, 0, 1), false));
    EXPECT_TRUE(vectors_near(color, vec4(2, 2, 2, 2)));
}

TEST_F(VertexColorTest, MissingObjectOrVertexLeavesTheColourUntouched)
{
    // A plain object has no vertices, so even index 0 is out of range for it.
    Owned<vyk::Object> plain = make<vyk::Object>();
    const struct {
        const char* what;
        vyk::Object* object;
        unsigned long index;
    } cases[] = {
        {"no object", nullptr, 0},
        {"index past the vertices", mesh.get(), 1},
        {"object without vertices", plain.get(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Four different numbers, so a component that was written or swapped on the failing path
        // would be noticed. The same colour goes through all three calls.
        vec4 color(9, 8, 7, 6);
        EXPECT_FALSE(kernel->compute_object_vertex_color(c.object, c.index, color, nullptr,
                                                         light.get(), true));
        EXPECT_FALSE(vyk::aux::compute_object_vertex_color(c.object, c.index, color, nullptr,
                                                           light.get(), true));
        EXPECT_FALSE(kernel->compute_object_vertex_color_v2(c.object, mat4(), c.index, color,
                                                            nullptr, light.get(), ORIGIN, true));
        EXPECT_TRUE(vectors_near(color, vec4(9, 8, 7, 6)));
    }
}

// ---- Shadow-map texture matrix ----

TEST(ShadowMatrixTest, IdentityMatricesGiveTheBiasMatrix)
{
    // The sixteen numbers run column by column, so the last four are the translation. x and y
    // become 0.5 * x + 0.5, which takes -1 to 0 and 1 to 1, while z stays as it is.
    const mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1);
    mat4 camera_view;
    mat4 result;
    // Cleared first, so that whatever is found afterwards was written by the call.
    result.zero();
    vyk::aux::shadow_mapping_compute_texture_matrix(mat4(), mat4(), &camera_view, nullptr, nullptr,
                                                    &result);
    EXPECT_TRUE(matrices_near(result, bias));
    EXPECT_TRUE(vectors_near(result * vec4(-1, -1, 0.3f, 1), vec4(0, 0, 0.3f, 1)));
}

TEST(ShadowMatrixTest, PointsGoThroughCameraInverseThenLightViewThenProjection)
{
    // The two matrices show the order: x = 4 becomes 4 - 2 = 2, then 2 * 0.5 = 1, then 0.5 * 1 +
    // 0.5 = 1. With the projection first it would be 4 * 0.5 - 2 = 0 and end at 0.5.
    mat4 half_x;
    half_x.init_scale(0.5f, 1, 1);
    const mat4 left_2 = object_test::translation(-2, 0, 0);
    // The inverse of this view adds 5 to z, so the point at z = -5 comes out at 0. Applying the
    // view itself would give -10.
    mat4 camera_back_5 = object_test::translation(0, 0, -5);
    const struct {
        const char* what;
        mat4 projection;
        mat4 view;
        mat4* camera;
        vec4 point;
        vec4 expected;
    } cases[] = {
        {"corner", mat4(), mat4(), nullptr, vec4(-1, -1, 0.5f, 1), vec4(0, 0, 0.5f, 1)},
        {"opposite corner", mat4(), mat4(), nullptr, vec4(1, 1, -0.5f, 1), vec4(1, 1, -0.5f, 1)},
        {"view before projection", half_x, left_2, nullptr, vec4(4, 0, 0, 1), vec4(1, 0.5f, 0, 1)},
        {"camera view undone first", mat4(), mat4(), &camera_back_5, vec4(-1, -1, -5, 1), vec4(0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mat4 result;
        vyk::aux::shadow_mapping_compute_texture_matrix(c.projection, c.view, c.camera, nullptr,
                                                        nullptr, &result);
        EXPECT_TRUE(vectors_near(result * c.point, c.expected));
    }
    // The camera matrix is handed over through a pointer to non-const, so this makes sure that it
    // was inverted in a copy and not in place.
    EXPECT_TRUE(matrices_near(camera_back_5, object_test::translation(0, 0, -5)));
}

TEST(ShadowMatrixTest, MatrixGoesToTheProgramDataUnderTheGivenOrDefaultName)
{
    // With this view the translation of the result is (1, 1.5, 3), so neither an identity matrix
    // nor the bare bias matrix could pass for it.
    const mat4 view = object_test::translation(1, 2, 3);
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {{nullptr, "VYK_TextureMatrix"}, {"uShadowMatrix", "uShadowMatrix"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // New program data in each round, so a uniform found in it was stored by this round's
        // call.
        vyk::GpuProgramData data;
        mat4 result;
        vyk::aux::shadow_mapping_compute_texture_matrix(mat4(), view, nullptr, &data, c.given,
                                                        &result);
        // The lookup must succeed before the matrix is read from the uniform, hence the assertion
        // in between. A null name makes the call use its default.
        const vyk::GpuProgramUniform* uniform = data.find_uniform(c.stored);
        ASSERT_NE(uniform, nullptr);
        EXPECT_TRUE(matrices_near(mat4(uniform->m4x4f), result));
    }
    // Neither program data nor result: nothing to write, nothing breaks.
    vyk::aux::shadow_mapping_compute_texture_matrix(mat4(), view, nullptr, nullptr, nullptr,
                                                    nullptr);
}

// ---- Explicit-API renderer slot ----

TEST_F(KernelLoadingTest, ExplicitApiSlotAnswersForItsContentAndCleanupUnloadsIt)
{
    // The slot is a global that outlives the test, so it has to be empty at the start. Empty, it
    // makes vk_init fail, while vk_cleanup still reports success.
    ASSERT_EQ(vyk::aux::_VK, nullptr);
    EXPECT_FALSE(vyk::aux::vk_init());
    EXPECT_EQ(vyk::aux::vk_get_renderer(), nullptr);
    EXPECT_TRUE(vyk::aux::vk_cleanup());

    vyk::Renderer* renderer = kernel->load_core_opengl_renderer_plugin(true);
    // The id is noted while the renderer is alive. Cleanup unloads it, so afterwards the pointer
    // may only be used up to that call and the id has to serve for the lookup.
    const int id = renderer->get_id();
    vyk::aux::_VK = renderer;
    EXPECT_TRUE(vyk::aux::vk_init());
    EXPECT_EQ(vyk::aux::vk_get_renderer(), renderer);
    EXPECT_TRUE(vyk::aux::vk_cleanup());
    EXPECT_EQ(vyk::aux::_VK, nullptr);
    EXPECT_EQ(kernel->get_plugin(id), nullptr);
}

// ---- vyk::core ----

void collect(const char* text, void* user)
{
    // The user pointer must be the address of a vector of strings, as given to start next to this
    // callback. The text is copied, so the list does not depend on how long the logger keeps it.
    static_cast<std::vector<std::string>*>(user)->push_back(text);
}

TEST(CoreFacadeTest, StartAndStopBringUpAndDownLoggingAndTheKernelTogether)
{
    // A log capture of another suite leaves its log running, at the debug threshold.
    vyk::LogMgr::get()->stop();
    std::vector<std::string> lines;
    ASSERT_TRUE(vyk::core::start(nullptr, true, collect, &lines));
    ASSERT_NE(vyk::core::log_get_default(), nullptr);
    // The four are the loaders in BUILT_IN_NAMES. Adding another built-in loader changes this
    // number.
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins_by_type(vyk::PLUGIN_TYPE_LOADER_3D), 4u);

    // Starting up may have logged lines of its own. Clearing them lets the comparison below be
    // exact.
    lines.clear();
    vyk::core::log_trace("information");
    vyk::core::log_trace_warning("warning");
    vyk::core::log_trace_error("error");
    // Below the default threshold.
    vyk::core::log_trace_debug("debug");
    EXPECT_EQ(lines, (std::vector<std::string>{"information", "warning", "error"}));

    lines.clear();
    EXPECT_TRUE(vyk::core::stop("last words"));
    // The closing message must arrive while the log still exists, so it has to be written before
    // logging is taken down, and nothing may follow it.
    EXPECT_EQ(lines.back(), "last words");
    EXPECT_EQ(vyk::core::log_get_default(), nullptr);
    EXPECT_EQ(vyk::PluginMgr::get()->get_num_plugins(), 0u);
}

TEST(CoreFacadeTest, TheLogIsCreatedDisabledAndEnabledOnRequest)
{
    // The list is not cleared after the start, so the comparison also proves that starting with a
    // disabled log sends nothing to the callback.
    std::vector<std::string> lines;
    ASSERT_TRUE(vyk::core::start(nullptr, false, collect, &lines));
    vyk::core::log_trace("hidden");
    vyk::core::log_enable(true);
    vyk::core::log_trace("shown");
    vyk::core::log_enable(false);
    vyk::core::log_trace("hidden again");
    EXPECT_EQ(lines, std::vector<std::string>{"shown"});
    EXPECT_TRUE(vyk::core::stop(nullptr));
}

TEST(CoreFacadeTest, LogCallsBeforeLoggingStartsDoNothing)
{
    // Nothing starts the log here, so the test relies on the earlier ones having stopped theirs.
    // Setting a callback and enabling must not create a log either, and stopping one that was not
    // started counts as success.
    std::vector<std::string> lines;
    vyk::core::log_set_callback(collect, &lines);
    vyk::core::log_enable(true);
    vyk::core::log_trace("nowhere");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(vyk::core::log_get_default(), nullptr);
    EXPECT_TRUE(vyk::core::log_stop());
}

TEST(CoreFacadeTest, IdentityComesFromTheKernel)
{
    // The code name is fixed text, while the platform values depend on the build and are therefore
    // compared with the kernel's own answers.
    EXPECT_STREQ(vyk::core::get_engine_codename(), "Tallow");
    EXPECT_STREQ(vyk::core::get_platform_name(), Kernel::get()->get_platform_name());
    EXPECT_EQ(vyk::core::get_platform_bitness(), Kernel::get()->get_platform_bitness());
}

}  // namespace
