// The Python module kq_leap (under the default prefix): the hands of the Leap Motion plug-in's
// frame.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozLeapMotion {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
