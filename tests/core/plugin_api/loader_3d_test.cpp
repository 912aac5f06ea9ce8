// The model-loader interface's own record: loader name, description and the two folders.
#include <gtest/gtest.h>

#include <string>

#include "core/plugin_api/loader_3d.h"

namespace {

// Checks what vyk::Loader3D keeps by itself, through a stub whose load calls report failure and
// are not used by the tests. One test runs the same set, overwrite and null steps over four setter
// and getter pairs held as member pointers; the other drops the stub's last reference through a
// vyk::Plugin pointer.
class NullLoader : public vyk::Loader3D {
public:
    bool load_from_file(vyk::Model*, const char*) override { return false; }
    bool load_from_file_v2(vyk::Model*, const char*, const char*) override { return false; }
    bool load_scene_from_file(vyk::Scene*, const char*, const char*) override { return false; }
};

TEST(Loader3DTest, TextsReadEmptyUntilSetAndKeepACopy)
{
    struct Field {
        const char* name;
        void (vyk::Loader3D::*set)(const char*);
        const char* (vyk::Loader3D::*get)() const;
    };
    const Field fields[] = {
        {"model dir", &vyk::Loader3D::set_model_dir, &vyk::Loader3D::get_model_dir},
        {"resource dir", &vyk::Loader3D::set_resource_dir, &vyk::Loader3D::get_resource_dir},
        {"loader name", &vyk::Loader3D::set_loader_name, &vyk::Loader3D::get_loader_name},
        {"loader description", &vyk::Loader3D::set_loader_description,
         &vyk::Loader3D::get_loader_description},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        NullLoader loader;
        ASSERT_NE((loader.*field.get)(), nullptr);
        EXPECT_STREQ((loader.*field.get)(), "");

        std::string text = "/scenes/demo/";
        (loader.*field.set)(text.c_str());
        // The caller's string changes after the set, so a loader that had kept the pointer instead
        // of the characters would fail the next check.
        text = "overwritten";
        EXPECT_STREQ((loader.*field.get)(), "/scenes/demo/");

        (loader.*field.set)(nullptr);
        EXPECT_STREQ((loader.*field.get)(), "/scenes/demo/") << "null is ignored";
    }
}

TEST(Loader3DTest, IsAPluginThatThePluginBaseDeletes)
{
    vyk::Plugin* plugin = new NullLoader;
    // Takes the one reference that release() gives back below, hence the expected count of 0; the
    // plugin may not be touched after it.
    plugin->add_ref();
    EXPECT_EQ(plugin->get_type(), vyk::PLUGIN_TYPE_NONE) << "the kind is the loader's to set";
    EXPECT_EQ(plugin->release(), 0);
}

}  // namespace
