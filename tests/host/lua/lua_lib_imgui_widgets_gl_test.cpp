// The GUI library's value widgets, plot lines, combo boxes, images and gizmo in a script state of
// a headless window: values kept by label and by index, inputs that keep nothing, the neutral
// answers of a GUI that is not running, the gizmo's components, and widgets drawn into pixels.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/foundation/node_type.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/object.h"
#include "host/capi/capi_imgui.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/lua/lua_lib_imgui.h"
#include "tests/host/capi/capi_imgui_support.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_imgui_widgets_gl_test {

namespace {

// show(...): the pushed values as text, integral numbers without a fraction, others by "%g".
// in_window(draw): runs draw in a GUI window over the whole view, without a title bar, in a
// frame of its own, and answers show() of what draw returned.
const char* const HELPERS =
    "function show(...)\n"
    "  local shown = {}\n"
    "  for i = 1, select('#', ...) do\n"
    "    local v = select(i, ...)\n"
    "    if type(v) == 'number' and v == math.floor(v) and math.abs(v) < 2^53 then\n"
    "      shown[i] = string.format('%d', v)\n"
    "    elseif type(v) == 'number' then\n"
    "      shown[i] = string.format('%g', v)\n"
    "    else\n"
    "      shown[i] = tostring(v)\n"
    "    end\n"
    "  end\n"
    "  return table.concat(shown, ' ')\n"
    "end\n"
    "function in_window(draw)\n"
    "  kq_imgui.frame_begin(64, 48, -1, -1, 0, 0, 0.02)\n"
    "  kq_imgui.window_begin('widgets', 64, 48, 0, 0, 1, 0, 0)\n"
    "  local shown = show(draw())\n"
    "  kq_imgui.window_end()\n"
    "  kq_imgui.frame_end()\n"
    "  return shown\n"
    "end\n";

// The scale is zero here too, so a missing object can be told from an untransformed one, whose
// scale would read 1 1 1.
const char* const NINE_ZEROS = "0 0 0 0 0 0 0 0 0";

// Tests compare results as one line of text, so the number of pushed values is checked along with
// the values: nothing pushed gives an empty text, a pushed nil gives "nil". Both evaluating
// helpers leave that text in the Lua global `shown`, from where `global_text` fetches it. After a
// script error the global still holds the text of the run before, so look at the failed `lua_runs`
// check first.
class LuaLibImGuiWidgetsGLTest : public luatest::LuaScriptGLTest {
protected:
    // The GUI starts with empty registries: a terminate clears what earlier users left.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        // Defines `show` and `in_window` in this state; the helpers below call them, so this has
        // to come before any of them.
        ASSERT_TRUE(lua_runs(state, HELPERS));
        // The first init gives terminate a running GUI to end, and the second leaves a fresh one
        // for the test. Tests rely on the empty registries: the first combo box or plot line
        // created must get index 0.
        ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)\n"
                                    "kq_imgui.terminate()\n"
                                    "assert(kq_imgui.init() == 1)"));
    }
    // The gizmo's switch belongs to the process: it goes back on for the tests after this one.
    void TearDown() override
    {
        // The test that calls rows without arguments runs `gizmo_enable()`, whose missing argument
        // reads as 0 and switches the gizmo off.
        qoz_imgui_gizmo_enable(true);
        qoz_imgui_terminate(0);
        luatest::LuaScriptGLTest::TearDown();
    }

    // A red 2 x 2 texture of the window on the GPU, its id published as the global `tex`.
    void publish_red_texture()
    {
        // The assertions here leave only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        int texture = 0;
        ASSERT_EQ(qoz_texture_create_2d(0, &texture, 2, 2, vyk::PIXEL_FORMAT_RGBA_U8, false), 1);
        // Channels are given on the 0 to 255 scale of the U8 format, not as 0 to 1.
        float red[4] = {255, 0, 0, 255};
        // Texels are addressed by one running index, so 2 x 2 gives 0 to 3.
        for (unsigned long i = 0; i < 4; ++i)
            ASSERT_EQ(qoz_texture_set_texel_2d_v2(0, texture, i, red), 1);
        // The texels have to be set before this call, which brings them to the GPU.
        ASSERT_EQ(qoz_texture_renderer_update(0, texture), 1);
        lua_pushinteger(state, texture);
        lua_setglobal(state, "tex");
    }

    std::string global_text(const char* name)
    {
        lua_getglobal(state, name);
        const char* text = lua_tostring(state, -1);
        // The characters belong to the Lua value, so they are copied before the pop lets go of it.
        // A global that was never set is nil, gives a null pointer and becomes the placeholder
        // text.
        std::string value = text ? text : "(not a text)";
        lua_pop(state, 1);
        return value;
    }

    // What `expression` pushes when evaluated in a GUI window of a frame of its own.
    std::string shown_in_window(const std::string& expression)
    {
        // The `return` hands on every value of the expression, and `in_window` passes them all to
        // `show`. A slider_4f therefore yields four numbers in one text, such as "0.125 0.25 0.5
        // 0.75".
        EXPECT_TRUE(lua_runs(state, "shown = in_window(function() return " + expression +
                                        " end)"))
            << expression;
        return global_text("shown");
    }

    // What `expression` pushes, evaluated outside any frame.
    std::string shown(const std::string& expression)
    {
        // The expression may be a list with commas. By Lua's rules only the last call in it
        // spreads into all its values; the ones before it give one value each.
        EXPECT_TRUE(lua_runs(state, "shown = show(" + expression + ")")) << expression;
        return global_text("shown");
    }

    // The view's pixels after a black frame with the GUI window, `draw` run inside it.
    std::vector<hosttest::Pixel> frame_pixels(const std::string& draw)
    {
        // The clear comes first, or pixels of the frame before would remain under the GUI. `draw`
        // is run as statements without a `return`, so an empty text is allowed and draws the bare
        // window; the global `shown` is left alone.
        EXPECT_TRUE(lua_runs(state, "kq_renderer.clear_color_depth_buffers(0, 0, 0, 0, 1, 1)\n"
                                    "in_window(function() " +
                                        draw + " end)"))
            << draw;
        return hosttest::read_frame(WIDTH, HEIGHT);
    }

    // Compares position by position and stops at the shorter frame, so a difference in size is not
    // counted.
    static size_t pixels_changed(const std::vector<hosttest::Pixel>& before,
                                 const std::vector<hosttest::Pixel>& after)
    {
        size_t changed = 0;
        for (size_t i = 0; i < before.size() && i < after.size(); ++i)
            if (!(before[i] == after[i]))
                ++changed;
        return changed;
    }

    vyk::mat4 local_transform(int object_id)
    {
        // Looks the id up in window 0 as an object node; an id of another kind is not accepted as
        // one.
        auto* object =
            qoz::capi::node_as<vyk::Object>(0, object_id, vyk::NODE_TYPE_OBJECT);
        EXPECT_NE(object, nullptr);
        // After a failed lookup the test goes on with a default matrix instead of using a null
        // pointer.
        return object ? object->get_transform() : vyk::mat4();
    }

    int global_int(const char* name)
    {
        lua_getglobal(state, name);
        // A global that is not a number reads as 0, so a failed script gives object id 0 here.
        const int value = static_cast<int>(lua_tonumber(state, -1));
        lua_pop(state, 1);
        return value;
    }

    // Belongs to the fixture, so it lasts for the whole test, including the GUI's shutdown in
    // TearDown.
    capitest::GuiWorkingFolder folder;
};

// ---- Kept by label ----

TEST_F(LuaLibImGuiWidgetsGLTest, ValuesKeptByLabelIgnoreLaterInitialValues)
{
    // `first` creates the record of a label and `later` offers another initial value for the same
    // one. Two expected texts are kept because the last two rows mix kinds of widgets and so
    // differ between the calls.
    struct Case {
        const char* first;
        const char* later;
        const char* shown_first;
        const char* shown_later;
    };
    // All rows run in one GUI, so a label must not be reused by another row: the record would
    // already exist and `first` would read the old value. In the row for 'x' the green and blue
    // read 0 although 1 was passed, which shows that the colour's own arguments were not used.
    const Case cases[] = {
        {"kq_imgui.checkbox('A', 1)", "kq_imgui.checkbox('A', 0)", "1", "1"},
        {"kq_imgui.checkbox('B', 0)", "kq_imgui.checkbox('B', 1)", "0", "0"},
        {"kq_imgui.slider_1i('n', 5, 0, 10)", "kq_imgui.slider_1i('n', 7, 0, 10)", "5", "5"},
        {"kq_imgui.slider_1f('f', 0.25, 0, 1, 1)", "kq_imgui.slider_1f('f', 0.75, 0, 1, 1)",
         "0.25", "0.25"},
        {"kq_imgui.vslider_1i('vn', 8, 30, 3, 0, 10)",
         "kq_imgui.vslider_1i('vn', 8, 30, 9, 0, 10)", "3", "3"},
        {"kq_imgui.vslider_1f('vf', 8, 30, 0.5, 0, 1, 1)",
         "kq_imgui.vslider_1f('vf', 8, 30, 0.125, 0, 1, 1)", "0.5", "0.5"},
        {"kq_imgui.slider_4f('s4', 0.125, 0.25, 0.5, 0.75, 0, 1, 1)",
         "kq_imgui.slider_4f('s4', 1, 1, 1, 1, 0, 1, 1)", "0.125 0.25 0.5 0.75",
         "0.125 0.25 0.5 0.75"},
        {"kq_imgui.color_edit_rgba('c', 1, 0, 0, 1)", "kq_imgui.color_edit_rgba('c', 0, 1, 0, 1)",
         "1 0 0 1", "1 0 0 1"},
        {"kq_imgui.color_edit_rgba_v2('c2', 0, 0, 1, 0.5, 0)",
         "kq_imgui.color_edit_rgba_v2('c2', 1, 1, 1, 1, 0)", "0 0 1 0.5", "0 0 1 0.5"},
        {"kq_imgui.color_picker_rgba('p', 0, 1, 0, 1)",
         "kq_imgui.color_picker_rgba('p', 1, 0, 0, 0)", "0 1 0 1", "0 1 0 1"},
        {"kq_imgui.color_picker_rgba_v2('p2', 0.25, 0.5, 0.75, 1, 0)",
         "kq_imgui.color_picker_rgba_v2('p2', 0, 0, 0, 0, 0)", "0.25 0.5 0.75 1",
         "0.25 0.5 0.75 1"},
        {"kq_imgui.input_text256('t', 'hello')", "kq_imgui.input_text256('t', 'bye')", "hello",
         "hello"},
        {"kq_imgui.input_text256_v2('t2', 'first', 0)",
         "kq_imgui.input_text256_v2('t2', 'second', 0)", "first", "first"},
        // One record serves sliders and colours of a label: the slider's value is the red.
        {"kq_imgui.slider_1f('x', 0.5, 0, 1, 1)", "kq_imgui.color_edit_rgba('x', 1, 1, 1, 1)",
         "0.5", "0.5 0 0 1"},
        // Check boxes keep a registry of their own.
        {"kq_imgui.checkbox('y', 1)", "kq_imgui.slider_1i('y', 4, 0, 10)", "1", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Each call gets a frame of its own, so the second text can only match if the value
        // outlives the frame.
        EXPECT_EQ(shown_in_window(c.first), c.shown_first);
        EXPECT_EQ(shown_in_window(c.later), c.shown_later);
    }
}

TEST_F(LuaLibImGuiWidgetsGLTest, NumericInputsGiveBackWhatTheScriptPassedAndKeepNothing)
{
    // The counterpart of the test by label: both calls of a row share a label, yet the second must
    // read its own arguments.
    struct Case {
        const char* first;
        const char* later;
        const char* shown_first;
        const char* shown_later;
    };
    // The arguments of the two calls differ in every row, so a value kept from the first call
    // would show up in the second text.
    const Case cases[] = {
        {"kq_imgui.input_1f('v', 2.5)", "kq_imgui.input_1f('v', 3)", "2.5", "3"},
        {"kq_imgui.input_1f_v2('v1', 2.5, 0)", "kq_imgui.input_1f_v2('v1', -1, 0)", "2.5", "-1"},
        {"kq_imgui.input_2f('v2', 1, 2)", "kq_imgui.input_2f('v2', 3, 4)", "1 2", "3 4"},
        {"kq_imgui.input_2f_v2('w2', 1, 2, 0)", "kq_imgui.input_2f_v2('w2', 5, 6, 0)", "1 2",
         "5 6"},
        {"kq_imgui.input_3f('v3', 1, 2, 3)", "kq_imgui.input_3f('v3', 0.5, 0, 7)", "1 2 3",
         "0.5 0 7"},
        {"kq_imgui.input_3f_v2('w3', 1, 2, 3, 0)", "kq_imgui.input_3f_v2('w3', 4, 5, 6, 0)",
         "1 2 3", "4 5 6"},
        {"kq_imgui.input_4f('v4', 1, 2, 3, 4)", "kq_imgui.input_4f('v4', 8, 7, 6, 5)",
         "1 2 3 4", "8 7 6 5"},
        {"kq_imgui.input_4f_v2('w4', 1, 2, 3, 4, 0)",
         "kq_imgui.input_4f_v2('w4', 0.25, 0, 0, 2, 0)", "1 2 3 4", "0.25 0 0 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(shown_in_window(c.first), c.shown_first);
        EXPECT_EQ(shown_in_window(c.later), c.shown_later);
    }
}

// ---- A GUI that is not running ----

TEST_F(LuaLibImGuiWidgetsGLTest, BeforeInitTheWidgetsPushTheirNeutralValues)
{
    struct Case {
        const char* call;
        const char* pushed;
    };
    // The neutral answer depends on the kind of row. Value widgets give zeros and ignore what was
    // passed, numeric inputs hand their arguments back, text inputs give nil, and drawing a combo
    // or list box gives -1. A failed create gives 4294967295, which is 2^32 - 1, the unsigned
    // 32-bit form of -1. `image_button` pushes nothing at all.
    const Case cases[] = {
        {"kq_imgui.button('b', 10, 10)", "0"},
        {"kq_imgui.checkbox('A', 1)", "0"},
        {"kq_imgui.radio_button('r', 1)", "0"},
        {"kq_imgui.slider_1i('n', 5, 0, 10)", "0"},
        {"kq_imgui.slider_1f('f', 0.5, 0, 1, 1)", "0"},
        {"kq_imgui.vslider_1i('vn', 8, 30, 3, 0, 10)", "0"},
        {"kq_imgui.vslider_1f('vf', 8, 30, 0.5, 0, 1, 1)", "0"},
        {"kq_imgui.slider_4f('s', 1, 2, 3, 4, 0, 5, 1)", "0 0 0 0"},
        {"kq_imgui.color_edit_rgba('c', 1, 0, 0, 1)", "0 0 0 0"},
        {"kq_imgui.color_edit_rgba_v2('c', 1, 0, 0, 1, 0)", "0 0 0 0"},
        {"kq_imgui.color_picker_rgba('c', 1, 0, 0, 1)", "0 0 0 0"},
        {"kq_imgui.color_picker_rgba_v2('c', 1, 0, 0, 1, 0)", "0 0 0 0"},
        {"kq_imgui.input_1f('v', 2.5)", "2.5"},
        {"kq_imgui.input_4f_v2('v', 1, 2, 3, 4, 0)", "1 2 3 4"},
        {"kq_imgui.input_text256('t', 'hello')", "nil"},
        {"kq_imgui.input_text256_v2('t', 'hello', 0)", "nil"},
        {"kq_imgui.combo_box_create('c')", "4294967295"},
        {"kq_imgui.combo_box_draw(0, 2)", "-1"},
        {"kq_imgui.list_box_draw(0, 2)", "-1"},
        {"kq_imgui.gizmo_is_using()", "0"},
        {"kq_imgui.gizmo_is_over()", "0"},
        {"kq_imgui.image_button(1, 8, 8, 0)", ""},
    };
    // SetUp leaves the GUI running, so it has to be ended first.
    ASSERT_TRUE(lua_runs(state, "kq_imgui.terminate()"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(shown_in_window(c.call), c.pushed);
    }
    // Not even a later init brings back what the calls before it passed.
    ASSERT_TRUE(lua_runs(state, "assert(kq_imgui.init() == 1)"));
    // 'A' was passed 1 while the GUI was stopped. Reading the 0 given now shows that the earlier
    // call made no record.
    EXPECT_EQ(shown_in_window("kq_imgui.checkbox('A', 0)"), "0");
}

// ---- Kept by index ----

TEST_F(LuaLibImGuiWidgetsGLTest, ComboBoxesKeepTheirSelectionByIndex)
{
    // Indexes are handed out in order of creation, starting at 0. The count by `select('#', ...)`
    // proves that adding an item pushes nothing, which a comparison with nil could not tell from a
    // pushed nil.
    ASSERT_TRUE(lua_runs(state, "combo = kq_imgui.combo_box_create('combo')\n"
                                "other = kq_imgui.combo_box_create('other')\n"
                                "for _, item in ipairs({'zero', 'one', 'two'}) do\n"
                                "  assert(select('#', kq_imgui.combo_box_add_item(combo, item)) "
                                "== 0)\n"
                                "end"));
    EXPECT_EQ(shown("combo, other"), "0 1");
    // The first draw seeds the selection with 2, and later initial values are ignored, even
    // through the list box.
    EXPECT_EQ(shown_in_window("kq_imgui.combo_box_draw(combo, 2)"), "2");
    EXPECT_EQ(shown_in_window("kq_imgui.combo_box_draw(combo, 0)"), "2") << "kept";
    EXPECT_EQ(shown_in_window("kq_imgui.list_box_draw(combo, 1)"), "2") << "the same record";
    // `other` has not been drawn before, so its first initial value still counts, although it has
    // no items.
    EXPECT_EQ(shown_in_window("kq_imgui.list_box_draw(other, 1)"), "1");

    // Only indexes 0 and 1 exist. 4294967295 is what a failed create pushes, so a script that
    // passes it on unchecked must end up here without effect.
    for (const char* unknown : {"7", "-1", "4294967295"}) {
        SCOPED_TRACE(unknown);
        const std::string index(unknown);
        EXPECT_TRUE(lua_runs(state, "kq_imgui.combo_box_add_item(" + index + ", 'item')"));
        EXPECT_EQ(shown_in_window("kq_imgui.combo_box_draw(" + index + ", 1)"), "-1");
        EXPECT_EQ(shown_in_window("kq_imgui.list_box_draw(" + index + ", 1)"), "-1");
    }
}

TEST_F(LuaLibImGuiWidgetsGLTest, PlotLinesKeepTheirValuesByIndex)
{
    // Plot 0 has values 0 to 3 and plot 1 has values 0 to 2; the limits tested below follow from
    // these counts.
    EXPECT_EQ(shown("kq_imgui.plotline_create('p', 4), kq_imgui.plotline_create('q', 3)"), "0 1");
    EXPECT_EQ(shown("kq_imgui.plotline_get_value1f(0, 0), kq_imgui.plotline_get_value1f(1, 2)"),
              "0 0")
        << "new values are 0";
    // Value 2 is written in both plots with different numbers, so a mix-up of the two would show.
    ASSERT_TRUE(lua_runs(state, "assert(select('#', kq_imgui.plotline_set_value1f(0, 2, 1.5)) "
                                "== 0)\n"
                                "kq_imgui.plotline_set_value1f(1, 2, -3)"));
    // The last read is the neighbour of a written value and must still be 0.
    EXPECT_EQ(shown("kq_imgui.plotline_get_value1f(0, 2), kq_imgui.plotline_get_value1f(1, 2), "
                    "kq_imgui.plotline_get_value1f(0, 1)"),
              "1.5 -3 0");

    // Indexes that name no plot line or no value change nothing and read 0.
    ASSERT_TRUE(lua_runs(state, "kq_imgui.plotline_set_value1f(0, 4, 9)\n"
                                "kq_imgui.plotline_set_value1f(0, -1, 9)\n"
                                "kq_imgui.plotline_set_value1f(7, 0, 9)\n"
                                "kq_imgui.plotline_set_value1f(-1, 0, 9)"));
    // Index 4 is one past the end of plot 0. Reading value 3 as well shows that the write to 4 did
    // not land in the last real value.
    EXPECT_EQ(shown("kq_imgui.plotline_get_value1f(0, 4), kq_imgui.plotline_get_value1f(7, 0), "
                    "kq_imgui.plotline_get_value1f(-1, 0), kq_imgui.plotline_get_value1f(0, 3)"),
              "0 0 0 0");
    EXPECT_EQ(shown_in_window("kq_imgui.plotline_draw(7, 0, 'none', 0, 0, 1, 40, 20)"), "");

    // Refused are a count of 0, a missing label, a negative count and 2^31, which is one more than
    // the largest 32-bit int, 2147483647.
    EXPECT_EQ(shown("kq_imgui.plotline_create('r', 0), kq_imgui.plotline_create(nil, 4), "
                    "kq_imgui.plotline_create('r', -1), kq_imgui.plotline_create('r', 2^31)"),
              "4294967295 4294967295 4294967295 4294967295");
    // Plots 0 and 1 exist, so after four refused calls the next index has to be 2.
    EXPECT_EQ(shown("kq_imgui.plotline_create('s', 2)"), "2") << "failures took no index";
}

TEST_F(LuaLibImGuiWidgetsGLTest, BothEntriesOfPlotlineSetValueAreOneFunction)
{
    std::vector<lua_CFunction> setters;
    // Walks the table up to the first row whose name is null, the usual end of a luaL_Reg list.
    for (const luaL_Reg* row = qoz::LuaLibQozImGui::ROWS; row->name; ++row)
        if (std::strcmp(row->name, "plotline_set_value1f") == 0)
            setters.push_back(row->func);
    ASSERT_EQ(setters.size(), 2u);
    // Rows are registered by name, so one of the two entries replaces the other; with the same
    // function in both, it does not matter which one stays.
    EXPECT_EQ(setters[0], setters[1]);
}

// ---- Gizmo ----

TEST_F(LuaLibImGuiWidgetsGLTest, DecomposingThenRecomposingKeepsTheTransform)
{
    // Position, angles and scale have different numbers on each axis, so swapped components cannot
    // pass unnoticed.
    ASSERT_TRUE(lua_runs(state, "obj = kq_object.create()\n"
                                "kq_object.set_position(obj, 1, 2, 3)\n"
                                "kq_object.set_euler_angles(obj, 20, 30, 40)\n"
                                "kq_object.set_scale(obj, 2, 1, 0.5)"));
    const int object = global_int("obj");
    const vyk::mat4 before = local_transform(object);

    // `table.unpack` stands last in the argument list, so all nine parts follow the object id.
    // Recomposing pushes nothing.
    ASSERT_TRUE(lua_runs(state,
                         "parts = {kq_imgui.gizmo_decompose_matrix_to_components(obj)}\n"
                         "assert(#parts == 9)\n"
                         "assert(select('#', kq_imgui.gizmo_recompose_matrix_from_components("
                         "obj, table.unpack(parts))) == 0)"));
    // Parts 4 to 6, the rotation, are left out of this text; the comparison of the whole matrices
    // below covers them.
    EXPECT_EQ(shown("parts[1], parts[2], parts[3], parts[7], parts[8], parts[9]"),
              "1 2 3 2 1 0.5")
        << "translation first, scale last";
    const vyk::mat4 after = local_transform(object);
    // The way through angles and back costs some float precision, hence a tolerance instead of
    // equality.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(after.m[i], before.m[i], 1e-5) << "element " << i;

    // The nine components land in their places.
    ASSERT_TRUE(lua_runs(state,
                         "kq_imgui.gizmo_recompose_matrix_from_components(obj, 5, 6, 7, 0, 0, 0, "
                         "1, 3, 1)"));
    // Without rotation the numbers survive the trip well enough to be compared as text: position 5
    // 6 7, rotation 0 0 0, scale 1 3 1.
    EXPECT_EQ(shown("kq_imgui.gizmo_decompose_matrix_to_components(obj)"), "5 6 7 0 0 0 1 3 1");

    // No such object: nine zeros, and nothing changes.
    EXPECT_EQ(shown("kq_imgui.gizmo_decompose_matrix_to_components(999)"), NINE_ZEROS);
    // A missing argument is treated like an unknown id and still pushes nine values.
    EXPECT_EQ(shown("kq_imgui.gizmo_decompose_matrix_to_components()"), NINE_ZEROS);
    ASSERT_TRUE(lua_runs(state,
                         "kq_imgui.gizmo_recompose_matrix_from_components(999, 1, 1, 1, 0, 0, 0, "
                         "1, 1, 1)"));
    // `obj` keeps what it had before the call on 999, so that call did not fall back to another
    // object.
    EXPECT_EQ(shown("kq_imgui.gizmo_decompose_matrix_to_components(obj)"), "5 6 7 0 0 0 1 3 1");
}

TEST_F(LuaLibImGuiWidgetsGLTest, TheGizmoNeedsTheCameraAndTheObject)
{
    // The ids are Lua globals because the frame script below uses them, and `global_int` reads the
    // object's id from there.
    ASSERT_TRUE(lua_runs(state, "cam = kq_camera.create_persp(60, 1, 1, 100)\n"
                                "obj = kq_object.create()\n"
                                "kq_object.set_position(obj, 0, 0, -10)"));
    const vyk::mat4 before = local_transform(global_int("obj"));
    // The nine results in order: three calls with a camera and an object, the third leaving out
    // operation and mode, give 1. An unknown camera, an unknown object, the two ids swapped and no
    // arguments at all give 0. Last come the two state queries. A 1 therefore says that the gizmo
    // accepted its nodes, not that it moved anything.
    const char* const frame =
        "kq_imgui.gizmo_begin_frame()\n"
        "kq_imgui.gizmo_set_draw_list()\n"
        "kq_imgui.gizmo_enable(1)\n"
        "kq_imgui.gizmo_set_rect(0, 0, 64, 48)\n"
        "return kq_imgui.gizmo_manipulate(cam, obj, 'translate', 'local'),\n"
        "  kq_imgui.gizmo_manipulate(cam, obj, 'scale', 'world'),\n"
        "  kq_imgui.gizmo_manipulate(cam, obj),\n"
        "  kq_imgui.gizmo_manipulate(999, obj, 'rotate', 'local'),\n"
        "  kq_imgui.gizmo_manipulate(cam, 999, 'rotate', 'local'),\n"
        "  kq_imgui.gizmo_manipulate(obj, cam, 'rotate', 'local'),\n"
        "  kq_imgui.gizmo_manipulate(),\n"
        "  kq_imgui.gizmo_is_using(), kq_imgui.gizmo_is_over()";
    ASSERT_TRUE(lua_runs(state, std::string("shown = in_window(function()\n") + frame + " end)"));
    EXPECT_EQ(global_text("shown"), "1 1 1 0 0 0 0 0 0") << "the mouse stays away";
    const vyk::mat4 after = local_transform(global_int("obj"));
    // Equality is exact here, unlike in the decomposing test: without a drag even a rewrite of the
    // matrix with rounded values would count as a change.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after.m[i], before.m[i]) << "no drag, no change: element " << i;
}

// ---- Pixels ----

TEST_F(LuaLibImGuiWidgetsGLTest, WidgetsInAFrameLightPixelsAndUnknownIndexesDrawNothing)
{
    ASSERT_NO_FATAL_FAILURE(publish_red_texture());
    // The plot's values alternate 0, 1, 0, 1, so that both lines and bars have something to show.
    ASSERT_TRUE(lua_runs(state,
                         "plot = kq_imgui.plotline_create('plot', 4)\n"
                         "for i = 0, 3 do kq_imgui.plotline_set_value1f(plot, i, i % 2) end\n"
                         "combo = kq_imgui.combo_box_create('combo')\n"
                         "kq_imgui.combo_box_add_item(combo, 'item')"));

    // The window's first frame may differ from the settled ones.
    frame_pixels("");
    // This is the second frame, taken as the baseline; the third must equal it, or the counts of
    // changed pixels below would also contain the window's own changes.
    const std::vector<hosttest::Pixel> window_only = frame_pixels("");
    ASSERT_EQ(frame_pixels(""), window_only) << "a frame draws the same twice";

    // Each entry is drawn alone in its own frame and compared with the bare window, so one widget
    // cannot hide the absence of another.
    const char* const drawing[] = {
        "kq_imgui.button('b', 40, 20)",
        "kq_imgui.checkbox('c', 1)",
        "kq_imgui.radio_button('r', 1)",
        "kq_imgui.slider_1i('n', 5, 0, 10)",
        "kq_imgui.slider_1f('f', 0.5, 0, 1, 1)",
        "kq_imgui.slider_4f('s4', 0.5, 0.5, 0.5, 0.5, 0, 1, 1)",
        "kq_imgui.vslider_1i('vn', 10, 30, 5, 0, 10)",
        "kq_imgui.vslider_1f('vf', 10, 30, 0.5, 0, 1, 1)",
        "kq_imgui.color_edit_rgba('col', 1, 1, 0, 1)",
        "kq_imgui.color_edit_rgba_v2('col2', 1, 1, 0, 1, 0)",
        "kq_imgui.color_picker_rgba('pick', 0, 1, 1, 1)",
        "kq_imgui.color_picker_rgba_v2('pick2', 0, 1, 1, 1, 0)",
        "kq_imgui.progress_bar(0.5, 40, 10, 'half')",
        "kq_imgui.plotline_draw(plot, 0, 'lines', 0, 0, 1, 40, 20)",
        "kq_imgui.plotline_draw(plot, 1, 'bars', 0, 0, 1, 40, 20)",
        "kq_imgui.combo_box_draw(combo, 0)",
        "kq_imgui.list_box_draw(combo, 0)",
        "kq_imgui.input_1f('in', 2.5)",
        "kq_imgui.input_4f_v2('in4', 1, 2, 3, 4, 0)",
        "kq_imgui.input_text256('text', 'words')",
        "kq_imgui.input_text256_v2('text2', 'words', 0)",
        "kq_imgui.image(tex, 16, 16)",
        "kq_imgui.image_button(tex, 16, 16, 2)",
    };
    for (const char* draw : drawing) {
        SCOPED_TRACE(draw);
        // The limit is low because some widgets are small, yet a few stray pixels are not enough
        // to pass.
        EXPECT_GT(pixels_changed(window_only, frame_pixels(draw)), 20u);
    }

    // Unknown plot lines, combo boxes and textures, and an image without arguments. Here the limit
    // is exact: not one pixel may differ from the bare window.
    const char* const drawing_nothing[] = {
        "kq_imgui.plotline_draw(99, 0, 'none', 0, 0, 1, 40, 20)",
        "kq_imgui.combo_box_draw(99, 0)",
        "kq_imgui.image(999, 16, 16)",
        "kq_imgui.image_button(999, 16, 16, 2)",
        "kq_imgui.image()",
    };
    for (const char* draw : drawing_nothing) {
        SCOPED_TRACE(draw);
        EXPECT_EQ(pixels_changed(window_only, frame_pixels(draw)), 0u);
    }
}

TEST_F(LuaLibImGuiWidgetsGLTest, AnImageShowsItsTexture)
{
    ASSERT_NO_FATAL_FAILURE(publish_red_texture());
    frame_pixels("kq_imgui.image(tex, 24, 24)");
    // The window's padding places the image's top-left corner near (8, 8) from the top.
    EXPECT_EQ(hosttest::read_pixel(18, HEIGHT - 1 - 18), hosttest::RED);
}

// ---- Bad arguments ----

// Every row of this group called with nothing: numbers read 0, texts null, and each pushes its
// preset values without touching the GUI's state.
TEST_F(LuaLibImGuiWidgetsGLTest, RowsCalledWithoutArgumentsPushTheirPresets)
{
    struct Case {
        const char* row;
        const char* pushed;
    };
    // An empty text means that the row pushes nothing. Rows that take an index read it as 0, so
    // the failure answers of `combo_box_draw` and `list_box_draw` hold only while no combo box
    // exists; do not create one before this loop.
    const Case cases[] = {
        {"button", "0"},
        {"checkbox", "0"},
        {"color_edit_rgba", "0 0 0 0"},
        {"color_edit_rgba_v2", "0 0 0 0"},
        {"color_picker_rgba", "0 0 0 0"},
        {"color_picker_rgba_v2", "0 0 0 0"},
        {"combo_box_create", "4294967295"},
        {"combo_box_add_item", ""},
        {"combo_box_draw", "-1"},
        {"list_box_draw", "-1"},
        {"gizmo_begin_frame", ""},
        {"gizmo_set_rect", ""},
        {"gizmo_manipulate", "0"},
        {"gizmo_decompose_matrix_to_components", NINE_ZEROS},
        {"gizmo_is_using", "0"},
        {"gizmo_is_over", "0"},
        {"gizmo_enable", ""},
        {"image", ""},
        {"image_button", ""},
        {"plotline_create", "4294967295"},
        {"plotline_draw", ""},
        {"plotline_get_value1f", "0"},
        {"plotline_set_value1f", ""},
        {"progress_bar", ""},
        {"radio_button", "0"},
        {"slider_1i", "0"},
        {"slider_1f", "0"},
        {"slider_4f", "0 0 0 0"},
        {"vslider_1i", "0"},
        {"vslider_1f", "0"},
        {"input_text256", "nil"},
        {"input_text256_v2", "nil"},
        {"gizmo_recompose_matrix_from_components", ""},
        {"gizmo_set_draw_list", ""},
        {"input_1f", "0"},
        {"input_1f_v2", "0"},
        {"input_2f", "0 0"},
        {"input_2f_v2", "0 0"},
        {"input_3f", "0 0 0"},
        {"input_3f_v2", "0 0 0"},
        {"input_4f", "0 0 0 0"},
        {"input_4f_v2", "0 0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string call = std::string("kq_imgui.") + c.row + "()";
        EXPECT_EQ(shown_in_window(call), c.pushed);
        // The same call again with no frame open: the preset has to come back there too.
        EXPECT_EQ(shown(call), c.pushed) << "outside a frame";
    }
    // Nothing was kept: the first labelled call still seeds its record.
    EXPECT_EQ(shown_in_window("kq_imgui.slider_4f('s', 1, 2, 3, 4, 0, 5, 1)"), "1 2 3 4");
    // Index 0 shows that the `plotline_create` calls without arguments took none.
    EXPECT_EQ(shown("kq_imgui.plotline_create('p', 1)"), "0");
}

// Texts that are not strings: a number names a label as Lua writes it; anything else is no
// label at all, so the widget does nothing.
TEST_F(LuaLibImGuiWidgetsGLTest, LabelsAreReadByTheStringRule)
{
    // The label 5 becomes the text '5', so the next call finds this record and reads 1 although it
    // passes 0.
    EXPECT_EQ(shown_in_window("kq_imgui.checkbox(5, 1)"), "1");
    EXPECT_EQ(shown_in_window("kq_imgui.checkbox('5', 0)"), "1") << "the same label";
    // A table is no label, so the 1 passed here is not shown and the answer is the preset 0.
    EXPECT_EQ(shown_in_window("kq_imgui.checkbox({}, 1)"), "0");
    EXPECT_EQ(shown_in_window("kq_imgui.slider_1i(true, 3, 0, 5)"), "0");
    EXPECT_EQ(shown_in_window("kq_imgui.color_edit_rgba({}, 1, 1, 1, 1)"), "0 0 0 0");
    // Numeric inputs differ from the other widgets: without a usable label they still push the
    // numbers they were passed.
    EXPECT_EQ(shown_in_window("kq_imgui.input_2f(nil, 1, 2)"), "1 2") << "given back unedited";
    // The count of 3 would be accepted, so the label alone makes the creation fail.
    EXPECT_EQ(shown("kq_imgui.plotline_create({}, 3)"), "4294967295");
}

}  // namespace

}  // namespace lua_lib_imgui_widgets_gl_test
