// 4x4 double-precision matrix in the element order of mat4; a new mat4d is the identity.
#pragma once

#include <cstring>

namespace vyk {

struct mat4d {
    double m[16] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};

    // A null pointer does nothing.
    mat4d& operator=(const double* values)
    {
        if (values)
            std::memcpy(m, values, sizeof(m));
        return *this;
    }
    void identity() { *this = mat4d(); }
};

}  // namespace vyk
