// The SQLite3 functions over the plug-in in the kernel's SQLite3 slot.
#include "host/capi/capi_sqlite3.h"

#include "host/capi/capi_lookup.h"
#include "host/plugin_api/sqlite3_interface.h"

namespace {

namespace capi = qoz::capi;

// SQLite's generic error code.
const int NO_PLUGIN_CODE = 1;

// Passes each database call to the plug-in, or answers `absent` when there is none. The value of
// `absent` follows what the function returns: 1 where the result is an error code, 0 where it is a
// yes/no or a column type. A script opens a database for its id, prepares a statement, steps
// through the rows, reads columns after each step, then finalizes and closes.
template <class Call>
int with_db(int absent, Call call)
{
    return capi::with_plugin(capi::sqlite3_plugin(), absent, call);
}

}  // namespace

QOZ_API int qoz_sqlite3_db_open(const char* path, int* db)
{
    // Checked before the plug-in is asked, since it writes the new id through this pointer.
    if (!db)
        return NO_PLUGIN_CODE;
    return with_db(NO_PLUGIN_CODE,
                   [=](SQLite3Interface& sqlite) { return sqlite.db_open(path, db); });
}

QOZ_API int qoz_sqlite3_db_close(int db)
{
    return with_db(NO_PLUGIN_CODE, [=](SQLite3Interface& sqlite) { return sqlite.db_close(db); });
}

QOZ_API int qoz_sqlite3_db_exec(int db, const char* sql)
{
    return with_db(NO_PLUGIN_CODE,
                   [=](SQLite3Interface& sqlite) { return sqlite.db_exec(db, sql); });
}

QOZ_API int qoz_sqlite3_db_prepare(int db, const char* sql)
{
    return with_db(NO_PLUGIN_CODE,
                   [=](SQLite3Interface& sqlite) { return sqlite.db_prepare(db, sql); });
}

QOZ_API int qoz_sqlite3_db_finalize(int db)
{
    return with_db(NO_PLUGIN_CODE,
                   [=](SQLite3Interface& sqlite) { return sqlite.db_finalize(db); });
}

QOZ_API int qoz_sqlite3_db_get_column_count(int db, int* count)
{
    if (!count)
        return NO_PLUGIN_CODE;
    // The plug-in returns the count itself, so it is moved to the output: three columns give 3 in
    // `count` and 0 as the answer. Without the plug-in `count` stays untouched.
    return with_db(NO_PLUGIN_CODE, [=](SQLite3Interface& sqlite) {
        *count = sqlite.db_get_column_count(db);
        return 0;
    });
}

QOZ_API int qoz_sqlite3_db_get_column_type(int db, int column)
{
    // 0 is none of SQLite's column types, which run from 1 to 5, so it cannot pass for a real one.
    return with_db(0, [=](SQLite3Interface& sqlite) { return sqlite.db_get_column_type(db, column); });
}

QOZ_API int qoz_sqlite3_db_step(int db)
{
    // SQLite's step codes are 100 for a row and 101 for done, so a nonzero answer here is not in
    // itself a failure.
    return with_db(NO_PLUGIN_CODE, [=](SQLite3Interface& sqlite) { return sqlite.db_step(db); });
}

QOZ_API int qoz_sqlite3_db_column_get_text(int db, int column, char* buffer, size_t buffer_size)
{
    if (!buffer)
        return 0;
    return with_db(0, [=](SQLite3Interface& sqlite) {
        return sqlite.db_column_get_text(db, column, buffer, buffer_size) ? 1 : 0;
    });
}

QOZ_API int qoz_sqlite3_db_column_get_int(int db, int column, int* value)
{
    if (!value)
        return 0;
    // The sense is the reverse of the code functions: 1 means that a value was read.
    return with_db(0, [=](SQLite3Interface& sqlite) {
        return sqlite.db_column_get_int(db, column, value) ? 1 : 0;
    });
}

QOZ_API int qoz_sqlite3_db_column_get_double(int db, int column, double* value)
{
    if (!value)
        return 0;
    return with_db(0, [=](SQLite3Interface& sqlite) {
        return sqlite.db_column_get_double(db, column, value) ? 1 : 0;
    });
}
