// The Python module kq_renderer (under the default prefix): the render state of the current
// window, clearing and drawing, what its renderer tells about itself, and the explicit-API
// families (descriptor sets, pipeline states, command lists, samplers, Vulkan information),
// which the OpenGL renderer answers with fixed values.
#pragma once

struct PyMethodDef;

namespace qoz {

class PyLibQozRenderer {
public:
    // The methods in the module's order, ended by an all-zero row.
    static PyMethodDef* const ROWS;
};

}  // namespace qoz
