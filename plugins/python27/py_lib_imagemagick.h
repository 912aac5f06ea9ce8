// The Python module kq_imagemagick (under the default prefix): image processing by the
// ImageMagick plug-in.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozImageMagick {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
