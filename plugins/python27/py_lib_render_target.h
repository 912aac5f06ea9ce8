// The Python module kq_render_target (under the default prefix): off-screen framebuffers of the
// current window's renderer.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozRenderTarget {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
