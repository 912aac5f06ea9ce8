// The ImageMagick functions against the recording ImageMagick plug-in: what they hand it, the
// texture made from a file (none left behind when the plug-in cannot read it), and the image
// clean-up that a released texture hands the plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/capi_imagemagick.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/scene/scene_node_texture.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace capi_imagemagick_test {

namespace {

// Runs the script functions against a fake plug-in that records every call as text, so a test
// checks both the returned answer and the exact arguments handed over. The fixture loads the fake
// and decides which file it can read. A test makes a texture, takes the text of its data pointer
// while the node can still be looked up, and compares that text with the recorded calls. Tests
// that kill the windows set win to null, so nothing may go through it afterwards.
constexpr int NO_ID = -5;

class CapiImageMagick : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only returns from that function; the macro makes this
        // one stop too, before core is used.
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        fake = load_fake<vyk::RecordingImageMagick>(
            "plugin_slot_imagemagick", [this] { return core->get_plugin_imagemagick(); });
        ASSERT_NE(fake, nullptr);
        // The plug-in reads "good.png" as a 4 x 2 RGB picture and nothing else.
        fake->on_texture_read = [](vyk::TextureData*, const char* file, int) {
            // The null check comes first because a std::string must not be built from a null
            // pointer.
            return file && std::string(file) == "good.png";
        };
    }

    size_t window_textures() { return win->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE); }

    // Gives the text form of a texture's data pointer, to match against recorded arguments, or
    // "none" when the id finds no texture. Call it before the node goes; the returned string stays
    // usable afterwards.
    std::string data_text(int texture_id)
    {
        auto* texture = qoz::capi::node_as<vyk::Texture>(0, texture_id, vyk::NODE_TYPE_TEXTURE);
        return texture ? vyk::RecordingRendererBase::arg_text(texture->get_data_ptr()) : "none";
    }

    vyk::RecordingImageMagick* fake = nullptr;
};

}  // namespace

TEST_F(CapiImageMagick, AFileThePluginCannotReadLeavesNoNode)
{
    const size_t before = window_textures();
    const size_t scene_before = store->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE);
    // Starts from a marker value, so the check after the failed call shows that the id was not
    // written.
    int id = NO_ID;
    EXPECT_EQ(qoz_imagemagick_texture_create_from_file(0, &id, "bad.png", 3, true, true, true), 0);
    EXPECT_EQ(id, NO_ID);
    EXPECT_EQ(window_textures(), before);
    EXPECT_EQ(store->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE), scene_before);
    ASSERT_EQ(fake->count("texture_read"), 1u);
    EXPECT_EQ(fake->calls_of("texture_read")[0].args[1], "\"bad.png\"");

    EXPECT_EQ(qoz_imagemagick_texture_create_from_file(0, &id, "good.png", 3, true, true, false), 1);
    EXPECT_EQ(window_textures(), before + 1);
    auto* node = dynamic_cast<qoz::SceneNodeTexture*>(store->get_node(id));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->filename, "good.png");
    EXPECT_TRUE(node->absolute_path);
    EXPECT_TRUE(node->is_compiled());
    // Index 1, because the log still holds the failed read of bad.png at index 0. The three flags
    // of the script call are not among the recorded arguments.
    EXPECT_EQ(fake->calls_of("texture_read")[1].args,
              (std::vector<std::string>{data_text(id), "\"good.png\"", "3"}));
}

TEST_F(CapiImageMagick, TextureFunctionsHandTheDataRecordAndTheirArguments)
{
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 4, 4, 1, false), 1);
    const std::string data = data_text(texture);
    // Only blur gets a handler that answers true; crop and add_noise have none here and are
    // expected to answer 0 although their calls are recorded.
    fake->on_texture_blur = [](vyk::TextureData*, double, double) { return true; };

    // An empty calls list means the function must answer without reaching the plug-in, as for
    // texture 4242 or window 999.
    struct Case {
        const char* name;
        std::function<int()> run;
        int answer;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"blur", [&] { return qoz_imagemagick_texture_blur(0, texture, 1.5, 2); }, 1,
         {"texture_blur(" + data + ", 1.5, 2)"}},
        {"crop", [&] { return qoz_imagemagick_texture_crop(0, texture, -1, 2, 3, 4); }, 0,
         {"texture_crop(" + data + ", -1, 2, 3, 4)"}},
        {"add_noise", [&] { return qoz_imagemagick_texture_add_noise(0, texture, "Gaussian", 0.5); },
         0, {"texture_add_noise(" + data + ", \"Gaussian\", 0.5)"}},
        {"an unknown texture", [&] { return qoz_imagemagick_texture_blur(0, 4242, 1, 2); }, 0, {}},
        {"an unknown window", [&] { return qoz_imagemagick_texture_blur(999, texture, 1, 2); }, 0, {}},
        {"a file", [] { return qoz_imagemagick_file_negate("a.png", "b.png", true); }, 0,
         {"file_negate(\"a.png\", \"b.png\", true)"}},
    };
    for (const Case& c : cases) {
        // Without this, a case would also see the calls of the cases before it.
        fake->clear_calls();
        EXPECT_EQ(c.run(), c.answer) << c.name;
        EXPECT_EQ(fake->call_texts(), c.calls) << c.name;
    }
}

TEST_F(CapiImageMagick, AReleasedTextureHandsItsDataToTheImageCleanUp)
{
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 4, 4, 1, false), 1);
    const std::string data = data_text(texture);
    fake->clear_calls();
    qoz::SceneNode* node = store->get_node(texture);
    ASSERT_NE(node, nullptr);
    // Replacing the engine object with null makes the node let go of its texture, which must yield
    // exactly one clean-up call.
    node->set_VYK_node(win->get_renderer(), nullptr);
    EXPECT_EQ(fake->call_texts(), (std::vector<std::string>{"texture_cleanup(" + data + ")"}));

    // Other engine objects are none of its business.
    fake->clear_calls();
    int other = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &other, 4, 4, 1, false), 1);
    const std::string other_data = data_text(other);
    core->kill_all_window3d();
    win = nullptr;
    const std::vector<std::string> calls = fake->call_texts();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "texture_cleanup(" + other_data + ")"),
              calls.end());
    // Searching backwards from position 0 can match only at the start, so a recorded call of
    // another kind fails here.
    for (const std::string& call : calls)
        EXPECT_EQ(call.rfind("texture_cleanup(", 0), 0u) << call;
}

// The window's teardown hands the texture back to its manager and then drops the node's
// reference: a texture that another holder keeps goes through both, its image released once.
TEST_F(CapiImageMagick, TearingDownATextureAnotherHolderKeepsReleasesItsImageOnce)
{
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 4, 4, 1, false), 1);
    auto* engine = qoz::capi::node_as<vyk::Texture>(0, texture, vyk::NODE_TYPE_TEXTURE);
    ASSERT_NE(engine, nullptr);
    // Built before the teardown, since the id can no longer be looked up after it.
    const std::string cleanup = "texture_cleanup(" + data_text(texture) + ")";
    // This extra reference keeps engine valid past the teardown for the releases at the end.
    engine->add_ref();
    fake->clear_calls();
    core->kill_all_window3d();
    win = nullptr;
    const std::vector<std::string> calls = fake->call_texts();
    // An exact count catches both a missed clean-up (0) and a repeated one (2).
    EXPECT_EQ(std::count(calls.begin(), calls.end(), cleanup), 1) << cleanup;

    // The other holder lets go last, with the manager.
    EXPECT_EQ(engine->release(nullptr, nullptr), 1);
    // The release above leaves 1 and this one answers 0, so engine must not be used after it.
    EXPECT_EQ(vyk::TextureMgr::get()->release_texture(nullptr, engine, nullptr), 0);
}

}  // namespace capi_imagemagick_test
