// The manipulation gizmo: its matrix components, and its handles picked and dragged by the mouse
// of the GUI's frames. The camera looks down −z from z = 5 at an object in the origin, so the
// x handle points right on the display, y up and z at the eye; a handle reaches
// kHandleViewportShare of the display's height.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/gui/gizmo.h"
#include "core/gui/imgui_menus.h"
#include "core/gui/imgui_wrapper.h"
#include "tests/core/gui/gui_fixture.h"

namespace {

using vyk::mat4;

// Degrees in one radian: dividing an angle in degrees by it gives radians, so 30 / kDegrees is
// about 0.524.
constexpr float kDegrees = 180.0f / float(M_PI);

// Rotations are in degrees about x, y and z; the matrix functions take the three arrays as
// separate pointers.
struct Components {
    float translation[3];
    float rotation[3];
    float scale[3];
};

Components decompose(const float* matrix)
{
    // Zeroed first, so a call that wrote nothing shows up as a scale of 0 and not as leftover
    // stack values.
    Components c{};
    vyk::imgui::gizmo_decompose_matrix_to_components(const_cast<float*>(matrix), c.translation, c.rotation,
                                                     c.scale);
    return c;
}

mat4 recompose(Components c)
{
    mat4 m;
    vyk::imgui::gizmo_recompose_matrix_from_components(m.ptr(), c.translation, c.rotation, c.scale);
    return m;
}

void expect_near3(const float* actual, const float* expected, float tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " " << i;
}

// ---- Components ----

TEST(GizmoComponentsTest, RecomposedMatricesDecomposeToTheirComponents)
{
    // The y angles stay within 90 degrees either way: at exactly 90, x and z turn about the same
    // line and cannot be told apart, and beyond it another triple describes the same rotation.
    // Scales are positive because two negative ones equal a half turn.
    const Components cases[] = {
        {{1, 2, 3}, {0, 0, 0}, {2, 2, 2}},
        {{-4, 0.5f, 7}, {30, 45, -60}, {1, 2, 3}},
        {{0, 0, 0}, {-170, 10, 170}, {0.5f, 4, 1}},
        {{5, -5, 5}, {20, 89, -35}, {1, 1, 1}},
        {{5, -5, 5}, {-80, -89, 120}, {3, 1, 2}},
        {{0, 0, 0}, {0, 60, 0}, {1, 1, 1}},
    };
    for (const Components& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rotation " << c.rotation[0] << ", " << c.rotation[1] << ", "
                                          << c.rotation[2]);
        const mat4 m = recompose(c);
        const Components back = decompose(m.ptr());
        expect_near3(back.translation, c.translation, 1e-5f, "translation");
        // Looser than the others: near y = 89 the cosine is about 0.017, so small rounding errors
        // in the matrix grow when the x and z angles are taken back out of it.
        expect_near3(back.rotation, c.rotation, 1e-2f, "rotation");
        expect_near3(back.scale, c.scale, 1e-4f, "scale");
    }
}

// The order is T·Rz·Ry·Rx·S: x turns first, then y, then z; scale before all, translation last.
TEST(GizmoComponentsTest, RecomposeAppliesScaleThenXThenYThenZThenTranslation)
{
    struct Case {
        // The columns are where the object's x and y axes end up, with their scale; the
        // translation is checked against the components themselves.
        Components c;
        float column0[3];
        float column1[3];
    };
    // In the first case x is untouched by the x turn and the z turn takes it to y, giving (0, 1,
    // 0); y goes to z by the x turn and then stays, giving (0, 0, 1). In the last, the scales 2
    // and 3 lengthen the turned axes but leave the translation 7, 8, 9 alone.
    const Case cases[] = {
        {{{0, 0, 0}, {90, 0, 90}, {1, 1, 1}}, {0, 1, 0}, {0, 0, 1}},
        {{{0, 0, 0}, {0, 90, 0}, {1, 1, 1}}, {0, 0, -1}, {0, 1, 0}},
        {{{0, 0, 0}, {90, 90, 0}, {1, 1, 1}}, {0, 0, -1}, {1, 0, 0}},
        {{{7, 8, 9}, {0, 0, 90}, {2, 3, 1}}, {0, 2, 0}, {-3, 0, 0}},
    };
    for (const Case& k : cases) {
        const mat4 m = recompose(k.c);
        // Storage is by columns of four: the x axis starts at element 0, the y axis at 4 and the
        // translation at 12.
        expect_near3(&m.m[0], k.column0, 1e-5f, "column 0");
        expect_near3(&m.m[4], k.column1, 1e-5f, "column 1");
        expect_near3(&m.m[12], k.c.translation, 0.0f, "translation");
    }
}

TEST(GizmoComponentsTest, ANullPointerLeavesEverythingAsItWas)
{
    // The 9s are markers: each array starts with the same value, so a write of anything else is
    // seen at the end.
    float matrix[16], t[3] = {9, 9, 9}, r[3] = {9, 9, 9}, s[3] = {9, 9, 9};
    for (float& e : matrix)
        e = 9.0f;
    using vyk::imgui::gizmo_decompose_matrix_to_components;
    using vyk::imgui::gizmo_recompose_matrix_from_components;
    // Each argument is null in turn while the others are valid, so a function that fills some
    // outputs before it meets the null one fails the test.
    gizmo_decompose_matrix_to_components(nullptr, t, r, s);
    gizmo_decompose_matrix_to_components(matrix, nullptr, r, s);
    gizmo_decompose_matrix_to_components(matrix, t, nullptr, s);
    gizmo_decompose_matrix_to_components(matrix, t, r, nullptr);
    gizmo_recompose_matrix_from_components(nullptr, t, r, s);
    gizmo_recompose_matrix_from_components(matrix, nullptr, r, s);
    gizmo_recompose_matrix_from_components(matrix, t, nullptr, s);
    gizmo_recompose_matrix_from_components(matrix, t, r, nullptr);
    for (float e : matrix)
        EXPECT_EQ(e, 9.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(t[i] == 9.0f && r[i] == 9.0f && s[i] == 9.0f);
}

// A plain TEST without the fixture: the test itself starts no GUI before it calls the state
// functions.
TEST(GizmoComponentsTest, StateAnswersBeforeTheGuiStarts)
{
    EXPECT_FALSE(vyk::imgui::gizmo_is_using());
    EXPECT_FALSE(vyk::imgui::gizmo_is_over());
    vyk::imgui::gizmo_enable(false);
    // Switched back on because the setting outlives this test and the drags of others need it.
    vyk::imgui::gizmo_enable(true);
    EXPECT_FALSE(vyk::imgui::gizmo_is_using());
}

// ---- Handles under the mouse ----

class GizmoDragTest : public guitest::GuiFixture {
protected:
    static constexpr int kWidth = guitest::FRAME_WIDTH;
    static constexpr int kHeight = guitest::FRAME_HEIGHT;
    // The object in the origin projects to the middle of the display, so the handles are measured
    // from here.
    static constexpr float kCentreX = kWidth * 0.5f;
    static constexpr float kCentreY = kHeight * 0.5f;
    // Length of a handle in pixels; the tests give their mouse positions as shares of it, so they
    // follow a change of the share or the frame size.
    static constexpr float kHandle = vyk::gizmo::kHandleViewportShare * kHeight;

    void SetUp() override
    {
        // A fatal failure inside the base SetUp would leave just that function; the wrapper makes
        // it end this one too, before the gizmo is touched.
        ASSERT_NO_FATAL_FAILURE(guitest::GuiFixture::SetUp());
        vyk::imgui::gizmo_enable(true);
        // Given once for the frames that follow; a test that sets another rect does not disturb
        // the next, since each SetUp sets it anew.
        vyk::imgui::gizmo_set_rect(0.0f, 0.0f, kWidth, kHeight);
        // The view moves the world 5 units away along -z, which is the same as an eye at z = 5.
        view.init_translate(0.0f, 0.0f, -5.0f);
        projection.buildRHPerspectiveProjectionMatrix(60.0f, float(kWidth) / kHeight, 0.1f, 100.0f, 0.0f);
    }

    void TearDown() override
    {
        // Some tests finish with the gizmo disabled, and the setting is not part of the fixture,
        // so it is restored here.
        vyk::imgui::gizmo_enable(true);
        guitest::GuiFixture::TearDown();
    }

    // One GUI frame with the mouse at (x, y) that manipulates matrix.
    void frame(float x, float y, bool pressed, const char* operation, const char* mode, float* matrix,
               float* snap = nullptr)
    {
        // The order matters: the GUI frame takes in the mouse first, then the gizmo starts its own
        // frame, then the handles are tested against that mouse.
        vyk::imgui::frame_begin(kWidth, kHeight, int(std::lround(x)), int(std::lround(y)), pressed, false,
                                1.0f / 60.0f);
        vyk::imgui::gizmo_begin_frame();
        vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), operation, mode, matrix, snap);
        // Read inside the frame, straight after the handles had their turn. Each call appends one
        // entry to both lists, so entry i belongs to the test's call i of frame().
        over.push_back(vyk::imgui::gizmo_is_over());
        using_.push_back(vyk::imgui::gizmo_is_using());
        vyk::imgui::frame_end();
    }

    // Press at `from`, move to `to` with the button down, release there.
    void drag(ImVec2 from, ImVec2 to, const char* operation, const char* mode, float* matrix,
              float* snap = nullptr)
    {
        // The first frame picks the handle, the second moves it, the third lets go. Without the
        // last one the button would still be down at the start of the next drag, which would then
        // have no fresh press to pick with.
        frame(from.x, from.y, true, operation, mode, matrix, snap);
        frame(to.x, to.y, true, operation, mode, matrix, snap);
        frame(to.x, to.y, false, operation, mode, matrix, snap);
    }

    // A point `pixels` from the centre at `degrees` counter-clockwise from the right, as seen.
    static ImVec2 at(float degrees, float pixels)
    {
        // Display y grows downwards, hence the minus sign below: at(90, p) lies p pixels above the
        // centre.
        const float a = degrees / kDegrees;
        return ImVec2(kCentreX + pixels * std::cos(a), kCentreY - pixels * std::sin(a));
    }

    // World units one pixel covers in the plane z = 0.
    float units_per_pixel() const { return 1.0f / (projection.m[0] * kWidth * 0.5f / 5.0f); }

    // Members and not constants, because a test may spoil an element of either; it then has to put
    // the saved matrix back before its next case.
    mat4 view, projection;
    // One entry for each call of frame(), oldest first; drag() adds three.
    std::vector<bool> over, using_;
};

mat4 turned_about_z(float degrees)
{
    mat4 m;
    m.init_rotate_z(degrees);
    return m;
}

TEST_F(GizmoDragTest, TranslateMovesAlongThePickedAxisOnly)
{
    struct Case {
        const char* mode;
        float turn;      // the object's turn about z
        float towards;   // direction of the drag on the display
        float moves[3];  // unit direction the object moves in
    };
    const float c30 = std::cos(30.0f / kDegrees), s30 = std::sin(30.0f / kDegrees);
    // World axes ignore the object's turn, local ones follow it. Turned by 30 degrees, the local x
    // arrow is seen at 30 and the local y arrow at 30 + 90 = 120, where its direction is (-sin 30,
    // cos 30).
    const Case cases[] = {
        {"world", 0.0f, 0.0f, {1, 0, 0}},
        {"local", 0.0f, 0.0f, {1, 0, 0}},
        {"world", 30.0f, 0.0f, {1, 0, 0}},
        {"local", 30.0f, 30.0f, {c30, s30, 0}},
        {"world", 0.0f, 90.0f, {0, 1, 0}},
        {"local", 30.0f, 120.0f, {-s30, c30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " turned " << c.turn << " dragged at " << c.towards);
        mat4 m = turned_about_z(c.turn);
        const mat4 before = m;
        // The press lies three quarters along the arrow and the drag goes 100 pixels further in
        // the same direction, so the whole mouse movement counts for that axis.
        drag(at(c.towards, 0.75f * kHandle), at(c.towards, 0.75f * kHandle + 100.0f), "translate", c.mode, m.ptr());
        const float expected[3] = {c.moves[0] * 100.0f * units_per_pixel(), c.moves[1] * 100.0f * units_per_pixel(),
                                   c.moves[2] * 100.0f * units_per_pixel()};
        // The mouse moves in whole pixels.
        expect_near3(&m.m[12], expected, units_per_pixel(), "translation");
        // The first 12 floats are the three axis columns. They are compared bit for bit, so even a
        // rounding error from rebuilding the rotation would fail.
        EXPECT_EQ(0, std::memcmp(m.m, before.m, 12 * sizeof(float))) << "only the translation changes";
    }
}

TEST_F(GizmoDragTest, LocalAndWorldTranslateDifferOnATurnedObject)
{
    mat4 local = turned_about_z(30.0f), world = turned_about_z(30.0f);
    // Both drags use the same horizontal line. It runs along the world x arrow, but at this
    // distance the local one, at 30 degrees, is 0.75 * sin 30 = 0.375 handles away from it.
    const ImVec2 from = at(0.0f, 0.75f * kHandle), to = at(0.0f, 0.75f * kHandle + 100.0f);
    drag(from, to, "translate", "local", local.ptr());
    drag(from, to, "translate", "world", world.ptr());
    // Exact zeros are right in this test: an object that was not picked is not written, and one
    // moved along world x gains nothing in y.
    EXPECT_EQ(local.m[12], 0.0f) << "the local x arrow is not under a horizontal drag";
    EXPECT_GT(world.m[12], 0.0f);
    EXPECT_EQ(world.m[13], 0.0f);
}

TEST_F(GizmoDragTest, RotateZTurnsOnlyAboutZ)
{
    // A new mat4 is the identity, so whatever the components show afterwards comes from the drag
    // alone.
    mat4 m;
    // The z axis points at the eye, so its ring is seen as a full circle of radius kHandle. A
    // quarter of the way round, counter-clockwise as seen, is a turn of +90 degrees.
    drag(at(0.0f, kHandle), at(90.0f, kHandle), "rotate", "local", m.ptr());
    const Components c = decompose(m.ptr());
    const float rotation[3] = {0, 0, 90}, zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    expect_near3(c.rotation, rotation, 0.05f, "rotation");
    expect_near3(c.translation, zero, 1e-5f, "translation");
    expect_near3(c.scale, one, 1e-5f, "scale");
}

TEST_F(GizmoDragTest, ScaleXScalesOnlyX)
{
    for (const char* mode : {"local", "world"}) {
        SCOPED_TRACE(mode);
        mat4 m;
        // The factor is the ratio of the distances from the centre: from half a handle to a whole
        // one is 1 / 0.5 = 2. Both modes must agree because the object is not turned.
        drag(at(0.0f, 0.5f * kHandle), at(0.0f, kHandle), "scale", mode, m.ptr());
        const Components c = decompose(m.ptr());
        const float scale[3] = {2, 1, 1}, zero[3] = {0, 0, 0};
        expect_near3(c.scale, scale, 1e-3f, "scale");
        expect_near3(c.rotation, zero, 1e-4f, "rotation");
        expect_near3(c.translation, zero, 1e-5f, "translation");
    }
}

TEST_F(GizmoDragTest, SnappingRoundsTheWholeMovement)
{
    struct Case {
        const char* operation;
        // The first step is the one these operations should use; the 9s are steps so large that
        // using one by mistake would miss the expected value.
        float snap[3];
        ImVec2 from, to;
        // Element 12 is the x translation, element 1 the y part of the x axis, element 0 the x
        // part of that axis and so its scale here.
        int element;     // of the matrix
        float expected;  // its value after the drag
    };
    const float step = 0.25f;
    // The movement is divided by the step, rounded and multiplied back. 1.2 / 0.25 = 4.8 gives 5
    // steps or 1.25; 100 / 45 = 2.2 gives 2 steps or 90 degrees, whose sine is 1; 2.2 / 0.5 = 4.4
    // gives 4 steps or 2.
    const Case cases[] = {
        // 100 pixels are about 1.2 units: 1.25 in quarter steps.
        {"translate", {step, 9, 9}, at(0, 0.75f * kHandle), at(0, 0.75f * kHandle + 100), 12, 1.25f},
        // Turned 100 degrees, snapped to 90: the x axis ends on y.
        {"rotate", {45, 9, 9}, at(0, kHandle), at(100, kHandle), 1, 1.0f},
        // 0.5 to 1.1 handles is 2.2 times: 2 in half steps.
        {"scale", {0.5f, 9, 9}, at(0, 0.5f * kHandle), at(0, 1.1f * kHandle), 0, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        mat4 m;
        // Copied out of the constant case because frame() takes the steps through a pointer to
        // non-const.
        float snap[3] = {c.snap[0], c.snap[1], c.snap[2]};
        drag(c.from, c.to, c.operation, "world", m.ptr(), snap);
        EXPECT_NEAR(m.m[c.element], c.expected, 1e-4f);
    }
}

TEST_F(GizmoDragTest, StepsOfZeroOrLessOrNoNumberDoNotSnap)
{
    const ImVec2 from = at(0, 0.75f * kHandle), to = at(0, 0.75f * kHandle + 100);
    mat4 unsnapped;
    // The reference is the same drag with no steps at all. Equal mouse positions must give equal
    // results, so the comparison below is exact.
    drag(from, to, "translate", "world", unsnapped.ptr());
    // Dividing by these steps and multiplying back would give NaN for zero, NaN and infinity,
    // while a negative step would round like its positive twin.
    for (float step : {0.0f, -0.25f, NAN, INFINITY}) {
        SCOPED_TRACE(step);
        mat4 m;
        float snap[3] = {step, step, step};
        drag(from, to, "translate", "world", m.ptr(), snap);
        EXPECT_EQ(m.m[12], unsnapped.m[12]);
    }
}

TEST_F(GizmoDragTest, MatricesThatProjectNowhereShowNoHandleAndStayAsTheyAre)
{
    struct Case {
        const char* name;
        // One index covers three matrices of 16 elements: 16 + 5 is element 5 of the view, 32 + 11
        // is element 11 of the projection, which carries the depth into the divisor w.
        int element;  // of matrix (0-15), view (16-31) or projection (32-47)
        float value;
    };
    // The eye is at z = 5, so an object moved to z = 10 is behind it.
    const Case cases[] = {
        {"object behind the eye", 14, 10.0f},   {"object at infinity", 12, INFINITY},
        {"object not a number", 13, NAN},       {"view not a number", 16 + 5, NAN},
        {"projection with no depth", 32 + 11, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mat4 m;
        const mat4 saved_view = view, saved_projection = projection;
        float* target = c.element < 16 ? &m.m[c.element] : c.element < 32 ? &view.m[c.element - 16]
                                                                           : &projection.m[c.element - 32];
        *target = c.value;
        // Copied after the bad value is in place, so the comparison covers that value as well.
        const mat4 before = m;
        for (const char* operation : {"translate", "rotate", "scale"})
            drag(at(0, 0.75f * kHandle), at(30, kHandle), operation, "world", m.ptr());
        // Compared as bytes because a NaN is not equal to itself: an element-wise test would fail
        // on an untouched matrix.
        EXPECT_EQ(0, std::memcmp(m.m, before.m, sizeof(m.m)));
        EXPECT_FALSE(vyk::imgui::gizmo_is_over());
        // Both belong to the fixture and are shared by the cases; left spoiled, they would hide
        // the handles in the following case for the wrong reason.
        view = saved_view;
        projection = saved_projection;
    }
}

TEST_F(GizmoDragTest, OnlyTheExactWordsNameAnOperation)
{
    // From the end of the x arrow (on the ring too) to straight up: translate moves back to x = 0,
    // rotate turns 90 degrees, scale shrinks x to its minimum.
    struct Case {
        const char* text;
        int changed;  // 0 translation, 1 rotation, 2 scale
    };
    // Null, the empty string, other capitals, an extra letter or space and overlong words are all
    // expected to rotate, so a comparison of just the beginning of the word would be caught.
    const Case cases[] = {
        {"translate", 0}, {"rotate", 1}, {"scale", 2},   {"Translate", 1}, {"translate ", 1},
        {"scales", 1},    {"SCALE", 1},  {"", 1},        {nullptr, 1},     {"translatetranslatetranslate", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        mat4 m;
        drag(at(0, kHandle), at(90, kHandle), c.text, "world", m.ptr());
        const Components got = decompose(m.ptr());
        // Each line is an equality of two truths, so the expected change must be there and the
        // other two must be absent. The translation runs from one handle length back to 0 and is
        // negative, hence the absolute value.
        EXPECT_EQ(c.changed == 0, std::fabs(got.translation[0]) > 0.1f);
        EXPECT_EQ(c.changed == 1, std::fabs(got.rotation[2] - 90.0f) < 0.1f);
        EXPECT_EQ(c.changed == 2, got.scale[0] < 0.1f);
    }
}

TEST_F(GizmoDragTest, OnlyTheExactWordWorldNamesWorldAxes)
{
    // On an object turned 30 degrees only a world x handle lies under a horizontal drag; arrows
    // and boxes alike.
    const struct {
        // Whatever is not exactly "world", null and the empty string included, is expected to mean
        // local axes.
        const char* text;
        bool world;
    } cases[] = {{"world", true}, {"local", false}, {"World", false}, {"worlds", false}, {nullptr, false}, {"", false}};
    for (const char* operation : {"translate", "scale"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << operation << " " << (c.text ? c.text : "null"));
            mat4 m = turned_about_z(30.0f);
            const mat4 before = m;
            drag(at(0, 0.75f * kHandle), at(0, 0.75f * kHandle + 100), operation, c.text, m.ptr());
            // With local axes the press misses the turned handles and the matrix keeps its bytes,
            // so a change at all tells that world axes were used.
            EXPECT_EQ(c.world, std::memcmp(m.m, before.m, sizeof(m.m)) != 0);
        }
    }
}

TEST_F(GizmoDragTest, OverAndUsingFollowTheMouse)
{
    mat4 m;
    // Three handle lengths out, and diagonally, is beyond the reach of the handles.
    const ImVec2 on = at(0, 0.75f * kHandle), away = at(45, 3.0f * kHandle);
    frame(away.x, away.y, false, "translate", "world", m.ptr());
    frame(on.x, on.y, false, "translate", "world", m.ptr());
    // A press away from the handles, held while it moves over one, picks nothing.
    frame(away.x, away.y, true, "translate", "world", m.ptr());
    frame(on.x, on.y, true, "translate", "world", m.ptr());
    frame(on.x, on.y, false, "translate", "world", m.ptr());
    drag(on, at(0, 2.0f * kHandle), "translate", "world", m.ptr());
    // Eight frames: away, on, pressed away, held on, released on, then the three of the drag. The
    // last is still over a handle although the mouse is 2 handles out: the object moved 1.25
    // handles with it, so the mouse is again 0.75 along the arrow.
    EXPECT_EQ(over, (std::vector<bool>{false, true, false, true, true, true, true, true}));
    // Holding the button over a handle in the fourth frame is not enough, because the press
    // happened elsewhere; the drag's release frame already reports false.
    EXPECT_EQ(using_, (std::vector<bool>{false, false, false, false, false, true, true, false}));
    EXPECT_FALSE(vyk::imgui::gizmo_is_using());
}

TEST_F(GizmoDragTest, ADisabledGizmoIsDrawnButLeavesTheMatrix)
{
    mat4 m = turned_about_z(30.0f);
    const mat4 before = m;
    vyk::imgui::gizmo_enable(false);
    // World axes put an arrow under this press in spite of the object's turn, so nothing but the
    // disabled state keeps the matrix as it is.
    drag(at(0, 0.75f * kHandle), at(0, 0.75f * kHandle + 100), "translate", "world", m.ptr());
    EXPECT_EQ(0, std::memcmp(m.m, before.m, sizeof(m.m)));
    EXPECT_EQ(over, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(using_, (std::vector<bool>{false, false, false}));
}

TEST_F(GizmoDragTest, DisablingEndsADrag)
{
    mat4 m;
    const ImVec2 from = at(0, 0.75f * kHandle), to = at(0, 0.75f * kHandle + 100);
    frame(from.x, from.y, true, "translate", "world", m.ptr());
    ASSERT_TRUE(vyk::imgui::gizmo_is_using());
    // Called between two frames: the drag has to end at once, without waiting for the next
    // handling of the mouse.
    vyk::imgui::gizmo_enable(false);
    EXPECT_FALSE(vyk::imgui::gizmo_is_using());
    vyk::imgui::gizmo_enable(true);
    // The button has been down since the first frame, so enabling again brings no new press and
    // the old drag must not resume.
    frame(to.x, to.y, true, "translate", "world", m.ptr());
    EXPECT_EQ(m.m[12], 0.0f);
}

TEST_F(GizmoDragTest, ADragBelongsToTheGizmoThatPickedIt)
{
    // Two objects one behind the other in the frame's order: the second's handles lie where the
    // first's do, but only the first was picked.
    mat4 first, second;
    const ImVec2 from = at(0, 0.75f * kHandle), to = at(0, 0.75f * kHandle + 100);
    const bool pressed[3] = {true, true, false};
    const ImVec2 mouse[3] = {from, to, to};
    // Written out because frame() handles a single matrix. Both calls see the same mouse and the
    // same press, and the order of the calls decides who gets it.
    for (int i = 0; i < 3; ++i) {
        vyk::imgui::frame_begin(kWidth, kHeight, int(mouse[i].x), int(mouse[i].y), pressed[i], false, 0.016f);
        vyk::imgui::gizmo_begin_frame();
        vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), "translate", "world", first.ptr(), nullptr);
        vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), "translate", "world", second.ptr(), nullptr);
        vyk::imgui::frame_end();
    }
    // The 100 pixels are about 1.2 units, so more than 1 shows the full drag and not a part of it.
    EXPECT_GT(first.m[12], 1.0f);
    EXPECT_EQ(second.m[12], 0.0f);
}

TEST_F(GizmoDragTest, NullMatricesAndFramesOutsideDoNothing)
{
    mat4 m;
    // Pressed right on the x arrow, so that a call with all its matrices would pick it; the null
    // argument is the one reason for nothing to happen.
    vyk::imgui::frame_begin(kWidth, kHeight, int(kCentreX + 0.75f * kHandle), int(kCentreY), true, false, 0.016f);
    vyk::imgui::gizmo_manipulate(nullptr, projection.ptr(), "translate", "world", m.ptr(), nullptr);
    vyk::imgui::gizmo_manipulate(view.ptr(), nullptr, "translate", "world", m.ptr(), nullptr);
    vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), "translate", "world", nullptr, nullptr);
    EXPECT_FALSE(vyk::imgui::gizmo_is_using());
    vyk::imgui::frame_end();
    // Between frames the press of the last frame picks nothing.
    vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), "translate", "world", m.ptr(), nullptr);
    // The matrices are valid in the call above; what is lacking is an open frame.
    EXPECT_FALSE(vyk::imgui::gizmo_is_using());
}

// ---- GUI windows over the handles ----

// Where a GUI window stands over the x arrow while the mouse drags along it.
enum class Cover { Nothing, AnotherWindow, TheGizmosOwnWindow };

TEST_F(GizmoDragTest, APressOnAGuiWindowOverAHandleWorksTheWindowOnly)
{
    struct Case {
        const char* name;
        Cover cover;
        bool drags;         // the object follows the mouse
        bool window_moves;  // the window follows the mouse
    };
    const Case cases[] = {
        {"no window", Cover::Nothing, true, false},
        {"another window over the handle", Cover::AnotherWindow, false, true},
        // Its own window holds still (a viewport would not move): the handles in it answer.
        {"the window the handles draw into", Cover::TheGizmosOwnWindow, true, false},
    };
    const ImVec2 from = at(0, 0.75f * kHandle), to = at(0, 0.75f * kHandle + 100);
    // The window's title bar lies under the press.
    const ImVec2 window_at(from.x - 40.0f, from.y - 8.0f);
    // The first frame keeps the mouse in the lower left corner, so the window exists and the
    // button is up before the press comes.
    const ImVec2 away(10.0f, float(kHeight) - 10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ImGui keeps a window's position by its name, so each case gets its own and starts from
        // window_at.
        const std::string window_name = std::string("cover: ") + c.name;
        mat4 m;
        const mat4 before = m;
        const ImVec2 mouse[4] = {away, from, to, to};
        const bool pressed[4] = {false, true, true, false};
        bool picked = false;
        for (int i = 0; i < 4; ++i) {
            vyk::imgui::frame_begin(kWidth, kHeight, int(mouse[i].x), int(mouse[i].y), pressed[i], false,
                                    1.0f / 60.0f);
            vyk::imgui::gizmo_begin_frame();
            if (c.cover != Cover::Nothing) {
                // Placed just when it appears: setting the position in each frame would hold the
                // window still and hide whether the mouse drags it.
                ImGui::SetNextWindowPos(window_at, ImGuiCond_Appearing);
                ImGui::SetNextWindowSize(ImVec2(200.0f, 120.0f));
                const ImGuiWindowFlags flags = c.cover == Cover::TheGizmosOwnWindow ? ImGuiWindowFlags_NoMove : 0;
                ImGui::Begin(window_name.c_str(), nullptr, flags);
                // Has to come between Begin and End, while the covering window is the current one.
                if (c.cover == Cover::TheGizmosOwnWindow)
                    vyk::imgui::gizmo_set_draw_list();
            }
            vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), "translate", "world", m.ptr(), nullptr);
            // Collected over the frames, since the release has already ended the drag when the
            // loop is done. Being over a handle counts too: a covered handle must not even light
            // up.
            picked = picked || vyk::imgui::gizmo_is_using() || (i > 0 && vyk::imgui::gizmo_is_over());
            // ImGui wants one End for each Begin, after the handles were drawn into the window.
            if (c.cover != Cover::Nothing)
                ImGui::End();
            vyk::imgui::frame_end();
        }
        EXPECT_EQ(c.drags, picked);
        // One pixel of tolerance, as the mouse positions are cut to whole pixels: about 1.2 units
        // when the object follows, 0 when the window took the press.
        EXPECT_NEAR(m.m[12], c.drags ? 100.0f * units_per_pixel() : 0.0f, units_per_pixel());
        EXPECT_EQ(0, std::memcmp(m.m, before.m, 12 * sizeof(float)));
        if (c.cover == Cover::Nothing)
            continue;
        const ImGuiWindow* window = ImGui::FindWindowByName(window_name.c_str());
        ASSERT_NE(window, nullptr);
        // A moved window follows the mouse by the same 100 pixels, sideways and not up or down.
        EXPECT_NEAR(window->Pos.x - window_at.x, c.window_moves ? to.x - from.x : 0.0f, 1.0f);
        EXPECT_NEAR(window->Pos.y, window_at.y, 1.0f);
    }
}

// ---- Where the handles are drawn ----

int vertices(const ImDrawList* list) { return list ? list->VtxBuffer.Size : 0; }

TEST_F(GizmoDragTest, HandlesDrawOverTheDisplayWithinTheRect)
{
    mat4 m;
    vyk::imgui::frame_begin(kWidth, kHeight, 0, 0, false, false, 0.016f);
    vyk::imgui::gizmo_begin_frame();
    // Replaces the fixture's full-display rect. The arguments are a corner and a size, while a
    // clip rectangle holds two corners: 100 + 300 = 400 and 50 + 200 = 250.
    vyk::imgui::gizmo_set_rect(100.0f, 50.0f, 300.0f, 200.0f);
    ImDrawList* foreground = ImGui::GetForegroundDrawList();
    vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), "translate", "world", m.ptr(), nullptr);
    int drawn = 0;
    for (const ImDrawCmd& command : foreground->CmdBuffer) {
        // ImGui may leave empty commands in the list, with the clip rectangle of whoever draws
        // next; they draw nothing and say nothing about the handles.
        if (command.ElemCount == 0)
            continue;
        drawn += int(command.ElemCount);
        EXPECT_EQ(command.ClipRect.x, 100.0f);
        EXPECT_EQ(command.ClipRect.y, 50.0f);
        EXPECT_EQ(command.ClipRect.z, 400.0f);
        EXPECT_EQ(command.ClipRect.w, 250.0f);
    }
    // Without this the loop would pass on a list in which no handle was drawn.
    EXPECT_GT(drawn, 0);
    vyk::imgui::frame_end();
}

TEST_F(GizmoDragTest, AfterSetDrawListHandlesDrawIntoTheCurrentWindow)
{
    mat4 m;
    vyk::imgui::frame_begin(kWidth, kHeight, 0, 0, false, false, 0.016f);
    vyk::imgui::gizmo_begin_frame();
    ImGui::Begin("gizmo window");
    vyk::imgui::gizmo_set_draw_list();
    ImDrawList* window_list = ImGui::GetWindowDrawList();
    ImDrawList* foreground = ImGui::GetForegroundDrawList();
    // Counted just before the handles are drawn, because the window's own background and title are
    // already in its list.
    const int window_before = vertices(window_list), foreground_before = vertices(foreground);
    vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), "rotate", "local", m.ptr(), nullptr);
    EXPECT_GT(vertices(window_list), window_before);
    EXPECT_EQ(vertices(foreground), foreground_before);
    ImGui::End();
    vyk::imgui::frame_end();
    // The next frame draws over the display again.
    vyk::imgui::frame_begin(kWidth, kHeight, 0, 0, false, false, 0.016f);
    vyk::imgui::gizmo_begin_frame();
    // Fetched again, as the list is filled anew in each frame and the old count means nothing
    // here.
    foreground = ImGui::GetForegroundDrawList();
    const int next_before = vertices(foreground);
    vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), "rotate", "local", m.ptr(), nullptr);
    EXPECT_GT(vertices(foreground), next_before);
    vyk::imgui::frame_end();
}

TEST_F(GizmoDragTest, ADrawListChoiceDoesNotOutliveItsGui)
{
    // The same frame number in a GUI started again: the window of the first is gone.
    guitest::run_frame([] {
        ImGui::Begin("gone");
        vyk::imgui::gizmo_set_draw_list();
        ImGui::End();
    });
    // Starting again also restarts ImGui's frame count, so a choice remembered by frame number
    // alone would look current while its window's draw list has been freed.
    vyk::imgui::terminate(&renderer_);
    ASSERT_TRUE(vyk::imgui::init(&renderer_, nullptr));
    mat4 m;
    guitest::run_frame([&] {
        ImDrawList* foreground = ImGui::GetForegroundDrawList();
        const int before = vertices(foreground);
        vyk::imgui::gizmo_manipulate(view.ptr(), projection.ptr(), "scale", "local", m.ptr(), nullptr);
        // Growth of the new GUI's foreground list shows that the handles went over the display and
        // not into the window of the old one.
        EXPECT_GT(vertices(foreground), before);
    });
}

TEST_F(GizmoDragTest, ADragEndsWithItsGui)
{
    mat4 m;
    const ImVec2 from = at(0, 0.75f * kHandle), to = at(0, 0.75f * kHandle + 100);
    // A lone press frame without a release, so the drag is still going on when the GUI ends.
    frame(from.x, from.y, true, "translate", "world", m.ptr());
    ASSERT_TRUE(vyk::imgui::gizmo_is_using());
    vyk::imgui::terminate(&renderer_);
    EXPECT_FALSE(vyk::imgui::gizmo_is_using());
    ASSERT_TRUE(vyk::imgui::init(&renderer_, nullptr));
    // Given again so that the positions from at() match the handles in the new GUI.
    vyk::imgui::gizmo_set_rect(0.0f, 0.0f, kWidth, kHeight);
    drag(from, to, "translate", "world", m.ptr());
    // A full drag of 100 pixels in the new GUI, measured from 0, shows that nothing of the
    // broken-off one is left: neither its starting point nor its pressed button.
    EXPECT_NEAR(m.m[12], 100.0f * units_per_pixel(), units_per_pixel());
}

}  // namespace
