// The Python module kq_sqlite3 (under the default prefix): databases of the outside SQLite plug-
// in.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozSQLite3 {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
