// The standard vertex attributes, as scripts name them for whole-array updates.
#pragma once

namespace vyk {

enum VERTEX_ATTRIB_TYPE : int {
    VERTEX_ATTRIB_TYPE_POSITION = 0,
    VERTEX_ATTRIB_TYPE_UV0 = 1,
    VERTEX_ATTRIB_TYPE_NORMAL = 2,
    VERTEX_ATTRIB_TYPE_COLOR = 3,
    VERTEX_ATTRIB_TYPE_UV1 = 4,
    VERTEX_ATTRIB_TYPE_TANGENT = 5,
};

}  // namespace vyk
