// The script library "sqlite3": its function rows, registered in every Lua state as the
// global table <prefix>sqlite3. Statements are the script's own and reach the plug-in
// unchanged: the library builds no SQL. Codes are the plug-in's (0 success); without it the
// database rows push SQLite's error code 1.
#include "host/lua/lua_lib_sqlite3.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_sqlite3.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

namespace {

// The rows below push their value first and the operation's answer after it: these adapters
// turn the answer into a last output.

void db_open_code_last(const char* file, int* db, int* code)
{
    *code = qoz_sqlite3_db_open(file, db);
}

void db_get_column_count_code_last(int db, int* count, int* code)
{
    *code = qoz_sqlite3_db_get_column_count(db, count);
}

// The buffer is one byte longer than the plug-in may write, so the text always ends.
constexpr size_t COLUMN_TEXT_BUFFER = 1024;

void db_column_get_text_ok_last(int db, int column, char* text, int* ok)
{
    *ok = qoz_sqlite3_db_column_get_text(db, column, text, COLUMN_TEXT_BUFFER - 1);
}

void db_column_get_int_ok_last(int db, int column, int* value, int* ok)
{
    *ok = qoz_sqlite3_db_column_get_int(db, column, value);
}

void db_column_get_double_ok_last(int db, int column, double* value, int* ok)
{
    *ok = qoz_sqlite3_db_column_get_double(db, column, value);
}

}  // namespace

using binding::In;

const luaL_Reg LuaLibQozSQLite3::ROWS[] = {
    {"db_open", lua_fn<db_open_code_last>},
    {"db_close", lua_fn_result<qoz_sqlite3_db_close>},
    {"db_exec", lua_fn_result<qoz_sqlite3_db_exec>},
    {"db_prepare", lua_fn_result<qoz_sqlite3_db_prepare>},
    {"db_finalize", lua_fn_result<qoz_sqlite3_db_finalize>},
    {"db_get_column_count", lua_fn<db_get_column_count_code_last>},
    {"db_get_column_type", lua_fn_result<qoz_sqlite3_db_get_column_type>},
    {"db_step", lua_fn_result<qoz_sqlite3_db_step>},
    {"db_column_get_text1024",
     lua_fn<db_column_get_text_ok_last, In<int>, In<int>,
            binding::TextOut<COLUMN_TEXT_BUFFER>>},
    {"db_column_get_int", lua_fn<db_column_get_int_ok_last>},
    {"db_column_get_double", lua_fn<db_column_get_double_ok_last>},
    {"_stop_dump_", _stop_dump_},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_sqlite3 = {LuaLibQozSQLite3::ROWS,
                                    std::size(LuaLibQozSQLite3::ROWS) - 1};

}  // namespace qoz
