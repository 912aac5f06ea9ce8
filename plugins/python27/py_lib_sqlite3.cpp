#include "plugins/python27/py_lib_sqlite3.h"

#include <cstddef>

#include "host/capi/capi_sqlite3.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::Fixed;
using binding::In;
using binding::TextOut;

namespace {

// F with its answer turned into a last output: for the rows that give their values first and
// the plug-in's code or 1-or-0 after them.
template <auto F, class Signature = decltype(F)>
struct AnswerLast;
template <auto F, class R, class... P>
struct AnswerLast<F, R (*)(P...)> {
    static void call(P... params, R* answer) { *answer = F(params...); }
};

// The column text: a cleared buffer one byte longer than the plug-in may write, so the text
// always ends.
constexpr size_t COLUMN_TEXT_BUFFER = 1024;
using ColumnText = TextOut<COLUMN_TEXT_BUFFER>;
using ColumnTextRoom = Fixed<static_cast<int>(COLUMN_TEXT_BUFFER - 1)>;

}  // namespace

// SQL texts reach the plug-in as the script wrote them: the module builds and logs no SQL.
PyMethodDef PyLibQozSQLite3::ROWS[] = {
    {"db_open", py_fn<AnswerLast<qoz_sqlite3_db_open>::call>, METH_VARARGS, ""},
    {"db_close", py_fn_result<qoz_sqlite3_db_close>, METH_VARARGS, ""},
    {"db_exec", py_fn_result<qoz_sqlite3_db_exec>, METH_VARARGS, ""},
    {"db_prepare", py_fn_result<qoz_sqlite3_db_prepare>, METH_VARARGS, ""},
    {"db_finalize", py_fn_result<qoz_sqlite3_db_finalize>, METH_VARARGS, ""},
    {"db_get_column_count", py_fn<AnswerLast<qoz_sqlite3_db_get_column_count>::call>,
     METH_VARARGS, ""},
    {"db_get_column_type", py_fn_result<qoz_sqlite3_db_get_column_type>, METH_VARARGS, ""},
    {"db_step", py_fn_result<qoz_sqlite3_db_step>, METH_VARARGS, ""},
    {"db_column_get_text1024",
     py_fn<AnswerLast<qoz_sqlite3_db_column_get_text>::call, In<int>, In<int>, ColumnText,
           ColumnTextRoom>,
     METH_VARARGS, ""},
    {"db_column_get_int", py_fn<AnswerLast<qoz_sqlite3_db_column_get_int>::call>, METH_VARARGS,
     ""},
    {"db_column_get_double", py_fn<AnswerLast<qoz_sqlite3_db_column_get_double>::call>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
