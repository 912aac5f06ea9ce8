// The script library "sqlite3": databases of the outside SQLite plug-in for scripts: opening,
// statements, stepping through a prepared statement's rows and reading their columns.
#pragma once

struct luaL_Reg;

namespace qoz {

class LuaLibQozSQLite3 {
public:
    // The rows in listing order, ended by a null pair.
    static const luaL_Reg ROWS[];
};

}  // namespace qoz
