// The doc texts a script reads from the modules' functions: each function's description for
// Python from the description tables (host/script_docs/<library>.def), which the module took when
// it was made; the rows of the module tables keep the texts they were written with.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <string>

#include "host/script_docs/script_docs.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace py_doc_texts {

// The doc text library.function is given; "<not described>" when no table row describes it.
inline std::string described(const char* library, const char* function)
{
    qoz::ScriptFunctionDoc doc;
    return qoz::ScriptDocs::find(library, function, &doc) ? qoz::ScriptDocs::python_doc(doc)
                                                           : "<not described>";
}

// The text the row `function` of `rows` was written with; "<no row>" without one.
inline std::string row_doc(const PyMethodDef* rows, const std::string& function)
{
    for (const PyMethodDef* row = rows; row->ml_name; ++row) {
        if (function == row->ml_name)
            return row->ml_doc;
    }
    return "<no row>";
}

// What a script reads as `function.__doc__` of the module kq_<library>, as a text.
inline std::string doc_of(const std::string& library, const std::string& function)
{
    python_test::run("import kq_" + library + "\n_doc_text = kq_" + library + "." + function +
                     ".__doc__ or ''\n");
    return py_outcome::global_text("_doc_text");
}

}  // namespace py_doc_texts
