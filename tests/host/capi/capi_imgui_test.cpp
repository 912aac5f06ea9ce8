// The GUI's script functions on the recording renderer: the life cycle, the neutral answers
// before init and on other threads, the values kept by label and index, the argument orders
// the functions adapt, and the gizmo's matrices on objects of the current window.
#include "host/capi/capi_imgui.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "core/base/mat4.h"
#include "core/gpu/object.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/capi_imgui_support.h"

namespace {

constexpr int DISPLAY = 64;
constexpr size_t NO_INDEX = SIZE_MAX;

class CapiImGui : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        win = window();
        ASSERT_NE(win, nullptr);
    }
    // The GUI outlives the window's renderer unless it is stopped first.
    void TearDown() override
    {
        qoz_imgui_terminate(0);
        StartedCore::TearDown();
    }

    static void frame_begin(int mouse_x = -1, int mouse_y = -1, bool left = false)
    {
        qoz_imgui_frame_begin(DISPLAY, DISPLAY, mouse_x, mouse_y, left, false, 1.0f / 60);
    }

    // An object of the current window, at `position`, turned about z by `degrees`.
    static int object_at(float x, float y, float z, float degrees)
    {
        int id = 0;
        EXPECT_EQ(qoz_object_create(&id), 1);
        EXPECT_EQ(QOZ_C_Object_Set_Position(id, x, y, z), 1);
        EXPECT_EQ(QOZ_C_Object_Set_Orientation_Euler(id, 0, 0, degrees), 1);
        return id;
    }

    static vyk::Object* object(int id)
    {
        return qoz::capi::node_as<vyk::Object>(0, id, vyk::NODE_TYPE_OBJECT);
    }

    capitest::GuiWorkingFolder folder;
    qoz::Window3D* win = nullptr;
};

// ---- Life cycle ----

TEST_F(CapiImGui, InitNeedsAWindowAndAnswersOneWhileTheGuiRuns)
{
    EXPECT_EQ(qoz_imgui_init(999), 0);
    EXPECT_EQ(qoz_imgui_terminate(999), 0);
    EXPECT_EQ(qoz_imgui_init(0), 1);
    EXPECT_EQ(qoz_imgui_init(0), 1);
    EXPECT_EQ(qoz_imgui_terminate(0), 1);
    // Stopped, the GUI draws nothing until the next init.
    frame_begin();
    EXPECT_FALSE(qoz_imgui_checkbox("after", true));
    qoz_imgui_frame_end();
    EXPECT_EQ(qoz_imgui_init(0), 1);
    frame_begin();
    EXPECT_TRUE(qoz_imgui_checkbox("after", true));
    qoz_imgui_frame_end();
}

TEST_F(CapiImGui, VersionIsTheLibrarysTextBeforeInitToo)
{
    char version[128];
    std::memset(version, 'x', sizeof version);
    EXPECT_EQ(qoz_imgui_get_version(version), 1);
    EXPECT_STREQ(version, "1.86");
    EXPECT_EQ(qoz_imgui_get_version(nullptr), 0);
}

// Every answer the functions give where the GUI does not run for the caller: before init and
// on a thread other than the one that started it.
void expect_neutral_answers()
{
    qoz_imgui_frame_begin(DISPLAY, DISPLAY, 0, 0, false, false, 0.1f);
    int open = 1;
    EXPECT_FALSE(qoz_imgui_begin("w", 0, 0, 50, 50, 0, 0, 0, &open));
    EXPECT_EQ(open, 1);
    EXPECT_FALSE(qoz_imgui_checkbox("c", true));
    EXPECT_FALSE(qoz_imgui_button("b", 10, 10));
    EXPECT_FALSE(qoz_imgui_tree_node("t"));
    EXPECT_FALSE(qoz_imgui_menu_begin_main_bar());
    EXPECT_FALSE(qoz_imgui_tab_bar_add("tab"));
    EXPECT_FALSE(qoz_imgui_is_window_hovered());
    EXPECT_EQ(qoz_imgui_slider_1i("i", 5, 0, 10), 0);
    EXPECT_EQ(qoz_imgui_slider_1f("f", 0.5f, 0, 1, 1), 0.0f);
    EXPECT_EQ(qoz_imgui_input_text256("text", "seed", 0), nullptr);
    EXPECT_EQ(qoz_imgui_combo_box_draw(0, 3), -1);
    EXPECT_EQ(qoz_imgui_list_box_draw(0, 3), -1);
    EXPECT_EQ(qoz_imgui_get_window_width(), 0.0f);
    float out[4] = {9, 9, 9, 9};
    const float initial[4] = {1, 2, 3, 4};
    qoz_imgui_slider_4f("s4", initial, out, 0, 10, 1);
    qoz_imgui_get_window_pos_size(&out[0], &out[1], nullptr, nullptr);
    for (float value : out)
        EXPECT_EQ(value, 9.0f);
    qoz_imgui_end();
    qoz_imgui_frame_end();
}

TEST_F(CapiImGui, BeforeInitEveryFunctionAnswersNeutrally)
{
    expect_neutral_answers();
    // What they left behind is no registry entry: the first init seeds afresh.
    EXPECT_EQ(qoz_imgui_init(0), 1);
    frame_begin();
    EXPECT_FALSE(qoz_imgui_checkbox("c", false));
    qoz_imgui_frame_end();
}

TEST_F(CapiImGui, AnotherThreadGetsZeroAndNeutralAnswers)
{
    ASSERT_EQ(qoz_imgui_init(0), 1);
    frame_begin();
    EXPECT_TRUE(qoz_imgui_checkbox("c", true));
    EXPECT_EQ(capitest::on_other_thread<int>([] { return qoz_imgui_init(0); }), 0);
    std::thread([] { expect_neutral_answers(); }).join();
    // The owner's frame went on untouched.
    EXPECT_TRUE(qoz_imgui_begin("mine", 0, 0, 40, 40, 0, 0, 0, nullptr));
    qoz_imgui_end();
    qoz_imgui_frame_end();
    EXPECT_EQ(qoz_imgui_init(0), 1);
}

// ---- Values kept by label and by index ----

TEST_F(CapiImGui, ACheckboxKeepsTheStateOfItsFirstCall)
{
    ASSERT_EQ(qoz_imgui_init(0), 1);
    for (bool initial : {true, false, false}) {
        frame_begin();
        EXPECT_TRUE(qoz_imgui_checkbox("kept", initial)) << initial;
        qoz_imgui_frame_end();
    }
}

// The engine's four-float widgets take the output first; the script functions the initial
// values first.
TEST_F(CapiImGui, FourFloatWidgetsTakeTheirInitialValuesBeforeTheOutput)
{
    using FourFloats = std::function<void(const float*, float*)>;
    struct Case {
        const char* name;
        FourFloats call;
    };
    const Case cases[] = {
        {"slider", [](const float* i, float* o) { qoz_imgui_slider_4f("s", i, o, 0, 1, 1); }},
        {"editor", [](const float* i, float* o) { qoz_imgui_color_edit_4f("e", i, o, 0); }},
        {"picker", [](const float* i, float* o) { qoz_imgui_color_picker_4f("p", i, o, 0); }},
    };
    ASSERT_EQ(qoz_imgui_init(0), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float expected[4] = {0.125f, 0.25f, 0.5f, 0.75f};
        float initial[4];
        std::copy(expected, expected + 4, initial);
        float out[4] = {};
        frame_begin();
        c.call(initial, out);
        c.call(initial, nullptr);
        qoz_imgui_frame_end();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[i], expected[i]) << i;
            EXPECT_EQ(initial[i], expected[i]) << i;
        }
    }
}

TEST_F(CapiImGui, FailedCreationsAnswerAllBitsSetAndTheNextOneTheNextIndex)
{
    ASSERT_EQ(qoz_imgui_init(0), 1);
    EXPECT_EQ(qoz_imgui_plotline_create("none", 0), NO_INDEX);
    EXPECT_EQ(qoz_imgui_plotline_create(nullptr, 4), NO_INDEX);
    const size_t first = qoz_imgui_plotline_create("first", 4);
    ASSERT_NE(first, NO_INDEX);
    EXPECT_EQ(qoz_imgui_plotline_create("second", 2), first + 1);

    qoz_imgui_plotline_set_value1f(first, 3, 2.5f);
    qoz_imgui_plotline_set_value1f(first + 7, 0, 1.0f);
    float value = -1;
    qoz_imgui_plotline_get_value1f(first, 3, &value);
    EXPECT_EQ(value, 2.5f);
    qoz_imgui_plotline_get_value1f(first + 7, 0, &value);
    EXPECT_EQ(value, 0.0f);
    qoz_imgui_plotline_get_value1f(first, 3, nullptr);

    EXPECT_EQ(qoz_imgui_combo_box_create(nullptr), NO_INDEX);
    const size_t combo = qoz_imgui_combo_box_create("combo");
    ASSERT_NE(combo, NO_INDEX);
    EXPECT_TRUE(qoz_imgui_combo_box_add_item(combo, "one"));
    frame_begin();
    EXPECT_EQ(qoz_imgui_combo_box_draw(combo, 0), 0);
    qoz_imgui_frame_end();
}

// The user's click picks the entry's selection for good: neither the list box nor the combo
// box over the same entry goes back to the selection the script keeps passing.
TEST_F(CapiImGui, AChoiceOfTheUserOutlastsAnotherInitialSelection)
{
    ASSERT_EQ(qoz_imgui_init(0), 1);
    const size_t box = qoz_imgui_combo_box_create("box");
    for (const char* item : {"zero", "one", "two"})
        ASSERT_TRUE(qoz_imgui_combo_box_add_item(box, item));
    // The third item's row: the window's padding, the list's frame padding, then rows of the
    // default font's height and the item spacing.
    const int x = 30;
    const int y = 8 + 3 + 2 * (13 + 4) + 6;
    auto list_frame = [&](bool left) {
        frame_begin(x, y, left);
        EXPECT_TRUE(qoz_imgui_begin("list", 0, 0, DISPLAY, DISPLAY, 1, 0, 0, nullptr));
        const int selection = qoz_imgui_list_box_draw(box, 0);
        qoz_imgui_end();
        qoz_imgui_frame_end();
        return selection;
    };
    EXPECT_EQ(list_frame(false), 0);
    list_frame(true);
    list_frame(false);
    EXPECT_EQ(list_frame(false), 2);
    for (int initial : {1, 0}) {
        frame_begin();
        EXPECT_EQ(qoz_imgui_combo_box_draw(box, initial), 2) << initial;
        qoz_imgui_frame_end();
    }
}

// ---- Windows ----

TEST_F(CapiImGui, OnlyAWindowGivenAnOpenFlagHasACloseButton)
{
    ASSERT_EQ(qoz_imgui_init(0), 1);
    frame_begin();
    EXPECT_TRUE(qoz_imgui_begin("plain", 0, 0, 40, 40, 0, 0, 0, nullptr));
    EXPECT_FALSE(ImGui::GetCurrentWindow()->HasCloseButton);
    qoz_imgui_end();
    for (int given : {1, 0}) {
        int open = given;
        const std::string title = "closable " + std::to_string(given);
        EXPECT_TRUE(qoz_imgui_begin(title.c_str(), 0, 0, 40, 40, 0, 0, 0, &open));
        EXPECT_TRUE(ImGui::GetCurrentWindow()->HasCloseButton);
        qoz_imgui_end();
        EXPECT_EQ(open, given) << "untouched, the flag keeps what the caller gave";
    }
    qoz_imgui_frame_end();
}

TEST_F(CapiImGui, ImagesOfUnknownTexturesAnswerZero)
{
    ASSERT_EQ(qoz_imgui_init(0), 1);
    frame_begin();
    EXPECT_EQ(qoz_imgui_image(999, 8, 8), 0);
    EXPECT_EQ(qoz_imgui_image_button(999, 8, 8, 1), 0);
    qoz_imgui_frame_end();
}

// ---- Gizmo matrices ----

TEST_F(CapiImGui, DecomposingAndRecomposingKeepsTheTransformWithoutInit)
{
    const int id = object_at(1, 2, 3, 30);
    ASSERT_EQ(QOZ_C_Object_Set_Scale(id, 2, 1, 0.5f), 1);
    const vyk::mat4 before = object(id)->get_transform();
    float t[3] = {}, r[3] = {}, s[3] = {};
    ASSERT_EQ(qoz_imgui_gizmo_decompose_matrix_to_components(id, t, r, s), 1);
    EXPECT_NEAR(t[0], 1, 1e-5);
    EXPECT_NEAR(t[2], 3, 1e-5);
    ASSERT_EQ(qoz_imgui_gizmo_recompose_matrix_from_components(id, t, r, s), 1);
    const vyk::mat4 after = object(id)->get_transform();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(after.m[i], before.m[i], 1e-5) << i;

    EXPECT_EQ(qoz_imgui_gizmo_decompose_matrix_to_components(id, nullptr, r, nullptr), 1);
    EXPECT_EQ(qoz_imgui_gizmo_recompose_matrix_from_components(id, t, nullptr, s), 0);
    float untouched[3] = {7, 7, 7};
    EXPECT_EQ(qoz_imgui_gizmo_decompose_matrix_to_components(999, untouched, r, s), 0);
    EXPECT_EQ(untouched[0], 7.0f);
    EXPECT_EQ(qoz_imgui_gizmo_recompose_matrix_from_components(999, t, r, s), 0);
}

TEST_F(CapiImGui, AGizmoNeedsTheCameraAndTheObject)
{
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective_Default_Settings(&camera, 0, 0, 10, 0, 0, 0), 1);
    const int id = object_at(0, 0, 0, 0);
    ASSERT_EQ(qoz_imgui_init(0), 1);
    frame_begin();
    qoz_imgui_gizmo_begin_frame();
    EXPECT_EQ(qoz_imgui_gizmo_manipulate(999, id, "translate", "local"), 0);
    EXPECT_EQ(qoz_imgui_gizmo_manipulate(camera, 999, "translate", "local"), 0);
    EXPECT_EQ(qoz_imgui_gizmo_manipulate(camera, id, nullptr, nullptr), 1);
    qoz_imgui_frame_end();
}

// The gizmo edits the child's absolute transform in world mode; left alone, the child must not
// take its parent's transform on top of its own.
TEST_F(CapiImGui, WorldModeWithoutADragKeepsAChildsLocalTransform)
{
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective_Default_Settings(&camera, 0, 0, 20, 0, 0, 0), 1);
    const int parent = object_at(3, 1, 0, 40);
    const int child = object_at(1, 0, 0, 15);
    ASSERT_EQ(qoz_node_add_child(parent, child), 1);
    const vyk::mat4 before = object(child)->get_transform();
    ASSERT_EQ(qoz_imgui_init(0), 1);
    for (const char* mode : {"world", "local", "world"}) {
        SCOPED_TRACE(mode);
        frame_begin(DISPLAY / 2, DISPLAY / 2);
        qoz_imgui_gizmo_begin_frame();
        qoz_imgui_gizmo_set_rect(0, 0, DISPLAY, DISPLAY);
        EXPECT_EQ(qoz_imgui_gizmo_manipulate(camera, child, "translate", mode), 1);
        qoz_imgui_frame_end();
        const vyk::mat4 after = object(child)->get_transform();
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(after.m[i], before.m[i]) << i;
    }
}

// A world-mode drag edits the child's absolute transform; what is stored is the transform
// relative to its parent, so the child ends where the mouse put it, not moved again by the
// parent's turn and offset.
TEST_F(CapiImGui, AWorldModeDragMovesAChildAlongTheWorldAxisOnly)
{
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective_Default_Settings(&camera, 0, 0, 20, 0, 0, 0), 1);
    // The parent turns the child's offset (1, 0, 0) back onto the origin, the screen's centre.
    const float turn = 40.0f;
    const float radians = turn * 3.14159265f / 180.0f;
    const int parent = object_at(-std::cos(radians), -std::sin(radians), 0, turn);
    const int child = object_at(1, 0, 0, 15);
    ASSERT_EQ(qoz_node_add_child(parent, child), 1);
    const vyk::mat4 before = object(child)->get_absolute_transform();
    ASSERT_NEAR(before.m[12], 0, 1e-5);
    ASSERT_NEAR(before.m[13], 0, 1e-5);
    ASSERT_EQ(qoz_imgui_init(0), 1);

    auto gizmo_frame = [&](int x, int y, bool left) {
        frame_begin(x, y, left);
        qoz_imgui_gizmo_begin_frame();
        qoz_imgui_gizmo_set_rect(0, 0, DISPLAY, DISPLAY);
        EXPECT_EQ(qoz_imgui_gizmo_manipulate(camera, child, "translate", "world"), 1);
        const bool over = qoz_imgui_gizmo_is_over();
        qoz_imgui_frame_end();
        return over;
    };
    // The x arrow leaves the centre to the right: the first point over it along that line.
    const int centre = DISPLAY / 2;
    int handle = -1;
    for (int x = centre + 2; x < DISPLAY && handle < 0; ++x) {
        if (gizmo_frame(x, centre, false))
            handle = x;
    }
    ASSERT_GE(handle, 0) << "no handle right of the centre";
    gizmo_frame(handle, centre, true);
    gizmo_frame(handle + 8, centre, true);
    gizmo_frame(handle + 8, centre, false);

    const vyk::mat4 after = object(child)->get_absolute_transform();
    EXPECT_GT(after.m[12], 0.1f) << "moved along world x";
    EXPECT_NEAR(after.m[13], 0, 1e-4);
    EXPECT_NEAR(after.m[14], 0, 1e-4);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(after.m[i], before.m[i], 1e-5) << "the turn stays, element " << i;
}

}  // namespace
