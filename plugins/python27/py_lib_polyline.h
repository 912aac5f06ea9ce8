// The Python module kq_polyline (under the default prefix): polylines and wide lines.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozPolyline {
public:
    // The methods in table order, ended by an all-zero row.
    static PyMethodDef ROWS[];
};

}  // namespace qoz
