// The kernel: start and stop, the built-in plug-ins, the search path, loading and unloading
// plug-ins (also by base name), the all-plug-ins operations, platform answers, and renderers
// made and unloaded by render threads while the main thread loads plug-ins.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/base/utils.h"
#include "core/engine/kernel.h"
#include "core/engine/utils_plugins.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/null_renderer.h"
#include "core/foundation/plugin.h"
#include "core/foundation/plugin_mgr.h"
#include "core/foundation/renderer.h"
#include "core/foundation/renderer_factory.h"
#include "core/foundation/resource.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"

namespace kernel_test {

namespace {

// The directory names below and the file names are appended with no separator, so the macro's
// value must end in a slash.
const std::string PLUGIN_DIR = ZORVANE_TEST_PLUGIN_DIR;
// Holds a library of the same file name as PLUGIN_DIR's good plug-in, named "TestPluginAlt".
const std::string ALT_DIR = PLUGIN_DIR + "alt/";
// Holds plugin_vyk_d3d12_x64.so, a plug-in named "TestD3D12".
const std::string D3D12_DIR = PLUGIN_DIR + "d3d12/";
// Put at the front of search paths in several tests to show that a directory without the file is
// passed over.
const std::string MISSING_DIR = "/nonexistent-zorvane-dir/";
const char* const GOOD_FILE = "plugin_test_good_x64.so";

// Log lines are matched as full text, so a version or codename change has to be made here and in
// VersionAndPlatformAnswers together.
const char* const STARTING_LINE = "Strandel Core v0.29.6 (codename: Tallow) is starting up...";
const char* const STARTED_LINE = "Strandel Core started up ok.";
const char* const STOPPED_LINE = "Strandel Core stopped ok.";

// The order is part of the check: tests compare whole lists and also pick loaders by index, such
// as 1 for ObjLoaderV1 and 3 for STL.
const std::vector<std::string> LOADER_NAMES = {"VYK_plugin_core_lib3ds", "ObjLoaderV1",
                                               "ObjLoaderV2", "STL"};

// Gathers the plug-ins of one type in list order and takes no reference on them, so a pointer is
// good only while its plug-in stays loaded. The count and the element are fetched by separate
// calls, so use it while no other thread changes the list.
std::vector<vyk::Plugin*> listed(vyk::PLUGIN_TYPE type)
{
    vyk::PluginMgr* mgr = vyk::PluginMgr::get();
    std::vector<vyk::Plugin*> out;
    for (size_t i = 0; i < mgr->get_num_plugins_by_type(type); ++i)
        out.push_back(mgr->get_plugin_by_type(type, i));
    return out;
}

std::vector<std::string> names(const std::vector<vyk::Plugin*>& plugins)
{
    std::vector<std::string> out;
    for (vyk::Plugin* plugin : plugins)
        out.push_back(plugin->get_name());
    return out;
}

// Ids are plain numbers and can still be compared after the plug-ins themselves have been
// destroyed, which their pointers do not allow.
std::vector<int> ids(const std::vector<vyk::Plugin*>& plugins)
{
    std::vector<int> out;
    for (vyk::Plugin* plugin : plugins)
        out.push_back(plugin->get_id());
    return out;
}

std::string dlopen_line(const std::string& path) { return "[Plugin manager] dlopen(" + path + ")"; }

// Builds the manager's line for a plug-in that is gone: name "stb" with id 7 gives "[Plugin
// manager] plugin stb (7) unloaded."
std::string unloaded_line(const char* name, int id)
{
    return "[Plugin manager] plugin " + std::string(name) + " (" + std::to_string(id) +
           ") unloaded.";
}

// Asks the dynamic loader whether a library is still mapped into the process, which the plug-in
// list alone cannot tell.
bool library_is_loaded(const std::string& path)
{
    // RTLD_NOLOAD maps nothing new: a handle comes back only if the library is already resident.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    // A successful dlopen counts as one more user of the library even with RTLD_NOLOAD, so without
    // this dlclose the question itself would keep the library loaded.
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Fixture around the process-wide kernel and plug-in manager. Whatever a test leaves in them would
// be seen by the next one, hence the cleaning on both sides of each test.
class KernelTest : public ::testing::Test {
protected:
    // The kernel lives as long as the process: each test starts from an empty search path
    // and no application directory.
    void SetUp() override
    {
        kernel->plugin_search_path_clear();
        kernel->app_directory_set("");
    }

    void TearDown() override
    {
        kernel->stop();
        // Several tests insert or load plug-ins without ever starting the kernel; this empties the
        // list for them too, after stop has made the managers give back what they hold.
        vyk::PluginMgr::get()->unload_all_plugins();
    }

    // The path as one string, each entry followed by a semicolon. Text beyond 1023 characters
    // would be cut, so the tests here keep their paths short.
    std::string search_path_text()
    {
        char buffer[1024] = {};
        kernel->plugin_search_path_get(buffer, sizeof buffer);
        return buffer;
    }

    // GoogleTest builds a new fixture object for each test, so the counts taken from this capture
    // belong to one test.
    LogCapture log;
    vyk::Kernel* kernel = vyk::Kernel::get();
    vyk::PluginMgr* plugins = vyk::PluginMgr::get();
};

// ---- Start and stop ----

TEST_F(KernelTest, StartTwiceStartsOnceWithTheBuiltInLoadersAndCodecs)
{
    // The second call also answers true, but it must add no log line and no second set of
    // plug-ins.
    EXPECT_TRUE(kernel->start());
    EXPECT_TRUE(kernel->start());
    EXPECT_EQ(log.count(STARTING_LINE), 1u);
    EXPECT_EQ(log.count(STARTED_LINE), 1u);

    const std::vector<vyk::Plugin*> loaders = listed(vyk::PLUGIN_TYPE_LOADER_3D);
    EXPECT_EQ(names(loaders), LOADER_NAMES);
    const std::vector<vyk::Plugin*> codecs = listed(vyk::PLUGIN_TYPE_IMAGE_CODEC);
    EXPECT_EQ(names(codecs), (std::vector<std::string>{"stb", "tinyexr"}));
    // Four loaders and two codecs.
    EXPECT_EQ(plugins->get_num_plugins(), 6u);
    // hold_all_plugins hands out the plug-ins with a reference added for the caller, so each turn
    // of the loop has to release its plug-in. A missed release would raise the codec counts
    // checked below from 2 to 3.
    for (vyk::Plugin* plugin : plugins->hold_all_plugins()) {
        SCOPED_TRACE(plugin->get_name());
        EXPECT_TRUE(plugin->get_core_plugin_state());
        EXPECT_TRUE(plugin->is_initialized());
        EXPECT_TRUE(plugin->is_started());
        plugin->release();
    }
    for (vyk::Plugin* codec : codecs)
        EXPECT_EQ(codec->get_ref(), 2) << "listed and registered with the texture manager";
    EXPECT_STREQ(codecs[1]->get_description(), "EXR image loader.");
    EXPECT_STREQ(loaders[3]->get_description(), "STL (StereoLithography) 3D loader (core plugin).");
    // Ids are given out at run time, so the expected line is put together from the loader's own
    // id.
    EXPECT_EQ(log.count("Core plugin (ObjLoaderV2::" + std::to_string(loaders[2]->get_id()) +
                        ") loaded ok."),
              1u);
    // The double full stop is expected: the description ends in one and the kernel's line adds ".
    // By" after it. A description without a final stop, as in InsertCorePluginListsItAsItIs, shows
    // a single one.
    EXPECT_EQ(
        log.count("ObjLoaderV2: OBJ loader based on Tiny OBJ Loader (core plugin).. By Zorvane"),
        1u);
}

// A full cycle of start, stop and start. Stop has to empty both the plug-in list and the search
// path, and the second start has to build new plug-ins instead of finding old ones.
TEST_F(KernelTest, StopUnloadsEverythingAndStartMakesNewBuiltInPlugins)
{
    kernel->start();
    const std::vector<int> first_ids = ids(listed(vyk::PLUGIN_TYPE_LOADER_3D));
    const std::vector<vyk::Plugin*> first_codecs = listed(vyk::PLUGIN_TYPE_IMAGE_CODEC);
    // Read before stop, because the codec no longer exists when the log line is checked.
    const int stb_id = first_codecs[0]->get_id();
    kernel->plugin_search_path_add_dir(PLUGIN_DIR.c_str());

    // Stopping a stopped kernel succeeds as well, but the stop line must appear once.
    EXPECT_TRUE(kernel->stop());
    EXPECT_TRUE(kernel->stop());
    EXPECT_EQ(log.count(STOPPED_LINE), 1u);
    EXPECT_EQ(plugins->get_num_plugins(), 0u);
    EXPECT_EQ(search_path_text(), "");
    // The texture manager gave its codec references back before the plug-ins went.
    EXPECT_EQ(log.count(unloaded_line("stb", stb_id)), 1u);

    EXPECT_TRUE(kernel->start());
    EXPECT_EQ(log.count(STARTING_LINE), 2u);
    const std::vector<vyk::Plugin*> loaders = listed(vyk::PLUGIN_TYPE_LOADER_3D);
    EXPECT_EQ(names(loaders), LOADER_NAMES);
    EXPECT_EQ(names(listed(vyk::PLUGIN_TYPE_IMAGE_CODEC)),
              (std::vector<std::string>{"stb", "tinyexr"}));
    // Compares ids and not addresses, since a new loader may be allocated where a destroyed one
    // used to be.
    for (int id : ids(loaders))
        EXPECT_EQ(std::count(first_ids.begin(), first_ids.end(), id), 0) << "a new loader";
}

// A resource that reports its end, to show what the managers let go of.
class ProbeResource : public vyk::Resource {
public:
    // The flag is written again from the destructor, so it must outlive the resource.
    explicit ProbeResource(bool* alive) : alive_(alive) { *alive_ = true; }
    ~ProbeResource() override { *alive_ = false; }

private:
    // Not owned; points into the test's case table.
    bool* alive_;
};

// Adds one probe to each of three managers and checks after stop that the probe was destroyed and
// the manager is empty.
TEST_F(KernelTest, StopReleasesWhatTheManagersHold)
{
    kernel->start();
    struct Case {
        const char* what;
        vyk::ResourceMgr* mgr;
        bool alive = false;
    };
    // The probes keep the addresses of the flags in this array, so the loop that adds them takes
    // each case by reference. A copy would leave a probe writing to a loop variable that has
    // ended.
    Case cases[] = {
        {"GPU programs", vyk::GpuProgramMgr::get()},
        {"materials", vyk::MaterialMgr::get()},
        {"textures", vyk::TextureMgr::get()},
    };
    // The test keeps no reference and releases nothing: the manager takes over the one the probe
    // was created with, and giving that up is what destroys it.
    for (Case& c : cases)
        c.mgr->add_resource(new ProbeResource(&c.alive));
    kernel->stop();
    for (const Case& c : cases) {
        EXPECT_FALSE(c.alive) << c.what;
        EXPECT_EQ(c.mgr->get_num_resources(), 0u) << c.what;
    }
}

// Creating codecs does not look for existing ones, unlike the creation of the 3D loaders, so a
// second call doubles the list.
TEST_F(KernelTest, EachCodecCreationAddsANewPairRegisteredWithTheTextureManager)
{
    kernel->start();
    EXPECT_TRUE(kernel->init_texture_mgr_core_image_plugins());
    const std::vector<vyk::Plugin*> codecs = listed(vyk::PLUGIN_TYPE_IMAGE_CODEC);
    EXPECT_EQ(names(codecs), (std::vector<std::string>{"stb", "tinyexr", "stb", "tinyexr"}));
    // Every pass registers every codec listed at that moment.
    const int expected_refs[] = {3, 3, 2, 2};
    for (size_t i = 0; i < codecs.size(); ++i)
        EXPECT_EQ(codecs[i]->get_ref(), expected_refs[i]) << "codec " << i;

    // Stopping the texture manager gives back every registration, also the repeated ones, but
    // leaves the codecs in the plug-in list.
    EXPECT_TRUE(vyk::TextureMgr::get()->stop(nullptr));
    for (vyk::Plugin* codec : codecs)
        EXPECT_EQ(codec->get_ref(), 1) << "only the list's reference is left";
    // The answer is the number of codecs registered, here both pairs.
    EXPECT_EQ(vyk::TextureMgr::get()->register_all_image_codec_plugins(), 4);
}

TEST_F(KernelTest, StbCodecOffLeavesOnlyTheExrCodec)
{
    // The switch lives in the kernel, which outlasts the test, and is read when the codecs are
    // created, so it is set before start.
    kernel->core_plugin_set_loading_state_stb(false);
    kernel->start();
    EXPECT_EQ(names(listed(vyk::PLUGIN_TYPE_IMAGE_CODEC)), std::vector<std::string>{"tinyexr"});

    // Must be turned on again, or later tests would start without the stb codec. The checks above
    // are EXPECT and not ASSERT, so this line is reached even when they fail.
    kernel->core_plugin_set_loading_state_stb(true);
    // Makes a whole new pair and appends it, so the list becomes the old tinyexr followed by stb
    // and tinyexr.
    kernel->load_core_image_codec_plugins();
    EXPECT_EQ(names(listed(vyk::PLUGIN_TYPE_IMAGE_CODEC)),
              (std::vector<std::string>{"tinyexr", "stb", "tinyexr"}));
}

TEST_F(KernelTest, TexturesFromRenderTargetsAreTheTextureManagersEvenWhenTheyTakeNothing)
{
    vyk::GpuRenderTarget target;
    target.width = 16;
    target.height = 8;
    target.pixel_format = vyk::PIXEL_FORMAT_RGBA_U8;
    // The names 31 and 32 are arbitrary numbers; no GL texture is created in this test. They only
    // have to come out again in the wrapping textures.
    target.api.color_textures[2] = 31;
    target.api.depth_texture = 32;
    // Without a target there is no texture at all, in contrast to an index with nothing behind it,
    // which gives a texture with GL name 0.
    EXPECT_EQ(kernel->create_color_texture_from_render_target(nullptr, 0), nullptr);
    EXPECT_EQ(kernel->create_depth_texture_from_render_target(nullptr), nullptr);

    const struct {
        const char* what;
        vyk::Texture* texture;
        unsigned int gl_name;
    } cases[] = {
        {"colour 2", kernel->create_color_texture_from_render_target(&target, 2), 31},
        {"colour 9", kernel->create_color_texture_from_render_target(&target, 9), 0},
        {"depth", kernel->create_depth_texture_from_render_target(&target), 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.texture, nullptr);
        // The texture manager owns the new texture, so the test does not release it.
        EXPECT_TRUE(vyk::TextureMgr::get()->has_resource(c.texture));
        EXPECT_EQ(c.texture->get_data_ptr()->opengl_texture_id, c.gl_name);
        EXPECT_EQ(c.texture->get_width(), 16u);
        // Holds for "colour 9" too: the texture counts as loaded although its GL name is 0.
        EXPECT_TRUE(c.texture->is_loaded_in_gpu_memory());
    }
    // The kernel was not started here, so the test empties the texture manager itself.
    vyk::TextureMgr::get()->stop(nullptr);
}

// ---- Built-in plug-ins ----

TEST_F(KernelTest, InsertCorePluginListsItAsItIs)
{
    EXPECT_FALSE(kernel->insert_core_plugin(nullptr));
    vyk::Plugin* plugin = new vyk::Plugin;
    plugin->set_name("extra");
    plugin->set_description("made here");
    plugin->set_author("Zorvane");
    // The list takes over the reference from creation: the count stays 1 and the test must not
    // release the plug-in.
    EXPECT_TRUE(kernel->insert_core_plugin(plugin));
    EXPECT_EQ(kernel->get_plugin(plugin->get_id()), plugin);
    EXPECT_EQ(plugin->get_ref(), 1);
    // Inserting sets no mark and runs no initialize or start, whereas the plug-ins made by start
    // end up marked, initialized and started.
    EXPECT_FALSE(plugin->get_core_plugin_state());
    EXPECT_FALSE(plugin->is_initialized());
    EXPECT_FALSE(plugin->is_started());
    EXPECT_EQ(log.count("Core plugin (extra::" + std::to_string(plugin->get_id()) + ") loaded ok."),
              1u);
    EXPECT_EQ(log.count("extra: made here. By Zorvane"), 1u);
}

// With true the request makes a new renderer on every call and never reuses a listed one; with
// false it only looks for an existing one.
TEST_F(KernelTest, EachRendererRequestMakesANewListedRenderer)
{
    vyk::Renderer* first = kernel->load_core_opengl_renderer_plugin(true);
    vyk::Renderer* second = kernel->load_core_opengl_renderer_plugin(true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->get_id(), second->get_id());
    // New renderers are appended, so the list follows the order of the requests.
    EXPECT_EQ(listed(vyk::PLUGIN_TYPE_RENDERER), (std::vector<vyk::Plugin*>{first, second}));
    for (vyk::Renderer* renderer : {first, second}) {
        EXPECT_STREQ(renderer->get_name(), "OpenGL");
        EXPECT_STREQ(renderer->get_description(),
                     "OpenGL renderer (OpenGL 2, 3.x and 4.x supported).");
        EXPECT_STREQ(renderer->get_api_name(), "OpenGL");
        EXPECT_EQ(renderer->get_api_type(), vyk::VYK_API3D_OPENGL);
        EXPECT_TRUE(renderer->get_core_plugin_state());
        // A requested renderer is left for its user to initialize and start, because starting ties
        // it to the calling thread's GL context.
        EXPECT_FALSE(renderer->is_initialized());
        EXPECT_FALSE(renderer->is_started());
    }
    EXPECT_EQ(kernel->unload_plugin(first->get_id()), 0);
    EXPECT_EQ(listed(vyk::PLUGIN_TYPE_RENDERER), std::vector<vyk::Plugin*>{second});
    EXPECT_EQ(kernel->get_null_renderer(), nullptr);
}

TEST_F(KernelTest, RendererLookupFindsTheFirstBuiltInRendererOnly)
{
    EXPECT_EQ(kernel->load_core_opengl_renderer_plugin(false), nullptr);
    // A renderer that the kernel did not make comes first in the list, but is not a match.
    plugins->insert_plugin(new vyk::RendererOpenGL);
    // Inserted straight into the plug-in manager, that renderer carries no core mark, and the
    // lookup passes it by.
    EXPECT_EQ(kernel->load_core_opengl_renderer_plugin(false), nullptr);

    // The second request below adds another match, so the lookup has to choose, and the earlier of
    // the two is expected.
    vyk::Renderer* built_in = kernel->load_core_opengl_renderer_plugin(true);
    kernel->load_core_opengl_renderer_plugin(true);
    EXPECT_EQ(kernel->load_core_opengl_renderer_plugin(false), built_in);
    // One renderer inserted by hand and two made by the kernel.
    EXPECT_EQ(listed(vyk::PLUGIN_TYPE_RENDERER).size(), 3u) << "the lookup makes nothing";
    EXPECT_EQ(built_in->get_ref(), 1) << "the lookup keeps no reference";
}

// Puts the OpenGL back end's maker back when a test has installed another one.
class InstalledRendererMaker {
public:
    // Installs a maker for the lifetime of the object. The factory is shared by the whole process,
    // so a maker left behind would change the renderers of later tests.
    explicit InstalledRendererMaker(vyk::RendererFactory::Maker maker)
    {
        vyk::RendererFactory::install(maker);
    }
    ~InstalledRendererMaker()
    {
        // Installs the OpenGL maker whatever was there before, so these objects should not be
        // nested: the inner one would end the outer one's effect.
        vyk::RendererFactory::install([]() -> vyk::Renderer* { return new vyk::RendererOpenGL; });
    }
};

TEST_F(KernelTest, RendererRequestsGetWhatTheInstalledBackEndMakes)
{
    {
        // Lives in an inner block so that the OpenGL maker is back for the last check. The
        // renderer it made stays listed after the block.
        InstalledRendererMaker null_back_end([]() -> vyk::Renderer* {
            vyk::NullRenderer* renderer = new vyk::NullRenderer;
            renderer->set_name("Null");
            return renderer;
        });
        vyk::Renderer* renderer = kernel->load_core_opengl_renderer_plugin(true);
        ASSERT_NE(renderer, nullptr);
        EXPECT_STREQ(renderer->get_name(), "Null");
        EXPECT_TRUE(renderer->get_core_plugin_state());
        EXPECT_EQ(listed(vyk::PLUGIN_TYPE_RENDERER), std::vector<vyk::Plugin*>{renderer});
        // The match has the name "Null", so the lookup does not depend on the renderer being
        // called OpenGL.
        EXPECT_EQ(kernel->load_core_opengl_renderer_plugin(false), renderer);
    }
    // A lookup would find the null renderer that is still listed; passing true asks the factory
    // again and shows which maker is installed now.
    EXPECT_STREQ(kernel->load_core_opengl_renderer_plugin(true)->get_name(), "OpenGL");
}

TEST_F(KernelTest, WithoutABackEndARendererRequestMakesNothingAndSaysWhy)
{
    // An empty maker stands for a program with no renderer back end. The request must answer null
    // and log the reason, and the list stays empty.
    InstalledRendererMaker no_back_end(nullptr);
    EXPECT_EQ(kernel->load_core_opengl_renderer_plugin(true), nullptr);
    EXPECT_TRUE(listed(vyk::PLUGIN_TYPE_RENDERER).empty());
    EXPECT_EQ(log.count("Kernel: no renderer back end is installed."), 1u);
}

TEST_F(KernelTest, UnloadingABuiltInLoaderLetsTheKernelMakeItAgain)
{
    kernel->start();
    vyk::Plugin* obj = listed(vyk::PLUGIN_TYPE_LOADER_3D)[1];
    ASSERT_STREQ(obj->get_name(), "ObjLoaderV1");
    // Kept because the unload destroys the loader, after which its own id can no longer be read.
    const int obj_id = obj->get_id();
    // Zero means that no reference was left and the plug-in is gone.
    EXPECT_EQ(kernel->unload_plugin(obj_id), 0);
    EXPECT_EQ(kernel->get_plugin(obj_id), nullptr);

    // Only the forgotten loader is made again; it is listed after the others.
    EXPECT_TRUE(kernel->load_core_loader3d_plugins());
    const std::vector<vyk::Plugin*> loaders = listed(vyk::PLUGIN_TYPE_LOADER_3D);
    EXPECT_EQ(names(loaders),
              (std::vector<std::string>{"VYK_plugin_core_lib3ds", "ObjLoaderV2", "STL", "ObjLoaderV1"}));
    // The name is the same but the id is new, so this is another object and not the old one listed
    // again.
    EXPECT_NE(loaders[3]->get_id(), obj_id);
}

// The result is the number of references left after the list gave up its own: 0 when the plug-in
// is gone, more when others still hold it, and -1 when it was not listed.
TEST_F(KernelTest, UnloadAnswersThePluginManagersResult)
{
    EXPECT_EQ(kernel->unload_plugin(-5), -1) << "unknown id";
    // A null plug-in is no error: the answer is 0, as if nothing were left, and not the -1 of an
    // unknown id.
    EXPECT_EQ(kernel->unload_plugin(static_cast<vyk::Plugin*>(nullptr)), 0);
    vyk::Plugin* held = new vyk::Plugin;
    kernel->insert_core_plugin(held);
    // Raises the count from 1 to 2, so that the unload leaves 1 and the plug-in can still be read
    // below.
    held->add_ref();
    EXPECT_EQ(kernel->unload_plugin(held), 1) << "one holder left";
    EXPECT_EQ(kernel->get_plugin(held->get_id()), nullptr);
    // The repeated unload finds no entry and must not touch the reference the test still holds.
    EXPECT_EQ(kernel->unload_plugin(held), -1) << "no longer listed";
    // Gives up the last reference; the plug-in left the list earlier, so nothing else would free
    // it.
    held->release();
}

TEST_F(KernelTest, AllPluginsOperationsReachEveryListedPlugin)
{
    kernel->start();
    // A requested renderer comes uninitialized, while start has already initialized the others.
    // Doing it by hand lets the first step expect the same state of all of them.
    kernel->load_core_opengl_renderer_plugin(true)->initialize();
    struct Step {
        bool (*operation)(vyk::Kernel*);
        bool initialized;
        bool started;
    };
    // Each step starts from the state the one before it left, so the order matters: stop,
    // terminate, initialize, start brings the plug-ins round to running again.
    const Step steps[] = {
        {[](vyk::Kernel* k) { return k->stop_all_plugins(); }, true, false},
        {[](vyk::Kernel* k) { return k->terminate_all_plugins(); }, false, false},
        {[](vyk::Kernel* k) { return k->initialize_all_plugins(); }, true, false},
        {[](vyk::Kernel* k) { return k->start_all_plugins(); }, true, true},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(step.operation(kernel));
        for (vyk::Plugin* plugin : plugins->hold_all_plugins()) {
            EXPECT_EQ(plugin->is_initialized(), step.initialized) << plugin->get_name();
            // The OpenGL renderer binds itself to the GL context of the thread that starts it:
            // this thread has none, so it answers the start and stays stopped.
            const bool renderer = plugin->get_type() == vyk::PLUGIN_TYPE_RENDERER;
            EXPECT_EQ(plugin->is_started(), step.started && !renderer) << plugin->get_name();
            // One reference is the list's and one comes from hold_all_plugins in this loop. The
            // comparison adds 1 for a codec, which the texture manager holds as well, making 3.
            EXPECT_EQ(plugin->get_ref(), 2 + (plugin->get_type() == vyk::PLUGIN_TYPE_IMAGE_CODEC))
                << "the operation gave back what it held";
            plugin->release();
        }
    }
}

// ---- Search path ----

struct SearchPathCase {
    const char* what;
    std::vector<std::string> dirs;
    // Size given to the kernel, including the byte for the terminating zero.
    unsigned long size;
    // What the buffer holds before the call; with 'x' a byte the kernel fails to write shows up in
    // the comparison.
    char fill;
    std::string expected;  // the whole buffer
};

TEST_F(KernelTest, SearchPathTextIsCutToTheBufferAndAlwaysTerminated)
{
    // Two entries give "a/;b/;", six characters. A buffer of 8 has room for all of them and two
    // zeros; a buffer of 4 keeps "a/;" and one zero. The expected strings are built with a length
    // because a plain literal would end at its first zero.
    const SearchPathCase cases[] = {
        {"two entries", {"a/", "b/"}, 8, '\0', std::string("a/;b/;\0\0", 8)},
        {"cut to three characters", {"a/", "b/"}, 4, '\0', std::string("a/;\0", 4)},
        {"cut in a buffer that was not zeroed", {"a/", "b/"}, 4, 'x', std::string("a/;\0", 4)},
        {"the rest after the text is zeroed", {"a/"}, 6, 'x', std::string("a/;\0\0\0", 6)},
        {"exactly fitting text", {"a/"}, 4, 'x', std::string("a/;\0", 4)},
        {"one byte holds only the end", {"a/"}, 1, 'x', std::string("\0", 1)},
        {"an empty list is empty text", {}, 3, 'x', std::string("\0\0\0", 3)},
    };
    for (const SearchPathCase& c : cases) {
        SCOPED_TRACE(c.what);
        kernel->plugin_search_path_clear();
        for (const std::string& dir : c.dirs)
            kernel->plugin_search_path_add_dir(dir.c_str());
        std::vector<char> buffer(c.size, c.fill);
        EXPECT_TRUE(kernel->plugin_search_path_get(buffer.data(), c.size));
        // Compares all bytes of the buffer, zeros included, so the end of the text and the cleared
        // rest are checked in one go.
        EXPECT_EQ(std::string(buffer.data(), buffer.size()), c.expected);
    }

    char zeroed[1024] = {};
    kernel->plugin_search_path_clear();
    kernel->plugin_search_path_add_dir("a/");
    kernel->plugin_search_path_add_dir("b/");
    EXPECT_TRUE(kernel->plugin_search_path_get(zeroed, sizeof zeroed));
    EXPECT_STREQ(zeroed, "a/;b/;");
    // With no buffer, or one of size 0, there is no room even for the terminating zero, so the
    // call answers false.
    EXPECT_FALSE(kernel->plugin_search_path_get(nullptr, 16));
    EXPECT_FALSE(kernel->plugin_search_path_get(zeroed, 0));
}

// Entries are compared as exact text: duplicates are kept, and "a" and "a/" are two different
// entries.
TEST_F(KernelTest, SearchPathKeepsEntriesAsGivenAndRemovesTheFirstEqualOne)
{
    EXPECT_FALSE(kernel->plugin_search_path_add_dir(nullptr));
    for (const char* dir : {"a/", "b/", "a/", "a"})
        EXPECT_TRUE(kernel->plugin_search_path_add_dir(dir));
    EXPECT_EQ(search_path_text(), "a/;b/;a/;a;");

    // Takes out the first "a/" and leaves the later one, so the order changes from a/, b/, a/, a
    // to b/, a/, a.
    EXPECT_TRUE(kernel->plugin_search_path_remove_dir("a/"));
    EXPECT_EQ(search_path_text(), "b/;a/;a;");
    EXPECT_FALSE(kernel->plugin_search_path_remove_dir("c/"));
    // The start of an entry is not enough: "b" does not match "b/".
    EXPECT_FALSE(kernel->plugin_search_path_remove_dir("b"));
    EXPECT_FALSE(kernel->plugin_search_path_remove_dir(nullptr));
    EXPECT_TRUE(kernel->plugin_search_path_remove_dir("a"));
    EXPECT_EQ(search_path_text(), "b/;a/;");

    EXPECT_TRUE(kernel->plugin_search_path_clear());
    EXPECT_EQ(search_path_text(), "");
}

// ---- Loading plug-in files ----

TEST_F(KernelTest, SearchPathLoadTriesEachDirectoryInOrderUntilOneLoads)
{
    // One search path with the directory the plug-in should come from and the dlopen calls
    // expected on the way there.
    struct Case {
        const char* what;
        std::vector<std::string> dirs;
        std::string loaded_dir;  // empty: nothing loads
        const char* name;
        std::vector<std::string> tried;
    };
    // Only directories that hold the file are tried.
    const Case cases[] = {
        {"the second directory has it", {MISSING_DIR, PLUGIN_DIR, ALT_DIR}, PLUGIN_DIR, "TestPlugin",
         {PLUGIN_DIR}},
        {"the first that has it wins", {ALT_DIR, PLUGIN_DIR}, ALT_DIR, "TestPluginAlt", {ALT_DIR}},
        {"no directory has it", {MISSING_DIR, D3D12_DIR}, "", nullptr, {}},
        {"an empty search path", {}, "", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kernel->plugin_search_path_clear();
        for (const std::string& dir : c.dirs)
            kernel->plugin_search_path_add_dir(dir.c_str());
        // Without this the dlopen lines of earlier cases would be counted again.
        log.clear();

        // The last argument asks for a search along the path, and false before it allows a file
        // that is already loaded to be reused.
        vyk::Plugin* plugin = kernel->load_plugin(GOOD_FILE, false, true);
        std::vector<std::string> tried;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        for (const std::string& line : log.lines())
            if (line.rfind("[Plugin manager] dlopen(", 0) == 0)
                tried.push_back(line);
        std::vector<std::string> expected_tried;
        for (const std::string& dir : c.tried)
            expected_tried.push_back(dlopen_line(dir + GOOD_FILE));
        // Checks order and number of the attempts: in the first case the missing directory causes
        // no dlopen, and ALT_DIR is not reached because PLUGIN_DIR has already succeeded.
        EXPECT_EQ(tried, expected_tried);

        const std::string not_present = "vyk::Kernel - Plugin file (" + std::string(GOOD_FILE) +
                                        ") not present.";
        if (c.loaded_dir.empty()) {
            EXPECT_EQ(plugin, nullptr);
            // One line at debug level, and nothing from the plug-in manager.
            EXPECT_EQ(log.lines(), std::vector<std::string>{not_present});
            continue;
        }
        EXPECT_EQ(log.count(not_present), 0u);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(std::string(plugin->get_full_filename()), c.loaded_dir + GOOD_FILE);
        EXPECT_STREQ(plugin->get_name(), c.name);
        // The manager's current directory is the one the file was found in, with its trailing
        // slash.
        EXPECT_STREQ(plugins->get_current_plugin_dir(), c.loaded_dir.c_str());
        EXPECT_FALSE(plugin->get_core_plugin_state());
        EXPECT_FALSE(plugin->is_initialized());
        EXPECT_EQ(log.count("[" + std::string(c.name) + "] plug-in of the manager's tests"), 1u);
        // Unloaded here so that the next case has nothing loaded to reuse.
        EXPECT_EQ(kernel->unload_plugin(plugin), 0);
    }
}

// Tells two failures apart: a file that is absent is reported by the kernel alone, and one that
// exists but cannot be opened is reported by the plug-in manager.
TEST_F(KernelTest, SearchPathLoadOpensOnlyFilesThatExistAndReportsThoseThatFail)
{
    TempFolder folder;
    const std::string dir = folder.path("");
    const std::string text_file = folder.path("plugin_vyk_gpumon_x64.so");
    // The file passes the check for existence, but it is no shared library, so dlopen refuses it.
    TempFolder::write(text_file, "not a shared library\n");
    kernel->plugin_search_path_add_dir(dir.c_str());

    struct Case {
        const char* file;
        std::vector<std::string> manager_lines;  // the warning and the loader's error, in order
        size_t not_present;
    };
    const Case cases[] = {
        {"plugin_vyk_physx3_x64.so", {}, 1},
        {"plugin_vyk_gpumon_x64.so",
         {"[Plugin manager] unable to load plugin: " + text_file, "[Plugin manager] dlerror: "},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        log.clear();
        EXPECT_EQ(kernel->load_plugin(c.file, false, true), nullptr);
        std::vector<std::string> manager_lines;
        for (const std::string& line : log.lines()) {
            // The text after this prefix comes from the system's loader and varies, so only the
            // prefix is compared and the file name is looked for separately.
            if (line.rfind("[Plugin manager] dlerror: ", 0) == 0) {
                // The loader's own text follows; it names the file.
                EXPECT_NE(line.find(text_file), std::string::npos) << line;
                manager_lines.push_back("[Plugin manager] dlerror: ");
            } else if (line.rfind("[Plugin manager] unable", 0) == 0) {
                manager_lines.push_back(line);
            }
        }
        EXPECT_EQ(manager_lines, c.manager_lines);
        EXPECT_EQ(log.count("vyk::Kernel - Plugin file (" + std::string(c.file) + ") not present."),
                  c.not_present);
    }
    EXPECT_EQ(plugins->get_num_plugins(), 0u);
}

TEST_F(KernelTest, DirectLoadReusesALoadedFileUnlessReloadedAndReportsFailure)
{
    const std::string path = PLUGIN_DIR + GOOD_FILE;
    vyk::Plugin* first = kernel->load_plugin(path.c_str(), false, false);
    ASSERT_NE(first, nullptr);
    // Same path and no reload: the plug-in already loaded is returned and nothing is added.
    EXPECT_EQ(kernel->load_plugin(path.c_str(), false, false), first);
    // A reload adds a second plug-in beside the first and does not replace it, so the count below
    // is 2 and the first pointer stays good.
    vyk::Plugin* reloaded = kernel->load_plugin(path.c_str(), true, false);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(plugins->get_num_plugins(), 2u);

    // A file that is not there reaches no dynamic loader and gives one debug line.
    const std::string missing = MISSING_DIR + GOOD_FILE;
    log.clear();
    EXPECT_EQ(kernel->load_plugin(missing.c_str(), false, false), nullptr);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"vyk::Kernel - Plugin file (" + missing + ") not present."});
    // One that is there and fails keeps the plug-in manager's lines and the kernel's own.
    const std::string failing = PLUGIN_DIR + "plugin_test_no_create_x64.so";
    log.clear();
    // Here the library is opened, as the dlopen line shows, but yields no plug-in, so the message
    // is "not loaded" and not "not present".
    EXPECT_EQ(kernel->load_plugin(failing.c_str(), false, false), nullptr);
    EXPECT_EQ(log.count(dlopen_line(failing)), 1u);
    EXPECT_EQ(log.count("vyk::Kernel - Plugin (" + failing + ") not loaded."), 1u);
    // A null file name gives null both with and without the search path.
    EXPECT_EQ(kernel->load_plugin(nullptr, false, false), nullptr);
    EXPECT_EQ(kernel->load_plugin(nullptr, false, true), nullptr);
}

// A plug-in that the kernel loads from a file gets the file-plug-in mark, even when it
// arrives marked as built in.
TEST_F(KernelTest, LoadedPluginLosesTheCoreMark)
{
    const std::string path = PLUGIN_DIR + GOOD_FILE;
    vyk::Plugin* plugin = kernel->load_plugin(path.c_str(), false, false);
    ASSERT_NE(plugin, nullptr);
    plugin->set_core_plugin_state(true);
    // This call returns the plug-in already loaded, so the core mark is cleared on reuse as well
    // and not only when a file is first opened.
    EXPECT_EQ(kernel->load_plugin(path.c_str(), false, false), plugin);
    EXPECT_FALSE(plugin->get_core_plugin_state());
}

TEST_F(KernelTest, PluginsByBaseNameAreLoadedAnewFromTheSearchPath)
{
    kernel->plugin_search_path_add_dir(MISSING_DIR.c_str());
    kernel->plugin_search_path_add_dir(PLUGIN_DIR.c_str());
    // The helper completes the base name to the platform's file name, here
    // plugin_test_good_x64.so, and searches the kernel's path for it.
    vyk::Plugin* first = vyk::utils::load_plugin("plugin_test_good");
    vyk::Plugin* second = vyk::utils::load_plugin("plugin_test_good");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "a new load each time";
    EXPECT_EQ(std::string(first->get_full_filename()), PLUGIN_DIR + GOOD_FILE);
    EXPECT_EQ(vyk::utils::load_plugin(nullptr), nullptr);
    EXPECT_EQ(vyk::utils::load_plugin("plugin_test_absent"), nullptr);

    EXPECT_EQ(vyk::utils::unload_plugin(first), 0);
    EXPECT_EQ(vyk::utils::unload_plugin(nullptr), 0);
    // Two were loaded and one unloaded; TearDown takes the second.
    EXPECT_EQ(plugins->get_num_plugins(), 1u);
}

// Runs the probe first without and then with a matching plug-in on the search path; neither run
// may leave anything behind.
TEST_F(KernelTest, D3D12ProbeLeavesNothingLoaded)
{
    // The file lies in the d3d12 subdirectory, and the search does not go down into
    // subdirectories, so this path alone does not find it.
    kernel->plugin_search_path_add_dir(PLUGIN_DIR.c_str());
    EXPECT_FALSE(vyk::utils::check_d3d12_support());
    EXPECT_EQ(log.count("vyk::Kernel - Plugin file (plugin_vyk_d3d12_x64.so) not present."), 1u);
    EXPECT_EQ(log.count(dlopen_line(PLUGIN_DIR + "plugin_vyk_d3d12_x64.so")), 0u);
    EXPECT_EQ(plugins->get_num_plugins(), 0u);

    // With such a plug-in present the probe succeeds and unloads it again at once.
    kernel->plugin_search_path_add_dir(D3D12_DIR.c_str());
    EXPECT_TRUE(vyk::utils::check_d3d12_support());
    EXPECT_EQ(plugins->get_num_plugins(), 0u);
    EXPECT_EQ(log.count("[TestD3D12] destroyed"), 1u);
    // An empty plug-in list does not prove that the library was closed, so the dynamic loader is
    // asked as well.
    EXPECT_FALSE(library_is_loaded(D3D12_DIR + "plugin_vyk_d3d12_x64.so"));
}

// ---- Identity, platform and application directory ----

TEST_F(KernelTest, VersionAndPlatformAnswers)
{
    // These numbers and the codename also appear in STARTING_LINE.
    EXPECT_EQ(kernel->get_version_major(), 0);
    EXPECT_EQ(kernel->get_version_minor(), 29);
    EXPECT_EQ(kernel->get_version_patch(), 6);
    EXPECT_EQ(kernel->get_version_build(), 0);
    EXPECT_STREQ(kernel->get_codename(), "Tallow");

    EXPECT_TRUE(kernel->init_platform_information());
    // The answers depend on the machine, so they are compared with the helpers they should agree
    // with and not with fixed values.
    EXPECT_STREQ(kernel->get_platform_name(), vyk::utils::get_platform_name());
    EXPECT_STREQ(kernel->get_os_name(), vyk::utils::get_os_name());
    EXPECT_STREQ(kernel->get_linux_sysname(), vyk::utils::get_linux_sysname());
    EXPECT_STREQ(kernel->get_linux_machine(), vyk::utils::get_linux_machine());
    EXPECT_EQ(kernel->get_platform_bitness(), vyk::utils::get_platform_bitness());
    EXPECT_EQ(kernel->get_os_version_major(), vyk::utils::get_os_version_major());
    EXPECT_EQ(kernel->get_os_version_minor(), vyk::utils::get_os_version_minor());
    EXPECT_EQ(kernel->get_os_version_build(), vyk::utils::get_os_version_build());
}

// Looks the hooks up by their plain names, which works only if they have C linkage and are visible
// to the dynamic loader. RTLD_DEFAULT searches the program and the libraries loaded with it.
TEST(KernelLibraryTest, LoadAndUnloadHooksAreExportedUnmangled)
{
    for (const char* name : {"lib_init", "lib_fini"})
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

TEST_F(KernelTest, OsxVersionFillsOnlyTheNumbersAskedFor)
{
    kernel->init_platform_information();
    const int answers[] = {vyk::utils::get_os_version_major(), vyk::utils::get_os_version_minor(),
                           vyk::utils::get_os_version_build()};
    // The three low bits choose which pointers are passed: 5, binary 101, asks for major and build
    // and passes null for minor.
    for (int asked = 0; asked < 8; ++asked) {
        SCOPED_TRACE(asked);
        // The value -77 marks a number that was not written. With asked equal to 5, out[1] must
        // still hold it afterwards.
        int out[3] = {-77, -77, -77};
        kernel->get_osx_version(asked & 1 ? &out[0] : nullptr, asked & 2 ? &out[1] : nullptr,
                                asked & 4 ? &out[2] : nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], asked & (1 << i) ? answers[i] : -77) << "number " << i;
    }
}

TEST_F(KernelTest, AppDirectoryComesFromTheSystemUnlessAlreadySet)
{
    // SetUp cleared the directory, so the init call below has to ask the system for it.
    EXPECT_STREQ(kernel->app_directory_get(), "");
    EXPECT_TRUE(kernel->app_directory_init());
    EXPECT_STREQ(kernel->app_directory_get(), vyk::utils::get_app_directory());
    EXPECT_STRNE(kernel->app_directory_get(), "");

    EXPECT_FALSE(kernel->app_directory_set(nullptr));
    EXPECT_TRUE(kernel->app_directory_set("/opt/zorvane/"));
    // With a directory already set, init still answers true but leaves it alone.
    EXPECT_TRUE(kernel->app_directory_init());
    EXPECT_STREQ(kernel->app_directory_get(), "/opt/zorvane/");
}

// ---- Several threads ----

TEST(KernelSingletonTest, ConcurrentFirstCallsShareOneKernel)
{
    // Sized before the threads start, so each thread writes its own element and no lock is needed.
    std::vector<vyk::Kernel*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = vyk::Kernel::get(); });
    // The elements may be read only after the joins.
    for (auto& thread : threads)
        thread.join();
    for (vyk::Kernel* kernel : seen)
        EXPECT_EQ(kernel, seen[0]);
}

// Render threads each make, start and unload their own renderers while the main thread
// loads, drives and unloads plug-in files and built-in plug-ins are looked up.
TEST_F(KernelTest, RenderThreadsMakeAndUnloadRenderersWhileTheMainThreadLoadsPlugins)
{
    constexpr int RENDER_THREADS = 3;
    constexpr int ROUNDS = 150;
    constexpr int LOADS = 20;
    kernel->start();
    kernel->plugin_search_path_add_dir(MISSING_DIR.c_str());
    kernel->plugin_search_path_add_dir(PLUGIN_DIR.c_str());
    // The plug-ins that start made. The final count must come back to this number, which shows
    // that no renderer or loaded file was left over.
    const size_t resident = plugins->get_num_plugins();

    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop changes it while the threads run.
    for (int t = 0; t < RENDER_THREADS; ++t)
        threads.emplace_back([this, &failures, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                vyk::Renderer* renderer = kernel->load_core_opengl_renderer_plugin(true);
                renderer->update_thread();
                renderer->initialize();
                renderer->start();
                // A holder on another thread may outlast the unload for a moment: the
                // renderer then goes with that holder's release.
                const int left = (round + t) % 2 ? kernel->unload_plugin(renderer->get_id())
                                                 : vyk::utils::unload_plugin(renderer);
                // A count above zero is fine here, as another thread may be holding the renderer;
                // only a negative answer means it was not listed.
                if (left < 0)
                    ++failures;
            }
        });
    // Keeps looking up renderers while others come and go. The result is dropped on purpose: the
    // lookup leaves no reference with the caller, so the renderer may be gone by the time the call
    // returns.
    std::thread finder([this, &done] {
        while (!done)
            kernel->load_core_opengl_renderer_plugin(false);
    });
    for (int i = 0; i < LOADS; ++i) {
        vyk::Plugin* plugin = vyk::utils::load_plugin("plugin_test_good");
        if (!plugin) {
            ++failures;
            continue;
        }
        // These four calls also reach the render threads' renderers that are listed at that
        // moment, so those are driven from two threads at once.
        kernel->initialize_all_plugins();
        kernel->start_all_plugins();
        kernel->stop_all_plugins();
        kernel->terminate_all_plugins();
        if (kernel->unload_plugin(plugin) < 0)
            ++failures;
    }
    for (auto& thread : threads)
        thread.join();
    // Set after the render threads have ended, so lookups go on for as long as renderers are being
    // made.
    done = true;
    // Joined before the checks, because a lookup still running could be the last holder of a
    // renderer and delay its unload line.
    finder.join();

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(plugins->get_num_plugins(), resident);
    EXPECT_EQ(plugins->get_num_plugins_by_type(vyk::PLUGIN_TYPE_RENDERER), 0u);
    EXPECT_EQ(log.count("[TestPlugin] destroyed"), size_t(LOADS));
    // One unload line per renderer, whether it went at once or with a holder's release.
    size_t renderer_unloads = 0;
    // Adds 1 for each line that starts with the prefix, as the comparison yields 0 or 1.
    for (const std::string& line : log.lines())
        renderer_unloads += line.rfind("[Plugin manager] plugin OpenGL (", 0) == 0;
    // Three threads with 150 rounds each make 450 renderers, and each must be logged as unloaded
    // exactly once.
    EXPECT_EQ(renderer_unloads, size_t(RENDER_THREADS * ROUNDS));
}

}  // namespace

}  // namespace kernel_test
