// The calling conventions every script library shares: how a Lua value reaches each kind of
// parameter, how results come back, and the one Lua error a library function raises. A small
// test library is composed from the same readers and pushers as the real ones.
#include "host/lua/lua_bind.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/lua/lua_lib_registry.h"
#include "tests/host/lua/lua_test_util.h"

namespace {

// ---- What the test library's exports received ----

struct Received {
    int number_int;
    float number_float;
    bool flag;
    unsigned char byte;
    unsigned long size;
    unsigned int u32;
    int integer;
    bool string_null;
    std::string string;
    std::string text;
    void* pointer;
    int calls;
    bool flag_if_one;
    unsigned long signed_count;
    unsigned long integer_signed_count;
    unsigned long pointer_size;
    std::vector<int> counted_ints;  // empty: the export received null
    std::vector<int> counted_bytes;
    bool counted_called;
    int int_if_number;
    long offset;
    double number_double;
};
Received g_received;

int take_int(int value) { return g_received.number_int = value, 1; }
int take_float(float value) { return g_received.number_float = value, 1; }
int take_flag(bool value) { return g_received.flag = value, 1; }
int take_byte(unsigned char value) { return g_received.byte = value, 1; }
int take_size(unsigned long value) { return g_received.size = value, 1; }
int take_u32(unsigned int value) { return g_received.u32 = value, 1; }
int take_integer(int value) { return g_received.integer = value, 1; }
int take_string(const char* value)
{
    g_received.string_null = value == nullptr;
    g_received.string = value ? value : "";
    return 1;
}
int take_text(const char* value)
{
    g_received.text = value ? value : "(null)";
    return 1;
}
int take_pointer(void* value) { return g_received.pointer = value, 1; }
int take_flag_if_one(bool value) { return g_received.flag_if_one = value, 1; }
int take_signed_count(unsigned long value) { return g_received.signed_count = value, 1; }
int take_integer_signed_count(unsigned long value)
{
    return g_received.integer_signed_count = value, 1;
}
int take_sized_pointer(void* pointer, unsigned long size)
{
    g_received.pointer = pointer;
    g_received.pointer_size = size;
    return 1;
}
int take_sized_bytes(unsigned char* bytes, unsigned long size)
{
    return take_sized_pointer(bytes, size);
}
// Two arrays of `count` elements, the second of three bytes an element.
int take_counted_tables(int count, int* ints, unsigned char* bytes)
{
    g_received.counted_called = true;
    if (ints)
        g_received.counted_ints.assign(ints, ints + count);
    if (bytes)
        g_received.counted_bytes.assign(bytes, bytes + 3 * count);
    return 1;
}
int take_int_if_number(int value) { return g_received.int_if_number = value, 1; }
int take_offset(int64_t value) { return g_received.offset = value, 1; }
int take_double(double value) { return g_received.number_double = value, 1; }
// Three floats edited in place: each multiplied by the factor after them.
void scale_floats(float* values, float factor)
{
    for (int i = 0; i < 3; ++i)
        values[i] *= factor;
}
// More arguments than Lua keeps free slots for above a C function's arguments.
constexpr size_t LONG_ROW = 24;
float g_long_row[LONG_ROW];
using LongRow = qoz::binding::Floats<LONG_ROW>;
int take_long_row(const float* values, const char* text)
{
    std::copy(values, values + LONG_ROW, g_long_row);
    return take_text(text);
}

int give_id(int* id)
{
    *id = 12;
    return 1;
}
const char* give_text(int which) { return which ? "text" : nullptr; }
int give_pointer(int which, void** pointer)
{
    *pointer = which ? &g_received : nullptr;
    return 1;
}
// A getter that fails without writing, after the call was counted.
int failing_getter(int, int*, float*, unsigned long*) { return ++g_received.calls, 0; }
// A creator that leaves an id behind although it failed.
int failing_creator(int* id, float)
{
    *id = 9;
    return 0;
}
int working_creator(int* id, float)
{
    *id = 9;
    return 1;
}
// A reading that writes 2.5 only when asked to.
int reading(int write, float* value)
{
    if (write)
        *value = 2.5f;
    return write;
}
int check_table_row(lua_State* state)
{
    qoz::lua_arg_check_table(state, 2);
    return qoz::lua_push_number(state, qoz::lua_arg_table_field(state, 2, "y"));
}

// ---- Tables walked into blocks ----

constexpr size_t BLOCK = 24;
constexpr float UNTOUCHED = -1.0f;
float g_block[BLOCK];
int g_top_change;

// conv.fill(count, table, capacity, components, stride): the walk into g_block; answers how many
// elements it filled.
int fill_row(lua_State* state)
{
    qoz::lua_arg_check_table(state, 2);
    const int top = lua_gettop(state);
    const qoz::LuaTableBlock block = {g_block, qoz::lua_arg_size(state, 3),
                                      qoz::lua_arg_int(state, 4),
                                      static_cast<size_t>(qoz::lua_arg_int(state, 5))};
    const uint64_t filled = qoz::lua_arg_table_fill(state, 2, qoz::lua_arg_size(state, 1), block);
    g_top_change = lua_gettop(state) - top;
    return qoz::lua_push_number(state, static_cast<double>(filled));
}

// conv.array(count, table, components): the array the Lua state owns, copied into g_block;
// answers whether there was one.
int array_row(lua_State* state)
{
    qoz::lua_arg_check_table(state, 2);
    const int count = qoz::lua_arg_int(state, 1);
    const int components = qoz::lua_arg_int(state, 3);
    const float* values = components == 1
                              ? qoz::lua_arg_table_floats(state, 2, count)
                              : qoz::lua_arg_table_vectors(state, 2, count, components);
    if (values)
        std::copy(values, values + count * components, g_block);
    return qoz::lua_push_flag(state, values != nullptr);
}

const luaL_Reg CONVERSION_ROWS[] = {
    {"int", qoz::lua_fn<take_int>},
    {"float", qoz::lua_fn<take_float>},
    {"flag", qoz::lua_fn<take_flag>},
    {"byte", qoz::lua_fn<take_byte>},
    {"size", qoz::lua_fn<take_size>},
    {"u32", qoz::lua_fn<take_u32>},
    {"integer", qoz::lua_fn<take_integer, qoz::binding::Integer>},
    {"string", qoz::lua_fn<take_string>},
    {"text", qoz::lua_fn<take_text, qoz::binding::AnyAsText>},
    {"gui_text", qoz::lua_fn<take_text, qoz::binding::AnyAsGuiText>},
    {"pointer", qoz::lua_fn<take_pointer>},
    {"long_row", qoz::lua_fn<take_long_row, LongRow>},
    {"id", qoz::lua_fn<give_id>},
    {"give_text", qoz::lua_fn_result<give_text>},
    {"give_pointer", qoz::lua_fn<give_pointer>},
    {"failing_getter", qoz::lua_fn<failing_getter>},
    {"failing_creator", qoz::lua_fn_creator<failing_creator>},
    {"working_creator", qoz::lua_fn_creator<working_creator>},
    {"check_table", check_table_row},
    {"integer_id", qoz::lua_fn<give_id, qoz::binding::IntegerOut<int>>},
    {"fill", fill_row},
    {"array", array_row},
    {"flag_if_one", qoz::lua_fn<take_flag_if_one, qoz::binding::FlagIfOne>},
    {"signed_count", qoz::lua_fn<take_signed_count, qoz::binding::SignedCount>},
    {"integer_signed_count",
     qoz::lua_fn<take_integer_signed_count, qoz::binding::IntegerSignedCount>},
    {"sized_pointer",
     qoz::lua_fn<take_sized_pointer, qoz::binding::In<void*>, qoz::binding::SizeWithin<1>>},
    {"sized_bytes", qoz::lua_fn<take_sized_bytes, qoz::binding::PointerTo<unsigned char>,
                                qoz::binding::SizeWithin<1>>},
    {"counted_tables",
     qoz::lua_fn<take_counted_tables, qoz::binding::In<int>, qoz::binding::CountedTable<int, 1>,
                 qoz::binding::CountedTable<qoz::binding::Rgb8, 1>>},
    {"int_if_number", qoz::lua_fn<take_int_if_number, qoz::binding::IntIfNumber<-7>>},
    {"edited", qoz::lua_fn<scale_floats, qoz::binding::FloatsEdited<3>>},
    {"reading_from_minus_one",
     qoz::lua_fn<reading, qoz::binding::In<int>, qoz::binding::OutFrom<float, -1>>},
    {"offset", qoz::lua_fn<take_offset>},
    {"double", qoz::lua_fn<take_double>},
    {nullptr, nullptr},
};

class LuaBindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_received = Received{};
        state = luaL_newstate();
        luaL_openlibs(state);
        ASSERT_TRUE(qoz::QOZ_Lua_Register_lib(state, "", "conv", CONVERSION_ROWS));
    }
    void TearDown() override { lua_close(state); }

    // Calls conv.<name>(<argument>); the argument is Lua text, empty for none.
    void pass(const std::string& name, const std::string& argument)
    {
        ASSERT_TRUE(lua_runs(state, "conv." + name + "(" + argument + ")"));
    }

    // The Lua error of conv.<name>(<arguments>) without the place of the call; "" when it ran.
    std::string error_of(const std::string& name, const std::string& arguments)
    {
        const std::string call = "conv." + name + "(" + arguments + ")";
        const ::testing::AssertionResult ran = lua_runs(state, call);
        if (ran)
            return "";
        const std::string message = ran.message();
        const std::string place = "[string \"" + call + "\"]:1: ";
        return message.rfind(place, 0) == 0 ? message.substr(place.size()) : message;
    }

    lua_State* state = nullptr;
};

// ---- Arguments ----

TEST_F(LuaBindTest, EachKindOfParameterConvertsTheScriptsValue)
{
    const unsigned long size_max = std::numeric_limits<unsigned long>::max();
    struct Case {
        const char* value;
        int number_int;
        float number_float;
        bool flag;
        unsigned char byte;
        unsigned long size;
        unsigned int u32;
        int integer;
        const char* string;  // null: the export receives a null string
        // The kinds that refuse the value with an argument error (their fields stay 0).
        std::vector<std::string> refused;
    };
    // Where a number is read, a value that is none: no number stands for a 0 the script never
    // gave.
    const std::vector<std::string> no_number = {"int",  "float", "flag",   "byte",
                                                "size", "u32",   "integer"};
    const Case cases[] = {
        {"nil", 0, 0.0f, false, 0, 0, 0, 0, nullptr, {}},
        {"true", 0, 0.0f, false, 0, 0, 0, 0, nullptr, no_number},
        {"false", 0, 0.0f, false, 0, 0, 0, 0, nullptr, no_number},
        // Lua's integer rule holds no fraction.
        {"2.5", 2, 2.5f, true, 2, 2, 2, 0, "2.5", {"integer"}},
        {"-2.5", -2, -2.5f, true, 254, size_max - 1, 4294967294u, 0, "-2.5", {"integer"}},
        {"'3'", 3, 3.0f, true, 3, 3, 3, 3, "3", {}},
        // A text is a number as Lua converts it, spaces around it and hexadecimal included.
        {"' 0x10 '", 16, 16.0f, true, 16, 16, 16, 16, " 0x10 ", {}},
        {"'abc'", 0, 0.0f, false, 0, 0, 0, 0, "abc", no_number},
        {"{}", 0, 0.0f, false, 0, 0, 0, 0, nullptr, no_number},
        // Lua writes a whole float with ".0" behind. Past 32 bits, signed or unsigned, only the
        // 64-bit size takes it.
        {"1e10", 0, 1e10f, false, 0, 10000000000ul, 0, 0, "10000000000.0",
         {"int", "flag", "byte", "u32", "integer"}},
        // Within the unsigned 32-bit range an int reads as its smallest value.
        {"2^31", INT_MIN, 2147483648.0f, true, 0, 2147483648ul, 2147483648u, INT_MIN,
         "2147483648.0", {}},
        {"-1", -1, -1.0f, true, 255, size_max, 4294967295u, -1, "-1", {}},
        // A byte keeps the low 8 bits of the int.
        {"300", 300, 300.0f, true, 44, 300, 300u, 300, "300", {}},
        {"", 0, 0.0f, false, 0, 0, 0, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g_received = Received{};
        for (const char* name :
             {"int", "float", "flag", "byte", "size", "u32", "integer", "string"}) {
            const bool refused =
                std::find(c.refused.begin(), c.refused.end(), name) != c.refused.end();
            EXPECT_EQ(error_of(name, c.value).empty(), !refused) << name;
        }
        EXPECT_EQ(g_received.number_int, c.number_int);
        EXPECT_EQ(g_received.number_float, c.number_float);
        EXPECT_EQ(g_received.flag, c.flag);
        EXPECT_EQ(g_received.byte, c.byte);
        EXPECT_EQ(g_received.size, c.size);
        EXPECT_EQ(g_received.u32, c.u32);
        EXPECT_EQ(g_received.integer, c.integer);
        EXPECT_EQ(g_received.string_null, c.string == nullptr);
        if (c.string) {
            EXPECT_EQ(g_received.string, c.string);
        }
    }
}

// An int is the number truncated toward zero while that lies in its range; past the range's
// top, even by a fraction of one, and up to the end of the unsigned range it reads as the
// smallest int.
TEST_F(LuaBindTest, IntsTruncateTowardZeroUpToTheEndsOfTheirRange)
{
    struct Case {
        const char* value;
        int number_int;
    };
    const Case cases[] = {
        {"2^31 - 1", INT_MAX},           {"2^31 - 0.5", INT_MAX},
        {"2^31", INT_MIN},               {"-(2^31)", INT_MIN},
        {"-(2^31) + 0.5", INT_MIN + 1},  {"-(2^31) - 0.5", INT_MIN},
        {"2^32 - 0.5", INT_MIN},         {"-0.9", 0},
        {"7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g_received = Received{};
        pass("int", c.value);
        EXPECT_EQ(g_received.number_int, c.number_int);
    }
}

// The two readers some rows use instead of the plain flag and the 64-bit count.
TEST_F(LuaBindTest, FlagsExactlyOneAndCountsWidenedWithTheirSign)
{
    const unsigned long size_max = std::numeric_limits<unsigned long>::max();
    const unsigned long NOT_PASSED = 12345;
    struct Case {
        const char* value;
        bool flag_if_one;
        unsigned long signed_count;
        // By Lua's integer rule, then widened; NOT_PASSED where the rule refuses a fraction.
        unsigned long integer_signed_count;
    };
    const Case cases[] = {
        {"1", true, 1, 1},
        {"1.75", true, 1, NOT_PASSED},
        {"'1'", true, 1, 1},
        {"2", false, 2, 2},
        {"-1", false, size_max, size_max},
        {"-2.5", false, size_max - 1, NOT_PASSED},
        {"0", false, 0, 0},
        {"nil", false, 0, 0},
        {"", false, 0, 0},
        // Past the signed 32-bit range the int reads its smallest value, which widens as
        // negative too; the integer rule keeps the low 32 bits.
        {"2^31", false, 0ul - 2147483648ul, 0ul - 2147483648ul},
        {"2^32 - 1", false, 0ul - 2147483648ul, size_max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g_received = Received{};
        g_received.flag_if_one = !c.flag_if_one;
        g_received.signed_count = 12345;
        g_received.integer_signed_count = NOT_PASSED;
        pass("flag_if_one", c.value);
        pass("signed_count", c.value);
        EXPECT_EQ(g_received.flag_if_one, c.flag_if_one);
        EXPECT_EQ(g_received.signed_count, c.signed_count);
        EXPECT_EQ(error_of("integer_signed_count", c.value).empty(),
                  c.integer_signed_count != NOT_PASSED);
        EXPECT_EQ(g_received.integer_signed_count, c.integer_signed_count);
    }
}

// An integer taken only from a Lua number: a numeric text, like any other value, gives the
// fallback; a number reads as the plain int reader reads it.
TEST_F(LuaBindTest, IntegersOnlyFromNumbersElseTheFallback)
{
    struct Case {
        const char* value;
        int int_if_number;
    };
    const Case cases[] = {
        {"1", 1},           {"2.9", 2},     {"-2.9", -2},   {"2^31", INT_MIN}, {"'1'", -7},
        {"'abc'", -7},      {"true", -7},   {"{}", -7},     {"nil", -7},       {"", -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g_received.int_if_number = 12345;
        pass("int_if_number", c.value);
        EXPECT_EQ(g_received.int_if_number, c.int_if_number);
    }
}

// A signed 64-bit offset keeps the size's truncation toward zero and its sign; a double is
// handed on as Lua holds it, never through single precision.
TEST_F(LuaBindTest, OffsetsTruncateTowardZeroAndDoublesPassUnrounded)
{
    struct Case {
        const char* value;
        long offset;
        double number_double;
    };
    const Case cases[] = {
        {"-2.5", -2, -2.5},
        {"2.9", 2, 2.9},
        {"2^40 + 0.5", 1099511627776l, 1099511627776.5},
        {"-(2^40) - 0.5", -1099511627776l, -1099511627776.5},
        {"0.1", 0, 0.1},
        {"1/3", 0, 1.0 / 3.0},
        {"-1", -1, -1.0},
        {"'-7.5'", -7, -7.5},
        // Past the signed 64-bit range, within the unsigned one, the offset wraps as the size
        // does.
        {"2^63", std::numeric_limits<long>::min(), 9223372036854775808.0},
        {"2^64 - 2^12", -4096, 18446744073709547520.0},
        {"nil", 0, 0.0},
        {"", 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g_received.offset = 12345;
        g_received.number_double = 12345;
        pass("offset", c.value);
        pass("double", c.value);
        EXPECT_EQ(g_received.offset, c.offset);
        EXPECT_EQ(g_received.number_double, c.number_double);
    }
    // A double takes what no integer holds.
    for (const char* value : {"1e300", "2^64 + 2^12", "0/0"}) {
        g_received.number_double = 12345;
        pass("double", value);
        EXPECT_NE(g_received.number_double, 12345.0) << value;
    }
    // Not the double nearest to the float 0.1.
    pass("double", "0.1");
    EXPECT_NE(g_received.number_double, static_cast<double>(0.1f));
}

// Absent arguments read as none wherever they stand, within the free slots above the given
// arguments and past them.
TEST_F(LuaBindTest, AbsentArgumentsReadAsNoneAtAnyPosition)
{
    for (size_t given : {size_t{0}, size_t{2}, size_t{21}, LONG_ROW, LONG_ROW + 1}) {
        SCOPED_TRACE(given);
        std::string arguments;
        for (size_t i = 0; i < std::min(given, LONG_ROW); ++i)
            arguments += (i ? ", " : "") + std::to_string(i + 1);
        if (given > LONG_ROW)
            arguments += ", 'last'";
        std::fill(g_long_row, g_long_row + LONG_ROW, -1.0f);
        pass("long_row", arguments);
        for (size_t i = 0; i < LONG_ROW; ++i)
            EXPECT_EQ(g_long_row[i], i < given ? static_cast<float>(i + 1) : 0.0f) << i;
        EXPECT_EQ(g_received.text, given > LONG_ROW ? "last" : "(null)");
    }
}

// A float takes NaN as it is; no integer does.
TEST_F(LuaBindTest, NotANumberPassesAsAFloatOnly)
{
    pass("float", "0/0");
    EXPECT_TRUE(std::isnan(g_received.number_float));
    for (const char* name :
         {"int", "flag", "byte", "size", "u32", "integer", "offset", "int_if_number"})
        EXPECT_EQ(error_of(name, "0/0"),
                  std::string("bad argument #1 to '") + name +
                      "' (number has no integer representation)");
}

// Within the signed or the unsigned range of their width, sizes and unsigned ints take the
// number truncated and taken modulo 2^64 or 2^32: -1 is the largest value.
TEST_F(LuaBindTest, NumbersWithinTheirWidthWrapExactly)
{
    const unsigned long size_max = std::numeric_limits<unsigned long>::max();
    struct Case {
        const char* value;
        unsigned long size;
        unsigned int u32;
    };
    const Case cases[] = {
        {"-1", size_max, 4294967295u},
        {"-(2^31)", 0ul - 2147483648ul, 2147483648u},
        {"2^32 - 0.5", 4294967295ul, 4294967295u},
        {"-(2^31) - 0.5", 0ul - 2147483648ul, 2147483648u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        pass("size", c.value);
        pass("u32", c.value);
        EXPECT_EQ(g_received.size, c.size);
        EXPECT_EQ(g_received.u32, c.u32);
    }
    const struct {
        const char* value;
        unsigned long size;
    } sizes[] = {
        {"-(2^40) - 3", 0ul - 1099511627779ul},
        {"2^63", 9223372036854775808ul},
        {"-(2^63)", 9223372036854775808ul},
        // The largest double below 2^64.
        {"2^64 - 2^11", 18446744073709549568ul},
    };
    for (const auto& c : sizes) {
        pass("size", c.value);
        EXPECT_EQ(g_received.size, c.size) << c.value;
    }
}

// A number that no integer of its parameter's width holds, signed or unsigned, would wrap into
// another id or count: the call is refused with Lua's argument error, naming the function and
// the argument, and the export is not called.
TEST_F(LuaBindTest, NumbersNoIntegerOfTheirWidthHoldsAreRefused)
{
    struct Case {
        const char* function;
        const char* arguments;
        const char* error;
    };
    const Case cases[] = {
        {"int", "2^32", "bad argument #1 to 'int' (4294967296.0 is out of the range of a 32-bit "
                        "integer)"},
        {"int", "-(2^31) - 1",
         "bad argument #1 to 'int' (-2147483649.0 is out of the range of a 32-bit integer)"},
        {"int", "math.huge", "bad argument #1 to 'int' (number has no integer representation)"},
        {"flag", "2^40", "bad argument #1 to 'flag' (1099511627776.0 is out of the range of a "
                         "32-bit integer)"},
        {"byte", "'1e10'", "bad argument #1 to 'byte' (10000000000.0 is out of the range of a "
                           "32-bit integer)"},
        {"u32", "2^32", "bad argument #1 to 'u32' (4294967296.0 is out of the range of a 32-bit "
                        "integer)"},
        {"u32", "-math.huge", "bad argument #1 to 'u32' (number has no integer representation)"},
        {"size", "2^64", "bad argument #1 to 'size' (1.844674407371e+19 is out of the range of a "
                         "64-bit integer)"},
        {"size", "-(2^63) - 2^11", "bad argument #1 to 'size' (-9.2233720368548e+18 is out of "
                                   "the range of a 64-bit integer)"},
        {"offset", "2^64", "bad argument #1 to 'offset' (1.844674407371e+19 is out of the range "
                           "of a 64-bit integer)"},
        {"int_if_number", "2^32", "bad argument #1 to 'int_if_number' (4294967296.0 is out of "
                                  "the range of a 32-bit integer)"},
        {"signed_count", "2^32 + 5", "bad argument #1 to 'signed_count' (4294967301.0 is out of "
                                     "the range of a 32-bit integer)"},
        // Lua's integer rule: an integer past 32 bits, or a number that is no integer.
        {"integer", "2^32", "bad argument #1 to 'integer' (4294967296 is out of the range of a "
                            "32-bit integer)"},
        {"integer", "-(2^31) - 1", "bad argument #1 to 'integer' (-2147483649 is out of the "
                                   "range of a 32-bit integer)"},
        {"integer", "2.5", "bad argument #1 to 'integer' (number has no integer representation)"},
        {"integer", "'2.5'",
         "bad argument #1 to 'integer' (number has no integer representation)"},
        {"integer", "2^63", "bad argument #1 to 'integer' (number has no integer representation)"},
        {"integer_signed_count", "2^32 + 5", "bad argument #1 to 'integer_signed_count' "
                                             "(4294967301 is out of the range of a 32-bit "
                                             "integer)"},
        // The argument is named by its place.
        {"sized_pointer", "nil, 2^64", "bad argument #2 to 'sized_pointer' (1.844674407371e+19 "
                                       "is out of the range of a 64-bit integer)"},
        // An array's element, by its place in the table.
        {"counted_tables", "2, {1, 2^32}, {}", "bad argument #2 to 'counted_tables' (element 2: "
                                               "4294967296.0 is out of the range of a 32-bit "
                                               "integer)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + "(" + c.arguments + ")");
        g_received = Received{};
        EXPECT_EQ(error_of(c.function, c.arguments), c.error);
        EXPECT_EQ(g_received.number_int, 0);
        EXPECT_EQ(g_received.size, 0u);
        EXPECT_FALSE(g_received.counted_called);
        EXPECT_EQ(g_received.pointer_size, 0u);
    }
    // Caught, the error leaves the state as it was.
    EXPECT_TRUE(lua_runs(state, "assert(not pcall(conv.int, 2^32)) conv.int(5)"));
    EXPECT_EQ(g_received.number_int, 5);
    EXPECT_EQ(lua_gettop(state), 0);
}

// Where a number is read, a value that is none (a text that holds no number, a boolean, a
// table, a function, a userdata, a coroutine) would stand for a 0 the script never gave: every
// reader of a number refuses it with Lua's argument error, naming the function and the
// argument, and the export is not called. Nil stays 0 (AbsentArgumentsReadAsNoneAtAnyPosition).
TEST_F(LuaBindTest, ValuesThatAreNoNumberAreRefusedWhereANumberIsRead)
{
    struct Value {
        const char* lua;
        const char* type;
    };
    const Value values[] = {
        {"'left'", "string"}, {"''", "string"},    {"'2x'", "string"},
        {"true", "boolean"},  {"false", "boolean"}, {"{}", "table"},
        {"print", "function"}, {"io.stdout", "userdata"}, {"coroutine.create(print)", "thread"},
    };
    // Each reader of a number, with the argument that it reads the value from.
    struct Reader {
        const char* function;
        const char* before;
        int argument;
    };
    const Reader readers[] = {
        {"int", "", 1},          {"float", "", 1},        {"flag", "", 1},
        {"byte", "", 1},         {"size", "", 1},         {"u32", "", 1},
        {"integer", "", 1},      {"offset", "", 1},       {"double", "", 1},
        {"flag_if_one", "", 1},  {"signed_count", "", 1}, {"integer_signed_count", "", 1},
        {"edited", "1, 2, ", 3}, {"sized_pointer", "nil, ", 2},
        {"long_row", "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, ", 22},
    };
    for (const Reader& reader : readers) {
        for (const Value& value : values) {
            SCOPED_TRACE(std::string(reader.function) + "(" + reader.before + value.lua + ")");
            g_received = Received{};
            const std::string error =
                error_of(reader.function, std::string(reader.before) + value.lua);
            const std::string expected = "bad argument #" + std::to_string(reader.argument) +
                                         " to '" + reader.function +
                                         "' (number expected, got " + value.type + ")";
            // A long call's place is cut by Lua: the message's end is compared.
            EXPECT_GE(error.size(), expected.size());
            EXPECT_EQ(error.substr(error.size() - std::min(error.size(), expected.size())),
                      expected);
            EXPECT_EQ(g_received.text, "") << "the export was called";
            EXPECT_EQ(g_received.pointer_size, 0u) << "the export was called";
        }
    }
    // Called through pcall, the function has no name at the call: its place among the loaded
    // modules names it.
    EXPECT_TRUE(lua_runs(state,
                         "local ok, message = pcall(conv.float, 'left')\n"
                         "assert(not ok)\n"
                         "assert(message == \"bad argument #1 to 'conv.float' (number expected, \"\n"
                         "                  .. \"got string)\", message)"));
}

// The GUI's texts show nil and booleans apart from the other libraries' texts.
TEST_F(LuaBindTest, AnyValueBecomesATextByTheRuleOfItsRow)
{
    struct Case {
        const char* value;
        const char* text;
        const char* gui_text;
    };
    const char* not_allowed = "[_NOT_ALLOWED_]";
    const Case cases[] = {
        {"3.25", "3.250000", "3.250000"},
        {"'3.25'", "3.25", "3.25"},
        {"", "nil", "[nil]"},
        {"nil", "nil", "[nil]"},
        {"{}", not_allowed, not_allowed},
        {"print", not_allowed, not_allowed},
        {"true", "0", not_allowed},
        {"false", "0", not_allowed},
        {"-1", "-1.000000", "-1.000000"},
        {"16777217", "16777216.000000", "16777216.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        pass("text", c.value);
        EXPECT_EQ(g_received.text, c.text);
        pass("gui_text", c.value);
        EXPECT_EQ(g_received.text, c.gui_text);
    }
}

TEST_F(LuaBindTest, AHugeNumberAsTextIsCutTo31Characters)
{
    pass("text", "1e30");
    EXPECT_EQ(g_received.text.size(), 31u);
    EXPECT_EQ(g_received.text, std::string("1000000015047466219876688855040.000000").substr(0, 31));
}

TEST_F(LuaBindTest, PointersAreReadFromUserdataOnly)
{
    lua_pushlightuserdata(state, &g_received);
    lua_setglobal(state, "light");
    void* block = lua_newuserdata(state, 8);
    lua_setglobal(state, "full");
    pass("pointer", "light");
    EXPECT_EQ(g_received.pointer, &g_received);
    pass("pointer", "full");
    EXPECT_EQ(g_received.pointer, block);
    pass("pointer", "'text'");
    EXPECT_EQ(g_received.pointer, nullptr);
}

// A size beside a script's own block is held to the block; beside a pointer the script only
// names, it is the script's word.
TEST_F(LuaBindTest, ASizeBesideAFullUserdataIsHeldToItsBlock)
{
    lua_pushlightuserdata(state, &g_received);
    lua_setglobal(state, "light");
    void* block = lua_newuserdata(state, 16);
    lua_setglobal(state, "full");
    const unsigned long size_max = std::numeric_limits<unsigned long>::max();
    struct Case {
        const char* arguments;
        void* pointer;
        unsigned long size;
    };
    const Case cases[] = {
        {"full, 8", block, 8},
        {"full, 16", block, 16},
        {"full, 17", block, 16},
        {"full, -1", block, 16},
        {"full", block, 0},
        {"light, 1000", &g_received, 1000},
        {"light, -1", &g_received, size_max},
        {"'text', 5", nullptr, 5},
        {"nil, 5", nullptr, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        for (const char* row : {"sized_pointer", "sized_bytes"}) {
            SCOPED_TRACE(row);
            g_received = Received{};
            pass(row, c.arguments);
            EXPECT_EQ(g_received.pointer, c.pointer);
            EXPECT_EQ(g_received.pointer_size, c.size);
        }
    }
}

// Integers from every value; colours only from tables, each field truncated and cut to 8 bits.
TEST_F(LuaBindTest, CountedTablesAreReadOnlyForACountOfOneOrMore)
{
    struct Case {
        const char* arguments;
        std::vector<int> ints;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {"2, {7, '8', 9}, {{x = 1, y = 2, z = 3}, 5, {x = 300, y = -1, z = 2.9}}", {7, 8},
         {1, 2, 3, 44, 255, 2}},
        {"3, {-2.5}, {{z = '4'}}", {-2, 0, 0}, {0, 0, 4, 0, 0, 0, 0, 0, 0}},
        {"1, {x = 6}, {{x = 1e10, y = 0/0, z = -256}}", {6}, {0, 0, 0}},
        {"0, 5, 5", {}, {}},
        {"-1, nil, 'no table'", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        g_received = Received{};
        pass("counted_tables", c.arguments);
        EXPECT_TRUE(g_received.counted_called);
        EXPECT_EQ(g_received.counted_ints, c.ints);
        EXPECT_EQ(g_received.counted_bytes, c.bytes);
    }
    // The positions are checked before the colours; the export is not called.
    struct Refused {
        const char* arguments;
        const char* argument;
        const char* expected;
    };
    const Refused refused[] = {
        {"1, 5, {}", "bad argument #2 to", "(table expected, got number)"},
        {"1, {}, 5", "bad argument #3 to", "(table expected, got number)"},
        {"2, 'a', 5", "bad argument #2 to", "(table expected, got string)"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.arguments);
        g_received = Received{};
        EXPECT_TRUE(lua_runs(
            state, std::string("local ok, message = pcall(conv.counted_tables, ") + r.arguments +
                       ")\n"
                       "assert(not ok)\n"
                       "assert(message:find('" + r.argument + "', 1, true), message)\n"
                       "assert(message:find('" + r.expected + "', 1, true), message)"));
        EXPECT_FALSE(g_received.counted_called);
    }
}

// ---- Results ----

TEST_F(LuaBindTest, IdsComeBackAsFloatsThatReadBackAsTheSameInteger)
{
    EXPECT_TRUE(lua_runs(state,
                         "local id = conv.id()\n"
                         "assert(math.type(id) == 'float' and id == 12)\n"
                         "conv.int(id); conv.integer(id)"));
    EXPECT_EQ(g_received.number_int, 12);
    EXPECT_EQ(g_received.integer, 12);
}

TEST_F(LuaBindTest, TheIntegerOutputKindPushesALuaInteger)
{
    EXPECT_TRUE(lua_runs(state,
                         "local id = conv.integer_id()\n"
                         "assert(math.type(id) == 'integer' and id == 12)\n"
                         "assert(tostring(id) == '12' and tostring(conv.id()) == '12.0')"));
}

TEST_F(LuaBindTest, ANullTextIsNilAndANullPointerALightUserdata)
{
    EXPECT_TRUE(lua_runs(state, "assert(conv.give_text(0) == nil and conv.give_text(1) == 'text')"));
    ASSERT_TRUE(lua_runs(state, "null_pointer = conv.give_pointer(0)"));
    lua_getglobal(state, "null_pointer");
    EXPECT_TRUE(lua_islightuserdata(state, -1));
    EXPECT_EQ(lua_touserdata(state, -1), nullptr);
    lua_pop(state, 1);
}

TEST_F(LuaBindTest, AFailedGetterPushesItsZerosAndAFailedCreatorZero)
{
    EXPECT_TRUE(lua_runs(state,
                         "local a, b, c = conv.failing_getter(99)\n"
                         "assert(a == 0 and b == 0 and c == 0 and math.type(c) == 'float')\n"
                         "assert(select('#', conv.failing_getter()) == 3)\n"
                         "assert(conv.failing_creator(1) == 0)\n"
                         "assert(conv.working_creator(1) == 9)"));
    EXPECT_EQ(g_received.calls, 2);
}

TEST_F(LuaBindTest, AnOutputWithAStartingValueKeepsItWhenNothingIsWritten)
{
    EXPECT_TRUE(lua_runs(state,
                         "local unread = conv.reading_from_minus_one(0)\n"
                         "assert(unread == -1 and math.type(unread) == 'float')\n"
                         "assert(conv.reading_from_minus_one(1) == 2.5)"));
}

TEST_F(LuaBindTest, FloatsEditedInPlaceComeBackInOrder)
{
    EXPECT_TRUE(lua_runs(state,
                         "local a, b, c = conv.edited(1, 2.5, -3, 2)\n"
                         "assert(a == 2 and b == 5 and c == -6 and math.type(a) == 'float')\n"
                         "assert(select('#', conv.edited(1, 2, 3, 1)) == 3)\n"
                         "local x, y, z = conv.edited()\n"
                         "assert(x == 0 and y == 0 and z == 0)\n"
                         "x, y, z = conv.edited('4', nil, nil, 1)\n"
                         "assert(x == 4 and y == 0 and z == 0)"));
}

TEST_F(LuaBindTest, ASetterPushesNothing)
{
    EXPECT_TRUE(lua_runs(state, "assert(select('#', conv.int(5)) == 0)"));
}

// ---- A missing table ----

TEST_F(LuaBindTest, AMissingTableRaisesTheArgumentError)
{
    EXPECT_TRUE(lua_runs(state, "assert(conv.check_table(0, {y = '2.5'}) == 2.5)"));
    EXPECT_TRUE(lua_runs(state, "assert(conv.check_table(0, {x = 1}) == 0)"));
    EXPECT_TRUE(lua_runs(state,
                         "local ok, message = pcall(conv.check_table, 0, 5)\n"
                         "assert(not ok)\n"
                         "assert(message:find('bad argument #2 to', 1, true), message)\n"
                         "assert(message:find('(table expected, got number)', 1, true), message)"));
}

// ---- Tables walked into blocks ----

std::vector<float> block_start(size_t length)
{
    return std::vector<float>(g_block, g_block + length);
}

TEST_F(LuaBindTest, TheTableWalkStopsAtItsCountOrTheBlocksEndAndKeepsTheStack)
{
    const float X = UNTOUCHED;
    struct Case {
        const char* call;  // conv.fill(...) arguments
        double filled;
        std::vector<float> block;  // its start; the rest stays untouched
    };
    const Case cases[] = {
        {"2, {1, '2', 3}, 8, 1, 1", 2, {1, 2, X}},
        {"3, {'x', true, {}, 4}, 8, 1, 1", 3, {0, 0, 0, X}},
        {"-1, {5, 6}, 8, 1, 1", 2, {5, 6, X}},
        {"5, {1, 2, 3, 4, 5}, 2, 1, 1", 2, {1, 2, X}},
        {"0, {1, 2}, 8, 1, 1", 0, {X}},
        {"3, {1, 2}, 0, 1, 1", 0, {X}},
        {"2, {5, {x = 1, y = 2, z = 3, w = 4}, 'a', {y = 7}, {x = 9}}, 4, 4, 4", 2,
         {1, 2, 3, 4, 0, 7, 0, 0, X}},
        {"9, {{r = 1, g = 1, b = 1, a = 1}}, 4, 4, 4", 1, {0, 0, 0, 0, X}},
        {"9, {{x = 1, y = 2, z = 5}, {x = 3, y = '4'}}, 3, 2, 3", 2, {1, 2, X, 3, 4, X, X}},
        {"9, {{x = 1}, {x = 2}, {x = 3}}, 2, 4, 16", 2,
         {1, 0, 0, 0, X, X, X, X, X, X, X, X, X, X, X, X, 2, 0, 0, 0, X}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::fill(g_block, g_block + BLOCK, UNTOUCHED);
        g_top_change = -99;
        ASSERT_TRUE(lua_runs(state, std::string("filled = conv.fill(") + c.call + ")"));
        lua_getglobal(state, "filled");
        EXPECT_EQ(lua_tonumber(state, -1), c.filled);
        lua_pop(state, 1);
        EXPECT_EQ(g_top_change, 0);
        EXPECT_EQ(block_start(c.block.size()), c.block);
    }
}

TEST_F(LuaBindTest, ArraysTheStateOwnsStartFromZerosOrAUnitW)
{
    struct Case {
        const char* call;  // conv.array(...) arguments
        bool made;
        std::vector<float> block;
    };
    const float X = UNTOUCHED;
    const Case cases[] = {
        {"3, {2, 'x'}, 1", true, {2, 0, 0, X}},
        {"2, {{x = 5}}, 4", true, {5, 0, 0, 0, 0, 0, 0, 1, X}},
        {"2, {{x = 5}, 7, {y = 6}}, 3", true, {5, 0, 0, 0, 6, 0, X}},
        {"0, {1}, 4", false, {X}},
        {"-3, {1}, 1", false, {X}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::fill(g_block, g_block + BLOCK, UNTOUCHED);
        EXPECT_TRUE(lua_runs(state, std::string("assert(conv.array(") + c.call + ") == " +
                                        (c.made ? "1" : "0") + ")"));
        EXPECT_EQ(block_start(c.block.size()), c.block);
    }
}

}  // namespace
