// What the four built-in model loaders share: their identity, the names they refuse before
// touching a model or the log, the scene entry that only the 3DS loader answers, and the file a
// name opens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/loaders/loader_3d_lib3ds.h"
#include "core/loaders/loader_3d_obj.h"
#include "core/loaders/loader_3d_obj_v2.h"
#include "core/loaders/loader_3d_stl.h"
#include "core/mesh/model.h"
#include "core/plugin_api/loader_3d.h"
#include "core/scene/scene.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/core/loaders/stl_writer.h"

namespace loader_3d_builtin_test {

// Runs the same checks over each built-in model loader through a table whose rows hold the texts a
// loader must report and a factory that makes it. A test that loads writes its files into a
// temporary folder, points the loader there with set_model_dir, and only then loads by bare name.
// Loads are judged by the returned flag and by what the model or scene holds afterwards, refusals
// also by an empty log. The last test uses the STL loader alone, since the file it must open holds
// STL data.
struct ReleaseModel {
    // unique_ptr calls its deleter only for a non-null pointer, so model needs no check here.
    void operator()(vyk::Model* model) const { model->release(nullptr, nullptr); }
};
using OwnedModel = std::unique_ptr<vyk::Model, ReleaseModel>;

struct BuiltIn {
    const char* name;
    const char* description;
    // Lower case and without a dot: the tests add the dot themselves, as in "good." + "stl".
    const char* extension;
    // The caller owns the new loader. A fresh one per row and test keeps a model folder set
    // earlier from carrying over.
    std::function<vyk::Loader3D*()> make;
};

const BuiltIn BUILT_INS[] = {
    {"VYK_plugin_core_lib3ds", "Lib3ds loader (core plugin).", "3ds",
     [] { return new vyk::Loader3D_Lib3ds; }},
    {"ObjLoaderV1", "OBJ 3D loader (core plugin).", "obj", [] { return new vyk::Loader3D_OBJ; }},
    {"ObjLoaderV2", "OBJ loader based on Tiny OBJ Loader (core plugin).", "obj",
     [] { return new vyk::Loader3D_OBJ_V2; }},
    {"STL", "STL (StereoLithography) 3D loader (core plugin).", "stl",
     [] { return new vyk::Loader3D_STL; }},
};

TEST(Loader3DBuiltInTest, EachLoaderCarriesItsNameDescriptionAuthorVersionTypeAndBuildText)
{
    // The compiler's date and time: "Dec 15 2026" and "19:24:07".
    const std::regex build_text(R"(BUILD_DATE: \[[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}\] - )"
                                R"(BUILD_TIME: \[[0-9]{2}:[0-9]{2}:[0-9]{2}\])");
    for (const BuiltIn& b : BUILT_INS) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<vyk::Loader3D> loader(b.make());
        EXPECT_STREQ(loader->get_name(), b.name);
        EXPECT_STREQ(loader->get_description(), b.description);
        EXPECT_STREQ(loader->get_author(), "Zorvane");
        EXPECT_EQ(loader->get_type(), 5);
        EXPECT_EQ(loader->get_version_major(), 0);
        EXPECT_EQ(loader->get_version_minor(), 1);
        EXPECT_EQ(loader->get_version_patch(), 0);
        // regex_match must cover the whole text, so extra words before or after it fail too. A
        // one-digit day is padded with a space, which the pattern allows.
        EXPECT_TRUE(std::regex_match(loader->get_build_info(), build_text))
            << loader->get_build_info();
    }
}

// Every refused name names a file that is there, and a good one: only the name refuses it.
TEST(Loader3DBuiltInTest, RefusedNamesLeaveTheModelAndTheLogUntouched)
{
    TempFolder folder;
    const std::string stl = stl_writer::bytes({{{0, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    for (const BuiltIn& b : BUILT_INS) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<vyk::Loader3D> loader(b.make());
        loader->set_model_dir(folder.path("").c_str());
        const std::string ext = b.extension;
        // For "3ds" these are ".3ds", "3ds", "a.3d", "a.3ds.bak", "a.obj" and "a.stl"; the two
        // conditionals keep a loader from being offered its own extension.
        const std::vector<std::string> refused = {
            "." + ext,                       // four characters
            ext,
            "a." + ext.substr(0, 2),
            "a." + ext + ".bak",
            std::string("a.") + (ext == "obj" ? "stl" : "obj"),
            std::string("a.") + (ext == "3ds" ? "stl" : "3ds"),
        };
        LogCapture log;
        for (const std::string& name : refused) {
            SCOPED_TRACE(name);
            TempFolder::write(folder.path(name), stl);
            OwnedModel model(new vyk::Model);
            EXPECT_FALSE(loader->load_from_file(model.get(), name.c_str()));
            EXPECT_FALSE(loader->load_from_file_v2(model.get(), name.c_str(), ""));
            EXPECT_EQ(model->get_num_children(), 0u);
        }
        OwnedModel model(new vyk::Model);
        EXPECT_FALSE(loader->load_from_file(model.get(), nullptr));
        EXPECT_FALSE(loader->load_from_file_v2(model.get(), nullptr, nullptr));
        EXPECT_EQ(model->get_num_children(), 0u);
        // A name it would take, with no model to fill.
        const std::string taken = "good." + ext;
        TempFolder::write(folder.path(taken), stl);
        // In the STL row good.stl has a fitting name and readable content, so the null model is
        // the only reason left to refuse it.
        EXPECT_FALSE(loader->load_from_file(nullptr, taken.c_str()));
        EXPECT_FALSE(loader->load_from_file_v2(nullptr, taken.c_str(), nullptr));
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(Loader3DBuiltInTest, OnlyThe3DSLoaderIsAskedForScenesTheOthersAnswerFalse)
{
    TempFolder folder;
    const std::string stl = stl_writer::bytes({{{0, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    for (const BuiltIn& b : BUILT_INS) {
        // The 3DS loader does read scenes, so false would be the wrong answer to expect of it.
        if (std::string(b.extension) == "3ds")
            continue;
        SCOPED_TRACE(b.name);
        std::unique_ptr<vyk::Loader3D> loader(b.make());
        loader->set_model_dir(folder.path("").c_str());
        const std::string name = std::string("scene.") + b.extension;
        TempFolder::write(folder.path(name), stl);
        vyk::Scene scene;
        LogCapture log;
        // The options ask for materials, meshes and cameras at once, so the refusal cannot come
        // from asking for nothing.
        EXPECT_FALSE(
            loader->load_scene_from_file(&scene, name.c_str(), "material + mesh + camera"));
        EXPECT_EQ(scene.model_get_num(), 0u);
        EXPECT_EQ(scene.camera_get_num(), 0u);
        EXPECT_TRUE(log.lines().empty());
    }
}

// Folders are given ending in "/": the loader puts nothing between folder and name.
TEST(Loader3DBuiltInTest, TheOpenedFileIsTheModelFolderFollowedDirectlyByTheName)
{
    TempFolder folder;
    const std::string stl = stl_writer::bytes({{{0, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    TempFolder::write(folder.path("modelsa.stl"), stl);
    vyk::Loader3D_STL loader;
    // No "/" at the end: "models" and "a.stl" join to "modelsa.stl", the file written above. With
    // a separator added the loader would look for "models/a.stl", which does not exist, and the
    // load would fail.
    loader.set_model_dir(folder.path("models").c_str());
    OwnedModel model(new vyk::Model);
    EXPECT_TRUE(loader.load_from_file(model.get(), "a.stl"));
    EXPECT_EQ(model->get_num_children(), 1u);
}

}  // namespace loader_3d_builtin_test
