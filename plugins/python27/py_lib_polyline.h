// The Python module kq_polyline (under the default prefix): polylines and wide lines.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozPolyline {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
