// The script API's SQLite3 functions, over the outside "SQLite3" plug-in. A database is an id
// the plug-in hands out at opening, with one current prepared statement. The database
// functions answer the plug-in's code unchanged, in SQLite's manner (0 for success); without
// the plug-in they answer 1, SQLite's error code, so a script's check of the code sees the
// failure. The column getters answer 1 or 0.
#pragma once

#include <cstddef>

#include "host/base/export.h"

extern "C" {

// 1 for a null id; the plug-in writes the id.
QOZ_API int qoz_sqlite3_db_open(const char* path, int* db);
QOZ_API int qoz_sqlite3_db_close(int db);
QOZ_API int qoz_sqlite3_db_exec(int db, const char* sql);
QOZ_API int qoz_sqlite3_db_prepare(int db, const char* sql);
QOZ_API int qoz_sqlite3_db_finalize(int db);
// Writes the column count and answers 0; 1 for a null count or without the plug-in.
QOZ_API int qoz_sqlite3_db_get_column_count(int db, int* count);
// The plug-in's column type; 0 without it.
QOZ_API int qoz_sqlite3_db_get_column_type(int db, int column);
QOZ_API int qoz_sqlite3_db_step(int db);
// The plug-in writes at most buffer_size bytes. 0 for a null buffer.
QOZ_API int qoz_sqlite3_db_column_get_text(int db, int column, char* buffer,
                                           size_t buffer_size);
QOZ_API int qoz_sqlite3_db_column_get_int(int db, int column, int* value);
QOZ_API int qoz_sqlite3_db_column_get_double(int db, int column, double* value);
}
