// The interface of the SQLite3 database plug-in ("SQLite3"). The plug-in is not part of this
// system: these are its operations as the script API calls them, in slot order after those
// of vyk::Plugin. A database is an id the plug-in hands out at opening, with one current
// prepared statement; int results are the plug-in's codes, in SQLite's manner (0 success).
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

#define VYK_SQLITE3_OPS(OP, SLOT)                                                               \
    OP(int, db_open, (const char* path, int* db), (path, db), 1)                                \
    OP(int, db_close, (int db), (db), 1)                                                        \
    OP(int, db_exec, (int db, const char* sql), (db, sql), 1)                                   \
    OP(int, db_prepare, (int db, const char* sql), (db, sql), 1)                                \
    OP(int, db_finalize, (int db), (db), 1)                                                     \
    OP(int, db_get_column_count, (int db), (db), 0)                                             \
    OP(int, db_get_column_type, (int db, int column), (db, column), 0)                          \
    OP(int, db_step, (int db), (db), 1)                                                         \
    OP(bool, db_column_get_text, (int db, int column, char* buffer, size_t buffer_size),        \
       (db, column, buffer, buffer_size), false)                                                \
    OP(bool, db_column_get_int, (int db, int column, int* value), (db, column, value), false)   \
    OP(bool, db_column_get_double, (int db, int column, double* value), (db, column, value),    \
       false)

class SQLite3Interface : public vyk::Plugin {
public:
    VYK_PLUGIN_INTERFACE_OPS(VYK_SQLITE3_OPS)
};
