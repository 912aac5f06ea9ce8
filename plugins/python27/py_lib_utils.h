// The Python module kq_utils (under the default prefix): the script services without a module of
// their own: system queries, time, threads, traces, drawing helpers.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozUtils {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
