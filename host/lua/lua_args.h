// How every script-library function reads its arguments from the Lua stack. Each reader takes a
// stack position (1 for the first argument); an absent argument reads as nil.
//
// The conversions are written out on purpose instead of left to C casts: scripts rely on the
// exact numbers they produce for odd values (a fraction, -1 for a size), and a cast of an
// out-of-range double is undefined in C++.
//
// Three things raise Lua's argument error ("bad argument #2 to 'set_position' (x: number
// expected, got string)", the argument named where its function's library table names it): a
// missing table (lua_arg_check_table); a value where a number is read that is neither a number,
// a text Lua converts to one, nor nil (a text that holds no number, a boolean, a table, a
// function, a userdata), which would otherwise stand for a 0 the script never gave; and a number
// that no integer of its reader's width holds, signed or unsigned (binding::fits_integer), or
// NaN or an infinity, read as an integer: an id or a count past 32 bits never wraps into another
// object or size. Lua raises by longjmp, so a caller reads its arguments before it holds
// anything with a destructor.
#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace qoz {

// The number of characters a text made by lua_arg_any_as_text holds, its terminator included.
constexpr size_t LUA_ARG_TEXT_BUFFER = 32;

// A number, or a string Lua converts to one; nil and an absent argument read 0; anything else
// raises the argument error.
double lua_arg_number(lua_State* state, int index);
// What lua_arg_number reads of an argument that Lua did not convert to a number: 0 for nil or
// an absent argument, else the argument error. Out of line, for the readers the library
// functions inline (lua_bind.h), whose common road is a number.
[[gnu::cold]] double lua_arg_no_number(lua_State* state, int index);
// The number rounded to single precision.
float lua_arg_float(lua_State* state, int index);
// The number truncated toward zero. Past the signed 32-bit range but within the unsigned one
// it reads INT32_MIN; beyond both, NaN and the infinities raise the argument error.
int lua_arg_int(lua_State* state, int index);
// The conversion of a number within the signed range, for the readers the library functions
// inline (lua_bind.h): the integral part is within the range exactly when the number lies
// strictly between the integers next to its ends, and the cast then truncates toward zero. A
// number outside it (NaN fails the test too) reads INT32_MIN here: the inlined readers hand
// it to lua_arg_int_beyond, which refuses what no 32-bit integer holds.
inline bool lua_number_is_int(double number)
{
    return number > static_cast<double>(INT32_MIN) - 1.0 &&
           number < static_cast<double>(INT32_MAX) + 1.0;
}
inline int lua_number_to_int(double number)
{
    return lua_number_is_int(number) ? static_cast<int>(number) : INT32_MIN;
}
// What lua_arg_int reads of the argument's `number` when lua_number_is_int refused it:
// INT32_MIN, or the argument error.
int lua_arg_int_beyond(lua_State* state, int index, double number);
// Raises the argument error for a number that no integer of `bits` bits (32 or 64) holds.
[[noreturn]] void lua_arg_refuse_number(lua_State* state, int index, double number, int bits);
// A 32-bit integer as lua_arg_int reads it, cut to its low 8 bits.
unsigned char lua_arg_byte(lua_State* state, int index);
// An unsigned 64-bit size or index: the number truncated toward zero, taken modulo 2^64 (-1
// reads as the largest value). A number beyond the signed and the unsigned 64-bit ranges, NaN
// and the infinities raise the argument error.
uint64_t lua_arg_size(lua_State* state, int index);
// An unsigned 32-bit value: the number truncated toward zero, taken modulo 2^32 (-1 reads
// 4294967295). A number beyond the signed and the unsigned 32-bit ranges, NaN and the
// infinities raise the argument error.
uint32_t lua_arg_u32(lua_State* state, int index);
// A flag: true when lua_arg_int reads anything but 0. true and false are no numbers and raise
// the argument error, as lua_arg_number does; scripts pass 1 and 0.
bool lua_arg_flag(lua_State* state, int index);
// Lua's own integer conversion, for the arguments documented as read as integers: an integer,
// an integral float or a string of one gives its low 32 bits; nil reads 0. A number that is no
// integer (2.5, NaN) or lies beyond the signed and the unsigned 32-bit ranges raises the
// argument error, and so does any value that is no number, as for lua_arg_number.
int lua_arg_integer(lua_State* state, int index);
// A string as it is, a number as the text Lua makes of it (which replaces the number on the
// stack, as Lua's conversion does); anything else is null.
const char* lua_arg_string(lua_State* state, int index);
// Like lua_arg_number, but only an argument whose Lua type is number counts; anything else,
// a numeric string included, gives `fallback`.
float lua_arg_float_if_number(lua_State* state, int index, float fallback);
// The same for a 32-bit integer as lua_arg_int reads it.
int lua_arg_int_if_number(lua_State* state, int index, int fallback);
// How lua_arg_any_as_text shows the values that are neither strings nor numbers; the libraries
// that draw texts differ there, and scripts compare against what they show.
struct LuaShowRule {
    // Nil or an absent argument.
    const char* nil_text;
    // A boolean as "0" (what Lua's integer conversion once made of it); else it is not allowed.
    bool booleans_as_integers;
    // Tables, functions, userdata and threads, and booleans when they are not allowed.
    const char* not_allowed_text = "[_NOT_ALLOWED_]";
};
// Most libraries: "nil", and booleans as "0".
extern const LuaShowRule LUA_SHOW_VALUES;
// The GUI's texts: "[nil]", and booleans not allowed.
extern const LuaShowRule LUA_SHOW_GUI;
// The 2D texts queued on TrueType fonts: "nil", booleans as "0", and an empty text for the
// values that are not allowed.
extern const LuaShowRule LUA_SHOW_FONT_2D;
// The 3D texts queued on fonts: "[nil]", and booleans not allowed.
extern const LuaShowRule LUA_SHOW_FONT_3D;

// The text of an argument that is shown whatever its type: a string is itself; a number is
// formatted "%f" at single precision; nil, absent arguments and booleans as the rule says;
// tables, functions, userdata and threads as the rule says ("[_NOT_ALLOWED_]" unless it
// gives another text). Texts other than strings are written into `buffer`, cut to fit.
const char* lua_arg_any_as_text(lua_State* state, int index, char (&buffer)[LUA_ARG_TEXT_BUFFER],
                                const LuaShowRule& rule);
// The wide characters a wide text holds, its terminator included.
constexpr size_t LUA_ARG_WIDE_TEXT_BUFFER = 32;
// The wide text of an argument shown whatever its type: a string's bytes are the platform's
// wide characters (32 bits each, in the machine's byte order), read up to a zero character or
// the string's end, whichever comes first, into a block of the Lua state (left on the stack
// until the C function returns); a trailing part shorter than one character is left out. A
// number is formatted "%f" at single precision in at most 30 characters (a longer form is cut);
// nil and absent arguments are "[nil]", every other value "[_NOT_ALLOWED_]". Texts other than
// strings are written into `buffer`.
const wchar_t* lua_arg_any_as_wide_text(lua_State* state, int index,
                                        wchar_t (&buffer)[LUA_ARG_WIDE_TEXT_BUFFER]);
// A light userdata's pointer or a full userdata's block; anything else is null.
void* lua_arg_pointer(lua_State* state, int index);
// Raises Lua's argument error unless the argument is a table.
void lua_arg_check_table(lua_State* state, int index);
// The field of the table at `index` as a float, 0 when absent or no number. The table must
// have passed lua_arg_check_table.
float lua_arg_table_field(lua_State* state, int index, const char* field);

// True when the argument's Lua type is string: a number, which Lua would convert, is none. For
// the functions that take a name only when the script gave a text.
bool lua_arg_is_string(lua_State* state, int index);

// ---- Texts taken by type, and arrays read from tables ----

// A text only when the argument's Lua type is string; a number, like anything else, is null.
const char* lua_arg_string_only(lua_State* state, int index);
// Every table below is walked once, the same way: Lua's traversal order (a sequence from 1
// upward), one element per value taken, stopping after `count` elements or at the end of the
// block, whichever comes first; elements the walk does not reach keep what they held. The table
// must have passed lua_arg_check_table. The walk raises nothing of its own: only a metamethod
// of the table's values (an "x" field read through __index) can raise during it. Such a
// metamethod runs script code, which may kill any object: a walk fills a block of the caller's
// or of the state, never an object's memory, and the caller looks its object up after the walk.
//
// Where a walk writes: `capacity` elements of `components` floats (1 to 4) each, one element
// every `stride` floats from `first`, so that a walk can fill one field of larger records.
struct LuaTableBlock {
    float* first;
    uint64_t capacity;
    int components;
    size_t stride;
};
// Fills the block from the table at `index`. One component: every value fills the next
// element through Lua's number conversion, rounded to single precision (a value that is no
// number gives 0).
// Two to four: each value that is a table fills the next element from its fields "x", "y",
// "z", "w" (a field that is absent or no number gives 0); other values are passed over and not
// counted. Answers how many elements it filled.
uint64_t lua_arg_table_fill(lua_State* state, int index, uint64_t count,
                            const LuaTableBlock& block);
// A packed block of `elements` elements of `components` floats (1 to 4), each preset to 0, or
// to (0, 0, 0, 1) with four components. It belongs to the Lua state (a userdata left on the
// stack until the C function returns), so a Lua error cannot leak it; a size too large for
// memory raises Lua's memory error. Null for 0 elements.
float* lua_arg_table_block(lua_State* state, uint64_t elements, int components);

// Arrays of `count` elements, each in a block of the Lua state as above, filled by the walk.
// Null when count is not above 0.
// One component: every value fills the next element, a number converted as a number argument
// would be (lua_arg_int, lua_arg_float, lua_arg_size, refusing the numbers they refuse with the
// argument error of the table's argument), a value that is no number as 0; elements start at 0.
int* lua_arg_table_ints(lua_State* state, int index, int count);
float* lua_arg_table_floats(lua_State* state, int index, int count);
unsigned long long* lua_arg_table_sizes(lua_State* state, int index, int count);
// `components` (2 to 4) floats per element from the fields "x", "y", "z", "w" of the values that
// are tables; other values are passed over. Elements start at (0, 0), (0, 0, 0), (0, 0, 0, 1).
float* lua_arg_table_vectors(lua_State* state, int index, int count, int components);
// How many values of the table at `index` are tables: the elements lua_arg_table_vectors fills
// from it, for a caller that keeps what lies past them. The table must have passed
// lua_arg_check_table.
uint64_t lua_arg_table_count_tables(lua_State* state, int index);

// `count` colours of three bytes, in a block of the Lua state, from the values of the table at
// `index` that are tables: the next colour's red, green and blue from its fields "x", "y", "z",
// each read as lua_arg_table_fill reads it, truncated to an integer as lua_arg_int truncates and
// cut to its low 8 bits; other values are passed over. Colours start at (0, 0, 0). Null when
// count is not above 0.
unsigned char* lua_arg_table_colour_bytes(lua_State* state, int index, int count);

// ---- Pointers with their sizes ----

// The bytes behind the pointer argument that Lua knows of: a full userdata's block. A light
// userdata's size is the script's word, and any other value reads as a null pointer: both give
// the largest value, so that a size read beside them stays as given.
uint64_t lua_arg_pointer_room(lua_State* state, int index);

}  // namespace qoz
