// Opens the expansion of a library's table (host/script_docs/<library>.def) into one
// language's rows: the includer defines SCRIPT_TABLE_LUA or SCRIPT_TABLE_PYTHON, includes this
// file, the table and script_table_end.h, inside the initializer of its row array. A row's form
// (fn, on_window, creator_on_window, ... with their kinds) names the language's own composing
// template of that name (script_forms.h); a kind written ByLanguage<LuaKind, PythonKind> is read
// by each language's own kind. The shared kinds are named as they are (In, Out, ...), a
// library's own ones by their namespace (<library>_kinds::, host/script_docs/<library>_kinds.h).
//
// The table's rows:
//     SCRIPT_FUNCTION(name, "arguments", "results", "description", form)
//         the same form in both languages
//     SCRIPT_FUNCTION_EACH(name, "arguments", "results", "description", (lua form), (python form))
//         a function whose forms differ beyond their kinds
//     SCRIPT_LUA_ONLY(name, ..., form), SCRIPT_PYTHON_ONLY(name, ..., form)
//         a function of one language
//     SCRIPT_ROW_LUA(name, form)
//         a Lua row that is no function of the library (the listing's end marker)
// SCRIPT_LIBRARY and SCRIPT_FUNCTION_PYTHON are the reference's only.
// No include guard: each expansion includes it again.

#define SCRIPT_TABLE_UNWRAP(...) __VA_ARGS__

#if defined(SCRIPT_TABLE_LUA)
#define SCRIPT_TABLE_ROW(name, ...) LUA_SCRIPT_ROW(name, __VA_ARGS__)
#define SCRIPT_LUA_ONLY(name, arguments, results, description, ...)                               \
    SCRIPT_TABLE_ROW(#name, __VA_ARGS__)
#define SCRIPT_PYTHON_ONLY(name, arguments, results, description, ...)
#define SCRIPT_FUNCTION_EACH(name, arguments, results, description, lua, python)                  \
    SCRIPT_TABLE_ROW(#name, SCRIPT_TABLE_UNWRAP lua)
#define SCRIPT_ROW_LUA(name, ...) SCRIPT_TABLE_ROW(#name, __VA_ARGS__)
#elif defined(SCRIPT_TABLE_PYTHON)
#define SCRIPT_TABLE_ROW(name, ...) PY_SCRIPT_ROW(name, __VA_ARGS__)
#define SCRIPT_LUA_ONLY(name, arguments, results, description, ...)
#define SCRIPT_PYTHON_ONLY(name, arguments, results, description, ...)                            \
    SCRIPT_TABLE_ROW(#name, __VA_ARGS__)
#define SCRIPT_FUNCTION_EACH(name, arguments, results, description, lua, python)                  \
    SCRIPT_TABLE_ROW(#name, SCRIPT_TABLE_UNWRAP python)
#define SCRIPT_ROW_LUA(name, ...)
#else
#error "define SCRIPT_TABLE_LUA or SCRIPT_TABLE_PYTHON before the table"
#endif

#define SCRIPT_LIBRARY(text)
#define SCRIPT_FUNCTION(name, arguments, results, description, ...)                               \
    SCRIPT_TABLE_ROW(#name, __VA_ARGS__)
#define SCRIPT_FUNCTION_PYTHON(name, arguments, results)
