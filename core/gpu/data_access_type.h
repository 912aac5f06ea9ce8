// How a shader may use a texture bound as an image.
#pragma once

namespace vyk {

// Every value other than 1 and 2 means read and write; 3 names it.
enum DATA_ACCESS_TYPE : int {
    DATA_ACCESS_TYPE_WRITE_ONLY = 1,
    DATA_ACCESS_TYPE_READ_ONLY = 2,
    DATA_ACCESS_TYPE_READ_WRITE = 3,
};

}  // namespace vyk
