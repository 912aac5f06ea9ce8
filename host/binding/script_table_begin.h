// Opens the expansion of a library's table (host/script_docs/<library>.def) into one
// language's rows: the includer defines the part it reads (below), includes this file, the
// table and script_table_end.h, inside the initializer of its array (host/lua/lua_table_rows.inc,
// plugins/python27/py_table_rows.inc). A row's form (fn, on_window, creator_on_window, ... with
// their kinds) names the language's own composing template of that name (script_forms.h); a
// kind written ByLanguage<LuaKind, PythonKind> is read by each language's own kind. The shared
// kinds are named as they are (In, Out, ...), a library's own ones by their namespace
// (<library>_kinds::, host/script_docs/<library>_kinds.h).
//
// The table's rows, in Lua's order (its listing's):
//     SCRIPT_FUNCTION(name, "arguments", "results", "description", form)
//         the same form in both languages
//     SCRIPT_FUNCTION_EACH(name, "arguments", "results", "description", (lua form), (python form))
//         a function whose forms differ beyond their kinds
//     SCRIPT_LUA_ONLY(name, ..., form), SCRIPT_PYTHON_ONLY(name, ..., form)
//         a function of one language
//     SCRIPT_ROW_LUA(name, form)
//         a Lua row that is no function of the library (the listing's end marker)
//     SCRIPT_PYTHON_TEXT(name, "text")
//         the doc text Python's row was written with (its module shows the description)
//     SCRIPT_PYTHON_ORDER("name", ...)
//         the Python module's own order of its functions, where it is not the table's; a name
//         given twice makes two rows
// SCRIPT_LIBRARY, SCRIPT_EXAMPLE, SCRIPT_FUNCTION_PYTHON and SCRIPT_NOT_AVAILABLE are the
// reference's only.
//
// The parts an includer reads:
//   SCRIPT_TABLE_LUA             Lua's rows, {"name", function}
//   SCRIPT_TABLE_PYTHON          Python's functions, {"name", function}, in the table's order
//   SCRIPT_TABLE_PYTHON_ORDER    the names of SCRIPT_PYTHON_ORDER
//   SCRIPT_TABLE_PYTHON_TEXTS    Python's doc texts, {"name", "text"}
// No include guard: each expansion includes it again.

#define SCRIPT_TABLE_UNWRAP(...) __VA_ARGS__
#define SCRIPT_TABLE_ROW(name, ...) {name, __VA_ARGS__},

#if defined(SCRIPT_TABLE_LUA)
#define SCRIPT_FUNCTION(name, arguments, results, description, ...)                               \
    SCRIPT_TABLE_ROW(#name, __VA_ARGS__)
#define SCRIPT_FUNCTION_EACH(name, arguments, results, description, lua, python)                  \
    SCRIPT_TABLE_ROW(#name, SCRIPT_TABLE_UNWRAP lua)
#define SCRIPT_LUA_ONLY(name, arguments, results, description, ...)                               \
    SCRIPT_TABLE_ROW(#name, __VA_ARGS__)
#define SCRIPT_PYTHON_ONLY(name, arguments, results, description, ...)
#define SCRIPT_ROW_LUA(name, ...) SCRIPT_TABLE_ROW(#name, __VA_ARGS__)
#elif defined(SCRIPT_TABLE_PYTHON)
#define SCRIPT_FUNCTION(name, arguments, results, description, ...)                               \
    SCRIPT_TABLE_ROW(#name, __VA_ARGS__)
#define SCRIPT_FUNCTION_EACH(name, arguments, results, description, lua, python)                  \
    SCRIPT_TABLE_ROW(#name, SCRIPT_TABLE_UNWRAP python)
#define SCRIPT_LUA_ONLY(name, arguments, results, description, ...)
#define SCRIPT_PYTHON_ONLY(name, arguments, results, description, ...)                            \
    SCRIPT_TABLE_ROW(#name, __VA_ARGS__)
#define SCRIPT_ROW_LUA(name, ...)
#elif defined(SCRIPT_TABLE_PYTHON_ORDER) || defined(SCRIPT_TABLE_PYTHON_TEXTS)
#define SCRIPT_FUNCTION(...)
#define SCRIPT_FUNCTION_EACH(...)
#define SCRIPT_LUA_ONLY(...)
#define SCRIPT_PYTHON_ONLY(...)
#define SCRIPT_ROW_LUA(...)
#else
#error "define the part of the table to read before script_table_begin.h"
#endif

#if defined(SCRIPT_TABLE_PYTHON_ORDER)
#define SCRIPT_PYTHON_ORDER(...) __VA_ARGS__,
#else
#define SCRIPT_PYTHON_ORDER(...)
#endif
#if defined(SCRIPT_TABLE_PYTHON_TEXTS)
#define SCRIPT_PYTHON_TEXT(name, text) {#name, text},
#else
#define SCRIPT_PYTHON_TEXT(name, text)
#endif

#define SCRIPT_LIBRARY(text)
#define SCRIPT_EXAMPLE(language, code)
#define SCRIPT_FUNCTION_PYTHON(name, arguments, results)
#define SCRIPT_NOT_AVAILABLE(reason)
