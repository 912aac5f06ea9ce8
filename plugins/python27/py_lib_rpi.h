// The Python module kq_rpi (under the default prefix): the pins of a Raspberry Pi board.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozRPi {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
