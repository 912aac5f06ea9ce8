// The script functions a running script can call, per library and language, read from the
// libraries' own rows: the Lua rows of libqoz (host/lua/lua_lib_*.cpp) and the Python rows of
// the Python plug-in's code (plugins/python27/py_lib_*.cpp), with each row's description where
// it was composed from one. The script reference is written from these and the description
// tables.
#pragma once

#include <string>
#include <vector>

#include "host/binding/row_description.h"

namespace qoz {

struct ScriptFunctionRow {
    std::string name;
    // What the row reads and gives back; null for a hand-written function.
    const binding::RowDescription* description;
};

struct ScriptLibraryRows {
    // The library's name without the prefix ("mesh").
    std::string name;
    // In row order; a name given twice keeps its first place and its last function, as the
    // later row replaces the earlier one in a script's table. The listing marker is left out.
    std::vector<ScriptFunctionRow> lua;
    std::vector<ScriptFunctionRow> python;
    // Whether Lua's table holds the listing marker, _stop_dump_.
    bool lua_listing_marker = false;
};

class ScriptRows {
public:
    // The listing marker of the Lua tables: callable, but no function of the library. The
    // reference's index explains it under a heading of that name.
    static constexpr const char* LISTING_MARKER = "_stop_dump_";

    // Every library: the Lua libraries in registration order, then the modules only Python has.
    static std::vector<ScriptLibraryRows> collect();
    // The row of `name` in `rows`; null when there is none.
    static const ScriptFunctionRow* find(const std::vector<ScriptFunctionRow>& rows,
                                         const std::string& name);
};

}  // namespace qoz
