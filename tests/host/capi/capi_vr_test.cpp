// The OpenVR functions against the recording OpenVR plug-in: the eye cameras it sets, the
// objects and origins it is handed, unknown windows, cameras and objects, and the 3D core's
// frame hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_vr.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace capi_vr_test {

namespace {

// Gives all elements the same number, so one value is enough to tell which matrix ended up where.
vyk::mat4 filled(float value)
{
    vyk::mat4 m;
    for (float& element : m.m)
        element = value;
    return m;
}

// Compares the bytes of the elements, so the matrices must match exactly. That suits these tests,
// where the matrices are copied and not calculated.
bool same(const vyk::mat4& a, const vyk::mat4& b) { return memcmp(a.m, b.m, sizeof(a.m)) == 0; }

// Sets up two eye cameras, one object and a recording plug-in whose matrices are known in advance:
// 2 and 3 for the left and right projection, 4 and 5 for the left and right view. A swapped eye or
// a swapped kind of matrix therefore shows as a wrong number.
class CapiVR : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up ends only that function. The wrapper ends this one
        // too, so nothing below runs without a core.
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        fake = load_fake<vyk::RecordingOpenVR>(
            "plugin_slot_openvr", [this] { return core->get_plugin_openvr(); });
        ASSERT_NE(fake, nullptr);
        // The near distance of 0.5 turns up again in a test, which expects it among the arguments
        // of the projection call.
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&left_id, 60, 1, 0.5f, 50), 1);
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&right_id, 60, 1, 0.5f, 50), 1);
        ASSERT_EQ(qoz_object_create(&object_id), 1);
        // The headset answers a projection of 2s and 3s, a view of 4s and 5s.
        fake->on_get_projection_matrices = [](vyk::mat4* l, vyk::mat4* r, float, float) {
            *l = filled(2);
            *r = filled(3);
            return true;
        };
        fake->on_get_view_matrices = [](const vyk::mat4*, vyk::mat4* l, vyk::mat4* r) {
            *l = filled(4);
            *r = filled(5);
            return true;
        };
    }

    vyk::Camera* camera(int id)
    {
        return qoz::capi::node_as<vyk::Camera>(0, id, vyk::NODE_TYPE_CAMERA);
    }

    vyk::RecordingOpenVR* fake = nullptr;
    int left_id = 0;
    int right_id = 0;
    int object_id = 0;
};

}  // namespace

TEST_F(CapiVR, CamerasTakeTheHeadsetsMatricesOnlyWhenBothExist)
{
    struct Case {
        const char* name;
        std::function<int()> run;
        int answer;
        // Whether the origin reached the plug-in.
        std::string origin;
    };
    // The text the recording plug-in logs for a null pointer.
    const std::string none = "null";
    // A missing camera or window refuses the whole call, but a missing origin does not: the update
    // goes ahead and the plug-in gets null in its place.
    const std::vector<Case> cases = {
        {"an unknown right camera", [&] { return qoz_openvr_update_cameras(0, left_id, 4242); }, 0, ""},
        {"an unknown left camera", [&] { return qoz_openvr_update_cameras_v2(0, 4242, right_id, object_id); },
         0, ""},
        {"an unknown window", [&] { return qoz_openvr_update_cameras(999, left_id, right_id); }, 0, ""},
        {"both cameras", [&] { return qoz_openvr_update_cameras(0, left_id, right_id); }, 1, none},
        {"an unknown origin", [&] { return qoz_openvr_update_cameras_v2(0, left_id, right_id, 4242); },
         1, none},
        {"an origin object",
         [&] { return qoz_openvr_update_cameras_v2(0, left_id, right_id, object_id); }, 1, "given"},
    };
    for (const Case& c : cases) {
        fake->clear_calls();
        // The sevens mark matrices that were not touched. They are put back for each case because
        // a successful update leaves 2 to 5 in the cameras, which would make the next check
        // meaningless.
        camera(left_id)->set_projection_matrix(filled(7));
        camera(right_id)->set_projection_matrix(filled(7));
        camera(left_id)->set_view_matrix(filled(7));
        camera(right_id)->set_view_matrix(filled(7));
        EXPECT_EQ(c.run(), c.answer) << c.name;
        const bool set = c.answer == 1;
        EXPECT_TRUE(same(*camera(left_id)->get_projection_matrix(), filled(set ? 2 : 7))) << c.name;
        EXPECT_TRUE(same(*camera(right_id)->get_projection_matrix(), filled(set ? 3 : 7))) << c.name;
        EXPECT_TRUE(same(*camera(left_id)->get_view_matrix(), filled(set ? 4 : 7))) << c.name;
        EXPECT_TRUE(same(*camera(right_id)->get_view_matrix(), filled(set ? 5 : 7))) << c.name;
        const std::vector<vyk::PluginCall> views = fake->calls_of("get_view_matrices");
        // This one has to be fatal, because the lines below read the first recorded call.
        ASSERT_EQ(views.size(), set ? 1u : 0u) << c.name;
        if (set) {
            // A given origin is logged as some text other than "null". Its exact wording does not
            // matter, so it is reduced to "given" before the comparison.
            EXPECT_EQ(views[0].args[0] == none ? none : "given", c.origin) << c.name;
            // The left camera's near distance.
            EXPECT_EQ(fake->calls_of("get_projection_matrices")[0].args[2], "0.5") << c.name;
        }
    }
}

// Each of these calls has to be refused before the plug-in is asked anything. The log is not
// cleared between cases, so it must stay empty throughout.
TEST_F(CapiVR, UnknownWindowsObjectsAndMissingOutputsReachNoPluginCall)
{
    const std::vector<std::pair<const char*, std::function<int()>>> cases = {
        {"compose", [] { return qoz_openvr_compose(999, 1, 2); }},
        {"draw_controllers", [] { return qoz_openvr_draw_controllers(999, 1); }},
        {"draw an unknown object", [] { return qoz_openvr_draw_controllers(0, 4242); }},
        {"place an unknown object", [] { return qoz_openvr_update_controller_transform(0, 0, 4242, 0); }},
        {"a null size",
         [] {
             unsigned width = 0;
             return qoz_openvr_get_recommended_render_target_size(0, &width, nullptr);
         }},
        {"a null button state",
         [] {
             int first = 0;
             return qoz_openvr_get_controller_button_state(0, &first, nullptr);
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second(), 0) << c.first;
        EXPECT_TRUE(fake->calls().empty()) << c.first;
    }
    // Starts at 9 so that the 2 read below can come only from the call. Unlike the size and button
    // state functions, this one accepts a null output and still answers 1.
    size_t count = 9;
    fake->on_get_num_controllers = [] { return size_t(2); };
    EXPECT_EQ(qoz_openvr_get_num_controllers(nullptr), 1);
    EXPECT_EQ(qoz_openvr_get_num_controllers(&count), 1);
    EXPECT_EQ(count, 2u);
}

TEST_F(CapiVR, AControllerIsPlacedRelativeToItsOriginWhenThatExists)
{
    fake->on_update_controller_transform = [](size_t, vyk::Object*, const vyk::mat4*) { return true; };
    // The object exists but its origin does not, so the controller is placed without one and the
    // call succeeds. The second call uses the object as its own origin, which is enough to see a
    // matrix passed on.
    EXPECT_EQ(qoz_openvr_update_controller_transform(0, 1, object_id, 4242), 1);
    EXPECT_EQ(qoz_openvr_update_controller_transform(0, 1, object_id, object_id), 1);
    const std::vector<vyk::PluginCall> calls = fake->calls_of("update_controller_transform");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args[0], "1");
    // Argument 0 is the controller's index and argument 2 the origin's matrix, which is null for
    // the unknown origin.
    EXPECT_EQ(calls[0].args[2], "null");
    EXPECT_NE(calls[1].args[2], "null");
}

TEST_F(CapiVR, TheFrameCallsTheHeadsetsHooksButNotTheEndHookOfASwappedFrame)
{
    struct Case {
        bool display;
        std::vector<std::string> calls;
    };
    // With display on, the frame is swapped within the call and only the begin hook runs; with it
    // off, the end hook follows. Comparing the whole list checks the order too, and that the
    // plug-in gets no other call.
    const std::vector<Case> cases = {
        {true, {"frame_begin(null)"}},
        {false, {"frame_begin(null)", "frame_end(null)"}},
    };
    for (const Case& c : cases) {
        fake->clear_calls();
        EXPECT_TRUE(core->render_frame_v2(win, 0.1f, c.display)) << c.display;
        EXPECT_EQ(fake->call_texts(), c.calls) << c.display;
    }
}

}  // namespace capi_vr_test
