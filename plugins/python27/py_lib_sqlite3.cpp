#include "plugins/python27/py_lib_sqlite3.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozSQLite3::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
