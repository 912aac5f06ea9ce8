// The Python module kq_logiled (under the default prefix): lighting of Logitech devices through
// the outside LED plug-in.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozlogitechLedSdk {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
