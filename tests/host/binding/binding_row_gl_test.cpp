// The rows of the script libraries serve any language: a second language of the test's own,
// whose values are tagged numbers, texts and pointers in a vector (the shape a Python call
// has: an argument tuple in, a result tuple out), calls the library rows through the same
// kinds and deduction as Lua, with readers and pushers of its own, and gets the answers the
// Lua library gives on the same window.
#include "host/binding/binding_row.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_utils.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

using qoz::binding::Answer;
using qoz::binding::CurrentWindow;
using qoz::binding::FloatIfNumber;
using qoz::binding::In;
using qoz::binding::Integer;
using qoz::binding::NullPointer;
using qoz::binding::Out;
using qoz::binding::OutRef;
using qoz::binding::Row;
using qoz::binding::StringOnly;
using qoz::binding::TextOut;

// ---- The test's language ----

struct Tagged {
    // None stands for a missing argument, a null text and a Lua nil alike, so these three compare
    // equal across the two languages.
    enum class Tag { None, Number, Text, Pointer };
    Tag tag = Tag::None;
    double number = 0;
    std::string text;
    const void* pointer = nullptr;

    // Compares every field, including those the tag does not use, so a value must leave its unused
    // fields at their defaults, as number() and text() do. Numbers are compared exactly, without a
    // tolerance.
    bool operator==(const Tagged& other) const
    {
        return tag == other.tag && number == other.number && text == other.text &&
               pointer == other.pointer;
    }
};

Tagged number(double value) { return {Tagged::Tag::Number, value, {}, nullptr}; }
Tagged text(std::string value) { return {Tagged::Tag::Text, 0, std::move(value), nullptr}; }

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Tagged;
// a failed comparison then shows readable values.
void PrintTo(const Tagged& value, std::ostream* out)
{
    switch (value.tag) {
    case Tagged::Tag::None: *out << "none"; break;
    case Tagged::Tag::Number: *out << value.number; break;
    case Tagged::Tag::Text: *out << '"' << value.text << '"'; break;
    case Tagged::Tag::Pointer: *out << "pointer " << value.pointer; break;
    }
}

using Values = std::vector<Tagged>;

struct TaggedCall {
    Values arguments;
    Values results;
};

// Its own rules, stricter than Lua's: only a number is a number (integral for the integer
// rule), only a text is a text, and a number outside a type's range reads 0.
struct TaggedLanguage {
    using State = TaggedCall*;
    // Every call asks for its room, as a language that sizes its result tuple first does.
    static constexpr int RESULT_ROOM = 0;
    // Only capacity grows here, not the size, so the size of the results still counts the values
    // really pushed, which tagged_call relies on.
    static void reserve_results(State call, int count) { call->results.reserve(count); }

    // Indexes count from 1, as on Lua's stack: index 1 is arguments[0]. An index outside the list
    // gives a shared None value, so each reader falls to its own default without checking the
    // bounds itself.
    static const Tagged& at(State call, int index)
    {
        static const Tagged none;
        bool given = index >= 1 && index <= static_cast<int>(call->arguments.size());
        return given ? call->arguments[index - 1] : none;
    }
    static double arg_number(State call, int index)
    {
        const Tagged& value = at(call, index);
        return value.tag == Tagged::Tag::Number ? value.number : 0.0;
    }
    static float arg_float(State call, int index)
    {
        return static_cast<float>(arg_number(call, index));
    }
    template <class T>
    static T whole_in_range(double value)
    {
        // The fraction is dropped toward zero before the range is checked. For unsigned char,
        // 255.9 becomes 255 and is kept, while 256 and -1 read 0; NaN fails both comparisons and
        // reads 0 too.
        double whole = std::trunc(value);
        bool fits = whole >= static_cast<double>(std::numeric_limits<T>::min()) &&
                    whole <= static_cast<double>(std::numeric_limits<T>::max());
        return fits ? static_cast<T>(whole) : T{0};
    }
    static int arg_int(State call, int index)
    {
        return whole_in_range<int>(arg_number(call, index));
    }
    static unsigned char arg_byte(State call, int index)
    {
        return whole_in_range<unsigned char>(arg_number(call, index));
    }
    static uint32_t arg_u32(State call, int index)
    {
        return whole_in_range<uint32_t>(arg_number(call, index));
    }
    static uint64_t arg_size(State call, int index)
    {
        return whole_in_range<uint64_t>(arg_number(call, index));
    }
    // A text or a missing argument counts as false, because arg_number reads it as 0.
    static bool arg_flag(State call, int index) { return arg_number(call, index) != 0.0; }
    // Unlike arg_int, a fraction is refused instead of cut off: 2.5 reads 0 here and 2 there.
    static int arg_integer(State call, int index)
    {
        double value = arg_number(call, index);
        return value == std::trunc(value) ? whole_in_range<int>(value) : 0;
    }
    // The pointer looks into the call's own argument text, so it holds only while the TaggedCall
    // lives and its arguments stay unchanged. Pushing results does not disturb it, since they go
    // to a separate vector.
    static const char* arg_string(State call, int index)
    {
        const Tagged& value = at(call, index);
        return value.tag == Tagged::Tag::Text ? value.text.c_str() : nullptr;
    }
    static const char* arg_string_only(State call, int index) { return arg_string(call, index); }
    // The fallback covers a missing argument as well as one of another tag, since at() gives None
    // for an index past the end.
    static float arg_float_if_number(State call, int index, float fallback)
    {
        const Tagged& value = at(call, index);
        return value.tag == Tagged::Tag::Number ? static_cast<float>(value.number) : fallback;
    }
    static void* arg_pointer(State call, int index)
    {
        const Tagged& value = at(call, index);
        // Tagged keeps its pointer const so that results can be stored as well; the cast gives
        // back the void* this reader has to return.
        return const_cast<void*>(value.tag == Tagged::Tag::Pointer ? value.pointer : nullptr);
    }

    // Each push function returns how many values it added, and tagged_call checks the row's total
    // against the size of the results.
    static int push(State call, Tagged value)
    {
        call->results.push_back(std::move(value));
        return 1;
    }
    static int push_number(State call, double value) { return push(call, number(value)); }
    // A flag goes out as the number 1 or 0, not as a tag of its own; the is_64bit case accordingly
    // expects number(1).
    static int push_flag(State call, bool value) { return push_number(call, value ? 1 : 0); }
    static int push_text(State call, const char* value)
    {
        // A null text becomes None, which is also what tagged_of makes of a Lua nil; an empty text
        // stays a Text.
        return value ? push(call, text(value)) : push(call, Tagged{});
    }
    static int push_text_of_length(State call, const char* value, size_t length)
    {
        // Building the string from its length keeps any zero bytes inside it, as tagged_of does on
        // the Lua side.
        return push(call, text(std::string(value, length)));
    }
    static int push_pointer(State call, const void* value)
    {
        return push(call, {Tagged::Tag::Pointer, 0, {}, value});
    }
    static int push_zeros(State call, int count)
    {
        for (int i = 0; i < count; ++i)
            push_number(call, 0);
        return count;
    }
};

// Calls row R with the arguments through the test's language.
template <class R>
Values tagged_call(Values arguments)
{
    // The call state lives on this stack frame, and the texts in the results are copies of their
    // own, so the returned values outlive it.
    TaggedCall call{std::move(arguments), {}};
    int pushed = qoz::binding::call<TaggedLanguage, R>(&call);
    EXPECT_EQ(pushed, static_cast<int>(call.results.size()));
    return call.results;
}

// ---- The library rows, as the Lua libraries write them ----

using ShortText = TextOut<128>;
using CameraGetPosition = Row<qoz_camera_get_position, Answer::Outputs>;
using CameraGetView = Row<qoz_camera_get_view, Answer::Outputs, Integer>;
using CameraGetFov = Row<QOZ_C_Camera_Get_FOV, Answer::Outputs>;
using CameraSetPosition = Row<qoz_camera_set_position, Answer::Outputs>;
using CameraSetLookat =
    Row<qoz_camera_set_lookat, Answer::Outputs, In<int>, In<float>, In<float>, In<float>,
        FloatIfNumber<1>>;
using CameraCreatePersp = Row<QOZ_C_Camera_Create_Perspective, Answer::Creator>;
using ObjectGetPosition = Row<qoz_object_get_position, Answer::Outputs>;
using NodeGetName = Row<qoz_node_get_name, Answer::Outputs, In<int>, TextOut<128>>;
using NodeSetName = Row<qoz_node_set_name, Answer::Outputs>;
using UtilsGetOsInfo = Row<qoz_utils_get_os_info, Answer::Outputs, ShortText, ShortText>;
using UtilsGetAppVersion = Row<qoz_utils_get_version, Answer::Outputs>;
using UtilsGetPlatform = Row<qoz_utils_get_platform, Answer::Result>;
using UtilsGetPlatformName = Row<qoz_utils_get_platform_name, Answer::Outputs, Out<const char*>>;
using UtilsIs64Bit = Row<qoz_utils_is_64bit, Answer::Result>;
using GpuProgramCreateFromFile =
    Row<QOZ_C_GpuProgram_Create_From_File, Answer::Creator, CurrentWindow, Out<int>, StringOnly,
        In<bool>, NullPointer>;

// What a row reads and gives back comes from the export's signature, whatever the language.
static_assert(std::is_same_v<CameraGetPosition::Kinds,
                             std::tuple<In<int>, OutRef<float>, OutRef<float>, OutRef<float>>>);
// The id is the one value read from the script; the three float references are filled by the
// export and become the results.
static_assert(CameraGetPosition::arguments == 1 && CameraGetPosition::results == 3);
static_assert(std::is_same_v<CameraCreatePersp::Kinds,
                             std::tuple<Out<int>, In<float>, In<float>, In<float>, In<float>>>);
// The leading Out<int> takes no script argument: of the five kinds, four are read and one is given
// back, the new camera's id.
static_assert(CameraCreatePersp::arguments == 4 && CameraCreatePersp::results == 1);
static_assert(std::is_same_v<CameraGetView::Kinds,
                             std::tuple<Integer, OutRef<float>, OutRef<float>, OutRef<float>>>);
// Two of the five results are the ShortText buffers named in the row; the kinds of the other three
// are deduced from the export's signature.
static_assert(UtilsGetOsInfo::arguments == 0 && UtilsGetOsInfo::results == 5);
static_assert(UtilsIs64Bit::results == 1);
// Only StringOnly and In<bool> read from the script. The window, the output and the null pointer
// are supplied by the row, so a script passes two values for five kinds.
static_assert(GpuProgramCreateFromFile::arguments == 2);

// ---- The Lua library's answers, as tagged values ----

Tagged tagged_of(lua_State* state, int index)
{
    // Switching on the type first matters: lua_tolstring would turn a number on the stack into a
    // string in place.
    switch (lua_type(state, index)) {
    case LUA_TNIL: return {};
    case LUA_TNUMBER: return number(lua_tonumber(state, index));
    case LUA_TSTRING: {
        size_t length = 0;
        const char* value = lua_tolstring(state, index, &length);
        return text(std::string(value, length));
    }
    case LUA_TLIGHTUSERDATA: return {Tagged::Tag::Pointer, 0, {}, lua_touserdata(state, index)};
    // A Lua boolean lands here too. The failure is recorded without stopping the test, and None
    // takes the value's place.
    default: ADD_FAILURE() << "no tagged value for " << luaL_typename(state, index); return {};
    }
}

// The text may be any Lua expression, a call or just a global such as "cam", because it is
// compiled behind "return ". All its values come back in order, and the stack is left at its
// former height.
Values lua_answers(lua_State* state, const std::string& call)
{
    int top = lua_gettop(state);
    // Loading and running both leave their error message on top of the stack, so one branch
    // reports either; the run is skipped when the load fails.
    if (luaL_loadstring(state, ("return " + call).c_str()) != LUA_OK ||
        lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK) {
        ADD_FAILURE() << lua_tostring(state, -1);
        lua_settop(state, top);
        return {};
    }
    Values answers;
    // The answers lie above the old top: with a top of 2 and three answers, they are at indexes 3
    // to 5. Nothing is popped until all are copied.
    for (int index = top + 1; index <= lua_gettop(state); ++index)
        answers.push_back(tagged_of(state, index));
    lua_settop(state, top);
    return answers;
}

class BindingRowGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the script state is used.
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        // The chunk declares no locals, so cam and o stay behind as globals that later chunks and
        // lua_answers can name.
        ASSERT_TRUE(lua_runs(state,
                             "cam = kq_camera.create_persp(60, 1.5, 1, 100)\n"
                             "kq_camera.set_position(cam, 1, 2, 3)\n"
                             "kq_camera.set_lookat(cam, 0, 0, -5)\n"
                             "kq_node.set_name(cam, 'eye')\n"
                             "o = kq_object.create()\n"
                             "kq_object.set_position(o, 0.5, -2, 7)\n"
                             "assert(cam ~= 0 and o ~= 0)"));
        // at() throws if the script gave no answer, where [] would read past the end.
        cam = lua_answers(state, "cam").at(0).number;
        object = lua_answers(state, "o").at(0).number;
    }

    // Makes an id created through the tagged language reachable by name from a Lua chunk.
    void publish(const char* name, double value)
    {
        lua_pushnumber(state, value);
        lua_setglobal(state, name);
    }

    double cam = 0;
    double object = 0;
};

TEST_F(BindingRowGLTest, TheSameRowsAnswerAsTheLuaLibrary)
{
    const Values zeros3 = {number(0), number(0), number(0)};
    struct Case {
        const char* lua;
        Values arguments;
        // Each instance of tagged_call has this same plain function type whatever its row, which
        // lets different rows share one table.
        Values (*call)(Values);
        Values known;  // the answer itself where the case fixes it, else empty
    };
    // The known numbers, such as 0.5, -2 and 7, are exact in a float, so they survive the trip
    // through the exports and can be compared for equality.
    const Case cases[] = {
        {"kq_camera.get_position(cam)", {number(cam)}, tagged_call<CameraGetPosition>,
         {number(1), number(2), number(3)}},
        {"kq_camera.get_view(cam)", {number(cam)}, tagged_call<CameraGetView>, {}},
        {"kq_camera.get_fov(cam)", {number(cam)}, tagged_call<CameraGetFov>, {number(60)}},
        {"kq_object.get_position(o)", {number(object)}, tagged_call<ObjectGetPosition>,
         {number(0.5), number(-2), number(7)}},
        // An id that names nothing, and no id at all: the cleared outputs.
        {"kq_object.get_position(123456)", {number(123456)}, tagged_call<ObjectGetPosition>,
         zeros3},
        {"kq_object.get_position()", {}, tagged_call<ObjectGetPosition>, zeros3},
        {"kq_node.get_name(cam)", {number(cam)}, tagged_call<NodeGetName>, {text("eye")}},
        {"kq_node.get_name(123456)", {number(123456)}, tagged_call<NodeGetName>, {text("")}},
        {"kq_utils.get_os_info()", {}, tagged_call<UtilsGetOsInfo>, {}},
        {"kq_utils.get_app_version()", {}, tagged_call<UtilsGetAppVersion>, {}},
        {"kq_utils.get_platform()", {}, tagged_call<UtilsGetPlatform>, {number(3)}},
        {"kq_utils.get_platform_name()", {}, tagged_call<UtilsGetPlatformName>, {text("Linux")}},
        {"kq_utils.is_64bit()", {}, tagged_call<UtilsIs64Bit>, {number(1)}},
        // A failed creation gives 0 whatever the export left in its output.
        {"kq_gpu_program.create_from_file('nowhere.glsl', 0)",
         {text("nowhere.glsl"), number(0)}, tagged_call<GpuProgramCreateFromFile>, {number(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lua);
        Values lua = lua_answers(state, c.lua);
        // Without this, two languages that both gave nothing would pass as agreeing.
        EXPECT_FALSE(lua.empty());
        EXPECT_EQ(c.call(c.arguments), lua);
        // An empty list means that the answer depends on the machine or is not spelled out, so
        // only the agreement of the two languages is checked.
        if (!c.known.empty()) {
            EXPECT_EQ(lua, c.known);
        }
    }
}

TEST_F(BindingRowGLTest, WhatOneLanguageWritesTheOtherReads)
{
    Values created =
        tagged_call<CameraCreatePersp>({number(45), number(1), number(1), number(50)});
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(created.size(), 1u);
    const double made = created[0].number;
    ASSERT_NE(made, 0);
    // The export has no outputs, so a setter gives an empty list, not a status number.
    EXPECT_EQ(tagged_call<CameraSetPosition>({number(made), number(4), number(5), number(6)}),
              Values{});
    EXPECT_EQ(tagged_call<NodeSetName>({number(made), text("tagged")}), Values{});
    // No fourth value: the row's fallback stands in for it, in either language.
    tagged_call<CameraSetLookat>({number(made), number(0), number(1), number(-2)});
    publish("made", made);
    // Lua checks what the tagged calls wrote, then writes in its turn. The twin gets the same
    // position and target but keeps its field of view of 45 while made goes to 30, so the view
    // comparison below also needs the view not to depend on it.
    EXPECT_TRUE(lua_runs(state,
                         "local x, y, z = kq_camera.get_position(made)\n"
                         "assert(x == 4 and y == 5 and z == 6)\n"
                         "assert(kq_node.get_name(made) == 'tagged')\n"
                         "assert(kq_camera.get_fov(made) == 45)\n"
                         "kq_camera.set_fov(made, 30)\n"
                         "twin = kq_camera.create_persp(45, 1, 1, 50)\n"
                         "kq_camera.set_position(twin, 4, 5, 6)\n"
                         "kq_camera.set_lookat(twin, 0, 1, -2)"));
    EXPECT_EQ(tagged_call<CameraGetFov>({number(made)}), Values{number(30)});
    Values view = tagged_call<CameraGetView>({number(made)});
    EXPECT_EQ(view, lua_answers(state, "kq_camera.get_view(twin)"));
    // Guards against a row that gives the same view for every camera: cam stands at 1, 2, 3 and
    // looks at another point.
    EXPECT_NE(view, lua_answers(state, "kq_camera.get_view(cam)")) << "another camera's view";
}

}  // namespace
