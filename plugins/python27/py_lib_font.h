// The Python module kq_font (under the default prefix): TrueType fonts baked into textures by the
// engine, from files or the host's built-in fonts, with 2D and 3D text drawing; every method
// works on the current window.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozFont {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
