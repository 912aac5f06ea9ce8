// The Assimp loader's library as the host loads it: the kernel lists it among the model
// loaders and hands it files by the loader name "Assimp".
#include <gtest/gtest.h>

#include <memory>

#include "core/engine/kernel.h"
#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/model.h"
#include "tests/core/gpu/temp_folder.h"

namespace assimp_module_test {

// Loads the built module through the kernel, checks what the plug-in says of itself, then loads a
// one-triangle OBJ through both kernel entry points, without and with options text. The plug-in
// has to be initialized before the loads and is terminated before it is unloaded. Models are held
// by a pointer that gives them up through release, so an assertion that returns early still lets
// go of them.
struct ReleaseModel {
    void operator()(vyk::Model* model) const { model->release(nullptr, nullptr); }
};
using OwnedModel = std::unique_ptr<vyk::Model, ReleaseModel>;

TEST(AssimpModuleTest, TheKernelLoadsAModelThroughTheModuleByItsLoaderName)
{
    vyk::Kernel* kernel = vyk::Kernel::get();
    vyk::Plugin* plugin = kernel->load_plugin(ZORVANE_ASSIMP_MODULE, false, false);
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->get_name(), "Assimp");
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_LOADER_3D);
    EXPECT_STREQ(plugin->get_description(), "ASSIMP 3D object loader plugin.");
    // An assertion, since the loads below need a working loader.
    ASSERT_TRUE(plugin->initialize());

    TempFolder folder;
    TempFolder::write(folder.path("tri.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    vyk::MeshDataVertexAttribsAllocParams params;
    // The empty name gives the folder's path with its trailing separator, which the loader needs
    // because it joins folder and name as they stand.
    const std::string dir = folder.path("");
    OwnedModel model(kernel->load_model_from_file_assimp(params, "tri.obj", dir.c_str(),
                                                         dir.c_str()));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->get_num_children(), 1u);
    OwnedModel with_options(kernel->load_model_from_file_assimp_v2(
        params, "tri.obj", dir.c_str(), dir.c_str(), "aiProcess_GenNormals"));
    EXPECT_NE(with_options, nullptr);
    // A failed load gives null, so there is no model to own here.
    EXPECT_EQ(kernel->load_model_from_file_assimp(params, "missing.obj", dir.c_str(),
                                                  dir.c_str()),
              nullptr);

    plugin->terminate();
    EXPECT_GE(kernel->unload_plugin(plugin), 0);
}

}  // namespace assimp_module_test
